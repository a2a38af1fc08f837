// A stream implemented by the caller: a director connected with C functions, as a managed
// caller connects its delegates, driven through the stream exports and by the library.
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>

#include "AccessExports.h"
#include "LibraryWhat.h"

namespace {

using access_test::BaseStream;
using access_test::held;
using access_test::hold;
using caller::Error;
using caller::library_what;
using tamrel::StreamAccess;

// The caller's side of one stream. Its functions are bound to it through a slot, as managed
// delegates are bound to their object: the director passes no pointer to the stream.
struct ManagedStream {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  const char* id = "managed:stream";
  void* capabilities = nullptr;  // a set handle that stays the caller's
  void* storage = nullptr;       // a storage handle that stays the caller's
  uint32_t goodAnswer = 1, eofAnswer = 0, failAnswer = 0;
  uint32_t readResult = UINT32_MAX - 1;  // UINT32_MAX - 1: the real count
  uint32_t writeResult = UINT32_MAX - 1;  // other values: record the size, touch no byte
  uint32_t lastReadSize = 0, lastWriteSize = 0;
  uint32_t tellResult = UINT32_MAX - 1;
  int64_t lastOffset = 0;
  int32_t lastOrigin = -1;
  int reads = 0, writes = 0, flushes = 0, goods = 0;
};

ManagedStream* slots[2];

// A storage that only names its source.
class NamedStorage : public tamrel::DataStorage {
 public:
  explicit NamedStorage(std::string source) : source_(std::move(source)) {}
  std::shared_ptr<StreamAccess> openStreamAccess(const std::string&, int32_t) override { return {}; }
  std::shared_ptr<tamrel::RandomAccess> openRandomAccess(const std::string&, int32_t) override { return {}; }
  const std::string& source() const override { return source_; }

 private:
  std::string source_;
};

// What the base stream's tell throws: it keeps no position.
std::string baseTellWhat() {
  BaseStream base("");
  return library_what([&] { base.tell(); });
}

template <int N>
struct Bound {
  static ManagedStream& s() { return *slots[N]; }
  static void* TEST_STDCALL storage() { return s().storage; }
  static const char* TEST_STDCALL resourceId() { return s().id; }
  static void* TEST_STDCALL capabilities() { return s().capabilities; }
  static uint32_t TEST_STDCALL good() { return ++s().goods, s().goodAnswer; }
  static uint32_t TEST_STDCALL eof() { return s().eofAnswer; }
  static uint32_t TEST_STDCALL fail() { return s().failAnswer; }
  static uint32_t TEST_STDCALL read(uint32_t size, uint8_t* buffer) {
    ManagedStream& m = s();
    ++m.reads;
    m.lastReadSize = size;
    if (m.readResult != UINT32_MAX - 1) return m.readResult;
    const size_t count = std::min<size_t>(size, m.position < m.bytes.size() ? m.bytes.size() - m.position : 0);
    if (count) std::memcpy(buffer, m.bytes.data() + m.position, count);
    m.position += count;
    return static_cast<uint32_t>(count);
  }
  static uint8_t TEST_STDCALL peek() { return s().bytes.at(s().position); }
  static uint32_t TEST_STDCALL write(uint32_t size, uint8_t* buffer) {
    ManagedStream& m = s();
    ++m.writes;
    m.lastWriteSize = size;
    if (m.writeResult != UINT32_MAX - 1) return m.writeResult;
    if (m.position + size > m.bytes.size()) m.bytes.resize(m.position + size);
    std::memcpy(m.bytes.data() + m.position, buffer, size);
    m.position += size;
    return size;
  }
  static void TEST_STDCALL flush() { ++s().flushes; }
  static uint32_t TEST_STDCALL tell() {
    return s().tellResult != UINT32_MAX - 1 ? s().tellResult : static_cast<uint32_t>(s().position);
  }
  static void TEST_STDCALL seek(int64_t offset, int32_t origin) {
    ManagedStream& m = s();
    m.lastOffset = offset;
    m.lastOrigin = origin;
    const int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(m.position) : int64_t(m.bytes.size());
    m.position = static_cast<size_t>(base + offset);
  }
  static void connect(void* handle) {
    CSharp_Tamrel_StreamAccess_director_connect(handle, storage, resourceId, capabilities, good, eof, fail, read, peek,
                                                write, flush, tell, seek);
  }
};

void disconnect(void* handle) {
  CSharp_Tamrel_StreamAccess_director_connect(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
}

constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
constexpr char kPure[] = "Attempt to invoke pure virtual method tamrel::StreamAccess::";

class StreamDirector : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    slots[0] = &first_;
    slots[1] = &second_;
    first_.capabilities = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0x3);
    stream_ = CSharp_Tamrel_new_StreamAccess();
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_StreamAccess(stream_);
    CSharp_Tamrel_delete_StreamAccessCapabilitySet(first_.capabilities);
    Caller::TearDown();
  }
  ManagedStream first_, second_;
  void* stream_ = nullptr;
};

