// The stand-in's own images, driven through the exports: pixel order and region arithmetic,
// reshaping, its refusals of indices, regions and property values, its images over caller
// buffers, read-only and write-only views, level-of-detail images and tilings.
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/ViewFactory.h>

#include "TamrelNetWrapper.h"
#include "standin/tamrel/src/internal/Images.h"
#include "tests/access/ViewExports.h"

namespace {

using access_test::held;
using access_test::hold;
using handles::taken;
using view_test::vec;
using caller::Error;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageCapabilitySet;
using tamrel::ImageView;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

// Failures raised inside the library surface with this one text whatever their cause, so a test
// comparing against it proves a refusal but not its reason. Checks made by the exports themselves
// carry their own messages, such as "image has no properties".
constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
constexpr uint64_t kRead = 0x1, kWrite = 0x2;

// The tests below count on the fixture's image having shape 5 x 4 x 3 and uint16 elements: 60 in
// all, with element (x, y, z) at offset x + 5 * (y + 4 * z).
class ImagesTest : public view_test::ImageFixture {};

TEST_F(ImagesTest, RegionWritesLandFirstAxisFastestAndReadBack) {
  // Covers x 1 to 3, y 1 to 2 and z 1 to 2, so the first and last pixels of the image stay outside
  // it.
  const RegionXu64 region(vec({1, 1, 1}), vec({3, 2, 2}));
  std::vector<uint16_t> source(12);
  // Values 100 to 111 are distinct and nonzero, so a misplaced element and an untouched zero pixel
  // both show.
  std::iota(source.begin(), source.end(), uint16_t(100));
  CSharp_Tamrel_ImageView_WriteRegion(image, const_cast<RegionXu64*>(&region), source.data());

  std::vector<uint16_t> back(12, 0);
  CSharp_Tamrel_ImageView_ReadRegion(image, const_cast<RegionXu64*>(&region), back.data());
  EXPECT_EQ(back, source);

  // Each element, by index and in the raw pixels, is where the dense order puts it.
  const auto* pixels = static_cast<const uint16_t*>(CSharp_Tamrel_ImageView_RawBuffer(image));
  // The raw pointer must be the image's own storage, since the checks below use it to see later
  // writes without reading again.
  ASSERT_EQ(pixels, memory->rawBuffer());
  for (uint64_t z = 0; z < 2; ++z)
    for (uint64_t y = 0; y < 2; ++y)
      for (uint64_t x = 0; x < 3; ++x) {
        VectorXu64 index = vec({1 + x, 1 + y, 1 + z});
        uint16_t element = 0;
        CSharp_Tamrel_ImageView_Read(image, &index, &element);
        // For x = 2, y = 1, z = 1 the dense position is 2 + 3 * (1 + 2 * 1) = 11, so 111 is
        // expected. Its image index is (3, 2, 2), at raw offset 3 + 5 * (2 + 4 * 2) = 53.
        const uint16_t expected = source[x + 3 * (y + 2 * z)];
        EXPECT_EQ(element, expected);
        EXPECT_EQ(pixels[index[0] + 5 * (index[1] + 4 * index[2])], expected);
      }
  // Outside the region nothing changed.
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[59], 0);

  // The last element: 4 + 5 * (3 + 4 * 2) = 59, the pixel just seen to be zero.
  VectorXu64 corner = vec({4, 3, 2});
  const uint16_t one = 0xBEEF;
  CSharp_Tamrel_ImageView_Write(image, &corner, &one);
  EXPECT_EQ(pixels[59], 0xBEEF);
  ExpectNoReport();
}

