// The view base class, the extension base class and the extension provider.
#include <memory>

#include <tamrel/View.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::Extension;
using tamrel::ExtensionProvider;
using tamrel::View;

// ---- View -------------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_View() noexcept {
  // The object starts out owned by a shared pointer, matching the views made by the factories, so
  // the same handle form serves both.
  return tw::call<tw::Standard>([] { return tw::new_shared_out<View>(); });
}

TW_EXPORT void* CSharp_Tamrel_View_Extension(void* self, uint32_t id) noexcept {
  // The id reaches the library unchanged. The handle that comes back is typed as the base
  // Extension; the ExtensionProvider casts below turn it into a specific kind.
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<View>(self).extension(id)); });
}

TW_EXPORT void* CSharp_Tamrel_View_ViewOrigin(void* self) noexcept {
  // This getter runs under FixedText while its neighbour Extension uses Standard, so the two are
  // not interchangeable in how a failure is caught.
  return tw::call<tw::FixedText>([&] { return tw::shared_out(tw::self<View>(self).viewOrigin()); });
}

TW_EXPORT void CSharp_Tamrel_delete_View(void* self) noexcept { tw::destroy<View>(self); }

// ---- Extension and ExtensionProvider ----------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_Extension() noexcept {
  // Made under shared ownership like View, since extensions are passed around as shared pointers.
  return tw::call<tw::Standard>([] { return tw::new_shared_out<Extension>(); });
}

TW_EXPORT void CSharp_Tamrel_delete_Extension(void* self) noexcept { tw::destroy<Extension>(self); }

TW_EXPORT void* CSharp_Tamrel_new_ExtensionProvider() noexcept {
  // The provider is handed out as a plain value, unlike the shared Extension above. The casts
  // below take no provider handle, so they work without one.
  return tw::call<tw::Standard>([] { return tw::value_out(ExtensionProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_ExtensionProvider(void* self) noexcept { tw::destroy<ExtensionProvider>(self); }

// The library function goes in as a pointer, and cast_out applies it to the handle read as an
// Extension. The three casts differ in that pointer alone, so a new kind of extension follows the
// same pattern.
TW_EXPORT void* CSharp_Tamrel_ExtensionProvider_ToTilingInfo(void* extension) noexcept {
  return tw::cast_out<Extension>(extension, &ExtensionProvider::toTilingInfo);
}

TW_EXPORT void* CSharp_Tamrel_ExtensionProvider_ToParallelAccess(void* extension) noexcept {
  return tw::cast_out<Extension>(extension, &ExtensionProvider::toParallelAccess);
}

TW_EXPORT void* CSharp_Tamrel_ExtensionProvider_ToViewOrigin(void* extension) noexcept {
  return tw::cast_out<Extension>(extension, &ExtensionProvider::toViewOrigin);
}
