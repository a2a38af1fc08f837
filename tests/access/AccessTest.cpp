// Storages, streams, random accesses and their providers through the C ABI, over test accesses
// that return what the test chooses, including what no natural access reaches.
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/Error.h>

#include "AccessExports.h"

namespace {

using access_test::held;
using access_test::hold;
using caller::ArgError;
using caller::Error;
using tamrel::DataAccess;
using tamrel::DataStorage;
using tamrel::RandomAccess;
using tamrel::StreamAccess;

// Drives the C exports for storages, streams, random accesses and providers with C++ subclasses
// whose results and exceptions the tests choose. A test makes such an object, wraps it in a handle
// with hold and usually keeps its own shared_ptr, through which it changes the behaviour or reads
// counters while the exports work on the same object; held looks back inside a handle. Tests free
// their handles through the matching delete exports, and reported errors are checked through
// Caller.
constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
// Equals 4294967301, whose low 32 bits are 5. That tells truncation apart from both clamping to
// the largest 32-bit value and the 0 returned on failure. The shift needs a 64-bit size_t.
constexpr size_t kBeyond32 = (size_t(1) << 32) + 5;

// Selects what a scripted access throws. Nothing has to be tested before calling raise, which
// always throws.
enum class Raise { Nothing, InvalidArgument, NotImplemented, LibraryError };

// The default branch serves LibraryError and would also turn Nothing into an exception. The texts
// matter: tests compare them with what the exports report.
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
  // Public so that a test can change it between calls on a stream already wrapped in a handle.
  Raise raising = Raise::Nothing;
  // Mutable because capabilities() is const. It is incremented before the check, so calls that end
  // in an exception are counted too.
  mutable int capabilityCalls = 0;

  std::shared_ptr<DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }
  tamrel::StreamAccessCapabilitySet capabilities() const override {
    ++capabilityCalls;
    check();
    // Bits 0x1 and 0x4 are set and 0x2 is not, which gives the support tests both present and
    // absent flags.
    return tamrel::StreamAccessCapabilitySet(uint64_t(0x5));
  }
  // The comma operator runs check first, so the value is returned only if nothing was thrown. The
  // other operations use the same form.
  bool good() const override { return check(), true; }
  bool eof() const override { return check(), false; }
  bool fail() const override { return check(), false; }
  // Claims a huge count without touching the buffer, so tests can pass arrays of a few bytes.
  size_t read(size_t, void*) override { return check(), kBeyond32; }
  uint8_t peek() override { return check(), uint8_t(7); }
  size_t write(size_t, const void*) override { return check(), kBeyond32; }
  void flush() override { check(); }
  size_t tell() override { return check(), kBeyond32; }
  void seek(int64_t, tamrel::SeekOrigin) override { check(); }

 private:
  // The single place where the chosen exception is raised. storage and resourceId do not go
  // through it and keep working whatever is selected.
  void check() const {
    if (raising != Raise::Nothing) raise(raising);
  }
  std::string id_ = "scripted";
};

// The random-access counterpart of ScriptedStream, with the same switch and the same oversized
// counts. It has no call counter.
class ScriptedRandom : public RandomAccess {
 public:
  Raise raising = Raise::Nothing;
  std::shared_ptr<DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }
  // Resize only.
  tamrel::RandomAccessCapabilitySet capabilities() const override {
    return check(), tamrel::RandomAccessCapabilitySet(uint64_t(0x4));
  }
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
  // The two openings throw different exception types, so a test can see each one mapped to its own
  // error code.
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

using AccessHandles = Caller;

// Every library exception type, through every stream operation: the four fixed-text ones report
// the fixed text, the standard ones the type's own code and message.
TEST_F(AccessHandles, StreamTranslationsByOperation) {
  // The test keeps this pointer beside the handle, so changing raising here affects the object the
  // exports call.
  auto stream = std::make_shared<ScriptedStream>();
  void* s = hold<StreamAccess>(stream);
  uint8_t buffer[4] = {};
  // The flags themselves do not matter for Support in this test, since the stream raises when
  // asked for its capabilities, before any comparison.
  void* empty = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(0);
  // Each operation carries its own check of the 0 or null returned on failure inside the lambda,
  // so the loop only has to compare the report.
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
    // All operations share the same check lines, so the trace is what names the failing one.
    SCOPED_TRACE(op.name);
    stream->raising = Raise::InvalidArgument;
    op.call();
    if (op.fixedText) ExpectError(Error::Application, kFixed); else ExpectInvalid("bad argument");
    stream->raising = Raise::NotImplemented;
    op.call();
    if (op.fixedText) ExpectError(Error::Application, kFixed); else ExpectError(Error::InvalidOperation, "not offered");
    stream->raising = Raise::LibraryError;
    op.call();
    // A plain library error has the same code in both groups; only the text tells them apart.
    ExpectError(Error::Application, op.fixedText ? kFixed : "it failed");
  }
  // The lambdas captured this handle by reference, so it can be freed only once the loop is done.
  CSharp_Tamrel_delete_StreamAccessCapabilitySet(empty);
  CSharp_Tamrel_delete_StreamAccess(s);
}

