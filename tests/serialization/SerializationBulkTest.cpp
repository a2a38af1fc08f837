// The bulk paths of the encoders and decoders: large values and images move between the caller's
// memory and the stream without full-size temporaries, each decoded value is allocated once,
// images that keep their pixels elsewhere are read in pieces of every shape, and values land
// intact at any position of a memory stream.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <tamrel/AccessFactory.h>
#include <tamrel/ImageView.h>
#include <tamrel/Region.h>
#include <tamrel/ViewFactory.h>

#include "SerializationKinds.h"

#include "TamrelNetWrapper.h"

// Counts the allocations of at least kLarge bytes while counting is on. The library shares the
// program's operator new where shared libraries resolve it from the program (not on Windows).
namespace {
constexpr size_t kLarge = size_t(1) << 20;
std::atomic<bool> counting{false};
std::atomic<size_t> largeAllocations{0};
}  // namespace

// GCC takes these replacements for mismatched pairs of allocation and release.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
  if (counting && size >= kLarge) ++largeAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using ser::StreamHandle;
using ser::Thrown;
using ser::thrownBy;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageView;
using tamrel::Serialization;
using Stream = std::shared_ptr<tamrel::StreamAccess>;

// The large allocations that body makes.
template <class F>
size_t largeAllocationsOf(F&& body) {
  largeAllocations = 0;
  counting = true;
  body();
  counting = false;
  return largeAllocations;
}

std::vector<uint8_t> pixelsOf(ImageView& image) {
  std::vector<uint8_t> pixels(image.type().byteCount() * [&] {
    size_t n = 1;
    for (uint64_t extent : image.shape()) n *= extent;
    return n;
  }());
  image.readRegion(tamrel::RegionXu64::createFullRegion(image.shape()), pixels.data());
  return pixels;
}

std::shared_ptr<ImageView> sampleImage(tamrel::VectorXu64 shape, DataType type) {
  auto image = tamrel::ImageViewFactory::allocate(shape, type);
  std::vector<uint8_t> pixels = pixelsOf(*image);
  ser::fill(pixels.data(), pixels.size(), shape.size());
  image->writeRegion(tamrel::RegionXu64::createFullRegion(shape), pixels.data());
  return image;
}

void rewind(const Stream& stream) { stream->seek(0, tamrel::SeekOrigin::Begin); }

// Over a memory stream, encoders allocate nothing the size of the value and decoders allocate the
// new value once: no staging copy of an image, no vector read aside and copied again, the
// decoded vector handed to the caller without a copy; and a size that the stream cannot hold
// fails before anything is allocated for it.
TEST(SerializationBulk, OneAllocationPerDecodedValueNoneToEncode) {
#ifdef _WIN32
  GTEST_SKIP() << "the library's allocations do not pass through the program's operator new";
#endif
  constexpr size_t kBytes = size_t(4) << 20;
  tamrel::VectorXf vector(kBytes / sizeof(float));
  ser::fill(vector.data(), vector.size(), 1);
  tamrel::ArrayXf array(ser::shapeOf({512, 512, 4}));
  ser::fill(array.data(), array.elementCount(), 2);
  std::shared_ptr<ImageView> image = sampleImage(ser::shapeOf({1024, 2048}), DataType(DataTypeId::Uint16));
  std::shared_ptr<ImageView> readOnly = tamrel::ImageViewProvider::toReadOnly(image);

  // Room for the largest record, so that the stream itself does not grow.
  Stream stream = tamrel::StreamAccessFactory::allocate(kBytes + 4096);
  EXPECT_EQ(largeAllocationsOf([&] { Serialization::encodeVectorXf(vector, stream); }), 0u) << "vector encode";
  rewind(stream);
  void* decoded = nullptr;
  EXPECT_EQ(largeAllocationsOf([&] { decoded = CSharp_Tamrel_Serialization_DecodeVectorXf(&stream); }), 1u)
      << "vector decode";
  ASSERT_TRUE(decoded);
  EXPECT_EQ(ser::bitsOf(*static_cast<tamrel::VectorXf*>(decoded)), ser::bitsOf(vector));
  CSharp_Tamrel_delete_VectorXf(decoded);

  rewind(stream);
  EXPECT_EQ(largeAllocationsOf([&] { Serialization::encodeArrayXf(array, stream); }), 0u) << "array encode";
  rewind(stream);
  EXPECT_EQ(largeAllocationsOf([&] { decoded = CSharp_Tamrel_Serialization_DecodeArrayXf(&stream); }), 1u)
      << "array decode";
  ASSERT_TRUE(decoded);
  EXPECT_EQ(ser::bitsOf(*static_cast<tamrel::ArrayXf*>(decoded)), ser::bitsOf(array));
  CSharp_Tamrel_delete_ArrayXf(decoded);

  for (const auto& source : {image, readOnly}) {
    rewind(stream);
    EXPECT_EQ(largeAllocationsOf([&] { Serialization::encodeImageView(source, stream); }), 0u) << "image encode";
    rewind(stream);
    std::shared_ptr<ImageView> copy;
    EXPECT_EQ(largeAllocationsOf([&] { copy = Serialization::decodeImageView(stream); }), 1u) << "image decode";
    ASSERT_TRUE(copy);
    EXPECT_EQ(pixelsOf(*copy), pixelsOf(*image));
  }

  // A count of 2^27 floats (512 MiB, under the allocation cap) in a record of a few bytes.
  Stream damaged = tamrel::StreamAccessFactory::allocate(0);
  Serialization::encodeVectorXf(tamrel::VectorXf(4), damaged);
  const uint64_t count = uint64_t(1) << 27;
  damaged->seek(12, tamrel::SeekOrigin::Begin);
  damaged->write(8, &count);
  rewind(damaged);
  Thrown thrown = Thrown::Nothing;
  EXPECT_EQ(largeAllocationsOf([&] { thrown = thrownBy([&] { Serialization::decodeVectorXf(damaged); }); }), 0u);
  EXPECT_EQ(thrown, Thrown::Error);
}