// Without callbacks the operations with a library body behave as the base stream's, and the
// five without one raise; the exports report that like any other failure.
TEST_F(StreamDirector, UnconnectedFallsBackOrRaises) {
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(stream_), 1u);
  CSharp_Tamrel_StreamAccess_Flush(stream_);
  ExpectNoReport();
  uint8_t byte = 0;
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(stream_, 1, &byte), 0u);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(stream_), 0u);
  ExpectError(Error::InvalidOperation, baseTellWhat());

  EXPECT_EQ(CSharp_Tamrel_DataAccess_GetStorage(stream_), nullptr);
  ExpectError(Error::Application, std::string(kPure) + "storage");
  EXPECT_EQ(Take(CSharp_Tamrel_DataAccess_GetResourceId(stream_)), nullptr_text);
  ExpectError(Error::Application, std::string(kPure) + "resourceId");
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetCapabilities(stream_), nullptr);
  ExpectError(Error::Application, std::string(kPure) + "capabilities");
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetEof(stream_), 0u);
  ExpectError(Error::Application, std::string(kPure) + "eof");
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetFail(stream_), 0u);
  ExpectError(Error::Application, std::string(kPure) + "fail");
  // Library code that asks the stream lets the exception through unchanged.
  EXPECT_EQ(Take(CSharp_Tamrel_StreamAccess_ToString(stream_)), nullptr_text);
  ExpectError(Error::Application, std::string(kPure) + "resourceId");
  void* none = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(stream_, none), 0u);
  ExpectError(Error::Application, std::string(kPure) + "capabilities");
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(none);
}

TEST_F(StreamDirector, ExportsReachTheConnectedFunctions) {
  Bound<0>::connect(stream_);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(stream_, 5, "hello"), 5u);
  EXPECT_EQ(first_.bytes, (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(stream_), 5u);
  CSharp_Tamrel_StreamAccess_Seek(stream_, -4, 2);  // End
  EXPECT_EQ(first_.lastOffset, -4);
  EXPECT_EQ(first_.lastOrigin, 2);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(stream_), 'e');
  char got[8] = {};
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(stream_, 8, got), 4u);
  EXPECT_EQ(std::string(got), "ello");
  CSharp_Tamrel_StreamAccess_Flush(stream_);
  EXPECT_EQ(first_.flushes, 1);

  first_.goodAnswer = 0;
  first_.eofAnswer = 7;  // any non-zero value is true
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(stream_), 0u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetEof(stream_), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetFail(stream_), 0u);

  void* caps = CSharp_Tamrel_StreamAccess_GetCapabilities(stream_);
  EXPECT_NE(caps, first_.capabilities);  // a copy: the caller's set stays the caller's
  EXPECT_EQ(CSharp_Tamrel_StreamAccessCapabilitySet_Value(caps), 0x3u);
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(caps);
  for (const auto& [mask, expected] : std::vector<std::pair<uint64_t, uint32_t>>{{0, 1}, {0x2, 1}, {0x4, 0}}) {
    void* flags = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(mask);
    EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(stream_, flags), expected) << mask;
    CSharp_Tamrel_delete_StreamAccessCapabilitySet(flags);
  }
  EXPECT_EQ(Take(CSharp_Tamrel_DataAccess_GetResourceId(stream_)), "managed:stream");
  EXPECT_EQ(Take(CSharp_Tamrel_StreamAccess_ToString(stream_)), BaseStream("managed:stream").toString());
  ExpectNoReport();

  // Connecting again with nothing makes it a new director.
  disconnect(stream_);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(stream_), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetEof(stream_), 0u);
  ExpectError(Error::Application, std::string(kPure) + "eof");
}

