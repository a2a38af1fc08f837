// Encoding and decoding of image and data-frame views through the C ABI: round trips, the clean
// end of a stream, damaged records, empty arguments and the two catch kinds of the encoders.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/AccessFactory.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageView.h>
#include <tamrel/Region.h>
#include <tamrel/View.h>
#include <tamrel/ViewFactory.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "SerializationKinds.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using ser::StreamHandle;
using ser::Thrown;
using tamrel::DataFrameView;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageView;

constexpr const char* kFixedText = "C++ tamrel::Error exception thrown";
const DataType kStrings(DataTypeId::Utf8String);

// A test stream that counts its flushes.
class FlushCounting : public ser::TestStream {
 public:
  size_t flushes = 0;
  void flush() override { ++flushes; }
};
StreamHandle flushCounting() {
  StreamHandle s;
  s.stream = std::make_shared<FlushCounting>();
  s.holder = s.stream;
  return s;
}

std::vector<uint8_t> pixelsOf(ImageView& image) {
  std::vector<uint8_t> pixels(image.type().byteCount() * [&] {
    size_t n = 1;
    for (size_t i = 0; i < image.shape().size(); ++i) n *= image.shape()[i];
    return n;
  }());
  image.readRegion(tamrel::RegionXu64::createFullRegion(image.shape()), pixels.data());
  return pixels;
}

// An image of the given shape and type with every byte set and calibrated away from the defaults.
std::shared_ptr<ImageView> sampleImage(std::initializer_list<uint64_t> extents, DataType type, uint64_t seed) {
  auto image = tamrel::ImageViewFactory::allocate(ser::shapeOf(extents), type);
  std::vector<uint8_t> pixels = pixelsOf(*image);
  ser::fill(pixels.data(), pixels.size(), seed);
  image->writeRegion(tamrel::RegionXu64::createFullRegion(image->shape()), pixels.data());
  image->setSpatialOrigin(tamrel::Vector3d(tamrel::VectorXd(0), -2.5));
  image->setSpatialSpacing(tamrel::Vector3d(tamrel::VectorXd(0), 0.25 * double(seed)));
  image->setSpatialUnit("mm");
  image->setBitDepth(type.bitDepth() - 1);
  return image;
}

// Two columns, numbers and strings, with a unit and an empty string among the cells.
std::shared_ptr<DataFrameView> sampleFrame() {
  const std::string names[] = {"length", "label"};
  const DataType types[] = {DataType(DataTypeId::Float64), kStrings};
  tamrel::Vector2u64 shape;
  shape.setAt(0, 2);
  shape.setAt(1, 3);
  auto frame = tamrel::DataFrameViewFactory::allocate(shape, names, types);
  const double lengths[] = {1.5, -0.0, 1e300};
  const std::string labels[] = {"first", "", "dritte \xC3\xA9tape"};
  frame->write(0, 0, 3, lengths);
  frame->write(1, 0, 3, labels);
  frame->setUnit(0, "mm");
  return frame;
}

// The view behind a decoded handle, of which the handle holds the only reference.
template <class V>
std::shared_ptr<V> take(void* handle, void (*destroy)(void*)) {
  if (!handle) return nullptr;
  auto* held = static_cast<std::shared_ptr<V>*>(handle);
  EXPECT_EQ(held->use_count(), 1);
  std::shared_ptr<V> view = *held;
  destroy(handle);
  return view;
}
std::shared_ptr<ImageView> decodeImage(StreamHandle& s) {
  return take<ImageView>(CSharp_Tamrel_Serialization_DecodeImageView(s.handle()), CSharp_Tamrel_delete_ImageView);
}
std::shared_ptr<DataFrameView> decodeFrame(StreamHandle& s) {
  return take<DataFrameView>(CSharp_Tamrel_Serialization_DecodeDataFrameView(s.handle()),
                             CSharp_Tamrel_delete_DataFrameView);
}

class SerializationViews : public Caller {};

