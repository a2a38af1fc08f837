// The CUDA binding beside the main one: its own callback tables, images allocated in and copied
// into device memory, the device's capacity, and images that come from elsewhere.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>
#include <tamrel/View.h>
#include <tamrel_cuda/CudaImage.h>

#include "CudaExports.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using tamrel_cuda::CudaImageFactory;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageCapability;
using tamrel::ImageCapabilitySet;
using tamrel::ImageProperties;
using tamrel::ImageView;
using tamrel::MetadataNode;
using tamrel::RegionXu64;
using tamrel::VectorXu64;
using tamrel_cuda::deviceBytesInUse;
using tamrel_cuda::kDeviceCapacityBytes;
using ImagePtr = std::shared_ptr<ImageView>;

// Builds a library vector with one axis for each listed extent, in the order given; it serves for
// positions and region origins as well as for shapes.
VectorXu64 shape_of(std::vector<uint64_t> extents) {
  VectorXu64 shape(extents.size());
  for (size_t i = 0; i < extents.size(); ++i) shape[i] = extents[i];
  return shape;
}

// An image handle the test owns: freed as the managed caller frees it.
class Handle {
 public:
  // Takes over the handle an export returned, null included, so the result of a failed call can be
  // wrapped first and tested afterwards.
  explicit Handle(void* handle = nullptr) : handle_(handle) {}
  // A copy would delete the same handle a second time.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // The handle is a shared_ptr on the heap. Deleting it gives up one reference; the image itself
  // goes only when no other pointer holds it. Deleting null does nothing.
  ~Handle() { delete static_cast<ImagePtr*>(handle_); }

  void* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Goes through two pointers, the handle and the shared_ptr it points to, so neither may be null;
  // the tests assert the handle before they call this.
  ImageView& image() const { return **static_cast<ImagePtr*>(handle_); }
  // Returns the stored pointer by reference, so comparing it or asking for its use_count does not
  // add a reference.
  const ImagePtr& pointer() const { return *static_cast<ImagePtr*>(handle_); }

 private:
  void* handle_;
};

// A host image of the test's own: dense pixels read as a whole. write-only refuses reads.
class HostImage final : public ImageView {
 public:
  // The pixels must be exactly the bytes of the whole image, since readRegion copies all of them
  // whatever the shape says: a 3 x 2 image of 16-bit elements needs 12.
  HostImage(const VectorXu64& shape, DataType type, std::vector<uint8_t> pixels, bool writeOnly = false)
      : shape_(shape), type_(type), pixels_(std::move(pixels)), writeOnly_(writeOnly),
        properties_(std::make_shared<ImageProperties>(
            tamrel::SpatialCalibrationProperty(),
            tamrel::ImageInfoProperty(tamrel::ImageTypeId::IMAGE, type))),
        metadata_(std::make_shared<MetadataNode>("root", nullptr)) {}

  // Exactly one capability is announced, so a write-only image does not claim to be readable.
  ImageCapabilitySet capabilities() const override {
    return ImageCapabilitySet(writeOnly_ ? ImageCapability::Write : ImageCapability::Read);
  }
  const VectorXu64& shape() const override { return shape_; }
  DataType type() const override { return type_; }
  std::shared_ptr<ImageProperties> properties() const override { return properties_; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }
  // Element access is refused, so a copy of this image can succeed only if it reads the pixels as
  // a region.
  void read(const VectorXu64&, void*) override { throw tamrel::NotImplemented("element reads"); }
  // Only the full region is served. Another region is recorded as a test failure, but the copy
  // still runs, because EXPECT_EQ does not leave the function.
  void readRegion(const RegionXu64& region, void* destination) override {
    // Thrown before the destination is touched.
    if (writeOnly_) throw tamrel::NotImplemented("read of a write-only image");
    EXPECT_EQ(region, RegionXu64::createFullRegion(shape_));
    std::memcpy(destination, pixels_.data(), pixels_.size());
  }
  void setProperties(std::shared_ptr<ImageProperties> properties) override { properties_ = std::move(properties); }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }
  void write(const VectorXu64&, const void*) override { throw tamrel::NotImplemented("element writes"); }
  void writeRegion(const RegionXu64&, const void*) override { throw tamrel::NotImplemented("region writes"); }
  void reshape(const VectorXu64&, DataType) override { throw tamrel::NotImplemented("reshape"); }
  // No raw buffer is offered, so a copy has no way round readRegion.
  void* rawBuffer() override { return nullptr; }

 private:
  const VectorXu64 shape_;
  const DataType type_;
  const std::vector<uint8_t> pixels_;
  const bool writeOnly_;
  std::shared_ptr<ImageProperties> properties_;
  std::shared_ptr<MetadataNode> metadata_;
};

