// Image properties: shared handles.
#include <tamrel/ImageProperties.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::ImageInfoProperty;
using tamrel::ImageProperties;
using tamrel::SpatialCalibrationProperty;
using tamrel::VectorXu64;

// ---- tamrel::ImageProperties ---------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_ImageProperties__SWIG_0(void* calibration, void* imageInfo) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration),
                                tw::cref<ImageInfoProperty>(imageInfo),
                                [&](const SpatialCalibrationProperty& c, const ImageInfoProperty& i) {
                                  return tw::new_shared_out<ImageProperties>(c, i);
                                });
}

// A new, independent object copied from the argument's.
TW_EXPORT void* CSharp_Tamrel_new_ImageProperties__SWIG_1(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<ImageProperties>(other),
                                [&](const auto& other) { return tw::new_shared_out<ImageProperties>(other); });
}

// Gives up this handle's share. Once the last share is gone, the pointers from GetCalibration and
// GetImageInfo point into freed memory and must not be used.
TW_EXPORT void CSharp_Tamrel_delete_ImageProperties(void* self) noexcept { tw::destroy_shared<ImageProperties>(self); }

TW_EXPORT void* CSharp_Tamrel_ImageProperties_ToString(void* self) noexcept {
  return tw::shared_to_string_out<ImageProperties>(self);
}

// Borrowed pointers to the members inside the object: valid while it lives, never freed.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_GetCalibration(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::borrowed_out(tw::shared_self<ImageProperties>(self).calibration()); });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_GetImageInfo(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::borrowed_out(tw::shared_self<ImageProperties>(self).imageInfo()); });
}

// The setters assign in place, so that borrowed pointers taken earlier show the new value.
TW_EXPORT void CSharp_Tamrel_ImageProperties_SetCalibration(void* self, void* calibration) noexcept {
  tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration), [&](const SpatialCalibrationProperty& c) {
    // calibration() gives access to the member itself, so the assignment changes the shared
    // object, and every handle that shares it sees the new value. The argument is resolved first,
    // so a refused one leaves the object as it was.
    tw::shared_self<ImageProperties>(self).calibration() = c;
  });
}

TW_EXPORT void CSharp_Tamrel_ImageProperties_SetImageInfo(void* self, void* imageInfo) noexcept {
  tw::call<tw::Standard>(tw::cref<ImageInfoProperty>(imageInfo),
                         [&](const ImageInfoProperty& i) { tw::shared_self<ImageProperties>(self).imageInfo() = i; });
}

// The shape and the type are resolved in that order, and self only in the body, after both.
TW_EXPORT uint32_t CSharp_Tamrel_ImageProperties_IsCompatibleWith(void* self, void* shape, void* type) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                                [&](const VectorXu64& s, const DataType& t) {
                                  return tw::bool_out(tw::shared_self<ImageProperties>(self).isCompatibleWith(s, t));
                                });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageProperties_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<ImageProperties>(left), tw::cref<ImageProperties>(right));
}

// A static function of the library makes the object and returns it as a shared pointer, so
// shared_out only wraps it; new_shared_out would construct another.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromDataType(void* type) noexcept {
  return tw::call<tw::Standard>(tw::copy<DataType>(type),
                                [&](const auto& type) { return tw::shared_out(ImageProperties::fromDataType(type)); });
}

// Takes the same arguments as the SWIG_0 constructor, but leaves the making of the object to the
// library's fromProperties.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_0(void* calibration, void* imageInfo) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration),
                                tw::cref<ImageInfoProperty>(imageInfo),
                                [&](const SpatialCalibrationProperty& c, const ImageInfoProperty& i) {
                                  return tw::shared_out(ImageProperties::fromProperties(c, i));
                                });
}

// The base is taken before the part is checked and released on every path.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_1(void* base, void* calibration) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration),
                                [&](const SpatialCalibrationProperty& c) {
                                  // The base is nullable, so an empty one reaches fromProperties
                                  // as an empty pointer instead of being refused. It is declared
                                  // const, so this call cannot change the base through it, and the
                                  // local share keeps the base alive until the body ends.
                                  std::shared_ptr<const ImageProperties> b = tw::nullable<ImageProperties>(base);
                                  return tw::shared_out(ImageProperties::fromProperties(b, c));
                                });
}

// The type of the second argument is what selects this overload: image information here, a
// calibration in SWIG_1. Keep the lambda's parameter typed, as it documents which part is
// supplied.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(void* base, void* imageInfo) noexcept {
  return tw::call<tw::Standard>(tw::cref<ImageInfoProperty>(imageInfo), [&](const ImageInfoProperty& i) {
    std::shared_ptr<const ImageProperties> b = tw::nullable<ImageProperties>(base);
    return tw::shared_out(ImageProperties::fromProperties(b, i));
  });
}

// The copy comes from the library's clone and gets a handle of its own, to be released separately
// from self.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_Clone(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::shared_self<ImageProperties>(self).clone()); });
}
