#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include <tamrel/DataType.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/Vector.h>
#include <tamrel_cuda/Export.h>

namespace tamrel_cuda {

// The memory of the device that CUDA-resident images share: their pixels count against it from
// allocation until the last reference to the image is gone.
constexpr std::size_t kDeviceCapacityBytes = std::size_t(256) << 20;
// Coalesced images pad each row (the extent of the first axis) to a multiple of this many bytes.
constexpr std::size_t kCoalescedRowAlignment = 512;

// Bytes of device memory that live CUDA-resident images hold now.
TAMREL_CUDA_API std::size_t deviceBytesInUse() noexcept;

// Makes images resident in device memory. Their elements are read and written as those of any
// image (dense buffers, first axis fastest); every image made carries a ViewOriginExtension of
// origin Cuda.
//
// Errors: an empty shape, a zero extent, properties that do not fit the shape and type, or an
// empty image: InvalidArgument; a type that is not numeric: NotImplemented; more than the free
// device memory (or a size beyond 64 bits): Error. Reading the source of a copy passes the
// source's own errors through.
class TAMREL_CUDA_API CudaImageFactory {
 public:
  // A zeroed image, pixels dense: capabilities Read, Write, RawBuffer (device images are not
  // reshaped: NotImplemented). Empty properties
  // are made from the type (axes by the dimension count); empty metadata means none.
  static std::shared_ptr<tamrel::ImageView> allocate(const tamrel::VectorX<uint64_t>& shape, tamrel::DataType type);
  static std::shared_ptr<tamrel::ImageView> allocate(const tamrel::VectorX<uint64_t>& shape, tamrel::DataType type,
                                                     std::shared_ptr<tamrel::ImageProperties> properties,
                                                     std::shared_ptr<tamrel::MetadataNode> metadata);
  // The same with rows padded to kCoalescedRowAlignment bytes: capabilities Read and Write only
  // (the pixels are not one dense block).
  static std::shared_ptr<tamrel::ImageView> allocateCoalesced(const tamrel::VectorX<uint64_t>& shape,
                                                              tamrel::DataType type);
  static std::shared_ptr<tamrel::ImageView> allocateCoalesced(const tamrel::VectorX<uint64_t>& shape,
                                                              tamrel::DataType type,
                                                              std::shared_ptr<tamrel::ImageProperties> properties,
                                                              std::shared_ptr<tamrel::MetadataNode> metadata);
  // A new dense device image holding the image's pixels, a copy of its properties and its
  // metadata (shared); the image is recorded as its parent.
  static std::shared_ptr<tamrel::ImageView> copyInCudaMemory(std::shared_ptr<tamrel::ImageView> image);
  // The image itself when it is CUDA-resident already, else copyInCudaMemory(image).
  static std::shared_ptr<tamrel::ImageView> adaptToCuda(std::shared_ptr<tamrel::ImageView> image);
};

class TAMREL_CUDA_API CudaExtensionProvider {
 public:
  // Whether the image was made by CudaImageFactory; false for an empty pointer.
  static bool isCudaImage(std::shared_ptr<tamrel::ImageView> image) noexcept;
};

static_assert(std::is_empty<CudaImageFactory>::value && std::is_empty<CudaExtensionProvider>::value,
              "the factory and the provider are static-only, one-byte objects");

}  // namespace tamrel_cuda
