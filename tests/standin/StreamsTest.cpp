// The stand-in's own streams, random accesses and file storage, driven through the exports:
// memory and file state, growth and in-place writes, the storage's names and modes, and the
// stand-in's own messages.
#include <filesystem>
#include <string>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Scratch.h"
#include "tests/access/AccessExports.h"

namespace {

using access_test::held;
using access_test::hold;
using caller::Error;
using tamrel::DataStorage;
using tamrel::RandomAccess;
using tamrel::StreamAccess;

constexpr char kFixed[] = "C++ tamrel::Error exception thrown";

std::string bytes(const std::vector<uint8_t>& data, size_t count) {
  return std::string(reinterpret_cast<const char*>(data.data()), count);
}

// An open file: a handle that holds an access. A missing file gives a handle holding nothing,
// which a check of the handle alone lets through.
template <class T>
::testing::AssertionResult Opened(void* handle) {
  if (handle == nullptr) return ::testing::AssertionFailure() << "no handle";
  if (held<T>(handle) == nullptr) return ::testing::AssertionFailure() << "a handle holding nothing";
  return ::testing::AssertionSuccess();
}

using AccessHandles = Caller;

// A directory of files of the test's own.
class FileStorage : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    dir_ = scratch::fresh("storage");
    // The storage of the files of the directory: the one its file streams report.
    storage_ = hold(tamrel::StreamAccessFactory::openFileWrite(dir_.string() + "/seed")->storage());
  }
  void TearDown() override {
    CSharp_Tamrel_delete_DataStorage(storage_);
    Caller::TearDown();
  }
  std::filesystem::path dir_;
  void* storage_ = nullptr;
};

TEST_F(AccessHandles, MemoryStreamRoundTripAndState) {
  void* s = hold(tamrel::StreamAccessFactory::allocate(0));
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
  void* s = hold(tamrel::StreamAccessFactory::allocate(2));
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
  void* w = hold(tamrel::StreamAccessFactory::openFileWrite(path));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(w, 1, &byte), 0u);  // write-only: NotImplemented
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_StreamAccess(w);
  void* r = hold(tamrel::StreamAccessFactory::openFileRead(path));
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(r, 1, &byte), 0u);  // read-only: NotImplemented
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_StreamAccess_Seek(r, 1, 0);  // past the end of a read-only file
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_StreamAccess(r);
}

TEST_F(AccessHandles, RandomAccessesInMemoryAndOverACallerBuffer) {
  void* m = hold(tamrel::RandomAccessFactory::allocate(2));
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
  void* b = hold(tamrel::RandomAccessFactory::fromBuffer(buffer, sizeof buffer));
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(b, 1, 2, "XY"), 2u);
  EXPECT_EQ(std::string(buffer, 4), "aXYd");  // in place
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Write(b, 3, 2, "XY"), 0u);
  ExpectInvalid("write beyond the end of a caller buffer");
  CSharp_Tamrel_RandomAccess_Resize(b, 8);
  ExpectError(Error::InvalidOperation, "a caller buffer cannot be resized");
  CSharp_Tamrel_delete_RandomAccess(b);
}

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

// A missing file opened for reading: the storage opens nothing, and no error.
TEST_F(FileStorage, MissingFileGivesAHandleHoldingNothing) {
  void* s = CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, "missing.bin", 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(held<StreamAccess>(s), nullptr);
  CSharp_Tamrel_delete_StreamAccess(s);

  void* r = CSharp_Tamrel_DataStorage_OpenRandomAccess(storage_, "missing.bin", 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(held<RandomAccess>(r), nullptr);
  CSharp_Tamrel_delete_RandomAccess(r);
  ExpectNoReport();
}

TEST_F(FileStorage, RejectedNamesAndModes) {
  for (const char* name : {"", "../up.bin", "/abs.bin"}) {
    EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenStreamAccess(storage_, name, 1), nullptr);
    ExpectInvalid(std::string("invalid resource name '") + name + "'");
  }
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenRandomAccess(storage_, "a.bin", 4), nullptr);
  ExpectInvalid("invalid open mode 4");
}

}  // namespace
