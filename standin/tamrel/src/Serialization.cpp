#include <tamrel/Serialization.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/Metadata.h>
#include <tamrel/Region.h>
#include <tamrel/Variant.h>
#include <tamrel/View.h>

#include "internal/AccessDetail.h"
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

// Whether the host keeps numbers big-endian; the records keep them little-endian.
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kBigEndianHost = true;
#else
constexpr bool kBigEndianHost = false;
#endif

// Turns count elements of size bytes between host and little-endian order, in place: nothing on
// a little-endian host or for single bytes.
void swapToLittle(void* data, size_t count, size_t size) {
  if (!kBigEndianHost || size == 1) return;
  auto* p = static_cast<unsigned char*>(data);
  for (size_t i = 0; i < count; ++i, p += size) std::reverse(p, p + size);
}

void putNumber(unsigned char* out, uint64_t value) {
  for (size_t i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
uint64_t getNumber(const unsigned char* in) {
  uint64_t value = 0;
  for (size_t i = 0; i < 8; ++i) value |= uint64_t(in[i]) << (8 * i);
  return value;
}

// count * size, or Error when that overflows or exceeds the allocation cap.
size_t checkedBytes(uint64_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) throw Error("encoded size overflows");
  const size_t bytes = static_cast<size_t>(count) * size;
  checkAllocation(bytes);
  return bytes;
}

// A buffer of bytes that starts uninitialised: nothing is spent clearing what is overwritten.
class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(size_t size) : size_(size) {
    checkAllocation(size);
    try {
      data_.reset(new unsigned char[size]);
    } catch (const std::bad_alloc&) {
      throw Error("cannot allocate " + std::to_string(size) + " bytes");
    }
  }
  unsigned char* data() const noexcept { return data_.get(); }
  size_t size() const noexcept { return size_; }

 private:
  std::unique_ptr<unsigned char[]> data_;
  size_t size_ = 0;
};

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

// Hands a record to the stream: small items gather in a buffer of its own, runs of bytes that do
// not fit there go to the stream straight from where they lie, in calls of at most kChunk.
class RecordWriter {
 public:
  RecordWriter(StreamAccess& stream, Kind kind, DataTypeId element) : stream_(stream) {
    put(kKindTags[static_cast<uint32_t>(kind)], 4);
    number(static_cast<uint64_t>(element));
  }

  void number(uint64_t value) {
    unsigned char bytes[8];
    putNumber(bytes, value);
    put(bytes, 8);
  }

  // count elements of size bytes in host order, written little-endian.
  void elements(const void* values, size_t count, size_t size) {
    if (!kBigEndianHost || size == 1) return bytes(values, count * size);
    const auto* p = static_cast<const unsigned char*>(values);
    for (size_t done = 0; done < count;) {
      if (kStage - used_ < size) drain();
      const size_t n = std::min(count - done, (kStage - used_) / size);
      std::memcpy(stage_ + used_, p + done * size, n * size);
      swapToLittle(stage_ + used_, n, size);
      used_ += n * size;
      done += n;
    }
  }
  template <class T>
  void elements(const T* values, size_t count) {
    elements(values, count, sizeof(T));
  }

  // Raw bytes as they are; then a string as its length and bytes. A run of kDirect bytes or more
  // costs less as a stream call of its own than as a copy into the buffer.
  void bytes(const void* data, size_t size) {
    if (size == 0) return;
    if (size < kDirect && size <= kStage - used_) return put(data, size);
    drain();
    send(static_cast<const unsigned char*>(data), size);
  }
  void text(const char* data, size_t size) {
    number(size);
    bytes(data, size);
  }
  void text(const std::string& value) { text(value.data(), value.size()); }

  // Writes what is left of the record.
  void finish() { drain(); }

 private:
  // The buffer takes the headers and small items of a record: one stream call for most records.
  static constexpr size_t kStage = 4096;
  static constexpr size_t kDirect = 512;

