// The view factories through the C ABI: images made from shapes, buffers, files, random
// accesses, tensors and other images; multi-image lists, data frames and tensors; the null
// checks in argument order and the three translation kinds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/ViewFactory.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "Scratch.h"
#include "TamrelNetWrapper.h"
#include "ViewExports.h"

namespace {

using caller::ArgError;
using caller::Error;
using caller::library_what;
using tamrel::DataFrameView;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageDimension;
using tamrel::ImageView;
using tamrel::MultiImageView;
using tamrel::RegionXu64;
using tamrel::TensorView;
using tamrel::VectorXu64;

const char kFixed[] = "C++ tamrel::Error exception thrown";
const char kFixedInvalid[] = "C++ tamrel::InvalidArgument exception thrown";
const char kFixedNotImplemented[] = "C++ tamrel::NotImplemented exception thrown";

constexpr uint64_t kU8 = 0x10108;
constexpr uint64_t kU16 = 0x10110;
constexpr uint64_t kF32 = 0x30120;
constexpr uint64_t kText = 0x40108;

template <class T>
std::shared_ptr<T>& held(void* handle) {
  return *static_cast<std::shared_ptr<T>*>(handle);
}

VectorXu64 vec(std::vector<uint64_t> values) {
  VectorXu64 v(values.size());
  for (size_t i = 0; i < values.size(); ++i) v[i] = values[i];
  return v;
}

// Everything a test makes is freed through its delete_ export when the test ends.
class ViewFactories : public Caller {
 protected:
  void TearDown() override {
    ReleaseAll();
    Caller::TearDown();
  }
  // Frees everything made so far, last made first.
  void ReleaseAll() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->second(it->first);
    owned_.clear();
  }
  void* Own(void* handle, void (*release)(void*)) {
    if (handle) owned_.emplace_back(handle, release);
    return handle;
  }
  void* Image(void* handle) { return Own(handle, CSharp_Tamrel_delete_ImageView); }
  void* Multi(void* handle) { return Own(handle, CSharp_Tamrel_delete_MultiImageView); }
  void* Frame(void* handle) { return Own(handle, CSharp_Tamrel_delete_DataFrameView); }
  void* Tensor(void* handle) { return Own(handle, CSharp_Tamrel_delete_TensorView); }

  void* Shape(std::vector<uint64_t> extents) {
    void* v = Own(CSharp_Tamrel_new_VectorXu64__SWIG_1(static_cast<uint32_t>(extents.size())),
                  CSharp_Tamrel_delete_VectorXu64);
    for (size_t i = 0; i < extents.size(); ++i) CSharp_Tamrel_VectorXu64_SetAt(v, static_cast<uint32_t>(i), extents[i]);
    return v;
  }
  void* Type(uint64_t id) { return Own(CSharp_Tamrel_new_DataType__SWIG_1(id), CSharp_Tamrel_delete_DataType); }
  void* Region(std::vector<uint64_t> origin, std::vector<uint64_t> size) {
    return Own(CSharp_Tamrel_new_RegionXu64__SWIG_3(Shape(origin), Shape(size)), CSharp_Tamrel_delete_RegionXu64);
  }
  // Any value handle of the stand-in's value classes, freed by the test itself.
  template <class T>
  void* Value(T value) {
    return Own(new T(std::move(value)), [](void* p) { delete static_cast<T*>(p); });
  }
  // A shared handle of a stand-in object, freed by the test itself.
  template <class T>
  void* Shared(std::shared_ptr<T> object) {
    return Own(new std::shared_ptr<T>(std::move(object)), [](void* p) { delete static_cast<std::shared_ptr<T>*>(p); });
  }

  // A 2-D 8-bit image whose element i (first axis fastest) holds first + i.
  void* Ramp(uint64_t columns, uint64_t rows, uint8_t first = 1) {
    void* image = Image(CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(Shape({columns, rows}), Type(kU8)));
    std::vector<uint8_t> pixels(columns * rows);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(first + i);
    CSharp_Tamrel_ImageView_WriteRegion(image, Region({0, 0}, {columns, rows}), pixels.data());
    return image;
  }
  // Every element of the image, dense.
  template <class T = uint8_t>
  std::vector<T> Pixels(void* image) {
    ImageView& view = *held<ImageView>(image);
    const VectorXu64 shape = view.shape();
    size_t count = 1;
    for (uint64_t e : shape) count *= e;
    std::vector<T> out(count * view.type().byteCount() / sizeof(T));
    view.readRegion(RegionXu64::createFullRegion(shape), out.data());
    return out;
  }

 private:
  std::vector<std::pair<void*, void (*)(void*)>> owned_;
};

// ---- The typical request --------------------------------------------------------------------

TEST_F(ViewFactories, AllocatedImageTakesARegionAndGivesItBack) {
  void* image = Image(CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(Shape({4, 3}), Type(kU16)));
  ASSERT_NE(image, nullptr);
  const uint16_t block[4] = {10, 20, 30, 40};
  void* region = Region({1, 1}, {2, 2});
  CSharp_Tamrel_ImageView_WriteRegion(image, region, block);
  uint16_t back[4] = {};
  CSharp_Tamrel_ImageView_ReadRegion(image, region, back);
  EXPECT_EQ(std::vector<uint16_t>(back, back + 4), std::vector<uint16_t>(block, block + 4));
  // The rest stays zero, and the block lies first axis fastest.
  EXPECT_EQ(Pixels<uint16_t>(image), (std::vector<uint16_t>{0, 0, 0, 0, 0, 10, 20, 0, 0, 30, 40, 0}));
  void* shape = Own(CSharp_Tamrel_ImageView_GetShape(image), CSharp_Tamrel_delete_VectorXu64);
  EXPECT_TRUE(*static_cast<VectorXu64*>(shape) == vec({4, 3}));
  ExpectNoReport();
}

