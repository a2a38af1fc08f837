// Growth of the library's containers: a data frame grown a row or a column at a time, a metadata
// node given one child after another, and the text of a deep metadata chain. Each case runs at
// three sizes, ten times apart, and shows the time per item: with linear growth it stays about
// the same from size to size (it rises somewhat once the data outgrows the caches, which
// callgrind's instruction counts per item do not show); quadratic growth multiplies it by ten.
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/Metadata.h>
#include <tamrel/ViewFactory.h>

namespace {

using tamrel::DataFrameViewFactory;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::MetadataNode;

void sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// Seconds per item, so that the three sizes compare at a glance.
void perItem(benchmark::State& state, int64_t items) {
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A number and a string column, grown at the end one row at a time.
void BM_FrameRowsOneByOne(benchmark::State& state) {
  const auto rows = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    auto frame = DataFrameViewFactory::allocate();
    frame->addColumn("value", DataType(DataTypeId::Float64));
    frame->addColumn("label", DataType(DataTypeId::Utf8String));
    for (size_t r = 0; r < rows; ++r) frame->addRows(r, 1);
    benchmark::DoNotOptimize(frame->shape());
  }
  perItem(state, state.range(0));
}
BENCHMARK(BM_FrameRowsOneByOne)->Name("DataFrame_AddRows/one_at_a_time")->Apply(sizes);

// Named columns of a frame without rows, each name checked against the others.
void BM_FrameColumnsOneByOne(benchmark::State& state) {
  const auto columns = static_cast<size_t>(state.range(0));
  const DataType type(DataTypeId::Int32);
  for (auto _ : state) {
    auto frame = DataFrameViewFactory::allocate();
    for (size_t c = 0; c < columns; ++c) frame->addColumn("c" + std::to_string(c), type);
    benchmark::DoNotOptimize(frame->columnIndex("c0"));
  }
  perItem(state, state.range(0));
}
BENCHMARK(BM_FrameColumnsOneByOne)->Name("DataFrame_AddColumn/one_at_a_time")->Apply(sizes);

// One node given many children of distinct keys.
void BM_MetadataChildren(benchmark::State& state) {
  const auto children = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    auto root = std::make_shared<MetadataNode>("root", nullptr);
    for (size_t i = 0; i < children; ++i) root->addChild(std::make_shared<MetadataNode>("k" + std::to_string(i), nullptr));
    benchmark::DoNotOptimize(root->hasChild("k0"));
  }
  perItem(state, state.range(0));
}
BENCHMARK(BM_MetadataChildren)->Name("MetadataNode_AddChild/children")->Apply(sizes);

// The one-line text of a chain of nodes, each the only child of the one above.
void BM_MetadataChainText(benchmark::State& state) {
  const auto depth = static_cast<size_t>(state.range(0));
  auto root = std::make_shared<MetadataNode>("n", nullptr);
  auto last = root;
  for (size_t i = 1; i < depth; ++i) {
    auto next = std::make_shared<MetadataNode>("n", nullptr);
    last->addChild(next);
    last = next;
  }
  last.reset();
  for (auto _ : state) benchmark::DoNotOptimize(root->toString());
  perItem(state, state.range(0));
}
BENCHMARK(BM_MetadataChainText)->Name("MetadataNode_ToString/chain_depth")->Apply(sizes);

}  // namespace
