// Encoding and decoding of a float vector and of a 16-bit image through the exports, over a
// memory stream, at 1 KiB, 1 MiB and 64 MiB of elements. Each case also times memcpy of the same
// bytes in the same run and reports the ratio:
//   x_memcpy        the case's time over memcpy into a buffer that is already there;
//   x_alloc_memcpy  (decodes) over allocating a new buffer and memcpy into it, which a decoder
//                   that returns a new value cannot avoid.
// The encodes overwrite the stream from its start, so the stream's own growth is not measured.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <tamrel/AccessFactory.h>
#include <tamrel/ImageView.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>
#include <tamrel/ViewFactory.h>

#include "TamrelNetWrapper.h"

namespace {

using Clock = std::chrono::steady_clock;
using Stream = std::shared_ptr<tamrel::StreamAccess>;

// Seconds per memcpy of bytes, over iterations copies; with fresh, a new buffer each time.
double memcpySeconds(size_t bytes, int64_t iterations, bool fresh) {
  std::vector<uint8_t> source(bytes, 0x5A);
  std::vector<uint8_t> target(bytes, 0);
  const auto start = Clock::now();
  for (int64_t i = 0; i < iterations; ++i) {
    if (fresh) {
      std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]);
      std::memcpy(buffer.get(), source.data(), bytes);
      benchmark::DoNotOptimize(buffer.get());
      benchmark::ClobberMemory();
    } else {
      std::memcpy(target.data(), source.data(), bytes);
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / double(iterations);
}

// Runs op once per iteration, then sets the byte rate and the ratios to memcpy of bytes.
template <class Op>
void measure(benchmark::State& state, size_t bytes, bool decodes, Op op) {
  const auto start = Clock::now();
  for (auto _ : state) op();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const int64_t iterations = state.iterations();
  state.SetBytesProcessed(iterations * int64_t(bytes));
  const double each = seconds / double(iterations);
  // At least ten copies, so that a case of few iterations has a steady reference.
  const int64_t copies = std::max<int64_t>(iterations, 10);
  state.counters["x_memcpy"] = each / memcpySeconds(bytes, copies, false);
  if (decodes) state.counters["x_alloc_memcpy"] = each / memcpySeconds(bytes, copies, true);
}

Stream memoryStream() { return tamrel::StreamAccessFactory::allocate(0); }

size_t bytesOf(const benchmark::State& state) { return size_t(state.range(0)); }

tamrel::VectorXf sampleVector(size_t bytes) {
  tamrel::VectorXf vector(bytes / sizeof(float));
  for (size_t i = 0; i < vector.size(); ++i) vector[i] = float(i) * 0.5f;
  return vector;
}

// A 16-bit image of bytes, twice as wide as high.
std::shared_ptr<tamrel::ImageView> sampleImage(size_t bytes) {
  const size_t elements = bytes / sizeof(uint16_t);
  size_t height = 1;
  while (2 * (2 * height) * (2 * height) <= elements) height *= 2;
  tamrel::VectorXu64 shape(2);
  shape[0] = elements / height;
  shape[1] = height;
  auto image = tamrel::ImageViewFactory::allocate(shape, tamrel::DataType(tamrel::DataTypeId::Uint16));
  auto* pixels = static_cast<uint16_t*>(image->rawBuffer());
  for (size_t i = 0; i < bytes / sizeof(uint16_t); ++i) pixels[i] = uint16_t(i * 7);
  return image;
}

// Encodes value (a handle) once so that the stream has its size, then again and again.
void encodeCase(benchmark::State& state, void* value, void (*encode)(void*, void*)) {
  Stream stream = memoryStream();
  encode(value, &stream);
  measure(state, bytesOf(state), false, [&] {
    stream->seek(0, tamrel::SeekOrigin::Begin);
    encode(value, &stream);
  });
}

// Decodes the record of value again and again, freeing each result.
void decodeCase(benchmark::State& state, void* value, void (*encode)(void*, void*), void* (*decode)(void*),
                void (*destroy)(void*)) {
  Stream stream = memoryStream();
  encode(value, &stream);
  measure(state, bytesOf(state), true, [&] {
    stream->seek(0, tamrel::SeekOrigin::Begin);
    void* decoded = decode(&stream);
    benchmark::DoNotOptimize(decoded);
    destroy(decoded);
  });
}

void BM_EncodeVector(benchmark::State& state) {
  tamrel::VectorXf vector = sampleVector(bytesOf(state));
  encodeCase(state, &vector, CSharp_Tamrel_Serialization_EncodeVectorXf);
}
void BM_DecodeVector(benchmark::State& state) {
  tamrel::VectorXf vector = sampleVector(bytesOf(state));
  decodeCase(state, &vector, CSharp_Tamrel_Serialization_EncodeVectorXf, CSharp_Tamrel_Serialization_DecodeVectorXf,
             CSharp_Tamrel_delete_VectorXf);
}
void BM_EncodeImage(benchmark::State& state) {
  std::shared_ptr<tamrel::ImageView> image = sampleImage(bytesOf(state));
  encodeCase(state, &image, CSharp_Tamrel_Serialization_EncodeImageView);
}
void BM_DecodeImage(benchmark::State& state) {
  std::shared_ptr<tamrel::ImageView> image = sampleImage(bytesOf(state));
  decodeCase(state, &image, CSharp_Tamrel_Serialization_EncodeImageView, CSharp_Tamrel_Serialization_DecodeImageView,
             CSharp_Tamrel_delete_ImageView);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(int64_t(1) << 10)->Arg(int64_t(1) << 20)->Arg(int64_t(64) << 20)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_EncodeVector)->Name("Serialization_EncodeVectorXf")->Apply(sizes);
BENCHMARK(BM_DecodeVector)->Name("Serialization_DecodeVectorXf")->Apply(sizes);
BENCHMARK(BM_EncodeImage)->Name("Serialization_EncodeImageView")->Apply(sizes);
BENCHMARK(BM_DecodeImage)->Name("Serialization_DecodeImageView")->Apply(sizes);

}  // namespace
