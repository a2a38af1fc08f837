// The tensor factory: each export calls one static member of tamrel::TensorViewFactory and
// returns the tensor made as a new shared handle, or null.
#include <memory>

#include <tamrel/DataFrameView.h>
#include <tamrel/ImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/ViewFactory.h>

#include "access/ViewFactoryArgs.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataFrameView;
using tamrel::ImageView;
using tamrel::TensorViewFactory;
using tamrel::VectorXu64;
using namespace tw::factory;

TW_EXPORT void CSharp_Tamrel_delete_TensorViewFactory(void* self) noexcept { tw::destroy<TensorViewFactory>(self); }

TW_EXPORT void* CSharp_Tamrel_TensorViewFactory_Allocate(void* shape, void* type) noexcept {
  return allocated<tw::Standard>(
      shape, type, [&](const VectorXu64& s, const auto& type) { return TensorViewFactory::allocate(s, type); });
}

// The library takes the image and the frame by const reference: the caller's holder itself.
TW_EXPORT void* CSharp_Tamrel_TensorViewFactory_FromImage(void* image) noexcept {
  return made<tw::PerTypeFixedText>([&] {
    const std::shared_ptr<ImageView> none;
    return TensorViewFactory::fromImage(image ? tw::holder<ImageView>(image) : none);
  });
}

TW_EXPORT void* CSharp_Tamrel_TensorViewFactory_FromDataFrame(void* frame) noexcept {
  return made<tw::PerTypeFixedText>([&] {
    const std::shared_ptr<DataFrameView> none;
    return TensorViewFactory::fromDataFrame(frame ? tw::holder<DataFrameView>(frame) : none);
  });
}
