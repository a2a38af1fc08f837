// The two access factories: memory, caller buffers, files, URIs and conversions between the two
// kinds of access. HTTP is in Http.cpp.
#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "internal/AccessDetail.h"
#include "internal/Streams.h"

namespace tamrel {

namespace {

// Library code moves data through a caller's access in pieces of this size.
constexpr size_t kChunkBytes = size_t(1) << 20;

// Guards the factories' pointer arguments; name ends up in the message, as in "stream is null".
template <class T>
void require(const std::shared_ptr<T>& pointer, const char* name) {
  if (!pointer) throw InvalidArgument(std::string(name) + " is null");
}

// Reads the stream until read() gives nothing more.
std::vector<uint8_t> readToEnd(StreamAccess& stream) {
  std::vector<uint8_t> bytes;
  for (;;) {
    // Each round grows the vector by a whole chunk and cuts it back to what arrived, so the last,
    // empty read also needs room for one chunk more than the data.
    internal::resizeBytes(bytes, bytes.size() + kChunkBytes);
    const size_t before = bytes.size() - kChunkBytes;
    // The count comes from a caller's stream, so it is capped at the room offered; a larger one
    // would make the resize below claim bytes that were never read.
    const size_t count = std::min(stream.read(kChunkBytes, bytes.data() + before), kChunkBytes);
    bytes.resize(before + count);
    // A short read does not end the loop, only an empty one does: a stream may deliver 5 bytes now
    // and more later.
    if (count == 0) return bytes;
  }
}

// Every byte of the access.
std::vector<uint8_t> readAll(RandomAccess& access) {
  std::vector<uint8_t> bytes;
  internal::resizeBytes(bytes, access.size());
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t count = access.read(done, std::min(kChunkBytes, bytes.size() - done), bytes.data() + done);
    // An access that gives nothing before its reported size ends the copy early, where the loop
    // would otherwise not end; the resize below then drops the unread tail.
    if (count == 0) break;
    done += std::min(count, bytes.size() - done);
  }
  bytes.resize(done);
  return bytes;
}

bool readable(const RandomAccess& access) { return access.support(RandomAccessCapabilitySet(RandomAccessCapability::Read)); }
bool writable(const RandomAccess& access) { return access.support(RandomAccessCapabilitySet(RandomAccessCapability::Write)); }

// A seekable stream over a random access; it reads and writes at its position and reaches the
// bytes of the access only through its operations.
class RandomAccessStream final : public internal::FlaggedStream {
 public:
  explicit RandomAccessStream(std::shared_ptr<RandomAccess> access) : access_(std::move(access)) {}
  ~RandomAccessStream() override = default;

  std::shared_ptr<DataStorage> storage() const override { return access_->storage(); }
  const std::string& resourceId() const override { return access_->resourceId(); }
  // Asked afresh on every call, so the answer follows the wrapped access if its capabilities
  // change.
  StreamAccessCapabilitySet capabilities() const override {
    return internal::streamCapabilities(readable(*access_), writable(*access_), true, false);
  }
  size_t read(size_t size, void* buffer) override {
    const size_t count = access_->read(position_, size, buffer);
    // The position moves by what was delivered, not by what was asked: at 4, a read of 10 that
    // yields 6 leaves it at 10.
    position_ = internal::rangeEnd(position_, count);
    afterRead(count, size);
    return count;
  }
  // Reads one byte at the position without moving it. At the end it sets the end flag before it
  // throws, so the stream's state shows why.
  uint8_t peek() override {
    uint8_t byte = 0;
    if (access_->read(position_, 1, &byte) != 1) {
      eof_ = true;
      throw Error("end of stream");
    }
    return byte;
  }
  size_t write(size_t size, const void* buffer) override {
    const size_t count = access_->write(position_, size, buffer);
    position_ = internal::rangeEnd(position_, count);
    return count;
  }
  size_t tell() override { return position_; }
  void seek(int64_t offset, SeekOrigin origin) override {
    const size_t end = access_->size();
    const size_t target = internal::seekTarget(offset, origin, position_, end);
    // A writable stream may stand past the end, a read-only one may not. The test comes before
    // position_ changes, so a refused seek leaves the position and flags as they were.
    if (target > end && !writable(*access_)) throw InvalidArgument("seek beyond the end of a read-only stream");
    position_ = target;
    clearState();
  }

 private:
  std::shared_ptr<RandomAccess> access_;
  size_t position_ = 0;
};

// The bytes [offset, offset + size) of another access, with a fixed size.
class Window final : public RandomAccess {
 public:
  // The constructor checks nothing: extractRegion() has made sure that offset + size fits in
  // size_t and lay within the access at that time.
  Window(std::shared_ptr<RandomAccess> access, size_t offset, size_t size)
      : access_(std::move(access)), offset_(offset), size_(size) {}
  ~Window() override = default;