// Two images, one record after the other: each comes back as a new in-memory image with the
// shape, type, pixels and properties of its original; then the stream ends cleanly and the
// decode gives null without a report. Each encode ends with one flush.
TEST_F(SerializationViews, ImagesRoundTripInOrderThenNullAtTheEnd) {
  std::shared_ptr<ImageView> originals[] = {sampleImage({5, 3, 2}, DataType(DataTypeId::Uint16), 1),
                                            sampleImage({300, 250}, DataType(DataTypeId::Float32), 2)};
  StreamHandle s = flushCounting();
  for (auto& original : originals) CSharp_Tamrel_Serialization_EncodeImageView(&original, s.handle());
  ExpectNoReport();
  EXPECT_EQ(static_cast<FlushCounting&>(*s.stream).flushes, 2u);
  s.rewind();
  for (auto& original : originals) {
    std::shared_ptr<ImageView> image = decodeImage(s);
    ASSERT_TRUE(image);
    EXPECT_NE(image, original);
    EXPECT_EQ(image->shape(), original->shape());
    EXPECT_EQ(image->type(), original->type());
    EXPECT_EQ(pixelsOf(*image), pixelsOf(*original));
    ASSERT_TRUE(image->properties());
    EXPECT_EQ(*image->properties(), *original->properties());
    ASSERT_TRUE(image->viewOrigin());
    EXPECT_EQ(image->viewOrigin()->dataOrigin(), tamrel::DataOrigin::Decoded);
    EXPECT_EQ(image->viewOrigin()->parentCount(), 0u);
  }
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_Serialization_DecodeImageView(s.handle()), nullptr);
  ExpectNoReport();
  EXPECT_EQ(originals[0].use_count(), 1);
  EXPECT_EQ(s.holder.use_count(), 2);
}

// The decoded pixels come from the stream alone. From the library's own memory stream the whole
// record gives the encoded pixels and one without its last byte no image at all; a caller's
// stream that reports the pixel bytes as read without writing them leaves them zero.
TEST_F(SerializationViews, DecodedPixelsComeFromTheStreamAlone) {
  constexpr uint64_t kColumns = 40, kRows = 30;  // 2400 bytes of uint16 pixels, read in one piece
  constexpr size_t kPixelBytes = kColumns * kRows * 2;
  std::shared_ptr<ImageView> original = sampleImage({kColumns, kRows}, DataType(DataTypeId::Uint16), 5);
  StreamHandle encoded;
  tamrel::Serialization::encodeImageView(original, encoded.holder);
  const std::vector<uint8_t>& record = encoded.stream->bytes;
  ASSERT_GT(record.size(), kPixelBytes);

  for (const size_t size : {record.size(), record.size() - 1}) {
    SCOPED_TRACE(size);
    std::shared_ptr<tamrel::StreamAccess> memory = tamrel::StreamAccessFactory::allocate(0);
    ASSERT_EQ(memory->write(size, record.data()), size);
    memory->seek(0, tamrel::SeekOrigin::Begin);
    std::shared_ptr<ImageView> image = take<ImageView>(CSharp_Tamrel_Serialization_DecodeImageView(&memory),
                                                       CSharp_Tamrel_delete_ImageView);
    if (size == record.size()) {
      ASSERT_TRUE(image);
      EXPECT_EQ(pixelsOf(*image), pixelsOf(*original));
      ExpectNoReport();
    } else {
      EXPECT_FALSE(image);
      ExpectError(Error::Application, kFixedText);
    }
  }

  // The pixels are the record's last bytes.
  class Careless : public ser::TestStream {
   public:
    size_t read(size_t size, void* buffer) override {
      const size_t pixels = bytes.size() - kPixelBytes;
      if (position < pixels) return TestStream::read(std::min(size, pixels - position), buffer);
      const size_t n = std::min(size, bytes.size() - position);
      position += n;
      return n;
    }
  };
  StreamHandle careless;
  careless.stream = std::make_shared<Careless>();
  careless.holder = careless.stream;
  careless.stream->bytes = record;
  std::shared_ptr<ImageView> image = decodeImage(careless);
  ASSERT_TRUE(image);
  EXPECT_EQ(pixelsOf(*image), std::vector<uint8_t>(kPixelBytes, 0));
  ExpectNoReport();
}

