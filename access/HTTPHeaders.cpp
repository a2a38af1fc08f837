// HTTP header lists and their entries.
#include <tamrel/AccessFactory.h>

#include <string>

#include "Runtime.h"

using tamrel::HTTPHeaders;
using Entry = tamrel::HTTPHeaders::Entry;

TW_EXPORT void* CSharp_Tamrel_new_HTTPHeaders__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return tw::value(HTTPHeaders()); });
}

TW_EXPORT void* CSharp_Tamrel_new_HTTPHeaders__SWIG_1(void* other) noexcept {
  return tw::call<tw::Standard>(
      [&] { return tw::value(HTTPHeaders(tw::cref<HTTPHeaders>(other, "tamrel::HTTPHeaders"))); });
}

TW_EXPORT uint32_t CSharp_Tamrel_HTTPHeaders_Size(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<HTTPHeaders>(self).size()); });
}

TW_EXPORT void* CSharp_Tamrel_HTTPHeaders_At(void* self, uint32_t index) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value(tw::self<HTTPHeaders>(self).at(index)); });
}

TW_EXPORT void CSharp_Tamrel_HTTPHeaders_Add__SWIG_0(void* self, void* entry) noexcept {
  tw::call<tw::Standard>(
      [&] { tw::self<HTTPHeaders>(self).add(tw::cref<Entry>(entry, "tamrel::HTTPHeaders::Entry")); });
}

TW_EXPORT void CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(void* self, const char* name, const char* value) noexcept {
  tw::call<tw::Standard>([&] {
    const std::string first = tw::str(name);
    const std::string second = tw::str(value);
    tw::self<HTTPHeaders>(self).add(first, second);
  });
}

TW_EXPORT void CSharp_Tamrel_delete_HTTPHeaders(void* self) noexcept { tw::destroy<HTTPHeaders>(self); }

TW_EXPORT void* CSharp_Tamrel_new_HTTPHeaders_Entry() noexcept {
  return tw::call<tw::Standard>([] { return tw::value(Entry()); });
}

// The entry's fields are data members: a setter checks and copies its text first (a null text
// reports "null string"), then assigns it when the entry handle is there; a getter reads the
// field of a live entry. The guard only keeps a failed copy from unwinding into the caller.
#define TW_ENTRY_FIELD(FIELD)                                                                 \
  TW_EXPORT void CSharp_Tamrel_HTTPHeaders_Entry_##FIELD##_set(void* self, const char* text) noexcept { \
    tw::call<tw::Standard>([&] {                                                              \
      std::string copy = tw::str(text);                                                       \
      if (self) tw::self<Entry>(self).FIELD = std::move(copy);                                \
    });                                                                                       \
  }                                                                                           \
  TW_EXPORT void* CSharp_Tamrel_HTTPHeaders_Entry_##FIELD##_get(void* self) noexcept {        \
    return tw::string(tw::self<Entry>(self).FIELD);                                           \
  }
TW_ENTRY_FIELD(name)
TW_ENTRY_FIELD(value)
#undef TW_ENTRY_FIELD

TW_EXPORT void CSharp_Tamrel_delete_HTTPHeaders_Entry(void* self) noexcept { tw::destroy<Entry>(self); }