// The explicit exports run the library's bodies and never the caller's functions.
TEST_F(StreamDirector, ExplicitExportsBypassTheCallbacks) {
  Bound<0>::connect(stream_);
  first_.goodAnswer = 0;
  uint8_t buffer[4] = {};
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGoodSwigExplicitStreamAccess(stream_), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_ReadSwigExplicitStreamAccess(stream_, 4, buffer), 0u);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_PeekSwigExplicitStreamAccess(stream_), 0u);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_WriteSwigExplicitStreamAccess(stream_, 4, buffer), 0u);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_StreamAccess_SeekSwigExplicitStreamAccess(stream_, 0, 0);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_TellSwigExplicitStreamAccess(stream_), 0u);
  ExpectError(Error::InvalidOperation, baseTellWhat());
  CSharp_Tamrel_StreamAccess_FlushSwigExplicitStreamAccess(stream_);
  ExpectNoReport();
  EXPECT_EQ(first_.goods + first_.reads + first_.writes + first_.flushes, 0);
  EXPECT_EQ(first_.lastOrigin, -1);

  // On a stream of the library they run the base bodies too, not the stream's own.
  void* memory = hold(tamrel::StreamAccessFactory::allocate(4));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_ReadSwigExplicitStreamAccess(memory, 4, buffer), 0u);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(memory, 4, buffer), 4u);
  CSharp_Tamrel_delete_StreamAccess(memory);
}

// A null set or a null text from the caller is reported and the operation goes on with an
// empty set or an empty text; a null storage is no error.
TEST_F(StreamDirector, NullReturnsOfTheCaller) {
  Bound<0>::connect(stream_);
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(first_.capabilities);
  first_.capabilities = nullptr;
  void* caps = CSharp_Tamrel_StreamAccess_GetCapabilities(stream_);
  ExpectNull("Unexpected null return for type tamrel::StreamAccessCapabilitySet");
  ASSERT_NE(caps, nullptr);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessCapabilitySet_Value(caps), 0u);
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(caps);
  void* none = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0);
  void* read = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0x1);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(stream_, none), 1u);
  ExpectNull("Unexpected null return for type tamrel::StreamAccessCapabilitySet");
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(stream_, read), 0u);
  ExpectNull("Unexpected null return for type tamrel::StreamAccessCapabilitySet");
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(none);
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(read);

  first_.id = nullptr;
  EXPECT_EQ(Take(CSharp_Tamrel_DataAccess_GetResourceId(stream_)), "");
  ExpectNull("null string");
  EXPECT_EQ(Take(CSharp_Tamrel_StreamAccess_ToString(stream_)), BaseStream("").toString());
  ExpectNull("null string");

  EXPECT_EQ(CSharp_Tamrel_DataAccess_GetStorage(stream_), nullptr);
  ExpectNoReport();
}

TEST_F(StreamDirector, StorageIsSharedWithTheCaller) {
  Bound<0>::connect(stream_);
  first_.storage = hold<tamrel::DataStorage>(std::make_shared<NamedStorage>("somewhere"));
  void* got = CSharp_Tamrel_DataAccess_GetStorage(stream_);
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, first_.storage);
  EXPECT_EQ(held<tamrel::DataStorage>(got), held<tamrel::DataStorage>(first_.storage));
  CSharp_Tamrel_delete_DataStorage(first_.storage);
  first_.storage = nullptr;
  EXPECT_EQ(Take(CSharp_Tamrel_DataStorage_GetSource(got)), "somewhere");
  CSharp_Tamrel_delete_DataStorage(got);
}

// Each director keeps its own text: a reference taken from one keeps it while another answers,
// and changes only when its own stream answers differently.
TEST_F(StreamDirector, ResourceIdTextIsEachDirectorsOwn) {
  Bound<0>::connect(stream_);
  void* other = CSharp_Tamrel_new_StreamAccess();
  Bound<1>::connect(other);
  second_.id = "managed:other";
  const std::string& text = held<StreamAccess>(stream_)->resourceId();
  EXPECT_EQ(text, "managed:stream");
  EXPECT_EQ(held<StreamAccess>(other)->resourceId(), "managed:other");
  EXPECT_EQ(text, "managed:stream");
  second_.id = nullptr;  // the empty default stays empty and leaves the other texts alone
  const std::string& empty = held<StreamAccess>(other)->resourceId();
  ExpectNull("null string");
  EXPECT_EQ(empty, "");
  EXPECT_EQ(text, "managed:stream");
  std::string changed = "managed:changed";
  first_.id = changed.c_str();
  EXPECT_EQ(held<StreamAccess>(stream_)->resourceId(), "managed:changed");
  changed.replace(0, 7, "mangled");  // the director keeps no pointer to the caller's text
  EXPECT_EQ(text, "managed:changed");
  EXPECT_EQ(&held<StreamAccess>(stream_)->resourceId(), &text);  // one store per director
  EXPECT_EQ(text, "mangled:changed");
  first_.id = "managed:stream";
  CSharp_Tamrel_delete_StreamAccess(other);
}

