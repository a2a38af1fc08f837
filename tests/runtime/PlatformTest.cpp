// What differs between the Linux x86-64 build and the Windows x64 build, stated for both: the
// width of long and the spelling of the fixed-width types, and the form of file paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Scratch.h"

namespace {

// Linux x86-64 is LP64, Windows x64 is LLP64: long is 8 bytes on one and 4 on the other, so
// nothing at the boundary or in the library is declared long. The fixed-width types have the
// same widths on both but name different fundamental types, which is why overloads and
// explicit instantiations are spelled with them and never with long.
#if defined(_WIN32)
constexpr size_t kLongBytes = 4;
static_assert(std::is_same<int64_t, long long>::value && std::is_same<uint64_t, unsigned long long>::value,
              "64-bit integers are long long on Windows");
constexpr char kSeparator = '\\';
#else
constexpr size_t kLongBytes = 8;
static_assert(std::is_same<int64_t, long>::value && std::is_same<uint64_t, unsigned long>::value,
              "64-bit integers are long on Linux");
constexpr char kSeparator = '/';
#endif
static_assert(sizeof(long) == kLongBytes && sizeof(unsigned long) == kLongBytes, "width of long");
static_assert(sizeof(void*) == 8 && sizeof(size_t) == 8 && sizeof(int64_t) == 8 && sizeof(int32_t) == 4 &&
                  sizeof(int) == 4 && sizeof(long long) == 8,
              "widths the boundary relies on, the same on both platforms");

TEST(Platform, IntegerWidths) {
  EXPECT_EQ(sizeof(long), kLongBytes);
  // A 64-bit value survives the fixed-width type and, on Windows only, not long.
  const uint64_t big = (uint64_t(1) << 40) + 7;
  EXPECT_EQ(static_cast<uint64_t>(static_cast<unsigned long>(big)), kLongBytes == 8 ? big : uint64_t(7));
}

// Paths: the native separator is the backslash on Windows and the slash on Linux; a path written
// with slashes names the same file on both, and the temporary folder is absolute on both (with a
// drive on Windows).
TEST(Platform, FilePaths) {
  EXPECT_EQ(std::filesystem::path::preferred_separator, static_cast<std::filesystem::path::value_type>(kSeparator));
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  EXPECT_TRUE(temp.is_absolute()) << temp.string();
#if defined(_WIN32)
  EXPECT_TRUE(temp.has_root_name()) << temp.string();
#else
  EXPECT_FALSE(temp.has_root_name()) << temp.string();
#endif

  const std::filesystem::path native = scratch::fresh("platform") / "file";
  const std::string generic = native.generic_string();
  EXPECT_EQ(generic.find('\\'), std::string::npos) << generic;
  std::FILE* out = std::fopen(generic.c_str(), "wb");
  ASSERT_NE(out, nullptr) << generic;
  EXPECT_GE(std::fputs("x", out), 0);
  EXPECT_EQ(std::fclose(out), 0);
  EXPECT_EQ(std::filesystem::file_size(native), 1u);
  EXPECT_TRUE(std::filesystem::remove(native));
}

}  // namespace
