// HTTP header lists and their entries.
#include <tamrel/AccessFactory.h>

#include <string>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::HTTPHeaders;
using Entry = tamrel::HTTPHeaders::Entry;

TW_EXPORT void* CSharp_Tamrel_new_HTTPHeaders__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(HTTPHeaders()); });
}

TW_EXPORT void* CSharp_Tamrel_new_HTTPHeaders__SWIG_1(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<HTTPHeaders>(other),
                                [&](const auto& other) { return tw::value_out(HTTPHeaders(other)); });
}

TW_EXPORT uint32_t CSharp_Tamrel_HTTPHeaders_Size(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<HTTPHeaders>(self).size()); });
}

TW_EXPORT void* CSharp_Tamrel_HTTPHeaders_At(void* self, uint32_t index) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<HTTPHeaders>(self).at(index)); });
}

TW_EXPORT void CSharp_Tamrel_HTTPHeaders_Add__SWIG_0(void* self, void* entry) noexcept {
  tw::call<tw::Standard>(tw::cref<Entry>(entry), [&](const auto& entry) { tw::self<HTTPHeaders>(self).add(entry); });
}

TW_EXPORT void CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(void* self, const char* name, const char* value) noexcept {
  tw::call<tw::Standard>(
      tw::string_in(name), tw::string_in(value),
      [&](const std::string& name, const std::string& value) { tw::self<HTTPHeaders>(self).add(name, value); });
}

TW_EXPORT void CSharp_Tamrel_delete_HTTPHeaders(void* self) noexcept { tw::destroy<HTTPHeaders>(self); }

TW_EXPORT void* CSharp_Tamrel_new_HTTPHeaders_Entry() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(Entry()); });
}

// The entry's fields are data members: a setter checks and copies its text first (a null text
// reports "null string"), then assigns it when the entry handle is there; a getter reads the
// field of a live entry. The guard only keeps a failed copy from unwinding into the caller.
#define TW_ENTRY_FIELD(FIELD)                                                                           \
  TW_EXPORT void CSharp_Tamrel_HTTPHeaders_Entry_##FIELD##_set(void* self, const char* text) noexcept { \
    tw::call<tw::Standard>(tw::string_in(text), [&](const std::string& text) {                          \
      std::string copy = text;                                                                          \
      if (self) tw::self<Entry>(self).FIELD = std::move(copy);                                          \
    });                                                                                                 \
  }                                                                                                     \
  TW_EXPORT void* CSharp_Tamrel_HTTPHeaders_Entry_##FIELD##_get(void* self) noexcept {                  \
    return tw::string_out(tw::self<Entry>(self).FIELD);                                                 \
  }
TW_ENTRY_FIELD(name)
TW_ENTRY_FIELD(value)
#undef TW_ENTRY_FIELD

TW_EXPORT void CSharp_Tamrel_delete_HTTPHeaders_Entry(void* self) noexcept { tw::destroy<Entry>(self); }