// Reads the whole image as dense bytes, whatever its layout in memory. The buffer starts as 0xEE,
// so bytes the read leaves out show up in the comparison. For 3 x 2 elements of 2 bytes the size
// is 2 * 3 * 2 = 12.
std::vector<uint8_t> read_all(ImageView& image) {
  const VectorXu64& shape = image.shape();
  size_t bytes = image.type().byteCount();
  for (size_t i = 0; i < shape.size(); ++i) bytes *= shape[i];
  std::vector<uint8_t> pixels(bytes, 0xEE);
  image.readRegion(RegionXu64::createFullRegion(shape), pixels.data());
  return pixels;
}

// Both bindings report to the fixture's recording callbacks.
class CudaBinding : public Caller {
 protected:
  // The base sets up the recording and the main binding first; the CUDA binding has its own
  // callback tables and must be registered separately.
  void SetUp() override {
    Caller::SetUp();
    caller::register_with(cuda_module());
  }

  VectorXu64 shape_ = shape_of({3, 2});
  DataType u16_ = DataType(DataTypeId::Uint16);
};

// The four allocating exports, told apart by their arity and the layout they give.
struct Allocator {
  const char* name;
  // Each row of the table below sets exactly one of two and four; the tests use the null one to
  // tell which form they have.
  void* (*two)(void*, void*);
  void* (*four)(void*, void*, void*, void*);
  // True where rows are padded to whole lines of device memory, which changes the byte count and
  // rules out a raw buffer.
  bool coalesced;
  // True where the export reports a library error with one fixed text instead of the library's own
  // message.
  bool fixedText;

  // Calls whichever form is set. The longer form gets null for properties and metadata and is then
  // expected to act like the shorter one.
  void* call(void* shape, void* type) const {
    return two ? two(shape, type) : four(shape, type, nullptr, nullptr);
  }
};
const Allocator kAllocators[] = {
    {"Allocate__SWIG_0", &CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0, nullptr, false, true},
    {"Allocate__SWIG_1", nullptr, &CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_1, false, true},
    {"AllocateCoalesced__SWIG_0", &CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0, nullptr, true,
     false},
    {"AllocateCoalesced__SWIG_1", nullptr, &CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_1, true,
     false},
};

TEST_F(CudaBinding, AllocatedImagesAreZeroedCudaImagesThatKeepWhatIsWritten) {
  for (const Allocator& a : kAllocators) {
    SCOPED_TRACE(a.name);
    // Usage is compared with this starting value, so the check holds even if other images are
    // alive.
    const size_t before = deviceBytesInUse();
    {
      Handle image(a.call(&shape_, &u16_));
      ExpectNoReport();
      ASSERT_TRUE(image);
      EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(image.get()), 1u);
      ImageView& view = image.image();
      EXPECT_EQ(view.shape(), shape_);
      EXPECT_EQ(view.type(), u16_);
      // 3 x 2 elements of 2 bytes are 12 bytes, and fresh device memory must read as zero.
      EXPECT_EQ(read_all(view), std::vector<uint8_t>(12, 0));
      // Coalesced rows take whole 512-byte lines of device memory and are no dense buffer.
      EXPECT_EQ(deviceBytesInUse() - before, a.coalesced ? 2u * 512u : 12u);
      // Both sides are booleans: the buffer must be null exactly for the coalesced layout, and the
      // capability below must say the same.
      EXPECT_EQ(view.rawBuffer() == nullptr, a.coalesced);
      EXPECT_EQ(view.support(ImageCapabilitySet(ImageCapability::RawBuffer)), !a.coalesced);
      ASSERT_TRUE(view.viewOrigin());
      EXPECT_EQ(view.viewOrigin()->dataOrigin(), tamrel::DataOrigin::Cuda);
      // Default properties from the type, no metadata.
      ASSERT_TRUE(view.properties());
      EXPECT_EQ(view.properties()->imageInfo().axesInterpretation(), tamrel::ImageTypeId::IMAGE);
      EXPECT_FALSE(view.metadata());

      // Two elements for the column x = 2, rows 0 and 1. With x running fastest they land at 2 + 3
      // * 0 = 2 and 2 + 3 * 1 = 5, which is where the full read below expects them.
      const uint16_t column[2] = {0x1234, 0xBEEF};
      view.writeRegion(RegionXu64(shape_of({2, 0}), shape_of({1, 2})), column);
      uint16_t element = 0;
      // Reads back the lower element of the column, so a region write and an element read must
      // agree on the position.
      view.read(shape_of({2, 1}), &element);
      EXPECT_EQ(element, 0xBEEF);
      // Filled with a value that is not expected anywhere, so the zeros in the result must come
      // from the image.
      std::vector<uint16_t> all(6, 0xFFFF);
      view.readRegion(RegionXu64::createFullRegion(shape_), all.data());
      EXPECT_EQ(all, (std::vector<uint16_t>{0, 0, 0x1234, 0, 0, 0xBEEF}));
    }
    // Checked after the inner block, when the handle has been destroyed and has released the
    // image's only reference.
    EXPECT_EQ(deviceBytesInUse(), before) << "the device memory goes with the image";
  }
}