// A frame of a numeric and a string column keeps names, types, units and cells; a frame of no
// columns comes back as one; the end of the stream then gives null without a report.
TEST_F(SerializationViews, DataFramesRoundTripThenNullAtTheEnd) {
  std::shared_ptr<DataFrameView> originals[] = {sampleFrame(), tamrel::DataFrameViewFactory::allocate()};
  StreamHandle s = flushCounting();
  for (auto& original : originals) CSharp_Tamrel_Serialization_EncodeDataFrameView(&original, s.handle());
  ExpectNoReport();
  EXPECT_EQ(static_cast<FlushCounting&>(*s.stream).flushes, 2u);
  s.rewind();

  std::shared_ptr<DataFrameView> frame = decodeFrame(s);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->shape(), originals[0]->shape());
  EXPECT_EQ(frame->columnName(0), "length");
  EXPECT_EQ(frame->columnName(1), "label");
  EXPECT_EQ(frame->columnDataType(0), DataType(DataTypeId::Float64));
  EXPECT_EQ(frame->columnDataType(1), kStrings);
  EXPECT_EQ(frame->unit(0), "mm");
  EXPECT_EQ(frame->unit(1), "");
  double lengths[3];
  std::string labels[3];
  frame->read(0, 0, 3, lengths);
  frame->read(1, 0, 3, labels);
  EXPECT_EQ(lengths[0], 1.5);
  EXPECT_TRUE(std::signbit(lengths[1]));
  EXPECT_EQ(lengths[2], 1e300);
  EXPECT_EQ(labels[0], "first");
  EXPECT_EQ(labels[1], "");
  EXPECT_EQ(labels[2], "dritte \xC3\xA9tape");
  EXPECT_EQ(frame->viewOrigin()->dataOrigin(), tamrel::DataOrigin::Decoded);

  std::shared_ptr<DataFrameView> empty = decodeFrame(s);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->shape(), originals[1]->shape());
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_Serialization_DecodeDataFrameView(s.handle()), nullptr);
  ExpectNoReport();
}

// A record cut anywhere, inside its head or in its last byte, and a record of the other view
// kind, fail as the fixed text with a null result: only a stream with no byte left is a clean end.
TEST_F(SerializationViews, DamagedRecordsReportTheFixedText) {
  std::shared_ptr<ImageView> image = sampleImage({4, 3}, DataType(DataTypeId::Uint8), 3);
  std::shared_ptr<DataFrameView> frame = sampleFrame();
  StreamHandle images, frames;
  tamrel::Serialization::encodeImageView(image, images.holder);
  tamrel::Serialization::encodeDataFrameView(frame, frames.holder);
  struct Case {
    const char* what;
    StreamHandle stream;
    void* (*decode)(void*);
  };
  Case cases[] = {
      {"image cut in its tag", images.prefix(2), CSharp_Tamrel_Serialization_DecodeImageView},
      {"image cut in its properties", images.prefix(60), CSharp_Tamrel_Serialization_DecodeImageView},
      {"image without its last byte", images.prefix(images.stream->bytes.size() - 1),
       CSharp_Tamrel_Serialization_DecodeImageView},
      {"frame cut in its sizes", frames.prefix(14), CSharp_Tamrel_Serialization_DecodeDataFrameView},
      {"frame without its last byte", frames.prefix(frames.stream->bytes.size() - 1),
       CSharp_Tamrel_Serialization_DecodeDataFrameView},
      {"frame read as image", frames.prefix(frames.stream->bytes.size()), CSharp_Tamrel_Serialization_DecodeImageView},
      {"image read as frame", images.prefix(images.stream->bytes.size()),
       CSharp_Tamrel_Serialization_DecodeDataFrameView},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.decode(c.stream.handle()), nullptr);
    ExpectError(Error::Application, kFixedText);
    EXPECT_EQ(c.stream.holder.use_count(), 2);
  }
}

