// Data type getters and capability-set operations: the exports read or write the 8 bytes in
// place, so each should cost about as much as the direct inline member.
#include <cstdint>

#include <benchmark/benchmark.h>

#include <tamrel/DataType.h>
#include <tamrel/FlagSet.h>

#include "TamrelNetWrapper.h"

namespace {

// Times single export calls on one long-lived handle: each export case makes its handles before
// the loop and deletes them after it, so construction and destruction stay outside the timing.
// DoNotOptimize takes the results to keep the calls from being dropped. The direct cases start
// from the same constants as the exports they are compared with, so a change to a value belongs in
// both. This one needs more than 32 bits and must stay a uint64_t.
constexpr uint64_t kRgb24 = 0x300010308;

// The getter is a template argument, so its address is fixed at compile time and the loop carries
// no function pointer loaded at run time.
template <uint32_t (*Get)(void*)>
void BM_DataTypeExport(benchmark::State& state) {
  void* type = CSharp_Tamrel_new_DataType__SWIG_1(kRgb24);
  for (auto _ : state) benchmark::DoNotOptimize(Get(type));
  CSharp_Tamrel_delete_DataType(type);
}
// A separate template because a function pointer argument has to match the return type exactly:
// the getters used here return int32_t, and passing one to the uint32_t template would not
// compile.
template <int32_t (*Get)(void*)>
void BM_DataTypeEnumExport(benchmark::State& state) {
  void* type = CSharp_Tamrel_new_DataType__SWIG_1(kRgb24);
  for (auto _ : state) benchmark::DoNotOptimize(Get(type));
  CSharp_Tamrel_delete_DataType(type);
}
BENCHMARK_TEMPLATE(BM_DataTypeExport, CSharp_Tamrel_DataType_GetBitDepth)->Name("DataType_GetBitDepth");
BENCHMARK_TEMPLATE(BM_DataTypeExport, CSharp_Tamrel_DataType_GetElementCount)->Name("DataType_GetElementCount");
BENCHMARK_TEMPLATE(BM_DataTypeEnumExport, CSharp_Tamrel_DataType_GetPrimitiveType)->Name("DataType_GetPrimitiveType");
BENCHMARK_TEMPLATE(BM_DataTypeEnumExport, CSharp_Tamrel_DataType_GetInterpretation)->Name("DataType_GetInterpretation");
BENCHMARK_TEMPLATE(BM_DataTypeExport, CSharp_Tamrel_DataType_BitCount)->Name("DataType_BitCount");
BENCHMARK_TEMPLATE(BM_DataTypeExport, CSharp_Tamrel_DataType_ByteCount)->Name("DataType_ByteCount");

// The inline member read through a pointer the compiler cannot see through, as the export reads
// its handle: the object is loaded every iteration and never stored back.
void BM_DataTypeByteCountDirect(benchmark::State& state) {
  const tamrel::DataType type(kRgb24);
  const tamrel::DataType* handle = &type;
  for (auto _ : state) {
    // Without this the compiler could work out byteCount() once from the constant and leave an
    // empty loop.
    benchmark::DoNotOptimize(handle);
    benchmark::DoNotOptimize(handle->byteCount());
  }
}
BENCHMARK(BM_DataTypeByteCountDirect)->Name("DataType_ByteCount/direct");

void BM_CapabilitySetValue(benchmark::State& state) {
  void* set = CSharp_Tamrel_new_ImageCapabilitySet__SWIG_1(0b10110);
  for (auto _ : state) benchmark::DoNotOptimize(CSharp_Tamrel_ImageCapabilitySet_Value(set));
  CSharp_Tamrel_delete_ImageCapabilitySet(set);
}
BENCHMARK(BM_CapabilitySetValue)->Name("ImageCapabilitySet_Value");

void BM_CapabilitySetHas(benchmark::State& state) {
  void* set = CSharp_Tamrel_new_ImageCapabilitySet__SWIG_1(0b10110);
  // Both bits of flags are also in set: 0b10110 & 0b00110 = 0b00110.
  void* flags = CSharp_Tamrel_new_ImageCapabilitySet__SWIG_2(0b00110);
  for (auto _ : state) benchmark::DoNotOptimize(CSharp_Tamrel_ImageCapabilitySet_Has(set, flags));
  CSharp_Tamrel_delete_ImageCapabilitySet(flags);
  CSharp_Tamrel_delete_ImageCapabilitySet(set);
}
BENCHMARK(BM_CapabilitySetHas)->Name("ImageCapabilitySet_Has");

void BM_CapabilitySetAddRemove(benchmark::State& state) {
  void* set = CSharp_Tamrel_new_ImageCapabilitySet__SWIG_1(0b10110);
  // This bit is clear in set, so a pair of calls restores the start value: 0b10110 becomes 0b11110
  // and then 0b10110 again. With a bit already in set, the first Remove would clear it and later
  // iterations would start from another value.
  void* flags = CSharp_Tamrel_new_ImageCapabilitySet__SWIG_2(0b01000);
  for (auto _ : state) {
    CSharp_Tamrel_ImageCapabilitySet_Add(set, flags);
    CSharp_Tamrel_ImageCapabilitySet_Remove(set, flags);
  }
  benchmark::DoNotOptimize(CSharp_Tamrel_ImageCapabilitySet_Value(set));
  CSharp_Tamrel_delete_ImageCapabilitySet(flags);
  CSharp_Tamrel_delete_ImageCapabilitySet(set);
}
BENCHMARK(BM_CapabilitySetAddRemove)->Name("ImageCapabilitySet_Add+Remove");

void BM_CapabilitySetAddRemoveDirect(benchmark::State& state) {
  tamrel::ImageCapabilitySet set(uint64_t(0b10110));
  const tamrel::ImageCapabilitySet flags(tamrel::ImageCapability::RawBuffer);
  for (auto _ : state) {
    set.add(flags);
    set.remove(flags);
    // Makes the set's value count as used in every iteration; otherwise the work on this local
    // object has no visible result and may be removed.
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(BM_CapabilitySetAddRemoveDirect)->Name("ImageCapabilitySet_Add+Remove/direct");

}  // namespace
