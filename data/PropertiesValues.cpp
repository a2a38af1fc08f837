// Spatial directions, spatial calibration and image information: value handles.
#include <tamrel/ImageProperties.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::ImageInfoProperty;
using tamrel::ImageInterpretation;
using tamrel::ImageType;
using tamrel::SpatialCalibrationProperty;
using tamrel::SpatialDirections;
using tamrel::Vector2d;
using tamrel::Vector3d;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::ImageInterpretation) == 4, "tamrel::ImageInterpretation crosses as 32 bits");

namespace {

// No range test is made, so a number without a matching enumerator goes on as it is.
// GetInterpretation casts the other way, so its result can be passed back to SetInterpretation or
// ChannelCount.
ImageInterpretation interpretation(int32_t value) noexcept { return static_cast<ImageInterpretation>(value); }

}  // namespace

// ---- tamrel::SpatialDirections -------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_SpatialDirections__SWIG_0() noexcept {
  return tw::call<tw::Standard>([]() -> void* { return new SpatialDirections(); });
}

// Column comes first, then row. Both are Vector3d, so a swap would compile and exchange the two
// directions. The slice direction, which has a getter below, is not an argument.
TW_EXPORT void* CSharp_Tamrel_new_SpatialDirections__SWIG_1(void* column, void* row) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<Vector3d>(column), tw::cref<Vector3d>(row),
      [&](const Vector3d& c, const Vector3d& r) -> void* { return new SpatialDirections(c, r); });
}

// A member-by-member copy: nothing but the allocation can fail.
TW_EXPORT void* CSharp_Tamrel_new_SpatialDirections__SWIG_2(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialDirections>(other),
                                [&](const auto& other) { return tw::value_out(other); });
}

// The three member reads call nothing; the guard only keeps an exhausted heap from unwinding.
#define TW_DIRECTION_GETTER(NAME, MEMBER)                                                                   \
  TW_EXPORT void* CSharp_Tamrel_SpatialDirections_Get##NAME(void* self) noexcept {                          \
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialDirections>(self).MEMBER); }); \
  }
// MEMBER is a data member and not a method, so the macro adds no parentheses after it. Each getter
// returns a handle of its own, which the caller releases; changing that vector does not change the
// directions object.
TW_DIRECTION_GETTER(ColumnDirection, columnDirection)
TW_DIRECTION_GETTER(RowDirection, rowDirection)
TW_DIRECTION_GETTER(SliceDirection, sliceDirection)
#undef TW_DIRECTION_GETTER

TW_EXPORT void* CSharp_Tamrel_SpatialDirections_ToString(void* self) noexcept {
  return tw::to_string_out<SpatialDirections>(self);
}

// The two sides are taken differently, left with ref and right with cref, as in the other equality
// exports. There is no tw::call here, so equal_out has to deal with both handles itself.
TW_EXPORT uint32_t CSharp_Tamrel_SpatialDirections_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<SpatialDirections>(left), tw::cref<SpatialDirections>(right));
}

TW_EXPORT void CSharp_Tamrel_delete_SpatialDirections(void* self) noexcept { tw::destroy<SpatialDirections>(self); }

// ---- tamrel::SpatialCalibrationProperty ----------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_0() noexcept {
  return tw::call<tw::Standard>([]() -> void* { return new SpatialCalibrationProperty(); });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_1(void* origin) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector3d>(origin),
                                [&](const auto& origin) -> void* { return new SpatialCalibrationProperty(origin); });
}

// Origin and spacing have the same type, so their order is all that keeps them apart; it must stay
// the same in the tw::call list, the lambda and the constructor.
TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_2(void* origin, void* spacing) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<Vector3d>(origin), tw::cref<Vector3d>(spacing),
      [&](const Vector3d& o, const Vector3d& s) -> void* { return new SpatialCalibrationProperty(o, s); });
}

// Three handles are resolved before anything is built, so a refused one leaves nothing to free.
TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_3(void* origin, void* spacing,
                                                                    void* directions) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector3d>(origin), tw::cref<Vector3d>(spacing),
                                tw::cref<SpatialDirections>(directions),
                                [&](const Vector3d& o, const Vector3d& s, const SpatialDirections& d) -> void* {
                                  return new SpatialCalibrationProperty(o, s, d);
                                });
}