// Null handles are not the binding's to check: the library gets empty pointers, the view before
// the stream, and refuses them. The image encoder and the decoders report the fixed text, the
// data-frame encoder the library's message; an empty view leaves the stream untouched.
TEST_F(SerializationViews, NullArgumentsReachTheLibrary) {
  std::shared_ptr<ImageView> image = sampleImage({2, 2}, DataType(DataTypeId::Uint8), 4);
  std::shared_ptr<DataFrameView> frame = sampleFrame();
  StreamHandle s;

  CSharp_Tamrel_Serialization_EncodeImageView(nullptr, s.handle());
  ExpectError(Error::Application, kFixedText);
  CSharp_Tamrel_Serialization_EncodeImageView(&image, nullptr);
  ExpectError(Error::Application, kFixedText);

  using caller::library_what;
  using tamrel::Serialization;
  CSharp_Tamrel_Serialization_EncodeDataFrameView(nullptr, s.handle());
  ExpectInvalid(library_what([&] { Serialization::encodeDataFrameView(nullptr, s.holder); }));
  CSharp_Tamrel_Serialization_EncodeDataFrameView(nullptr, nullptr);
  ExpectInvalid(library_what([] { Serialization::encodeDataFrameView(nullptr, nullptr); }));
  CSharp_Tamrel_Serialization_EncodeDataFrameView(&frame, nullptr);
  ExpectInvalid(library_what([&] { Serialization::encodeDataFrameView(frame, nullptr); }));
  EXPECT_EQ(s.stream->calls, 0u);

  EXPECT_EQ(CSharp_Tamrel_Serialization_DecodeImageView(nullptr), nullptr);
  ExpectError(Error::Application, kFixedText);
  EXPECT_EQ(CSharp_Tamrel_Serialization_DecodeDataFrameView(nullptr), nullptr);
  ExpectError(Error::Application, kFixedText);
  EXPECT_EQ(image.use_count(), 1);
  EXPECT_EQ(frame.use_count(), 1);
}

// The same exception from the stream reaches the caller differently through the two encoders:
// the data-frame encoder by its type and message, the image encoder as the fixed text. A
// write-only image cannot be read, so its encode fails the same way and writes nothing.
TEST_F(SerializationViews, EncodersTranslateByTheirOwnCatchKinds) {
  std::shared_ptr<ImageView> image = sampleImage({3, 2}, DataType(DataTypeId::Int16), 5);
  std::shared_ptr<DataFrameView> frame = sampleFrame();
  const std::string message = "write refused by the test stream";
  for (Thrown kind : {Thrown::InvalidArgument, Thrown::NotImplemented, Thrown::Error}) {
    StreamHandle s;
    s.stream->writeThrows = kind;
    CSharp_Tamrel_Serialization_EncodeImageView(&image, s.handle());
    ExpectError(Error::Application, kFixedText);
    CSharp_Tamrel_Serialization_EncodeDataFrameView(&frame, s.handle());
    if (kind == Thrown::InvalidArgument) ExpectInvalid(message);
    if (kind == Thrown::NotImplemented) ExpectError(Error::InvalidOperation, message);
    if (kind == Thrown::Error) ExpectError(Error::Application, message);
    EXPECT_EQ(s.holder.use_count(), 2);
  }

  std::shared_ptr<ImageView> writeOnly = tamrel::ImageViewProvider::toWriteOnly(image);
  StreamHandle s;
  CSharp_Tamrel_Serialization_EncodeImageView(&writeOnly, s.handle());
  ExpectError(Error::Application, kFixedText);
  EXPECT_TRUE(s.stream->bytes.empty());
}

}  // namespace
