// Error paths and held results of the exports, each beside the least a hand-written export can
// do for the same outcome in the same run:
// - a null argument through an export, beside a check that reports through the same callback
//   and returns (once with a type text given at the call site, once with the table's);
// - a library exception through an export, beside a plain try/catch of the same exception that
//   reports its text;
// - the binding's own refusal of a string column, beside a direct report of the same text;
// - a region result (through the result holder), beside an export that makes one heap object.
// Under callgrind (--benchmark_filter=ErrorPath) the ratio of the instruction counts per
// iteration is the figure; times are noisy at this scale.
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>
#include <tamrel/Version.h>

#include "TamrelNetWrapper.h"

#if defined(_WIN32)
#define BENCH_STDCALL __stdcall
#else
#define BENCH_STDCALL
#endif


namespace {

using tamrel::DataType;
using tamrel::RegionXu64;
using tamrel::VectorXd;
using tamrel::VectorXu64;

// The callbacks count what reaches them, as a managed caller's would take the report.
int64_t reports = 0;
void BENCH_STDCALL onException(const char*) { ++reports; }
void BENCH_STDCALL onArgument(const char*, const char*) { ++reports; }

void registerCallbacks() {
  SWIGRegisterExceptionCallbacks_Tamrel(onException, onException, onException, onException, onException, onException,
                                        onException, onException, onException, onException, onException);
  SWIGRegisterExceptionArgumentCallbacks_Tamrel(onArgument, onArgument, onArgument);
}

// The references call the callback through a pointer the compiler cannot see through, as the
// exports do.
TamrelExceptionCallback volatile exceptionCallback = onException;
TamrelArgumentExceptionCallback volatile argumentCallback = onArgument;

// ---- a null argument -----------------------------------------------------------------------

void BM_NullArgument(benchmark::State& state) {
  registerCallbacks();
  void* self = CSharp_Tamrel_new_VectorXd__SWIG_1(3);
  void* null = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(null);
    benchmark::DoNotOptimize(CSharp_Tamrel_VectorXd_Dot(self, null));
  }
  CSharp_Tamrel_delete_VectorXd(self);
}
BENCHMARK(BM_NullArgument)->Name("ErrorPath_NullArgument/VectorXd_Dot");

[[gnu::noinline]] double checkAndReturn(void* self, void* other) noexcept {
  if (!other) {
    argumentCallback("tamrel::VectorX< double > const & is null", nullptr);
    return 0.0;
  }
  return static_cast<VectorXd*>(self)->dot(*static_cast<const VectorXd*>(other));
}

void BM_NullArgumentReference(benchmark::State& state) {
  VectorXd self(3);
  void* null = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(null);
    benchmark::DoNotOptimize(checkAndReturn(&self, null));
  }
}
BENCHMARK(BM_NullArgumentReference)->Name("ErrorPath_NullArgument/check-and-return");

// The same through an export whose argument's class has its type text in the runtime's table,
// whose message is composed at compile time.
void BM_NullArgumentListed(benchmark::State& state) {
  registerCallbacks();
  void* null = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(null);
    benchmark::DoNotOptimize(CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(null));
  }
}
BENCHMARK(BM_NullArgumentListed)->Name("ErrorPath_NullArgumentListed/Versioning_CheckCompatibility");

[[gnu::noinline]] uint32_t checkAndReturnListed(void* version) noexcept {
  if (!version) {
    argumentCallback("tamrel::VersionInfo const & is null", nullptr);
    return 0;
  }
  return tamrel::Versioning::checkCompatibility(*static_cast<const tamrel::VersionInfo*>(version)) ? 1 : 0;
}

void BM_NullArgumentListedReference(benchmark::State& state) {
  void* null = nullptr;
  for (auto _ : state) {
    benchmark::DoNotOptimize(null);
    benchmark::DoNotOptimize(checkAndReturnListed(null));
  }
}
BENCHMARK(BM_NullArgumentListedReference)->Name("ErrorPath_NullArgumentListed/check-and-return");

// ---- a library exception -------------------------------------------------------------------

// A slice on an axis the region does not have: the library throws InvalidArgument.
void BM_LibraryException(benchmark::State& state) {
  registerCallbacks();
  RegionXu64 region(2);
  for (auto _ : state) benchmark::DoNotOptimize(CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(&region, 5, 0));
}
BENCHMARK(BM_LibraryException)->Name("ErrorPath_LibraryException/RegionXu64_ExtractSliceFromAxis");

