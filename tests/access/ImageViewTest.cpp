// Image views, level-of-detail images and their providers through the C ABI: the library's
// in-memory images, its read-only and write-only views, and test images that fail on demand.
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>

#include "ViewExports.h"
#include "standin/tamrel/src/internal/Images.h"

extern "C" {
void* CSharp_Tamrel_ImageView_GetCapabilities(void*);
uint32_t CSharp_Tamrel_ImageView_Support(void*, void*);
void* CSharp_Tamrel_ImageView_GetShape(void*);
uint32_t CSharp_Tamrel_ImageView_GetDimensionCount(void*);
void* CSharp_Tamrel_ImageView_GetType(void*);
void* CSharp_Tamrel_ImageView_ToString(void*);
void CSharp_Tamrel_ImageView_Read(void*, void*, void*);
void CSharp_Tamrel_ImageView_ReadRegion(void*, void*, void*);
void CSharp_Tamrel_ImageView_Write(void*, void*, const void*);
void CSharp_Tamrel_ImageView_WriteRegion(void*, void*, const void*);
void CSharp_Tamrel_ImageView_Reshape(void*, void*, void*);
void* CSharp_Tamrel_ImageView_RawBuffer(void*);
void* CSharp_Tamrel_ImageView_GetProperties(void*);
void CSharp_Tamrel_ImageView_SetProperties(void*, void*);
void* CSharp_Tamrel_ImageView_GetMetadata(void*);
void CSharp_Tamrel_ImageView_SetMetadata(void*, void*);
int32_t CSharp_Tamrel_ImageView_GetImageInterpretation(void*);
void CSharp_Tamrel_ImageView_SetImageInterpretation(void*, int32_t);
void* CSharp_Tamrel_ImageView_GetAxesInterpretation(void*);
void CSharp_Tamrel_ImageView_SetAxesInterpretation(void*, void*);
void* CSharp_Tamrel_ImageView_GetSpatialOrigin(void*);
void CSharp_Tamrel_ImageView_SetSpatialOrigin(void*, void*);
void* CSharp_Tamrel_ImageView_GetSpatialSpacing(void*);
void CSharp_Tamrel_ImageView_SetSpatialSpacing(void*, void*);
void* CSharp_Tamrel_ImageView_GetSpatialUnit(void*);
void CSharp_Tamrel_ImageView_SetSpatialUnit(void*, const char*);
void* CSharp_Tamrel_ImageView_GetSpatialDirections(void*);
void CSharp_Tamrel_ImageView_SetSpatialDirections(void*, void*);
uint32_t CSharp_Tamrel_ImageView_GetBitDepth(void*);
void CSharp_Tamrel_ImageView_SetBitDepth(void*, uint32_t);
uint32_t CSharp_Tamrel_ImageView_GetHasAlpha(void*);
void CSharp_Tamrel_ImageView_SetAlpha(void*, uint32_t);
void* CSharp_Tamrel_ImageView_GetValueRange(void*);
void CSharp_Tamrel_ImageView_SetValueRange(void*, void*);
void* CSharp_Tamrel_ImageView_TilingInfo(void*);
void* CSharp_Tamrel_ImageView_ParallelAccess(void*);

void* CSharp_Tamrel_new_ImageViewProvider();
void CSharp_Tamrel_delete_ImageViewProvider(void*);
uint32_t CSharp_Tamrel_ImageViewProvider_IsImage(void*);
void* CSharp_Tamrel_ImageViewProvider_ToImage(void*);
void* CSharp_Tamrel_ImageViewProvider_ToReadOnly(void*);
void* CSharp_Tamrel_ImageViewProvider_ToWriteOnly(void*);

void CSharp_Tamrel_delete_LodImageView(void*);
void* CSharp_Tamrel_LodImageView_SWIGSmartPtrUpcast(void*);
void* CSharp_Tamrel_LodImageView_GetLevelRange(void*);
void* CSharp_Tamrel_LodImageView_Resolution(void*, uint64_t);
void* CSharp_Tamrel_LodImageView_ToString(void*);
void* CSharp_Tamrel_new_LodImageViewProvider();
void CSharp_Tamrel_delete_LodImageViewProvider(void*);
uint32_t CSharp_Tamrel_LodImageViewProvider_IsLodImage(void*);
void* CSharp_Tamrel_LodImageViewProvider_ToLodImage(void*);


void CSharp_Tamrel_delete_DataType(void*);
void CSharp_Tamrel_delete_ImageType(void*);
void CSharp_Tamrel_delete_Vector3d(void*);
void CSharp_Tamrel_delete_Vector2d(void*);
void CSharp_Tamrel_delete_Vector2u64(void*);
void CSharp_Tamrel_delete_SpatialDirections(void*);
void CSharp_Tamrel_delete_ImageCapabilitySet(void*);
uint64_t CSharp_Tamrel_ImageCapabilitySet_Value(void*);
void CSharp_Tamrel_delete_ImageProperties(void*);
void CSharp_Tamrel_delete_MetadataNode(void*);
}