// Regions whose leading axes span the image whole move as longer runs; each shape of region
// must still pick exactly its own elements, in dense order, both ways.
TEST_F(ImagesTest, RegionsOfEveryJoinReadAndWriteTheirOwnElements) {
  struct Case {
    const char* what;
    RegionXu64 region;
  };
  // The shapes differ in how many leading axes are complete. Whole rows in two planes, for
  // example, are two runs of 10 elements, while part rows break after every 4. The empty region
  // starts at x = 5, one past the last column, which is allowed because its size there is 0.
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
    // Each pixel holds its own offset, so a value read tells where it came from. The reset is
    // needed for every case because the previous one left its elements raised by 1000.
    std::iota(pixels, pixels + 60, uint16_t(0));
    const VectorXu64& o = c.region.origin();
    const VectorXu64& s = c.region.size();
    // Built element by element with the plain offset formula, independent of any joining of runs
    // in the library.
    std::vector<uint16_t> expected;
    for (uint64_t z = o[2]; z < o[2] + s[2]; ++z)
      for (uint64_t y = o[1]; y < o[1] + s[1]; ++y)
        for (uint64_t x = o[0]; x < o[0] + s[0]; ++x) expected.push_back(uint16_t(x + 5 * (y + 4 * z)));

    // One spare element at the end serves as a guard. 0xFFFF cannot come from the image, whose
    // values are 0 to 59, so a read that runs one element too far is noticed.
    std::vector<uint16_t> back(expected.size() + 1, 0xFFFF);
    CSharp_Tamrel_ImageView_ReadRegion(image, const_cast<RegionXu64*>(&c.region), back.data());
    EXPECT_EQ(back.back(), 0xFFFF) << "read past the region's elements";
    // The guard goes before the comparison, which would otherwise fail on length.
    back.pop_back();
    EXPECT_EQ(back, expected);

    // Written back shifted by 1000: the region's elements change, no other.
    std::vector<uint16_t> shifted(expected);
    // The results lie between 1000 and 1059, so they fit uint16 and never equal an original pixel;
    // every element written counts as changed.
    for (uint16_t& e : shifted) e = uint16_t(e + 1000);
    CSharp_Tamrel_ImageView_WriteRegion(image, const_cast<RegionXu64*>(&c.region), shifted.data());
    // The count and the value check work together: a changed pixel must hold its own offset plus
    // 1000, and the total must match the region. A skipped element lowers the count, and a
    // misplaced one has the wrong value.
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

TEST_F(ImagesTest, BadIndicesAndRegionsReportTheFixedText) {
  // Larger than any region used here and filled with one value, so the comparison at the end shows
  // whether a refused read touched it.
  std::vector<uint16_t> buffer(64, 7);
  struct Case {
    const char* what;
    RegionXu64 region;
  };
  // The first region has the right number of axes but ends at x = 3 + 3 = 6 in an axis of 5. The
  // other two would lie within the image's bounds on the axes they name, and fail on the number of
  // axes.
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
  // Index 5 is one past the last x and 3 is one past the last z; the middle index lacks an axis.
  for (VectorXu64 index : {vec({5, 0, 0}), vec({0, 0}), vec({0, 0, 3})}) {
    CSharp_Tamrel_ImageView_Read(image, &index, buffer.data());
    ExpectError(Error::Application, kFixed);
    CSharp_Tamrel_ImageView_Write(image, &index, buffer.data());
    ExpectError(Error::Application, kFixed);
  }
  // A null buffer reaches the library, which refuses it.
  RegionXu64 inside(vec({0, 0, 0}), vec({1, 1, 1}));
  // The region is valid, so the null buffer is the only ground for refusal.
  CSharp_Tamrel_ImageView_ReadRegion(image, &inside, nullptr);
  ExpectError(Error::Application, kFixed);
  VectorXu64 origin = vec({0, 0, 0});
  CSharp_Tamrel_ImageView_Write(image, &origin, nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(buffer, std::vector<uint16_t>(64, 7));
}

TEST_F(ImagesTest, ReshapeKeepsTheBytesAndRefusesAnotherSize) {
  std::vector<uint16_t> all(60);
  std::iota(all.begin(), all.end(), uint16_t(1));
  RegionXu64 full = RegionXu64::createFullRegion(vec({5, 4, 3}));
  CSharp_Tamrel_ImageView_WriteRegion(image, &full, all.data());

  // 10 * 3 * 2 is 60 again and the element type stays uint16, so the 120 bytes are the same.
  VectorXu64 shape = vec({10, 3, 2});
  DataType bytes(DataTypeId::Uint16);
  CSharp_Tamrel_ImageView_Reshape(image, &shape, &bytes);
  ExpectNoReport();
  EXPECT_EQ(taken<VectorXu64>(CSharp_Tamrel_ImageView_GetShape(image), CSharp_Tamrel_delete_VectorXu64), shape);
  std::vector<uint16_t> back(60);
  RegionXu64 reshaped = RegionXu64::createFullRegion(shape);
  CSharp_Tamrel_ImageView_ReadRegion(image, &reshaped, back.data());
  // Both shapes store the first axis fastest, so a full read in the new shape gives the same
  // sequence, 1 to 60.
  EXPECT_EQ(back, all);

  // One element too many: 122 bytes asked of an image that has 120.
  VectorXu64 other = vec({61});
  CSharp_Tamrel_ImageView_Reshape(image, &other, &bytes);
  ExpectError(Error::Application, kFixed);
  // A refused reshape must leave the earlier, accepted shape in place.
  EXPECT_EQ(memory->shape(), shape);
}

TEST_F(ImagesTest, SettersRefuseValuesThatDoNotFitTheImage) {
  // Spacing (1, 0, 1): a single zero component is enough for refusal.
  tamrel::Vector3d flat = tamrel::Vector3d::createUniform(1);
  flat.setAt(1, 0);
  CSharp_Tamrel_ImageView_SetSpatialSpacing(image, &flat);
  ExpectError(Error::Application, kFixed);
  // A range from 5 down to 1, with its lower end above its upper end.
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
  // After the refused calls the spacing and the bit depth still have their starting values, so no
  // setter stored its value before checking it.
  EXPECT_EQ(taken<tamrel::Vector3d>(CSharp_Tamrel_ImageView_GetSpatialSpacing(image), CSharp_Tamrel_delete_Vector3d),
            tamrel::Vector3d::createUniform(1));
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetBitDepth(image), 16u);
}

TEST_F(ImagesTest, WithoutPropertiesGettersFailAndSettersReportTheFixedText) {
  // A null handle is a valid argument here: it removes the properties and reports nothing.
  CSharp_Tamrel_ImageView_SetProperties(image, nullptr);
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetProperties(image), nullptr);
  // Getters return 0 or null and report the specific message, so a caller must look at the error
  // to tell a failure from a real value.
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
  auto wrong = tamrel::ImageViewFactory::allocate(vec({5, 4}), DataType(DataTypeId::Uint16))->properties();
  void* wrongHandle = hold(wrong);
  CSharp_Tamrel_ImageView_SetProperties(image, wrongHandle);
  ExpectError(Error::Application, kFixed);
  auto right = tamrel::ImageViewFactory::allocate(vec({5, 4, 3}), DataType(DataTypeId::Uint16))->properties();
  void* rightHandle = hold(right);
  CSharp_Tamrel_ImageView_SetProperties(image, rightHandle);
  ExpectNoReport();
  // Compares the pointers: the image holds the very object passed in, not a copy with equal
  // contents.
  EXPECT_EQ(memory->properties(), right);
  CSharp_Tamrel_delete_ImageProperties(wrongHandle);
  CSharp_Tamrel_delete_ImageProperties(rightHandle);
}

