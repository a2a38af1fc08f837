// The stream and random-access factories through the C ABI: each factory's main path, the two
// translations, empty results and null arguments. The accesses made are checked through the
// library's own interface.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "Scratch.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using tamrel::RandomAccess;
using tamrel::RandomAccessCapability;
using tamrel::RandomAccessCapabilitySet;
using tamrel::SeekOrigin;
using tamrel::StreamAccess;
using tamrel::StreamAccessCapability;
using tamrel::StreamAccessCapabilitySet;

// Calls the C exports of the stream and random-access factories and examines what they make
// through the C++ interface. A successful export returns a pointer to a heap-allocated shared_ptr;
// the fixture records it, S and R reach the object behind it, and TearDown deletes it. A failed
// call returns null and leaves a report for the Caller checks. Some exports replace the library's
// reason with the fixed text below, while others pass it on; for those, the expected message comes
// from making the same library call directly through library_what.
constexpr const char* kFixed = "C++ tamrel::Error exception thrown";

// Keeps the handles a test makes and frees them, as the managed caller does with delete_.
class Factories : public Caller {
 protected:
  // Every recorded handle is deleted exactly once here, so a test must not record one twice or
  // delete it itself. A test that needs an object gone earlier empties the shared_ptr and leaves
  // the handle in its list.
  void TearDown() override {
    for (void* h : streams_) delete static_cast<std::shared_ptr<StreamAccess>*>(h);
    for (void* h : randoms_) delete static_cast<std::shared_ptr<RandomAccess>*>(h);
    for (void* h : uris_) CSharp_Tamrel_delete_Uri(h);
    Caller::TearDown();
  }

  // Returns the handle unchanged so that an export call can be wrapped in place. Recording happens
  // before the test asserts anything, so an ASSERT that leaves the test early still gets its
  // handles freed. Null is passed on unrecorded for the test to check.
  void* KeepStream(void* handle) {
    if (handle) streams_.push_back(handle);
    return handle;
  }
  // The list chosen here decides the type TearDown casts to before deleting, so a random-access
  // handle must not go through KeepStream.
  void* KeepRandom(void* handle) {
    if (handle) randoms_.push_back(handle);
    return handle;
  }
  // Uses EXPECT because a fatal ASSERT only compiles in functions returning void. These handles
  // belong to the C ABI and are freed by its delete export, not as shared_ptrs.
  void* MakeUri(const std::string& text) {
    void* uri = CSharp_Tamrel_new_Uri__SWIG_0(text.c_str());
    EXPECT_NE(uri, nullptr) << text;
    uris_.push_back(uri);
    return uri;
  }
  // Dereferences twice, from handle to shared_ptr and from shared_ptr to object, with no null
  // check at either step. Tests therefore assert the handle first and do not use it after its
  // shared_ptr has been emptied.
  static StreamAccess& S(void* handle) { return **static_cast<std::shared_ptr<StreamAccess>*>(handle); }
  static RandomAccess& R(void* handle) { return **static_cast<std::shared_ptr<RandomAccess>*>(handle); }

  // Everything left in the stream.
  static std::string Rest(StreamAccess& stream) {
    std::string text;
    char chunk[7];
    // Reads until a read returns 0, so the stream ends up at its end with a read attempted there,
    // which the eof checks depend on. With 7-byte chunks a 10-byte text takes reads of 7, 3 and 0.
    for (size_t n; (n = stream.read(sizeof chunk, chunk)) > 0;) text.append(chunk, n);
    return text;
  }
  static std::string All(RandomAccess& access) {
    std::string text(access.size(), '\0');
    // The size is taken first and the read must deliver exactly that many bytes. An empty access
    // works too, since &text[0] of an empty string points at its terminator.
    EXPECT_EQ(access.read(0, text.size(), &text[0]), text.size());
    return text;
  }
  // A stream holding text, positioned at 0.
  void* StreamOf(const std::string& text) {
    // Writing moves the position to the end of the text, so the stream is rewound afterwards;
    // without that, Rest would return nothing.
    void* stream = KeepStream(CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1());
    EXPECT_EQ(S(stream).write(text.size(), text.data()), text.size());
    S(stream).seek(0, SeekOrigin::Begin);
    return stream;
  }

