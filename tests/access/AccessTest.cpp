// Storages, streams, random accesses and their providers through the C ABI: the library's own
// memory and file accesses, and test accesses that return what no natural one reaches.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/Error.h>

#include "AccessExports.h"
#include "Scratch.h"
#include "standin/tamrel/src/internal/Streams.h"

namespace {

using access_test::held;
using access_test::hold;
using caller::ArgError;
using caller::Error;
using tamrel::DataAccess;
using tamrel::DataStorage;
using tamrel::RandomAccess;
using tamrel::StreamAccess;

constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
constexpr size_t kBeyond32 = (size_t(1) << 32) + 5;

enum class Raise { Nothing, InvalidArgument, NotImplemented, LibraryError };

[[noreturn]] void raise(Raise kind) {
  switch (kind) {
    case Raise::InvalidArgument: throw tamrel::InvalidArgument("bad argument");
    case Raise::NotImplemented: throw tamrel::NotImplemented("not offered");
    default: throw tamrel::Error("it failed");
  }
}

// A stream whose operations return counts and positions past 32 bits, or raise on demand.
class ScriptedStream : public StreamAccess {
 public:
  Raise raising = Raise::Nothing;
  mutable int capabilityCalls = 0;

  std::shared_ptr<DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }
  tamrel::StreamAccessCapabilitySet capabilities() const override {
    ++capabilityCalls;
    check();
    return tamrel::StreamAccessCapabilitySet(uint64_t(0x5));
  }
  bool good() const override { return check(), true; }
  bool eof() const override { return check(), false; }
  bool fail() const override { return check(), false; }
  size_t read(size_t, void*) override { return check(), kBeyond32; }
  uint8_t peek() override { return check(), uint8_t(7); }
  size_t write(size_t, const void*) override { return check(), kBeyond32; }
  void flush() override { check(); }
  size_t tell() override { return check(), kBeyond32; }
  void seek(int64_t, tamrel::SeekOrigin) override { check(); }

 private:
  void check() const {
    if (raising != Raise::Nothing) raise(raising);
  }
  std::string id_ = "scripted";
};

class ScriptedRandom : public RandomAccess {
 public:
  Raise raising = Raise::Nothing;
  std::shared_ptr<DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }
  tamrel::RandomAccessCapabilitySet capabilities() const override { return check(), tamrel::RandomAccessCapabilitySet(); }
  size_t size() const override { return check(), kBeyond32; }
  size_t read(size_t, size_t, void*) override { return check(), kBeyond32; }
  size_t write(size_t, size_t, const void*) override { return check(), kBeyond32; }
  void resize(size_t) override { check(); }

 private:
  void check() const {
    if (raising != Raise::Nothing) raise(raising);
  }
  std::string id_ = "scripted";
};

// A storage that fails to open anything.
class FailingStorage : public DataStorage {
 public:
  std::shared_ptr<StreamAccess> openStreamAccess(const std::string&, int32_t) override {
    throw tamrel::Error("storage offline");
  }
  std::shared_ptr<RandomAccess> openRandomAccess(const std::string&, int32_t) override {
    throw tamrel::NotImplemented("no random access here");
  }
  const std::string& source() const override { return source_; }

 private:
  std::string source_ = "offline";
};

std::string bytes(const std::vector<uint8_t>& data, size_t count) {
  return std::string(reinterpret_cast<const char*>(data.data()), count);
}

using AccessHandles = Caller;

TEST_F(AccessHandles, MemoryStreamRoundTripAndState) {
  void* s = hold(tamrel::internal::makeMemoryStream(size_t(0)));
  const char text[] = "a\r\nb\0c";
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(s, 6, text), 6u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(s), 6u);
  CSharp_Tamrel_StreamAccess_Seek(s, -5, 1);  // Current
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(s), '\r');
  CSharp_Tamrel_StreamAccess_Seek(s, 0, 0);  // Begin
  std::vector<uint8_t> got(10);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(s, 4, got.data()), 4u);
  EXPECT_EQ(bytes(got, 4), std::string("a\r\nb"));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(s), 1u);
  // A short read sets eof and fail; a seek clears them.
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(s, 10, got.data()), 2u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetEof(s), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetFail(s), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(s), 0u);
  CSharp_Tamrel_StreamAccess_Seek(s, -1, 2);  // End
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(s), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(s), 'c');
  CSharp_Tamrel_StreamAccess_Flush(s);
  ExpectNoReport();

  const std::string id = Take(CSharp_Tamrel_DataAccess_GetResourceId(s));
  EXPECT_EQ(id.rfind("memory:", 0), 0u) << id;
  EXPECT_EQ(Take(CSharp_Tamrel_StreamAccess_ToString(s)), "StreamAccess(" + id + ")");
  // Memory streams have no storage: null, and no report.
  EXPECT_EQ(CSharp_Tamrel_DataAccess_GetStorage(s), nullptr);
  void* caps = CSharp_Tamrel_StreamAccess_GetCapabilities(s);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessCapabilitySet_Value(caps), 0xFu);  // read, write, seek, buffer
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(caps);
  ExpectNoReport();
  CSharp_Tamrel_delete_StreamAccess(s);
}

