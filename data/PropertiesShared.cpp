// Image properties: shared handles.
#include <tamrel/ImageProperties.h>

#include "Runtime.h"

using tamrel::DataType;
using tamrel::ImageInfoProperty;
using tamrel::ImageProperties;
using tamrel::SpatialCalibrationProperty;
using tamrel::VectorXu64;

namespace {
constexpr const char* kDataType = "tamrel::DataType";
constexpr const char* kShape = "tamrel::VectorXu64";
constexpr const char* kCalibration = "tamrel::SpatialCalibrationProperty";
constexpr const char* kImageInfo = "tamrel::ImageInfoProperty";
constexpr const char* kProperties = "tamrel::ImageProperties";
}  // namespace

// ---- tamrel::ImageProperties ---------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_ImageProperties__SWIG_0(void* calibration, void* imageInfo) noexcept {
  return tw::call<tw::Standard>([&] {
    const SpatialCalibrationProperty& c = tw::cref<SpatialCalibrationProperty>(calibration, kCalibration);
    const ImageInfoProperty& i = tw::cref<ImageInfoProperty>(imageInfo, kImageInfo);
    return tw::make_shared_object<ImageProperties>(c, i);
  });
}

// A new, independent object copied from the argument's.
TW_EXPORT void* CSharp_Tamrel_new_ImageProperties__SWIG_1(void* other) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::make_shared_object<ImageProperties>(tw::shared_cref<ImageProperties>(other, kProperties)); });
}

TW_EXPORT void CSharp_Tamrel_delete_ImageProperties(void* self) noexcept { tw::destroy_shared<ImageProperties>(self); }

TW_EXPORT void* CSharp_Tamrel_ImageProperties_ToString(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::string(tw::shared_self<ImageProperties>(self).toString()); });
}

// Borrowed pointers to the members inside the object: valid while it lives, never freed.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_GetCalibration(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::borrowed(tw::shared_self<ImageProperties>(self).calibration()); });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_GetImageInfo(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::borrowed(tw::shared_self<ImageProperties>(self).imageInfo()); });
}

// The setters assign in place, so that borrowed pointers taken earlier show the new value.
TW_EXPORT void CSharp_Tamrel_ImageProperties_SetCalibration(void* self, void* calibration) noexcept {
  tw::call<tw::Standard>([&] {
    const SpatialCalibrationProperty& c = tw::cref<SpatialCalibrationProperty>(calibration, kCalibration);
    tw::shared_self<ImageProperties>(self).calibration() = c;
  });
}

TW_EXPORT void CSharp_Tamrel_ImageProperties_SetImageInfo(void* self, void* imageInfo) noexcept {
  tw::call<tw::Standard>([&] {
    const ImageInfoProperty& i = tw::cref<ImageInfoProperty>(imageInfo, kImageInfo);
    tw::shared_self<ImageProperties>(self).imageInfo() = i;
  });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageProperties_IsCompatibleWith(void* self, void* shape, void* type) noexcept {
  return tw::call<tw::Standard>([&] {
    const VectorXu64& s = tw::cref<VectorXu64>(shape, kShape);
    const DataType t = tw::val<DataType>(type, kDataType);
    return tw::flag(tw::shared_self<ImageProperties>(self).isCompatibleWith(s, t));
  });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageProperties_InternalEqual(void* left, void* right) noexcept {
  return tw::call<tw::Standard>([&] {
    ImageProperties& l = tw::shared_ref<ImageProperties>(left, kProperties);
    const ImageProperties& r = tw::shared_cref<ImageProperties>(right, kProperties);
    return tw::flag(l == r);
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromDataType(void* type) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::shared(ImageProperties::fromDataType(tw::val<DataType>(type, kDataType))); });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_0(void* calibration, void* imageInfo) noexcept {
  return tw::call<tw::Standard>([&] {
    const SpatialCalibrationProperty& c = tw::cref<SpatialCalibrationProperty>(calibration, kCalibration);
    const ImageInfoProperty& i = tw::cref<ImageInfoProperty>(imageInfo, kImageInfo);
    return tw::shared(ImageProperties::fromProperties(c, i));
  });
}

// The base is taken before the part is checked and released on every path.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_1(void* base, void* calibration) noexcept {
  return tw::call<tw::Standard>([&] {
    std::shared_ptr<const ImageProperties> b = tw::nullable<ImageProperties>(base);
    const SpatialCalibrationProperty& c = tw::cref<SpatialCalibrationProperty>(calibration, kCalibration);
    return tw::shared(ImageProperties::fromProperties(b, c));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(void* base, void* imageInfo) noexcept {
  return tw::call<tw::Standard>([&] {
    std::shared_ptr<const ImageProperties> b = tw::nullable<ImageProperties>(base);
    const ImageInfoProperty& i = tw::cref<ImageInfoProperty>(imageInfo, kImageInfo);
    return tw::shared(ImageProperties::fromProperties(b, i));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_Clone(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared(tw::shared_self<ImageProperties>(self).clone()); });
}
