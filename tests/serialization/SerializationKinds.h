// What the serialization tests share: the 54 value kinds with their exports and library members,
// sample values with arbitrary bit patterns, and a stream over a byte vector that can refuse,
// throw or move only a few bytes per call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tamrel/Error.h>
#include <tamrel/Serialization.h>

#include "TamrelNetWrapper.h"
#include "runtime/ElementTypes.h"

// The 54 aliases, one stamp.
#define SER_ELEMENT(X, S) X(VectorX##S) X(Vector2##S) X(Vector3##S) X(Vector4##S) X(ArrayX##S)
#define SER_ELEMENT_OF(X, S, T, TEXT) SER_ELEMENT(X, S)
#define SER_KINDS(X) TW_ELEMENT_TYPES(SER_ELEMENT_OF, X) X(Matrix3f) X(Matrix4f) X(Matrix3d) X(Matrix4d)

namespace ser {

// One alias: its library type, its message text, its exports and the library's members.
#define SER_KIND(A)                                                           \
  struct A {                                                                  \
    using Type = tamrel::A;                                                   \
    static constexpr const char* text = "tamrel::" #A;                        \
    static constexpr auto encode = &CSharp_Tamrel_Serialization_Encode##A;    \
    static constexpr auto decode = &CSharp_Tamrel_Serialization_Decode##A;    \
    static constexpr auto destroy = &CSharp_Tamrel_delete_##A;                \
    static constexpr auto libraryEncode = &tamrel::Serialization::encode##A;  \
    static constexpr auto libraryDecode = &tamrel::Serialization::decode##A;  \
  };
SER_KINDS(SER_KIND)
#undef SER_KIND

#define SER_LIST(A) , A
// Kinds<> with a leading void dropped: the stamp yields ", a, b, ...".
template <class Drop, class... Ts>
using KindsOf = ::testing::Types<Ts...>;
using Kinds = KindsOf<void SER_KINDS(SER_LIST)>;
#undef SER_LIST

// ---- sample values ----------------------------------------------------------------------------

// Arbitrary bits for element i of sample seed: every byte varies, floating-point elements hit
// NaNs with payloads, infinities and subnormals alike.
template <class T>
T pattern(uint64_t seed, uint64_t i) {
  uint64_t x = (seed * 1000003u + i + 1) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  T value;
  std::memcpy(&value, &x, sizeof(T));
  return value;
}

template <class T>
void fill(T* data, size_t count, uint64_t seed) {
  for (size_t i = 0; i < count; ++i) data[i] = pattern<T>(seed, i);
  // A signalling NaN with a payload, where the type has one.
  if (count != 0 && sizeof(T) == 4 && !std::numeric_limits<T>::is_integer) {
    const uint32_t bits = 0x7FA12345u;
    std::memcpy(&data[0], &bits, 4);
  }
}

template <class V>
struct Tag {};

inline tamrel::VectorXu64 shapeOf(std::initializer_list<uint64_t> extents) {
  tamrel::VectorXu64 shape(extents.size());
  std::copy(extents.begin(), extents.end(), shape.begin());
  return shape;
}

// A few values of each kind: empty ones, small ones, and one over several 64 KiB chunks.
template <class T>
std::vector<tamrel::VectorX<T>> samples(Tag<tamrel::VectorX<T>>) {
  std::vector<tamrel::VectorX<T>> values;
  uint64_t seed = 1;
  for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(70000)}) {
    tamrel::VectorX<T> v(count);
    fill(v.data(), count, seed++);
    values.push_back(std::move(v));
  }
  return values;
}
template <class T, size_t N>
std::vector<tamrel::Vector<T, N>> samples(Tag<tamrel::Vector<T, N>>) {
  std::vector<tamrel::Vector<T, N>> values(3);
  for (size_t k = 0; k < values.size(); ++k) fill(values[k].begin(), N, k + 1);
  return values;
}
template <class T, size_t N>
std::vector<tamrel::Matrix<T, N>> samples(Tag<tamrel::Matrix<T, N>>) {
  std::vector<tamrel::Matrix<T, N>> values(3);
  for (size_t k = 0; k < values.size(); ++k) fill(values[k].data(), N * N, k + 1);
  return values;
}
template <class T>
std::vector<tamrel::ArrayX<T>> samples(Tag<tamrel::ArrayX<T>>) {
  std::vector<tamrel::ArrayX<T>> values;
  values.emplace_back();
  uint64_t seed = 1;
  for (auto shape : {shapeOf({0}), shapeOf({3}), shapeOf({2, 0, 4}), shapeOf({4, 3, 2}), shapeOf({300, 250})}) {
    tamrel::ArrayX<T> a(shape);
    fill(a.data(), a.elementCount(), seed++);
    values.push_back(std::move(a));
  }
  return values;
}
template <class V>
std::vector<V> samples() {
  return samples(Tag<V>());
}

