// What the library's streams and random accesses have in common: state flags, seek and range
// arithmetic, and byte buffers under the allocation cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tamrel/Access.h>

namespace tamrel {
namespace internal {

// A stream with the state flags of the standard streams: a short read sets eof and fail, a
// seek clears both, and good() is neither.
class FlaggedStream : public StreamAccess {
 public:
  bool good() const override { return !eof_ && !fail_; }
  bool eof() const override { return eof_; }
  bool fail() const override { return fail_; }

 protected:
  // After a read of count bytes out of size asked for.
  void afterRead(size_t count, size_t size) noexcept {
    if (count < size) eof_ = fail_ = true;
  }
  void clearState() noexcept { eof_ = fail_ = false; }
  bool eof_ = false;
  bool fail_ = false;
};

// The position offset bytes from origin, for a stream at current whose data ends at end.
// A position below 0, or one that does not fit, or an unknown origin: InvalidArgument.
size_t seekTarget(int64_t offset, SeekOrigin origin, size_t current, size_t end);

// position + size; InvalidArgument when it does not fit.
size_t rangeEnd(size_t position, size_t size);

// Resizes bytes under the allocation cap; new bytes are zero. Error when it cannot.
void resizeBytes(std::vector<uint8_t>& bytes, size_t size);

// "memory:<uid>", a fresh name for a memory object.
std::string memoryResourceId();

// The capability sets of the two kinds of access from their flags.
inline StreamAccessCapabilitySet streamCapabilities(bool read, bool write, bool seek, bool buffer) {
  StreamAccessCapabilitySet set;
  if (read) set.add(StreamAccessCapabilitySet(StreamAccessCapability::Read));
  if (write) set.add(StreamAccessCapabilitySet(StreamAccessCapability::Write));
  if (seek) set.add(StreamAccessCapabilitySet(StreamAccessCapability::Seek));
  if (buffer) set.add(StreamAccessCapabilitySet(StreamAccessCapability::Buffer));
  return set;
}
inline RandomAccessCapabilitySet randomCapabilities(bool read, bool write, bool resize) {
  RandomAccessCapabilitySet set;
  if (read) set.add(RandomAccessCapabilitySet(RandomAccessCapability::Read));
  if (write) set.add(RandomAccessCapabilitySet(RandomAccessCapability::Write));
  if (resize) set.add(RandomAccessCapabilitySet(RandomAccessCapability::Resize));
  return set;
}

}  // namespace internal
}  // namespace tamrel
