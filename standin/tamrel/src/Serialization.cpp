#include <tamrel/Serialization.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/Region.h>
#include <tamrel/View.h>

#include "internal/Frames.h"
#include "internal/Images.h"

namespace tamrel {
namespace {

// The most bytes one read or write call moves.
constexpr size_t kChunk = size_t(64) << 10;

enum class Kind : uint32_t { VectorX, Vector, Array, Matrix, Image, Frame };
constexpr const char kKindTags[][5] = {"VECX", "VECN", "ARRX", "MATN", "IMGV", "FRMV"};

template <class T>
constexpr DataTypeId elementType();
template <> constexpr DataTypeId elementType<uint8_t>() { return DataTypeId::Uint8; }
template <> constexpr DataTypeId elementType<int8_t>() { return DataTypeId::Int8; }
template <> constexpr DataTypeId elementType<uint16_t>() { return DataTypeId::Uint16; }
template <> constexpr DataTypeId elementType<int16_t>() { return DataTypeId::Int16; }
template <> constexpr DataTypeId elementType<uint32_t>() { return DataTypeId::Uint32; }
template <> constexpr DataTypeId elementType<int32_t>() { return DataTypeId::Int32; }
template <> constexpr DataTypeId elementType<uint64_t>() { return DataTypeId::Uint64; }
template <> constexpr DataTypeId elementType<int64_t>() { return DataTypeId::Int64; }
template <> constexpr DataTypeId elementType<float>() { return DataTypeId::Float32; }
template <> constexpr DataTypeId elementType<double>() { return DataTypeId::Float64; }

// The unsigned integer of T's width, through which an element's bytes are ordered.
template <size_t Bytes> struct BitsOf;
template <> struct BitsOf<1> { using type = uint8_t; };
template <> struct BitsOf<2> { using type = uint16_t; };
template <> struct BitsOf<4> { using type = uint32_t; };
template <> struct BitsOf<8> { using type = uint64_t; };

template <class T>
void putLittle(unsigned char* out, T value) {
  typename BitsOf<sizeof(T)>::type bits;
  std::memcpy(&bits, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <class T>
T getLittle(const unsigned char* in) {
  using Bits = typename BitsOf<sizeof(T)>::type;
  Bits bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<Bits>(bits | Bits(in[i]) << (8 * i));
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

// count * size, or Error when that overflows or exceeds the allocation cap.
size_t checkedBytes(uint64_t count, size_t size) {
  if (count > std::numeric_limits<size_t>::max() / size) throw Error("encoded size overflows");
  const size_t bytes = static_cast<size_t>(count) * size;
  checkAllocation(bytes);
  return bytes;
}

template <class C>
void resizeBuffer(C& buffer, size_t size) {
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(size * sizeof(buffer[0])) + " bytes");
  } catch (const std::length_error&) {
    throw Error("cannot allocate " + std::to_string(size) + " elements");
  }
}

StreamAccess& streamOf(const std::shared_ptr<StreamAccess>& stream) {
  if (!stream) throw InvalidArgument("stream is null");
  return *stream;
}

// Collects a record in a staging buffer and hands it to the stream in chunks.
class RecordWriter {
 public:
  RecordWriter(StreamAccess& stream, Kind kind, DataTypeId element) : stream_(stream) {
    resizeBuffer(buffer_, kChunk);
    put(kKindTags[static_cast<uint32_t>(kind)], 4);
    number(static_cast<uint64_t>(element));
  }

  void number(uint64_t value) {
    unsigned char bytes[8];
    putLittle(bytes, value);
    put(bytes, 8);
  }

  template <class T>
  void elements(const T* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (kChunk - used_ < sizeof(T)) drain();
      putLittle(buffer_.data() + used_, values[i]);
      used_ += sizeof(T);
    }
  }

  // Raw bytes, then a string as its length and bytes.
  void bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
      if (used_ == kChunk) drain();
      const size_t n = std::min(size - done, kChunk - used_);
      put(p + done, n);
      done += n;
    }
  }
  void text(const std::string& value) {
    number(value.size());
    bytes(value.data(), value.size());
  }

