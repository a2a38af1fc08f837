// Storages and the streams and random accesses they open: every operation is a virtual call on
// the object behind the shared handle, so a stream implemented by the managed caller receives
// each of them.
#include <memory>
#include <string>

#include <tamrel/Access.h>

#include "access/CapabilitySet.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataAccess;
using tamrel::DataStorage;
using tamrel::RandomAccess;
using tamrel::RandomAccessProvider;
using tamrel::StreamAccess;
using tamrel::StreamAccessProvider;

namespace {

// The two opening operations of a storage: the result crosses as a holder also when empty.
template <class Access>
void* open(void* self, const char* name, int32_t value,
           std::shared_ptr<Access> (DataStorage::*operation)(const std::string&, int32_t)) {
  // The name is converted before the lambda runs, while value passes through untouched. The type
  // of the member pointer ties operation to Access, so a storage opening that returns another kind
  // of access does not compile here.
  return tw::call<tw::Standard>(tw::string_in(name), [&](const std::string& text) {
    // The wrapper is declared first and filled by assignment, and its handle is taken only after
    // the storage has returned, so an exception from the opening leaves before any handle is given
    // out. shared_out is not used here because it turns an empty pointer into null, and an empty
    // result has to cross as a holder.
    tw::SwigValueWrapper<std::shared_ptr<Access>> result;
    // The outer parentheses are needed: a call binds tighter than .*, so without them the
    // expression would try to call operation itself.
    result = (tw::self<DataStorage>(self).*operation)(text, value);
    return result.handle();
  });
}

// What streams and random accesses share.
template <class Access>
void* capabilities(void* self) {
  // The handle is an untyped pointer, so Access cannot be deduced and each export spells it. The
  // capabilities leave as a value of their own, not as a view into the access.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<Access>(self).capabilities()); });
}

}  // namespace

// ---- DataStorage ------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_DataStorage_GetSource(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<DataStorage>(self).source()); });
}

TW_EXPORT void* CSharp_Tamrel_DataStorage_OpenStreamAccess(void* self, const char* name, int32_t value) noexcept {
  // The template argument selects the pointer-to-member type that open expects, and with it the
  // type of the holder that crosses.
  return open<StreamAccess>(self, name, value, &DataStorage::openStreamAccess);
}

TW_EXPORT void* CSharp_Tamrel_DataStorage_OpenRandomAccess(void* self, const char* name, int32_t value) noexcept {
  // Shares open with the stream form above, so a change to how an empty result or a name is
  // treated there reaches both exports.
  return open<RandomAccess>(self, name, value, &DataStorage::openRandomAccess);
}

TW_EXPORT void CSharp_Tamrel_delete_DataStorage(void* self) noexcept { tw::destroy<DataStorage>(self); }

// ---- DataAccess -------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_DataAccess_GetResourceId(void* self) noexcept {
  // The members of the base are exported for DataAccess alone. A stream or random access reaches
  // them through its SWIGSmartPtrUpcast export, which gives a handle of this type.
  return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<DataAccess>(self).resourceId()); });
}

TW_EXPORT void* CSharp_Tamrel_DataAccess_GetStorage(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<DataAccess>(self).storage()); });
}

TW_EXPORT void CSharp_Tamrel_delete_DataAccess(void* self) noexcept { tw::destroy<DataAccess>(self); }

// ---- StreamAccess -----------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_StreamAccess_GetCapabilities(void* self) noexcept { return capabilities<StreamAccess>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_Support(void* self, void* flags) noexcept {
  return capability::support<StreamAccess, tamrel::StreamAccessCapabilitySet>(self, flags);
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_GetGood(void* self) noexcept {
  // A bool crosses as a full 32-bit value, the width with which .NET marshals a bool by default.
  // Eof and Fail below do the same.
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<StreamAccess>(self).good()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_GetEof(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<StreamAccess>(self).eof()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_GetFail(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<StreamAccess>(self).fail()); });
}

