// The view base class, plain extensions, the extension provider, and what the six extension
// classes share: their identifier, the cast from a general extension, the upcast and delete_.
#include <memory>

#include <tamrel/View.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::Extension;
using tamrel::ExtensionProvider;
using tamrel::View;

namespace {

// A shared result of a provider or a cast. The library cannot throw here; the guard is for the
// holder's allocation.
template <class Cast>
void* converted(void* extension, Cast cast) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(cast(tw::nullable<Extension>(extension))); });
}

}  // namespace

// ---- View -------------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_View() noexcept {
  return tw::call<tw::Standard>([] { return tw::new_shared_out<View>(); });
}

TW_EXPORT void* CSharp_Tamrel_View_Extension(void* self, uint32_t id) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::shared_self<View>(self).extension(id)); });
}

TW_EXPORT void* CSharp_Tamrel_View_ViewOrigin(void* self) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::shared_out(tw::shared_self<View>(self).viewOrigin()); });
}

TW_EXPORT void CSharp_Tamrel_delete_View(void* self) noexcept { tw::destroy_shared<View>(self); }

// ---- Extension and ExtensionProvider ----------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_Extension() noexcept {
  return tw::call<tw::Standard>([] { return tw::new_shared_out<Extension>(); });
}

TW_EXPORT void CSharp_Tamrel_delete_Extension(void* self) noexcept { tw::destroy_shared<Extension>(self); }

TW_EXPORT void* CSharp_Tamrel_new_ExtensionProvider() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(ExtensionProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_ExtensionProvider(void* self) noexcept { tw::destroy<ExtensionProvider>(self); }

TW_EXPORT void* CSharp_Tamrel_ExtensionProvider_ToTilingInfo(void* extension) noexcept {
  return converted(extension, &ExtensionProvider::toTilingInfo);
}

TW_EXPORT void* CSharp_Tamrel_ExtensionProvider_ToParallelAccess(void* extension) noexcept {
  return converted(extension, &ExtensionProvider::toParallelAccess);
}

TW_EXPORT void* CSharp_Tamrel_ExtensionProvider_ToViewOrigin(void* extension) noexcept {
  return converted(extension, &ExtensionProvider::toViewOrigin);
}

// ---- The six extension classes ----------------------------------------------------------------

#define TW_EXTENSION_COMMON(NAME)                                                                \
  TW_EXPORT uint32_t CSharp_Tamrel_##NAME##_EXTENSION_ID_get() noexcept {                        \
    return tw::size_out(tamrel::NAME::EXTENSION_ID);                                             \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##NAME##_Cast(void* extension) noexcept {                        \
    return converted(extension, [](const std::shared_ptr<Extension>& e) noexcept {               \
      return tamrel::NAME::cast(e);                                                              \
    });                                                                                          \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##NAME##_SWIGSmartPtrUpcast(void* self) noexcept {               \
    return tw::upcast<Extension, tamrel::NAME>(self);                                            \
  }                                                                                              \
  TW_EXPORT void CSharp_Tamrel_delete_##NAME(void* self) noexcept { tw::destroy_shared<tamrel::NAME>(self); }
TW_EXTENSION_COMMON(TilingInfoExtension)
TW_EXTENSION_COMMON(ParallelAccessExtension)
TW_EXTENSION_COMMON(ViewOriginExtension)
TW_EXTENSION_COMMON(ColumnUnitExtension)
TW_EXTENSION_COMMON(ColumnRenamingExtension)
TW_EXTENSION_COMMON(LutExtension)
#undef TW_EXTENSION_COMMON