TEST_F(ViewFactories, ShapeAndTypeFormsMakeTheirKindOfImage) {
  const scratch::TemporaryFolder temporary(scratch::fresh("temporary"));  // for CreateOnDisk__SWIG_3
  const uint8_t seven = 7;
  std::vector<uint8_t> caller(6, 0);
  const std::string path = (scratch::fresh("create") / "image.raw").string();
  struct Case {
    const char* name;
    std::function<void*()> make;
    uint8_t expected;  // every pixel
    bool tiled;
  };
  const std::vector<Case> cases = {
      {"Allocate__SWIG_0", [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_0(Shape({3, 2}), Type(kU8), nullptr, nullptr); }, 0, false},
      {"Uniform__SWIG_1", [&] { return CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_1(Shape({3, 2}), Type(kU8), const_cast<uint8_t*>(&seven)); }, 7, false},
      {"Uniform__SWIG_0", [&] { return CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_0(Shape({3, 2}), Type(kU8), const_cast<uint8_t*>(&seven), nullptr, nullptr); }, 7, false},
      {"FromBuffer__SWIG_1", [&] { return CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_1(Shape({3, 2}), Type(kU8), caller.data(), 6); }, 0, false},
      {"CreateOnDisk__SWIG_1", [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_1(path.c_str(), Shape({3, 2}), Type(kU8)); }, 0, true},
      {"CreateOnDisk__SWIG_3", [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_3(Shape({3, 2}), Type(kU8)); }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* image = Image(c.make());
    ASSERT_NE(image, nullptr);
    ExpectNoReport();
    EXPECT_TRUE(held<ImageView>(image)->shape() == vec({3, 2}));
    EXPECT_EQ(Pixels(image), std::vector<uint8_t>(6, c.expected));
    EXPECT_EQ(held<ImageView>(image)->tilingInfo() != nullptr, c.tiled);
    const uint8_t one = 42;
    CSharp_Tamrel_ImageView_WriteRegion(image, Region({2, 1}, {1, 1}), &one);
    EXPECT_EQ(Pixels(image)[5], 42);
    ExpectNoReport();
  }
  // The buffer image works in the caller's memory; the file holds the raw pixels.
  EXPECT_EQ(caller[5], 42);
  ReleaseAll();
  {
    std::ifstream file(path, std::ios::binary);
    char bytes[6] = {};
    ASSERT_TRUE(file.read(bytes, 6));
    EXPECT_EQ(bytes[5], 42);
  }
  std::filesystem::remove(path);
}

// The temporary image files in the temporary directory.
std::vector<std::filesystem::path> temporaryImages() {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (entry.path().filename().string().rfind("tamrel-image-", 0) == 0) found.push_back(entry.path());
  return found;
}

TEST_F(ViewFactories, TemporaryFilesGoWithTheirImages) {
  // A temporary folder of the test's own: another program's images come and go in the shared one.
  const scratch::TemporaryFolder temporary(scratch::fresh("temporary"));
  const std::vector<std::filesystem::path> before = temporaryImages();
  void* image = CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_2(Shape({2, 2}), Type(kU8), nullptr, nullptr);
  ASSERT_NE(image, nullptr);
  void* copy = CSharp_Tamrel_ImageViewFactory_CopyOnDisk__SWIG_0(image);
  ASSERT_NE(copy, nullptr);
  std::vector<std::filesystem::path> made;
  for (const auto& path : temporaryImages())
    if (std::find(before.begin(), before.end(), path) == before.end()) made.push_back(path);
  EXPECT_EQ(made.size(), 2u);
  CSharp_Tamrel_delete_ImageView(image);
  CSharp_Tamrel_delete_ImageView(copy);
  for (const auto& path : made) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  ExpectNoReport();
}

TEST_F(ViewFactories, RandomAccessImageFollowsTheLayout) {
  std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
  void* access = Shared(tamrel::RandomAccessFactory::fromBuffer(bytes.data(), bytes.size()));
  // First dimension fastest (the default), and last dimension fastest.
  void* first = Image(CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_3(access, Shape({3, 2}), Type(kU8)));
  void* last = Image(CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_1(access, 1, Shape({3, 2}), Type(kU8)));
  void* withProps =
      Image(CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_2(access, Shape({3, 2}), Type(kU8), nullptr, nullptr));
  void* explicitFirst = Image(
      CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_0(access, 0, Shape({3, 2}), Type(kU8), nullptr, nullptr));
  ASSERT_TRUE(first && last && withProps && explicitFirst);
  EXPECT_EQ(Pixels(first), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Pixels(explicitFirst), Pixels(first));
  EXPECT_EQ(Pixels(withProps), Pixels(first));
  EXPECT_EQ(Pixels(last), (std::vector<uint8_t>{1, 3, 5, 2, 4, 6}));
  // Writes go to the access.
  const uint8_t nine = 9;
  CSharp_Tamrel_ImageView_WriteRegion(last, Region({1, 0}, {1, 1}), &nine);
  EXPECT_EQ(bytes[2], 9);
  // An access smaller than the pixels, and no access at all.
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_3(access, Shape({4, 2}), Type(kU8)), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_3(nullptr, Shape({3, 2}), Type(kU8)), nullptr);
  ExpectError(Error::Application, kFixed);
}