  // Writes what is left of the record.
  void finish() { drain(); }

 private:
  void put(const void* bytes, size_t size) {
    if (kChunk - used_ < size) drain();
    std::memcpy(buffer_.data() + used_, bytes, size);
    used_ += size;
  }

  void drain() {
    size_t done = 0;
    while (done < used_) {
      const size_t written = stream_.write(used_ - done, buffer_.data() + done);
      if (written == 0 || written > used_ - done) throw Error("stream did not take the encoded data");
      done += written;
    }
    used_ = 0;
  }

  StreamAccess& stream_;
  std::vector<unsigned char> buffer_;
  size_t used_ = 0;
};

// Reads one record, exactly its bytes and no more.
class RecordReader {
 public:
  // A record of kind and that element type.
  RecordReader(StreamAccess& stream, Kind kind, DataTypeId element) : stream_(stream) {
    unsigned char head[12];
    exactly(head, sizeof head);
    checkKind(head, kind);
    if (getLittle<uint64_t>(head + 4) != static_cast<uint64_t>(element))
      throw InvalidArgument("the stream holds a record of another element type");
  }

  // A record whose element type the caller reads (number()), or none at all: opened() is false
  // when the stream has no byte left where the record would start.
  RecordReader(StreamAccess& stream, Kind kind) : stream_(stream) {
    unsigned char tag[4];
    opened_ = exactly(tag, sizeof tag, true);
    if (opened_) checkKind(tag, kind);
  }
  bool opened() const { return opened_; }

  std::string text() {
    const std::vector<uint8_t> bytes = elements<uint8_t>(number());
    return std::string(bytes.begin(), bytes.end());
  }

  uint64_t number() {
    unsigned char bytes[8];
    exactly(bytes, 8);
    return getLittle<uint64_t>(bytes);
  }

  // A fixed size of the record, which must be expected.
  void size(uint64_t expected) {
    if (number() != expected) throw InvalidArgument("the stream holds a record of another size");
  }

  // count elements. The buffer grows with the bytes that arrive, so that a damaged count fails as
  // truncated data without allocating for it first.
  template <class T>
  std::vector<T> elements(uint64_t count) {
    checkedBytes(count, sizeof(T));
    std::vector<T> values;
    std::vector<unsigned char> chunk;
    resizeBuffer(chunk, static_cast<size_t>(std::min<uint64_t>(count * sizeof(T), kChunk)));
    while (values.size() < count) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(count - values.size(), kChunk / sizeof(T)));
      exactly(chunk.data(), n * sizeof(T));
      const size_t old = values.size();
      resizeBuffer(values, old + n);
      for (size_t i = 0; i < n; ++i) values[old + i] = getLittle<T>(chunk.data() + i * sizeof(T));
    }
    return values;
  }

 private:
  static void checkKind(const unsigned char* tag, Kind kind) {
    if (std::memcmp(tag, kKindTags[static_cast<uint32_t>(kind)], 4) != 0)
      throw InvalidArgument("the stream holds a record of another kind");
  }

  // False, with endAllowed, when the stream ends before the record's first byte.
  bool exactly(void* buffer, size_t size, bool endAllowed = false) {
    size_t done = 0;
    while (done < size) {
      const size_t got = stream_.read(size - done, static_cast<unsigned char*>(buffer) + done);
      if (got > size - done) throw Error("stream read more than asked");
      if (got == 0) {
        if (started_ || done != 0) throw Error("truncated data");
        if (endAllowed) return false;
        throw Error("end of stream: no encoded value");
      }
      done += got;
    }
    started_ = true;
    return true;
  }

  StreamAccess& stream_;
  bool started_ = false;
  bool opened_ = true;
};

// One record: the header, the sizes (and an array's extents), then count elements.
template <class T>
void writeRecord(StreamAccess& stream, Kind kind, std::initializer_list<uint64_t> sizes, const T* values,
                 size_t count, const VectorXu64* extents = nullptr) {
  RecordWriter record(stream, kind, elementType<T>());
  for (uint64_t size : sizes) record.number(size);
  if (extents) record.elements(extents->data(), extents->size());
  record.elements(values, count);
  record.finish();
}