 private:
  // One list for each pointee type, because a void* no longer says how it has to be deleted.
  std::vector<void*> streams_, randoms_, uris_;
};

// ---- memory ------------------------------------------------------------------------------------

TEST_F(Factories, MemoryStreamsStartZeroedAtTheBeginning) {
  void* sized = KeepStream(CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_0(4));
  void* empty = KeepStream(CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1());
  ASSERT_NE(sized, nullptr);
  ASSERT_NE(empty, nullptr);
  ExpectNoReport();
  EXPECT_EQ(Rest(S(sized)), std::string(4, '\0'));
  EXPECT_EQ(Rest(S(empty)), "");
  // Checked after Rest, whose read found nothing; the test makes no claim about eof before a first
  // read.
  EXPECT_TRUE(S(empty).eof());
  const StreamAccessCapabilitySet all(uint64_t(0x7));  // read, write, seek
  EXPECT_TRUE(S(sized).support(all));

  // Writing grows the stream; it reads back after a seek.
  S(empty).seek(0, SeekOrigin::Begin);
  EXPECT_EQ(S(empty).write(3, "abc"), 3u);
  // The position follows the write, 0 + 3 = 3, so the seek below is needed before reading back.
  EXPECT_EQ(S(empty).tell(), 3u);
  S(empty).seek(0, SeekOrigin::Begin);
  EXPECT_EQ(Rest(S(empty)), "abc");
}

TEST_F(Factories, RandomAllocateIsResizableAndZeroed) {
  void* access = KeepRandom(CSharp_Tamrel_RandomAccessFactory_Allocate(3));
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(All(R(access)), std::string(3, '\0'));
  // Writing past the end grows the access: two bytes at offset 5 end at 5 + 2 = 7, which becomes
  // the new size although only 3 bytes existed.
  EXPECT_EQ(R(access).write(5, 2, "xy"), 2u);
  EXPECT_EQ(R(access).size(), 7u);
  R(access).resize(1);
  EXPECT_EQ(R(access).size(), 1u);
  ExpectNoReport();
}

// The same failure (a buffer above the cap) under the two translations.
TEST_F(Factories, AllocationAboveTheCapUnderBothTranslations) {
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_0(0xFFFFFFFFu), nullptr);
  // The lambda repeats the call on the library itself, so the expected message is the library's
  // own and need not be spelled out here.
  ExpectError(Error::Application, library_what([] { tamrel::StreamAccessFactory::allocate(0xFFFFFFFFu); }));
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_Allocate(0xFFFFFFFFu), nullptr);
  ExpectError(Error::Application, kFixed);
}

// The stream copy takes the source from its current position and starts at 0 itself, so a source
// at offset 1 of "hello" gives "ello". Each half then changes one side and checks that the other
// kept its bytes.
TEST_F(Factories, CopiesInMemoryAreIndependent) {
  void* source = StreamOf("hello");
  S(source).seek(1, SeekOrigin::Begin);
  void* copy = KeepStream(CSharp_Tamrel_StreamAccessFactory_CopyInMemory(source));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(S(copy).tell(), 0u);
  EXPECT_EQ(Rest(S(copy)), "ello");  // the rest of the source
  S(copy).seek(0, SeekOrigin::Begin);
  S(copy).write(1, "J");
  // The source was moved away from its start, so it is rewound to read the whole text. The J
  // written to the copy must not appear in it.
  S(source).seek(0, SeekOrigin::Begin);
  EXPECT_EQ(Rest(S(source)), "hello");

  char buffer[] = {'a', 'b', 'c'};
  void* original = KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromBuffer(buffer, 3));
  void* randomCopy = KeepRandom(CSharp_Tamrel_RandomAccessFactory_CopyInMemory(original));
  ASSERT_NE(randomCopy, nullptr);
  // Changing the caller's array after the copy shows that the copy holds its own bytes rather than
  // pointing into the buffer.
  buffer[0] = 'z';
  EXPECT_EQ(All(R(randomCopy)), "abc");
  EXPECT_TRUE(R(randomCopy).support(RandomAccessCapabilitySet(RandomAccessCapability::Resize)));
  R(randomCopy).resize(5);  // a fixed buffer's copy can grow
  EXPECT_EQ(R(randomCopy).size(), 5u);
  ExpectNoReport();
}

