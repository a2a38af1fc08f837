// What every fuzz target does around its calls, as a careless managed caller would: callbacks
// registered once that only count reports (a reported error is a fine outcome; only a crash, a
// leak or undefined behaviour is a finding), string results as heap copies freed after use, and
// streams in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TamrelNetWrapper.h"

namespace fuzz {

// Registers the recording callbacks with the main binding; later calls do nothing.
void register_callbacks();
// Reports since the program started.
uint64_t reports();
// The text of a string result, which is freed; a null result gives the empty text.
std::string take(void* result);
// A new memory stream holding the bytes, positioned at their start.
void* stream_of(const uint8_t* data, size_t size);
// The whole contents of a memory stream.
std::vector<uint8_t> contents(void* stream);

}  // namespace fuzz
