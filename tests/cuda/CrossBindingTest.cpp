// Images cross between the two bindings: one made by the main binding's factory goes into device
// memory, and the CUDA binding's images are read and freed by the main binding's exports.
#include <cstdint>
#include <memory>
#include <string>

#include <tamrel/DataType.h>
#include <tamrel/ImageView.h>
#include <tamrel/Vector.h>
#include <tamrel_cuda/CudaImage.h>

#include "CudaExports.h"
#include "TamrelNetWrapper.h"

namespace {

using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::VectorXu64;

class CrossBinding : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    caller::register_with(cuda_module());
  }

  static VectorXu64 at(uint64_t x, uint64_t y) {
    VectorXu64 index(2);
    index[0] = x;
    index[1] = y;
    return index;
  }

  VectorXu64 shape_ = at(4, 3);
  DataType f32_ = DataType(DataTypeId::Float32);
};

TEST_F(CrossBinding, AMainBindingImageIsCopiedIntoDeviceMemory) {
  void* host = CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(&shape_, &f32_);
  ASSERT_NE(host, nullptr);
  VectorXu64 index = at(3, 2);
  const float value = 2.5f;
  CSharp_Tamrel_ImageView_Write(host, &index, &value);
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(host), 0u);

  void* copy = CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(host);
  void* adapted = CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(host);
  CSharp_Tamrel_delete_ImageView(host);  // the copies do not need the source's handle
  for (void* image : {copy, adapted}) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(image), 1u);
    float read = 0;
    CSharp_Tamrel_ImageView_Read(image, &index, &read);
    EXPECT_EQ(read, value);
  }
  EXPECT_NE(*static_cast<std::shared_ptr<tamrel::ImageView>*>(copy), *static_cast<std::shared_ptr<tamrel::ImageView>*>(adapted));
  CSharp_Tamrel_delete_ImageView(copy);
  CSharp_Tamrel_delete_ImageView(adapted);
  EXPECT_EQ(tamrel_cuda::deviceBytesInUse(), 0u);
}

TEST_F(CrossBinding, DeviceImagesAreReadAndFreedByTheMainBinding) {
  void* image = CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(&shape_, &f32_);
  ASSERT_NE(image, nullptr);
  void* shape = CSharp_Tamrel_ImageView_GetShape(image);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(*static_cast<VectorXu64*>(shape), shape_);
  delete static_cast<VectorXu64*>(shape);
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_ToString(image)), "ImageView([4, 3], " + f32_.toString() + ")");

  // An index outside the image, reported by the main binding's export as it reports for any image.
  VectorXu64 outside = at(4, 0);
  float read = 0;
  CSharp_Tamrel_ImageView_Read(image, &outside, &read);
  ExpectError(caller::Error::Application, "C++ tamrel::Error exception thrown");
  CSharp_Tamrel_delete_ImageView(image);
  EXPECT_EQ(tamrel_cuda::deviceBytesInUse(), 0u);
}

}  // namespace
