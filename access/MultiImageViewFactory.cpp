// The multi-image factory: each export calls one static member of tamrel::MultiImageViewFactory
// and returns the multi-image made as a new shared handle, or null.
#include <memory>

#include <tamrel/ImageView.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/ViewFactory.h>

#include "access/ViewFactoryArgs.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::ImageDimension;
using tamrel::ImageView;
using tamrel::MultiImageViewFactory;
using namespace tw::factory;

TW_EXPORT void CSharp_Tamrel_delete_MultiImageViewFactory(void* self) noexcept { tw::destroy<MultiImageViewFactory>(self); }

TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Create() noexcept {
  return made<tw::FixedText>([] { return MultiImageViewFactory::create(); });
}

// The handle's own shared pointer is the array; a shared handle holds one, so a count above 1
// would read past it and is refused. Without a handle the library gets one empty pointer, never
// a null address.
TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_CreateFromList(void* frames, uint32_t count) noexcept {
  if (count > 1) {
    tw::refuse<tw::Standard, tamrel::InvalidArgument>("a frame handle holds one frame: count must be 0 or 1");
    return nullptr;
  }
  return made<tw::Standard>([&] {
    const std::shared_ptr<ImageView> none;
    const std::shared_ptr<ImageView>* first = frames ? &tw::holder<ImageView>(frames) : &none;
    return MultiImageViewFactory::createFromList(first, count);
  });
}

TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_0(void* image, uint32_t axis) noexcept {
  return made<tw::FixedText>([&] { return MultiImageViewFactory::unstack(tw::nullable<ImageView>(image), size_t(axis)); });
}

// The cast from the flat value relies on the library's width of the enumeration.
static_assert(sizeof(ImageDimension) == 4, "tamrel::ImageDimension crosses as 32 bits");

TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_1(void* image, int32_t dimension) noexcept {
  return made<tw::FixedText>([&] {
    return MultiImageViewFactory::unstack(tw::nullable<ImageView>(image), static_cast<ImageDimension>(dimension));
  });
}

TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Deinterlace(void* image) noexcept {
  return made<tw::FixedText>([&] { return MultiImageViewFactory::deinterlace(tw::nullable<ImageView>(image)); });
}
