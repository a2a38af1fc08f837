#include "Scratch.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

namespace scratch {
namespace {

#if defined(_WIN32)
// CreateDirectory fails on an existing name, so a name is only ever taken by one creator; the
// process id, the clock and a counter make a clash unlikely and retries cheap.
std::filesystem::path make_unique_folder(const std::filesystem::path& parent) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = L"tamrel-tests-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
    const std::filesystem::path path = parent / name;
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("cannot make a scratch folder in " + parent.string());
  }
  throw std::runtime_error("no free scratch folder name in " + parent.string());
}
#else
std::filesystem::path make_unique_folder(const std::filesystem::path& parent) {
  const std::string pattern = (parent / "tamrel-tests-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch folder from " + pattern + ": " + std::strerror(errno));
  return std::filesystem::path(name.data());
}
#endif

// Owns the folder; its destructor, at the end of the program, removes it.
struct Folder {
  Folder() : path(make_unique_folder(std::filesystem::temp_directory_path())) {}
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& folder() {
  static const Folder owned;
  return owned.path;
}

std::filesystem::path fresh(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    std::filesystem::path path = folder() / (prefix + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(path)) return path;
  }
}

namespace {
#if defined(_WIN32)
const char* const kVariables[] = {"TMP", "TEMP"};
// The process environment, which GetTempPath reads (the C run time keeps a copy of its own).
bool get_variable(const char* name, std::string& value) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return false;
  value.assign(size, '\0');
  value.resize(GetEnvironmentVariableA(name, &value[0], size));
  return true;
}
void set_variable(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }
#else
bool get_variable(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text) value = text;
  return text != nullptr;
}
const char* const kVariables[] = {"TMPDIR"};
void set_variable(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}
#endif
}  // namespace

TemporaryFolder::TemporaryFolder(const std::filesystem::path& folder) {
  for (const char* name : kVariables) {
    Saved s{name, false, ""};
    s.set = get_variable(name, s.value);
    saved_.push_back(s);
    set_variable(name, folder.string().c_str());
  }
}

TemporaryFolder::~TemporaryFolder() {
  for (const Saved& s : saved_) set_variable(s.name, s.set ? s.value.c_str() : nullptr);
}

}  // namespace scratch