// The access covers 4 of the array's 5 bytes, leaving the terminator outside it for the string
// comparison. Writing "xy" at offset 1 changes the caller's own array, and since that memory
// cannot grow, resize is refused.
TEST_F(Factories, BufferAccessWorksInPlaceWithAFixedSize) {
  char buffer[] = "0123";
  void* access = KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromBuffer(buffer, 4));
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(R(access).size(), 4u);
  EXPECT_EQ(R(access).write(1, 2, "xy"), 2u);
  EXPECT_STREQ(buffer, "0xy3");
  EXPECT_THROW(R(access).resize(8), tamrel::NotImplemented);

  // A null buffer of no bytes is an empty access; of some bytes it is refused.
  void* none = KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromBuffer(nullptr, 0));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(R(none).size(), 0u);
  ExpectNoReport();
  // Only the length differs from the accepted call above: three bytes cannot come from a null
  // pointer.
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_FromBuffer(nullptr, 3), nullptr);
  ExpectError(Error::Application, kFixed);
}

// Each digit equals its own offset, so the expected texts show the window directly: offset 2 with
// length 3 covers 2, 3 and 4. A region may start exactly at the end, offset 10 of 10, and is then
// empty; offset 11 is refused.
TEST_F(Factories, RegionsAreWindowsOntoTheirAccess) {
  char buffer[] = "0123456789";
  void* base = KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromBuffer(buffer, 10));
  void* tail = KeepRandom(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_0(base, 4));
  void* middle = KeepRandom(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_1(base, 2, 3));
  void* end = KeepRandom(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_0(base, 10));
  ASSERT_NE(tail, nullptr);
  ASSERT_NE(middle, nullptr);
  ASSERT_NE(end, nullptr);
  ExpectNoReport();
  EXPECT_EQ(All(R(tail)), "456789");
  EXPECT_EQ(All(R(middle)), "234");
  EXPECT_EQ(R(end).size(), 0u);

  char out[8] = {};
  // From offset 1 of a 3-byte window only two bytes remain, so a request for 8 returns 2. The
  // zeroed array terminates the text for the comparison.
  EXPECT_EQ(R(middle).read(1, 8, out), 2u);  // cut at the window's end
  EXPECT_STREQ(out, "34");
  EXPECT_EQ(R(middle).write(0, 1, "X"), 1u);  // passes through to the buffer
  EXPECT_EQ(buffer[2], 'X');
  // Unlike a read, a write that does not fit is refused rather than cut short. Two bytes at offset
  // 2 would reach base offsets 4 and 5, and 5 lies outside the window.
  EXPECT_THROW(R(middle).write(2, 2, "YY"), tamrel::InvalidArgument);
  EXPECT_EQ(buffer[5], '5');

  // Standard translation: the library's reasons reach the caller unchanged.
  using tamrel::RandomAccessFactory;
  const auto& whole = *static_cast<std::shared_ptr<RandomAccess>*>(base);
  // The region would end at 8 + 3 = 11, one past the 10 bytes, although its start is valid.
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_1(base, 8, 3), nullptr);
  ExpectInvalid(library_what([&] { RandomAccessFactory::extractRegion(whole, 8, 3); }));
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_1(base, 0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
  ExpectInvalid(library_what([&] { RandomAccessFactory::extractRegion(whole, 0xFFFFFFFFu, 0xFFFFFFFFu); }));
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_0(base, 11), nullptr);
  ExpectInvalid(library_what([&] { RandomAccessFactory::extractRegion(whole, 11); }));
  // A null handle gets the same refusal as an empty shared_ptr passed to the library, so the
  // expected message is obtained with nullptr.
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_0(nullptr, 0), nullptr);
  ExpectInvalid(library_what([] { RandomAccessFactory::extractRegion(nullptr, 0); }));
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_1(nullptr, 0, 0), nullptr);
  ExpectInvalid(library_what([] { RandomAccessFactory::extractRegion(nullptr, 0, 0); }));
}

