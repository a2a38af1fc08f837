// The CUDA image factory and provider: each export converts its arguments in order, calls one
// static member and returns the image as a new shared handle (null when the library gives none).
#include <tamrel/DataType.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/Vector.h>
#include <tamrel_cuda/CudaImage.h>

#include <memory>

#include "TamrelCudaNetWrapper.h"
#include "access/ViewFactoryArgs.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::ImageProperties;
using tamrel::ImageView;
using tamrel::MetadataNode;
using tamrel::VectorXu64;
using tamrel_cuda::CudaExtensionProvider;
using tamrel_cuda::CudaImageFactory;
using tw::factory::allocated;

namespace {

// The forms that take an image.
template <tw::Catch K, class Library>
void* from_image(void* image, Library library) noexcept {
  // The handle is converted inside the guarded body, so an exception from the conversion or from
  // the library reaches tw::call. Past that point the function is noexcept, and an escaping
  // exception would end in std::terminate. The converted image is a temporary of the full
  // expression, so it lasts until shared_out has built the result.
  return tw::call<K>([&] { return tw::shared_out(library(tw::nullable<ImageView>(image))); });
}

}  // namespace

// The flag crosses as a uint32_t made by bool_out, not as a C++ bool.
TW_EXPORT uint32_t CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(void* image) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::bool_out(CudaExtensionProvider::isCudaImage(tw::nullable<ImageView>(image))); });
}

TW_EXPORT void* CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(void* shape, void* type) noexcept {
  // The lambda captures nothing, because shape and type reach it already converted. Calling with
  // two arguments leaves properties and metadata to the library.
  return allocated<tw::FixedText>(shape, type,
                                  [](const VectorXu64& s, DataType t) { return CudaImageFactory::allocate(s, t); });
}

TW_EXPORT void* CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_1(void* shape, void* type, void* properties,
                                                                     void* metadata) noexcept {
  // The captures are needed for the two optional handles, which allocated does not convert. They
  // are turned into library types in the body, after shape and type.
  return allocated<tw::FixedText>(shape, type, [&](const VectorXu64& s, DataType t) {
    return CudaImageFactory::allocate(s, t, tw::nullable<ImageProperties>(properties),
                                      tw::nullable<MetadataNode>(metadata));
  });
}

TW_EXPORT void* CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(void* shape, void* type) noexcept {
  return allocated<tw::Standard>(
      shape, type, [](const VectorXu64& s, DataType t) { return CudaImageFactory::allocateCoalesced(s, t); });
}

// Same argument handling as the four-argument Allocate, but under the Standard policy instead of
// FixedText. Take care to keep the policy when copying one form into the other.
TW_EXPORT void* CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_1(void* shape, void* type,
                                                                              void* properties, void* metadata) noexcept {
  return allocated<tw::Standard>(shape, type, [&](const VectorXu64& s, DataType t) {
    return CudaImageFactory::allocateCoalesced(s, t, tw::nullable<ImageProperties>(properties),
                                               tw::nullable<MetadataNode>(metadata));
  });
}

// Passing the address works only while the member has a single overload; with a second one Library
// could not be deduced and a lambda would be needed.
TW_EXPORT void* CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(void* image) noexcept {
  return from_image<tw::FixedText>(image, &CudaImageFactory::copyInCudaMemory);
}

TW_EXPORT void* CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(void* image) noexcept {
  return from_image<tw::Standard>(image, &CudaImageFactory::adaptToCuda);
}

TW_EXPORT void CSharp_Tamrel_Cuda_delete_CudaImageFactory(void* self) noexcept { tw::destroy<CudaImageFactory>(self); }

TW_EXPORT void CSharp_Tamrel_Cuda_delete_CudaExtensionProvider(void* self) noexcept {
  tw::destroy<CudaExtensionProvider>(self);
}
