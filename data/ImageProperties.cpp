// The image properties and their parts: spatial directions, spatial calibration and image
// information cross as value handles, the properties that combine them as shared handles.
#include <tamrel/ImageProperties.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::ImageInfoProperty;
using tamrel::ImageInterpretation;
using tamrel::ImageProperties;
using tamrel::ImageType;
using tamrel::SpatialCalibrationProperty;
using tamrel::SpatialDirections;
using tamrel::Vector2d;
using tamrel::Vector3d;
using tamrel::VectorXu64;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::ImageInterpretation) == 4, "tamrel::ImageInterpretation crosses as 32 bits");

namespace {

// Reinterprets the flat number without checking that it names an enumerator. It cannot throw, and
// its callers use it inside their guarded bodies, so a value the library rejects is reported from
// there.
ImageInterpretation interpretation(int32_t value) noexcept { return static_cast<ImageInterpretation>(value); }

}  // namespace

// ---- tamrel::SpatialDirections -------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_SpatialDirections__SWIG_0() noexcept {
  // The explicit void* return makes the body yield the handle type instead of SpatialDirections*.
  // The object is built in place on the heap and belongs to the caller until
  // delete_SpatialDirections. If a constructor throws, the new expression frees the memory before
  // the exception reaches the guard. The other constructors written with new follow the same
  // pattern.
  return tw::call<tw::Standard>([]() -> void* { return new SpatialDirections(); });
}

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
// Each use defines one export. MEMBER is a data member, not a call, so no parentheses follow it.
// The result is a value handle of its own that the caller must release, unlike the borrowed parts
// returned by ImageProperties.
TW_DIRECTION_GETTER(ColumnDirection, columnDirection)
TW_DIRECTION_GETTER(RowDirection, rowDirection)
TW_DIRECTION_GETTER(SliceDirection, sliceDirection)
#undef TW_DIRECTION_GETTER

