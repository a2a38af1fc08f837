// The stream director and the exports that make one, connect it and reach the library's own
// bodies of the stream operations.
#include "TamrelNetWrapper.h"
#include "access/StreamDirector.h"

#include <algorithm>
#include <utility>

using tamrel::StreamAccess;

namespace Swig {

DirectorException::DirectorException(std::string message) : swig_msg(std::move(message)) {}
DirectorException::~DirectorException() = default;
// The pointer leads into swig_msg, so it is valid only as long as the exception object itself.
const char* DirectorException::what() const noexcept { return swig_msg.c_str(); }

// The literal is wrapped in a std::string because two C strings cannot be joined with +. A missing
// eof callback, for example, gives "Attempt to invoke pure virtual method
// tamrel::StreamAccess::eof".
DirectorPureVirtualException::DirectorPureVirtualException(const char* method)
    : DirectorException(std::string("Attempt to invoke pure virtual method ") + method) {}

// This never returns. The director's methods rely on that: after calling it for a null callback
// they go straight on to use the callback with no else branch.
void DirectorPureVirtualException::raise(const char* method) { throw DirectorPureVirtualException(method); }

}  // namespace Swig

// Clearing the callbacks first gives a director defined behaviour before it is connected: each
// operation either runs the library's body or throws, and none jumps through an unset pointer.
SwigDirector_StreamAccess::SwigDirector_StreamAccess() { swig_init_callbacks(); }

SwigDirector_StreamAccess::~SwigDirector_StreamAccess() = default;

void SwigDirector_StreamAccess::swig_init_callbacks() {
  swig_connect_director(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
}

// Replaces all twelve callbacks at once, where null means that the managed class does not override
// the operation. Without a callback, storage, resourceId, capabilities, eof and fail throw, while
// the other seven fall back to the library's bodies. The order matters: good, eof and fail share
// one type, so swapping them would still compile.
void SwigDirector_StreamAccess::swig_connect_director(StorageCallback storage, ResourceIdCallback resourceId,
                                                      CapabilitiesCallback capabilities, StateCallback good,
                                                      StateCallback eof, StateCallback fail, ReadCallback read,
                                                      PeekCallback peek, WriteCallback write, FlushCallback flush,
                                                      TellCallback tell, SeekCallback seek) {
  swig_callbackstorage = storage;
  swig_callbackresourceId = resourceId;
  swig_callbackcapabilities = capabilities;
  swig_callbackgood = good;
  swig_callbackeof = eof;
  swig_callbackfail = fail;
  swig_callbackread = read;
  swig_callbackpeek = peek;
  swig_callbackwrite = write;
  swig_callbackflush = flush;
  swig_callbacktell = tell;
  swig_callbackseek = seek;
}

// The storage handle stays the managed caller's; the result is one more owner of its storage.
std::shared_ptr<tamrel::DataStorage> SwigDirector_StreamAccess::storage() const {
  std::shared_ptr<tamrel::DataStorage> result;
  if (!swig_callbackstorage) Swig::DirectorPureVirtualException::raise("tamrel::StreamAccess::storage");
  // A null handle from the callback is no error here: the result simply stays empty.
  if (void* handle = swig_callbackstorage()) result = tw::holder<tamrel::DataStorage>(handle);
  return result;
}

// Each director keeps the text of its own stream, and the store is written only when the text
// changes: directors asked on several threads share nothing, and the reference one returned
// keeps its text until that same stream answers differently.
const std::string& SwigDirector_StreamAccess::resourceId() const {
  // The method returns a reference, so the fallback for a null text needs storage that outlives
  // the call; a static serves every director because it is never changed.
  static const std::string result_default;
  if (!swig_callbackresourceId) Swig::DirectorPureVirtualException::raise("tamrel::StreamAccess::resourceId");
  const char* text = swig_callbackresourceId();
  if (!text) {
    tw::report_null_string();
    return result_default;
  }
  // The comparison is by content, not by address. A callback that answers "a" twice from two
  // different buffers leaves the stored string, and references to it, untouched.
  if (c_result_str != text) c_result_str = text;
  return c_result_str;
}

tamrel::StreamAccessCapabilitySet SwigDirector_StreamAccess::capabilities() const {
  if (!swig_callbackcapabilities) Swig::DirectorPureVirtualException::raise("tamrel::StreamAccess::capabilities");
  void* set = swig_callbackcapabilities();
  if (!tw::present_or_report(set, tw::Form::NullReturn, "tamrel::StreamAccessCapabilitySet")) return {};
  // The set is rebuilt from its value, so the result does not depend on how long the callback's
  // object lives. A null one has already been reported above and yields a default set.
  return tamrel::StreamAccessCapabilitySet(tw::self<tamrel::StreamAccessCapabilitySet>(set).value());
}

bool SwigDirector_StreamAccess::good() const {
  // The callback's answer is a number, and any nonzero value counts as true.
  return swig_callbackgood ? swig_callbackgood() != 0 : StreamAccess::good();
}

bool SwigDirector_StreamAccess::eof() const {
  if (!swig_callbackeof) Swig::DirectorPureVirtualException::raise("tamrel::StreamAccess::eof");
  return swig_callbackeof() != 0;
}

bool SwigDirector_StreamAccess::fail() const {
  if (!swig_callbackfail) Swig::DirectorPureVirtualException::raise("tamrel::StreamAccess::fail");
  return swig_callbackfail() != 0;
}

namespace {

// A request crosses as 32 bits: a larger one is cut to the largest 32-bit size, so the caller's
// stream sees a short transfer and the library asks again for the rest.
uint32_t request_size(size_t size) { return static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)); }

}  // namespace