namespace {

using access_test::held;
using access_test::hold;
using view_test::vec;
using caller::ArgError;
using caller::Error;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageCapability;
using tamrel::ImageCapabilitySet;
using tamrel::ImageView;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
constexpr uint64_t kRead = 0x1, kWrite = 0x2, kReshape = 0x4, kRawBuffer = 0x8, kTiled = 0x10;


// The value a value handle holds, and the handle freed with its delete_ export.
template <class T>
T take(void* handle, void (*free)(void*)) {
  EXPECT_NE(handle, nullptr);
  if (!handle) return T();
  T copy = *static_cast<T*>(handle);
  free(handle);
  return copy;
}

class ImageViewTest : public Caller {
 protected:
  // A 5 x 4 x 3 image of uint16, shared by the test's handle.
  void SetUp() override {
    Caller::SetUp();
    memory = tamrel::internal::makeMemoryImage(vec({5, 4, 3}), DataType(DataTypeId::Uint16));
    image = hold(memory);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_ImageView(image);
    Caller::TearDown();
  }

  std::shared_ptr<ImageView> memory;
  void* image = nullptr;
};

// ---- Elements ---------------------------------------------------------------------------------

TEST_F(ImageViewTest, RegionWritesLandFirstAxisFastestAndReadBack) {
  const RegionXu64 region(vec({1, 1, 1}), vec({3, 2, 2}));
  std::vector<uint16_t> source(12);
  std::iota(source.begin(), source.end(), uint16_t(100));
  CSharp_Tamrel_ImageView_WriteRegion(image, const_cast<RegionXu64*>(&region), source.data());

  std::vector<uint16_t> back(12, 0);
  CSharp_Tamrel_ImageView_ReadRegion(image, const_cast<RegionXu64*>(&region), back.data());
  EXPECT_EQ(back, source);

  // Each element, by index and in the raw pixels, is where the dense order puts it.
  const auto* pixels = static_cast<const uint16_t*>(CSharp_Tamrel_ImageView_RawBuffer(image));
  ASSERT_EQ(pixels, memory->rawBuffer());
  for (uint64_t z = 0; z < 2; ++z)
    for (uint64_t y = 0; y < 2; ++y)
      for (uint64_t x = 0; x < 3; ++x) {
        VectorXu64 index = vec({1 + x, 1 + y, 1 + z});
        uint16_t element = 0;
        CSharp_Tamrel_ImageView_Read(image, &index, &element);
        const uint16_t expected = source[x + 3 * (y + 2 * z)];
        EXPECT_EQ(element, expected);
        EXPECT_EQ(pixels[index[0] + 5 * (index[1] + 4 * index[2])], expected);
      }
  // Outside the region nothing changed.
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[59], 0);

  VectorXu64 corner = vec({4, 3, 2});
  const uint16_t one = 0xBEEF;
  CSharp_Tamrel_ImageView_Write(image, &corner, &one);
  EXPECT_EQ(pixels[59], 0xBEEF);
  ExpectNoReport();
}