TW_EXPORT void* CSharp_Tamrel_SpatialDirections_ToString(void* self) noexcept {
  return tw::to_string_out<SpatialDirections>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_SpatialDirections_InternalEqual(void* left, void* right) noexcept {
  // The left operand is bound through ref and the right through cref, so only the right one is
  // taken as const. The other property comparisons in this file use the same pairing.
  return tw::equal_out(tw::ref<SpatialDirections>(left), tw::cref<SpatialDirections>(right));
}

TW_EXPORT void CSharp_Tamrel_delete_SpatialDirections(void* self) noexcept { tw::destroy<SpatialDirections>(self); }

// ---- tamrel::SpatialCalibrationProperty ----------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_0() noexcept {
  return tw::call<tw::Standard>([]() -> void* { return new SpatialCalibrationProperty(); });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_1(void* origin) noexcept {
  // Spacing, directions and unit are not passed on, so the library chooses them. Each longer form
  // below hands over one more of these parts.
  return tw::call<tw::Standard>(tw::cref<Vector3d>(origin),
                                [&](const auto& origin) -> void* { return new SpatialCalibrationProperty(origin); });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_2(void* origin, void* spacing) noexcept {
  // Origin and spacing are both Vector3d, so only their position tells them apart. The lambda's
  // parameters have to follow the order of the converted arguments.
  return tw::call<tw::Standard>(
      tw::cref<Vector3d>(origin), tw::cref<Vector3d>(spacing),
      [&](const Vector3d& o, const Vector3d& s) -> void* { return new SpatialCalibrationProperty(o, s); });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_3(void* origin, void* spacing,
                                                                    void* directions) noexcept {
  // Three handles are converted before the body starts, so the constructor never runs with part of
  // its arguments missing.
  return tw::call<tw::Standard>(tw::cref<Vector3d>(origin), tw::cref<Vector3d>(spacing),
                                tw::cref<SpatialDirections>(directions),
                                [&](const Vector3d& o, const Vector3d& s, const SpatialDirections& d) -> void* {
                                  return new SpatialCalibrationProperty(o, s, d);
                                });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(void* origin, void* spacing,
                                                                    void* directions, const char* unit) noexcept {
  // The unit is converted along with the handles and reaches the body as a std::string. The
  // library constructor therefore works on that string and not on the caller's character buffer.
  return tw::call<tw::Standard>(
      tw::cref<Vector3d>(origin), tw::cref<Vector3d>(spacing), tw::cref<SpatialDirections>(directions),
      tw::string_in(unit),
      [&](const Vector3d& o, const Vector3d& s, const SpatialDirections& d, const std::string& u) -> void* {
        return new SpatialCalibrationProperty(o, s, d, u);
      });
}

TW_EXPORT void* CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_5(void* other) noexcept {
  // Writing the new expression out gives the same kind of handle as the other constructors. The
  // source is a const reference and stays as it was.
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(other),
                                [&](const auto& other) -> void* { return new SpatialCalibrationProperty(other); });
}

TW_EXPORT void CSharp_Tamrel_delete_SpatialCalibrationProperty(void* self) noexcept {
  tw::destroy<SpatialCalibrationProperty>(self);
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(void* self) noexcept {
  // Reads through self in the guarded body and hands out a separate value handle. To change the
  // origin a caller has to go through SetOrigin.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialCalibrationProperty>(self).origin()); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialCalibrationProperty>(self).spacing()); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetDirections(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<SpatialCalibrationProperty>(self).directions()); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(void* self) noexcept {
  // The text leaves through string_out instead of value_out, inside the guard, so a failure while
  // the string is being made is caught as well.
  return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<SpatialCalibrationProperty>(self).unit()); });
}

TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetOrigin(void* self, void* origin) noexcept {
  // The argument is converted first and self is resolved in the body. If the conversion fails
  // there is no reference to run the body with, so the property keeps its old origin. The other
  // setters that take a handle work the same way.
  tw::call<tw::Standard>(tw::cref<Vector3d>(origin),
                         [&](const auto& origin) { tw::self<SpatialCalibrationProperty>(self).setOrigin(origin); });
}

TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(void* self, void* spacing) noexcept {
  tw::call<tw::Standard>(tw::cref<Vector3d>(spacing),
                         [&](const auto& spacing) { tw::self<SpatialCalibrationProperty>(self).setSpacing(spacing); });
}

TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetDirections(void* self, void* directions) noexcept {
  // Directions are handed over as one object, so column, row and slice change together instead of
  // one by one.
  tw::call<tw::Standard>(tw::cref<SpatialDirections>(directions), [&](const auto& directions) {
    tw::self<SpatialCalibrationProperty>(self).setDirections(directions);
  });
}

TW_EXPORT void CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(void* self, const char* unit) noexcept {
  // The lambda's std::string parameter hides the raw char pointer, so setUnit cannot be given the
  // unconverted text by mistake.
  tw::call<tw::Standard>(tw::string_in(unit),
                         [&](const std::string& unit) { tw::self<SpatialCalibrationProperty>(self).setUnit(unit); });
}

TW_EXPORT void* CSharp_Tamrel_SpatialCalibrationProperty_ToString(void* self) noexcept {
  return tw::to_string_out<SpatialCalibrationProperty>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(void* left, void* right) noexcept {
  // Compares two calibration objects. Either side may be a pointer obtained from GetCalibration,
  // since such a pointer addresses the same type.
  return tw::equal_out(tw::ref<SpatialCalibrationProperty>(left), tw::cref<SpatialCalibrationProperty>(right));
}

// ---- tamrel::ImageInfoProperty -------------------------------------------------------------

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_ChannelCount(int32_t value) noexcept {
  // A static query with no self: the flat number is cast and the library works out the count. The
  // guard covers a number the library refuses.
  return tw::call<tw::Standard>(
      [&] { return tw::size_out(ImageInfoProperty::channelCount(interpretation(value))); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(void* axes, int32_t value, uint32_t alpha,
                                                           uint32_t bitDepth, void* range) noexcept {
  // Only the two handles go through the converters. The interpretation, alpha flag and bit depth
  // are flat values captured by reference and used in the body, so a bad handle is dealt with
  // before any of them is looked at.
  return tw::call<tw::Standard>(
      tw::copy<ImageType>(axes), tw::cref<Vector2d>(range), [&](const ImageType& a, const Vector2d& r) -> void* {
        return new ImageInfoProperty(a, interpretation(value), tw::bool_in(alpha), bitDepth, r);
      });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_1(void* axes, int32_t value, uint32_t alpha,
                                                           void* type) noexcept {
  // Takes a DataType in place of the bit depth and value range of the previous form. With the same
  // first three arguments, the type of the last one picks the constructor.
  return tw::call<tw::Standard>(tw::copy<ImageType>(axes), tw::copy<DataType>(type),
                                [&](const ImageType& a, const DataType& t) -> void* {
                                  return new ImageInfoProperty(a, interpretation(value), tw::bool_in(alpha), t);
                                });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_2(void* type) noexcept {
  // The converted type decides the overload: a DataType here builds new information, while an
  // ImageInfoProperty in the copy form below duplicates an existing one.
  return tw::call<tw::Standard>(tw::copy<DataType>(type),
                                [&](const auto& type) -> void* { return new ImageInfoProperty(type); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_3(void* axes, void* type) noexcept {
  // Interpretation and alpha are left out, so the library settles them from the axes and the data
  // type.
  return tw::call<tw::Standard>(
      tw::copy<ImageType>(axes), tw::copy<DataType>(type),
      [&](const ImageType& a, const DataType& t) -> void* { return new ImageInfoProperty(a, t); });
}

TW_EXPORT void* CSharp_Tamrel_new_ImageInfoProperty__SWIG_4(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<ImageInfoProperty>(other),
                                [&](const auto& other) -> void* { return new ImageInfoProperty(other); });
}

TW_EXPORT void CSharp_Tamrel_delete_ImageInfoProperty(void* self) noexcept { tw::destroy<ImageInfoProperty>(self); }

TW_EXPORT void* CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(void* self) noexcept {
  // The axes are an ImageType object and so return as a value handle, whereas the interpretation
  // below is an enumeration and returns as a plain number.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<ImageInfoProperty>(self).axesInterpretation()); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetAxesInterpretation(void* self, void* axes) noexcept {
  tw::call<tw::Standard>(tw::copy<ImageType>(axes),
                         [&](const auto& axes) { tw::self<ImageInfoProperty>(self).setAxesInterpretation(axes); });
}

TW_EXPORT int32_t CSharp_Tamrel_ImageInfoProperty_GetInterpretation(void* self) noexcept {
  // The inverse of the interpretation helper: at 32 bits the number returned here can be passed
  // back to SetInterpretation without loss.
  return tw::call<tw::Standard>(
      [&] { return static_cast<int32_t>(tw::self<ImageInfoProperty>(self).interpretation()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_GetAlpha(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<ImageInfoProperty>(self).hasAlpha()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_GetBitDepth(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<ImageInfoProperty>(self).bitDepth()); });
}

TW_EXPORT void* CSharp_Tamrel_ImageInfoProperty_GetValueRange(void* self) noexcept {
  // The range leaves as a Vector2d value handle, the same type that SetValueRange and the first
  // constructor accept.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<ImageInfoProperty>(self).valueRange()); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetInterpretation(void* self, int32_t value) noexcept {
  // There is no handle to convert, so the cast takes place in the body, just before the library
  // call.
  tw::call<tw::Standard>([&] { tw::self<ImageInfoProperty>(self).setInterpretation(interpretation(value)); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetAlpha(void* self, uint32_t alpha) noexcept {
  // bool_in turns the 32-bit flag into a bool, the counterpart of the bool_out in GetAlpha.
  tw::call<tw::Standard>([&] { tw::self<ImageInfoProperty>(self).setAlpha(tw::bool_in(alpha)); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetBitDepth(void* self, uint32_t bitDepth) noexcept {
  // The depth is passed on unchecked. If the library rejects it by throwing, the guard catches
  // that.
  tw::call<tw::Standard>([&] { tw::self<ImageInfoProperty>(self).setBitDepth(bitDepth); });
}

TW_EXPORT void CSharp_Tamrel_ImageInfoProperty_SetValueRange(void* self, void* range) noexcept {
  // Changes the range by itself; this export does not touch the bit depth or the interpretation.
  tw::call<tw::Standard>(tw::cref<Vector2d>(range),
                         [&](const auto& range) { tw::self<ImageInfoProperty>(self).setValueRange(range); });
}

TW_EXPORT void* CSharp_Tamrel_ImageInfoProperty_ToString(void* self) noexcept {
  return tw::to_string_out<ImageInfoProperty>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageInfoProperty_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<ImageInfoProperty>(left), tw::cref<ImageInfoProperty>(right));
}

// ---- tamrel::ImageProperties ---------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_ImageProperties__SWIG_0(void* calibration, void* imageInfo) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration),
                                tw::cref<ImageInfoProperty>(imageInfo),
                                [&](const SpatialCalibrationProperty& c, const ImageInfoProperty& i) {
                                  // new_shared_out constructs the object from the two parts,
                                  // whereas shared_out, used further down, wraps a pointer the
                                  // library already made. The argument order has to match the
                                  // constructor: calibration, then image information.
                                  return tw::new_shared_out<ImageProperties>(c, i);
                                });
}

// A new, independent object copied from the argument's.
TW_EXPORT void* CSharp_Tamrel_new_ImageProperties__SWIG_1(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<ImageProperties>(other),
                                [&](const auto& other) { return tw::new_shared_out<ImageProperties>(other); });
}

// Unlike the value types above, this type crosses as a shared handle, so the template argument
// must stay ImageProperties for the handles made by new_shared_out and shared_out.
TW_EXPORT void CSharp_Tamrel_delete_ImageProperties(void* self) noexcept { tw::destroy<ImageProperties>(self); }

TW_EXPORT void* CSharp_Tamrel_ImageProperties_ToString(void* self) noexcept {
  return tw::to_string_out<ImageProperties>(self);
}

// Borrowed pointers to the members inside the object: valid while it lives, never freed.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_GetCalibration(void* self) noexcept {
  // The calibration constructors return plain object pointers, so this borrowed pointer can serve
  // as self in the calibration exports. Calling SetOrigin through it changes these image
  // properties directly. Passing it to delete_SpatialCalibrationProperty would destroy a member of
  // a living object.
  return tw::call<tw::Standard>([&] { return tw::borrowed_out(tw::self<ImageProperties>(self).calibration()); });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_GetImageInfo(void* self) noexcept {
  // Works like GetCalibration: edits made through the pointer with the ImageInfoProperty setters
  // land in this object, and the pointer must not be given to that type's delete export.
  return tw::call<tw::Standard>([&] { return tw::borrowed_out(tw::self<ImageProperties>(self).imageInfo()); });
}

// The setters assign in place, so that borrowed pointers taken earlier show the new value.
TW_EXPORT void CSharp_Tamrel_ImageProperties_SetCalibration(void* self, void* calibration) noexcept {
  tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration), [&](const SpatialCalibrationProperty& c) {
    // This relies on calibration() returning a reference; if it returned by value, the assignment
    // would change a temporary and be lost. When the argument is the pointer GetCalibration gave
    // for the same object, this becomes a self-assignment.
    tw::self<ImageProperties>(self).calibration() = c;
  });
}

TW_EXPORT void CSharp_Tamrel_ImageProperties_SetImageInfo(void* self, void* imageInfo) noexcept {
  // Replaces the whole image information in one assignment, so no field of the old value is kept.
  // It needs imageInfo() to return a reference for the same reason as above.
  tw::call<tw::Standard>(tw::cref<ImageInfoProperty>(imageInfo),
                         [&](const ImageInfoProperty& i) { tw::self<ImageProperties>(self).imageInfo() = i; });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageProperties_IsCompatibleWith(void* self, void* shape, void* type) noexcept {
  // The shape is bound by reference and the small type descriptor by copy. Both are ready before
  // self is resolved.
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                                [&](const VectorXu64& s, const DataType& t) {
                                  return tw::bool_out(tw::self<ImageProperties>(self).isCompatibleWith(s, t));
                                });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageProperties_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<ImageProperties>(left), tw::cref<ImageProperties>(right));
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromDataType(void* type) noexcept {
  // The library creates the object and returns it already owned by a shared pointer, so shared_out
  // only has to wrap it.
  return tw::call<tw::Standard>(tw::copy<DataType>(type),
                                [&](const auto& type) { return tw::shared_out(ImageProperties::fromDataType(type)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_0(void* calibration, void* imageInfo) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration),
                                tw::cref<ImageInfoProperty>(imageInfo),
                                [&](const SpatialCalibrationProperty& c, const ImageInfoProperty& i) {
                                  // Takes the same two parts as the first constructor, but goes
                                  // through the library's factory function instead of constructing
                                  // the object here.
                                  return tw::shared_out(ImageProperties::fromProperties(c, i));
                                });
}

// The part is the only argument checked; the base is a nullable handle that neither reports nor
// fails, so it is taken inside the body, where the copy is released on every path.
TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_1(void* base, void* calibration) noexcept {
  return tw::call<tw::Standard>(tw::cref<SpatialCalibrationProperty>(calibration),
                                [&](const SpatialCalibrationProperty& c) {
                                  // The conversion adds const, so the factory sees the base as
                                  // read-only. The named pointer holds a share for the whole call,
                                  // which keeps the base alive even if its other owners let go
                                  // meanwhile. A null base is passed on as an empty pointer.
                                  std::shared_ptr<const ImageProperties> b = tw::nullable<ImageProperties>(base);
                                  return tw::shared_out(ImageProperties::fromProperties(b, c));
                                });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(void* base, void* imageInfo) noexcept {
  // The type of the part selects the factory overload: image information here, calibration in the
  // previous export.
  return tw::call<tw::Standard>(tw::cref<ImageInfoProperty>(imageInfo), [&](const ImageInfoProperty& i) {
    std::shared_ptr<const ImageProperties> b = tw::nullable<ImageProperties>(base);
    // The result handle is built before the local share of the base is released, because a return
    // expression is evaluated before locals are destroyed.
    return tw::shared_out(ImageProperties::fromProperties(b, i));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageProperties_Clone(void* self) noexcept {
  // The clone gets a handle of its own, which the caller must delete separately from the one
  // passed as self.
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<ImageProperties>(self).clone()); });
}
