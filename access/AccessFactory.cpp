// The stream and random-access factories. Each export converts its arguments, makes one library
// call and returns the new access as a shared handle, or null when the library gives none.
#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>

#include <string>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::HTTPHeaders;
using tamrel::RandomAccess;
using tamrel::RandomAccessFactory;
using tamrel::StreamAccess;
using tamrel::StreamAccessFactory;
using tamrel::Uri;

namespace {

// The two HTTP openings: the uri, the text (the method) and the headers, checked in this order.
template <class Open>
inline void* open_http(Open open, void* uri, const char* text, void* headers) noexcept {
  // Open is deduced because the two library functions differ in their result, a stream or a random
  // access, and thus in their pointer type. Deduction needs a name with a single meaning: if the
  // library function passed in were overloaded, its address could not be taken this way.
  return tw::call<tw::FixedText>(tw::cref<Uri>(uri), tw::string_in(text), tw::cref<HTTPHeaders>(headers),
                                 [&](const Uri& target, const std::string& method, const auto& headers) {
                                   // Inside the lambda, headers is the converted reference and
                                   // hides the untyped handle of the same name in the outer
                                   // function.
                                   return tw::shared_out(open(target, method, headers));
                                 });
}

}  // namespace

// ---- streams -----------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_0(uint32_t size) noexcept {
  // The size goes to the library as given, zero included.
  return tw::call<tw::Standard>([&] { return tw::shared_out(StreamAccessFactory::allocate(size)); });
}

TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_Allocate__SWIG_1() noexcept {
  // The form without a size is the same library call with 0, so it gives what Allocate__SWIG_0
  // gives for 0.
  return tw::call<tw::Standard>([] { return tw::shared_out(StreamAccessFactory::allocate(0)); });
}

TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_CopyInMemory(void* stream) noexcept {
  // The handle is turned into a shared pointer inside the lambda, under the catch kind, and not by
  // a checked converter ahead of it as the uri below is.
  return tw::call<tw::FixedText>(
      [&] { return tw::shared_out(StreamAccessFactory::copyInMemory(tw::nullable<StreamAccess>(stream))); });
}

TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(void* uri) noexcept {
  // The uri is checked before the lambda runs, so the library is not reached with a null one. The
  // inner uri is the library object and hides the handle.
  return tw::call<tw::FixedText>(
      tw::cref<Uri>(uri), [&](const auto& uri) { return tw::shared_out(StreamAccessFactory::openURIWrite(uri)); });
}

TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_FromRandomAccess(void* access) noexcept {
  return tw::call<tw::FixedText>(
      [&] { return tw::shared_out(StreamAccessFactory::fromRandomAccess(tw::nullable<RandomAccess>(access))); });
}

// The three file openings differ only in the library member.
#define TW_OPEN_FILE(EXPORT, MEMBER)                                                      \
  TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_##EXPORT(const char* path) noexcept { \
    return tw::call<tw::FixedText>(tw::string_in(path), [&](const std::string& path) {    \
      return tw::shared_out(StreamAccessFactory::MEMBER(path));                           \
    });                                                                                   \
  }
// This line defines CSharp_Tamrel_StreamAccessFactory_OpenFileRead, which calls
// StreamAccessFactory::openFileRead. The first argument becomes part of the exported name, so it
// has to match the name the managed side imports.
TW_OPEN_FILE(OpenFileRead, openFileRead)
TW_OPEN_FILE(OpenFileWrite, openFileWrite)
TW_OPEN_FILE(OpenFile, openFile)
#undef TW_OPEN_FILE

TW_EXPORT void* CSharp_Tamrel_StreamAccessFactory_OpenHTTPWrite(void* uri, const char* text, void* headers) noexcept {
  // The address of the library function is passed, so default arguments of the C++ declaration
  // would not apply: open_http supplies all three.
  return open_http(&StreamAccessFactory::openHTTPWrite, uri, text, headers);
}

// The openings above are static calls that take no factory handle, so destroying a factory does
// not concern the accesses they gave out.
TW_EXPORT void CSharp_Tamrel_delete_StreamAccessFactory(void* self) noexcept { tw::destroy<StreamAccessFactory>(self); }

// ---- random accesses ---------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_Allocate(uint32_t size) noexcept {
  // The catch kind is chosen export by export: this one uses FixedText where the stream's Allocate
  // uses Standard.
  return tw::call<tw::FixedText>([&] { return tw::shared_out(RandomAccessFactory::allocate(size)); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_CopyInMemory(void* access) noexcept {
  return tw::call<tw::FixedText>(
      [&] { return tw::shared_out(RandomAccessFactory::copyInMemory(tw::nullable<RandomAccess>(access))); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_FromBuffer(void* buffer, uint32_t size) noexcept {
  // Pointer and size go straight to the library, and the export itself neither copies nor pins the
  // memory. How long the buffer has to stay valid is therefore decided by fromBuffer, not by the
  // end of this call.
  return tw::call<tw::FixedText>([&] { return tw::shared_out(RandomAccessFactory::fromBuffer(buffer, size)); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_OpenURIRead(void* uri) noexcept {
  return tw::call<tw::FixedText>(
      tw::cref<Uri>(uri), [&](const auto& uri) { return tw::shared_out(RandomAccessFactory::openURIRead(uri)); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_0(void* access, uint32_t offset) noexcept {
  // Leaves out the size and so uses the library's own two-argument form; the export does not work
  // out a size from the offset. The form below passes the caller's size on.
  return tw::call<tw::Standard>(
      [&] { return tw::shared_out(RandomAccessFactory::extractRegion(tw::nullable<RandomAccess>(access), offset)); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_ExtractRegion__SWIG_1(void* access, uint32_t offset, uint32_t size) noexcept {
  return tw::call<tw::Standard>([&] {
    // Offset and size are forwarded without being compared with the size of the access, so a
    // region that does not fit is left to the library.
    return tw::shared_out(RandomAccessFactory::extractRegion(tw::nullable<RandomAccess>(access), offset, size));
  });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_FromStream(void* stream) noexcept {
  return tw::call<tw::FixedText>(
      [&] { return tw::shared_out(RandomAccessFactory::fromStream(tw::nullable<StreamAccess>(stream))); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_MapFile(const char* path) noexcept {
  // The path is made a library string first, and the string lives until mapFile has returned.
  return tw::call<tw::Standard>(
      tw::string_in(path), [&](const std::string& path) { return tw::shared_out(RandomAccessFactory::mapFile(path)); });
}

TW_EXPORT void* CSharp_Tamrel_RandomAccessFactory_OpenHTTPRead(void* uri, const char* text, void* headers) noexcept {
  // Follows the same path as OpenHTTPWrite; the shared handle differs in type only because
  // openHTTPRead returns a random access.
  return open_http(&RandomAccessFactory::openHTTPRead, uri, text, headers);
}

TW_EXPORT void CSharp_Tamrel_delete_RandomAccessFactory(void* self) noexcept { tw::destroy<RandomAccessFactory>(self); }
