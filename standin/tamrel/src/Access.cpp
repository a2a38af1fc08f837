/*
 * Gives streams their fallback behaviour and holds the arithmetic and allocation helpers that
 * concrete accesses share. A stream that leaves an operation out inherits one of three answers: an
 * exception for moving data or position, silence for flush(), and an empty buffer for the buffer
 * queries. The internal helpers check before they compute, so a position, range or size that
 * cannot be represented ends in an exception and not in a wrapped number.
 */
#include <tamrel/Access.h>
#include <tamrel/Error.h>
#include <tamrel/ImageType.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "internal/AccessDetail.h"

namespace tamrel {

DataStorage::~DataStorage() = default;
DataAccess::~DataAccess() = default;
StreamAccess::~StreamAccess() = default;
RandomAccess::~RandomAccess() = default;

// What a stream without the operation does. good() asks nothing of the stream: a stream whose
// eof() or fail() cannot answer is still good as far as the base knows.
bool StreamAccess::good() const { return true; }
size_t StreamAccess::read(size_t, void*) { throw NotImplemented("stream does not support read"); }
uint8_t StreamAccess::peek() { throw NotImplemented("stream does not support peek"); }
size_t StreamAccess::write(size_t, const void*) { throw NotImplemented("stream does not support write"); }
void StreamAccess::flush() {}
size_t StreamAccess::tell() { throw NotImplemented("stream does not support tell"); }
void StreamAccess::seek(int64_t, SeekOrigin) { throw NotImplemented("stream does not support seek"); }
// The null pointers and the size of 0 agree with each other; overriding one without the others
// would break that.
void* StreamAccess::buffer() { return nullptr; }
const void* StreamAccess::bufferReadOnly() const { return nullptr; }
size_t StreamAccess::bufferSize() { return 0; }

std::string StreamAccess::toString() const { return "StreamAccess(" + resourceId() + ")"; }
std::string RandomAccess::toString() const { return "RandomAccess(" + resourceId() + ")"; }

namespace internal {

// The result may lie beyond end, as whether that is allowed is left to the caller. With 10 bytes,
// offset -3 from End gives 7 and offset 2 gives 12.
size_t seekTarget(int64_t offset, SeekOrigin origin, size_t current, size_t end) {
  size_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = current; break;
    case SeekOrigin::End: base = end; break;
    default: throw InvalidArgument("unknown seek origin " + std::to_string(static_cast<int32_t>(origin)));
  }
  if (offset < 0) {
    // Unsigned negation gives the magnitude even of the smallest int64_t, whose signed negation
    // would overflow.
    const uint64_t back = uint64_t(0) - static_cast<uint64_t>(offset);
    if (back > base) throw InvalidArgument("seek before the start of the stream");
    return base - static_cast<size_t>(back);
  }
  if (static_cast<uint64_t>(offset) > std::numeric_limits<size_t>::max() - base)
    throw InvalidArgument("seek position does not fit");
  return base + static_cast<size_t>(offset);
}

size_t rangeEnd(size_t position, size_t size) {
  if (size > std::numeric_limits<size_t>::max() - position) throw InvalidArgument("position and size do not fit");
  return position + size;
}

void resizeBytes(std::vector<uint8_t>& bytes, size_t size) {
  // The cap is tested first, so an oversized request throws before the vector is touched.
  checkAllocation(size);
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(size) + " bytes");
  } catch (const std::length_error&) {
    throw Error("cannot allocate " + std::to_string(size) + " bytes");
  }
}

std::string memoryResourceId() { return "memory:" + std::to_string(UidGenerator::generate()); }

}  // namespace internal
}  // namespace tamrel
