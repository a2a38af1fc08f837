// Parsed URIs: construction, copy and the nine part getters.
#include <tamrel/AccessFactory.h>

#include <string>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::Uri;

// Parsing happens inside the guarded body, so an exception from the Uri constructor meets the
// catch kind instead of leaving a noexcept function. The inner text is the converted string and
// hides the raw pointer.
TW_EXPORT void* CSharp_Tamrel_new_Uri__SWIG_0(const char* text) noexcept {
  return tw::call<tw::Standard>(tw::string_in(text), [&](const std::string& text) { return tw::value_out(Uri(text)); });
}

TW_EXPORT void* CSharp_Tamrel_new_Uri__SWIG_1(void* other) noexcept {
  // Copy construction gives a second, independent Uri, so both handles need their own delete.
  return tw::call<tw::Standard>(tw::cref<Uri>(other), [&](const auto& other) { return tw::value_out(Uri(other)); });
}

// The string parts, each a library call returning its text by value.
#define TW_URI_TEXT(EXPORT, MEMBER)                                                              \
  TW_EXPORT void* CSharp_Tamrel_Uri_##EXPORT(void* self) noexcept {                              \
    return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<Uri>(self).MEMBER()); }); \
  }
// This line becomes the export CSharp_Tamrel_Uri_Scheme, which calls scheme(); a new text part
// needs one more such line before the #undef.
TW_URI_TEXT(Scheme, scheme)
TW_URI_TEXT(Authority, authority)
TW_URI_TEXT(Host, host)
TW_URI_TEXT(UserInfo, userInfo)
TW_URI_TEXT(Path, path)
TW_URI_TEXT(Query, query)
TW_URI_TEXT(PathAndQuery, pathAndQuery)
TW_URI_TEXT(ToString, toString)
#undef TW_URI_TEXT

TW_EXPORT uint16_t CSharp_Tamrel_Uri_Port(void* self) noexcept {
  // The port already has the flat 16-bit type, so it crosses without an output helper.
  return tw::call<tw::Standard>([&] { return tw::self<Uri>(self).port(); });
}

TW_EXPORT void CSharp_Tamrel_delete_Uri(void* self) noexcept { tw::destroy<Uri>(self); }