TEST_F(ImagesTest, ExtensionsOfAMemoryImage) {
  // Null is a plain answer here, not a failure; the check at the end confirms that nothing was
  // reported.
  EXPECT_EQ(CSharp_Tamrel_ImageView_TilingInfo(image), nullptr);
  void* parallel = CSharp_Tamrel_ImageView_ParallelAccess(image);
  ASSERT_NE(parallel, nullptr);
  EXPECT_EQ(held<tamrel::ParallelAccessExtension>(parallel)->capabilities().value(), 0x3u);
  CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
  ExpectNoReport();
}

TEST_F(ImagesTest, AnImageOverACallersBufferHandsItOutAndWritesIntoIt) {
  // Declared before the image so that it is destroyed after it: the image works directly on this
  // memory.
  std::vector<uint8_t> pixels(6, 0);
  auto buffered = tamrel::ImageViewFactory::fromBuffer(vec({3, 2}), DataType(DataTypeId::Uint8), pixels.data(), pixels.size());
  void* handle = hold(buffered);
  EXPECT_EQ(CSharp_Tamrel_ImageView_RawBuffer(handle), pixels.data());
  VectorXu64 index = vec({1, 1});
  const uint8_t value = 9;
  CSharp_Tamrel_ImageView_Write(handle, &index, &value);
  // Index (1, 1) in rows of 3 is offset 1 + 3 * 1 = 4.
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 0, 9, 0}));
  CSharp_Tamrel_delete_ImageView(handle);
  ExpectNoReport();
}

