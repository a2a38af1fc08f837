// Multi-image views: an ordered list of image views with a metadata tree, and their provider.
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/MultiImageView.h>

#include "access/CapabilitySet.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::ImageView;
using tamrel::MetadataNode;
using tamrel::MultiImageView;
using tamrel::MultiImageViewProvider;
using tamrel::View;

namespace {


}  // namespace

TW_EXPORT void CSharp_Tamrel_delete_MultiImageView(void* self) noexcept { tw::destroy<MultiImageView>(self); }

TW_EXPORT void* CSharp_Tamrel_MultiImageView_SWIGSmartPtrUpcast(void* self) noexcept {
  return tw::upcast<View, MultiImageView>(self);
}

TW_EXPORT void* CSharp_Tamrel_MultiImageView_GetCapabilities(void* self) noexcept {
  // Written out in full because the value_of helper for image views is local to their own source
  // and bound to ImageView.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<MultiImageView>(self).capabilities()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_MultiImageView_Support(void* self, void* flags) noexcept {
  // The flags handle must hold a MultiImageCapabilitySet; the set used for single images is a
  // separate type.
  return capability::support<MultiImageView, tamrel::MultiImageCapabilitySet>(self, flags);
}

TW_EXPORT void* CSharp_Tamrel_MultiImageView_ToString(void* self) noexcept {
  return tw::to_string_out<MultiImageView>(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_MultiImageView_GetFrameCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<MultiImageView>(self).frameCount()); });
}

TW_EXPORT void* CSharp_Tamrel_MultiImageView_Frame(void* self, uint32_t index) noexcept {
  // The frame comes back as a shared handle to an ImageView, so the image exports apply to it and
  // it keeps its image alive independently of the list. The index is not compared with the frame
  // count here; that is left to the library.
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MultiImageView>(self).frame(index)); });
}

TW_EXPORT void CSharp_Tamrel_MultiImageView_AddFrame(void* self, void* frame) noexcept {
  // A missing frame is passed on as an empty pointer for the library to judge. Setters here
  // translate failures with tw::Standard, whereas those of ImageView use tw::FixedText, so code
  // moved between the two changes what the caller is told.
  tw::call<tw::Standard>([&] { tw::self<MultiImageView>(self).addFrame(tw::nullable<ImageView>(frame)); });
}

TW_EXPORT void CSharp_Tamrel_MultiImageView_SetFrame(void* self, uint32_t index, void* frame) noexcept {
  // The index widens from 32 bits without loss, and both it and a possibly empty frame are judged
  // by the library.
  tw::call<tw::Standard>([&] { tw::self<MultiImageView>(self).setFrame(index, tw::nullable<ImageView>(frame)); });
}

TW_EXPORT void CSharp_Tamrel_MultiImageView_RemoveFrame(void* self, uint32_t index) noexcept {
  tw::call<tw::Standard>([&] { tw::self<MultiImageView>(self).removeFrame(index); });
}

TW_EXPORT void* CSharp_Tamrel_MultiImageView_GetMetadata(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MultiImageView>(self).metadata()); });
}

TW_EXPORT void CSharp_Tamrel_MultiImageView_SetMetadata(void* self, void* metadata) noexcept {
  // The tree is handed over as a shared pointer, so the caller's handle and the view can refer to
  // the same nodes.
  tw::call<tw::Standard>([&] { tw::self<MultiImageView>(self).setMetadata(tw::nullable<MetadataNode>(metadata)); });
}

// ---- MultiImageViewProvider --------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_MultiImageViewProvider() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(MultiImageViewProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_MultiImageViewProvider(void* self) noexcept { tw::destroy<MultiImageViewProvider>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_MultiImageViewProvider_IsMultiImage(void* view) noexcept {
  // The test is a static member called directly, outside tw::call. It has to return normally,
  // since an exception cannot leave a noexcept export.
  return tw::bool_out(MultiImageViewProvider::isMultiImage(tw::nullable<View>(view)));
}

TW_EXPORT void* CSharp_Tamrel_MultiImageViewProvider_ToMultiImage(void* view) noexcept {
  return tw::cast_out<View>(view, &MultiImageViewProvider::toMultiImage);
}