// Counts and positions come back as 32 bits, zero-extended.
size_t SwigDirector_StreamAccess::read(size_t size, void* buffer) {
  if (!swig_callbackread) return StreamAccess::read(size, buffer);
  // A request for 5,368,709,120 bytes reaches the callback as 4,294,967,295, which leaves at least
  // 1,073,741,825 for a later read. The library's own body, used when there is no callback, gets
  // the size uncut.
  return swig_callbackread(request_size(size), static_cast<uint8_t*>(buffer));
}

uint8_t SwigDirector_StreamAccess::peek() {
  return swig_callbackpeek ? swig_callbackpeek() : StreamAccess::peek();
}

size_t SwigDirector_StreamAccess::write(size_t size, const void* buffer) {
  // The fallback comes before the size is cut, so only a connected callback sees the 32-bit limit.
  if (!swig_callbackwrite) return StreamAccess::write(size, buffer);
  // The callback only reads the buffer.
  return swig_callbackwrite(request_size(size), static_cast<uint8_t*>(const_cast<void*>(buffer)));
}

void SwigDirector_StreamAccess::flush() {
  if (swig_callbackflush)
    swig_callbackflush();
  else
    StreamAccess::flush();
}

size_t SwigDirector_StreamAccess::tell() {
  return swig_callbacktell ? swig_callbacktell() : StreamAccess::tell();
}

void SwigDirector_StreamAccess::seek(int64_t offset, tamrel::SeekOrigin origin) {
  // The offset keeps its sign and all 64 bits; only the origin is turned into a plain number,
  // which the explicit seek export below casts back.
  if (swig_callbackseek)
    swig_callbackseek(offset, static_cast<int32_t>(origin));
  else
    StreamAccess::seek(offset, origin);
}

// The three buffer operations have no slot in swig_connect_director, so a managed class cannot
// override them and the library's bodies always run.
void* SwigDirector_StreamAccess::buffer() { return StreamAccess::buffer(); }
const void* SwigDirector_StreamAccess::bufferReadOnly() const { return StreamAccess::bufferReadOnly(); }
size_t SwigDirector_StreamAccess::bufferSize() { return StreamAccess::bufferSize(); }

