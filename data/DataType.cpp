// Data types: 8-byte element descriptors, read in place by the inline getters.
#include <tamrel/DataType.h>
#include <tamrel/Vector.h>

#include "runtime/Runtime.h"

using tamrel::DataType;

namespace {

constexpr const char* kDataType = "tamrel::DataType";

tamrel::PrimitiveTypeId primitive(int32_t value) { return static_cast<tamrel::PrimitiveTypeId>(value); }

}  // namespace

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return tw::value(DataType()); });
}

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_1(uint64_t id) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value(DataType(id)); });
}

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_2(uint64_t id) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value(DataType(static_cast<tamrel::DataTypeId>(id))); });
}

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_3(int32_t primitiveType, uint32_t first, uint32_t second,
                                                   int32_t interpretation) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::value(DataType(primitive(primitiveType), first, second,
                              static_cast<tamrel::DataTypeInterpretation>(interpretation)));
  });
}

TW_EXPORT void* CSharp_Tamrel_new_DataType__SWIG_4(int32_t primitiveType, uint32_t first, uint32_t second) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value(DataType(primitive(primitiveType), first, second)); });
}

TW_EXPORT void* CSharp_Tamrel_DataType_ExtractScalarType(void* type) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::value(DataType::extractScalarType(tw::val<DataType>(type, kDataType))); });
}

TW_EXPORT void* CSharp_Tamrel_DataType_StandardRange(void* type) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::value(DataType::standardRange(tw::val<DataType>(type, kDataType))); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsNumeric(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::flag(tw::self<DataType>(self).isNumeric()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsScalar(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::flag(tw::self<DataType>(self).isScalar()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsVector(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::flag(tw::self<DataType>(self).isVector()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_IsConvertibleTo(void* self, void* other) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::flag(tw::self<DataType>(self).isConvertibleTo(tw::val<DataType>(other, kDataType)));
  });
}

// The inline getters read the 8 bytes in place.
TW_EXPORT uint64_t CSharp_Tamrel_DataType_GetId(void* self) noexcept { return tw::self<DataType>(self).id(); }

TW_EXPORT uint32_t CSharp_Tamrel_DataType_GetBitDepth(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).bitDepth());
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_GetElementCount(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).elementCount());
}

TW_EXPORT int32_t CSharp_Tamrel_DataType_GetPrimitiveType(void* self) noexcept {
  return static_cast<uint16_t>(tw::self<DataType>(self).primitiveType());
}

TW_EXPORT int32_t CSharp_Tamrel_DataType_GetInterpretation(void* self) noexcept {
  return static_cast<int32_t>(tw::self<DataType>(self).interpretation());
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_BitCount(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).bitCount());
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_ByteCount(void* self) noexcept {
  return tw::size_out(tw::self<DataType>(self).byteCount());
}

TW_EXPORT void* CSharp_Tamrel_DataType_ToString(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::string(tw::self<DataType>(self).toString()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataType_InternalEqual(void* first, void* second) noexcept {
  return tw::call<tw::Standard>([&] {
    const DataType a = tw::val<DataType>(first, kDataType);
    const DataType b = tw::val<DataType>(second, kDataType);
    return tw::flag(a == b);
  });
}

TW_EXPORT void CSharp_Tamrel_delete_DataType(void* self) noexcept { tw::destroy<DataType>(self); }