// Regions of a volume against a dense model, element by element, in both layouts.
TEST_F(CudaBinding, RegionsOfAVolumeLandWhereItsElementsAre) {
  // Three different extents, so that mixed-up axes or strides give wrong positions; one byte per
  // element makes 24 bytes in all.
  const VectorXu64 shape = shape_of({3, 4, 2});
  DataType u8(DataTypeId::Uint8);
  for (const bool coalesced : {false, true}) {
    SCOPED_TRACE(coalesced ? "coalesced" : "dense");
    const ImagePtr image = coalesced ? tamrel_cuda::CudaImageFactory::allocateCoalesced(shape, u8)
                                     : tamrel_cuda::CudaImageFactory::allocate(shape, u8);
    std::vector<uint8_t> model(24, 0);
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Covers x 1 to 2, y 2 to 3 and z 0 to 1. The source is packed: its eight bytes follow each
    // other with no gaps for the rest of the volume.
    image->writeRegion(RegionXu64(shape_of({1, 2, 0}), shape_of({2, 2, 2})), block);
    size_t k = 0;
    // Places the same block in the model in the order the region is read from the source, x
    // fastest and z slowest. The first byte goes to 1 + 3 * (2 + 4 * 0) = 7, the last to 2 + 3 *
    // (3 + 4 * 1) = 23.
    for (uint64_t z = 0; z < 2; ++z)
      for (uint64_t y = 2; y < 4; ++y)
        for (uint64_t x = 1; x < 3; ++x) model[x + 3 * (y + 4 * z)] = block[k++];
    for (uint64_t z = 0; z < 2; ++z)
      for (uint64_t y = 0; y < 4; ++y)
        for (uint64_t x = 0; x < 3; ++x) {
          uint8_t element = 0xEE;
          image->read(shape_of({x, y, z}), &element);
          EXPECT_EQ(element, model[x + 3 * (y + 4 * z)]) << x << ", " << y << ", " << z;
        }
    // The result must be dense for the coalesced image too: the padding of its rows may not appear
    // in the destination.
    EXPECT_EQ(read_all(*image), model);
    // Handed to the reads that must fail, and checked after them: a refused read may not write to
    // its destination.
    uint8_t untouched = 0xEE;
    // A region with a zero extent holds no elements, so even a null destination is accepted; an
    // exception here would fail the test.
    image->readRegion(RegionXu64(shape_of({0, 0, 0}), shape_of({0, 4, 2})), nullptr);
    // The origin lies inside, but 2 + 2 = 4 goes past the x extent of 3, so the region's end must
    // be checked as well as its start.
    EXPECT_THROW(image->readRegion(RegionXu64(shape_of({2, 0, 0}), shape_of({2, 1, 1})), &untouched),
                 tamrel::InvalidArgument);
    // y = 4 is the first row outside the volume; the next line gives two coordinates for three
    // axes.
    EXPECT_THROW(image->read(shape_of({0, 4, 0}), &untouched), tamrel::InvalidArgument);
    EXPECT_THROW(image->read(shape_of({0, 0}), &untouched), tamrel::InvalidArgument);
    EXPECT_EQ(untouched, 0xEE);
    // Refused even though 24 elements would hold the same number of bytes.
    EXPECT_THROW(image->reshape(shape_of({24}), u8), tamrel::NotImplemented);
  }
}