TW_EXPORT void* CSharp_Tamrel_StreamAccess_ToString(void* self) noexcept { return tw::to_string_out<StreamAccess>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_Read(void* self, uint32_t size, void* buffer) noexcept {
  // The caller's buffer goes to the stream as it is, so it must have room for size and stay in
  // place until the call returns. The result is the count the stream reports, which the caller
  // must use instead of assuming that size was reached.
  return tw::call<tw::FixedText>([&] { return tw::size_out(tw::self<StreamAccess>(self).read(size, buffer)); });
}

TW_EXPORT uint8_t CSharp_Tamrel_StreamAccess_Peek(void* self) noexcept {
  // The value passes without a conversion helper. Eight bits leave no spare value to mark the end
  // of the stream, so the state has to be asked for through the GetEof and GetFail exports.
  return tw::call<tw::FixedText>([&] { return tw::self<StreamAccess>(self).peek(); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_Write(void* self, uint32_t size, const void* buffer) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::size_out(tw::self<StreamAccess>(self).write(size, buffer)); });
}

TW_EXPORT void CSharp_Tamrel_StreamAccess_Flush(void* self) noexcept {
  // The lambda has no result, so the caller learns of a failure only through what the catch kind
  // reports.
  tw::call<tw::Standard>([&] { tw::self<StreamAccess>(self).flush(); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_Tell(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<StreamAccess>(self).tell()); });
}

// The cast from the flat value relies on the library's width of the enumeration.
static_assert(sizeof(tamrel::SeekOrigin) == 4, "tamrel::SeekOrigin crosses as 32 bits");

TW_EXPORT void CSharp_Tamrel_StreamAccess_Seek(void* self, int64_t offset, int32_t origin) noexcept {
  // The origin crosses as the enumerator's number, so the managed enumeration must keep the
  // library's numbering. The offset is signed and can therefore express a move backwards.
  tw::call<tw::FixedText>(
      [&] { tw::self<StreamAccess>(self).seek(offset, static_cast<tamrel::SeekOrigin>(origin)); });
}

// The use count seen through one temporary copy of the held pointer, so one more than the owners
// at the call; 0 for a null handle or an empty pointer. The one result of the platform's long.
TW_EXPORT long CSharp_Tamrel_StreamAccess_SharedCount(void* self) noexcept {
  // The order of the two tests matters: the null handle is ruled out first, and the short circuit
  // keeps holder from being asked about it.
  if (!self || !tw::holder<StreamAccess>(self)) return 0;
  // With the handle as the single owner, this copy raises the count to 2 and the export returns 2;
  // with two owners it returns 3. Callers that compare the result with a fixed number depend on
  // the copy being there.
  const std::shared_ptr<StreamAccess> copy(tw::holder<StreamAccess>(self));
  // The width of long differs by platform, 32 bits on 64-bit Windows and 64 bits on 64-bit Linux,
  // so the managed declaration has to follow it. Copying a shared pointer and reading its count do
  // not throw, which is why tw::call is not needed.
  return static_cast<long>(copy.use_count());
}

TW_EXPORT void* CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(void* self) noexcept {
  // The base comes first, the derived type second. A shared_ptr<StreamAccess> and a
  // shared_ptr<DataAccess> are unrelated types in C++, so the DataAccess exports cannot take a
  // stream's handle as it stands and need a converted one.
  return tw::upcast<DataAccess, StreamAccess>(self);
}

// Takes a handle of the stream's own type; one that came from the upcast is a DataAccess handle
// and belongs to delete_DataAccess.
TW_EXPORT void CSharp_Tamrel_delete_StreamAccess(void* self) noexcept { tw::destroy<StreamAccess>(self); }

// ---- RandomAccess -----------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_RandomAccess_GetCapabilities(void* self) noexcept { return capabilities<RandomAccess>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_RandomAccess_Support(void* self, void* flags) noexcept {
  return capability::support<RandomAccess, tamrel::RandomAccessCapabilitySet>(self, flags);
}

TW_EXPORT uint32_t CSharp_Tamrel_RandomAccess_GetSize(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<RandomAccess>(self).size()); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccess_ToString(void* self) noexcept { return tw::to_string_out<RandomAccess>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_RandomAccess_Read(void* self, uint32_t position, uint32_t size, void* buffer) noexcept {
  // The position travels with the call, where a stream is moved by Seek first. As with a stream's
  // Read, the buffer must have room for size.
  return tw::call<tw::Standard>(
      [&] { return tw::size_out(tw::self<RandomAccess>(self).read(position, size, buffer)); });
}

TW_EXPORT uint32_t CSharp_Tamrel_RandomAccess_Write(void* self, uint32_t position, uint32_t size, const void* buffer) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::size_out(tw::self<RandomAccess>(self).write(position, size, buffer)); });
}

TW_EXPORT void CSharp_Tamrel_RandomAccess_Resize(void* self, uint32_t size) noexcept {
  tw::call<tw::Standard>([&] { tw::self<RandomAccess>(self).resize(size); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccess_SWIGSmartPtrUpcast(void* self) noexcept {
  return tw::upcast<DataAccess, RandomAccess>(self);
}

TW_EXPORT void CSharp_Tamrel_delete_RandomAccess(void* self) noexcept { tw::destroy<RandomAccess>(self); }

// ---- providers --------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_StreamAccessProvider() noexcept {
  // The provider leaves as a plain value, not as a shared handle. The tests and casts below are
  // static library functions and take no provider handle.
  return tw::call<tw::Standard>([] { return tw::value_out(StreamAccessProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_StreamAccessProvider(void* self) noexcept { tw::destroy<StreamAccessProvider>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(void* access) noexcept {
  // There is no tw::call around this test, so nothing catches here: as the export is noexcept, an
  // exception leaving isStreamAccess would end the process.
  return tw::bool_out(StreamAccessProvider::isStreamAccess(tw::nullable<DataAccess>(access)));
}

TW_EXPORT void* CSharp_Tamrel_StreamAccessProvider_ToStream(void* access) noexcept {
  // The template argument names the type of the incoming handle, and the type of the outgoing one
  // follows from the result of toStream. The export does not ask isStreamAccess itself.
  return tw::cast_out<DataAccess>(access, &StreamAccessProvider::toStream);
}

TW_EXPORT void* CSharp_Tamrel_new_RandomAccessProvider() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(RandomAccessProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_RandomAccessProvider(void* self) noexcept { tw::destroy<RandomAccessProvider>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_RandomAccessProvider_IsRandomAccess(void* access) noexcept {
  return tw::bool_out(RandomAccessProvider::isRandomAccess(tw::nullable<DataAccess>(access)));
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessProvider_ToRandom(void* access) noexcept {
  // The handle must be a DataAccess one, so a RandomAccess handle is upcast before it can come
  // through here.
  return tw::cast_out<DataAccess>(access, &RandomAccessProvider::toRandom);
}