// Regions whose leading axes span the image whole move as longer runs; each shape of region
// must still pick exactly its own elements, in dense order, both ways.
TEST_F(ImageViewTest, RegionsOfEveryJoinReadAndWriteTheirOwnElements) {
  struct Case {
    const char* what;
    RegionXu64 region;
  };
  const Case cases[] = {
      {"the whole image", RegionXu64(vec({0, 0, 0}), vec({5, 4, 3}))},
      {"one whole plane", RegionXu64(vec({0, 0, 2}), vec({5, 4, 1}))},
      {"whole rows, two planes", RegionXu64(vec({0, 1, 1}), vec({5, 2, 2}))},
      {"one whole row", RegionXu64(vec({0, 3, 0}), vec({5, 1, 1}))},
      {"part rows", RegionXu64(vec({1, 0, 0}), vec({4, 4, 3}))},
      {"whole columns of part planes", RegionXu64(vec({2, 0, 1}), vec({1, 4, 2}))},
      {"one element", RegionXu64(vec({4, 3, 2}), vec({1, 1, 1}))},
      {"empty", RegionXu64(vec({5, 0, 0}), vec({0, 4, 3}))},
  };
  auto* pixels = static_cast<uint16_t*>(memory->rawBuffer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::iota(pixels, pixels + 60, uint16_t(0));
    const VectorXu64& o = c.region.origin();
    const VectorXu64& s = c.region.size();
    std::vector<uint16_t> expected;
    for (uint64_t z = o[2]; z < o[2] + s[2]; ++z)
      for (uint64_t y = o[1]; y < o[1] + s[1]; ++y)
        for (uint64_t x = o[0]; x < o[0] + s[0]; ++x) expected.push_back(uint16_t(x + 5 * (y + 4 * z)));

    std::vector<uint16_t> back(expected.size() + 1, 0xFFFF);
    CSharp_Tamrel_ImageView_ReadRegion(image, const_cast<RegionXu64*>(&c.region), back.data());
    EXPECT_EQ(back.back(), 0xFFFF) << "read past the region's elements";
    back.pop_back();
    EXPECT_EQ(back, expected);

    // Written back shifted by 1000: the region's elements change, no other.
    std::vector<uint16_t> shifted(expected);
    for (uint16_t& e : shifted) e = uint16_t(e + 1000);
    CSharp_Tamrel_ImageView_WriteRegion(image, const_cast<RegionXu64*>(&c.region), shifted.data());
    size_t changed = 0;
    for (uint16_t i = 0; i < 60; ++i) {
      if (pixels[i] == i) continue;
      ++changed;
      EXPECT_EQ(pixels[i], i + 1000);
    }
    EXPECT_EQ(changed, expected.size());
  }
  ExpectNoReport();
}