// The bytes that make a value what it is (an array's shape included), for comparing bit for bit.
inline void append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}
template <class T>
std::vector<uint8_t> bitsOf(const tamrel::VectorX<T>& v) {
  std::vector<uint8_t> out;
  append(out, v.data(), v.size() * sizeof(T));
  return out;
}
template <class T, size_t N>
std::vector<uint8_t> bitsOf(const tamrel::Vector<T, N>& v) {
  std::vector<uint8_t> out;
  append(out, v.begin(), N * sizeof(T));
  return out;
}
template <class T, size_t N>
std::vector<uint8_t> bitsOf(const tamrel::Matrix<T, N>& m) {
  std::vector<uint8_t> out;
  append(out, m.data(), N * N * sizeof(T));
  return out;
}
template <class T>
std::vector<uint8_t> bitsOf(const tamrel::ArrayX<T>& a) {
  std::vector<uint8_t> out;
  const uint64_t dimensions = a.shape().size();
  append(out, &dimensions, sizeof dimensions);
  append(out, a.shape().data(), a.shape().size() * sizeof(uint64_t));
  append(out, a.data(), a.elementCount() * sizeof(T));
  return out;
}

// ---- a stream over a byte vector --------------------------------------------------------------

enum class Thrown { Nothing, InvalidArgument, NotImplemented, Error };

[[noreturn]] inline void throwKind(Thrown kind, const std::string& message) {
  switch (kind) {
    case Thrown::InvalidArgument: throw tamrel::InvalidArgument(message);
    case Thrown::NotImplemented: throw tamrel::NotImplemented(message);
    default: throw tamrel::Error(message);
  }
}

// Which of the library's exceptions body throws (the most derived one).
template <class F>
Thrown thrownBy(F&& body) {
  try {
    body();
  } catch (const tamrel::InvalidArgument&) {
    return Thrown::InvalidArgument;
  } catch (const tamrel::NotImplemented&) {
    return Thrown::NotImplemented;
  } catch (const tamrel::Error&) {
    return Thrown::Error;
  }
  return Thrown::Nothing;
}

// Reads and writes at one position in a growing byte vector.
class TestStream : public tamrel::StreamAccess {
 public:
  std::vector<uint8_t> bytes;
  size_t position = 0;
  size_t maxTransfer = std::numeric_limits<size_t>::max();  // the most bytes one call moves
  Thrown readThrows = Thrown::Nothing;
  Thrown writeThrows = Thrown::Nothing;
  bool writeRefuses = false;  // write takes no byte
  size_t calls = 0;           // of read and write
  size_t largestRequest = 0;

  tamrel::StreamAccessCapabilitySet capabilities() const override {
    return tamrel::StreamAccessCapabilitySet(uint64_t(0x3));
  }
  bool eof() const override { return position >= bytes.size(); }
  bool fail() const override { return false; }
  std::shared_ptr<tamrel::DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }

  size_t read(size_t size, void* buffer) override {
    count(size);
    if (readThrows != Thrown::Nothing) throwKind(readThrows, "read refused by the test stream");
    const size_t n = std::min({size, maxTransfer, bytes.size() - std::min(position, bytes.size())});
    if (n != 0) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    return n;
  }
  size_t write(size_t size, const void* buffer) override {
    count(size);
    if (writeThrows != Thrown::Nothing) throwKind(writeThrows, "write refused by the test stream");
    if (writeRefuses) return 0;
    const size_t n = std::min(size, maxTransfer);
    if (bytes.size() < position + n) bytes.resize(position + n);
    if (n != 0) std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    return n;
  }

 private:
  void count(size_t size) {
    ++calls;
    largestRequest = std::max(largestRequest, size);
  }
  std::string id_ = "test:stream";
};

// A test stream and the shared handle a managed caller would hold of it.
struct StreamHandle {
  std::shared_ptr<TestStream> stream = std::make_shared<TestStream>();
  std::shared_ptr<tamrel::StreamAccess> holder = stream;

  void* handle() { return &holder; }
  // A new stream holding the first size bytes of this one's, read from the start.
  StreamHandle prefix(size_t size) const {
    StreamHandle copy;
    copy.stream->bytes.assign(stream->bytes.begin(), stream->bytes.begin() + size);
    return copy;
  }
  void rewind() { stream->position = 0; }
};

}  // namespace ser
