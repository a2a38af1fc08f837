// The library's encoders and decoders themselves: the record layout, the exception type of each
// failure (the decode exports hide it behind one fixed text), and streams that move few bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "SerializationKinds.h"

namespace {

using ser::StreamHandle;
using ser::Thrown;
using ser::thrownBy;
using tamrel::Serialization;

template <class K>
class SerializationFormat : public ::testing::Test {
 protected:
  using V = typename K::Type;

  // A small sample encoded alone.
  static StreamHandle Encoded(size_t sample = 2) {
    StreamHandle s;
    K::libraryEncode(ser::samples<V>()[sample], s.holder);
    s.rewind();
    return s;
  }
  static Thrown DecodeThrows(StreamHandle& s) {
    return thrownBy([&] { K::libraryDecode(s.holder); });
  }
};
TYPED_TEST_SUITE(SerializationFormat, ser::Kinds);

// A record of a kind other than K's, or nothing when V is K's kind.
template <class K, class V>
void AddOther(std::vector<StreamHandle>& others, void (*encode)(const V&, std::shared_ptr<tamrel::StreamAccess>),
              const V& value) {
  if (std::is_same<typename K::Type, V>::value) return;
  StreamHandle s;
  encode(value, s.holder);
  s.rewind();
  others.push_back(s);
}

// Records of other kinds, other element types and other sizes are refused as wrong arguments.
TYPED_TEST(SerializationFormat, RecordOfAnotherKindIsInvalidArgument) {
  using K = TypeParam;
  std::vector<StreamHandle> others;
  AddOther<K>(others, &Serialization::encodeVectorXu8, tamrel::VectorXu8(3));
  AddOther<K>(others, &Serialization::encodeVectorXi8, tamrel::VectorXi8(3));
  AddOther<K>(others, &Serialization::encodeVector3d, tamrel::Vector3d());
  AddOther<K>(others, &Serialization::encodeVector4d, tamrel::Vector4d());
  AddOther<K>(others, &Serialization::encodeVector3f, tamrel::Vector3f());
  AddOther<K>(others, &Serialization::encodeArrayXi16, tamrel::ArrayXi16(ser::shapeOf({2, 2})));
  AddOther<K>(others, &Serialization::encodeArrayXu16, tamrel::ArrayXu16(ser::shapeOf({2, 2})));
  AddOther<K>(others, &Serialization::encodeMatrix3f, tamrel::Matrix3f());
  AddOther<K>(others, &Serialization::encodeMatrix4d, tamrel::Matrix4d());
  ASSERT_GE(others.size(), 8u);
  for (size_t k = 0; k < others.size(); ++k)
    EXPECT_EQ(this->DecodeThrows(others[k]), Thrown::InvalidArgument) << "record " << k;
}

// A record cut anywhere is an Error, never taken for a record of another kind; no byte left is
// an Error too.
TYPED_TEST(SerializationFormat, TruncatedOrMissingDataIsError) {
  StreamHandle whole = this->Encoded();
  const size_t size = whole.stream->bytes.size();
  for (size_t cut = 0; cut < size; ++cut) {
    StreamHandle s = whole.prefix(cut);
    EXPECT_EQ(this->DecodeThrows(s), Thrown::Error) << "cut at " << cut << " of " << size;
  }
}

TYPED_TEST(SerializationFormat, EmptyStreamPointerIsInvalidArgument) {
  using K = TypeParam;
  EXPECT_EQ(thrownBy([] { K::libraryEncode(typename K::Type(), nullptr); }), Thrown::InvalidArgument);
  EXPECT_EQ(thrownBy([] { K::libraryDecode(nullptr); }), Thrown::InvalidArgument);
}

// A stream that moves three bytes per call still carries every sample, and no call ever asks
// for more than 64 KiB, however large the value.
TYPED_TEST(SerializationFormat, ShortTransfersAndBoundedChunks) {
  using K = TypeParam;
  for (const auto& value : ser::samples<typename K::Type>()) {
    StreamHandle s;
    s.stream->maxTransfer = 3;
    K::libraryEncode(value, s.holder);
    s.rewind();
    EXPECT_EQ(ser::bitsOf(K::libraryDecode(s.holder)), ser::bitsOf(value));
    EXPECT_EQ(s.stream->position, s.stream->bytes.size());
    EXPECT_LE(s.stream->largestRequest, size_t(64) << 10);
  }
}

// The stream's own exceptions pass through with their type; a stream that takes no byte fails
// the encode with Error.
TYPED_TEST(SerializationFormat, StreamFailuresReachTheCaller) {
  using K = TypeParam;
  const typename K::Type value = ser::samples<typename K::Type>()[1];
  for (Thrown kind : {Thrown::InvalidArgument, Thrown::NotImplemented, Thrown::Error}) {
    StreamHandle s = this->Encoded();
    s.stream->writeThrows = kind;
    s.stream->readThrows = kind;
    EXPECT_EQ(thrownBy([&] { K::libraryEncode(value, s.holder); }), kind);
    EXPECT_EQ(this->DecodeThrows(s), kind);
  }
  StreamHandle refusing;
  refusing.stream->writeRefuses = true;
  EXPECT_EQ(thrownBy([&] { K::libraryEncode(value, refusing.holder); }), Thrown::Error);
}

// The layout of one record of each family, byte for byte.
TEST(SerializationRecord, Layout) {
  auto bytesOf = [](std::initializer_list<uint64_t> numbers) {
    std::vector<uint8_t> out;
    for (uint64_t n : numbers)
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    return out;
  };
  auto record = [&](const char* tag, std::initializer_list<uint64_t> numbers, std::vector<uint8_t> tail) {
    std::vector<uint8_t> out(tag, tag + 4);
    std::vector<uint8_t> middle = bytesOf(numbers);
    out.insert(out.end(), middle.begin(), middle.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  };
  StreamHandle vx, v2, a, m;
  tamrel::VectorXu16 v(2);
  v[0] = 0x0102;
  v[1] = 0xA0B0;
  Serialization::encodeVectorXu16(v, vx.holder);
  EXPECT_EQ(vx.stream->bytes, record("VECX", {0x10110, 2}, {0x02, 0x01, 0xB0, 0xA0}));

  tamrel::Vector2i8 w;
  w.setAt(0, -1);
  w.setAt(1, 5);
  Serialization::encodeVector2i8(w, v2.holder);
  EXPECT_EQ(v2.stream->bytes, record("VECN", {0x20108, 2}, {0xFF, 0x05}));

  tamrel::ArrayXu8 array(ser::shapeOf({2, 1}));
  array.data()[0] = 7;
  array.data()[1] = 9;
  Serialization::encodeArrayXu8(array, a.holder);
  EXPECT_EQ(a.stream->bytes, record("ARRX", {0x10108, 2, 2, 1}, {7, 9}));

  tamrel::Matrix3f matrix = tamrel::Matrix3f::identity();
  Serialization::encodeMatrix3f(matrix, m.holder);
  std::vector<uint8_t> elements;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const std::vector<uint8_t> one = r == c ? std::vector<uint8_t>{0, 0, 0x80, 0x3F} : std::vector<uint8_t>(4, 0);
      elements.insert(elements.end(), one.begin(), one.end());
    }
  EXPECT_EQ(m.stream->bytes, record("MATN", {0x30120, 3, 3}, elements));
}

// Sizes that a damaged record claims: an element count beyond the allocation cap or beyond
// 64 bits is an Error before anything is allocated for it; a large count whose data is missing
// is truncated data; a fixed size that differs is a record of another kind.
TEST(SerializationRecord, DamagedSizes) {
  auto patched = [](const StreamHandle& source, size_t offset, uint64_t value) {
    StreamHandle s = source.prefix(source.stream->bytes.size());
    for (int i = 0; i < 8; ++i) s.stream->bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return s;
  };
  StreamHandle vector, fixed, array;
  Serialization::encodeVectorXu32(tamrel::VectorXu32(3), vector.holder);
  Serialization::encodeVector3u8(tamrel::Vector3u8(), fixed.holder);
  Serialization::encodeArrayXu8(tamrel::ArrayXu8(ser::shapeOf({2, 3})), array.holder);

  struct Case {
    const char* what;
    StreamHandle stream;
    Thrown (*decode)(StreamHandle&);
    Thrown expected;
  };
  auto decodeVector = [](StreamHandle& s) { return thrownBy([&] { Serialization::decodeVectorXu32(s.holder); }); };
  auto decodeFixed = [](StreamHandle& s) { return thrownBy([&] { Serialization::decodeVector3u8(s.holder); }); };
  auto decodeArray = [](StreamHandle& s) { return thrownBy([&] { Serialization::decodeArrayXu8(s.holder); }); };
  Case cases[] = {
      {"count over the cap", patched(vector, 12, uint64_t(1) << 40), decodeVector, Thrown::Error},
      {"count times size over 64 bits", patched(vector, 12, uint64_t(1) << 63), decodeVector, Thrown::Error},
      {"count just under the cap, data missing", patched(vector, 12, uint64_t(1) << 27), decodeVector, Thrown::Error},
      {"fixed size 4 for 3", patched(fixed, 12, 4), decodeFixed, Thrown::InvalidArgument},
      {"extents whose product overflows", patched(patched(array, 20, uint64_t(1) << 40), 28, uint64_t(1) << 40),
       decodeArray, Thrown::Error},
      {"dimension count over the cap", patched(array, 12, uint64_t(1) << 62), decodeArray, Thrown::Error},
  };
  for (Case& c : cases) EXPECT_EQ(c.decode(c.stream), c.expected) << c.what;
}

}  // namespace