// ---- one kind of access from the other ---------------------------------------------------------

TEST_F(Factories, StreamOverARandomAccess) {
  // Starts with no bytes; the write at offset 0 grows it to five before the stream is laid over
  // it.
  void* access = KeepRandom(CSharp_Tamrel_RandomAccessFactory_Allocate(0));
  R(access).write(0, 5, "abcde");
  void* stream = KeepStream(CSharp_Tamrel_StreamAccessFactory_FromRandomAccess(access));
  ASSERT_NE(stream, nullptr);
  ExpectNoReport();
  EXPECT_TRUE(S(stream).support(StreamAccessCapabilitySet(uint64_t(0x7))));
  char out[3] = {};
  EXPECT_EQ(S(stream).read(3, out), 3u);
  EXPECT_EQ(std::string(out, 3), "abc");
  EXPECT_EQ(S(stream).tell(), 3u);
  // Three bytes have been read, so the next one is at offset 3, which is 'd'.
  EXPECT_EQ(S(stream).peek(), 'd');
  // Relative to the end, -1 lands on offset 4 of 5, leaving only "e" to read.
  S(stream).seek(-1, SeekOrigin::End);
  EXPECT_EQ(Rest(S(stream)), "e");
  EXPECT_TRUE(S(stream).eof());
  S(stream).seek(0, SeekOrigin::End);  // writes reach the access, which grows
  // The read above had reached the end; the seek clears that state even though it moves to the end
  // again.
  EXPECT_FALSE(S(stream).eof());
  EXPECT_EQ(S(stream).write(2, "fg"), 2u);
  EXPECT_EQ(All(R(access)), "abcdefg");
  // After the write the position is 7, so moving back by 8 would give -1, before the start.
  EXPECT_THROW(S(stream).seek(-8, SeekOrigin::Current), tamrel::InvalidArgument);

  // Over a read-only access the stream can neither write nor seek beyond the end.
  char fixed[] = "xy";
  // The inner call is wrapped as well, so both the buffer access and the window over it are
  // recorded for deletion.
  void* window = KeepRandom(CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_0(
      KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromBuffer(fixed, 2)), 0));
  void* overWindow = KeepStream(CSharp_Tamrel_StreamAccessFactory_FromRandomAccess(window));
  // Three bytes do not fit in a two-byte window that cannot grow. The peek that follows still sees
  // 'x', so the failed write left the position at 0.
  EXPECT_THROW(S(overWindow).write(3, "abc"), tamrel::InvalidArgument);
  EXPECT_EQ(S(overWindow).peek(), 'x');
  // Offset 2 is exactly the end and is a valid position, but there is no byte there for peek to
  // return, so it throws.
  S(overWindow).seek(2, SeekOrigin::Begin);
  EXPECT_THROW(S(overWindow).peek(), tamrel::Error);
}

// Conversion starts at the stream's current position, not at its beginning: from offset 2 of seven
// bytes it takes the remaining five.
TEST_F(Factories, RandomAccessFromTheRestOfAStream) {
  void* stream = StreamOf("0123456");
  S(stream).seek(2, SeekOrigin::Begin);
  void* access = KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromStream(stream));
  ASSERT_NE(access, nullptr);
  ExpectNoReport();
  EXPECT_EQ(All(R(access)), "23456");
  EXPECT_TRUE(S(stream).eof());  // the stream was read to its end
}