// The unit is resolved last and reaches the constructor as a std::string, so the library is never
// handed the caller's character pointer.
TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(void* origin, void* spacing,
                                                                    void* directions, const char* unit) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<Vector3d>(origin), tw::cref<Vector3d>(spacing), tw::cref<SpatialDirections>(directions),
      tw::string_in(unit),
      [&](const Vector3d& o, const Vector3d& s, const SpatialDirections& d, const std::string& u) -> void* {
        return new SpatialCalibrationProperty(o, s, d, u);
      });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_5(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(other),
                                [&](const auto& other) -> void* { return new SpatialCalibrationProperty(other); });
}

// For handles from the constructors above only. A calibration obtained through
// CSharp_Tamrel_ImageProperties_GetCalibration is part of its owner and must not be deleted here.
TW_EXPORT void CSharp_Tamrel_delete_SpatialCalibrationProperty(void* self) noexcept {
  tw::destroy<SpatialCalibrationProperty>(self);
}

// The getters of this class return separate objects, not views. To change the origin, the caller
// edits the returned vector and hands it back through SetOrigin; editing alone has no effect on
// the calibration.
TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialCalibrationProperty>(self).origin()); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialCalibrationProperty>(self).spacing()); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetDirections(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialCalibrationProperty>(self).directions()); });
}

// Text leaves through string_out, since a std::string cannot cross the C boundary itself.
TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<SpatialCalibrationProperty>(self).unit()); });
}

// The new origin is resolved before self, so a refused argument leaves the calibration untouched.
// The change goes through the library's setter, inside the guard, so an error it raises does not
// escape the export. The other setters of this class keep to the same order.
TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetOrigin(void* self, void* origin) noexcept {
  tw::call<tw::Standard>(tw::cref<Vector3d>(origin),
                         [&](const auto& origin) { tw::self<SpatialCalibrationProperty>(self).setOrigin(origin); });
}

TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(void* self, void* spacing) noexcept {
  tw::call<tw::Standard>(tw::cref<Vector3d>(spacing),
                         [&](const auto& spacing) { tw::self<SpatialCalibrationProperty>(self).setSpacing(spacing); });
}

TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetDirections(void* self, void* directions) noexcept {
  tw::call<tw::Standard>(tw::cref<SpatialDirections>(directions), [&](const auto& directions) {
    tw::self<SpatialCalibrationProperty>(self).setDirections(directions);
  });
}

// Inside the lambda, unit is the converted std::string and hides the raw pointer of the same name.
TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(void* self, const char* unit) noexcept {
  tw::call<tw::Standard>(tw::string_in(unit),
                         [&](const std::string& unit) { tw::self<SpatialCalibrationProperty>(self).setUnit(unit); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_ToString(void* self) noexcept {
  return tw::to_string_out<SpatialCalibrationProperty>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<SpatialCalibrationProperty>(left), tw::cref<SpatialCalibrationProperty>(right));
}

// ---- tamrel::ImageInfoProperty -------------------------------------------------------------

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_ChannelCount(int32_t value) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::size_out(ImageInfoProperty::channelCount(interpretation(value))); });
}

// Only the two handles go through tw::call's argument list; the plain numbers are captured by the
// lambda. The resolved order, axes then range, therefore differs from the export's parameter list,
// and the constructor call puts all five back in place. Capturing by reference is sound because
// the lambda runs before the export returns.
TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(void* axes, int32_t value, uint32_t alpha,
                                                           uint32_t bitDepth, void* range) noexcept {
  return tw::call<tw::Standard>(
      tw::copy<ImageType>(axes), tw::cref<Vector2d>(range), [&](const ImageType& a, const Vector2d& r) -> void* {
        return new ImageInfoProperty(a, interpretation(value), tw::bool_in(alpha), bitDepth, r);
      });
}

