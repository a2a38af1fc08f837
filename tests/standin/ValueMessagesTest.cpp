// The stand-in's own words for the value types (vectors, matrices, regions, data types, arrays,
// image types and properties, variant values, metadata, versions and serialization): the
// messages of its refusals that the binding hands on.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <tamrel/Array.h>
#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageType.h>
#include <tamrel/Matrix.h>
#include <tamrel/Metadata.h>
#include <tamrel/Region.h>
#include <tamrel/Serialization.h>
#include <tamrel/Variant.h>
#include <tamrel/Vector.h>
#include <tamrel/Version.h>

#include "LibraryWhat.h"
#include "tests/access/ViewExports.h"

namespace {

using caller::library_what;
using tamrel::DataType;
using tamrel::DataTypeId;
using view_test::vec;

TEST(StandinValueMessages, RefusalsSayWhatIsWrong) {
  using tamrel::Indexer;
  using tamrel::RegionXu64;
  using tamrel::VariantDataValueConverter;
  using tamrel::VariantDataValueFactory;
  const tamrel::Vector3d zero3;
  const tamrel::VectorXi32 two = tamrel::VectorXi32::createUniform(2, 1);
  const tamrel::VectorXi32 three = tamrel::VectorXi32::createUniform(3, 1);
  tamrel::Matrix3d counting;
  for (size_t k = 0; k < 9; ++k) counting.setAt(k / 3, k % 3, double(k));
  const RegionXu64 flat(vec({0, 0}), vec({4, 4}));
  const RegionXu64 deep(vec({0, 0, 0}), vec({4, 4, 4}));
  const tamrel::ArrayX<uint16_t> array(vec({2, 3}));
  const Indexer indexer(vec({2, 3}));
  tamrel::ImageType image = tamrel::ImageTypeId::IMAGE;
  const auto text = VariantDataValueFactory::create("x");
  const auto root = std::make_shared<tamrel::MetadataNode>("root", nullptr);
  const tamrel::VectorXd noVector;
  const struct {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[] { tamrel::Vector3i32{tamrel::VectorXi32(2)}; }, "expected 3 elements, got 2"},
      {[] { tamrel::Vector2i32(tamrel::VectorXi32(3), 0); }, "expected at most 2 elements, got 3"},
      {[&] { two.dot(three); }, "vector lengths differ: 2 and 3"},
      {[&] { two.cross(two); }, "cross product of 2-element vectors"},
      {[] { tamrel::Vector4i32().cross(tamrel::Vector4i32()); }, "cross product of 4-element vectors"},
      {[] { tamrel::Vector2i32().normalize(); }, "normalize of an integer vector"},
      {[] { tamrel::Vector3d().normalize(); }, "cannot normalize a zero vector"},
      {[] { tamrel::Vector2i32() /= 0; }, "division by zero"},
      {[] { tamrel::VectorXu64{size_t(0xFFFFFFFFu)}; }, "cannot allocate 34359738360 bytes"},
      {[&] { counting.at(3, 0); }, "matrix index (3, 0) out of range for 3x3"},
      {[&] { counting.at(0, size_t(UINT32_MAX)); }, "matrix index (0, 4294967295) out of range for 3x3"},
      {[&] { tamrel::Matrix3d(counting) /= 0.0; }, "division of a matrix by zero"},
      {[&] { counting.inverse(); }, "matrix is singular"},
      {[] { tamrel::TransformMatrix4Factory::rotationEuler(tamrel::Vector3d(), "XXY"); },
       "invalid rotation order \"XXY\""},
      {[&] { tamrel::TransformMatrix4Factory::rotationOnAxis(1.0, zero3); }, "rotation axis is zero or not finite"},
      {[] { RegionXu64(2).max(); }, "an empty region has no maximum"},
      {[] { RegionXu64(vec({0, 0}), vec({1ull << 32, 1ull << 32})).elementCount(); },
       "region element count overflows 64 bits"},
      {[] { RegionXu64(vec({1, 2}), vec({1, 2, 3})); }, "region origin of 2 dimensions and size of 3 dimensions"},
      {[] { RegionXu64(vec({0, UINT64_MAX}), vec({1, 2})); }, "region extends beyond the coordinate range on axis 1"},
      {[&] { flat.contains(deep); }, "regions of 2 and 3 dimensions"},
      {[&] { flat.contains(vec({1})); }, "a point of 1 dimension for a region of 2 dimensions"},
      {[&] { flat.extractSliceFromAxis(2, 0); }, "axis 2 out of range for a region of 2 dimensions"},
      {[&] { flat.extractSliceFromAxis(1, 7); }, "index 7 outside the region on axis 1"},
      {[&] { tamrel::Region3u64{flat}; }, "a region of 2 dimensions is not a region of 3 dimensions"},
      {[] { DataType(tamrel::PrimitiveTypeId(1), 256, 1); }, "bit depth above 255: 256"},
      {[] { DataType(tamrel::PrimitiveTypeId(1), 8, 300); }, "element count above 255: 300"},
      {[] { DataType::standardRange(DataType(DataTypeId::Utf8String)); }, "no standard range for utf8"},
      {[] { tamrel::LookUpTable(DataType(DataTypeId::Rgb24), 4); }, "look-up table entries of type uint8x3 color"},
      {[] { tamrel::LookUpTable(DataType(DataTypeId::Uint32), 0xFFFFFFFFu); },
       "look-up table too large: 4294967295 entries"},
      {[] {
         uint8_t entries[2];
         tamrel::LookUpTable(DataType(DataTypeId::Uint8), 2).read(1, entries, 2);
       },
       "look-up table read of 2 entries from entry 1 beyond its 2 entries"},
      {[&] { tamrel::ArrayX<uint16_t>(array).reshape(vec({4, 2})); }, "cannot reshape 6 elements to [4, 2]"},
      {[&] { array.at(vec({2, 0})); }, "index 2 outside extent 2 of dimension 0"},
      {[&] { array.at(vec({1, 2, 0})); }, "index has 3 dimensions, the shape 2"},
      {[] { tamrel::ArrayX<uint8_t>(vec({})).at(vec({})); }, "a shape without dimensions holds no element"},
      {[] { tamrel::ArrayX<uint16_t>{Indexer(vec({4}))}; },
       "indexer elements of 1 bytes for an array of 2-byte elements"},
      {[] { tamrel::ArrayX<uint8_t>{vec({1ull << 32, 1ull << 32})}; }, "element count exceeds 64 bits"},
      {[] { tamrel::ArrayX<uint16_t>{vec({1ull << 63})}; }, "array size exceeds 64 bits"},
      {[&] { indexer.shape(size_t(2)); }, "dimension 2 of an indexer of 2 dimensions"},
      {[] { Indexer(vec({2, 3}), vec({1})); }, "stride has 1 dimensions, the shape 2"},
      {[] { Indexer(vec({2, 3}), vec({1, 2}), vec({1, 1})); }, "layout [1, 1] is not a dimension order"},
      {[] { Indexer(vec({2, 3}), tamrel::MemoryLayout(7)); }, "unknown memory layout 7"},
      {[] { Indexer(vec({2}), DataType(uint64_t(0))); }, "data type without bits"},
      {[] { Indexer(vec({4}), DataType(tamrel::PrimitiveTypeId(1), 12, 1)); }, "packed data type of 12 bits"},
      {[] { Indexer(vec({1ull << 32, 1ull << 32})).elementCount(); }, "element count exceeds 64 bits"},
      {[] { Indexer(vec({1ull << 31, 1ull << 31}), DataType(DataTypeId::Float64)).byteCount(); },
       "byte count exceeds 64 bits"},
      {[] { Indexer(vec({4}), vec({1ull << 63})).offset(vec({2})); }, "offset exceeds 64 bits"},
      {[] { Indexer(vec({4}), DataType(DataTypeId::Float64), vec({1ull << 62})); }, "byte stride exceeds 64 bits"},
      {[&] { image.remove(size_t(2)); }, "dimension index 2 out of range of [Column, Row]"},
      {[&] { image.indexDimension(tamrel::ImageDimension(3)); }, "dimension 3 not in [Column, Row]"},
      {[&] { image.add(tamrel::ImageDimension(99)); }, "not an image dimension: 99"},
      {[] { tamrel::ImageType(uint64_t(0x0100)); }, "not an image type value: 256"},
      {[] { tamrel::SpatialDirections(tamrel::Vector3d(), tamrel::Vector3d::createUniform(1)); },
       "direction (0, 0, 0) is zero or not finite"},
      {[] { tamrel::SpatialCalibrationProperty(tamrel::Vector3d(), tamrel::Vector3d::createUniform(NAN)); },
       "spacing (nan, nan, nan) is not positive"},
      {[] { tamrel::ImageInfoProperty::channelCount(tamrel::ImageInterpretation(6)); },
       "invalid image interpretation 6"},
      {[] { tamrel::ImageInfoProperty(DataType(DataTypeId::Utf8String)); },
       "image elements of type " + DataType(DataTypeId::Utf8String).toString() + " are not numeric"},
      {[] { tamrel::ImageProperties::fromProperties(nullptr, tamrel::SpatialCalibrationProperty()); },
       "properties is null"},
      {[] { VariantDataValueConverter::toInt8(VariantDataValueFactory::create(int32_t(300))); },
       "300 is out of range for int8"},
      {[&] { VariantDataValueConverter::toInt32(text); }, "\"x\" is not a number"},
      {[&] { VariantDataValueConverter::toString(text, 1); }, "index 1 out of range for a value of 1 entries"},
      {[] { VariantDataValueConverter::toString(nullptr); }, "value is null"},
      {[] { VariantDataValueFactory::create(static_cast<const char*>(nullptr)); }, "string is null"},
      {[] { VariantDataValueFactory::create(static_cast<const char**>(nullptr), 1); }, "strings are null"},
      {[] { VariantDataValueFactory::create(static_cast<const double*>(nullptr), 2); }, "elements are null"},
      {[] { tamrel::MetadataNode("a/b", nullptr); }, "invalid key \"a/b\""},
      {[&] { root->addChild(nullptr); }, "child is null"},
      {[&] { root->addChild(root); }, "node \"root\" holds \"root\""},
      {[&] { root->removeChild("zz"); }, "no child \"zz\""},
      {[&] { root->begin().value(); }, "iterator is past the last child"},
      {[] { tamrel::MetadataNodeHelper::getNode(nullptr, "a"); }, "root is null"},
      {[&] { tamrel::MetadataNodeHelper::getNode(root, "a//b"); }, "invalid path \"a//b\""},
      {[] { tamrel::Logger::init(static_cast<tamrel::LogLevel>(99)); }, "invalid log level 99"},
      {[] { tamrel::Versioning::checkCompatibility(tamrel::VersionInfo{-1, 0, 0}); }, "negative version field"},
      {[&] { tamrel::Serialization::encodeVectorXd(noVector, nullptr); }, "stream is null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(library_what(c.call), c.message);
  }
}

}  // namespace
