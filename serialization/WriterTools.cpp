// Writers, the common-ancestor test of two views and view copying. A writer's operations are
// virtual calls on the object behind the shared handle, so a writer implemented elsewhere
// receives each of them.
#include <memory>
#include <string>

#include <tamrel/ViewTools.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataFrameView;
using tamrel::DependencyGraph;
using tamrel::ImageView;
using tamrel::VariantDataValue;
using tamrel::View;
using tamrel::ViewTools;
using tamrel::Writer;

namespace {

// The operation arrives as a pointer to member, so one body serves the four exports below; calling
// a virtual member through such a pointer still dispatches on the object's dynamic type, which is
// how an override gets the call. Only members that take no arguments, return void and are not
// const fit this signature.
void phase(void* self, void (Writer::*operation)()) {
  tw::call<tw::Standard>([&] { (tw::self<Writer>(self).*operation)(); });
}

void* text(void* self, std::string (Writer::*operation)() const) {
  // The string returned by the operation is a temporary that lives until the end of the full
  // expression, so string_out can read it, but nothing may keep a reference to it after this
  // statement.
  return tw::call<tw::Standard>([&] { return tw::string_out((tw::self<Writer>(self).*operation)()); });
}

}  // namespace

// ---- Writer -----------------------------------------------------------------------------------

TW_EXPORT void CSharp_Tamrel_delete_Writer(void* self) noexcept { tw::destroy<Writer>(self); }

// Each of these four exports makes exactly one call and records nothing, so this layer does not
// enforce an order among them; the sequence is up to the caller and the writer.
TW_EXPORT void CSharp_Tamrel_Writer_WriteAll(void* self) noexcept { phase(self, &Writer::writeAll); }
TW_EXPORT void CSharp_Tamrel_Writer_WriteInit(void* self) noexcept { phase(self, &Writer::writeInit); }
TW_EXPORT void CSharp_Tamrel_Writer_WriteData(void* self) noexcept { phase(self, &Writer::writeData); }
TW_EXPORT void CSharp_Tamrel_Writer_WriteFinish(void* self) noexcept { phase(self, &Writer::writeFinish); }

TW_EXPORT void* CSharp_Tamrel_Writer_Name(void* self) noexcept { return text(self, &Writer::name); }
TW_EXPORT void* CSharp_Tamrel_Writer_Version(void* self) noexcept { return text(self, &Writer::version); }

// toString is the library's non-virtual member, called directly.
TW_EXPORT void* CSharp_Tamrel_Writer_ToString(void* self) noexcept {
  return tw::to_string_out<Writer>(self);
}

TW_EXPORT void CSharp_Tamrel_Writer_SetOption(void* self, const char* key, void* value) noexcept {
  // The key is converted before the body runs, so self and value are read only afterwards, and the
  // body sees the key as a std::string.
  tw::call<tw::Standard>(tw::string_in(key), [&](const std::string& name) {
    tw::self<Writer>(self).setOption(name, tw::nullable<VariantDataValue>(value));
  });
}

// ---- DependencyGraph --------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_DependencyGraph() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(DependencyGraph()); });
}

TW_EXPORT void CSharp_Tamrel_delete_DependencyGraph(void* self) noexcept { tw::destroy<DependencyGraph>(self); }

// The test is called on the class, so the export takes no DependencyGraph handle, just the two
// views.
TW_EXPORT int32_t CSharp_Tamrel_DependencyGraph_HasCommonAncestor(void* first, void* second) noexcept {
  return tw::call<tw::Standard>([&] {
    std::shared_ptr<View> a = tw::nullable<View>(first);
    std::shared_ptr<View> b = tw::nullable<View>(second);
    return static_cast<int32_t>(DependencyGraph::hasCommonAncestor(std::move(a), std::move(b)));
  });
}

// ---- ViewTools --------------------------------------------------------------------------------

TW_EXPORT void CSharp_Tamrel_delete_ViewTools(void* self) noexcept { tw::destroy<ViewTools>(self); }

// A void pointer carries no element type, so the caller must pick the export that matches its
// handles: suffix 0 for data-frame views, 1 for image views. The types of the two locals then
// select the ViewTools::copy overload.
TW_EXPORT void CSharp_Tamrel_ViewTools_Copy__SWIG_0(void* first, void* second) noexcept {
  tw::call<tw::Standard>([&] {
    std::shared_ptr<DataFrameView> a = tw::nullable<DataFrameView>(first);
    std::shared_ptr<DataFrameView> b = tw::nullable<DataFrameView>(second);
    ViewTools::copy(std::move(a), std::move(b));
  });
}

TW_EXPORT void CSharp_Tamrel_ViewTools_Copy__SWIG_1(void* first, void* second) noexcept {
  tw::call<tw::Standard>([&] {
    std::shared_ptr<ImageView> a = tw::nullable<ImageView>(first);
    std::shared_ptr<ImageView> b = tw::nullable<ImageView>(second);
    ViewTools::copy(std::move(a), std::move(b));
  });
}