TEST_F(ImageViewTest, BadIndicesAndRegionsReportTheFixedText) {
  std::vector<uint16_t> buffer(64, 7);
  struct Case {
    const char* what;
    RegionXu64 region;
  };
  const Case regions[] = {
      {"past the end", RegionXu64(vec({3, 0, 0}), vec({3, 1, 1}))},
      {"two axes", RegionXu64(vec({0, 0}), vec({1, 1}))},
      {"four axes", RegionXu64(vec({0, 0, 0, 0}), vec({1, 1, 1, 1}))},
  };
  for (const Case& c : regions) {
    SCOPED_TRACE(c.what);
    CSharp_Tamrel_ImageView_ReadRegion(image, const_cast<RegionXu64*>(&c.region), buffer.data());
    ExpectError(Error::Application, kFixed);
    CSharp_Tamrel_ImageView_WriteRegion(image, const_cast<RegionXu64*>(&c.region), buffer.data());
    ExpectError(Error::Application, kFixed);
  }
  for (VectorXu64 index : {vec({5, 0, 0}), vec({0, 0}), vec({0, 0, 3})}) {
    CSharp_Tamrel_ImageView_Read(image, &index, buffer.data());
    ExpectError(Error::Application, kFixed);
    CSharp_Tamrel_ImageView_Write(image, &index, buffer.data());
    ExpectError(Error::Application, kFixed);
  }
  // A null buffer reaches the library, which refuses it.
  RegionXu64 inside(vec({0, 0, 0}), vec({1, 1, 1}));
  CSharp_Tamrel_ImageView_ReadRegion(image, &inside, nullptr);
  ExpectError(Error::Application, kFixed);
  VectorXu64 origin = vec({0, 0, 0});
  CSharp_Tamrel_ImageView_Write(image, &origin, nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(buffer, std::vector<uint16_t>(64, 7));
}

TEST_F(ImageViewTest, NullArgumentsAreReportedBeforeTheLibraryIsCalled) {
  std::vector<uint16_t> buffer(4, 7);
  CSharp_Tamrel_ImageView_ReadRegion(image, nullptr, buffer.data());
  ExpectNull("tamrel::RegionXu64 const & is null");
  CSharp_Tamrel_ImageView_WriteRegion(image, nullptr, buffer.data());
  ExpectNull("tamrel::RegionXu64 const & is null");
  CSharp_Tamrel_ImageView_Read(image, nullptr, buffer.data());
  ExpectNull("tamrel::VectorXu64 const & is null");
  CSharp_Tamrel_ImageView_Write(image, nullptr, buffer.data());
  ExpectNull("tamrel::VectorXu64 const & is null");
  EXPECT_EQ(buffer, std::vector<uint16_t>(4, 7));
  EXPECT_EQ(static_cast<const uint16_t*>(memory->rawBuffer())[0], 0);

  // Reshape tests its shape first, then its type.
  CSharp_Tamrel_ImageView_Reshape(image, nullptr, nullptr);
  ExpectNull("tamrel::VectorXu64 const & is null");
  VectorXu64 shape = vec({60});
  CSharp_Tamrel_ImageView_Reshape(image, &shape, nullptr);
  ExpectNull("Attempt to dereference null tamrel::DataType");
  EXPECT_EQ(memory->shape(), vec({5, 4, 3}));

  CSharp_Tamrel_ImageView_Support(image, nullptr);
  ExpectNull("Attempt to dereference null tamrel::ImageCapabilitySet");
  CSharp_Tamrel_ImageView_SetAxesInterpretation(image, nullptr);
  ExpectNull("Attempt to dereference null tamrel::ImageType const");
  CSharp_Tamrel_ImageView_SetSpatialOrigin(image, nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  CSharp_Tamrel_ImageView_SetSpatialSpacing(image, nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  CSharp_Tamrel_ImageView_SetSpatialDirections(image, nullptr);
  ExpectNull("tamrel::SpatialDirections const & is null");
  CSharp_Tamrel_ImageView_SetValueRange(image, nullptr);
  ExpectNull("tamrel::Vector2d const & is null");
  CSharp_Tamrel_ImageView_SetSpatialUnit(image, nullptr);
  ExpectNull("null string");
}

TEST_F(ImageViewTest, ReshapeKeepsTheBytesAndRefusesAnotherSize) {
  std::vector<uint16_t> all(60);
  std::iota(all.begin(), all.end(), uint16_t(1));
  RegionXu64 full = RegionXu64::createFullRegion(vec({5, 4, 3}));
  CSharp_Tamrel_ImageView_WriteRegion(image, &full, all.data());

  VectorXu64 shape = vec({10, 3, 2});
  DataType bytes(DataTypeId::Uint16);
  CSharp_Tamrel_ImageView_Reshape(image, &shape, &bytes);
  ExpectNoReport();
  EXPECT_EQ(take<VectorXu64>(CSharp_Tamrel_ImageView_GetShape(image), CSharp_Tamrel_delete_VectorXu64), shape);
  std::vector<uint16_t> back(60);
  RegionXu64 reshaped = RegionXu64::createFullRegion(shape);
  CSharp_Tamrel_ImageView_ReadRegion(image, &reshaped, back.data());
  EXPECT_EQ(back, all);

  VectorXu64 other = vec({61});
  CSharp_Tamrel_ImageView_Reshape(image, &other, &bytes);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(memory->shape(), shape);
}

// ---- Description ------------------------------------------------------------------------------

TEST_F(ImageViewTest, ShapeTypeAndTextAreCopiesOfTheImagesOwn) {
  void* shape = CSharp_Tamrel_ImageView_GetShape(image);
  ASSERT_NE(shape, nullptr);
  auto& copy = *static_cast<VectorXu64*>(shape);
  EXPECT_EQ(copy, vec({5, 4, 3}));
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetDimensionCount(image), copy.size());
  copy[0] = 99;
  EXPECT_EQ(take<VectorXu64>(CSharp_Tamrel_ImageView_GetShape(image), CSharp_Tamrel_delete_VectorXu64),
            vec({5, 4, 3}));
  CSharp_Tamrel_delete_VectorXu64(shape);

  EXPECT_EQ(take<DataType>(CSharp_Tamrel_ImageView_GetType(image), CSharp_Tamrel_delete_DataType).id(),
            uint64_t(DataTypeId::Uint16));
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_ToString(image)), memory->toString());
  EXPECT_NE(memory->toString().find("[5, 4, 3]"), std::string::npos);
  ExpectNoReport();
}

// An image that counts its capability calls and raises from shape(), readRegion() and
// properties() on demand.
class FailingImage : public tamrel::internal::ImageWrapper {
 public:
  using ImageWrapper::ImageWrapper;
  bool failing = false;
  mutable int capabilityCalls = 0;