template <class T>
void encodeValue(const VectorX<T>& value, StreamAccess& stream) {
  writeRecord(stream, Kind::VectorX, {value.size()}, value.data(), value.size());
}
template <class T, size_t N>
void encodeValue(const Vector<T, N>& value, StreamAccess& stream) {
  writeRecord(stream, Kind::Vector, {N}, value.begin(), N);
}
template <class T, size_t N>
void encodeValue(const Matrix<T, N>& value, StreamAccess& stream) {
  writeRecord(stream, Kind::Matrix, {N, N}, value.data(), N * N);
}
template <class T>
void encodeValue(const ArrayX<T>& value, StreamAccess& stream) {
  writeRecord(stream, Kind::Array, {value.shape().size()}, value.data(), value.elementCount(), &value.shape());
}

template <class V>
struct Type {};

template <class T>
VectorX<T> decodeValue(Type<VectorX<T>>, StreamAccess& stream) {
  RecordReader record(stream, Kind::VectorX, elementType<T>());
  const std::vector<T> values = record.elements<T>(record.number());
  VectorX<T> result(values.size());
  std::copy(values.begin(), values.end(), result.begin());
  return result;
}

template <class T, size_t N>
T* storage(Vector<T, N>& value) {
  return value.begin();
}
template <class T, size_t N>
T* storage(Matrix<T, N>& value) {
  return value.data();
}

// A value of fixed sizes, which the record must have.
template <class V, class T = typename V::ValueType>
V decodeFixed(StreamAccess& stream, Kind kind, std::initializer_list<uint64_t> sizes, size_t count) {
  RecordReader record(stream, kind, elementType<T>());
  for (uint64_t size : sizes) record.size(size);
  const std::vector<T> values = record.elements<T>(count);
  V result;
  std::copy(values.begin(), values.end(), storage(result));
  return result;
}
template <class T, size_t N>
Vector<T, N> decodeValue(Type<Vector<T, N>>, StreamAccess& stream) {
  return decodeFixed<Vector<T, N>>(stream, Kind::Vector, {N}, N);
}
template <class T, size_t N>
Matrix<T, N> decodeValue(Type<Matrix<T, N>>, StreamAccess& stream) {
  return decodeFixed<Matrix<T, N>>(stream, Kind::Matrix, {N, N}, N * N);
}

template <class T>
ArrayX<T> decodeValue(Type<ArrayX<T>>, StreamAccess& stream) {
  RecordReader record(stream, Kind::Array, elementType<T>());
  const std::vector<uint64_t> extents = record.elements<uint64_t>(record.number());
  // No dimensions, no elements; else the product of the extents.
  uint64_t count = extents.empty() ? 0 : 1;
  for (uint64_t extent : extents) {
    if (extent != 0 && count > std::numeric_limits<uint64_t>::max() / extent)
      throw Error("encoded array size overflows");
    count *= extent;
  }
  const std::vector<T> values = record.elements<T>(count);
  VectorXu64 shape(extents.size());
  std::copy(extents.begin(), extents.end(), shape.begin());
  ArrayX<T> result(shape);
  std::copy(values.begin(), values.end(), result.data());
  return result;
}

// ---- views ------------------------------------------------------------------------------------

template <class V>
V& viewOf(const std::shared_ptr<V>& view, const char* name) {
  if (!view) throw InvalidArgument(std::string(name) + " is null");
  return *view;
}

const DataType kStrings(DataTypeId::Utf8String);
internal::Origin decodedOrigin() { return {DataOrigin::Decoded, "decode", {}}; }

void putDoubles(RecordWriter& record, const Vector3d& value) { record.elements(value.begin(), 3); }
Vector3d getVector3d(RecordReader& record) {
  const std::vector<double> values = record.elements<double>(3);
  Vector3d result;
  std::copy(values.begin(), values.end(), result.begin());
  return result;
}