// The natural failures of the fixed-text operations all read the same, whatever their type.
TEST_F(AccessHandles, StreamFailuresOfFixedTextOperations) {
  void* s = hold(tamrel::internal::makeMemoryStream(size_t(2)));
  uint8_t byte = 0;
  CSharp_Tamrel_StreamAccess_Seek(s, -1, 0);  // before the start: InvalidArgument
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_StreamAccess_Seek(s, 0, 2);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(s), 0u);  // at the end: Error
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_StreamAccess_Seek(s, 0, 7);  // unknown origin
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_StreamAccess(s);

  const auto dir = scratch::fresh("fixed-text");
  const std::string path = (dir / "out.bin").string();
  void* w = hold(tamrel::internal::openFileStream(path, tamrel::internal::FileMode::Write));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(w, 1, &byte), 0u);  // write-only: NotImplemented
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_StreamAccess(w);
  void* r = hold(tamrel::internal::openFileStream(path, tamrel::internal::FileMode::Read));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(r, 1, &byte), 0u);  // read-only: NotImplemented
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_StreamAccess_Seek(r, 1, 0);  // past the end of a read-only file
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_StreamAccess(r);
}

// Every library exception type, through every stream operation: the four fixed-text ones report
// the fixed text, the standard ones the type's own code and message.
TEST_F(AccessHandles, StreamTranslationsByOperation) {
  auto stream = std::make_shared<ScriptedStream>();
  void* s = hold<StreamAccess>(stream);
  uint8_t buffer[4] = {};
  void* empty = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0);
  struct Op {
    const char* name;
    bool fixedText;
    std::function<void()> call;
  };
  const std::vector<Op> ops = {
      {"Read", true, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(s, 4, buffer), 0u); }},
      {"Peek", true, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(s), 0u); }},
      {"Write", true, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(s, 4, buffer), 0u); }},
      {"Seek", true, [&] { CSharp_Tamrel_StreamAccess_Seek(s, 1, 0); }},
      {"Flush", false, [&] { CSharp_Tamrel_StreamAccess_Flush(s); }},
      {"Tell", false, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(s), 0u); }},
      {"GetGood", false, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetGood(s), 0u); }},
      {"GetEof", false, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetEof(s), 0u); }},
      {"GetFail", false, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetFail(s), 0u); }},
      {"GetCapabilities", false, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetCapabilities(s), nullptr); }},
      {"Support", false, [&] { EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(s, empty), 0u); }},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    stream->raising = Raise::InvalidArgument;
    op.call();
    if (op.fixedText) ExpectError(Error::Application, kFixed); else ExpectInvalid("bad argument");
    stream->raising = Raise::NotImplemented;
    op.call();
    if (op.fixedText) ExpectError(Error::Application, kFixed); else ExpectError(Error::InvalidOperation, "not offered");
    stream->raising = Raise::LibraryError;
    op.call();
    ExpectError(Error::Application, op.fixedText ? kFixed : "it failed");
  }
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(empty);
  CSharp_Tamrel_delete_StreamAccess(s);
}

TEST_F(AccessHandles, CountsAndPositionsCrossAsTheirLow32Bits) {
  auto stream = std::make_shared<ScriptedStream>();
  void* s = hold<StreamAccess>(stream);
  uint8_t buffer[8] = {};
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(s, 8, buffer), 5u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(s, 8, buffer), 5u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(s), 5u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(s), 7u);
  CSharp_Tamrel_delete_StreamAccess(s);

  void* r = hold<RandomAccess>(std::make_shared<ScriptedRandom>());
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_GetSize(r), 5u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Read(r, 0, 8, buffer), 5u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(r, 0, 8, buffer), 5u);
  CSharp_Tamrel_delete_RandomAccess(r);
  ExpectNoReport();
}

