// Image views and their provider: every member is one call of the view behind the shared handle.
#include <memory>
#include <string>

#include <tamrel/ImageView.h>

#include "access/CapabilitySet.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::ImageView;
using tamrel::ImageViewProvider;
using tamrel::RegionXu64;
using tamrel::Vector2d;
using tamrel::Vector3d;
using tamrel::VectorXu64;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::ImageInterpretation) == 4, "tamrel::ImageInterpretation crosses as 32 bits");

namespace {

// The axes are taken by value; their message spells the parameter's const type.
TW_TEXT(ImageTypeConstText, "tamrel::ImageType const")

// Getters of standard translation whose result becomes a value handle (a copy also where the
// library returns a reference).
template <class Get>
void* value_of(void* self, Get get) noexcept {
  // The member is applied with .* to the view found from the handle, so one template serves the
  // getters of shape, type, origin and other values. The handle is looked up inside the lambda,
  // hence within tw::call; this function is noexcept, so an exception that got out of it would end
  // the process.
  return tw::call<tw::Standard>([&] { return tw::value_out((tw::self<ImageView>(self).*get)()); });
}

// Setters of fixed-text translation taking one value object by const reference.
template <class T, class Set>
void set_cref(void* self, void* argument, Set set) noexcept {
  // T has to be named by the caller because the argument arrives as a bare void*, while Set is
  // deduced from the member pointer. The lambda's parameter hides the outer one of the same name,
  // so the setter receives the typed reference and not the handle. Set can only be deduced for a
  // setter that is not overloaded.
  tw::call<tw::FixedText>(tw::cref<T>(argument), [&](const auto& argument) { (tw::self<ImageView>(self).*set)(argument); });
}

}  // namespace

TW_EXPORT void CSharp_Tamrel_delete_ImageView(void* self) noexcept { tw::destroy<ImageView>(self); }