void encodeProperties(RecordWriter& record, const ImageProperties* properties) {
  record.number(properties ? 1 : 0);
  if (!properties) return;
  const SpatialCalibrationProperty& calibration = properties->calibration();
  putDoubles(record, calibration.origin());
  putDoubles(record, calibration.spacing());
  putDoubles(record, calibration.directions().columnDirection);
  putDoubles(record, calibration.directions().rowDirection);
  putDoubles(record, calibration.directions().sliceDirection);
  record.text(calibration.unit());
  const ImageInfoProperty& info = properties->imageInfo();
  record.number(info.axesInterpretation().value());
  record.number(static_cast<uint64_t>(static_cast<int64_t>(info.interpretation())));
  record.number(info.hasAlpha() ? 1 : 0);
  record.number(info.bitDepth());
  const Vector2d range = info.valueRange();
  record.elements(range.begin(), 2);
}

std::shared_ptr<ImageProperties> decodeProperties(RecordReader& record) {
  const uint64_t present = record.number();
  if (present > 1) throw InvalidArgument("the stream holds damaged image properties");
  if (present == 0) return nullptr;
  const Vector3d origin = getVector3d(record);
  const Vector3d spacing = getVector3d(record);
  SpatialDirections directions;
  directions.columnDirection = getVector3d(record);
  directions.rowDirection = getVector3d(record);
  directions.sliceDirection = getVector3d(record);
  const std::string unit = record.text();
  const ImageType axes(record.number());
  const auto interpretation = static_cast<ImageInterpretation>(static_cast<int32_t>(record.number()));
  const bool alpha = record.number() != 0;
  const uint64_t bitDepth = record.number();
  const std::vector<double> range = record.elements<double>(2);
  Vector2d valueRange;
  std::copy(range.begin(), range.end(), valueRange.begin());
  return ImageProperties::fromProperties(
      SpatialCalibrationProperty(origin, spacing, directions, unit),
      ImageInfoProperty(axes, interpretation, alpha, static_cast<size_t>(bitDepth), valueRange));
}

// Everything is read from the image before the first byte is written.
void encodeImage(ImageView& image, StreamAccess& stream) {
  const VectorXu64 shape = image.shape();
  const DataType type = image.type();
  const std::shared_ptr<ImageProperties> properties = image.properties();
  std::vector<uint8_t> pixels;
  resizeBuffer(pixels, internal::blockBytes(shape, type.byteCount()));
  image.readRegion(RegionXu64::createFullRegion(shape), pixels.data());

  RecordWriter record(stream, Kind::Image, static_cast<DataTypeId>(type.id()));
  record.number(shape.size());
  record.elements(shape.data(), shape.size());
  encodeProperties(record, properties.get());
  record.bytes(pixels.data(), pixels.size());
  record.finish();
  stream.flush();
}

std::shared_ptr<ImageView> decodeImage(StreamAccess& stream) {
  RecordReader record(stream, Kind::Image);
  if (!record.opened()) return nullptr;
  const DataType type(record.number());
  const std::vector<uint64_t> extents = record.elements<uint64_t>(record.number());
  VectorXu64 shape(extents.size());
  std::copy(extents.begin(), extents.end(), shape.begin());
  std::shared_ptr<ImageProperties> properties = decodeProperties(record);
  const std::vector<uint8_t> pixels = record.elements<uint8_t>(internal::blockBytes(shape, type.byteCount()));
  std::shared_ptr<ImageView> image = internal::makeMemoryImage(shape, type, std::move(properties), nullptr,
                                                               decodedOrigin());
  image->writeRegion(RegionXu64::createFullRegion(shape), pixels.data());
  return image;
}