// A stream of 3 MiB and a few bytes crosses in several pieces.
TEST_F(Factories, ConversionsMoveLargeDataWhole) {
  std::string big(3 * 1024 * 1024 + 5, '\0');
  // The second term shifts the pattern from one 4 KiB page to the next, so adjacent pages differ:
  // byte 0 is 0 while byte 4096 is 1.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  void* stream = StreamOf(big);
  void* access = KeepRandom(CSharp_Tamrel_RandomAccessFactory_FromStream(stream));
  void* back = KeepStream(CSharp_Tamrel_StreamAccessFactory_FromRandomAccess(access));
  // Neither access nor back is asserted: these exports return null for a null source, so a failure
  // earlier in the chain still shows up in the two asserts below.
  void* copy = KeepStream(CSharp_Tamrel_StreamAccessFactory_CopyInMemory(back));
  void* randomCopy = KeepRandom(CSharp_Tamrel_RandomAccessFactory_CopyInMemory(access));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(randomCopy, nullptr);
  // Compared as a plain condition, because EXPECT_EQ would print both strings of about 3 MiB on
  // failure.
  EXPECT_TRUE(Rest(S(copy)) == big);
  EXPECT_TRUE(All(R(randomCopy)) == big);
  ExpectNoReport();
}

// A required access that is missing: fixed text, or the reason under the standard translation.
TEST_F(Factories, MissingSourcesAreRefused) {
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_CopyInMemory(nullptr), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_FromRandomAccess(nullptr), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_CopyInMemory(nullptr), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_FromStream(nullptr), nullptr);
  ExpectError(Error::Application, kFixed);
  // Calling the library directly shows the exception type that the export's fixed text stands in
  // for.
  EXPECT_THROW(tamrel::StreamAccessFactory::copyInMemory(nullptr), tamrel::InvalidArgument);
}

// ---- files -------------------------------------------------------------------------------------