  void put(const void* bytes, size_t size) {
    if (kStage - used_ < size) drain();
    std::memcpy(stage_ + used_, bytes, size);
    used_ += size;
  }

  void drain() {
    if (used_ == 0) return;
    send(stage_, used_);
    used_ = 0;
  }

  void send(const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      const size_t ask = std::min(size - done, kChunk);
      const size_t written = stream_.write(ask, data + done);
      if (written == 0 || written > ask) throw Error("stream did not take the encoded data");
      done += written;
    }
  }

  StreamAccess& stream_;
  size_t used_ = 0;
  unsigned char stage_[kStage];
};

// Reads one record, exactly its bytes and no more.
//
// Sizes that a record claims are checked before anything is allocated for them: against the
// bytes the stream has left where the stream can tell (a stream with Seek and Buffer: its buffer
// size less its position), and otherwise by taking the data in pieces as it arrives, so that a
// damaged size fails as truncated data with no more allocated than the bytes that came.
class RecordReader {
 public:
  // A record of kind and that element type.
  RecordReader(StreamAccess& stream, Kind kind, DataTypeId element) : stream_(stream) {
    unsigned char head[12];
    exactly(head, sizeof head);
    checkKind(head, kind);
    if (getNumber(head + 4) != static_cast<uint64_t>(element))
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

  uint64_t number() {
    unsigned char bytes[8];
    exactly(bytes, 8);
    return getNumber(bytes);
  }

  // A fixed size of the record, which must be expected.
  void size(uint64_t expected) {
    if (number() != expected) throw InvalidArgument("the stream holds a record of another size");
  }

  // count elements of size bytes, little-endian in the record, in host order into the storage
  // that make() returns. make is called once, when the record has shown that it holds the
  // elements (or where the stream cannot tell, once they have arrived).
  template <class Make>
  void elements(uint64_t count, size_t size, Make make) {
    const size_t bytes = checkedBytes(count, size);
    void* out = nullptr;
    if (bytes <= kChunk || holds(bytes)) {
      out = make();
      exactly(out, bytes);
    } else {
      // In pieces that double with what has come, then one copy into the storage.
      std::vector<Bytes> pieces;
      for (size_t done = 0; done < bytes;) {
        pieces.emplace_back(std::min(bytes - done, std::max(kChunk, done)));
        exactly(pieces.back().data(), pieces.back().size());
        done += pieces.back().size();
      }
      out = make();
      auto* at = static_cast<unsigned char*>(out);
      for (const Bytes& piece : pieces) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
      }
    }
    swapToLittle(out, static_cast<size_t>(count), size);
  }
  template <class T>
  void elements(T* values, size_t count) {
    elements(count, sizeof(T), [&] { return static_cast<void*>(values); });
  }

  std::string text() {
    std::string value;
    const uint64_t length = number();
    elements(length, 1, [&]() -> void* {
      resizeBuffer(value, static_cast<size_t>(length));
      return &value[0];
    });
    return value;
  }

  // Error unless the stream may still hold count items of at least each bytes. Where the stream
  // cannot tell, the items fail as truncated data when they do not come.
  void expect(uint64_t count, uint64_t each) {
    if (count > std::numeric_limits<uint64_t>::max() / each) throw Error("truncated data");
    holds(count * each);
  }

 private:
  static constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();

  static void checkKind(const unsigned char* tag, Kind kind) {
    if (std::memcmp(tag, kKindTags[static_cast<uint32_t>(kind)], 4) != 0)
      throw InvalidArgument("the stream holds a record of another kind");
  }

  // Whether the stream can tell that it holds bytes more bytes; Error when it can tell that it
  // does not.
  bool holds(uint64_t bytes) {
    if (!limitAsked_) {
      limitAsked_ = true;
      const StreamAccessCapabilitySet wanted(static_cast<uint64_t>(StreamAccessCapability::Seek) |
                                             static_cast<uint64_t>(StreamAccessCapability::Buffer));
      if (stream_.support(wanted)) {
        const uint64_t size = stream_.bufferSize();
        const uint64_t position = stream_.tell();
        limit_ = read_ + (size > position ? size - position : 0);
      }
    }
    if (limit_ == kUnknown) return false;
    if (bytes > limit_ - read_) throw Error("truncated data");
    return true;
  }