// Takes a data type where SWIG_0 takes a bit depth and a range. The alpha flag crosses as 32 bits
// and is turned into a bool by bool_in, the opposite of bool_out in GetAlpha.
TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_1(void* axes, int32_t value, uint32_t alpha,
                                                           void* type) noexcept {
  return tw::call<tw::Standard>(tw::copy<ImageType>(axes), tw::copy<DataType>(type),
                                [&](const ImageType& a, const DataType& t) -> void* {
                                  return new ImageInfoProperty(a, interpretation(value), tw::bool_in(alpha), t);
                                });
}

// The shortest form: everything but the data type is left to the library's constructor. SWIG_3
// adds the axes in front of it.
TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_2(void* type) noexcept {
  return tw::call<tw::Standard>(tw::copy<DataType>(type),
                                [&](const auto& type) -> void* { return new ImageInfoProperty(type); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_3(void* axes, void* type) noexcept {
  return tw::call<tw::Standard>(
      tw::copy<ImageType>(axes), tw::copy<DataType>(type),
      [&](const ImageType& a, const DataType& t) -> void* { return new ImageInfoProperty(a, t); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_4(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<ImageInfoProperty>(other),
                                [&](const auto& other) -> void* { return new ImageInfoProperty(other); });
}

// Not for the pointer from CSharp_Tamrel_ImageProperties_GetImageInfo, which belongs to the
// ImageProperties object.
TW_EXPORT void CSharp_Tamrel_delete_ImageInfoProperty(void* self) noexcept { tw::destroy<ImageInfoProperty>(self); }

// The result is an ImageType handle of its own, to be released with
// CSharp_Tamrel_delete_ImageType. Adding or removing dimensions on it changes nothing here until
// it is passed to SetAxesInterpretation.
TW_EXPORT void* CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<ImageInfoProperty>(self).axesInterpretation()); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetAxesInterpretation(void* self, void* axes) noexcept {
  tw::call<tw::Standard>(tw::copy<ImageType>(axes),
                         [&](const auto& axes) { tw::self<ImageInfoProperty>(self).setAxesInterpretation(axes); });
}

TW_EXPORT int32_t CSharp_Tamrel_ImageInfoProperty_GetInterpretation(void* self) noexcept {
  return tw::call<tw::Standard>(
      [&] { return static_cast<int32_t>(tw::self<ImageInfoProperty>(self).interpretation()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_GetAlpha(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<ImageInfoProperty>(self).hasAlpha()); });
}

// The depth read from the library passes through size_out to fit 32 bits. SetBitDepth needs no
// such step, as its argument is already that wide.
TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_GetBitDepth(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<ImageInfoProperty>(self).bitDepth()); });
}

// A separate vector again: a changed range takes effect only through SetValueRange.
TW_EXPORT void* CSharp_Tamrel_ImageInfoProperty_GetValueRange(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<ImageInfoProperty>(self).valueRange()); });
}

// With no handle but self to resolve, the setters for plain numbers do all their work in the body.
// Each one calls only its own library setter; this code does not adjust the other fields to match.
TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetInterpretation(void* self, int32_t value) noexcept {
  tw::call<tw::Standard>([&] { tw::self<ImageInfoProperty>(self).setInterpretation(interpretation(value)); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetAlpha(void* self, uint32_t alpha) noexcept {
  tw::call<tw::Standard>([&] { tw::self<ImageInfoProperty>(self).setAlpha(tw::bool_in(alpha)); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetBitDepth(void* self, uint32_t bitDepth) noexcept {
  tw::call<tw::Standard>([&] { tw::self<ImageInfoProperty>(self).setBitDepth(bitDepth); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetValueRange(void* self, void* range) noexcept {
  tw::call<tw::Standard>(tw::cref<Vector2d>(range),
                         [&](const auto& range) { tw::self<ImageInfoProperty>(self).setValueRange(range); });
}

TW_EXPORT void* CSharp_Tamrel_ImageInfoProperty_ToString(void* self) noexcept {
  return tw::to_string_out<ImageInfoProperty>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<ImageInfoProperty>(left), tw::cref<ImageInfoProperty>(right));
}
