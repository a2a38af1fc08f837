// Level-of-detail images and their provider.
#include <tamrel/ImageView.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::LodImageView;
using tamrel::LodImageViewProvider;

TW_EXPORT void CSharp_Tamrel_delete_LodImageView(void* self) noexcept { tw::destroy<LodImageView>(self); }

TW_EXPORT void* CSharp_Tamrel_LodImageView_SWIGSmartPtrUpcast(void* self) noexcept {
  return tw::upcast<tamrel::View, LodImageView>(self);
}

// The library returns a reference into the view; the handle holds a copy of the 16 bytes.
TW_EXPORT void* CSharp_Tamrel_LodImageView_GetLevelRange(void* self) noexcept {
  // The copy means that the handle stays valid after the view is gone and does not follow later
  // changes to the view's range.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<LodImageView>(self).levelRange()); });
}

TW_EXPORT void* CSharp_Tamrel_LodImageView_Resolution(void* self, uint64_t level) noexcept {
  // The level is a full 64 bits, unlike the 32-bit frame index of multi-images, and is passed on
  // without a range check here. The result is a shared handle, not a copy of the image.
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<LodImageView>(self).resolution(level)); });
}

TW_EXPORT void* CSharp_Tamrel_LodImageView_ToString(void* self) noexcept {
  return tw::to_string_out<LodImageView>(self);
}

TW_EXPORT void* CSharp_Tamrel_new_LodImageViewProvider() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(LodImageViewProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_LodImageViewProvider(void* self) noexcept { tw::destroy<LodImageViewProvider>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_LodImageViewProvider_IsLodImage(void* view) noexcept {
  // No tw::call surrounds this test, so nothing thrown in it would be translated; noexcept would
  // end the process instead.
  return tw::bool_out(LodImageViewProvider::isLodImage(tw::nullable<tamrel::View>(view)));
}

TW_EXPORT void* CSharp_Tamrel_LodImageViewProvider_ToLodImage(void* view) noexcept {
  return tw::cast_out<tamrel::View>(view, &LodImageViewProvider::toLodImage);
}