// Regions move in runs as long as both the access and the region allow; in either layout each
// region still reads and writes exactly its own bytes, in dense order.
TEST_F(ViewFactories, RandomAccessRegionsOfEveryJoinMoveTheirOwnBytes) {
  struct Case {
    std::vector<uint64_t> origin, size;
  };
  const Case cases[] = {
      {{0, 0, 0}, {5, 4, 3}}, {{0, 0, 2}, {5, 4, 1}}, {{0, 1, 1}, {5, 2, 2}}, {{1, 0, 0}, {4, 4, 3}},
      {{2, 0, 1}, {1, 4, 2}}, {{0, 3, 0}, {5, 1, 3}}, {{4, 3, 2}, {1, 1, 1}},
  };
  for (int32_t layout : {0, 1}) {
    // The byte of element (x, y, z) in the access.
    auto place = [&](uint64_t x, uint64_t y, uint64_t z) {
      return layout == 0 ? x + 5 * (y + 4 * z) : z + 3 * (y + 4 * x);
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("layout " + std::to_string(layout) + ", region at " + std::to_string(c.origin[0]) + "," +
                   std::to_string(c.origin[1]) + "," + std::to_string(c.origin[2]));
      std::vector<uint8_t> bytes(60);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
      void* access = Shared(tamrel::RandomAccessFactory::fromBuffer(bytes.data(), bytes.size()));
      void* image =
          Image(CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_1(access, layout, Shape({5, 4, 3}), Type(kU8)));
      ASSERT_NE(image, nullptr);
      std::vector<uint8_t> expected;
      for (uint64_t z = c.origin[2]; z < c.origin[2] + c.size[2]; ++z)
        for (uint64_t y = c.origin[1]; y < c.origin[1] + c.size[1]; ++y)
          for (uint64_t x = c.origin[0]; x < c.origin[0] + c.size[0]; ++x) expected.push_back(uint8_t(place(x, y, z)));
      std::vector<uint8_t> back(expected.size(), 0xFF);
      CSharp_Tamrel_ImageView_ReadRegion(image, Region(c.origin, c.size), back.data());
      EXPECT_EQ(back, expected);

      std::vector<uint8_t> shifted(expected);
      for (uint8_t& b : shifted) b = uint8_t(b + 100);
      CSharp_Tamrel_ImageView_WriteRegion(image, Region(c.origin, c.size), shifted.data());
      size_t changed = 0;
      for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == i) continue;
        ++changed;
        EXPECT_EQ(bytes[i], i + 100) << i;
      }
      EXPECT_EQ(changed, expected.size());
    }
  }
  ExpectNoReport();
}

// ---- Null checks, in argument order -----------------------------------------------------------

TEST_F(ViewFactories, FirstNullArgumentIsTheOneReported) {
  void* image = Ramp(2, 2);
  void* shape = Shape({2, 2});
  void* type = Type(kU8);
  void* range = Value(tamrel::Vector2d());
  const char kShape[] = "tamrel::VectorXu64 const & is null";
  const char kType[] = "Attempt to dereference null tamrel::DataType";
  const char kConstType[] = "Attempt to dereference null tamrel::DataType const";
  const char kRange[] = "tamrel::Vector2d const & is null";
  struct Case {
    const char* name;
    std::function<void*()> call;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Allocate__SWIG_1 both null", [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(nullptr, nullptr); }, kShape},
      {"Allocate__SWIG_1 type", [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(shape, nullptr); }, kType},
      {"Allocate__SWIG_0 type", [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_0(shape, nullptr, nullptr, nullptr); }, kType},
      {"CreateOnDisk__SWIG_0 path first", [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_0(nullptr, nullptr, nullptr, nullptr, nullptr); }, "null string"},
      {"CreateOnDisk__SWIG_1 shape", [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_1("x", nullptr, type); }, kShape},
      {"CreateOnDisk__SWIG_2 type", [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_2(shape, nullptr, nullptr, nullptr); }, kType},
      {"CreateOnDisk__SWIG_3 shape", [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_3(nullptr, nullptr); }, kShape},
      {"Uniform__SWIG_0 type", [&] { return CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_0(shape, nullptr, nullptr, nullptr, nullptr); }, kType},
      {"Uniform__SWIG_1 shape", [&] { return CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_1(nullptr, type, nullptr); }, kShape},
      {"FromBuffer__SWIG_0 shape", [&] { return CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_0(nullptr, nullptr, nullptr, 0, nullptr, nullptr); }, kShape},
      {"FromBuffer__SWIG_1 type", [&] { return CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_1(shape, nullptr, nullptr, 0); }, kType},
      {"FromRandomAccess__SWIG_0 shape", [&] { return CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_0(nullptr, 0, nullptr, nullptr, nullptr, nullptr); }, kShape},
      {"FromRandomAccess__SWIG_1 type", [&] { return CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_1(nullptr, 0, shape, nullptr); }, kConstType},
      {"FromRandomAccess__SWIG_2 type", [&] { return CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_2(nullptr, shape, nullptr, nullptr, nullptr); }, kConstType},
      {"FromRandomAccess__SWIG_3 type", [&] { return CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_3(nullptr, shape, nullptr); }, kConstType},
      {"FromTensor__SWIG_0 axes", [&] { return CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_0(nullptr, nullptr); }, "Attempt to dereference null tamrel::AxesInterpretation"},
      {"CopyOnDisk__SWIG_1 path", [&] { return CSharp_Tamrel_ImageViewFactory_CopyOnDisk__SWIG_1(image, nullptr); }, "null string"},
      {"AdaptDynamicRange type before ranges", [&] { return CSharp_Tamrel_ImageViewFactory_AdaptDynamicRange(image, nullptr, nullptr, nullptr); }, kType},
      {"AdaptDynamicRange first range", [&] { return CSharp_Tamrel_ImageViewFactory_AdaptDynamicRange(image, type, nullptr, range); }, kRange},
      {"AdaptDynamicRange second range", [&] { return CSharp_Tamrel_ImageViewFactory_AdaptDynamicRange(image, type, range, nullptr); }, kRange},
      {"AdaptDataType type", [&] { return CSharp_Tamrel_ImageViewFactory_AdaptDataType(image, nullptr); }, kType},
      {"ExtractRegion region", [&] { return CSharp_Tamrel_ImageViewFactory_ExtractRegion(image, nullptr); }, "tamrel::RegionXu64 const & is null"},
      {"ExtractAdjustedRegion region", [&] { return CSharp_Tamrel_ImageViewFactory_ExtractAdjustedRegion(image, nullptr); }, "tamrel::RegionXu64 const & is null"},
      {"Reinterpret type", [&] { return CSharp_Tamrel_ImageViewFactory_Reinterpret(image, nullptr); }, "Attempt to dereference null tamrel::ImageType"},
      {"AttachLut table", [&] { return CSharp_Tamrel_ImageViewFactory_AttachLut(image, nullptr); }, "tamrel::LookUpTable const & is null"},
      {"DataFrame Allocate__SWIG_0 shape", [&] { return CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(nullptr, nullptr, nullptr); }, "tamrel::Vector2u64 const & is null"},
      {"Tensor Allocate shape", [&] { return CSharp_Tamrel_TensorViewFactory_Allocate(nullptr, nullptr); }, kShape},
      {"Tensor Allocate type", [&] { return CSharp_Tamrel_TensorViewFactory_Allocate(shape, nullptr); }, kType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), nullptr);
    ExpectNull(c.message);
  }
}