TEST_F(CudaBinding, FourArgumentFormsShareThePropertiesAndMetadataGiven) {
  auto properties = std::make_shared<ImageProperties>(tamrel::SpatialCalibrationProperty(),
                                                      tamrel::ImageInfoProperty(tamrel::ImageTypeId::IMAGE, u16_));
  auto metadata = std::make_shared<MetadataNode>("acquisition", nullptr);
  for (const Allocator& a : kAllocators) {
    // The two-argument forms have nowhere to pass properties or metadata.
    if (!a.four) continue;
    SCOPED_TRACE(a.name);
    // The export receives the addresses of the shared_ptr objects, not of what they point to.
    Handle image(a.four(&shape_, &u16_, &properties, &metadata));
    ExpectNoReport();
    ASSERT_TRUE(image);
    // Pointers are compared, so an equal copy of the properties would fail here.
    EXPECT_EQ(image.image().properties(), properties);
    EXPECT_EQ(image.image().metadata(), metadata);
    // Counted while the image is alive: one reference is the test's, the other the image's. A
    // third would be a copy the export left behind.
    EXPECT_EQ(properties.use_count(), 2) << "the export's copies are released";
    EXPECT_EQ(metadata.use_count(), 2);
  }
}

TEST_F(CudaBinding, NullShapeIsReportedBeforeNullType) {
  for (const Allocator& a : kAllocators) {
    SCOPED_TRACE(a.name);
    // With both arguments null only the shape may be reported; the second call, with a valid
    // shape, shows that the type is checked too.
    EXPECT_EQ(a.call(nullptr, nullptr), nullptr);
    ExpectNull("tamrel::VectorXu64 const & is null");
    EXPECT_EQ(a.call(&shape_, nullptr), nullptr);
    ExpectNull("Attempt to dereference null tamrel::DataType");
  }
}

// Three outcomes are told apart: exports with the fixed text give it for every library error,
// while the others report NotImplemented as an invalid operation and InvalidArgument as an
// argument error, each with the library's message.
TEST_F(CudaBinding, LibraryErrorsAreReportedByTheCatchKindOfEachExport) {
  // Three axes, while the properties below describe a plain IMAGE; together they form the case of
  // properties that do not fit.
  const VectorXu64 volume = shape_of({3, 2, 2});
  const DataType text(DataTypeId::Utf8String);
  auto flat = std::make_shared<ImageProperties>(tamrel::SpatialCalibrationProperty(),
                                                tamrel::ImageInfoProperty(tamrel::ImageTypeId::IMAGE, u16_));
  struct Case {
    VectorXu64 shape;
    DataType type;
    std::shared_ptr<ImageProperties> properties;
    bool notImplemented;  // else InvalidArgument
    const char* what;
  };
  const Case cases[] = {
      {shape_of({3, 0}), u16_, nullptr, false, "a zero extent"},
      {VectorXu64(), u16_, nullptr, false, "no axis"},
      {volume, u16_, flat, false, "properties that do not fit"},
      {shape_, text, nullptr, true, "text elements"},
  };
  // The library's allocation that the export makes.
  const auto library = [](const Allocator& a, const Case& c) {
    // Makes the same allocation directly in the library and takes the message from there, so the
    // expected text is not repeated in the test. It must choose the same overload as the export.
    return library_what([&] {
      if (a.coalesced)
        a.two ? CudaImageFactory::allocateCoalesced(c.shape, c.type)
              : CudaImageFactory::allocateCoalesced(c.shape, c.type, c.properties, nullptr);
      else
        a.two ? CudaImageFactory::allocate(c.shape, c.type)
              : CudaImageFactory::allocate(c.shape, c.type, c.properties, nullptr);
    });
  };
  for (const Allocator& a : kAllocators) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(a.name) + ": " + c.what);
      // The exports take pointers to non-const, and the cases are const, so each call works on
      // copies.
      VectorXu64 shape = c.shape;
      DataType type = c.type;
      std::shared_ptr<ImageProperties> properties = c.properties;
      void* made = a.two ? a.two(&shape, &type) : a.four(&shape, &type, &properties, nullptr);
      // Without the properties that do not fit, the volume is a valid request, so success is the
      // expected result here. The handle frees the image before the next case.
      if (a.two && c.properties) {
        // The two-argument forms take no properties: the image is made.
        Handle image(made);
        ExpectNoReport();
        EXPECT_TRUE(image);
        continue;
      }
      EXPECT_EQ(made, nullptr);
      // Must be asked first: an export with the fixed text reports it for NotImplemented as well,
      // so the kind of error matters only to the others.
      if (a.fixedText)
        ExpectError(Error::Application, "C++ tamrel::Error exception thrown");
      else if (c.notImplemented)
        ExpectError(Error::InvalidOperation, library(a, c));
      else
        ExpectInvalid(library(a, c));
    }
  }
}