// Two directors asked on two threads share no store; a director asked from both threads, whose
// text does not change, is only read.
TEST_F(StreamDirector, ResourceIdsOnTwoThreads) {
  Bound<0>::connect(stream_);
  void* other = CSharp_Tamrel_new_StreamAccess();
  Bound<1>::connect(other);
  second_.id = "managed:other";
  const StreamAccess& mine = *held<StreamAccess>(stream_);
  const StreamAccess& theirs = *held<StreamAccess>(other);
  EXPECT_EQ(mine.resourceId(), "managed:stream");
  constexpr int kRounds = 20000;
  int wrong[2] = {0, 0};
  std::thread first([&] {
    for (int i = 0; i < kRounds; ++i) wrong[0] += mine.resourceId() != "managed:stream";
  });
  std::thread second([&] {
    for (int i = 0; i < kRounds; ++i) {
      wrong[1] += theirs.resourceId() != "managed:other";
      wrong[1] += mine.resourceId() != "managed:stream";
    }
  });
  first.join();
  second.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
  CSharp_Tamrel_delete_StreamAccess(other);
}

// A request size crosses whole up to the largest 32-bit size and is cut to that size above it:
// the caller's stream sees a short transfer, never a request of nothing.
TEST_F(StreamDirector, RequestSizesAboveThirtyTwoBitsAreClamped) {
  Bound<0>::connect(stream_);
  StreamAccess& stream = *held<StreamAccess>(stream_);
  first_.readResult = 3;  // record only: the buffer is never touched
  first_.writeResult = 5;
  uint8_t buffer[1] = {};
  const std::pair<size_t, uint32_t> kSizes[] = {
      {0, 0},
      {10, 10},
      {UINT32_MAX, UINT32_MAX},
      {size_t(1) << 32, UINT32_MAX},
      {(size_t(1) << 32) + 10, UINT32_MAX},
      {SIZE_MAX, UINT32_MAX},
  };
  for (const auto& [size, crossed] : kSizes) {
    EXPECT_EQ(stream.read(size, buffer), 3u) << size;
    EXPECT_EQ(first_.lastReadSize, crossed) << size;
    EXPECT_EQ(stream.write(size, buffer), 5u) << size;
    EXPECT_EQ(first_.lastWriteSize, crossed) << size;
  }
  EXPECT_EQ(first_.reads, 6);
  EXPECT_EQ(first_.writes, 6);
}

// The caller's 32-bit counts and positions reach the library whole.
TEST_F(StreamDirector, CountsAndPositionsAre32Bits) {
  Bound<0>::connect(stream_);
  StreamAccess& stream = *held<StreamAccess>(stream_);
  std::vector<uint8_t> buffer(16);
  first_.bytes.assign(16, 1);
  EXPECT_EQ(stream.read(buffer.size(), buffer.data()), 16u);
  EXPECT_EQ(first_.lastReadSize, 16u);
  first_.readResult = UINT32_MAX;
  EXPECT_EQ(stream.read(1, buffer.data()), size_t(UINT32_MAX));
  first_.tellResult = UINT32_MAX;
  EXPECT_EQ(stream.tell(), size_t(UINT32_MAX));
  EXPECT_EQ(stream.buffer(), nullptr);
  EXPECT_EQ(stream.bufferReadOnly(), nullptr);
  EXPECT_EQ(stream.bufferSize(), 0u);
}

TEST_F(StreamDirector, HandleIsAnOrdinarySharedHandle) {
  Bound<0>::connect(stream_);
  std::weak_ptr<StreamAccess> watch = held<StreamAccess>(stream_);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(stream_), 2);
  void* base = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(stream_);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(base), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(stream_), 3);
  CSharp_Tamrel_delete_StreamAccess(stream_);
  stream_ = nullptr;
  EXPECT_EQ(Take(CSharp_Tamrel_DataAccess_GetResourceId(base)), "managed:stream");
  CSharp_Tamrel_delete_DataAccess(base);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
