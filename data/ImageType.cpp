// Image types (ordered sets of image dimensions), the predefined image types and identifiers.
#include <tamrel/ImageType.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::ImageDimension;
using tamrel::ImageType;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::ImageDimension) == 4, "tamrel::ImageDimension crosses as 32 bits");

namespace {

// The number is converted as it stands, with no range test, so one that matches no enumerator
// still goes on to the library call. CSharp_Tamrel_ImageType_Dimension casts the other way, so
// what it returns can be fed back in here unchanged.
ImageDimension dimension(int32_t value) { return static_cast<ImageDimension>(value); }

}  // namespace

// Each export is noexcept, so an exception that got out of it would end the process. That is why
// even this default construction runs inside tw::call.
TW_EXPORT void* CSharp_Tamrel_new_ImageType__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(ImageType()); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageType__SWIG_1(int32_t value) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(ImageType(dimension(value))); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageType__SWIG_2(uint64_t value) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(ImageType(value)); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageType__SWIG_3(void* other) noexcept {
  // The lambda's parameter hides the raw pointer of the same name, so the copy is made from the
  // resolved ImageType and not from a void*.
  return tw::call<tw::Standard>(tw::cref<ImageType>(other),
                                [&](const auto& other) { return tw::value_out(ImageType(other)); });
}

// Must not be given a pointer from the CSharp_Tamrel_ImageTypeId getters: those are borrowed and
// stay the library's.
TW_EXPORT void CSharp_Tamrel_delete_ImageType(void* self) noexcept { tw::destroy<ImageType>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_ImageType_Has(void* self, int32_t value) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<ImageType>(self).has(dimension(value))); });
}

TW_EXPORT void CSharp_Tamrel_ImageType_Add__SWIG_0(void* self, int32_t value) noexcept {
  tw::call<tw::Standard>([&] { tw::self<ImageType>(self).add(dimension(value)); });
}

TW_EXPORT void CSharp_Tamrel_ImageType_Add__SWIG_1(void* self, void* other) noexcept {
  tw::call<tw::Standard>(tw::copy<ImageType>(other), [&](const auto& other) { tw::self<ImageType>(self).add(other); });
}

TW_EXPORT void CSharp_Tamrel_ImageType_Remove__SWIG_0(void* self, int32_t value) noexcept {
  tw::call<tw::Standard>([&] { tw::self<ImageType>(self).remove(dimension(value)); });
}

// Removal by position, where SWIG_0 removes by dimension. Given 1, this export passes on position
// 1, while SWIG_0 passes on the dimension whose enumerator has the value 1; the size_t cast keeps
// the two overloads apart.
TW_EXPORT void CSharp_Tamrel_ImageType_Remove__SWIG_1(void* self, uint32_t index) noexcept {
  tw::call<tw::Standard>([&] { tw::self<ImageType>(self).remove(size_t(index)); });
}

TW_EXPORT void CSharp_Tamrel_ImageType_Remove__SWIG_2(void* self, void* other) noexcept {
  tw::call<tw::Standard>(tw::copy<ImageType>(other),
                         [&](const auto& other) { tw::self<ImageType>(self).remove(other); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageType_DimensionCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<ImageType>(self).dimensionCount()); });
}

TW_EXPORT int32_t CSharp_Tamrel_ImageType_Dimension(void* self, uint32_t index) noexcept {
  return tw::call<tw::Standard>(
      [&] { return static_cast<int32_t>(tw::self<ImageType>(self).dimension(size_t(index))); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageType_IndexDimension(void* self, int32_t value) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::size_out(tw::self<ImageType>(self).indexDimension(dimension(value))); });
}

// The number leaves without size_out because it needs all 64 bits; a 32-bit return would drop the
// upper half. The SWIG_2 constructor takes a number of the same width.
TW_EXPORT uint64_t CSharp_Tamrel_ImageType_Value(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::self<ImageType>(self).value(); });
}

TW_EXPORT void* CSharp_Tamrel_ImageType_ToString(void* self) noexcept {
  return tw::to_string_out<ImageType>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageType_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<ImageType>(left), tw::cref<ImageType>(right));
}

// The predefined image types: borrowed pointers to the library's own objects.
#define TW_IMAGE_TYPE_ID(NAME)                                        \
  TW_EXPORT void* CSharp_Tamrel_ImageTypeId_##NAME##_get() noexcept { \
    return tw::borrowed_out(tamrel::ImageTypeId::NAME);               \
  }
// Each line expands to one getter, and NAME serves both as part of the export's name and as the
// member of ImageTypeId, so the two must be spelled alike. The expansion ends with a function
// body, hence no semicolon.
TW_IMAGE_TYPE_ID(UNKNOWN)
TW_IMAGE_TYPE_ID(IMAGE)
TW_IMAGE_TYPE_ID(VOLUME)
TW_IMAGE_TYPE_ID(MULTISPECTRAL_IMAGE)
TW_IMAGE_TYPE_ID(MULTISPECTRAL_VOLUME)
TW_IMAGE_TYPE_ID(IMAGE_SEQUENCE)
TW_IMAGE_TYPE_ID(VOLUME_SEQUENCE)
TW_IMAGE_TYPE_ID(MULTISPECTRAL_IMAGE_SEQUENCE)
TW_IMAGE_TYPE_ID(MULTISPECTRAL_VOLUME_SEQUENCE)
#undef TW_IMAGE_TYPE_ID

TW_EXPORT void* CSharp_Tamrel_new_ImageTypeId() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(tamrel::ImageTypeId()); });
}

TW_EXPORT void CSharp_Tamrel_delete_ImageTypeId(void* self) noexcept { tw::destroy<tamrel::ImageTypeId>(self); }

// Reading the constant calls nothing that could throw, so it goes without the guard that Generate
// needs.
TW_EXPORT uint64_t CSharp_Tamrel_UidGenerator_UNDEFINED_UID_get() noexcept { return tamrel::UidGenerator::UNDEFINED_UID; }

TW_EXPORT uint64_t CSharp_Tamrel_UidGenerator_Generate() noexcept {
  return tw::call<tw::Standard>([] { return tamrel::UidGenerator::generate(); });
}

TW_EXPORT void* CSharp_Tamrel_new_UidGenerator() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(tamrel::UidGenerator()); });
}

TW_EXPORT void CSharp_Tamrel_delete_UidGenerator(void* self) noexcept { tw::destroy<tamrel::UidGenerator>(self); }
