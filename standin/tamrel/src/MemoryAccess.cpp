// Streams and random accesses over bytes in memory: the library's own, and a caller's buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include <tamrel/Error.h>

#include "internal/AccessDetail.h"
#include "internal/Streams.h"

namespace tamrel {
namespace internal {
namespace {

// Copies size bytes between buffers that do not overlap. When the target lies less than a cache
// line past the source modulo the 4 KiB page, one large copy runs at about a third of its speed
// on common x86 processors (each store aliases a load that follows it), so such a copy goes in
// pieces that the C library copies with vector moves rather than string moves (memmove, which
// compilers do not turn into inline string moves as they may a memcpy of a bounded size).
void copyBytes(void* target, const void* source, size_t size) {
  constexpr size_t kPiece = 2048;
  const size_t distance = (reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(source)) & 4095;
  if (size <= kPiece || distance == 0 || distance >= 64) {
    if (size) std::memcpy(target, source, size);
    return;
  }
  auto* to = static_cast<uint8_t*>(target);
  const auto* from = static_cast<const uint8_t*>(source);
  for (size_t done = 0; done < size; done += kPiece) std::memmove(to + done, from + done, std::min(kPiece, size - done));
}

// Readable, writable and seekable; writing past the end grows the bytes (a gap left by a seek
// past the end reads as zeros).
class MemoryStream : public FlaggedStream {
 public:
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), id_(memoryResourceId()) {}

  std::shared_ptr<DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }
  StreamAccessCapabilitySet capabilities() const override { return streamCapabilities(true, true, true, true); }

  size_t read(size_t size, void* buffer) override {
    const size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const size_t count = std::min(size, available);
    copyBytes(buffer, bytes_.data() + position_, count);
    position_ += count;
    afterRead(count, size);
    return count;
  }
  uint8_t peek() override {
    if (position_ >= bytes_.size()) throw Error("end of stream");
    return bytes_[position_];
  }
  size_t write(size_t size, const void* buffer) override {
    const size_t end = rangeEnd(position_, size);
    if (end > bytes_.size()) resizeBytes(bytes_, end);
    copyBytes(bytes_.data() + position_, buffer, size);
    position_ = end;
    return size;
  }
  void flush() override {}
  size_t tell() override { return position_; }
  void seek(int64_t offset, SeekOrigin origin) override {
    position_ = seekTarget(offset, origin, position_, bytes_.size());
    clearState();
  }
  void* buffer() override { return bytes_.data(); }
  const void* bufferReadOnly() const override { return bytes_.data(); }
  size_t bufferSize() override { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  std::string id_;
};

// Reads and writes at positions in bytes; a resizable store grows on writes past the end, a
// fixed one refuses them.
class ByteRandomAccess : public RandomAccess {
 public:
  std::shared_ptr<DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }

  size_t read(size_t position, size_t size, void* buffer) override {
    const size_t length = this->size();
    if (position >= length) return 0;
    const size_t count = std::min(size, length - position);
    if (count) std::memcpy(buffer, data() + position, count);
    return count;
  }
  size_t write(size_t position, size_t size, const void* buffer) override {
    const size_t end = rangeEnd(position, size);
    if (end > this->size()) grow(end);
    if (size) std::memcpy(data() + position, buffer, size);
    return size;
  }

 protected:
  virtual uint8_t* data() = 0;
  virtual void grow(size_t size) = 0;
  std::string id_ = memoryResourceId();
};

class MemoryRandomAccess : public ByteRandomAccess {
 public:
  explicit MemoryRandomAccess(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  RandomAccessCapabilitySet capabilities() const override { return randomCapabilities(true, true, true); }
  size_t size() const override { return bytes_.size(); }
  void resize(size_t size) override { resizeBytes(bytes_, size); }

 private:
  uint8_t* data() override { return bytes_.data(); }
  void grow(size_t size) override { resizeBytes(bytes_, size); }
  std::vector<uint8_t> bytes_;
};

class BufferRandomAccess : public ByteRandomAccess {
 public:
  BufferRandomAccess(void* buffer, size_t size) : buffer_(static_cast<uint8_t*>(buffer)), size_(size) {}
  RandomAccessCapabilitySet capabilities() const override { return randomCapabilities(true, true, false); }
  size_t size() const override { return size_; }
  void resize(size_t) override { throw NotImplemented("a caller buffer cannot be resized"); }

 private:
  uint8_t* data() override { return buffer_; }
  void grow(size_t) override { throw InvalidArgument("write beyond the end of a caller buffer"); }
  uint8_t* buffer_;
  size_t size_;
};

std::vector<uint8_t> zeros(size_t size) {
  std::vector<uint8_t> bytes;
  resizeBytes(bytes, size);
  return bytes;
}

}  // namespace

std::shared_ptr<StreamAccess> makeMemoryStream(size_t size) { return makeMemoryStream(zeros(size)); }
std::shared_ptr<StreamAccess> makeMemoryStream(std::vector<uint8_t> bytes) {
  return std::make_shared<MemoryStream>(std::move(bytes));
}

std::shared_ptr<RandomAccess> makeMemoryRandomAccess(size_t size) { return makeMemoryRandomAccess(zeros(size)); }
std::shared_ptr<RandomAccess> makeMemoryRandomAccess(std::vector<uint8_t> bytes) {
  return std::make_shared<MemoryRandomAccess>(std::move(bytes));
}

std::shared_ptr<RandomAccess> makeBufferRandomAccess(void* buffer, size_t size) {
  if (!buffer && size > 0) throw InvalidArgument("buffer is null");
  return std::make_shared<BufferRandomAccess>(buffer, size);
}

}  // namespace internal
}  // namespace tamrel
