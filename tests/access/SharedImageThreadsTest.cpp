// One image read from several threads at once: through its own handle and through views that
// share its pixels, each made and freed on its own thread. An in-memory image offers parallel
// access; an on-disk one reads its file, which the threads share.
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "Caller.h"
#include "Scratch.h"
#include "TamrelNetWrapper.h"

namespace {

constexpr uint64_t kUint16 = 0x10110;
constexpr uint64_t kColumns = 64, kRows = 32;
constexpr int kThreads = 4;
constexpr int kReads = 20;

void* extents(uint64_t first, uint64_t second) {
  void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(2);
  CSharp_Tamrel_VectorXu64_SetAt(v, 0, first);
  CSharp_Tamrel_VectorXu64_SetAt(v, 1, second);
  return v;
}

class SharedImageThreads : public Caller {
 protected:
  // Writes a pattern into the image made by make (from shape and type), reads it back on
  // kThreads threads at once and expects each read to see the pattern.
  void ExpectReadersSeeThePixels(void* (*make)(void* shape, void* type)) {
    void* shape = extents(kColumns, kRows);
    void* origin = extents(0, 0);
    void* all = CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, shape);
    void* type = CSharp_Tamrel_new_DataType__SWIG_1(kUint16);
    std::vector<uint16_t> pixels(kColumns * kRows);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 37 + 5);

    void* image = make(shape, type);
    ASSERT_NE(image, nullptr);
    CSharp_Tamrel_ImageView_WriteRegion(image, all, pixels.data());
    ExpectNoReport();

    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // Even threads read the shared handle, odd ones a view of their own over the same pixels.
        void* view = t % 2 ? CSharp_Tamrel_ImageViewFactory_FromImageView(image, nullptr, nullptr) : image;
        if (!view) {
          ++wrong[t];
          return;
        }
        std::vector<uint16_t> read(pixels.size());
        for (int k = 0; k < kReads; ++k) {
          std::fill(read.begin(), read.end(), 0);
          CSharp_Tamrel_ImageView_ReadRegion(view, all, read.data());
          if (read != pixels) ++wrong[t];
          void* got = CSharp_Tamrel_ImageView_GetShape(view);
          if (!got || CSharp_Tamrel_VectorXu64_Size(got) != 2) ++wrong[t];
          if (got) CSharp_Tamrel_delete_VectorXu64(got);
        }
        if (view != image) CSharp_Tamrel_delete_ImageView(view);
      });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    ExpectNoReport();
    CSharp_Tamrel_delete_ImageView(image);
    ExpectNoReport();
    CSharp_Tamrel_delete_DataType(type);
    CSharp_Tamrel_delete_RegionXu64(all);
    CSharp_Tamrel_delete_VectorXu64(origin);
    CSharp_Tamrel_delete_VectorXu64(shape);
  }
};

TEST_F(SharedImageThreads, ReadersSeeThePixelsWritten) {
  ExpectReadersSeeThePixels(
      [](void* shape, void* type) { return CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_0(shape, type, nullptr, nullptr); });
}

TEST_F(SharedImageThreads, ReadersOfAnImageOnDiskSeeThePixelsWritten) {
  const scratch::TemporaryFolder temporary(scratch::fresh("threads"));  // for the image's file
  ExpectReadersSeeThePixels(CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_3);
}

}  // namespace