void encodeFrame(DataFrameView& frame, StreamAccess& stream) {
  const Vector2u64 shape = frame.shape();
  const auto units = ColumnUnitExtension::cast(frame.extension(ColumnUnitExtension::EXTENSION_ID));
  RecordWriter record(stream, Kind::Frame, DataTypeId(0));
  record.number(shape.at(0));
  record.number(shape.at(1));
  const size_t rows = static_cast<size_t>(shape.at(1));
  for (size_t column = 0; column < shape.at(0); ++column) {
    const DataType type = frame.columnDataType(column);
    record.text(frame.columnName(column));
    record.number(type.id());
    record.text(units ? units->unit(column) : std::string());
    if (type == kStrings) {
      std::vector<std::string> cells;
      resizeBuffer(cells, rows);
      frame.read(column, 0, rows, cells.data());
      for (const std::string& cell : cells) record.text(cell);
    } else {
      std::vector<uint8_t> cells;
      resizeBuffer(cells, checkedBytes(rows, type.byteCount()));
      frame.read(column, 0, rows, cells.data());
      record.bytes(cells.data(), cells.size());
    }
  }
  record.finish();
  stream.flush();
}

// The column table is read whole before the frame is made.
std::shared_ptr<DataFrameView> decodeFrame(StreamAccess& stream) {
  RecordReader record(stream, Kind::Frame);
  if (!record.opened()) return nullptr;
  if (record.number() != 0) throw InvalidArgument("the stream holds a record of another element type");
  Vector2u64 shape;
  shape.setAt(0, record.number());
  shape.setAt(1, record.number());
  // Nothing is allocated for the counts themselves: a damaged count fails as truncated data.
  const size_t columns = static_cast<size_t>(shape.at(0));
  const size_t rows = static_cast<size_t>(shape.at(1));
  struct Column {
    std::string name;
    DataType type;
    std::string unit;
    std::vector<std::string> texts;
    std::vector<uint8_t> bytes;
  };
  std::vector<Column> table;
  while (table.size() < columns) {
    Column column;
    column.name = record.text();
    column.type = DataType(record.number());
    column.unit = record.text();
    if (column.type == kStrings) {
      while (column.texts.size() < rows) column.texts.push_back(record.text());
    } else {
      column.bytes = record.elements<uint8_t>(checkedBytes(rows, column.type.byteCount()));
    }
    table.push_back(std::move(column));
  }
  std::vector<std::string> names;
  std::vector<DataType> types;
  for (const Column& column : table) {
    names.push_back(column.name);
    types.push_back(column.type);
  }
  std::shared_ptr<DataFrameView> frame = internal::makeDataFrame(shape, names.data(), types.data(), decodedOrigin());
  for (size_t i = 0; i < columns; ++i) {
    const Column& column = table[i];
    if (!column.unit.empty()) frame->setUnit(i, column.unit);
    if (column.type == kStrings) {
      frame->write(i, 0, rows, column.texts.data());
    } else {
      frame->write(i, 0, rows, column.bytes.data());
    }
  }
  return frame;
}

}  // namespace

#define TAMREL_SERIALIZATION_DEFINE(A)                                                      \
  void Serialization::encode##A(const A& value, std::shared_ptr<StreamAccess> stream) {    \
    encodeValue(value, streamOf(stream));                                                   \
  }                                                                                         \
  A Serialization::decode##A(std::shared_ptr<StreamAccess> stream) {                        \
    return decodeValue(Type<A>(), streamOf(stream));                                        \
  }
TAMREL_SERIALIZED_VALUES(TAMREL_SERIALIZATION_DEFINE)
#undef TAMREL_SERIALIZATION_DEFINE

void Serialization::encodeImageView(std::shared_ptr<ImageView> image, std::shared_ptr<StreamAccess> stream) {
  ImageView& view = viewOf(image, "image");
  encodeImage(view, streamOf(stream));
}
std::shared_ptr<ImageView> Serialization::decodeImageView(std::shared_ptr<StreamAccess> stream) {
  return decodeImage(streamOf(stream));
}
void Serialization::encodeDataFrameView(std::shared_ptr<DataFrameView> frame, std::shared_ptr<StreamAccess> stream) {
  DataFrameView& view = viewOf(frame, "data frame");
  encodeFrame(view, streamOf(stream));
}
std::shared_ptr<DataFrameView> Serialization::decodeDataFrameView(std::shared_ptr<StreamAccess> stream) {
  return decodeFrame(streamOf(stream));
}

}  // namespace tamrel