TEST_F(ImagesTest, ReadOnlyAndWriteOnlyViewsShareThePixelsAndRefuseTheOtherDirection) {
  void* readOnly = CSharp_Tamrel_ImageViewProvider_ToReadOnly(image);
  void* writeOnly = CSharp_Tamrel_ImageViewProvider_ToWriteOnly(image);
  ASSERT_NE(readOnly, nullptr);
  ASSERT_NE(writeOnly, nullptr);
  ImageCapabilitySet read(kRead), write(kWrite);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(readOnly, &read), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(readOnly, &write), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(writeOnly, &read), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(writeOnly, &write), 1u);
  // A raw pointer would let a caller write past the view's refusal.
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
  // 60 elements of uint16 would fit the pixels exactly, so the refusal comes from the view and not
  // from the size.
  VectorXu64 shape = vec({60});
  DataType type(DataTypeId::Uint16);
  CSharp_Tamrel_ImageView_Reshape(writeOnly, &shape, &type);
  ExpectError(Error::Application, kFixed);
  // The properties are the source's.
  EXPECT_EQ(held<ImageView>(readOnly)->properties(), memory->properties());

  CSharp_Tamrel_delete_ImageView(readOnly);
  CSharp_Tamrel_delete_ImageView(writeOnly);

  // The null image is caught with a message of its own, unlike the refusals above that come back
  // as the fixed text.
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToReadOnly(nullptr), nullptr);
  ExpectInvalid("image is null");
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToWriteOnly(nullptr), nullptr);
  ExpectInvalid("image is null");
}

TEST_F(ImagesTest, LevelOfDetailImagesHandOutTheirLevels) {
  auto level1 = tamrel::ImageViewFactory::allocate(vec({3, 2}), DataType(DataTypeId::Uint8));
  auto level2 = tamrel::ImageViewFactory::allocate(vec({2, 1}), DataType(DataTypeId::Uint8));
  // Level 0 is the fixture's image. The levels need not agree in number of axes or element type:
  // it has three axes of uint16, the others two of uint8.
  auto lod = tamrel::internal::makeLodImage({memory, level1, level2});
  void* handle = hold(lod);

  const auto range = taken<tamrel::Vector2u64>(CSharp_Tamrel_LodImageView_GetLevelRange(handle),
                                              CSharp_Tamrel_delete_Vector2u64);
  EXPECT_EQ(range.at(0), 0u);
  // The upper end is inclusive: three levels give the range 0 to 2.
  EXPECT_EQ(range.at(1), 2u);
  void* level = CSharp_Tamrel_LodImageView_Resolution(handle, 1);
  ASSERT_NE(level, nullptr);
  // The handle leads to the same image object that was put in, not to a copy.
  EXPECT_EQ(held<ImageView>(level), level1);
  CSharp_Tamrel_delete_ImageView(level);
  // The level passes at full width: cut to 32 bits it would be level 1.
  EXPECT_EQ(CSharp_Tamrel_LodImageView_Resolution(handle, (uint64_t(1) << 32) + 1), nullptr);
  ExpectInvalid("level 4294967297 outside [0, 2]");
  EXPECT_EQ(Take(CSharp_Tamrel_LodImageView_ToString(handle)), "LodImageView(levels 0 to 2)");

  CSharp_Tamrel_delete_LodImageView(handle);
  ExpectNoReport();
}