TEST_F(AccessHandles, SupportTestsTheFlagsAgainstTheCapabilities) {
  auto stream = std::make_shared<ScriptedStream>();  // capabilities 0x5
  void* s = hold<StreamAccess>(stream);
  for (const auto& [mask, expected] : std::vector<std::pair<uint64_t, uint32_t>>{{0, 1}, {0x1, 1}, {0x5, 1}, {0x2, 0}, {0x7, 0}}) {
    void* flags = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(mask);
    EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(s, flags), expected) << mask;
    EXPECT_EQ(CSharp_Tamrel_StreamAccessCapabilitySet_Value(flags), mask);  // the caller's set is unchanged
    CSharp_Tamrel_delete_StreamAccessCapabilitySet(flags);
  }
  const int calls = stream->capabilityCalls;
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(s, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::StreamAccessCapabilitySet");
  EXPECT_EQ(stream->capabilityCalls, calls);  // the stream was not asked
  CSharp_Tamrel_delete_StreamAccess(s);

  void* r = hold(tamrel::internal::makeMemoryRandomAccess(size_t(0)));
  void* resize = CSharp_Tamrel_new_RandomAccessCapabilitySet__SWIG_1(0x4);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Support(r, resize), 1u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Support(r, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::RandomAccessCapabilitySet");
  CSharp_Tamrel_delete_RandomAccessCapabilitySet(resize);
  CSharp_Tamrel_delete_RandomAccess(r);
}

TEST_F(AccessHandles, RandomAccessesInMemoryAndOverACallerBuffer) {
  void* m = hold(tamrel::internal::makeMemoryRandomAccess(size_t(2)));
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(m, 4, 3, "xyz"), 3u);  // grows, the gap is zeros
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_GetSize(m), 7u);
  std::vector<uint8_t> got(8, 0xAA);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Read(m, 3, 8, got.data()), 4u);
  EXPECT_EQ(bytes(got, 4), std::string("\0xyz", 4));
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Read(m, 7, 1, got.data()), 0u);
  CSharp_Tamrel_RandomAccess_Resize(m, 1);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_GetSize(m), 1u);
  void* caps = CSharp_Tamrel_RandomAccess_GetCapabilities(m);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessCapabilitySet_Value(caps), 0x7u);
  CSharp_Tamrel_delete_RandomAccessCapabilitySet(caps);
  const std::string id = Take(CSharp_Tamrel_DataAccess_GetResourceId(m));
  EXPECT_EQ(Take(CSharp_Tamrel_RandomAccess_ToString(m)), "RandomAccess(" + id + ")");
  ExpectNoReport();
  CSharp_Tamrel_RandomAccess_Resize(m, 0xFFFFFFFFu);  // above the allocation cap
  ExpectError(Error::Application, "cannot allocate 4294967295 bytes");
  CSharp_Tamrel_delete_RandomAccess(m);

  char buffer[4] = {'a', 'b', 'c', 'd'};
  void* b = hold(tamrel::internal::makeBufferRandomAccess(buffer, sizeof buffer));
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(b, 1, 2, "XY"), 2u);
  EXPECT_EQ(std::string(buffer, 4), "aXYd");  // in place
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(b, 3, 2, "XY"), 0u);
  ExpectInvalid("write beyond the end of a caller buffer");
  CSharp_Tamrel_RandomAccess_Resize(b, 8);
  ExpectError(Error::InvalidOperation, "a caller buffer cannot be resized");
  CSharp_Tamrel_delete_RandomAccess(b);
}

