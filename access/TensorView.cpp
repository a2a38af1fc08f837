// Tensor views: n-dimensional typed arrays read and written by region, and their provider.
#include <tamrel/Region.h>
#include <tamrel/TensorView.h>

#include "access/CapabilitySet.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::RegionXu64;
using tamrel::TensorView;
using tamrel::TensorViewProvider;
using tamrel::VectorXu64;
using tamrel::View;

namespace {


}  // namespace

// The handle carries a shared pointer, as the factories make it, so giving it back ends one
// owner's share; the view itself lives on while another shared pointer still holds it.
TW_EXPORT void CSharp_Tamrel_delete_TensorView(void* self) noexcept { tw::destroy<TensorView>(self); }

// A shared pointer to TensorView and one to View are different types, so a tensor handle must go
// through this conversion before an export that reads a View handle can take it.
TW_EXPORT void* CSharp_Tamrel_TensorView_SWIGSmartPtrUpcast(void* self) noexcept { return tw::upcast<View, TensorView>(self); }

// The capability set comes back as a value of its own, so the managed caller owns the result
// separately from the view.
TW_EXPORT void* CSharp_Tamrel_TensorView_GetCapabilities(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<TensorView>(self).capabilities()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_TensorView_Support(void* self, void* flags) noexcept {
  return capability::support<TensorView, tamrel::TensorCapabilitySet>(self, flags);
}

TW_EXPORT void* CSharp_Tamrel_TensorView_GetShape(void* self) noexcept {
  // Building a VectorXu64 from the result of shape() gives the caller a vector of its own, not a
  // reference into the view that a later reshape or delete could disturb.
  return tw::call<tw::Standard>([&] { return tw::value_out(VectorXu64(tw::self<TensorView>(self).shape())); });
}

TW_EXPORT uint32_t CSharp_Tamrel_TensorView_GetDimensionCount(void* self) noexcept {
  // The library counts in size_t while the flat form is 32 bits wide, so size_out does the
  // conversion.
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<TensorView>(self).dimensionCount()); });
}

TW_EXPORT void* CSharp_Tamrel_TensorView_GetDtype(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<TensorView>(self).dtype()); });
}

TW_EXPORT void* CSharp_Tamrel_TensorView_ToString(void* self) noexcept {
  return tw::to_string_out<TensorView>(self);
}

TW_EXPORT void CSharp_Tamrel_TensorView_Read(void* self, void* region, void* destination) noexcept {
  // The lambda's region parameter hides the raw handle of the same name, so read() gets the
  // checked reference. The destination goes on as a bare address: no length crosses with it, so
  // the caller must provide room for the whole region.
  tw::call<tw::PerTypeFixedText>(tw::cref<RegionXu64>(region),
                                 [&](const auto& region) { tw::self<TensorView>(self).read(region, destination); });
}

TW_EXPORT void CSharp_Tamrel_TensorView_Write(void* self, void* region, const void* source) noexcept {
  // Mirrors Read with the data flowing the other way; source must stay readable until write()
  // returns.
  tw::call<tw::PerTypeFixedText>(tw::cref<RegionXu64>(region),
                                 [&](const auto& region) { tw::self<TensorView>(self).write(region, source); });
}

TW_EXPORT void CSharp_Tamrel_TensorView_Reshape(void* self, void* shape, void* type) noexcept {
  // The shape is checked before the type. The type is copied, whereas the extents are a reference
  // to the caller's vector.
  tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                         [&](const VectorXu64& extents, const auto& type) { tw::self<TensorView>(self).reshape(extents, type); });
}

// ---- TensorViewProvider (the library's type test and cast cannot throw) -----------------------

TW_EXPORT void CSharp_Tamrel_delete_TensorViewProvider(void* self) noexcept { tw::destroy<TensorViewProvider>(self); }

// This runs outside tw::call, which works because isTensor cannot throw; in a noexcept function an
// escaping exception would end the process.
TW_EXPORT uint32_t CSharp_Tamrel_TensorViewProvider_IsTensor(void* view) noexcept {
  return tw::bool_out(TensorViewProvider::isTensor(tw::nullable<View>(view)));
}

TW_EXPORT void* CSharp_Tamrel_TensorViewProvider_ToTensor(void* view) noexcept {
  // The handle is read as one for View, so a TensorView handle needs the upcast above first.
  return tw::cast_out<View>(view, &TensorViewProvider::toTensor);
}