// Each test gets a fresh directory of its own.
class Files : public Factories {
 protected:
  // The path helpers read directory_, so they can be used only after this has run.
  void SetUp() override {
    Factories::SetUp();
    directory_ = scratch::fresh("factories");
  }
  std::string Path(const char* name) const { return (directory_ / name).string(); }
  // file:///... of a path in the directory.
  std::string FileUri(const char* name) const {
    std::string path = (directory_ / name).generic_string();
    std::string uri = path[0] == '/' ? "file://" : "file:///";
    // Only spaces are escaped, so file names used with this helper must not need any other
    // escaping.
    for (const char c : path) uri += c == ' ' ? std::string("%20") : std::string(1, c);
    return uri;
  }
  std::string Contents(const char* name) const {
    // Binary mode keeps line endings as they are on disk. A missing file also reads as an empty
    // string, so an empty result does not prove that the file exists.
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Free(void* stream) {  // closes the file before the test goes on
    // Emptying the shared_ptr drops the handle's reference, while the handle itself stays recorded
    // for TearDown. S must not be used on it afterwards.
    S(stream).flush();
    *static_cast<std::shared_ptr<StreamAccess>*>(stream) = nullptr;
  }

  std::filesystem::path directory_;
};

// Bytes that a text mode would change pass unchanged.
const std::string kBinary("a\r\nb\0\x1a\n", 7);

// One file passes through every way of opening it, and each step relies on the bytes left by the
// previous one, so the order matters. Each stream is released before the file is read back from
// disk.
TEST_F(Files, WriteReadMapAndUpdateAFile) {
  const std::string path = Path("data.bin");
  void* written = KeepStream(CSharp_Tamrel_StreamAccessFactory_OpenFileWrite(path.c_str()));
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(S(written).write(kBinary.size(), kBinary.data()), kBinary.size());
  // A write-only stream refuses to read by throwing, rather than by returning 0 as at the end of
  // data.
  EXPECT_THROW(S(written).read(1, nullptr), tamrel::NotImplemented);
  Free(written);
  EXPECT_EQ(Contents("data.bin"), kBinary);

  void* read = KeepStream(CSharp_Tamrel_StreamAccessFactory_OpenFileRead(path.c_str()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Rest(S(read)), kBinary);
  EXPECT_THROW(S(read).write(1, "x"), tamrel::NotImplemented);
  Free(read);

  // Read-write: not truncated, changed in place.
  void* both = KeepStream(CSharp_Tamrel_StreamAccessFactory_OpenFile(path.c_str()));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(S(both).peek(), 'a');
  // Offsets 1 and 2 hold the line-ending bytes, which "XY" replaces; the other five bytes and the
  // length of 7 stay.
  S(both).seek(1, SeekOrigin::Begin);
  S(both).write(2, "XY");
  Free(both);
  // The explicit length is needed because the text contains a zero byte, where a plain C string
  // would stop after "aXYb".
  EXPECT_EQ(Contents("data.bin"), std::string("aXYb\0\x1a\n", 7));

  // Mapped: fixed size, writes reach the file.
  void* mapped = KeepRandom(CSharp_Tamrel_RandomAccessFactory_MapFile(path.c_str()));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(R(mapped).size(), 7u);
  // Offset 6 is the last of the seven bytes, so this write fits without growing the mapping.
  EXPECT_EQ(R(mapped).write(6, 1, "!"), 1u);
  EXPECT_EQ(All(R(mapped)), std::string("aXYb\0\x1a!", 7));
  EXPECT_THROW(R(mapped).resize(9), tamrel::NotImplemented);
  *static_cast<std::shared_ptr<RandomAccess>*>(mapped) = nullptr;
  EXPECT_EQ(Contents("data.bin"), std::string("aXYb\0\x1a!", 7));

  // Write truncates; read-write creates a missing file.
  Free(KeepStream(CSharp_Tamrel_StreamAccessFactory_OpenFileWrite(path.c_str())));
  // Opening for writing and closing again without a write is enough to empty the file.
  EXPECT_EQ(Contents("data.bin"), "");
  const std::string fresh = Path("fresh.bin");
  Free(KeepStream(CSharp_Tamrel_StreamAccessFactory_OpenFile(fresh.c_str())));
  // Existence is tested directly, since Contents returns "" for an empty file and a missing one
  // alike.
  EXPECT_TRUE(std::filesystem::exists(fresh));
  ExpectNoReport();
}

// openFileRead hides its reason behind the fixed text; mapFile's reaches the caller.
TEST_F(Files, MissingFilesUnderBothTranslations) {
  const std::string missing = Path("missing.bin");
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenFileRead(missing.c_str()), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_MapFile(missing.c_str()), nullptr);
  ExpectError(Error::Application, library_what([&] { tamrel::RandomAccessFactory::mapFile(missing); }));
  // The parent directory is missing, so even the modes that create a file have to fail.
  const std::string nowhere = (directory_ / "no-such-directory" / "x.bin").string();
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenFileWrite(nowhere.c_str()), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenFile(nowhere.c_str()), nullptr);
  ExpectError(Error::Application, kFixed);
  // The failed opens must not have created the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// The space in the name travels as %20 in the URI, and the file is then looked up under its plain
// name, which shows that the path was decoded.
TEST_F(Files, FileUrisWriteAndRead) {
  void* uri = MakeUri(FileUri("via uri.bin"));
  void* stream = KeepStream(CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(uri));
  ASSERT_NE(stream, nullptr);
  S(stream).write(kBinary.size(), kBinary.data());
  Free(stream);
  EXPECT_EQ(Contents("via uri.bin"), kBinary);
  void* access = KeepRandom(CSharp_Tamrel_RandomAccessFactory_OpenURIRead(uri));
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(All(R(access)), kBinary);
  ExpectNoReport();

  void* missing = MakeUri(FileUri("missing.bin"));
  // The file scheme does have a handler, so a missing file is a reported failure, not a silent
  // null.
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenURIRead(missing), nullptr);
  ExpectError(Error::Application, kFixed);
}