  ImageCapabilitySet capabilities() const override {
    ++capabilityCalls;
    return ImageWrapper::capabilities();
  }
  const VectorXu64& shape() const override {
    if (failing) throw tamrel::InvalidArgument("no shape today");
    return ImageWrapper::shape();
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    if (failing) throw tamrel::InvalidArgument("no pixels today");
    ImageWrapper::readRegion(region, destination);
  }
  std::shared_ptr<tamrel::ImageProperties> properties() const override {
    if (failing) throw tamrel::InvalidArgument("no properties today");
    return ImageWrapper::properties();
  }
};

TEST_F(ImageViewTest, SupportTestsEveryFlagAndSkipsTheViewForANullSet) {
  auto failing = std::make_shared<FailingImage>(memory);
  void* handle = hold<ImageView>(failing);
  struct Case {
    uint64_t mask;
    uint32_t memory, wrapper;
  };
  const Case cases[] = {
      {0, 1, 1},
      {kRead | kWrite, 1, 1},
      {kRead | kWrite | kReshape | kRawBuffer, 1, 0},
      {kTiled, 0, 0},
      {kRead | kTiled, 0, 0},
  };
  for (const Case& c : cases) {
    ImageCapabilitySet set(c.mask);
    EXPECT_EQ(CSharp_Tamrel_ImageView_Support(image, &set), c.memory) << c.mask;
    EXPECT_EQ(CSharp_Tamrel_ImageView_Support(handle, &set), c.wrapper) << c.mask;
  }
  for (auto [owner, mask] : {std::pair<void*, uint64_t>{image, kRead | kWrite | kReshape | kRawBuffer},
                             std::pair<void*, uint64_t>{handle, kRead | kWrite}}) {
    void* caps = CSharp_Tamrel_ImageView_GetCapabilities(owner);
    EXPECT_EQ(CSharp_Tamrel_ImageCapabilitySet_Value(caps), mask);
    CSharp_Tamrel_delete_ImageCapabilitySet(caps);
  }

  const int calls = failing->capabilityCalls;
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(handle, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::ImageCapabilitySet");
  EXPECT_EQ(failing->capabilityCalls, calls);
  CSharp_Tamrel_delete_ImageView(handle);
}

TEST_F(ImageViewTest, LibraryErrorsKeepTheirMessageOnlyUnderTheStandardTranslation) {
  auto failing = std::make_shared<FailingImage>(memory);
  failing->failing = true;
  void* handle = hold<ImageView>(failing);

  EXPECT_EQ(CSharp_Tamrel_ImageView_GetShape(handle), nullptr);
  ExpectInvalid("no shape today");
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetDimensionCount(handle), 0u);
  ExpectInvalid("no shape today");
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetSpatialDirections(handle), nullptr);
  ExpectInvalid("no properties today");
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetSpatialUnit(handle), nullptr);
  ExpectInvalid("no properties today");

  RegionXu64 region(vec({0, 0, 0}), vec({1, 1, 1}));
  uint16_t element = 7;
  CSharp_Tamrel_ImageView_ReadRegion(handle, &region, &element);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(element, 7);
  CSharp_Tamrel_delete_ImageView(handle);
}