  // False, with endAllowed, when the stream ends before the record's first byte. Each call to
  // the stream asks for at most kChunk bytes.
  bool exactly(void* buffer, size_t size, bool endAllowed = false) {
    size_t done = 0;
    while (done < size) {
      const size_t ask = std::min(size - done, kChunk);
      const size_t got = stream_.read(ask, static_cast<unsigned char*>(buffer) + done);
      if (got > ask) throw Error("stream read more than asked");
      if (got == 0) {
        if (started_ || done != 0) throw Error("truncated data");
        if (endAllowed) return false;
        throw Error("end of stream: no encoded value");
      }
      done += got;
      read_ += got;
    }
    started_ = true;
    return true;
  }

  StreamAccess& stream_;
  bool started_ = false;
  bool opened_ = true;
  bool limitAsked_ = false;
  uint64_t read_ = 0;           // bytes of the record read so far
  uint64_t limit_ = kUnknown;   // read_ at the end of the stream, where the stream tells it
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
  const uint64_t count = record.number();
  VectorX<T> result;
  record.elements(count, sizeof(T), [&] {
    result = VectorX<T>(static_cast<size_t>(count));
    return static_cast<void*>(result.data());
  });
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
  V result;
  record.elements(storage(result), count);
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

// A dimension count, then the extents.
VectorXu64 readShape(RecordReader& record) {
  const uint64_t axes = record.number();
  VectorXu64 shape;
  record.elements(axes, sizeof(uint64_t), [&] {
    shape = VectorXu64(static_cast<size_t>(axes));
    return static_cast<void*>(shape.data());
  });
  return shape;
}

template <class T>
ArrayX<T> decodeValue(Type<ArrayX<T>>, StreamAccess& stream) {
  RecordReader record(stream, Kind::Array, elementType<T>());
  const VectorXu64 shape = readShape(record);
  // No dimensions, no elements; else the product of the extents.
  uint64_t count = shape.size() == 0 ? 0 : 1;
  for (uint64_t extent : shape) {
    if (extent != 0 && count > std::numeric_limits<uint64_t>::max() / extent)
      throw Error("encoded array size overflows");
    count *= extent;
  }
  ArrayX<T> result;
  record.elements(count, sizeof(T), [&] {
    result = ArrayX<T>(shape);
    return static_cast<void*>(result.data());
  });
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

void encodeProperties(RecordWriter& record, const ImageProperties& properties) {
  const SpatialCalibrationProperty& calibration = properties.calibration();
  record.elements(calibration.origin().begin(), 3);
  record.elements(calibration.spacing().begin(), 3);
  record.elements(calibration.directions().columnDirection.begin(), 3);
  record.elements(calibration.directions().rowDirection.begin(), 3);
  record.elements(calibration.directions().sliceDirection.begin(), 3);
  record.text(calibration.unit());
  const ImageInfoProperty& info = properties.imageInfo();
  record.number(info.axesInterpretation().value());
  record.number(static_cast<uint64_t>(static_cast<int64_t>(info.interpretation())));
  record.number(info.hasAlpha() ? 1 : 0);
  record.number(info.bitDepth());
  const Vector2d range = info.valueRange();
  record.elements(range.begin(), 2);
}

// The fixed-size fields in runs, so that a stream is asked a few times rather than once a field.
std::shared_ptr<ImageProperties> decodeProperties(RecordReader& record) {
  double vectors[15];  // origin, spacing and the three directions
  record.elements(vectors, 15);
  auto vector3 = [&](size_t k) {
    Vector3d v;
    std::copy(vectors + 3 * k, vectors + 3 * k + 3, v.begin());
    return v;
  };
  SpatialDirections directions;
  directions.columnDirection = vector3(2);
  directions.rowDirection = vector3(3);
  directions.sliceDirection = vector3(4);
  const std::string unit = record.text();
  uint64_t info[4];  // axes, interpretation, alpha, bit depth
  record.elements(info, 4);
  Vector2d valueRange;
  record.elements(valueRange.begin(), 2);
  const auto interpretation = static_cast<ImageInterpretation>(static_cast<int32_t>(info[1]));
  return ImageProperties::fromProperties(
      SpatialCalibrationProperty(vector3(0), vector3(1), directions, unit),
      ImageInfoProperty(ImageType(info[0]), interpretation, info[2] != 0, static_cast<size_t>(info[3]), valueRange));
}

// ---- metadata trees ---------------------------------------------------------------------------
// A tree is its nodes in pre-order, each as its key, its value and its child count, its children
// following it. Both directions walk the tree with a stack of their own, never by recursion.

// The fewest bytes a node takes: a key of one byte, no value, no children.
constexpr uint64_t kLeastNodeBytes = 8 + 1 + 8 + 8;

// A value: 0 for none; else its DataType, its entry count and the entries (numbers as elements,
// strings each as a length and its bytes).
void putVariant(RecordWriter& record, const std::shared_ptr<VariantDataValue>& value) {
  if (!value) return record.number(0);
  const DataType type = value->type();
  const size_t count = value->count();
  bool numeric = false;
#define TAMREL_SERIALIZATION_NUMERIC(W, T) numeric = numeric || type == DataType(elementType<T>());
  TAMREL_VARIANT_NUMBERS(TAMREL_SERIALIZATION_NUMERIC)
#undef TAMREL_SERIALIZATION_NUMERIC
  if (!numeric && type != kStrings)
    throw InvalidArgument("a metadata value of type " + type.toString() + " cannot be encoded");
  record.number(type.id());
  record.number(count);
  if (count == 0) return;
  void* entries = value->raw();
  if (numeric) return record.elements(entries, count, type.byteCount());
  const char* const* texts = static_cast<const char* const*>(entries);
  for (size_t i = 0; i < count; ++i) record.text(texts[i], std::strlen(texts[i]));
}

template <class T>
std::shared_ptr<VariantDataValue> getNumbers(RecordReader& record, uint64_t count) {
  std::vector<T> values;
  record.elements(count, sizeof(T), [&] {
    resizeBuffer(values, static_cast<size_t>(count));
    return static_cast<void*>(values.data());
  });
  return VariantDataValueFactory::create(values.data(), values.size());
}

std::shared_ptr<VariantDataValue> getVariant(RecordReader& record) {
  const uint64_t id = record.number();
  if (id == 0) return nullptr;
  const uint64_t count = record.number();
#define TAMREL_SERIALIZATION_NUMBERS(W, T) \
  if (id == static_cast<uint64_t>(elementType<T>())) return getNumbers<T>(record, count);
  TAMREL_VARIANT_NUMBERS(TAMREL_SERIALIZATION_NUMBERS)
#undef TAMREL_SERIALIZATION_NUMBERS
  if (id != kStrings.id()) throw InvalidArgument("the stream holds a metadata value of an unknown type");
  // Each string takes its length at least; the list grows with the strings that arrive.
  record.expect(count, 8);
  std::vector<std::string> texts;
  while (texts.size() < count) texts.push_back(record.text());
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  return VariantDataValueFactory::create(pointers.data(), pointers.size());
}

void putNode(RecordWriter& record, const MetadataNode& node) {
  record.text(node.key());
  putVariant(record, node.value());
  record.number(node.childCount());
}

void encodeMetadata(RecordWriter& record, std::shared_ptr<const MetadataNode> root) {
  // The nodes whose children are being written, each with the next child and how many are left.
  struct Level {
    std::shared_ptr<const MetadataNode> node;
    ConstMetadataNodeIterator next;
    size_t left;
  };
  std::vector<Level> path;
  auto enter = [&](std::shared_ptr<const MetadataNode> node) {
    putNode(record, *node);
    const size_t children = node->childCount();
    if (children == 0) return;
    ConstMetadataNodeIterator first = node->begin();
    path.push_back({std::move(node), std::move(first), children});
  };
  enter(std::move(root));
  while (!path.empty()) {
    Level& level = path.back();
    if (level.left == 0) {
      path.pop_back();
      continue;
    }
    std::shared_ptr<const MetadataNode> child = level.next.value();
    if (--level.left != 0) level.next.next();
    enter(std::move(child));
  }
}

// The node's children, as many as the record says, follow it; each is added to its parent before
// its own children are read.
std::shared_ptr<MetadataNode> getNode(RecordReader& record, uint64_t& children) {
  const std::string key = record.text();
  std::shared_ptr<VariantDataValue> value = getVariant(record);
  children = record.number();
  record.expect(children, kLeastNodeBytes);
  return MetadataNodeFactory::create(key, std::move(value));
}

std::shared_ptr<MetadataNode> decodeMetadata(RecordReader& record) {
  struct Level {
    std::shared_ptr<MetadataNode> node;
    uint64_t left;
  };
  std::vector<Level> path;
  uint64_t children = 0;
  std::shared_ptr<MetadataNode> root = getNode(record, children);
  if (children != 0) path.push_back({root, children});
  while (!path.empty()) {
    Level& level = path.back();
    if (level.left == 0) {
      path.pop_back();
      continue;
    }
    --level.left;
    std::shared_ptr<MetadataNode> child = getNode(record, children);
    level.node->addChild(child);
    if (children != 0) path.push_back({std::move(child), children});
  }
  return root;
}

// ---- images -----------------------------------------------------------------------------------

// What follows the shape of an image record, as bits: its properties, then its metadata tree.
// Records without metadata are the same bytes as those of earlier versions, which knew only 0
// and 1 here.
constexpr uint64_t kHasProperties = 1;
constexpr uint64_t kHasMetadata = 2;

// The pixels of an image in record order (first axis fastest), handed to a record in pieces:
// straight from the image's memory where it keeps its pixels there, else read region by region
// into a buffer of about kChunk. The first region is read at construction, so that an image that
// cannot be read fails before its record starts.
class PixelSource {
 public:
  PixelSource(ImageView& image, const VectorXu64& shape, size_t elementBytes)
      : image_(image), shape_(shape), bytes_(internal::blockBytes(shape, elementBytes)), at_(shape.size()),
        size_(shape) {
    const ImageCapabilitySet direct(static_cast<uint64_t>(ImageCapability::Read) |
                                    static_cast<uint64_t>(ImageCapability::RawBuffer));
    if (image.support(direct)) raw_ = static_cast<const unsigned char*>(image.rawBuffer());
    if (raw_ || bytes_ == 0) return;
    // Whole extents of the first axes that fit the buffer, then a run of the next axis.
    const size_t chunk = std::max(kChunk, elementBytes);
    const size_t axes = shape.size();
    size_t prefix = elementBytes;
    axis_ = 0;
    while (axis_ < axes && shape[axis_] <= chunk / prefix) prefix *= shape[axis_++];
    if (axis_ < axes) {
      step_ = std::min<uint64_t>(shape[axis_], chunk / prefix);
      for (size_t i = axis_; i < axes; ++i) size_[i] = 1;
    }
    prefixBytes_ = prefix;
    buffer_ = Bytes(axis_ < axes ? static_cast<size_t>(prefix * step_) : bytes_);
    readPiece();
  }

  void writeTo(RecordWriter& record) {
    if (raw_) return record.bytes(raw_, bytes_);
    if (bytes_ == 0) return;
    for (;;) {
      record.bytes(buffer_.data(), piece_);
      if (!advance()) return;
      readPiece();
    }
  }

 private:
  void readPiece() {
    if (axis_ < shape_.size()) size_[axis_] = std::min<uint64_t>(step_, shape_[axis_] - at_[axis_]);
    image_.readRegion(RegionXu64(at_, size_), buffer_.data());
    piece_ = axis_ < shape_.size() ? static_cast<size_t>(prefixBytes_ * size_[axis_]) : bytes_;
  }

  // Moves to the next region; false after the last.
  bool advance() {
    if (axis_ == shape_.size()) return false;
    at_[axis_] += size_[axis_];
    for (size_t i = axis_; at_[i] == shape_[i];) {
      at_[i] = 0;
      if (++i == shape_.size()) return false;
      ++at_[i];
    }
    return true;
  }

  ImageView& image_;
  const VectorXu64& shape_;
  const size_t bytes_;
  const unsigned char* raw_ = nullptr;
  size_t axis_ = 0;          // the first axis that regions do not cover whole
  uint64_t step_ = 0;        // extent of the regions along that axis
  size_t prefixBytes_ = 0;   // bytes of one step along that axis
  VectorXu64 at_;            // origin of the current region
  VectorXu64 size_;          // size of the current region
  Bytes buffer_;
  size_t piece_ = 0;         // bytes of the current region
};

void encodeImage(ImageView& image, StreamAccess& stream) {
  const VectorXu64 shape = image.shape();
  const DataType type = image.type();
  const std::shared_ptr<ImageProperties> properties = image.properties();
  const std::shared_ptr<MetadataNode> metadata = image.metadata();
  PixelSource pixels(image, shape, type.byteCount());

  RecordWriter record(stream, Kind::Image, static_cast<DataTypeId>(type.id()));
  record.number(shape.size());
  record.elements(shape.data(), shape.size());
  record.number((properties ? kHasProperties : 0) | (metadata ? kHasMetadata : 0));
  if (properties) encodeProperties(record, *properties);
  if (metadata) encodeMetadata(record, metadata);
  pixels.writeTo(record);
  record.finish();
  stream.flush();
}

// The pixels are read straight into the new image, once the record has shown that it holds them.
// The reading overwrites every byte, so the image is not cleared first when the bytes come from
// one of the library's own streams, which fill whatever they report as read; a stream of the
// caller's gets a cleared image. When the reading fails the image goes with the exception.
std::shared_ptr<ImageView> decodeImage(StreamAccess& stream) {
  RecordReader record(stream, Kind::Image);
  if (!record.opened()) return nullptr;
  const DataType type(record.number());
  const VectorXu64 shape = readShape(record);
  const uint64_t contents = record.number();
  if (contents > (kHasProperties | kHasMetadata)) throw InvalidArgument("the stream holds damaged image properties");
  std::shared_ptr<ImageProperties> properties = contents & kHasProperties ? decodeProperties(record) : nullptr;
  std::shared_ptr<MetadataNode> metadata = contents & kHasMetadata ? decodeMetadata(record) : nullptr;
  std::shared_ptr<ImageView> image;
  record.elements(internal::blockBytes(shape, type.byteCount()), 1, [&] {
    const bool ownStream = dynamic_cast<const internal::FlaggedStream*>(&stream) != nullptr;
    image = ownStream ? internal::makeMemoryImageForOverwrite(shape, type, std::move(properties), std::move(metadata),
                                                              decodedOrigin())
                      : internal::makeMemoryImage(shape, type, std::move(properties), std::move(metadata),
                                                  decodedOrigin());
    return image->rawBuffer();
  });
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
      Bytes cells(checkedBytes(rows, type.byteCount()));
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
    Bytes bytes;
  };
  std::vector<Column> table;
  while (table.size() < columns) {
    Column column;
    column.name = record.text();
    column.type = DataType(record.number());
    column.unit = record.text();
    if (column.type == kStrings) {
      record.expect(rows, 8);
      while (column.texts.size() < rows) column.texts.push_back(record.text());
    } else {
      const size_t bytes = checkedBytes(rows, column.type.byteCount());
      record.elements(bytes, 1, [&] {
        column.bytes = Bytes(bytes);
        return static_cast<void*>(column.bytes.data());
      });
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