// ---- Translation kinds ----------------------------------------------------------------------

// An image that fails on demand: capabilities() with NotImplemented, shape() with Error.
class FailingImage : public ImageView {
 public:
  tamrel::ImageCapabilitySet capabilities() const override { throw tamrel::NotImplemented("no capabilities here"); }
  const VectorXu64& shape() const override { throw tamrel::Error("no shape here"); }
  DataType type() const override { return DataType(DataTypeId::Uint8); }
  std::shared_ptr<tamrel::ImageProperties> properties() const override { return nullptr; }
  std::shared_ptr<tamrel::MetadataNode> metadata() const override { return nullptr; }
  void read(const VectorXu64&, void*) override {}
  void readRegion(const RegionXu64&, void*) override {}
  void setProperties(std::shared_ptr<tamrel::ImageProperties>) override {}
  void setMetadata(std::shared_ptr<tamrel::MetadataNode>) override {}
  void write(const VectorXu64&, const void*) override {}
  void writeRegion(const RegionXu64&, const void*) override {}
  void reshape(const VectorXu64&, DataType) override {}
  void* rawBuffer() override { return nullptr; }
};

// A tensor of strings, which no image can show.
class TextTensor : public TensorView {
 public:
  tamrel::TensorCapabilitySet capabilities() const override { return tamrel::TensorCapabilitySet(1); }
  const VectorXu64& shape() const override { return shape_; }
  DataType dtype() const override { return DataType(DataTypeId::Utf8String); }
  void read(const RegionXu64&, void*) override {}
  void write(const RegionXu64&, const void*) override {}
  void reshape(const VectorXu64&, DataType) override {}

 private:
  VectorXu64 shape_ = vec({2, 2});
};

TEST_F(ViewFactories, FixedTextHidesEveryLibraryError) {
  void* image = Ramp(2, 2);
  uint8_t buffer[4] = {};
  const int32_t repeated[] = {static_cast<int32_t>(ImageDimension::Row), static_cast<int32_t>(ImageDimension::Row)};
  std::shared_ptr<ImageView> frames[2] = {held<ImageView>(image), held<ImageView>(Ramp(3, 2))};
  void* unequal = Multi(CSharp_Tamrel_MultiImageViewFactory_Create());
  held<MultiImageView>(unequal)->addFrame(frames[0]);
  held<MultiImageView>(unequal)->addFrame(frames[1]);
  void* one = Multi(CSharp_Tamrel_MultiImageViewFactory_CreateFromList(image, 1));
  const std::vector<std::function<void*()>> calls = {
      [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(Shape({2, 0}), Type(kU8)); },  // InvalidArgument
      [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(Shape({1u << 20, 1u << 20}), Type(kU8)); },  // Error
      [&] { return CSharp_Tamrel_ImageViewFactory_AdaptDataType(image, Type(kText)); },  // NotImplemented
      [&] { return CSharp_Tamrel_ImageViewFactory_CopyInMemory(nullptr); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ExtractChannel(image, 1); },
      [&] { return CSharp_Tamrel_ImageViewFactory_SubSample(image, 0); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Flip__SWIG_1(image, 2); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Flip__SWIG_0(image, static_cast<int32_t>(ImageDimension::Slice)); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ExtractRegion(image, Region({1, 1}, {2, 2})); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ReinterpretAxes(image, nullptr, 0); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ReinterpretAxes(image, nullptr, 2); },
      [&] { return CSharp_Tamrel_ImageViewFactory_AssembleChannels(image); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Stack__SWIG_1(nullptr); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Interlace__SWIG_1(nullptr); },
      [&] { return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_1("/nonexistent-dir/x/y.raw", Shape({2}), Type(kU8)); },
      [&] { return CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_1(Shape({2, 2}), Type(kU8), buffer, 3); },
      [&] { return CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_0(Shape({2, 2}), Type(kU8), nullptr, 4, nullptr, nullptr); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_1(Shape({2, 2}), Type(kU8), nullptr); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(Shape({2, 2}), Type(kText)); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ExtractRegion(nullptr, Region({0, 0}, {1, 1})); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ExtractAdjustedRegion(image, Region({0}, {1})); },
      [&] { return CSharp_Tamrel_ImageViewFactory_FromImageView(nullptr, nullptr, nullptr); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Reinterpret(image, Value(tamrel::ImageTypeId::VOLUME)); },
      [&] { return CSharp_Tamrel_ImageViewFactory_ReinterpretAxes(image, repeated, 2); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Stack__SWIG_0(unequal, static_cast<int32_t>(ImageDimension::Slice)); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Stack__SWIG_0(one, static_cast<int32_t>(ImageDimension::Row)); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Stack__SWIG_2(one, static_cast<int32_t>(ImageDimension::Slice), 3); },
      [&] { return CSharp_Tamrel_ImageViewFactory_Interlace__SWIG_0(one, 99, 0); },
      [&] { return CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_1(image, static_cast<int32_t>(ImageDimension::Slice)); },
      [&] { return CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_0(image, 5); },
      [&] { return CSharp_Tamrel_MultiImageViewFactory_Deinterlace(image); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i](), nullptr);
    ExpectError(Error::Application, kFixed);
  }
}

