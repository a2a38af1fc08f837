/*
 * Keeps the log level in one atomic shared by all threads and answers version queries from the
 * library's constants.
 */
#include <tamrel/Error.h>
#include <tamrel/Version.h>

#include <atomic>

namespace tamrel {

namespace {
std::atomic<int32_t> g_level{static_cast<int32_t>(LogLevel::Warning)};
}

// Relies on Trace being the lowest and Off the highest level; a rejected value leaves the current
// level in force.
void Logger::init(LogLevel level) {
  const auto value = static_cast<int32_t>(level);
  if (value < static_cast<int32_t>(LogLevel::Trace) || value > static_cast<int32_t>(LogLevel::Off))
    throw InvalidArgument("invalid log level " + std::to_string(value));
  g_level.store(value, std::memory_order_relaxed);
}

LogLevel Logger::logLevel() { return static_cast<LogLevel>(g_level.load(std::memory_order_relaxed)); }

VersionInfo Versioning::version() { return TAMREL_VERSION; }

std::string Versioning::versionString() { return TAMREL_VERSION_STRING; }

// The patch number is only checked for its sign. Were the library at 2.3, then 2.1.9 would pass,
// and 2.4.0 and 1.3.0 would not.
bool Versioning::checkCompatibility(const VersionInfo& v) {
  if (v.major < 0 || v.minor < 0 || v.patch < 0) throw InvalidArgument("negative version field");
  return v.major == TAMREL_VERSION.major && v.minor <= TAMREL_VERSION.minor;
}

}  // namespace tamrel
