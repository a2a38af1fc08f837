// The six extension classes: what they share, and their members.
#include <memory>
#include <string>

#include <tamrel/View.h>

#include "access/CapabilitySet.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::ColumnRenamingExtension;
using tamrel::ColumnUnitExtension;
using tamrel::Extension;
using tamrel::LutExtension;
using tamrel::ParallelAccessExtension;
using tamrel::TilingInfoExtension;
using tamrel::ViewOriginExtension;

// ---- What the six classes share ----------------------------------------------------------------

// Their identifier, the cast from a general extension, the upcast and delete_.

#define TW_EXTENSION_COMMON(NAME)                                                                \
  TW_EXPORT uint32_t CSharp_Tamrel_##NAME##_EXTENSION_ID_get() noexcept {                        \
    return tw::size_out(tamrel::NAME::EXTENSION_ID);                                             \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##NAME##_Cast(void* extension) noexcept {                        \
    return tw::cast_out<Extension>(extension, [](const std::shared_ptr<Extension>& e) noexcept {  \
      return tamrel::NAME::cast(e);                                                              \
    });                                                                                          \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##NAME##_SWIGSmartPtrUpcast(void* self) noexcept {               \
    return tw::upcast<Extension, tamrel::NAME>(self);                                            \
  }                                                                                              \
  TW_EXPORT void CSharp_Tamrel_delete_##NAME(void* self) noexcept { tw::destroy<tamrel::NAME>(self); }
// One line gives a class four exports, for this one
// CSharp_Tamrel_TilingInfoExtension_EXTENSION_ID_get, _Cast, _SWIGSmartPtrUpcast and the matching
// delete. Cast goes from a general Extension handle to the class and the upcast goes back. The
// lambda around cast is noexcept, so an exception from it would end the process instead of being
// reported.
TW_EXTENSION_COMMON(TilingInfoExtension)
TW_EXTENSION_COMMON(ParallelAccessExtension)
TW_EXTENSION_COMMON(ViewOriginExtension)
TW_EXTENSION_COMMON(ColumnUnitExtension)
TW_EXTENSION_COMMON(ColumnRenamingExtension)
TW_EXTENSION_COMMON(LutExtension)
#undef TW_EXTENSION_COMMON

// ---- TilingInfoExtension ----------------------------------------------------------------------

TW_EXPORT uint32_t CSharp_Tamrel_TilingInfoExtension_INVALID_TILE_INDEX_get() noexcept {
  // The constant passes through the same size_out as TileCount, so both reach the managed side as
  // 32-bit values. The managed side should read it from here and not repeat the number.
  return tw::size_out(TilingInfoExtension::INVALID_TILE_INDEX);
}

TW_EXPORT void* CSharp_Tamrel_TilingInfoExtension_MaxTileSize(void* self) noexcept {
  // The size leaves as a value of its own and stays usable after the extension's handle is gone.
  return tw::call<tw::Standard>(
      [&] { return tw::value_out(tw::self<TilingInfoExtension>(self).maxTileSize()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_TilingInfoExtension_TileCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<TilingInfoExtension>(self).tileCount()); });
}

TW_EXPORT void* CSharp_Tamrel_TilingInfoExtension_TileRegion(void* self, uint32_t index) noexcept {
  return tw::call<tw::FixedText>([&] {
    // The wrapper names the type that crosses, a region of 64-bit coordinates. It is filled by
    // assignment, and its handle is taken only after tileRegion has returned, so an exception
    // leaves before a handle is given out.
    tw::SwigValueWrapper<tamrel::RegionX<uint64_t>> result;
    result = tw::self<TilingInfoExtension>(self).tileRegion(index);
    return result.handle();
  });
}

TW_EXPORT void* CSharp_Tamrel_TilingInfoExtension_TilingGrid(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<TilingInfoExtension>(self).tilingGrid()); });
}

TW_EXPORT void CSharp_Tamrel_TilingInfoExtension_ReadTile(void* self, uint32_t index, void* buffer) noexcept {
  // No size crosses with the buffer, so it is up to the caller to provide room for the whole tile.
  // The index is forwarded without a comparison with TileCount.
  tw::call<tw::FixedText>([&] { tw::self<TilingInfoExtension>(self).readTile(index, buffer); });
}

TW_EXPORT void CSharp_Tamrel_TilingInfoExtension_WriteTile(void* self, uint32_t index, const void* buffer) noexcept {
  // The source is read through the bare pointer, again without a size: it must hold the whole tile
  // and stay valid until the call returns.
  tw::call<tw::FixedText>([&] { tw::self<TilingInfoExtension>(self).writeTile(index, buffer); });
}