// The device holds kDeviceCapacityBytes among all live CUDA images: a request beyond what is
// free fails with Error until an image goes.
TEST_F(CudaBinding, DeviceCapacityIsSharedByLiveImages) {
  // The amounts below are absolute, so an image left alive by an earlier test would spoil them;
  // the test stops here in that case.
  ASSERT_EQ(deviceBytesInUse(), 0u);
  DataType u8(DataTypeId::Uint8);
  VectorXu64 tooLarge = shape_of({16384, 16385});  // one row more than the whole device
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(&tooLarge, &u8), nullptr);
  ExpectError(Error::Application, "C++ tamrel::Error exception thrown");
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(&tooLarge, &u8), nullptr);
  // The library is asked in the same state of the device as the export was, since the failed
  // request before it took nothing.
  ExpectError(Error::Application, library_what([&] { CudaImageFactory::allocateCoalesced(tooLarge, u8); }));
  // The product is 2^68 bytes, which would wrap to 0 in 64 bits and seem to fit; the request must
  // fail as too large instead.
  VectorXu64 beyond64Bits = shape_of({uint64_t(1) << 32, uint64_t(1) << 32, 16});
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(&beyond64Bits, &u8), nullptr);
  ExpectError(Error::Application, library_what([&] { CudaImageFactory::allocateCoalesced(beyond64Bits, u8); }));

  // Either request fits an empty device, but 3/4 + 1/2 is more than the whole, so they cannot be
  // alive together.
  VectorXu64 threeQuarters = shape_of({16384, 12288});
  VectorXu64 half = shape_of({16384, 8192});
  {
    Handle big(CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(&threeQuarters, &u8));
    ASSERT_TRUE(big);
    // 16384 * 12288 = 201326592 bytes, three quarters of the device.
    EXPECT_EQ(deviceBytesInUse(), kDeviceCapacityBytes / 4 * 3);
    // A quarter is free, 67108864 bytes, and half the device needs twice that. Rows of 16384 bytes
    // are already 32 whole lines of 512, so the coalesced layout adds no padding.
    EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(&half, &u8), nullptr);
    ExpectError(Error::Application, library_what([&] { CudaImageFactory::allocateCoalesced(half, u8); }));
    // A copy needs device memory as well.
    EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(big.get()), nullptr);
    ExpectError(Error::Application, "C++ tamrel::Error exception thrown");
    EXPECT_EQ(deviceBytesInUse(), kDeviceCapacityBytes / 4 * 3) << "failed requests hold nothing";
  }
  // The same request that failed above now succeeds, because the end of the block freed the large
  // image.
  Handle fits(CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(&half, &u8));
  ExpectNoReport();
  EXPECT_TRUE(fits);
}

// Adds a host image as the source of copies. Its address serves as an image handle in the calls,
// but the fixture owns it, so it must not be wrapped in a Handle, which would delete it.
class CudaCopies : public CudaBinding {
 protected:
  // Twelve distinct bytes for 3 x 2 elements of 2 bytes. Declared before host_, whose initialiser
  // copies them.
  std::vector<uint8_t> pixels_ = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ImagePtr host_ = std::make_shared<HostImage>(shape_, u16_, pixels_);
};

