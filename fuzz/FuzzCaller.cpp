/*
 * Plays the managed side of the binding: its callbacks count reports and copy strings to the heap,
 * and its helpers move bytes into and out of memory streams. register_callbacks has to come first,
 * because take frees with std::free what on_string got from std::malloc.
 */
#include "FuzzCaller.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "TamrelNetWrapper.h"

namespace fuzz {
namespace {

std::atomic<uint64_t> g_reports{0};

void on_error(const char* message) {
  if (message) (void)std::strlen(message);  // the text must be readable
  ++g_reports;
}
void on_argument_error(const char* message, const char* name) {
  if (message) (void)std::strlen(message);
  if (name) (void)std::strlen(name);
  ++g_reports;
}
void* on_string(const char* text) {
  // The extra byte is the terminator: "ab" copies three bytes. If the allocation fails, the null
  // result reads as empty text in take.
  const size_t n = std::strlen(text) + 1;
  void* copy = std::malloc(n);
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

void register_callbacks() {
  // A static local is initialised once, even when threads arrive together.
  static const bool done = [] {
    SWIGRegisterExceptionCallbacks_Tamrel(on_error, on_error, on_error, on_error, on_error, on_error,
                                          on_error, on_error, on_error, on_error, on_error);
    SWIGRegisterExceptionArgumentCallbacks_Tamrel(on_argument_error, on_argument_error, on_argument_error);
    SWIGRegisterStringCallback_Tamrel(on_string);
    return true;
  }();
  (void)done;
}

uint64_t reports() { return g_reports; }

std::string take(void* result) {
  if (!result) return std::string();
  std::string text(static_cast<const char*>(result));
  std::free(result);
  return text;
}

void* stream_of(const uint8_t* data, size_t size) {
  void* stream = CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1();
  if (!stream) return nullptr;
  if (size != 0) CSharp_Tamrel_StreamAccess_Write(stream, static_cast<uint32_t>(size), data);
  // Writing leaves the position after the data, so a decoder would start at the end without this.
  CSharp_Tamrel_StreamAccess_Seek(stream, 0, 0);
  return stream;
}

std::vector<uint8_t> contents(void* stream) {
  // Seeking to the end first makes Tell give the length; a short read then trims the buffer.
  CSharp_Tamrel_StreamAccess_Seek(stream, 0, 2);
  std::vector<uint8_t> bytes(CSharp_Tamrel_StreamAccess_Tell(stream));
  CSharp_Tamrel_StreamAccess_Seek(stream, 0, 0);
  if (!bytes.empty()) bytes.resize(CSharp_Tamrel_StreamAccess_Read(stream, static_cast<uint32_t>(bytes.size()), bytes.data()));
  return bytes;
}

}  // namespace fuzz
