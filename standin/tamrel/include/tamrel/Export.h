#pragma once

#include <cstddef>

// Symbols of the library. On Linux the library is built with default visibility; the Windows
// DLL exports all of its symbols, so the macro is only a marker there.
#if defined(_WIN32)
#define TAMREL_API
#else
#define TAMREL_API __attribute__((visibility("default")))
#endif

namespace tamrel {

// The largest single buffer the library allocates; larger requests throw tamrel::Error.
constexpr std::size_t kMaxAllocationBytes = std::size_t(1) << 30;

// Throws tamrel::Error("cannot allocate N bytes") when bytes exceeds kMaxAllocationBytes.
TAMREL_API void checkAllocation(std::size_t bytes);

}  // namespace tamrel
