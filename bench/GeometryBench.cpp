// Vector exports against the direct library calls: element access and the bulk copy are inline
// in the exports, so they should cost a call more than the direct access; the library-calling
// exports add the guard and, for vector results, one heap allocation.
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include <tamrel/Vector.h>

#include "TamrelNetWrapper.h"

namespace {

// Pairs export calls with direct library calls on vectors of the same size, so that the difference
// between two cases is the cost of the export. The element cases share cycle(), whose index stays
// below this constant; their vectors must therefore have at least this many elements. Handles from
// the constructors are deleted after the loop, while result handles are deleted inside it. The
// value is a power of two, so the unsigned remainder in cycle() reduces to a bit mask.
constexpr uint32_t kElements = 16;
constexpr uint32_t kCopyElements = (1u << 20) / sizeof(double);  // 1 MiB

// Runs op(i) once per iteration with i cycling over the elements.
template <class Op>
void cycle(benchmark::State& state, Op op) {
  uint32_t i = 0;
  for (auto _ : state) {
    op(i);
    // Wraps from 15 to 0. This step is timed too, but equally in the export and the direct case.
    i = (i + 1) % kElements;
  }
}

void BM_VectorXu64_At(benchmark::State& state) {
  void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(kElements);
  cycle(state, [v](uint32_t i) { benchmark::DoNotOptimize(CSharp_Tamrel_VectorXu64_At(v, i)); });
  CSharp_Tamrel_delete_VectorXu64(v);
}
BENCHMARK(BM_VectorXu64_At)->Name("VectorXu64_At");

void BM_VectorXu64_AtDirect(benchmark::State& state) {
  tamrel::VectorXu64 v(kElements);
  cycle(state, [&v](uint32_t i) {
    // Has the compiler assume v is used and may have changed, so the read below cannot be replaced
    // by a value known beforehand.
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(v[i]);
  });
}
BENCHMARK(BM_VectorXu64_AtDirect)->Name("VectorXu64_At/direct");

void BM_VectorXu64_SetAt(benchmark::State& state) {
  void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(kElements);
  cycle(state, [v](uint32_t i) { CSharp_Tamrel_VectorXu64_SetAt(v, i, i); });
  CSharp_Tamrel_delete_VectorXu64(v);
}
BENCHMARK(BM_VectorXu64_SetAt)->Name("VectorXu64_SetAt");

void BM_VectorXu64_SetAtDirect(benchmark::State& state) {
  tamrel::VectorXu64 v(kElements);
  cycle(state, [&v](uint32_t i) {
    benchmark::DoNotOptimize(v);
    v[i] = i;
    // Forces the store to reach memory; otherwise a later store to the same element could make
    // this one redundant.
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_VectorXu64_SetAtDirect)->Name("VectorXu64_SetAt/direct");

void BM_VectorXd_InternalCopy(benchmark::State& state) {
  const std::vector<double> source(kCopyElements, 1.5);
  void* v = CSharp_Tamrel_new_VectorXd__SWIG_1(kCopyElements);
  for (auto _ : state) {
    // The last argument counts elements, not bytes, and equals the size v was made with.
    CSharp_Tamrel_VectorXd_InternalCopy(v, source.data(), kCopyElements);
    benchmark::ClobberMemory();
  }
  // Set after the loop, when the iteration count is final. Starting the product with int64_t keeps
  // it out of 32-bit arithmetic, which 4096 iterations of 1 MiB would already overflow.
  state.SetBytesProcessed(int64_t(state.iterations()) * kCopyElements * sizeof(double));
  CSharp_Tamrel_delete_VectorXd(v);
}
BENCHMARK(BM_VectorXd_InternalCopy)->Name("VectorXd_InternalCopy/1MiB");

void BM_Memcpy(benchmark::State& state) {
  const std::vector<double> source(kCopyElements, 1.5);
  // The elements are zeroed here, so the target's memory has been written once before timing
  // starts.
  std::vector<double> target(kCopyElements);
  for (auto _ : state) {
    // memcpy takes bytes: 131072 elements * 8 = 1048576, the same amount as the export copies.
    std::memcpy(target.data(), source.data(), kCopyElements * sizeof(double));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kCopyElements * sizeof(double));
}
BENCHMARK(BM_Memcpy)->Name("VectorXd_InternalCopy/1MiB/memcpy");

void BM_VectorXd_Dot(benchmark::State& state) {
  // Three elements keep the arithmetic small, so the cost of the call itself shows.
  void* a = CSharp_Tamrel_new_VectorXd__SWIG_1(3);
  void* b = CSharp_Tamrel_new_VectorXd__SWIG_1(3);
  for (auto _ : state) benchmark::DoNotOptimize(CSharp_Tamrel_VectorXd_Dot(a, b));
  CSharp_Tamrel_delete_VectorXd(a);
  CSharp_Tamrel_delete_VectorXd(b);
}
BENCHMARK(BM_VectorXd_Dot)->Name("VectorXd_Dot");

void BM_VectorXd_DotDirect(benchmark::State& state) {
  tamrel::VectorXd a(3), b(3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(a.dot(b));
  }
}
BENCHMARK(BM_VectorXd_DotDirect)->Name("VectorXd_Dot/direct");

void BM_Vector3d_InternalPlus(benchmark::State& state) {
  tamrel::Vector3d a = tamrel::Vector3d::createUniform(1.0), b = tamrel::Vector3d::createUniform(2.0);
  // The export returns a new object that the caller owns. Deleting it in the same expression
  // avoids a leak per iteration, and puts the allocation and the release into the measured time.
  for (auto _ : state) CSharp_Tamrel_delete_Vector3d(CSharp_Tamrel_Vector3d_InternalPlus(&a, &b));
}
BENCHMARK(BM_Vector3d_InternalPlus)->Name("Vector3d_InternalPlus");

void BM_Vector3d_PlusDirect(benchmark::State& state) {
  tamrel::Vector3d a = tamrel::Vector3d::createUniform(1.0), b = tamrel::Vector3d::createUniform(2.0);
  for (auto _ : state) {
    // Adds into a copy because += changes its left side: a stays at 1.0 and each sum is 3.0, where
    // adding into a would give 3.0, 5.0, 7.0 and so on.
    tamrel::Vector3d r = a;
    r += b;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Vector3d_PlusDirect)->Name("Vector3d_InternalPlus/direct");

// The direct call with the heap result the export hands out, freed at once.
void BM_Vector3d_PlusDirectHeap(benchmark::State& state) {
  tamrel::Vector3d a = tamrel::Vector3d::createUniform(1.0), b = tamrel::Vector3d::createUniform(2.0);
  for (auto _ : state) {
    auto* r = new tamrel::Vector3d(a);
    *r += b;
    // Lets the pointer escape before the delete; compilers may otherwise drop a matching new and
    // delete, and with them the heap cost this case is there to show.
    benchmark::DoNotOptimize(r);
    delete r;
  }
}
BENCHMARK(BM_Vector3d_PlusDirectHeap)->Name("Vector3d_InternalPlus/direct+heap");

}  // namespace