TEST_F(ImagesTest, TilesCoverTheImageAndRoundTrip) {
  // A 5 x 3 uint16 image in tiles of at most 2 x 2: 3 x 2 tiles, the last ones clipped.
  auto image = tamrel::ImageViewFactory::allocate(vec({5, 3}), DataType(DataTypeId::Uint16));
  // The callbacks capture this pointer by value, so the tiling shares ownership of the image it
  // reads and writes.
  std::shared_ptr<tamrel::ImageView> pixels = image;
  auto tiling = tamrel::internal::makeTilingInfo(
      vec({5, 3}), vec({2, 2}), [pixels](const RegionXu64& r, void* d) { pixels->readRegion(r, d); },
      [pixels](const RegionXu64& r, const void* s) { pixels->writeRegion(r, s); });
  void* handle = hold(tiling);

  void* size = CSharp_Tamrel_TilingInfoExtension_MaxTileSize(handle);
  EXPECT_EQ(*static_cast<VectorXu64*>(size), vec({2, 2}));
  CSharp_Tamrel_delete_VectorXu64(size);
  const uint32_t count = CSharp_Tamrel_TilingInfoExtension_TileCount(handle);
  // 5 / 2 and 3 / 2 rounded up give 3 * 2 = 6 tiles.
  ASSERT_EQ(count, 6u);
  void* grid = CSharp_Tamrel_TilingInfoExtension_TilingGrid(handle);
  const auto& array = *static_cast<tamrel::ArrayXu64*>(grid);
  EXPECT_EQ(array.shape(), vec({3, 2}));
  // Tiles are numbered with the first axis fastest too: tile (1, 1) is 1 + 3 * 1 = 4.
  EXPECT_EQ(array.at(vec({1, 1})), 4u);
  CSharp_Tamrel_delete_ArrayXu64(grid);

  // Every tile written with its own number: each element then holds the tile covering it.
  size_t covered = 0;
  for (uint32_t tile = 0; tile < count; ++tile) {
    void* region = CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, tile);
    ASSERT_NE(region, nullptr);
    // A reference into the object behind the handle, so the handle may be deleted only after the
    // last use of r.
    const auto& r = *static_cast<RegionXu64*>(region);
    covered += r.elementCount();
    std::vector<uint16_t> source(r.elementCount(), uint16_t(10 + tile));
    CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, tile, source.data());
    std::vector<uint16_t> back(r.elementCount(), 0);
    CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, tile, back.data());
    EXPECT_EQ(back, source) << tile;
    CSharp_Tamrel_delete_RegionXu64(region);
  }
  // The clipped tiles hold 4, 4, 2, 2, 2 and 1 elements, which add up to 5 * 3 = 15.
  EXPECT_EQ(covered, 15u);
  const auto* raw = static_cast<const uint16_t*>(image->rawBuffer());
  // Tile (2, 1) has number 2 + 3 * 1 = 5, so it was filled with 10 + 5 = 15.
  EXPECT_EQ(raw[4 + 5 * 2], 15);  // element (4, 2): tile (2, 1)
  EXPECT_EQ(raw[1 + 5 * 1], 10);  // element (1, 1): tile (0, 0)
  void* last = CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 5);
  EXPECT_EQ(*static_cast<RegionXu64*>(last), RegionXu64(vec({4, 2}), vec({1, 1})));
  CSharp_Tamrel_delete_RegionXu64(last);
  ExpectNoReport();

  // Room for the largest tile, 2 x 2, so that the refusals rest on the tile number alone.
  std::vector<uint16_t> buffer(4, 3);
  // The first number past the last tile, 5.
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 6), nullptr);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, 6, buffer.data());
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, 0xFFFFFFFFu, buffer.data());
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(buffer, std::vector<uint16_t>(4, 3));

  // Without a writer the tiles are read-only.
  void* readOnly = hold(tamrel::internal::makeTilingInfo(
      vec({5, 3}), vec({2, 2}), [pixels](const RegionXu64& r, void* d) { pixels->readRegion(r, d); }, nullptr));
  // Tile 0 exists and the buffer is large enough, so only the absent writer can cause the refusal.
  CSharp_Tamrel_TilingInfoExtension_WriteTile(readOnly, 0, buffer.data());
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_TilingInfoExtension(readOnly);
  CSharp_Tamrel_delete_TilingInfoExtension(handle);
}


}  // namespace