// Images that keep their pixels elsewhere (a read-only view has no raw buffer) are read region by
// region: shapes whose rows are shorter or longer than a piece, with one or more axes, round trip
// over a memory stream and over a stream that moves a few bytes per call.
TEST(SerializationBulk, ImagesReadInPiecesRoundTrip) {
  struct Case {
    std::initializer_list<uint64_t> shape;
    DataTypeId type;
  };
  const Case cases[] = {
      {{70000}, DataTypeId::Uint8},        {{5, 3, 2}, DataTypeId::Uint16},  {{300, 250}, DataTypeId::Float32},
      {{40000, 3}, DataTypeId::Uint16},    {{1, 1, 70001}, DataTypeId::Int8}, {{7, 9000, 2}, DataTypeId::Float64},
      {{16384, 2, 3}, DataTypeId::Uint32},
  };
  for (const Case& c : cases) {
    std::shared_ptr<ImageView> image = sampleImage(ser::shapeOf(c.shape), DataType(c.type));
    std::shared_ptr<ImageView> readOnly = tamrel::ImageViewProvider::toReadOnly(image);
    Stream memory = tamrel::StreamAccessFactory::allocate(0);
    StreamHandle slow;
    slow.stream->maxTransfer = 1000;
    for (const Stream& stream : {memory, slow.holder}) {
      Serialization::encodeImageView(readOnly, stream);
      Serialization::encodeImageView(image, stream);
    }
    rewind(memory);
    slow.rewind();
    EXPECT_LE(slow.stream->largestRequest, size_t(64) << 10);
    for (const Stream& stream : {memory, slow.holder}) {
      for (int k = 0; k < 2; ++k) {
        std::shared_ptr<ImageView> copy = Serialization::decodeImageView(stream);
        ASSERT_TRUE(copy) << image->toString();
        EXPECT_EQ(copy->shape(), image->shape());
        EXPECT_EQ(pixelsOf(*copy), pixelsOf(*image)) << image->toString() << (k ? " raw" : " by regions");
      }
    }
  }
}

// A memory stream moves bytes intact at every distance between its bytes and the caller's,
// modulo the 4 KiB page (distances under a cache line take another copy path), with a tail
// shorter than a piece.
TEST(SerializationBulk, MemoryStreamCopiesAtEveryDistance) {
  constexpr size_t kSize = 100007;
  std::vector<uint8_t> source(kSize + 4096), target(kSize + 4096);
  ser::fill(source.data(), source.size(), 5);
  Stream stream = tamrel::StreamAccessFactory::allocate(0);
  stream->write(kSize, source.data());  // the stream's bytes stay where they are from here on
  const auto* bytes = static_cast<const uint8_t*>(stream->buffer());
  const auto base = reinterpret_cast<uintptr_t>(bytes);
  for (uintptr_t distance : {0, 1, 4, 20, 63, 64, 65, 4095}) {
    // The caller's bytes lie distance before the stream's for the write, after them for the read.
    const size_t from = (base - reinterpret_cast<uintptr_t>(source.data()) - distance) & 4095;
    rewind(stream);
    ASSERT_EQ(stream->write(kSize, source.data() + from), kSize);
    ASSERT_EQ(stream->buffer(), bytes);
    EXPECT_TRUE(std::equal(bytes, bytes + kSize, source.data() + from)) << "write at distance " << distance;
    const size_t to = (base + distance - reinterpret_cast<uintptr_t>(target.data())) & 4095;
    rewind(stream);
    ASSERT_EQ(stream->read(kSize, target.data() + to), kSize);
    EXPECT_TRUE(std::equal(bytes, bytes + kSize, target.data() + to)) << "read at distance " << distance;
  }
}

}  // namespace
