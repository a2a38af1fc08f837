// On-disk images without a path live in a temporary file of their own: two images at once, in
// one process or in two, keep their pixels apart, a link planted in the temporary directory is
// never followed, and each image removes its own file and no other.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <tamrel/DataType.h>
#include <tamrel/ImageType.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace {

namespace fs = std::filesystem;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

constexpr uint64_t kSide = 256;  // 64 KiB of uint8 pixels

VectorXu64 pair(uint64_t a, uint64_t b) {
  VectorXu64 v(2);
  v[0] = a;
  v[1] = b;
  return v;
}

// A temporary on-disk image of kSide x kSide uint8 pixels.
void* temporaryImage() {
  VectorXu64 shape = pair(kSide, kSide);
  DataType type(DataTypeId::Uint8);
  return CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_3(&shape, &type);
}

// Fills the image with a pattern of seed.
void fill(void* image, uint8_t seed) {
  RegionXu64 all(pair(0, 0), pair(kSide, kSide));
  std::vector<uint8_t> pixels(kSide * kSide);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(seed + i % 7);
  CSharp_Tamrel_ImageView_WriteRegion(image, &all, pixels.data());
}

// How many pixels of the image differ from the pattern of seed; every one when it cannot be read.
size_t strangers(void* image, uint8_t seed) {
  RegionXu64 all(pair(0, 0), pair(kSide, kSide));
  std::vector<uint8_t> pixels(kSide * kSide, uint8_t(~seed));
  CSharp_Tamrel_ImageView_ReadRegion(image, &all, pixels.data());
  size_t count = 0;
  for (size_t i = 0; i < pixels.size(); ++i) count += pixels[i] != uint8_t(seed + i % 7);
  return count;
}

using TemporaryImages = Caller;

TEST_F(TemporaryImages, TwoImagesMadeAtOnceKeepTheirOwnPixels) {
  size_t wrong[2] = {1, 1};
  auto use = [&](int which) {
    void* image = temporaryImage();
    if (!image) return;
    fill(image, uint8_t(40 * which + 1));
    wrong[which] = strangers(image, uint8_t(40 * which + 1));
    CSharp_Tamrel_delete_ImageView(image);
  };
  std::thread first(use, 0), second(use, 1);
  first.join();
  second.join();
  EXPECT_EQ(wrong[0], 0u);
  EXPECT_EQ(wrong[1], 0u);
  ExpectNoReport();
}

#if !defined(_WIN32)

// A fresh folder as the temporary directory (TMPDIR) while the test runs, removed after it.
class PrivateTemporaryImages : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    std::string pattern = (fs::temp_directory_path() / "tamrel-images-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    folder = pattern;
    const char* old = std::getenv("TMPDIR");
    if (old) saved = old;
    hadOld = old != nullptr;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld)
      setenv("TMPDIR", saved.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    Caller::TearDown();
  }

  // The image files in the folder.
  std::vector<fs::path> imageFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file() && !entry.is_symlink() && entry.path().extension() == ".raw")
        files.push_back(entry.path());
    return files;
  }

  fs::path folder;
  std::string saved;
  bool hadOld = false;
};

// Both processes make a temporary image at the same moment (the child from the same state as the
// parent), write their own pixels, wait for each other and read back; then the child frees its
// image, and the parent's file is still there.
TEST_F(PrivateTemporaryImages, TwoProcessesAtOnceKeepTheirOwnPixelsAndFiles) {
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const bool isChild = child == 0;
  const int tell = isChild ? toParent[1] : toChild[1];
  const int hear = isChild ? toChild[0] : toParent[0];
  const uint8_t seed = isChild ? 101 : 3;
  char token = 'w';

  void* image = temporaryImage();
  if (image) fill(image, seed);
  const bool told = write(tell, &token, 1) == 1;
  const bool heard = read(hear, &token, 1) == 1;
  const size_t wrong = image ? strangers(image, seed) : kSide * kSide;
  if (isChild) {
    CSharp_Tamrel_delete_ImageView(image);
    _exit(told && heard && wrong == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child read other pixels than its own";
  EXPECT_TRUE(told && heard);
  EXPECT_EQ(wrong, 0u) << "pixels of the other process";
  // The child's cleanup left the parent's file alone, and the parent's image still reads back.
  EXPECT_EQ(imageFiles().size(), 1u);
  EXPECT_EQ(strangers(image, seed), 0u);
  CSharp_Tamrel_delete_ImageView(image);
  EXPECT_TRUE(imageFiles().empty());
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
  ExpectNoReport();
}

// Links to a victim file planted at names a counter would give next are left alone; the image's
// own file is a new regular file that only its user may read or write, removed with the image.
TEST_F(PrivateTemporaryImages, PlantedLinksAreNeverFollowed) {
  const fs::path victim = folder / "victim";
  std::ofstream(victim) << "keep";
  const uint64_t next = tamrel::UidGenerator::generate() + 1;
  std::vector<fs::path> links;
  for (uint64_t n = next; n < next + 64; ++n) {
    links.push_back(folder / ("tamrel-image-" + std::to_string(n) + ".raw"));
    fs::create_symlink(victim, links.back());
  }

  void* image = temporaryImage();
  ASSERT_NE(image, nullptr);
  fill(image, 9);
  EXPECT_EQ(strangers(image, 9), 0u);
  const std::vector<fs::path> files = imageFiles();
  ASSERT_EQ(files.size(), 1u);
  struct stat about {};
  ASSERT_EQ(lstat(files[0].c_str(), &about), 0);
  EXPECT_TRUE(S_ISREG(about.st_mode));
  EXPECT_EQ(about.st_mode & 0777, 0600u);
  EXPECT_EQ(uint64_t(about.st_size), kSide * kSide);
  CSharp_Tamrel_delete_ImageView(image);

  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link;
  EXPECT_TRUE(imageFiles().empty());
  ExpectNoReport();
}

#endif

}  // namespace