// ---- URIs, HTTP and null arguments ---------------------------------------------------------------

// A scheme without a handler gives no access and no report; https goes to the HTTP transport,
// which Windows does not have.
TEST_F(Factories, UriSchemesWithoutHandler) {
  // The returned null is the same as for a failure; only the absence of a report tells the caller
  // that no handler took the scheme.
  void* mail = MakeUri("mailto:someone@example.org");
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(mail), nullptr);
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenURIRead(mail), nullptr);
  ExpectNoReport();
  void* secure = MakeUri("https://127.0.0.1:1/x");  // nobody listens on port 1
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenURIRead(secure), nullptr);
  ExpectError(Error::Application, kFixed);
#if defined(_WIN32)
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(secure), nullptr);
  ExpectError(Error::Application, kFixed);
  // The direct call reveals the exception type, which the export's fixed text does not show.
  EXPECT_THROW(tamrel::RandomAccessFactory::openURIRead(tamrel::Uri("https://127.0.0.1:1/x")), tamrel::NotImplemented);
#endif
}

// Arguments are checked from left to right; only the first null one is reported.
TEST_F(Factories, NullArgumentsInArgumentOrder) {
  void* uri = MakeUri("http://127.0.0.1:1/");
  void* headers = CSharp_Tamrel_new_HTTPHeaders__SWIG_0();
  using Open = void* (*)(void*, const char*, void*);
  // Both exports are converted to one function pointer type, so the same sequence of checks runs
  // on each.
  for (Open open : {Open(CSharp_Tamrel_StreamAccessFactory_OpenHTTPWrite), Open(CSharp_Tamrel_RandomAccessFactory_OpenHTTPRead)}) {
    EXPECT_EQ(open(nullptr, nullptr, nullptr), nullptr);
    ExpectNull("tamrel::Uri const & is null");
    EXPECT_EQ(open(nullptr, "GET", headers), nullptr);
    ExpectNull("tamrel::Uri const & is null");
    // With a valid URI the method is the next argument checked, so its message wins although the
    // headers are null too.
    EXPECT_EQ(open(uri, nullptr, nullptr), nullptr);
    ExpectNull("null string");
    EXPECT_EQ(open(uri, "GET", nullptr), nullptr);
    ExpectNull("tamrel::HTTPHeaders const & is null");
    EXPECT_EQ(open(uri, "BAD METHOD", headers), nullptr);  // the library refuses it: fixed text
    ExpectError(Error::Application, kFixed);
  }
  CSharp_Tamrel_delete_HTTPHeaders(headers);

  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(nullptr), nullptr);
  ExpectNull("tamrel::Uri const & is null");
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenURIRead(nullptr), nullptr);
  ExpectNull("tamrel::Uri const & is null");
  using OpenPath = void* (*)(const char*);
  for (OpenPath open : {OpenPath(CSharp_Tamrel_StreamAccessFactory_OpenFileRead),
                        OpenPath(CSharp_Tamrel_StreamAccessFactory_OpenFileWrite),
                        OpenPath(CSharp_Tamrel_StreamAccessFactory_OpenFile),
                        OpenPath(CSharp_Tamrel_RandomAccessFactory_MapFile)}) {
    EXPECT_EQ(open(nullptr), nullptr);
    ExpectNull("null string");
  }
}

// A factory handle is the raw object itself, not a shared_ptr on the heap as with accesses, so a
// plain new gives the exports something they can delete.
TEST_F(Factories, FactoryHandlesAreFreed) {
  CSharp_Tamrel_delete_StreamAccessFactory(nullptr);
  CSharp_Tamrel_delete_RandomAccessFactory(nullptr);
  CSharp_Tamrel_delete_StreamAccessFactory(new tamrel::StreamAccessFactory());
  CSharp_Tamrel_delete_RandomAccessFactory(new tamrel::RandomAccessFactory());
  ExpectNoReport();
}

}  // namespace
