// What the view factories and the view tools share: the check of a required view, byte buffers
// under the allocation cap, and the read and write capabilities one kind of view passes on to a
// view of another kind over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>

namespace tamrel {
namespace internal {

// The view itself; InvalidArgument("<what> is null") when it is empty.
template <class T>
std::shared_ptr<T> need(std::shared_ptr<T> view, const char* what) {
  if (!view) throw InvalidArgument(std::string(what) + " is null");
  return view;
}

// size zeroed bytes; Error above the allocation cap or when the heap has no room.
inline std::vector<uint8_t> byteBuffer(size_t size) {
  checkAllocation(size);
  try {
    return std::vector<uint8_t>(size);
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(size) + " bytes");
  }
}

// The Read and Write capabilities of source, as capabilities of another kind.
template <class To, class From, class Source>
FlagSet<To> readWriteOf(const Source& source) {
  uint64_t mask = 0;
  if (source.support(FlagSet<From>(uint64_t(From::Read)))) mask |= uint64_t(To::Read);
  if (source.support(FlagSet<From>(uint64_t(From::Write)))) mask |= uint64_t(To::Write);
  return FlagSet<To>(mask);
}

}  // namespace internal
}  // namespace tamrel