TW_EXPORT void* CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(void* self) noexcept {
  // The target type comes first and the type behind the handle second. Both must be spelled out,
  // since self carries no type of its own.
  return tw::upcast<tamrel::View, ImageView>(self);
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetCapabilities(void* self) noexcept { return value_of(self, &ImageView::capabilities); }

TW_EXPORT uint32_t CSharp_Tamrel_ImageView_Support(void* self, void* flags) noexcept {
  // The flags handle is untyped, so the set it holds is named here. It must be the image set: the
  // multi-image export of the same purpose names a different one.
  return capability::support<ImageView, tamrel::ImageCapabilitySet>(self, flags);
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetShape(void* self) noexcept { return value_of(self, &ImageView::shape); }

TW_EXPORT uint32_t CSharp_Tamrel_ImageView_GetDimensionCount(void* self) noexcept {
  // The count leaves as 32 bits through tw::size_out, as do the other sizes returned from views.
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<ImageView>(self).dimensionCount()); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetType(void* self) noexcept { return value_of(self, &ImageView::type); }

TW_EXPORT void* CSharp_Tamrel_ImageView_ToString(void* self) noexcept {
  return tw::to_string_out<ImageView>(self);
}

// ---- Elements ---------------------------------------------------------------------------------

TW_EXPORT void CSharp_Tamrel_ImageView_Read(void* self, void* index, void* destination) noexcept {
  // The index is resolved to a typed reference before the lambda runs, while the destination goes
  // to the library as it came. No length travels with it, so the caller must provide enough room
  // for what the view writes there.
  tw::call<tw::FixedText>(tw::cref<VectorXu64>(index),
                          [&](const auto& index) { tw::self<ImageView>(self).read(index, destination); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_ReadRegion(void* self, void* region, void* destination) noexcept {
  // As with a single read, no buffer size is passed: the destination must have room for the whole
  // region, which only the caller can ensure.
  tw::call<tw::FixedText>(tw::cref<RegionXu64>(region),
                          [&](const auto& region) { tw::self<ImageView>(self).readRegion(region, destination); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_Write(void* self, void* index, const void* source) noexcept {
  // The source stays const all the way to the library. It too comes without a length, so it must
  // hold as many bytes as the view will take from it.
  tw::call<tw::FixedText>(tw::cref<VectorXu64>(index), [&](const auto& index) { tw::self<ImageView>(self).write(index, source); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_WriteRegion(void* self, void* region, const void* source) noexcept {
  tw::call<tw::FixedText>(tw::cref<RegionXu64>(region),
                          [&](const auto& region) { tw::self<ImageView>(self).writeRegion(region, source); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_Reshape(void* self, void* shape, void* type) noexcept {
  // Two handles become typed arguments ahead of the lambda, the shape as a reference and the type
  // as a copy. Shape and type are both void* in the signature, so a caller that swaps them gets no
  // help from the compiler.
  tw::call<tw::FixedText>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                          [&](const VectorXu64& extents, const auto& type) { tw::self<ImageView>(self).reshape(extents, type); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_RawBuffer(void* self) noexcept {
  // This is the library's plain address and not a handle, unlike the other pointers returned by
  // the view's getters. It must not be given to a delete export or to one that expects a handle.
  return tw::call<tw::Standard>([&] { return tw::self<ImageView>(self).rawBuffer(); });
}

// ---- Properties and metadata ------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageView_GetProperties(void* self) noexcept {
  // The properties are held through a shared pointer, so the handle refers to the object the
  // library returned instead of a copy, which is what value_of would give.
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<ImageView>(self).properties()); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetProperties(void* self, void* properties) noexcept {
  // tw::nullable lets a missing handle through as an empty pointer, so it is the library that
  // decides what setting no properties means.
  tw::call<tw::FixedText>([&] { tw::self<ImageView>(self).setProperties(tw::nullable<tamrel::ImageProperties>(properties)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetMetadata(void* self) noexcept {
  // The other getters of this section use tw::Standard; this one uses tw::FixedText, as do the two
  // extension getters below. The choice decides how a failure is translated, so changing it
  // changes what the caller is told.
  return tw::call<tw::FixedText>([&] { return tw::shared_out(tw::self<ImageView>(self).metadata()); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetMetadata(void* self, void* metadata) noexcept {
  tw::call<tw::FixedText>([&] { tw::self<ImageView>(self).setMetadata(tw::nullable<tamrel::MetadataNode>(metadata)); });
}

TW_EXPORT int32_t CSharp_Tamrel_ImageView_GetImageInterpretation(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return static_cast<int32_t>(tw::self<ImageView>(self).imageInterpretation()); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetImageInterpretation(void* self, int32_t interpretation) noexcept {
  // The number is cast without a range check, so the caller must send a value of the enumeration.
  // The static_assert at the top ensures that the cast neither drops nor adds bits.
  tw::call<tw::FixedText>(
      [&] { tw::self<ImageView>(self).setImageInterpretation(static_cast<tamrel::ImageInterpretation>(interpretation)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetAxesInterpretation(void* self) noexcept {
  return value_of(self, &ImageView::axesInterpretation);
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetAxesInterpretation(void* self, void* axes) noexcept {
  // The second template argument supplies the type name used in the message. Reshape copies its
  // type without one and so keeps the default wording.
  tw::call<tw::FixedText>(tw::copy<tamrel::ImageType, ImageTypeConstText>(axes),
                          [&](const auto& axes) { tw::self<ImageView>(self).setAxesInterpretation(axes); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetSpatialOrigin(void* self) noexcept { return value_of(self, &ImageView::spatialOrigin); }

TW_EXPORT void CSharp_Tamrel_ImageView_SetSpatialOrigin(void* self, void* origin) noexcept {
  // Vector3d must match what the setter accepts, or the call inside set_cref does not compile.
  // Whether the handle really holds a Vector3d cannot be checked that way.
  set_cref<Vector3d>(self, origin, &ImageView::setSpatialOrigin);
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetSpatialSpacing(void* self) noexcept {
  return value_of(self, &ImageView::spatialSpacing);
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetSpatialSpacing(void* self, void* spacing) noexcept {
  set_cref<Vector3d>(self, spacing, &ImageView::setSpatialSpacing);
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetSpatialUnit(void* self) noexcept {
  // Text leaves through tw::string_out, so this getter cannot go through value_of, which wraps its
  // result as a value object.
  return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<ImageView>(self).spatialUnit()); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetSpatialUnit(void* self, const char* unit) noexcept {
  // The text becomes a std::string before the lambda runs, so the library never sees the caller's
  // pointer.
  tw::call<tw::FixedText>(tw::string_in(unit), [&](const std::string& unit) { tw::self<ImageView>(self).setSpatialUnit(unit); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetSpatialDirections(void* self) noexcept {
  return value_of(self, &ImageView::spatialDirections);
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetSpatialDirections(void* self, void* directions) noexcept {
  set_cref<tamrel::SpatialDirections>(self, directions, &ImageView::setSpatialDirections);
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageView_GetBitDepth(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<ImageView>(self).bitDepth()); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetBitDepth(void* self, uint32_t bitDepth) noexcept {
  tw::call<tw::FixedText>([&] { tw::self<ImageView>(self).setBitDepth(bitDepth); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ImageView_GetHasAlpha(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<ImageView>(self).hasAlpha()); });
}

TW_EXPORT void CSharp_Tamrel_ImageView_SetAlpha(void* self, uint32_t alpha) noexcept {
  tw::call<tw::FixedText>([&] { tw::self<ImageView>(self).setAlpha(tw::bool_in(alpha)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_GetValueRange(void* self) noexcept { return value_of(self, &ImageView::valueRange); }

TW_EXPORT void CSharp_Tamrel_ImageView_SetValueRange(void* self, void* range) noexcept {
  // The range is a pair, hence Vector2d where the spatial setters for origin and spacing name
  // Vector3d.
  set_cref<Vector2d>(self, range, &ImageView::setValueRange);
}

// ---- Extensions -------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageView_TilingInfo(void* self) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::shared_out(tw::self<ImageView>(self).tilingInfo()); });
}

TW_EXPORT void* CSharp_Tamrel_ImageView_ParallelAccess(void* self) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::shared_out(tw::self<ImageView>(self).parallelAccess()); });
}

// ---- ImageViewProvider ------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_ImageViewProvider() noexcept {
  // The provider's operations below are called through the class, so none of their exports takes
  // this handle.
  return tw::call<tw::Standard>([] { return tw::value_out(ImageViewProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_ImageViewProvider(void* self) noexcept { tw::destroy<ImageViewProvider>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_ImageViewProvider_IsImage(void* view) noexcept {
  // This runs outside tw::call, so no failure is translated here: an exception leaving the body
  // would end the process because the export is noexcept.
  return tw::bool_out(ImageViewProvider::isImage(tw::nullable<tamrel::View>(view)));
}

TW_EXPORT void* CSharp_Tamrel_ImageViewProvider_ToImage(void* view) noexcept {
  // The type argument names what the incoming handle holds. Here it is a general view, whereas the
  // read-only and write-only conversions start from an image.
  return tw::cast_out<tamrel::View>(view, &ImageViewProvider::toImage);
}

TW_EXPORT void* CSharp_Tamrel_ImageViewProvider_ToReadOnly(void* image) noexcept {
  return tw::cast_out<ImageView>(image, &ImageViewProvider::toReadOnly);
}

TW_EXPORT void* CSharp_Tamrel_ImageViewProvider_ToWriteOnly(void* image) noexcept {
  return tw::cast_out<ImageView>(image, &ImageViewProvider::toWriteOnly);
}