TEST_F(ImageViewTest, PropertyGettersAndSettersWorkThroughTheSharedProperties) {
  void* properties = CSharp_Tamrel_ImageView_GetProperties(image);
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(held<tamrel::ImageProperties>(properties), memory->properties());

  tamrel::Vector3d origin;
  origin.setAt(0, 1.5);
  origin.setAt(2, -2);
  CSharp_Tamrel_ImageView_SetSpatialOrigin(image, &origin);
  tamrel::Vector3d spacing = tamrel::Vector3d::createUniform(0.25);
  CSharp_Tamrel_ImageView_SetSpatialSpacing(image, &spacing);
  CSharp_Tamrel_ImageView_SetSpatialUnit(image, "mm");
  tamrel::Vector3d column, row;
  column.setAt(1, 1);
  row.setAt(0, 1);
  tamrel::SpatialDirections directions(column, row);
  CSharp_Tamrel_ImageView_SetSpatialDirections(image, &directions);
  CSharp_Tamrel_ImageView_SetBitDepth(image, 12);
  CSharp_Tamrel_ImageView_SetAlpha(image, 2);
  tamrel::Vector2d range;
  range.setAt(0, 10);
  range.setAt(1, 4000);
  CSharp_Tamrel_ImageView_SetValueRange(image, &range);
  CSharp_Tamrel_ImageView_SetImageInterpretation(image, int32_t(tamrel::ImageInterpretation::Label));
  tamrel::ImageType axes(tamrel::ImageDimension::Row);
  axes.add(tamrel::ImageDimension::Column);
  axes.add(tamrel::ImageDimension::Sequence);
  CSharp_Tamrel_ImageView_SetAxesInterpretation(image, &axes);
  ExpectNoReport();

  EXPECT_EQ(take<tamrel::Vector3d>(CSharp_Tamrel_ImageView_GetSpatialOrigin(image), CSharp_Tamrel_delete_Vector3d),
            origin);
  EXPECT_EQ(take<tamrel::Vector3d>(CSharp_Tamrel_ImageView_GetSpatialSpacing(image), CSharp_Tamrel_delete_Vector3d),
            spacing);
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_GetSpatialUnit(image)), "mm");
  EXPECT_EQ(take<tamrel::SpatialDirections>(CSharp_Tamrel_ImageView_GetSpatialDirections(image),
                                            CSharp_Tamrel_delete_SpatialDirections),
            directions);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetBitDepth(image), 12u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetHasAlpha(image), 1u);
  EXPECT_EQ(take<tamrel::Vector2d>(CSharp_Tamrel_ImageView_GetValueRange(image), CSharp_Tamrel_delete_Vector2d),
            range);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetImageInterpretation(image), int32_t(tamrel::ImageInterpretation::Label));
  EXPECT_EQ(take<tamrel::ImageType>(CSharp_Tamrel_ImageView_GetAxesInterpretation(image),
                                    CSharp_Tamrel_delete_ImageType),
            axes);
  // Every holder of the properties sees the changes.
  EXPECT_EQ(held<tamrel::ImageProperties>(properties)->calibration().unit(), "mm");
  CSharp_Tamrel_ImageView_SetAlpha(image, 0);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetHasAlpha(image), 0u);
  CSharp_Tamrel_delete_ImageProperties(properties);
  ExpectNoReport();
}

TEST_F(ImageViewTest, SettersRefuseValuesThatDoNotFitTheImage) {
  tamrel::Vector3d flat = tamrel::Vector3d::createUniform(1);
  flat.setAt(1, 0);
  CSharp_Tamrel_ImageView_SetSpatialSpacing(image, &flat);
  ExpectError(Error::Application, kFixed);
  tamrel::Vector2d reversed;
  reversed.setAt(0, 5);
  reversed.setAt(1, 1);
  CSharp_Tamrel_ImageView_SetValueRange(image, &reversed);
  ExpectError(Error::Application, kFixed);
  // Zero and more bits than a uint16 element has.
  for (uint32_t depth : {0u, 17u}) {
    CSharp_Tamrel_ImageView_SetBitDepth(image, depth);
    ExpectError(Error::Application, kFixed);
  }
  tamrel::ImageType image2d = tamrel::ImageTypeId::IMAGE;
  CSharp_Tamrel_ImageView_SetAxesInterpretation(image, &image2d);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_ImageView_SetImageInterpretation(image, 77);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(take<tamrel::Vector3d>(CSharp_Tamrel_ImageView_GetSpatialSpacing(image), CSharp_Tamrel_delete_Vector3d),
            tamrel::Vector3d::createUniform(1));
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetBitDepth(image), 16u);
}

TEST_F(ImageViewTest, WithoutPropertiesGettersFailAndSettersReportTheFixedText) {
  CSharp_Tamrel_ImageView_SetProperties(image, nullptr);
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetProperties(image), nullptr);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetBitDepth(image), 0u);
  ExpectError(Error::Application, "image has no properties");
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetSpatialDirections(image), nullptr);
  ExpectError(Error::Application, "image has no properties");
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetSpatialUnit(image), nullptr);
  ExpectError(Error::Application, "image has no properties");
  CSharp_Tamrel_ImageView_SetSpatialUnit(image, "mm");
  ExpectError(Error::Application, kFixed);
  // The description does not need them.
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_ToString(image)), memory->toString());

  // Properties that do not fit the image are refused; fitting ones are shared.
  auto wrong = tamrel::internal::defaultProperties(vec({5, 4}), DataType(DataTypeId::Uint16));
  void* wrongHandle = hold(wrong);
  CSharp_Tamrel_ImageView_SetProperties(image, wrongHandle);
  ExpectError(Error::Application, kFixed);
  auto right = tamrel::internal::defaultProperties(vec({5, 4, 3}), DataType(DataTypeId::Uint16));
  void* rightHandle = hold(right);
  CSharp_Tamrel_ImageView_SetProperties(image, rightHandle);
  ExpectNoReport();
  EXPECT_EQ(memory->properties(), right);
  CSharp_Tamrel_delete_ImageProperties(wrongHandle);
  CSharp_Tamrel_delete_ImageProperties(rightHandle);
}