TEST_F(AccessHandles, SharedCountAndUpcastLifetimes) {
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(nullptr), 0);
  std::weak_ptr<StreamAccess> watch;
  void* s = nullptr;
  {
    auto stream = tamrel::internal::makeMemoryStream(size_t(1));
    watch = stream;
    s = hold(std::move(stream));
  }
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(s), 2);  // the handle and the export's copy
  void* base = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(s);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(held<DataAccess>(base).get(), static_cast<DataAccess*>(held<StreamAccess>(s).get()));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(s), 3);
  CSharp_Tamrel_delete_StreamAccess(s);
  EXPECT_FALSE(watch.expired());  // the upcast keeps it alive
  EXPECT_FALSE(Take(CSharp_Tamrel_DataAccess_GetResourceId(base)).empty());
  CSharp_Tamrel_delete_DataAccess(base);
  EXPECT_TRUE(watch.expired());

  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(nullptr), nullptr);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_SWIGSmartPtrUpcast(nullptr), nullptr);
  // A handle holding an empty pointer upcasts to another such handle.
  void* emptyStream = hold(std::shared_ptr<StreamAccess>());
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(emptyStream), 0);
  void* emptyBase = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(emptyStream);
  ASSERT_NE(emptyBase, nullptr);
  EXPECT_EQ(held<DataAccess>(emptyBase), nullptr);
  CSharp_Tamrel_delete_DataAccess(emptyBase);
  CSharp_Tamrel_delete_StreamAccess(emptyStream);

  // Null handles are ignored by every delete_.
  CSharp_Tamrel_delete_DataStorage(nullptr);
  CSharp_Tamrel_delete_DataAccess(nullptr);
  CSharp_Tamrel_delete_StreamAccess(nullptr);
  CSharp_Tamrel_delete_RandomAccess(nullptr);
  CSharp_Tamrel_delete_StreamAccessProvider(nullptr);
  CSharp_Tamrel_delete_RandomAccessProvider(nullptr);
  ExpectNoReport();
}

TEST_F(AccessHandles, ProvidersTellStreamsFromRandomAccesses) {
  void* stream = hold(tamrel::internal::makeMemoryStream(size_t(0)));
  void* random = hold(tamrel::internal::makeMemoryRandomAccess(size_t(0)));
  void* streamBase = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(stream);
  void* randomBase = CSharp_Tamrel_RandomAccess_SWIGSmartPtrUpcast(random);

  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(streamBase), 1u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(randomBase), 0u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessProvider_IsRandomAccess(randomBase), 1u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessProvider_IsRandomAccess(streamBase), 0u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessProvider_IsRandomAccess(nullptr), 0u);

  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_ToStream(randomBase), nullptr);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_ToStream(nullptr), nullptr);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessProvider_ToRandom(streamBase), nullptr);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessProvider_ToRandom(nullptr), nullptr);
  void* again = CSharp_Tamrel_StreamAccessProvider_ToStream(streamBase);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(held<StreamAccess>(again), held<StreamAccess>(stream));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(stream), 4);  // stream, its upcast, again, the copy
  void* randomAgain = CSharp_Tamrel_RandomAccessProvider_ToRandom(randomBase);
  ASSERT_NE(randomAgain, nullptr);
  EXPECT_EQ(held<RandomAccess>(randomAgain), held<RandomAccess>(random));

  void* sp = CSharp_Tamrel_new_StreamAccessProvider();
  void* rp = CSharp_Tamrel_new_RandomAccessProvider();
  EXPECT_NE(sp, nullptr);
  EXPECT_NE(rp, nullptr);
  CSharp_Tamrel_delete_StreamAccessProvider(sp);
  CSharp_Tamrel_delete_RandomAccessProvider(rp);
  for (void* h : {again, stream}) CSharp_Tamrel_delete_StreamAccess(h);
  for (void* h : {randomAgain, random}) CSharp_Tamrel_delete_RandomAccess(h);
  for (void* h : {streamBase, randomBase}) CSharp_Tamrel_delete_DataAccess(h);
  ExpectNoReport();
}

// An open file: a handle that holds an access. A missing file gives a handle holding nothing,
// which a check of the handle alone lets through.
template <class T>
::testing::AssertionResult Opened(void* handle) {
  if (handle == nullptr) return ::testing::AssertionFailure() << "no handle";
  if (held<T>(handle) == nullptr) return ::testing::AssertionFailure() << "a handle holding nothing";
  return ::testing::AssertionSuccess();
}

// A directory of files of the test's own.
class FileStorage : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    dir_ = scratch::fresh("storage");
    storage_ = hold(tamrel::internal::makeFileStorage(dir_.string()));
  }
  void TearDown() override {
    CSharp_Tamrel_delete_DataStorage(storage_);
    Caller::TearDown();
  }
  std::filesystem::path dir_;
  void* storage_ = nullptr;
};