[[gnu::noinline]] void* tryCatch(const RegionXu64& region, uint32_t axis, uint64_t index) noexcept {
  try {
    return new RegionXu64(region.extractSliceFromAxis(axis, index));
  } catch (const tamrel::InvalidArgument& e) {
    argumentCallback(e.what(), nullptr);
    return nullptr;
  }
}

void BM_LibraryExceptionReference(benchmark::State& state) {
  RegionXu64 region(2);
  for (auto _ : state) benchmark::DoNotOptimize(tryCatch(region, 5, 0));
}
BENCHMARK(BM_LibraryExceptionReference)->Name("ErrorPath_LibraryException/try-catch");

// ---- the binding's own check ---------------------------------------------------------------

// A frame whose one column holds 32-bit integers: the string arrays refuse it before the library
// is called.
class NumberFrame : public tamrel::DataFrameView {
 public:
  tamrel::DataFrameCapabilitySet capabilities() const override { return tamrel::DataFrameCapabilitySet(); }
  const tamrel::Vector2u64& shape() const override { return shape_; }
  const std::string& columnName(size_t) const override { return name_; }
  size_t columnIndex(const std::string&) const override { return 0; }
  DataType columnDataType(size_t) const override { return DataType(tamrel::DataTypeId::Int32); }
  void read(size_t, size_t, size_t, void*) override {}
  void write(size_t, size_t, size_t, const void*) override {}
  void addColumn(const std::string&, DataType) override {}
  void addRows(size_t, size_t) override {}
  void removeColumn(size_t) override {}
  void removeRows(size_t, size_t) override {}

 private:
  tamrel::Vector2u64 shape_;
  std::string name_;
};

void BM_StringColumnRefusal(benchmark::State& state) {
  registerCallbacks();
  std::shared_ptr<tamrel::DataFrameView> frame = std::make_shared<NumberFrame>();
  const char* entries[] = {"a"};
  for (auto _ : state) {
    CSharp_Tamrel_DataFrameView_Write__SWIG_1(&frame, 0, 0, 1, entries);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StringColumnRefusal)->Name("ErrorPath_StringColumn/DataFrameView_Write");

[[gnu::noinline]] void reportDirectly(void* self, uint32_t column) noexcept {
  const auto& frame = **static_cast<std::shared_ptr<tamrel::DataFrameView>*>(self);
  if (frame.columnDataType(column) != DataType(tamrel::DataTypeId::Utf8String)) {
    exceptionCallback("C++ tamrel::Error exception thrown");
    return;
  }
}

void BM_StringColumnReference(benchmark::State& state) {
  std::shared_ptr<tamrel::DataFrameView> frame = std::make_shared<NumberFrame>();
  for (auto _ : state) {
    reportDirectly(&frame, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StringColumnReference)->Name("ErrorPath_StringColumn/direct-report");

// ---- a region result -----------------------------------------------------------------------

RegionXu64 square(uint64_t origin, uint64_t size) {
  VectorXu64 o(2), s(2);
  o[0] = o[1] = origin;
  s[0] = s[1] = size;
  return RegionXu64(o, s);
}

void BM_RegionResult(benchmark::State& state) {
  registerCallbacks();
  RegionXu64 a = square(0, 8), b = square(4, 8);
  for (auto _ : state) CSharp_Tamrel_delete_RegionXu64(CSharp_Tamrel_RegionXu64_Intersection(&a, &b));
}
BENCHMARK(BM_RegionResult)->Name("ErrorPath_RegionResult/RegionXu64_Intersection");

[[gnu::noinline]] void* oneAllocation(void* self, void* other) noexcept {
  if (!other) {
    argumentCallback("tamrel::RegionX< uint64_t > const & is null", nullptr);
    return nullptr;
  }
  try {
    return new RegionXu64(static_cast<RegionXu64*>(self)->intersection(*static_cast<const RegionXu64*>(other)));
  } catch (const tamrel::Error& e) {
    exceptionCallback(e.what());
    return nullptr;
  }
}

void BM_RegionResultReference(benchmark::State& state) {
  RegionXu64 a = square(0, 8), b = square(4, 8);
  for (auto _ : state) delete static_cast<RegionXu64*>(oneAllocation(&a, &b));
}
BENCHMARK(BM_RegionResultReference)->Name("ErrorPath_RegionResult/one-allocation");

}  // namespace