TEST_F(ImageViewTest, MetadataIsSharedAndANullHandleClearsIt) {
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetMetadata(image), nullptr);
  auto node = std::make_shared<tamrel::MetadataNode>("scan", nullptr);
  void* nodeHandle = hold(node);
  CSharp_Tamrel_ImageView_SetMetadata(image, nodeHandle);
  CSharp_Tamrel_delete_MetadataNode(nodeHandle);
  void* back = CSharp_Tamrel_ImageView_GetMetadata(image);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(held<tamrel::MetadataNode>(back), node);
  CSharp_Tamrel_delete_MetadataNode(back);
  CSharp_Tamrel_ImageView_SetMetadata(image, nullptr);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetMetadata(image), nullptr);
  ExpectNoReport();
}

TEST_F(ImageViewTest, ExtensionsOfAMemoryImage) {
  EXPECT_EQ(CSharp_Tamrel_ImageView_TilingInfo(image), nullptr);
  void* parallel = CSharp_Tamrel_ImageView_ParallelAccess(image);
  ASSERT_NE(parallel, nullptr);
  EXPECT_EQ(held<tamrel::ParallelAccessExtension>(parallel)->capabilities().value(), 0x3u);
  CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
  ExpectNoReport();
}

TEST_F(ImageViewTest, AnImageOverACallersBufferHandsItOutAndWritesIntoIt) {
  std::vector<uint8_t> pixels(6, 0);
  auto buffered = tamrel::internal::makeBufferImage(pixels.data(), vec({3, 2}), DataType(DataTypeId::Uint8));
  void* handle = hold(buffered);
  EXPECT_EQ(CSharp_Tamrel_ImageView_RawBuffer(handle), pixels.data());
  VectorXu64 index = vec({1, 1});
  const uint8_t value = 9;
  CSharp_Tamrel_ImageView_Write(handle, &index, &value);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 0, 9, 0}));
  CSharp_Tamrel_delete_ImageView(handle);
  ExpectNoReport();
}

// ---- Read-only and write-only views -----------------------------------------------------------

TEST_F(ImageViewTest, ReadOnlyAndWriteOnlyViewsShareThePixelsAndRefuseTheOtherDirection) {
  void* readOnly = CSharp_Tamrel_ImageViewProvider_ToReadOnly(image);
  void* writeOnly = CSharp_Tamrel_ImageViewProvider_ToWriteOnly(image);
  ASSERT_NE(readOnly, nullptr);
  ASSERT_NE(writeOnly, nullptr);
  ImageCapabilitySet read(kRead), write(kWrite);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(readOnly, &read), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(readOnly, &write), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(writeOnly, &read), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(writeOnly, &write), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_RawBuffer(readOnly), nullptr);

  // A write through the write-only view shows in the read-only one.
  VectorXu64 index = vec({2, 3, 1});
  const uint16_t value = 4321;
  CSharp_Tamrel_ImageView_Write(writeOnly, &index, &value);
  uint16_t seen = 0;
  CSharp_Tamrel_ImageView_Read(readOnly, &index, &seen);
  EXPECT_EQ(seen, value);
  ExpectNoReport();

  CSharp_Tamrel_ImageView_Write(readOnly, &index, &value);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_ImageView_SetAlpha(readOnly, 1);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_ImageView_SetMetadata(readOnly, nullptr);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_ImageView_Read(writeOnly, &index, &seen);
  ExpectError(Error::Application, kFixed);
  VectorXu64 shape = vec({60});
  DataType type(DataTypeId::Uint16);
  CSharp_Tamrel_ImageView_Reshape(writeOnly, &shape, &type);
  ExpectError(Error::Application, kFixed);
  // The properties are the source's.
  EXPECT_EQ(held<ImageView>(readOnly)->properties(), memory->properties());

  CSharp_Tamrel_delete_ImageView(readOnly);
  CSharp_Tamrel_delete_ImageView(writeOnly);

  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToReadOnly(nullptr), nullptr);
  ExpectInvalid("image is null");
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToWriteOnly(nullptr), nullptr);
  ExpectInvalid("image is null");
}

// ---- Provider and upcast ----------------------------------------------------------------------