TEST_F(FileStorage, OpensFilesByNameForWritingAndReading) {
  EXPECT_EQ(Take(CSharp_Tamrel_DataStorage_GetSource(storage_)), dir_.string());
  const char data[] = "one\r\ntwo\n\x1A";  // read back exactly: binary files
  void* w = CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, "data.bin", 2);
  ASSERT_TRUE(Opened<StreamAccess>(w));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(w, sizeof data, data), sizeof data);
  CSharp_Tamrel_StreamAccess_Flush(w);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(w), sizeof data);
  // The file reports the storage that opened it, and its path.
  void* st = CSharp_Tamrel_DataAccess_GetStorage(w);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(held<DataStorage>(st), held<DataStorage>(storage_));
  CSharp_Tamrel_delete_DataStorage(st);
  EXPECT_EQ(Take(CSharp_Tamrel_DataAccess_GetResourceId(w)), dir_.string() + "/data.bin");
  CSharp_Tamrel_delete_StreamAccess(w);

  void* r = CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, "data.bin", 1);
  ASSERT_TRUE(Opened<StreamAccess>(r));
  void* caps = CSharp_Tamrel_StreamAccess_GetCapabilities(r);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessCapabilitySet_Value(caps), 0x5u);  // read, seek
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(caps);
  std::vector<uint8_t> got(32);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(r, 32, got.data()), sizeof data);
  EXPECT_EQ(bytes(got, sizeof data), std::string(data, sizeof data));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_GetEof(r), 1u);
  CSharp_Tamrel_delete_StreamAccess(r);

  // Read and write: not truncated; one position for both.
  void* rw = CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, "data.bin", 3);
  ASSERT_TRUE(Opened<StreamAccess>(rw));
  CSharp_Tamrel_StreamAccess_Seek(rw, -1, 2);  // End
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(rw, 2, "!?"), 2u);
  CSharp_Tamrel_StreamAccess_Seek(rw, 3, 0);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(rw, 2, got.data()), 2u);
  EXPECT_EQ(bytes(got, 2), "\r\n");
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(rw, 1, "-"), 1u);
  CSharp_Tamrel_StreamAccess_Seek(rw, 0, 0);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(rw, 32, got.data()), sizeof data + 1);
  EXPECT_EQ(bytes(got, sizeof data + 1), std::string("one\r\n-wo\n\x1A!?", sizeof data + 1));
  CSharp_Tamrel_delete_StreamAccess(rw);
  ExpectNoReport();

  void* ra = CSharp_Tamrel_DataStorage_OpenRandomAccess(storage_, "data.bin", 3);
  ASSERT_TRUE(Opened<RandomAccess>(ra));
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_GetSize(ra), sizeof data + 1);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(ra, 0, 3, "ONE"), 3u);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Read(ra, 0, 5, got.data()), 5u);
  EXPECT_EQ(bytes(got, 5), "ONE\r\n");
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(ra, sizeof data + 1, 1, "!"), 0u);  // fixed size
  ExpectInvalid("write beyond the end of '" + dir_.string() + "/data.bin'");
  CSharp_Tamrel_RandomAccess_Resize(ra, 1);
  ExpectError(Error::InvalidOperation, "a mapped file cannot be resized");
  CSharp_Tamrel_delete_RandomAccess(ra);
}

// A missing file opened for reading: a handle that holds an empty pointer, unlike every other
// empty result.
TEST_F(FileStorage, MissingFileGivesAHandleHoldingNothing) {
  void* s = CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, "missing.bin", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(held<StreamAccess>(s), nullptr);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(s), 0);
  void* base = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(s);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(base), 0u);
  CSharp_Tamrel_delete_DataAccess(base);
  CSharp_Tamrel_delete_StreamAccess(s);

  void* r = CSharp_Tamrel_DataStorage_OpenRandomAccess(storage_, "missing.bin", 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(held<RandomAccess>(r), nullptr);
  CSharp_Tamrel_delete_RandomAccess(r);
  ExpectNoReport();
}

TEST_F(FileStorage, RejectedNamesAndModes) {
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, nullptr, 1), nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenRandomAccess(storage_, nullptr, 1), nullptr);
  ExpectNull("null string");
  for (const char* name : {"", "../up.bin", "/abs.bin"}) {
    EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, name, 1), nullptr);
    ExpectInvalid(std::string("invalid resource name '") + name + "'");
  }
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenRandomAccess(storage_, "a.bin", 4), nullptr);
  ExpectInvalid("invalid open mode 4");

  void* failing = hold<DataStorage>(std::make_shared<FailingStorage>());
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenStreamAccess(failing, "a", 1), nullptr);
  ExpectError(Error::Application, "storage offline");
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenRandomAccess(failing, "a", 1), nullptr);
  ExpectError(Error::InvalidOperation, "no random access here");
  CSharp_Tamrel_delete_DataStorage(failing);
}

}  // namespace