TEST_F(CudaCopies, CopyInCudaMemoryMakesANewDeviceImageOfTheSamePixels) {
  Handle copy(CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(&host_));
  ExpectNoReport();
  ASSERT_TRUE(copy);
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(&host_), 0u);
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(copy.get()), 1u);
  ImageView& image = copy.image();
  EXPECT_EQ(image.shape(), shape_);
  EXPECT_EQ(image.type(), u16_);
  EXPECT_EQ(read_all(image), pixels_);
  // Properties copied, metadata shared, the source recorded as the parent.
  ASSERT_TRUE(image.properties());
  // Another object with equal content: changing the copy's properties may not change the source's.
  // The metadata below is the very same object.
  EXPECT_NE(image.properties(), host_->properties());
  EXPECT_EQ(*image.properties(), *host_->properties());
  EXPECT_EQ(image.metadata(), host_->metadata());
  ASSERT_TRUE(image.viewOrigin());
  ASSERT_EQ(image.viewOrigin()->parentCount(), 1u);
  EXPECT_EQ(image.viewOrigin()->parent(0), host_);

  // A device image is copied too: another object with the pixels as they are now.
  const uint16_t value = 0x0A0B;
  // Changes the first copy after it was made, so the second copy shows whether the current pixels
  // are taken rather than those of the host image.
  image.write(shape_of({0, 0}), &value);
  Handle again(CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(copy.get()));
  ASSERT_TRUE(again);
  // The images are compared, not the handles, which would differ even if the image were shared.
  EXPECT_NE(again.pointer(), copy.pointer());
  EXPECT_EQ(read_all(again.image()), read_all(image));
}

TEST_F(CudaCopies, AdaptToCudaKeepsDeviceImagesAndCopiesOthers) {
  Handle adapted(CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(&host_));
  ExpectNoReport();
  ASSERT_TRUE(adapted);
  // A host image cannot be kept as it is, so the result must be another object.
  EXPECT_NE(adapted.pointer(), host_);
  EXPECT_EQ(read_all(adapted.image()), pixels_);

  // The same image in a new handle of its own.
  Handle same(CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(adapted.get()));
  ExpectNoReport();
  ASSERT_TRUE(same);
  // Each handle is deleted on its own, so returning the one passed in would lead to a double
  // delete.
  EXPECT_NE(same.get(), adapted.get());
  EXPECT_EQ(same.pointer(), adapted.pointer());
  // One reference for each of the two handles; the export keeps none.
  EXPECT_EQ(adapted.pointer().use_count(), 2);
}

TEST_F(CudaCopies, ImagesThatCannotBeCopiedAreReportedByCatchKind) {
  ImagePtr writeOnly = std::make_shared<HostImage>(shape_, u16_, pixels_, true);
  // A valid handle to a shared_ptr that holds nothing, unlike the null handle, where there is no
  // shared_ptr to read at all.
  ImagePtr empty;
  struct Case {
    const char* what;
    // What the export is given; object below is what the library gets for the same case. It is
    // null for both of the first two, so they must produce the same message.
    void* image;
    ImagePtr object;
    bool argument;  // the catch of AdaptToCuda's report
  };
  const Case cases[] = {
      {"null handle", nullptr, nullptr, true},
      {"empty image", &empty, nullptr, true},
      {"write-only image", &writeOnly, writeOnly, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message the library gives for this source, which only AdaptToCuda passes on;
    // CopyInCudaMemory uses its fixed text in all three cases.
    const std::string standard = library_what([&] { CudaImageFactory::adaptToCuda(c.object); });
    EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(c.image), nullptr);
    ExpectError(Error::Application, "C++ tamrel::Error exception thrown");
    EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(c.image), nullptr);
    if (c.argument)
      ExpectInvalid(standard);
    else
      ExpectError(Error::InvalidOperation, standard);
  }
  // The images in these cases live on the host, so nothing at all may be in use on the device.
  EXPECT_EQ(deviceBytesInUse(), 0u) << "the copy that failed holds no device memory";
  // The provider is asked about the empty pointer and answers without a report.
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(&empty), 0u);
}

// These handles are plain objects made with new, not shared_ptrs as for images. The exports free
// them, so the test does not.
TEST_F(CudaBinding, StaticOnlyHandlesAreFreedAndNullIsIgnored) {
  CSharp_Tamrel_Cuda_delete_CudaImageFactory(nullptr);
  CSharp_Tamrel_Cuda_delete_CudaExtensionProvider(nullptr);
  CSharp_Tamrel_Cuda_delete_CudaImageFactory(new tamrel_cuda::CudaImageFactory());
  CSharp_Tamrel_Cuda_delete_CudaExtensionProvider(new tamrel_cuda::CudaExtensionProvider());
}