// The scripted count 0x100000005 loses its upper half at the C boundary and arrives as 5, without
// any report. Callers of these exports cannot tell it from a real 5.
TEST_F(AccessHandles, CountsAndPositionsCrossAsTheirLow32Bits) {
  auto stream = std::make_shared<ScriptedStream>();
  void* s = hold<StreamAccess>(stream);
  uint8_t buffer[8] = {};
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Read(s, 8, buffer), 5u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Write(s, 8, buffer), 5u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Tell(s), 5u);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Peek(s), 7u);
  CSharp_Tamrel_delete_StreamAccess(s);

  // Here the handle is the only owner, so deleting it also destroys the access.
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
  // A mask is supported when all its bits are among the capabilities 0x5. The empty mask 0 passes
  // trivially, while 0x7 fails because of the single missing bit 0x2.
  for (const auto& [mask, expected] : std::vector<std::pair<uint64_t, uint32_t>>{{0, 1}, {0x1, 1}, {0x5, 1}, {0x2, 0}, {0x7, 0}}) {
    void* flags = CSharp_Tamrel_new_StreamAccessCapabilitySet__SWIG_1(mask);
    EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(s, flags), expected) << mask;
    EXPECT_EQ(CSharp_Tamrel_StreamAccessCapabilitySet_Value(flags), mask);  // the caller's set is unchanged
    CSharp_Tamrel_delete_StreamAccessCapabilitySet(flags);
  }
  // The loop above has already raised the counter, so its value is saved and compared instead of
  // being expected to be 0.
  const int calls = stream->capabilityCalls;
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_Support(s, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::StreamAccessCapabilitySet");
  EXPECT_EQ(stream->capabilityCalls, calls);  // the stream was not asked
  CSharp_Tamrel_delete_StreamAccess(s);

  void* r = hold<RandomAccess>(std::make_shared<ScriptedRandom>());
  void* resize = CSharp_Tamrel_new_RandomAccessCapabilitySet__SWIG_1(0x4);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Support(r, resize), 1u);
  // The null flags are reported by their type name, which differs between the stream and the
  // random-access export.
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_Support(r, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::RandomAccessCapabilitySet");
  CSharp_Tamrel_delete_RandomAccessCapabilitySet(resize);
  CSharp_Tamrel_delete_RandomAccess(r);
}

TEST_F(AccessHandles, SharedCountAndUpcastLifetimes) {
  // A null handle counts as no owners and is not an error; the check at the end of the test
  // confirms that nothing was reported.
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(nullptr), 0);
  // Observes the object without owning it, so it shows when the stream is destroyed and adds
  // nothing to the shared counts below.
  std::weak_ptr<StreamAccess> watch;
  void* s = nullptr;
  {
    std::shared_ptr<StreamAccess> stream = std::make_shared<ScriptedStream>();
    watch = stream;
    // Moved rather than copied, so the new handle becomes the only owner; a remaining local copy
    // would raise the counts.
    s = hold(std::move(stream));
  }
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(s), 2);  // the handle and the export's copy
  void* base = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(s);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(held<DataAccess>(base).get(), static_cast<DataAccess*>(held<StreamAccess>(s).get()));
  // One more than before: the handle, the upcast handle and the export's temporary copy.
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(s), 3);
  CSharp_Tamrel_delete_StreamAccess(s);
  EXPECT_FALSE(watch.expired());  // the upcast keeps it alive
  // The base handle is still usable after the handle it came from is gone.
  EXPECT_FALSE(Take(CSharp_Tamrel_DataAccess_GetResourceId(base)).empty());
  CSharp_Tamrel_delete_DataAccess(base);
  // The upcast was the last owner, so deleting it must destroy the stream.
  EXPECT_TRUE(watch.expired());

  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(nullptr), nullptr);
  EXPECT_EQ(CSharp_Tamrel_RandomAccess_SWIGSmartPtrUpcast(nullptr), nullptr);
  // A handle holding an empty pointer upcasts to another such handle.
  void* emptyStream = hold(std::shared_ptr<StreamAccess>());
  // An empty shared_ptr has no owners, so the count stays 0 even while the export holds a copy.
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(emptyStream), 0);
  void* emptyBase = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(emptyStream);
  ASSERT_NE(emptyBase, nullptr);
  // The handle is not null but holds nothing, and it still has to be freed like any other.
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

// The provider exports take base handles, so both accesses are upcast first. The wrong kind and a
// null handle both give 0 or null without a report, so asking is not an error.
TEST_F(AccessHandles, ProvidersTellStreamsFromRandomAccesses) {
  void* stream = hold<StreamAccess>(std::make_shared<ScriptedStream>());
  void* random = hold<RandomAccess>(std::make_shared<ScriptedRandom>());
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
  // Equal pointers mean that the conversion shares the original object instead of making a new
  // one.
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
  // Handles are grouped by the type they hold. An upcast handle holds a DataAccess pointer and has
  // to go to that type's delete export.
  for (void* h : {again, stream}) CSharp_Tamrel_delete_StreamAccess(h);
  for (void* h : {randomAgain, random}) CSharp_Tamrel_delete_RandomAccess(h);
  for (void* h : {streamBase, randomBase}) CSharp_Tamrel_delete_DataAccess(h);
  ExpectNoReport();
}

