// Logging and version entry points, and the main binding's registration, through the C ABI.
#include <cstdint>
#include <string>

#include <tamrel/Version.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;

// Drives the version, compatibility and log-level exports with raw handles and compares each
// result with a fixed number or text, or with what the library does when called directly. Where a
// call is refused by the library, the expected message comes from library_what, so the wording
// isn't repeated here. The log level and the registered callbacks outlast a single test, so the
// tests that change them put them back at the end.
class Versions : public Caller {
 protected:
  // The handle belongs to the test, which must free it with CSharp_Tamrel_delete_VersionInfo.
  void* Make(int32_t major, int32_t minor, int32_t patch) {
    void* v = CSharp_Tamrel_new_VersionInfo();
    CSharp_Tamrel_VersionInfo_major_set(v, major);
    CSharp_Tamrel_VersionInfo_minor_set(v, minor);
    CSharp_Tamrel_VersionInfo_patch_set(v, patch);
    return v;
  }
};

TEST_F(Versions, BuiltAgainstConstantIsOneStablePointer) {
  // Both calls give the same pointer, so it is not a handle to delete. The literals 1, 16, 1 and
  // "1.16.1" have to change together with the library's version.
  void* v = CSharp_Tamrel_TAMREL_VERSION_get();
  EXPECT_EQ(v, CSharp_Tamrel_TAMREL_VERSION_get());
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_major_get(v), 1);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_minor_get(v), 16);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_patch_get(v), 1);
  EXPECT_EQ(Take(CSharp_Tamrel_TAMREL_VERSION_STRING_get()), "1.16.1");
}

TEST_F(Versions, LibraryVersion) {
  // Unlike the constant above, this handle is deleted by the test.
  void* v = CSharp_Tamrel_Versioning_Version();
  ASSERT_NE(v, nullptr);
  EXPECT_NE(v, CSharp_Tamrel_TAMREL_VERSION_get());
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_major_get(v), 1);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_minor_get(v), 16);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_patch_get(v), 1);
  CSharp_Tamrel_delete_VersionInfo(v);
  EXPECT_EQ(Take(CSharp_Tamrel_Versioning_VersionString()), "1.16.1");
}

TEST_F(Versions, NewVersionInfoIsZeroAndFieldsRoundTrip) {
  void* v = CSharp_Tamrel_new_VersionInfo();
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_major_get(v), 0);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_minor_get(v), 0);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_patch_get(v), 0);
  // The setters keep extreme and negative values as given. A negative major is refused later, by
  // the compatibility check, as CompatibilityErrors shows.
  CSharp_Tamrel_VersionInfo_major_set(v, INT32_MIN);
  CSharp_Tamrel_VersionInfo_minor_set(v, INT32_MAX);
  CSharp_Tamrel_VersionInfo_patch_set(v, -1);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_major_get(v), INT32_MIN);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_minor_get(v), INT32_MAX);
  EXPECT_EQ(CSharp_Tamrel_VersionInfo_patch_get(v), -1);
  CSharp_Tamrel_delete_VersionInfo(v);
  // Setters and deletes ignore a null handle.
  CSharp_Tamrel_VersionInfo_major_set(nullptr, 3);
  CSharp_Tamrel_VersionInfo_minor_set(nullptr, 3);
  CSharp_Tamrel_VersionInfo_patch_set(nullptr, 3);
  CSharp_Tamrel_delete_VersionInfo(nullptr);
  CSharp_Tamrel_delete_Logger(nullptr);
  CSharp_Tamrel_delete_Versioning(nullptr);
}

TEST_F(Versions, CompatibilityIsTheLibrarysAnswer) {
  struct Case {
    int32_t major, minor, patch;
    uint32_t compatible;
  };
  // Measured against 1.16.1: an older minor (1.0.0) is compatible, a newer one (1.17.0) is not,
  // and another major, higher or lower, is not.
  const Case cases[] = {{1, 16, 1, 1}, {1, 0, 0, 1}, {1, 17, 0, 0}, {2, 0, 0, 0}, {0, 16, 1, 0}};
  for (const auto& c : cases) {
    void* v = Make(c.major, c.minor, c.patch);
    EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(v), c.compatible)
        << c.major << "." << c.minor << "." << c.patch;
    CSharp_Tamrel_delete_VersionInfo(v);
  }
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1(), 1u);
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(CSharp_Tamrel_TAMREL_VERSION_get()),
            CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1());
}

TEST_F(Versions, CompatibilityErrors) {
  // The result 0 also means "not compatible", so the report is what tells an error from an answer.
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(nullptr), 0u);
  ExpectNull("tamrel::VersionInfo const & is null");
  void* v = Make(-1, 0, 0);
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(v), 0u);
  // The same object goes straight to the library to get the expected text, so it must stay alive
  // until this line is done.
  ExpectInvalid(library_what([&] { tamrel::Versioning::checkCompatibility(*static_cast<tamrel::VersionInfo*>(v)); }));
  CSharp_Tamrel_delete_VersionInfo(v);
}

TEST_F(Versions, LogLevelIsKeptByTheLibrary) {
  const int32_t before = CSharp_Tamrel_Logger_LogLevel();
  // The level set last is 2, which is what the refused 99 further down must leave in place.
  for (int32_t level : {0, 4, 6, 2}) {
    CSharp_Tamrel_Logger_Init(level);
    EXPECT_EQ(CSharp_Tamrel_Logger_LogLevel(), level);
  }
  CSharp_Tamrel_Logger_Init(99);
  ExpectInvalid(library_what([] { tamrel::Logger::init(static_cast<tamrel::LogLevel>(99)); }));
  EXPECT_EQ(CSharp_Tamrel_Logger_LogLevel(), 2);
  // Restores the level found at the start, since it would otherwise carry over into later tests.
  CSharp_Tamrel_Logger_Init(before);
}

TEST_F(Versions, StaticOnlyHandles) {
  void* logger = CSharp_Tamrel_new_Logger();
  void* versioning = CSharp_Tamrel_new_Versioning();
  EXPECT_NE(logger, nullptr);
  EXPECT_NE(versioning, nullptr);
  CSharp_Tamrel_delete_Logger(logger);
  CSharp_Tamrel_delete_Versioning(versioning);
}

// A second registration replaces the first for every later report.
int g_second_calls = 0;
// Serves all three argument slots. The counter shows whether a report came to this registration,
// and the null name shows that the report carries its message alone.
void TEST_STDCALL second_argument(const char*, const char* name) {
  EXPECT_EQ(name, nullptr);
  ++g_second_calls;
}
// The export returns what this callback returns, so VersionString gives null while it is
// registered.
void* TEST_STDCALL second_string(const char*) { return nullptr; }

TEST_F(Versions, LaterRegistrationReplacesTheEarlier) {
  auto module = caller::tamrel_module();
  // The exception callbacks are not replaced; the argument and string ones are enough for the two
  // calls below.
  module.arguments(&second_argument, &second_argument, &second_argument);
  module.string(&second_string);
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_Versioning_VersionString(), nullptr);
  EXPECT_EQ(g_second_calls, 1);
  // Brings back the callbacks that record into caller::reports. Without this, later tests would
  // not see their argument reports. The count staying at 1 shows that the second set is no longer
  // called.
  caller::register_with(module);
  EXPECT_EQ(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(nullptr), 0u);
  EXPECT_EQ(g_second_calls, 1);
  ExpectNull("tamrel::VersionInfo const & is null");
}

}  // namespace