TEST_F(ImageViewTest, ProviderTellsImagesAmongViewsAndSharesOwnership) {
  void* provider = CSharp_Tamrel_new_ImageViewProvider();
  ASSERT_NE(provider, nullptr);
  CSharp_Tamrel_delete_ImageViewProvider(provider);
  CSharp_Tamrel_delete_ImageViewProvider(nullptr);

  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToImage(nullptr), nullptr);
  std::shared_ptr<tamrel::View> empty;
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(&empty), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToImage(&empty), nullptr);
  void* plain = CSharp_Tamrel_new_View();
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(plain), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToImage(plain), nullptr);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(plain), 0u);
  CSharp_Tamrel_delete_View(plain);

  EXPECT_EQ(CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(nullptr), nullptr);
  void* view = CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(image);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(held<tamrel::View>(view).get(), static_cast<tamrel::View*>(memory.get()));
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(view), 1u);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(view), 0u);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_ToLodImage(view), nullptr);
  void* again = CSharp_Tamrel_ImageViewProvider_ToImage(view);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(held<ImageView>(again), memory);
  const long owners = memory.use_count();
  CSharp_Tamrel_delete_View(view);
  EXPECT_EQ(memory.use_count(), owners - 1);
  // The cast's handle outlives the argument's.
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetDimensionCount(again), 3u);
  CSharp_Tamrel_delete_ImageView(again);
  ExpectNoReport();
}

// ---- Level-of-detail images -------------------------------------------------------------------

// A level-of-detail image whose level range cannot be read.
class BrokenLevels : public tamrel::LodImageView {
 public:
  const tamrel::LevelRange& levelRange() const override { throw tamrel::Error("levels unreadable"); }
  std::shared_ptr<ImageView> resolution(uint64_t) const override { throw tamrel::NotImplemented("no levels"); }
};

TEST_F(ImageViewTest, LevelOfDetailImagesHandOutTheirLevels) {
  auto level1 = tamrel::internal::makeMemoryImage(vec({3, 2}), DataType(DataTypeId::Uint8));
  auto level2 = tamrel::internal::makeMemoryImage(vec({2, 1}), DataType(DataTypeId::Uint8));
  auto lod = tamrel::internal::makeLodImage({memory, level1, level2});
  void* handle = hold(lod);

  const auto range = take<tamrel::Vector2u64>(CSharp_Tamrel_LodImageView_GetLevelRange(handle),
                                              CSharp_Tamrel_delete_Vector2u64);
  EXPECT_EQ(range.at(0), 0u);
  EXPECT_EQ(range.at(1), 2u);
  void* level = CSharp_Tamrel_LodImageView_Resolution(handle, 1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(held<ImageView>(level), level1);
  CSharp_Tamrel_delete_ImageView(level);
  // The level passes at full width: cut to 32 bits it would be level 1.
  EXPECT_EQ(CSharp_Tamrel_LodImageView_Resolution(handle, (uint64_t(1) << 32) + 1), nullptr);
  ExpectInvalid("level 4294967297 outside [0, 2]");
  EXPECT_EQ(Take(CSharp_Tamrel_LodImageView_ToString(handle)), "LodImageView(levels 0 to 2)");

  void* provider = CSharp_Tamrel_new_LodImageViewProvider();
  CSharp_Tamrel_delete_LodImageViewProvider(provider);
  EXPECT_EQ(CSharp_Tamrel_LodImageView_SWIGSmartPtrUpcast(nullptr), nullptr);
  void* view = CSharp_Tamrel_LodImageView_SWIGSmartPtrUpcast(handle);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_ToLodImage(nullptr), nullptr);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(view), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(view), 0u);
  void* cast = CSharp_Tamrel_LodImageViewProvider_ToLodImage(view);
  CSharp_Tamrel_delete_View(view);
  CSharp_Tamrel_delete_LodImageView(handle);
  ASSERT_NE(cast, nullptr);
  EXPECT_EQ(held<tamrel::LodImageView>(cast), lod);
  CSharp_Tamrel_delete_LodImageView(cast);
  CSharp_Tamrel_delete_LodImageView(nullptr);
  ExpectNoReport();

  void* broken = hold<tamrel::LodImageView>(std::make_shared<BrokenLevels>());
  EXPECT_EQ(CSharp_Tamrel_LodImageView_GetLevelRange(broken), nullptr);
  ExpectError(Error::Application, "levels unreadable");
  EXPECT_EQ(CSharp_Tamrel_LodImageView_Resolution(broken, 0), nullptr);
  ExpectError(Error::InvalidOperation, "no levels");
  CSharp_Tamrel_delete_LodImageView(broken);
}

}  // namespace
