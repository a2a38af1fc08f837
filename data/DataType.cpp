// Data types: 8-byte element descriptors, read in place by the inline getters.
#include <tamrel/DataType.h>
#include <tamrel/Vector.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::DataTypeId) == 8, "tamrel::DataTypeId crosses as 64 bits");
// This width also matters on the way out: GetPrimitiveType casts through uint16_t and would drop
// bits if the enumeration grew.
static_assert(sizeof(tamrel::PrimitiveTypeId) == 2, "tamrel::PrimitiveTypeId crosses as 16 bits");
// At 32 bits, the casts from and to int32_t keep every bit of the value.
static_assert(sizeof(tamrel::DataTypeInterpretation) == 4, "tamrel::DataTypeInterpretation crosses as 32 bits");

namespace {

// Narrows from 32 to 16 bits without a range check, so 65537 would arrive as 1. Callers have to
// pass a value that fits the enumeration.
tamrel::PrimitiveTypeId primitive(int32_t value) { return static_cast<tamrel::PrimitiveTypeId>(value); }

}  // namespace

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(DataType()); });
}

// Takes the same C parameter as the next constructor; the plain uint64_t selects the library's
// integer overload.
TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_1(uint64_t id) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(DataType(id)); });
}

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_2(uint64_t id) noexcept {
  // The cast is what selects the DataTypeId overload. Without it this export would do the same as
  // the previous one.
  return tw::call<tw::Standard>([&] { return tw::value_out(DataType(static_cast<tamrel::DataTypeId>(id))); });
}

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_3(int32_t primitiveType, uint32_t bitDepth, uint32_t elementCount,
                                                   int32_t interpretation) noexcept {
  return tw::call<tw::Standard>([&] {
    // Both enumerations are cast from flat integers with no check that the number is a declared
    // enumerator, so any judgement of the combination lies with the library constructor, inside
    // the guard.
    return tw::value_out(
        DataType(primitive(primitiveType), bitDepth, elementCount, static_cast<tamrel::DataTypeInterpretation>(interpretation)));
  });
}

// Leaves the interpretation out of the constructor call, so the library settles it.
TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_4(int32_t primitiveType, uint32_t bitDepth, uint32_t elementCount) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(DataType(primitive(primitiveType), bitDepth, elementCount)); });
}

TW_EXPORT void* CSharp_Tamrel_DataType_ExtractScalarType(void* type) noexcept {
  // The descriptor goes through copy instead of cref, which costs little for 8 bytes. The result
  // is a new value handle that the caller releases through delete_DataType.
  return tw::call<tw::Standard>(tw::copy<DataType>(type),
                                [&](const auto& type) { return tw::value_out(DataType::extractScalarType(type)); });
}

TW_EXPORT void* CSharp_Tamrel_DataType_StandardRange(void* type) noexcept {
  return tw::call<tw::Standard>(tw::copy<DataType>(type),
                                [&](const auto& type) { return tw::value_out(DataType::standardRange(type)); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsNumeric(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<DataType>(self).isNumeric()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsScalar(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<DataType>(self).isScalar()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsVector(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<DataType>(self).isVector()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsConvertibleTo(void* self, void* other) noexcept {
  // The question has a direction: self is the source and other the target, so swapping them may
  // change the answer.
  return tw::call<tw::Standard>(tw::copy<DataType>(other), [&](const auto& other) {
    return tw::bool_out(tw::self<DataType>(self).isConvertibleTo(other));
  });
}

// The inline getters read the 8 bytes in place.
TW_EXPORT uint64_t CSharp_Tamrel_DataType_GetId(void* self) noexcept { return tw::self<DataType>(self).id(); }

// Unlike the predicates above, this getter has no tw::call around it. It has to stay a plain read,
// because an exception here would meet noexcept and terminate.
TW_EXPORT uint32_t CSharp_Tamrel_DataType_GetBitDepth(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).bitDepth());
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_GetElementCount(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).elementCount());
}

TW_EXPORT int32_t CSharp_Tamrel_DataType_GetPrimitiveType(void* self) noexcept {
  // Going through uint16_t zero-extends the value: stored bits 0xFFFF come back as 65535, not -1.
  // Passing 65535 to a constructor narrows it to the same 16 bits again.
  return static_cast<uint16_t>(tw::self<DataType>(self).primitiveType());
}

TW_EXPORT int32_t CSharp_Tamrel_DataType_GetInterpretation(void* self) noexcept {
  return static_cast<int32_t>(tw::self<DataType>(self).interpretation());
}

// The count crosses as 32 bits through size_out, whereas GetId returns its full 64 bits.
TW_EXPORT uint32_t CSharp_Tamrel_DataType_BitCount(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).bitCount());
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_ByteCount(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).byteCount());
}

TW_EXPORT void* CSharp_Tamrel_DataType_ToString(void* self) noexcept {
  return tw::to_string_out<DataType>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_InternalEqual(void* left, void* right) noexcept {
  // Both sides are taken through copy, in contrast to the ref and cref pair used for the image
  // property types.
  return tw::equal_out(tw::copy<DataType>(left), tw::copy<DataType>(right));
}

TW_EXPORT void CSharp_Tamrel_delete_DataType(void* self) noexcept { tw::destroy<DataType>(self); }