TEST_F(ViewFactories, StandardTranslationKeepsTheLibraryMessage) {
  using tamrel::ImageViewFactory;
  void* image = Ramp(2, 2);
  void* failing = Shared<ImageView>(std::make_shared<FailingImage>());
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_MakeThreadSafe(nullptr), nullptr);
  ExpectInvalid(library_what([] { ImageViewFactory::makeThreadSafe(nullptr); }));
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_MakeThreadSafe(failing), nullptr);
  ExpectError(Error::InvalidOperation, "no capabilities here");
  const tamrel::LookUpTable shortTable(DataType(DataTypeId::Uint8), 255);
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_AttachLut(image, Value(shortTable)), nullptr);
  ExpectInvalid(library_what([&] { ImageViewFactory::attachLut(held<ImageView>(image), shortTable); }));
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_DisassembleChannels(image), nullptr);
  ExpectInvalid(library_what([&] { ImageViewFactory::disassembleChannels(held<ImageView>(image)); }));
  const std::shared_ptr<ImageView> noFrame;
  EXPECT_EQ(CSharp_Tamrel_MultiImageViewFactory_CreateFromList(nullptr, 1), nullptr);
  ExpectInvalid(library_what([&] { tamrel::MultiImageViewFactory::createFromList(&noFrame, 1); }));
  EXPECT_EQ(CSharp_Tamrel_TensorViewFactory_Allocate(Shape({2}), Type(kText)), nullptr);
  EXPECT_EQ(caller::reports().size(), 1u);
  EXPECT_EQ(caller::reports()[0].code, static_cast<int32_t>(Error::InvalidOperation));
  caller::reports().clear();
  EXPECT_EQ(CSharp_Tamrel_DataFrameViewFactory_ConcatenateRows(nullptr, nullptr), nullptr);
  ExpectInvalid(library_what([] { tamrel::DataFrameViewFactory::concatenateRows(nullptr, nullptr); }));
  EXPECT_EQ(CSharp_Tamrel_DataFrameViewFactory_FromTensorInternal(nullptr, nullptr, 0), nullptr);
  ExpectInvalid(library_what([] { tamrel::DataFrameViewFactory::fromTensor(nullptr, nullptr, 0); }));
}

TEST_F(ViewFactories, PerTypeFixedTextNamesTheType) {
  void* tensor4 = Tensor(CSharp_Tamrel_TensorViewFactory_Allocate(Shape({1, 1, 1, 1}), Type(kU8)));
  void* text = Shared<TensorView>(std::make_shared<TextTensor>());
  void* failing = Shared<ImageView>(std::make_shared<FailingImage>());
  const char* const names[] = {"words"};
  const uint64_t types[] = {kText};
  tamrel::Vector2u64 oneColumn;
  oneColumn.setAt(0, 1);
  oneColumn.setAt(1, 2);
  void* words = Frame(CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(Value(oneColumn), names, types));
  ASSERT_NE(words, nullptr);
  struct Case {
    std::function<void*()> call;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[&] { return CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_1(tensor4); }, kFixedInvalid},
      {[&] { return CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_1(nullptr); }, kFixedInvalid},
      {[&] { return CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_0(text, Value(tamrel::ImageTypeId::IMAGE)); },
       kFixedNotImplemented},
      {[&] { return CSharp_Tamrel_TensorViewFactory_FromImage(failing); }, kFixed},
      {[&] { return CSharp_Tamrel_TensorViewFactory_FromImage(nullptr); }, kFixedInvalid},
      {[&] { return CSharp_Tamrel_TensorViewFactory_FromDataFrame(words); }, kFixedNotImplemented},
      {[&] { return CSharp_Tamrel_TensorViewFactory_FromDataFrame(nullptr); }, kFixedInvalid},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].call(), nullptr);
    ExpectError(Error::Application, cases[i].message);
  }
}

// ---- Live views and copies ------------------------------------------------------------------

TEST_F(ViewFactories, RegionsAreLiveAndOutsideRegionsGiveNull) {
  void* image = Ramp(4, 3);
  void* window = Image(CSharp_Tamrel_ImageViewFactory_ExtractRegion(image, Region({1, 1}, {2, 2})));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Pixels(window), (std::vector<uint8_t>{6, 7, 10, 11}));
  const uint8_t zero = 0;
  CSharp_Tamrel_ImageView_WriteRegion(window, Region({0, 0}, {1, 1}), &zero);
  EXPECT_EQ(Pixels(image)[5], 0);
  // Clipped at the border; nothing left gives null without a report.
  void* clipped = Image(CSharp_Tamrel_ImageViewFactory_ExtractAdjustedRegion(image, Region({3, 2}, {5, 5})));
  ASSERT_NE(clipped, nullptr);
  EXPECT_TRUE(held<ImageView>(clipped)->shape() == vec({1, 1}));
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_ExtractRegion(image, Region({4, 0}, {1, 1})), nullptr);
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_ExtractAdjustedRegion(image, Region({0, 3}, {1, 1})), nullptr);
  ExpectNoReport();
}

