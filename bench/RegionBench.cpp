// Region reads and writes of an in-memory image through the exports, beside memcpy of the same
// bytes between the same buffers. The region is the whole image, whose rows lie one after the
// other, so the export can move it as one block.
//
// Counters: "bytes" per call; "memcpy_ratio" = time of memcpy / time of the export, both timed
// the same way in the same run (1 means the export moves bytes as fast as memcpy).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include <tamrel/DataType.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>

#include "TamrelNetWrapper.h"

namespace {

using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

VectorXu64 extents(uint64_t columns, uint64_t rows) {
  VectorXu64 v(2);
  v[0] = columns;
  v[1] = rows;
  return v;
}

// The shape of a square-ish image of uint8 of bytes: 1 KiB 32 x 32, 1 MiB 1024 x 1024, 16 MiB
// 4096 x 4096, 64 MiB 8192 x 8192.
VectorXu64 square(uint64_t bytes) {
  uint64_t side = 1;
  while (side * side < bytes) side *= 2;
  return extents(side, bytes / side);
}

// An in-memory image of that shape made by the export, its pixels and a caller buffer.
struct Fixture {
  explicit Fixture(uint64_t bytes) : buffer(bytes, 0x5a), shape(square(bytes)), region(extents(0, 0), shape) {
    DataType type(DataTypeId::Uint8);
    image = CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(&shape, &type);
    pixels = static_cast<uint8_t*>(CSharp_Tamrel_ImageView_RawBuffer(image));
    std::memset(pixels, 0x33, bytes);
  }
  ~Fixture() { CSharp_Tamrel_delete_ImageView(image); }

  std::vector<uint8_t> buffer;
  VectorXu64 shape;
  RegionXu64 region;
  void* image = nullptr;
  uint8_t* pixels = nullptr;
};

// Seconds for calls runs of f.
template <class F>
double timed(int64_t calls, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < calls; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The export timed by the framework, then the export and memcpy timed alternately in blocks of
// the same number of calls; the best block of each gives the ratio.
template <class Export, class Reference>
void compare(benchmark::State& state, uint64_t bytes, Export&& call, Reference&& reference) {
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  const int64_t calls = std::max<int64_t>(1, std::min<int64_t>(state.iterations(), int64_t(1) << 30) / 4);
  double exported = 1e300, copied = 1e300;
  for (int round = 0; round < 5; ++round) {
    exported = std::min(exported, timed(calls, [&] {
                          call();
                          benchmark::ClobberMemory();
                        }));
    copied = std::min(copied, timed(calls, [&] {
                        reference();
                        benchmark::ClobberMemory();
                      }));
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
  state.counters["bytes"] = double(bytes);
  state.counters["memcpy_ratio"] = copied / exported;
}

void BM_ReadRegion(benchmark::State& state) {
  const uint64_t bytes = uint64_t(state.range(0));
  Fixture f(bytes);
  uint8_t* out = f.buffer.data();
  compare(
      state, bytes, [&] { CSharp_Tamrel_ImageView_ReadRegion(f.image, &f.region, out); },
      [&] {
        std::memcpy(out, f.pixels, bytes);
        benchmark::DoNotOptimize(out);
      });
}

void BM_WriteRegion(benchmark::State& state) {
  const uint64_t bytes = uint64_t(state.range(0));
  Fixture f(bytes);
  const uint8_t* in = f.buffer.data();
  compare(
      state, bytes, [&] { CSharp_Tamrel_ImageView_WriteRegion(f.image, &f.region, in); },
      [&] {
        std::memcpy(f.pixels, in, bytes);
        benchmark::DoNotOptimize(f.pixels);
      });
}

BENCHMARK(BM_ReadRegion)->Name("ImageView_ReadRegion")->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20)->Arg(64 << 20);
BENCHMARK(BM_WriteRegion)->Name("ImageView_WriteRegion")->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20)->Arg(64 << 20);

}  // namespace
