#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include <tamrel/Export.h>

namespace tamrel {

struct VersionInfo {
  int32_t major;
  int32_t minor;
  int32_t patch;
};
static_assert(sizeof(VersionInfo) == 12 && std::is_trivially_copyable<VersionInfo>::value,
              "VersionInfo is three 32-bit fields");

enum class LogLevel : int32_t {
  Trace = 0,
  Debug = 1,
  Info = 2,
  Warning = 3,
  Error = 4,
  Critical = 5,
  Off = 6,
};

// The library's logger: it keeps the level and prints nothing.
class TAMREL_API Logger {
 public:
  // Throws InvalidArgument for a value outside LogLevel.
  static void init(LogLevel level);
  static LogLevel logLevel();
};

}  // namespace tamrel

// The version these headers describe.
static const tamrel::VersionInfo TAMREL_VERSION = {1, 16, 1};
#define TAMREL_VERSION_STRING "1.16.1"

namespace tamrel {

class TAMREL_API Versioning {
 public:
  static VersionInfo version();
  static std::string versionString();
  // Compatible when the major version is equal and the minor one not newer than the library's.
  // Throws InvalidArgument for a negative field.
  static bool checkCompatibility(const VersionInfo& version);
  static bool checkCompatibility() { return checkCompatibility(TAMREL_VERSION); }
};

}  // namespace tamrel
