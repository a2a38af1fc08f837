/*
 * Implements the library's exceptions, which own their message text, and the size check that
 * throws before an allocation is tried.
 */
#include <tamrel/Error.h>

#include <string>

namespace tamrel {

Error::Error(const std::string& message) : message_(message) {}
Error::~Error() = default;
const char* Error::what() const noexcept { return message_.c_str(); }

InvalidArgument::InvalidArgument(const std::string& message) : Error(message) {}
InvalidArgument::~InvalidArgument() = default;

NotImplemented::NotImplemented(const std::string& message) : Error(message) {}
NotImplemented::~NotImplemented() = default;

// Allocates nothing itself; a size of exactly kMaxAllocationBytes still passes.
void checkAllocation(std::size_t bytes) {
  if (bytes > kMaxAllocationBytes) throw Error("cannot allocate " + std::to_string(bytes) + " bytes");
}

}  // namespace tamrel