  std::shared_ptr<DataStorage> storage() const override { return access_->storage(); }
  const std::string& resourceId() const override { return access_->resourceId(); }
  RandomAccessCapabilitySet capabilities() const override {
    return internal::randomCapabilities(readable(*access_), writable(*access_), false);
  }
  size_t size() const override { return size_; }
  size_t read(size_t position, size_t size, void* buffer) override {
    // Past the window there is nothing to read; leaving here also keeps size_ - position from
    // wrapping. In a window of 10 bytes at offset 100, a read of 5 at position 8 becomes a read of
    // 2 at 108.
    if (position >= size_) return 0;
    return access_->read(offset_ + position, std::min(size, size_ - position), buffer);
  }
  size_t write(size_t position, size_t size, const void* buffer) override {
    // Writes are refused whole and not clipped as reads are: 5 bytes at position 8 of a 10-byte
    // window throw, and nothing is written.
    if (internal::rangeEnd(position, size) > size_) throw InvalidArgument("write beyond the end of a window");
    return access_->write(offset_ + position, size, buffer);
  }
  void resize(size_t) override { throw NotImplemented("a window has a fixed size"); }

 private:
  std::shared_ptr<RandomAccess> access_;
  size_t offset_;
  size_t size_;
};

// A file path from a file URI: the path with its percent escapes decoded.
std::string filePath(const Uri& uri) {
  const std::string path = uri.path();
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    // Needs two characters after the percent sign; one closer to the end is copied as it stands.
    // In "a%20b" the digits 20 are hexadecimal for 32, a space, which gives "a b".
    if (path[i] == '%' && i + 2 < path.size()) {
      decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += path[i];
    }
  }
#if defined(_WIN32)
  // file:///C:/dir/name names C:/dir/name.
  if (decoded.size() >= 3 && decoded[0] == '/' && decoded[2] == ':') decoded.erase(0, 1);
#endif
  return decoded;
}

}  // namespace

// ---- streams -----------------------------------------------------------------------------------

std::shared_ptr<StreamAccess> StreamAccessFactory::allocate(size_t size) { return internal::makeMemoryStream(size); }

// Starts at the stream's present position and leaves the stream at its end; bytes already consumed
// are not in the copy.
std::shared_ptr<StreamAccess> StreamAccessFactory::copyInMemory(std::shared_ptr<StreamAccess> stream) {
  require(stream, "stream");
  return internal::makeMemoryStream(readToEnd(*stream));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openURIWrite(const Uri& uri) {
  const std::string scheme = uri.scheme();
  if (scheme == "file") return openFileWrite(filePath(uri));
  if (scheme == "http" || scheme == "https") return openHTTPWrite(uri, "PUT", HTTPHeaders());
  // An unknown scheme is no error here: the caller gets null and has to test for it.
  return nullptr;
}

std::shared_ptr<StreamAccess> StreamAccessFactory::fromRandomAccess(std::shared_ptr<RandomAccess> access) {
  require(access, "access");
  return std::make_shared<RandomAccessStream>(std::move(access));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openFileRead(const std::string& path) {
  return internal::openFileStream(path, internal::FileMode::Read);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openFileWrite(const std::string& path) {
  return internal::openFileStream(path, internal::FileMode::Write);
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openFile(const std::string& path) {
  return internal::openFileStream(path, internal::FileMode::ReadWrite);
}

// ---- random accesses ---------------------------------------------------------------------------

std::shared_ptr<RandomAccess> RandomAccessFactory::allocate(size_t size) { return internal::makeMemoryRandomAccess(size); }

std::shared_ptr<RandomAccess> RandomAccessFactory::copyInMemory(std::shared_ptr<RandomAccess> access) {
  require(access, "access");
  return internal::makeMemoryRandomAccess(readAll(*access));
}

std::shared_ptr<RandomAccess> RandomAccessFactory::fromBuffer(void* buffer, size_t size) {
  return internal::makeBufferRandomAccess(buffer, size);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::openURIRead(const Uri& uri) {
  const std::string scheme = uri.scheme();
  if (scheme == "file") return mapFile(filePath(uri));
  if (scheme == "http" || scheme == "https") return openHTTPRead(uri, "GET", HTTPHeaders());
  return nullptr;
}

std::shared_ptr<RandomAccess> RandomAccessFactory::extractRegion(std::shared_ptr<RandomAccess> access, size_t offset) {
  require(access, "access");
  // The size is taken before access is moved into the window, and it is fixed there: later growth
  // of the access does not widen the window.
  const size_t end = access->size();
  if (offset > end) throw InvalidArgument("region starts beyond the end of the access");
  return std::make_shared<Window>(std::move(access), offset, end - offset);
}

std::shared_ptr<RandomAccess> RandomAccessFactory::extractRegion(std::shared_ptr<RandomAccess> access, size_t offset,
                                                                 size_t size) {
  require(access, "access");
  if (internal::rangeEnd(offset, size) > access->size()) throw InvalidArgument("region lies outside the access");
  return std::make_shared<Window>(std::move(access), offset, size);
}

// Random access needs bytes that can be revisited, so the rest of the stream is read into memory
// at once; later changes to the stream do not reach the result.
std::shared_ptr<RandomAccess> RandomAccessFactory::fromStream(std::shared_ptr<StreamAccess> stream) {
  require(stream, "stream");
  return internal::makeMemoryRandomAccess(readToEnd(*stream));
}

std::shared_ptr<RandomAccess> RandomAccessFactory::mapFile(const std::string& path) { return internal::mapFile(path); }

}  // namespace tamrel