// ---- exports ----------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_StreamAccess() noexcept {
  return tw::call<tw::Standard>([] {
    // The pointer is typed as StreamAccess because the exports below look the handle up under that
    // type. The shared pointer still remembers the concrete class it was given, so the director is
    // destroyed as a whole.
    std::shared_ptr<StreamAccess> director(new SwigDirector_StreamAccess());
    return tw::shared_out(std::move(director));
  });
}

// To be called after creation and before the stream is used, since until then the operations throw
// or use the library's bodies. Only bare function pointers are stored, so the managed side must
// keep its delegates alive for as long as the director may call them.
TW_EXPORT void CSharp_Tamrel_StreamAccess_director_connect(
    void* self, SwigDirector_StreamAccess::StorageCallback storage, SwigDirector_StreamAccess::ResourceIdCallback resourceId,
    SwigDirector_StreamAccess::CapabilitiesCallback capabilities, SwigDirector_StreamAccess::StateCallback good,
    SwigDirector_StreamAccess::StateCallback eof, SwigDirector_StreamAccess::StateCallback fail,
    SwigDirector_StreamAccess::ReadCallback read, SwigDirector_StreamAccess::PeekCallback peek,
    SwigDirector_StreamAccess::WriteCallback write, SwigDirector_StreamAccess::FlushCallback flush,
    SwigDirector_StreamAccess::TellCallback tell, SwigDirector_StreamAccess::SeekCallback seek) noexcept {
  // The handle is one made by CSharp_Tamrel_new_StreamAccess: it holds a director.
  auto* director = static_cast<SwigDirector_StreamAccess*>(tw::holder<StreamAccess>(self).get());
  director->swig_connect_director(storage, resourceId, capabilities, good, eof, fail, read, peek, write, flush, tell,
                                  seek);
}

// The library's own bodies, without virtual dispatch: a director's callbacks are not called.

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_GetGoodSwigExplicitStreamAccess(void* self) noexcept {
  // The qualified name is what turns virtual dispatch off. A managed override that calls its base
  // arrives here; a virtual call would lead back to the same override and recurse without end.
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::shared_self<StreamAccess>(self).StreamAccess::good()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_ReadSwigExplicitStreamAccess(void* self, uint32_t size, void* buffer) noexcept {
  // The 32-bit size widens to size_t without loss, and the buffer must have room for that many
  // bytes.
  return tw::call<tw::FixedText>(
      [&] { return tw::size_out(tw::shared_self<StreamAccess>(self).StreamAccess::read(size, buffer)); });
}

TW_EXPORT uint8_t CSharp_Tamrel_StreamAccess_PeekSwigExplicitStreamAccess(void* self) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::shared_self<StreamAccess>(self).StreamAccess::peek(); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_WriteSwigExplicitStreamAccess(void* self, uint32_t size,
                                                                            const void* buffer) noexcept {
  return tw::call<tw::FixedText>(
      [&] { return tw::size_out(tw::shared_self<StreamAccess>(self).StreamAccess::write(size, buffer)); });
}

TW_EXPORT void CSharp_Tamrel_StreamAccess_FlushSwigExplicitStreamAccess(void* self) noexcept {
  tw::call<tw::Standard>([&] { tw::shared_self<StreamAccess>(self).StreamAccess::flush(); });
}

TW_EXPORT uint32_t CSharp_Tamrel_StreamAccess_TellSwigExplicitStreamAccess(void* self) noexcept {
  // The position is a size_t in the library and leaves as 32 bits, the same width in which the
  // director receives it from a callback.
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::shared_self<StreamAccess>(self).StreamAccess::tell()); });
}

TW_EXPORT void CSharp_Tamrel_StreamAccess_SeekSwigExplicitStreamAccess(void* self, int64_t offset, int32_t origin) noexcept {
  tw::call<tw::FixedText>([&] {
    tw::shared_self<StreamAccess>(self).StreamAccess::seek(offset, static_cast<tamrel::SeekOrigin>(origin));
  });
}