// ---- Two bindings, two sets of tables --------------------------------------------------------

std::vector<std::string> g_cuda_reports;
// The callbacks are plain function pointers with no argument for a context, so what they record
// has to be global.
int g_cuda_strings = 0;

// One function per slot of the table: the number in the recorded text shows which slot the binding
// called, not only the message.
template <int Code>
void TEST_STDCALL on_cuda_error(const char* message) {
  g_cuda_reports.push_back("general " + std::to_string(Code) + ": " + message);
}
// The second argument is left out of the record; the prefix keeps these slots apart from the
// general ones with the same number.
template <int Code>
void TEST_STDCALL on_cuda_arg_error(const char* message, const char*) {
  g_cuda_reports.push_back("argument " + std::to_string(Code) + ": " + message);
}
// Only counts the calls. Null is enough as a result because the test expects no call.
void* TEST_STDCALL on_cuda_string(const char*) {
  ++g_cuda_strings;
  return nullptr;
}

// Uses the plain fixture, not CudaBinding, which would connect the CUDA binding to the same
// recorder and hide a report sent to the wrong table.
TEST_F(Caller, EachBindingReportsThroughTheCallbacksRegisteredWithIt) {
  // The main binding is registered by the fixture; the CUDA binding gets callbacks of its own.
  cuda_module().exceptions(&on_cuda_error<0>, &on_cuda_error<1>, &on_cuda_error<2>, &on_cuda_error<3>,
                           &on_cuda_error<4>, &on_cuda_error<5>, &on_cuda_error<6>, &on_cuda_error<7>,
                           &on_cuda_error<8>, &on_cuda_error<9>, &on_cuda_error<10>);
  cuda_module().arguments(&on_cuda_arg_error<0>, &on_cuda_arg_error<1>, &on_cuda_arg_error<2>);
  cuda_module().string(&on_cuda_string);
  // The globals outlive a test run, so a repeated run must start from nothing.
  g_cuda_reports.clear();
  g_cuda_strings = 0;

  VectorXu64 shape = shape_of({4});
  VectorXu64 zero = shape_of({0});
  DataType u8(DataTypeId::Uint8);
  // Three failures chosen for three kinds of report: a null argument in argument slot 1, a library
  // argument error in argument slot 0, and the fixed text in general slot 0.
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(nullptr, &u8), nullptr);
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(&zero, &u8), nullptr);
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(nullptr), nullptr);
  EXPECT_EQ(g_cuda_reports, (std::vector<std::string>{"argument 1: tamrel::VectorXu64 const & is null",
                                                      "argument 0: image shape [0] has a zero extent",
                                                      "general 0: C++ tamrel::Error exception thrown"}));
  // The fixture's recorder, which belongs to the main binding, must have seen none of the three.
  ExpectNoReport();

  // Registering the main binding again leaves the CUDA binding's tables as they are.
  caller::register_with(caller::tamrel_module());
  g_cuda_reports.clear();
  // Provokes a report from the main binding, which must reach the fixture's recorder and leave the
  // CUDA list empty.
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(nullptr), 0u);
  ExpectNull("tamrel::VersionInfo const & is null");
  // The CUDA binding still uses the callbacks given to it above, so its list gets this one report
  // and the fixture gets none.
  EXPECT_EQ(CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(nullptr), nullptr);
  EXPECT_EQ(g_cuda_reports, std::vector<std::string>{"argument 0: image is null"});
  ExpectNoReport();

  // No export of the CUDA binding returns a string: its string callback is never called.
  {
    // One successful call of each kind that returns an image, chained so that the copy is made
    // from a device image and adapted in turn.
    Handle made(CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_1(&shape, &u8, nullptr, nullptr));
    Handle coalesced(CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_1(&shape, &u8, nullptr, nullptr));
    Handle copy(CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(made.get()));
    Handle adapted(CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(copy.get()));
    EXPECT_TRUE(made && coalesced && copy && adapted);
    EXPECT_EQ(CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(adapted.get()), 1u);
  }
  EXPECT_EQ(g_cuda_strings, 0);
  // Only the report of the null image is left in the list: the successful calls added nothing.
  EXPECT_EQ(g_cuda_reports.size(), 1u);
}

}  // namespace
