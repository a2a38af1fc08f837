// Look-up tables: entries of one data type in a byte buffer.
#include <cstring>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::LookUpTable;

TW_EXPORT void* CSharp_Tamrel_new_LookUpTable__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(LookUpTable()); });
}

// The object is built directly on the heap, with no temporary table to hand over. The cast gives
// the lambda the void* result that the export returns; the handle is released with
// CSharp_Tamrel_delete_LookUpTable.
TW_EXPORT void* CSharp_Tamrel_new_LookUpTable__SWIG_1(void* dtype, uint32_t count) noexcept {
  return tw::call<tw::Standard>(tw::copy<DataType>(dtype),
                                [&](const auto& dtype) { return static_cast<void*>(new LookUpTable(dtype, count)); });
}

TW_EXPORT void* CSharp_Tamrel_new_LookUpTable__SWIG_2(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<LookUpTable>(other),
                                [&](const auto& other) { return static_cast<void*>(new LookUpTable(other)); });
}

TW_EXPORT void CSharp_Tamrel_delete_LookUpTable(void* self) noexcept { tw::destroy<LookUpTable>(self); }

TW_EXPORT void* CSharp_Tamrel_LookUpTable_Dtype(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<LookUpTable>(self).dtype()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_LookUpTable_Count(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<LookUpTable>(self).count()); });
}

// The room behind destination is not among the arguments, so the caller must supply enough for
// what count asks. The table is taken as const, so a read cannot change it.
TW_EXPORT void CSharp_Tamrel_LookUpTable_Read(void* self, uint32_t first, void* destination, uint32_t count) noexcept {
  tw::call<tw::Standard>([&] { tw::self<const LookUpTable>(self).read(first, destination, count); });
}

// Fills the whole buffer from the caller's bytes; a source shorter than the buffer is refused.
TW_EXPORT void CSharp_Tamrel_LookUpTable_InitFromBuffer(void* self, const void* source, uint32_t length) noexcept {
  tw::call<tw::Standard>([&] {
    LookUpTable& table = tw::self<LookUpTable>(self);
    const size_t size = table.bufferSize();
    // Both sides are widened to 64 bits before comparing. With a 512-byte buffer, a length of 511
    // is refused before anything is written, while 600 is accepted and only the first 512 bytes
    // are used.
    if (uint64_t(length) < uint64_t(size))
      return tw::refuse<tw::Standard, tamrel::InvalidArgument>("Invalid data length for LookUpTable");
    // An empty table may have no buffer, and memmove must not get a null pointer even for zero
    // bytes. memmove also allows the source to overlap the table's own buffer.
    if (size != 0) std::memmove(table.buffer(), source, size);
  });
}
