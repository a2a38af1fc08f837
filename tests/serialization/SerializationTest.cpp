// Encoding and decoding of the 54 value types through the C ABI: one typed suite over the kinds.
#include <cstdint>
#include <string>
#include <vector>

#include "Caller.h"
#include "LibraryWhat.h"
#include "SerializationKinds.h"

namespace {

using caller::Error;
using ser::StreamHandle;
using ser::Thrown;

constexpr const char* kFixedText = "C++ tamrel::Error exception thrown";

template <class K>
class SerializationExports : public Caller {
 protected:
  using V = typename K::Type;

  // Decodes one value through the export and returns its bits; the handle is freed with the
  // alias's delete_.
  std::vector<uint8_t> DecodeBits(StreamHandle& s) {
    void* decoded = K::decode(s.handle());
    if (!decoded) {
      ADD_FAILURE() << "decode gave null";
      return {};
    }
    std::vector<uint8_t> bits = ser::bitsOf(*static_cast<V*>(decoded));
    K::destroy(decoded);
    return bits;
  }
};
TYPED_TEST_SUITE(SerializationExports, ser::Kinds);

// Every sample, one record after the other in one stream, comes back bit for bit and in order;
// each decode stops at the end of its record, and the caller's values and stream handle are
// left as they were.
TYPED_TEST(SerializationExports, RoundTripsBitForBitRecordAfterRecord) {
  using K = TypeParam;
  std::vector<typename K::Type> values = ser::samples<typename K::Type>();
  StreamHandle s;
  std::vector<size_t> ends;
  for (auto& v : values) {
    const std::vector<uint8_t> before = ser::bitsOf(v);
    K::encode(&v, s.handle());
    this->ExpectNoReport();
    EXPECT_EQ(ser::bitsOf(v), before);
    ends.push_back(s.stream->position);
  }
  EXPECT_EQ(s.holder.use_count(), 2);
  s.rewind();
  for (size_t k = 0; k < values.size(); ++k) {
    EXPECT_EQ(this->DecodeBits(s), ser::bitsOf(values[k])) << "sample " << k;
    EXPECT_EQ(s.stream->position, ends[k]) << "sample " << k;
    this->ExpectNoReport();
  }
  EXPECT_EQ(s.holder.use_count(), 2);
}

// The value is checked first and alone: a null value is reported whatever the stream handle
// holds, and the stream is not touched.
TYPED_TEST(SerializationExports, NullValueIsReportedBeforeTheStreamIsRead) {
  using K = TypeParam;
  StreamHandle s;
  K::encode(nullptr, s.handle());
  this->ExpectNull(std::string(K::text) + " const & is null");
  K::encode(nullptr, nullptr);
  this->ExpectNull(std::string(K::text) + " const & is null");
  EXPECT_EQ(s.stream->calls, 0u);
  EXPECT_EQ(s.holder.use_count(), 2);
}

// A null stream handle is not an argument error of the binding: the library gets an empty
// pointer, and its InvalidArgument is translated by each export's catch kind.
TYPED_TEST(SerializationExports, NullStreamReachesTheLibrary) {
  using K = TypeParam;
  typename K::Type value = ser::samples<typename K::Type>().back();
  K::encode(&value, nullptr);
  this->ExpectInvalid(caller::library_what([&] { K::libraryEncode(value, nullptr); }));
  EXPECT_EQ(K::decode(nullptr), nullptr);
  this->ExpectError(Error::Application, kFixedText);
}

// The stream's exceptions: an encode reports each with its message through the entry of its
// type; a decode reports the fixed text for all three. The stream handle keeps its one reference.
TYPED_TEST(SerializationExports, StreamExceptionsAreTranslated) {
  using K = TypeParam;
  typename K::Type value = ser::samples<typename K::Type>().back();
  for (Thrown kind : {Thrown::InvalidArgument, Thrown::NotImplemented, Thrown::Error}) {
    StreamHandle s;
    s.stream->writeThrows = kind;
    K::encode(&value, s.handle());
    const std::string message = "write refused by the test stream";
    if (kind == Thrown::InvalidArgument) this->ExpectInvalid(message);
    if (kind == Thrown::NotImplemented) this->ExpectError(Error::InvalidOperation, message);
    if (kind == Thrown::Error) this->ExpectError(Error::Application, message);

    s.stream->readThrows = kind;
    EXPECT_EQ(K::decode(s.handle()), nullptr);
    this->ExpectError(Error::Application, kFixedText);
    EXPECT_EQ(s.holder.use_count(), 2);
  }
}

// Whatever the library's decoder throws (Error for no or cut data, InvalidArgument for a record
// of another kind), the decode export reports the fixed text and returns null.
TYPED_TEST(SerializationExports, FailedDecodesReportTheFixedText) {
  using K = TypeParam;
  typename K::Type value = ser::samples<typename K::Type>().back();
  StreamHandle whole;
  K::encode(&value, whole.handle());
  // A record of another kind: a dynamic-size vector for the fixed-size kinds, a matrix for it.
  StreamHandle other;
  if (std::is_same<typename K::Type, tamrel::Matrix3d>::value) {
    tamrel::Serialization::encodeVectorXd(tamrel::VectorXd(9), other.holder);
  } else {
    tamrel::Serialization::encodeMatrix3d(tamrel::Matrix3d(), other.holder);
  }
  other.rewind();
  StreamHandle empty, cut = whole.prefix(whole.stream->bytes.size() - 1);
  for (StreamHandle* s : {&empty, &cut, &other}) {
    EXPECT_EQ(K::decode(s->handle()), nullptr);
    this->ExpectError(Error::Application, kFixedText);
  }
}

TEST(SerializationHandle, DeleteIgnoresNull) {
  CSharp_Tamrel_delete_Serialization(nullptr);
  CSharp_Tamrel_delete_Serialization(new tamrel::Serialization());
}

}  // namespace
