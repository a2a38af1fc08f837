// Logging and version entry points.
#include <tamrel/Version.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::Logger;
using tamrel::VersionInfo;
using tamrel::Versioning;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::LogLevel) == 4, "tamrel::LogLevel crosses as 32 bits");

// The level is cast without a range check, so any 32-bit value reaches the library as it is; an
// exception from init is reported through the callbacks.
TW_EXPORT void CSharp_Tamrel_Logger_Init(int32_t level) noexcept {
  tw::call<tw::Standard>([&] { Logger::init(static_cast<tamrel::LogLevel>(level)); });
}

// Gives 0 after a reported exception, so a 0 counts as a level only when no exception was
// reported.
TW_EXPORT int32_t CSharp_Tamrel_Logger_LogLevel() noexcept {
  return tw::call<tw::Standard>([] { return static_cast<int32_t>(Logger::logLevel()); });
}

// The temporary is moved into a new heap object that the caller owns and gives back through
// CSharp_Tamrel_delete_Logger; the result is null if construction or allocation throws.
TW_EXPORT void* CSharp_Tamrel_new_Logger() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(Logger()); });
}

TW_EXPORT void CSharp_Tamrel_delete_Logger(void* self) noexcept { tw::destroy<Logger>(self); }

// Member accessors of VersionInfo: setters ignore a null self, getters need a live one.
#define TW_VERSION_FIELD(FIELD)                                                      \
  TW_EXPORT void CSharp_Tamrel_VersionInfo_##FIELD##_set(void* self, int32_t value) noexcept { \
    if (self) tw::self<VersionInfo>(self).FIELD = value;                              \
  }                                                                                   \
  TW_EXPORT int32_t CSharp_Tamrel_VersionInfo_##FIELD##_get(void* self) noexcept {    \
    return tw::self<VersionInfo>(self).FIELD;                                         \
  }
// Each line stamps a setter and getter pair that touches the field directly, without the guard,
// since a plain integer access throws nothing.
TW_VERSION_FIELD(major)
TW_VERSION_FIELD(minor)
TW_VERSION_FIELD(patch)
#undef TW_VERSION_FIELD

TW_EXPORT void* CSharp_Tamrel_new_VersionInfo() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(VersionInfo()); });
}

TW_EXPORT void CSharp_Tamrel_delete_VersionInfo(void* self) noexcept { tw::destroy<VersionInfo>(self); }

// TAMREL_VERSION is the version this binding was built against, compiled into the binding.
TW_EXPORT void* CSharp_Tamrel_TAMREL_VERSION_get() noexcept { return tw::borrowed_out(TAMREL_VERSION); }

// Runs outside the guard and calls the string callback directly, so that callback must be
// registered first.
TW_EXPORT void* CSharp_Tamrel_TAMREL_VERSION_STRING_get() noexcept { return tw::string_out(TAMREL_VERSION_STRING); }

// Returns a new object that the caller must free, unlike the borrowed pointer of
// CSharp_Tamrel_TAMREL_VERSION_get, which must never reach CSharp_Tamrel_delete_VersionInfo.
TW_EXPORT void* CSharp_Tamrel_Versioning_Version() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(Versioning::version()); });
}

// The callback runs inside the body while the library's string is still alive, so it has to take
// its copy before it returns.
TW_EXPORT void* CSharp_Tamrel_Versioning_VersionString() noexcept {
  return tw::call<tw::Standard>([] { return tw::string_out(Versioning::versionString()); });
}

// A null version is reported as ArgumentNull and gives 0, the same value as an incompatible
// version; only the reported exception tells the two apart.
TW_EXPORT uint32_t CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(void* version) noexcept {
  return tw::call<tw::Standard>(tw::cref<VersionInfo>(version), [&](const auto& version) {
    return tw::bool_out(Versioning::checkCompatibility(version));
  });
}

TW_EXPORT uint32_t CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1() noexcept {
  return tw::call<tw::Standard>([] { return tw::bool_out(Versioning::checkCompatibility()); });
}

TW_EXPORT void* CSharp_Tamrel_new_Versioning() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(Versioning()); });
}

TW_EXPORT void CSharp_Tamrel_delete_Versioning(void* self) noexcept { tw::destroy<Versioning>(self); }