// ---- ParallelAccessExtension ------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ParallelAccessExtension_GetCapabilities(void* self) noexcept {
  // The set crosses as a value, a snapshot taken at this call, which the capability-set exports
  // can then read and combine.
  return tw::call<tw::Standard>(
      [&] { return tw::value_out(tw::self<ParallelAccessExtension>(self).capabilities()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ParallelAccessExtension_Support(void* self, void* flags) noexcept {
  return capability::support<ParallelAccessExtension, tamrel::ParallelAccessCapabilitySet>(self, flags);
}

TW_EXPORT void* CSharp_Tamrel_ParallelAccessExtension_ToString(void* self) noexcept {
  return tw::to_string_out<ParallelAccessExtension>(self);
}

// ---- ViewOriginExtension ----------------------------------------------------------------------

TW_EXPORT uint64_t CSharp_Tamrel_ViewOriginExtension_Uid(void* self) noexcept {
  // The identifier keeps its full 64 bits and does not go through size_out, which the counts and
  // indexes use to fit into 32.
  return tw::call<tw::Standard>([&] { return tw::self<ViewOriginExtension>(self).uid(); });
}

TW_EXPORT uint32_t CSharp_Tamrel_ViewOriginExtension_ParentCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<ViewOriginExtension>(self).parentCount()); });
}

TW_EXPORT void* CSharp_Tamrel_ViewOriginExtension_Parent(void* self, uint32_t index) noexcept {
  // shared_out gives the parent a shared handle of its own, or null for an empty pointer, so the
  // managed side has to expect null here.
  return tw::call<tw::FixedText>(
      [&] { return tw::shared_out(tw::self<ViewOriginExtension>(self).parent(index)); });
}

TW_EXPORT int32_t CSharp_Tamrel_ViewOriginExtension_DataOrigin(void* self) noexcept {
  // The origin crosses as the enumerator's number, so the managed enumeration has to keep the
  // library's numbering.
  return tw::call<tw::Standard>(
      [&] { return static_cast<int32_t>(tw::self<ViewOriginExtension>(self).dataOrigin()); });
}

TW_EXPORT void* CSharp_Tamrel_ViewOriginExtension_DisplayName(void* self) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::string_out(tw::self<ViewOriginExtension>(self).displayName()); });
}

TW_EXPORT void* CSharp_Tamrel_ViewOriginExtension_ToString(void* self) noexcept {
  return tw::to_string_out<ViewOriginExtension>(self);
}

// ---- Column extensions ------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ColumnUnitExtension_Unit(void* self, uint32_t column) noexcept {
  // The unit is copied out as a managed string, so later changes through SetUnit do not affect a
  // text already returned.
  return tw::call<tw::FixedText>(
      [&] { return tw::string_out(tw::self<ColumnUnitExtension>(self).unit(column)); });
}

TW_EXPORT void CSharp_Tamrel_ColumnUnitExtension_SetUnit(void* self, uint32_t column, const char* unit) noexcept {
  // Inside the lambda, unit is the converted library string and hides the C string of the same
  // name.
  tw::call<tw::FixedText>(tw::string_in(unit), [&](const std::string& unit) {
    tw::self<ColumnUnitExtension>(self).setUnit(column, unit);
  });
}

TW_EXPORT void CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(void* self, const char* current,
                                                                          const char* name) noexcept {
  // Both names are converted, the current one first, before the extension is called. A failure in
  // either therefore happens before any renaming.
  tw::call<tw::Standard>(tw::string_in(current), tw::string_in(name),
                         [&](const std::string& currentName, const std::string& newName) {
                           tw::self<ColumnRenamingExtension>(self).setColumnName(currentName, newName);
                         });
}

TW_EXPORT void CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_1(void* self, uint32_t column,
                                                                          const char* name) noexcept {
  tw::call<tw::Standard>(tw::string_in(name), [&](const std::string& name) {
    // The size_t selects the overload by index, next to the one by current name above. The braces
    // let the compiler reject a conversion that could lose bits, and from uint32_t none are lost.
    tw::self<ColumnRenamingExtension>(self).setColumnName(size_t{column}, name);
  });
}

// ---- LutExtension -----------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_LutExtension_Lut(void* self) noexcept {
  // The table leaves as a value with a handle of its own, separate from the handle of the
  // extension.
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<LutExtension>(self).lut()); });
}