// A storage that opens what the test gives it, and records what it was asked.
class RecordingStorage : public DataStorage {
 public:
  // Both stay empty until a test sets them, which stands for a name the storage does not open.
  std::shared_ptr<StreamAccess> stream;
  std::shared_ptr<RandomAccess> random;
  // Shared by both open methods, so it also records the order of calls across them.
  std::vector<std::pair<std::string, int32_t>> asked;

  std::shared_ptr<StreamAccess> openStreamAccess(const std::string& name, int32_t mode) override {
    // Recorded before returning, so a request that opens nothing is logged as well.
    asked.emplace_back(name, mode);
    return stream;
  }
  std::shared_ptr<RandomAccess> openRandomAccess(const std::string& name, int32_t mode) override {
    asked.emplace_back(name, mode);
    return random;
  }
  const std::string& source() const override { return source_; }

 private:
  std::string source_ = "recording";
};

// What the storage opens crosses as a new handle sharing it; what it does not open crosses as a
// handle holding nothing, unlike every other empty result.
TEST_F(AccessHandles, StorageOpeningsAlwaysGiveAHandle) {
  auto storage = std::make_shared<RecordingStorage>();
  void* st = hold<DataStorage>(storage);
  EXPECT_EQ(Take(CSharp_Tamrel_DataStorage_GetSource(st)), "recording");

  void* s = CSharp_Tamrel_DataStorage_OpenStreamAccess(st, "missing.bin", 1);
  ASSERT_NE(s, nullptr);
  // The caller receives a handle that must be freed although it holds no stream, so a null test on
  // the handle alone does not tell whether anything was opened.
  EXPECT_EQ(held<StreamAccess>(s), nullptr);
  EXPECT_EQ(CSharp_Tamrel_StreamAccess_SharedCount(s), 0);
  void* base = CSharp_Tamrel_StreamAccess_SWIGSmartPtrUpcast(s);
  // An upcast of the empty handle is not taken for a stream, because there is no object to
  // examine.
  EXPECT_EQ(CSharp_Tamrel_StreamAccessProvider_IsStreamAccess(base), 0u);
  CSharp_Tamrel_delete_DataAccess(base);
  CSharp_Tamrel_delete_StreamAccess(s);
  void* r = CSharp_Tamrel_DataStorage_OpenRandomAccess(st, "missing.bin", 3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(held<RandomAccess>(r), nullptr);
  CSharp_Tamrel_delete_RandomAccess(r);

  storage->stream = std::make_shared<ScriptedStream>();
  storage->random = std::make_shared<ScriptedRandom>();
  s = CSharp_Tamrel_DataStorage_OpenStreamAccess(st, "a/b.bin", 2);
  // An empty name and a negative mode are passed to the storage unchanged; only a null name is
  // refused by the export.
  r = CSharp_Tamrel_DataStorage_OpenRandomAccess(st, "", -1);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(r, nullptr);
  // The opened object is shared with the storage's own pointer, not copied.
  EXPECT_EQ(held<StreamAccess>(s), storage->stream);
  EXPECT_EQ(held<RandomAccess>(r), storage->random);
  CSharp_Tamrel_delete_StreamAccess(s);
  CSharp_Tamrel_delete_RandomAccess(r);
  const std::vector<std::pair<std::string, int32_t>> asked = {
      {"missing.bin", 1}, {"missing.bin", 3}, {"a/b.bin", 2}, {"", -1}};
  // One comparison covers names, modes and order, including the two requests that opened nothing.
  EXPECT_EQ(storage->asked, asked);
  ExpectNoReport();
  CSharp_Tamrel_delete_DataStorage(st);
}

// Null names are stopped before the storage is called. A storage that throws gives a null handle
// and a report, in contrast to one that merely opens nothing, whose result is a handle holding an
// empty pointer.
TEST_F(AccessHandles, StorageNullNamesAndFailures) {
  auto recording = std::make_shared<RecordingStorage>();
  void* st = hold<DataStorage>(recording);
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenStreamAccess(st, nullptr, 1), nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenRandomAccess(st, nullptr, 1), nullptr);
  ExpectNull("null string");
  EXPECT_TRUE(recording->asked.empty());  // the storage was not asked
  CSharp_Tamrel_delete_DataStorage(st);

  void* failing = hold<DataStorage>(std::make_shared<FailingStorage>());
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenStreamAccess(failing, "a", 1), nullptr);
  ExpectError(Error::Application, "storage offline");
  EXPECT_EQ(CSharp_Tamrel_DataStorage_OpenRandomAccess(failing, "a", 1), nullptr);
  // Both the code and the message follow the exception: NotImplemented arrives as an invalid
  // operation, while the plain error above arrives as an application error.
  ExpectError(Error::InvalidOperation, "no random access here");
  CSharp_Tamrel_delete_DataStorage(failing);
}

}  // namespace