TEST_F(ViewFactories, WrappersShareThePixelsCopiesDoNot) {
  void* image = Ramp(2, 2);
  auto lut = tamrel::LookUpTable(DataType(DataTypeId::Uint8), 256);
  const int32_t swapped[] = {static_cast<int32_t>(ImageDimension::Row), static_cast<int32_t>(ImageDimension::Column)};
  const std::vector<std::pair<const char*, void*>> live = {
      {"FromImageView", Image(CSharp_Tamrel_ImageViewFactory_FromImageView(image, nullptr, nullptr))},
      {"MakeThreadSafe", Image(CSharp_Tamrel_ImageViewFactory_MakeThreadSafe(image))},
      {"AttachLut", Image(CSharp_Tamrel_ImageViewFactory_AttachLut(image, Value(lut)))},
      {"Reinterpret", Image(CSharp_Tamrel_ImageViewFactory_Reinterpret(image, Value(tamrel::ImageTypeId::IMAGE)))},
      {"ReinterpretAxes", Image(CSharp_Tamrel_ImageViewFactory_ReinterpretAxes(image, swapped, 2))},
  };
  void* memory = Image(CSharp_Tamrel_ImageViewFactory_CopyInMemory(image));
  const std::string path = (scratch::fresh("copy") / "image.raw").string();
  void* disk = CSharp_Tamrel_ImageViewFactory_CopyOnDisk__SWIG_1(image, path.c_str());
  ASSERT_TRUE(memory && disk);
  ExpectNoReport();
  const uint8_t nine = 9;
  CSharp_Tamrel_ImageView_WriteRegion(image, Region({0, 0}, {1, 1}), &nine);
  for (const auto& view : live) {
    SCOPED_TRACE(view.first);
    ASSERT_NE(view.second, nullptr);
    EXPECT_EQ(Pixels(view.second), (std::vector<uint8_t>{9, 2, 3, 4}));
  }
  EXPECT_EQ(Pixels(memory), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(Pixels(disk), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(held<ImageView>(live[3].second)->axesInterpretation(), tamrel::ImageTypeId::IMAGE);
  const tamrel::ImageType axes = held<ImageView>(live[4].second)->axesInterpretation();
  EXPECT_EQ(axes.dimension(0), ImageDimension::Row);
  EXPECT_NE(held<ImageView>(live[2].second)->extension(tamrel::LutExtension::EXTENSION_ID), nullptr);
  EXPECT_NE(held<ImageView>(live[1].second)->parallelAccess(), nullptr);
  CSharp_Tamrel_delete_ImageView(disk);
  std::filesystem::remove(path);
}

TEST_F(ViewFactories, DescriptionsGivenToAViewAreItsOwn) {
  void* image = Ramp(2, 2);
  auto properties = held<ImageView>(image)->properties()->clone();
  properties->calibration() = tamrel::SpatialCalibrationProperty(tamrel::Vector3d::createUniform(5));
  auto metadata = std::make_shared<tamrel::MetadataNode>("root", nullptr);
  void* view = Image(CSharp_Tamrel_ImageViewFactory_FromImageView(image, Shared(properties), Shared(metadata)));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(held<ImageView>(view)->properties(), properties);
  EXPECT_EQ(held<ImageView>(view)->metadata(), metadata);
  EXPECT_EQ(held<ImageView>(image)->metadata(), nullptr);
  EXPECT_FALSE(held<ImageView>(image)->spatialOrigin() == tamrel::Vector3d::createUniform(5));
  // Given at creation, they are the image's from the start.
  void* made = Image(CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_0(Shape({2, 2}), Type(kU8), Shared(properties),
                                                                      Shared(metadata)));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(held<ImageView>(made)->properties(), properties);
  EXPECT_EQ(held<ImageView>(made)->metadata(), metadata);
  ExpectNoReport();
}

TEST_F(ViewFactories, FileImagesAreTiled) {
  void* image = Image(CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_3(Shape({70, 2}), Type(kU8)));
  ASSERT_NE(image, nullptr);
  auto tiling = held<ImageView>(image)->tilingInfo();
  ASSERT_NE(tiling, nullptr);
  EXPECT_EQ(tiling->tileCount(), 2u);
  std::vector<uint8_t> pixels(140);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  CSharp_Tamrel_ImageView_WriteRegion(image, Region({0, 0}, {70, 2}), pixels.data());
  // The second tile: columns 64 to 69 of both rows.
  std::vector<uint8_t> tile(12);
  tiling->readTile(1, tile.data());
  EXPECT_EQ(tile, (std::vector<uint8_t>{64, 65, 66, 67, 68, 69, 134, 135, 136, 137, 138, 139}));
  ExpectNoReport();
}

// ---- Computed images ------------------------------------------------------------------------

TEST_F(ViewFactories, ComputedImagesHoldTheirPixels) {
  void* image = Ramp(3, 2);  // 1 2 3 / 4 5 6
  struct Case {
    const char* name;
    void* made;
    std::vector<uint64_t> shape;
    std::vector<uint8_t> pixels;
  };
  void* rgb = Image(CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(Shape({2, 1}), Type(0x300010308)));
  const uint8_t colours[6] = {1, 2, 3, 4, 5, 6};
  CSharp_Tamrel_ImageView_WriteRegion(rgb, Region({0, 0}, {2, 1}), colours);
  void* three = Multi(CSharp_Tamrel_MultiImageViewFactory_Deinterlace(rgb));
  ASSERT_NE(three, nullptr);
  void* planes = Image(CSharp_Tamrel_ImageViewFactory_DisassembleChannels(rgb));
  ASSERT_NE(planes, nullptr);
  const std::vector<Case> cases = {
      {"Flip axis 0", Image(CSharp_Tamrel_ImageViewFactory_Flip__SWIG_1(image, 0)), {3, 2}, {3, 2, 1, 6, 5, 4}},
      {"Flip Row", Image(CSharp_Tamrel_ImageViewFactory_Flip__SWIG_0(image, static_cast<int32_t>(ImageDimension::Row))),
       {3, 2}, {4, 5, 6, 1, 2, 3}},
      {"SubSample 2", Image(CSharp_Tamrel_ImageViewFactory_SubSample(image, 2)), {2, 1}, {1, 3}},
      {"ExtractChannel 1", Image(CSharp_Tamrel_ImageViewFactory_ExtractChannel(rgb, 1)), {2, 1}, {2, 5}},
      {"DisassembleChannels", planes, {2, 1, 3}, {1, 4, 2, 5, 3, 6}},
      {"AssembleChannels", Image(CSharp_Tamrel_ImageViewFactory_AssembleChannels(planes)), {2, 1}, {1, 2, 3, 4, 5, 6}},
      {"Interlace", Image(CSharp_Tamrel_ImageViewFactory_Interlace__SWIG_1(three)), {2, 1}, {1, 2, 3, 4, 5, 6}},
      {"Interlace__SWIG_0", Image(CSharp_Tamrel_ImageViewFactory_Interlace__SWIG_0(three, 2, 0)), {2, 1}, {1, 2, 3, 4, 5, 6}},
      {"Stack", Image(CSharp_Tamrel_ImageViewFactory_Stack__SWIG_1(three)), {2, 1, 3}, {1, 4, 2, 5, 3, 6}},
      {"Stack at 0", Image(CSharp_Tamrel_ImageViewFactory_Stack__SWIG_2(three, static_cast<int32_t>(ImageDimension::Slice), 0)),
       {3, 2, 1}, {1, 2, 3, 4, 5, 6}},
      {"Stack Slice", Image(CSharp_Tamrel_ImageViewFactory_Stack__SWIG_0(three, static_cast<int32_t>(ImageDimension::Slice))),
       {2, 1, 3}, {1, 4, 2, 5, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.made, nullptr);
    EXPECT_TRUE(held<ImageView>(c.made)->shape() == vec(c.shape)) << held<ImageView>(c.made)->shape().toString();
    EXPECT_EQ(Pixels(c.made), c.pixels);
  }
  ExpectNoReport();
}

TEST_F(ViewFactories, TypeAndRangeAdaptationRoundAndClamp) {
  void* image = Ramp(4, 1, 0);  // 0 1 2 3
  tamrel::Vector2d from;
  from.setAt(0, 0);
  from.setAt(1, 3);
  tamrel::Vector2d to;
  to.setAt(0, 0);
  to.setAt(1, 300);
  void* stretched = Image(CSharp_Tamrel_ImageViewFactory_AdaptDynamicRange(image, Type(kU16), Value(from), Value(to)));
  ASSERT_NE(stretched, nullptr);
  EXPECT_EQ(Pixels<uint16_t>(stretched), (std::vector<uint16_t>{0, 100, 200, 300}));
  void* narrowed = Image(CSharp_Tamrel_ImageViewFactory_AdaptDataType(stretched, Type(kU8)));
  EXPECT_EQ(Pixels(narrowed), (std::vector<uint8_t>{0, 100, 200, 255}));
  void* floats = Image(CSharp_Tamrel_ImageViewFactory_AdaptDataType(image, Type(kF32)));
  EXPECT_EQ(Pixels<float>(floats), (std::vector<float>{0, 1, 2, 3}));
  ExpectNoReport();
  // A source range of no width maps nothing.
  EXPECT_EQ(CSharp_Tamrel_ImageViewFactory_AdaptDynamicRange(image, Type(kU16), Value(tamrel::Vector2d()), Value(to)),
            nullptr);
  ExpectError(Error::Application, kFixed);
}

// ---- Multi-image lists ----------------------------------------------------------------------

TEST_F(ViewFactories, ListsAreMadeFromOneHolderAndSplitFromImages) {
  void* image = Ramp(3, 2);
  void* none = Multi(CSharp_Tamrel_MultiImageViewFactory_CreateFromList(nullptr, 0));
  void* one = Multi(CSharp_Tamrel_MultiImageViewFactory_CreateFromList(image, 1));
  void* empty = Multi(CSharp_Tamrel_MultiImageViewFactory_Create());
  ASSERT_TRUE(none && one && empty);
  EXPECT_EQ(held<MultiImageView>(none)->frameCount(), 0u);
  EXPECT_EQ(held<MultiImageView>(empty)->frameCount(), 0u);
  ASSERT_EQ(held<MultiImageView>(one)->frameCount(), 1u);
  EXPECT_EQ(held<MultiImageView>(one)->frame(0), held<ImageView>(image));
  void* rows = Multi(CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_1(image, static_cast<int32_t>(ImageDimension::Row)));
  void* columns = Multi(CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_0(image, 0));
  ASSERT_TRUE(rows && columns);
  ASSERT_EQ(held<MultiImageView>(rows)->frameCount(), 2u);
  ASSERT_EQ(held<MultiImageView>(columns)->frameCount(), 3u);
  void* second = Shared(held<MultiImageView>(rows)->frame(1));
  EXPECT_EQ(Pixels(second), (std::vector<uint8_t>{4, 5, 6}));
  void* third = Shared(held<MultiImageView>(columns)->frame(2));
  EXPECT_EQ(Pixels(third), (std::vector<uint8_t>{3, 6}));
  // Stacking the rows again gives the image back.
  void* again = Image(CSharp_Tamrel_ImageViewFactory_Stack__SWIG_0(rows, static_cast<int32_t>(ImageDimension::Row)));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Pixels(again), Pixels(image));
  ExpectNoReport();
}

// A handle holds one shared pointer: a longer list would be read from beyond it.
TEST_F(ViewFactories, ListsOfMoreThanTheOneHolderAreRefused) {
  void* image = Ramp(2, 2);
  for (uint32_t count : {2u, 3u, 0xFFFFFFFFu}) {
    for (void* frames : {image, static_cast<void*>(nullptr)}) {
      SCOPED_TRACE(std::to_string(count) + (frames ? " frames of an image" : " frames of no handle"));
      EXPECT_EQ(CSharp_Tamrel_MultiImageViewFactory_CreateFromList(frames, count), nullptr);
      ExpectInvalid("a frame handle holds one frame: count must be 0 or 1");
    }
  }
  EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// ---- Data frames and tensors ----------------------------------------------------------------

TEST_F(ViewFactories, DataFramesTakeNamesAndTypesFromTheCallerArrays) {
  const tamrel::Vector2u64 shape = view_test::size2(2, 3);
  const char* const names[] = {"count", nullptr};
  const uint64_t types[] = {kU16, kText};
  void* frame = Frame(CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(Value(shape), names, types));
  ASSERT_NE(frame, nullptr);
  DataFrameView& f = *held<DataFrameView>(frame);
  EXPECT_EQ(f.columnName(0), "count");
  EXPECT_EQ(f.columnName(1), "");
  EXPECT_EQ(f.columnDataType(1), DataType(DataTypeId::Utf8String));
  EXPECT_EQ(f.shape().at(1), 3u);
  // No column: neither array is read.
  tamrel::Vector2u64 noColumns;
  void* bare = Frame(CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(Value(noColumns), nullptr, nullptr));
  void* nothing = Frame(CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_1());
  ASSERT_TRUE(bare && nothing);
  EXPECT_EQ(held<DataFrameView>(nothing)->shape().at(0), 0u);
  // Rows of the second frame follow those of the first.
  const uint16_t counts[3] = {1, 2, 3};
  f.write(0, 0, 3, counts);
  const std::string words[3] = {"a", "b", "c"};
  f.write(1, 0, 3, words);
  void* both = Frame(CSharp_Tamrel_DataFrameViewFactory_ConcatenateRows(frame, frame));
  ASSERT_NE(both, nullptr);
  std::vector<std::string> cells(6);
  held<DataFrameView>(both)->read(1, 0, 6, cells.data());
  EXPECT_EQ(cells, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
  void* factory = CSharp_Tamrel_new_DataFrameViewFactory();
  EXPECT_NE(factory, nullptr);
  CSharp_Tamrel_delete_DataFrameViewFactory(factory);
  ExpectNoReport();
}

TEST_F(ViewFactories, TensorsAndFramesConvertBothWays) {
  void* tensor = Tensor(CSharp_Tamrel_TensorViewFactory_Allocate(Shape({2, 3}), Type(kU8)));
  ASSERT_NE(tensor, nullptr);
  const uint8_t cells[6] = {1, 2, 3, 4, 5, 6};  // column 0: 1 3 5, column 1: 2 4 6
  held<TensorView>(tensor)->write(RegionXu64::createFullRegion(vec({2, 3})), cells);
  const char* const names[] = {nullptr, "second"};
  void* named = Frame(CSharp_Tamrel_DataFrameViewFactory_FromTensorInternal(tensor, names, 2));
  void* numbered = Frame(CSharp_Tamrel_DataFrameViewFactory_FromTensorInternal(tensor, nullptr, 0));
  ASSERT_TRUE(named && numbered);
  EXPECT_EQ(held<DataFrameView>(named)->columnName(0), "");
  EXPECT_EQ(held<DataFrameView>(named)->columnName(1), "second");
  EXPECT_EQ(held<DataFrameView>(numbered)->columnName(1), "1");
  uint8_t column[3] = {};
  held<DataFrameView>(named)->read(1, 0, 3, column);
  EXPECT_EQ(std::vector<uint8_t>(column, column + 3), (std::vector<uint8_t>{2, 4, 6}));
  // And back into a tensor, cell for cell.
  void* back = Tensor(CSharp_Tamrel_TensorViewFactory_FromDataFrame(named));
  ASSERT_NE(back, nullptr);
  uint8_t again[6] = {};
  held<TensorView>(back)->read(RegionXu64::createFullRegion(vec({2, 3})), again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + 6), std::vector<uint8_t>(cells, cells + 6));
  // An image of the tensor and a tensor of an image share the elements.
  void* image = Image(CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_1(tensor));
  void* axes = Image(CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_0(tensor, Value(tamrel::ImageTypeId::IMAGE)));
  ASSERT_TRUE(image && axes);
  EXPECT_EQ(Pixels(image), std::vector<uint8_t>(cells, cells + 6));
  void* viewOfImage = Tensor(CSharp_Tamrel_TensorViewFactory_FromImage(image));
  ASSERT_NE(viewOfImage, nullptr);
  const uint8_t seven = 7;
  held<TensorView>(viewOfImage)->write(RegionXu64::fromIndex(vec({0, 0})), &seven);
  EXPECT_EQ(Pixels(axes)[0], 7);
  ExpectNoReport();
}

TEST_F(ViewFactories, DeletingNullFactoryHandlesDoesNothing) {
  CSharp_Tamrel_delete_ImageViewFactory(nullptr);
  CSharp_Tamrel_delete_MultiImageViewFactory(nullptr);
  CSharp_Tamrel_delete_DataFrameViewFactory(nullptr);
  CSharp_Tamrel_delete_TensorViewFactory(nullptr);
  ExpectNoReport();
}

}  // namespace
