// The test program's own scratch folder: made on first use under the temporary folder with a
// fresh, unique name (so that two copies of the suite on one machine never share a file), and
// removed with everything in it when the program ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace scratch {

// The program's folder. Throws std::runtime_error when it cannot be made.
const std::filesystem::path& folder();
// A new, empty sub-folder of the program's folder for one test; its name starts with prefix.
std::filesystem::path fresh(const std::string& prefix);

// While it lives, the folder is the program's temporary folder (TMPDIR; TMP and TEMP on Windows),
// for code that puts its own files there; the previous setting comes back at its end.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::filesystem::path& folder);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  struct Saved {
    const char* name;
    bool set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

}  // namespace scratch
