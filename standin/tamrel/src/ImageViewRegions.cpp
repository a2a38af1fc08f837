// Region arithmetic of dense n-dimensional blocks, first axis fastest.
#include <cstring>
#include <memory>
#include <string>

#include <tamrel/Error.h>
#include <tamrel/Export.h>

#include "internal/Images.h"

namespace tamrel {
namespace internal {

namespace {

size_t multiply(size_t a, size_t b) {
  if (b != 0 && a > SIZE_MAX / b) throw Error("element count overflows 64 bits");
  return a * b;
}

void checkAxes(const VectorXu64& shape, size_t count, const char* what) {
  if (count != shape.size())
    throw InvalidArgument(std::string(what) + " of " + std::to_string(count) + " axes for an image of " +
                          std::to_string(shape.size()));
}

// Moves runs of run bytes between a block (at: the region's first element) and a buffer, one
// run per position of the axes from `first` on, whose region sizes are sizes[0, axes - first).
// An odometer of positions with their byte strides; a few axes fit on the stack, more take one
// allocation.
[[gnu::noinline]] void copyRuns(uint8_t* at, uint8_t* buffer, size_t run, const uint64_t* sizes,
                                const uint64_t* extent, size_t first, size_t axes, size_t elementBytes,
                                bool toBlock) {
  const size_t steps = axes - first;
  constexpr size_t kLocal = 16;
  size_t local[2 * kLocal];
  std::unique_ptr<size_t[]> spilled;
  size_t* position = local;
  if (steps > kLocal) {
    spilled.reset(new size_t[2 * steps]);
    position = spilled.get();
  }
  size_t* step = position + steps;
  size_t stride = elementBytes;
  for (size_t i = 0; i < axes; ++i) {
    if (i >= first) {
      position[i - first] = 0;
      step[i - first] = stride;
    }
    stride *= size_t(extent[i]);
  }
  for (;;) {
    if (toBlock)
      std::memcpy(at, buffer, run);
    else
      std::memcpy(buffer, at, run);
    buffer += run;
    size_t i = 0;
    for (; i < steps; ++i) {
      at += step[i];
      if (++position[i] < sizes[i]) break;
      at -= size_t(sizes[i]) * step[i];
      position[i] = 0;
    }
    if (i == steps) return;
  }
}

}  // namespace

size_t elementCount(const VectorXu64& shape) {
  if (shape.size() == 0) return 0;
  size_t count = 1;
  for (uint64_t extent : shape) count = multiply(count, extent);
  return count;
}

size_t blockBytes(const VectorXu64& shape, size_t elementBytes) {
  const size_t bytes = multiply(elementCount(shape), elementBytes);
  checkAllocation(bytes);
  return bytes;
}

void checkIndex(const VectorXu64& shape, const VectorXu64& index) {
  checkAxes(shape, index.size(), "index");
  for (size_t i = 0; i < shape.size(); ++i)
    if (index[i] >= shape[i])
      throw InvalidArgument("index " + index.toString() + " outside the shape " + shape.toString());
}

void checkRegion(const VectorXu64& shape, const RegionXu64& region) {
  checkAxes(shape, region.dimensionCount(), "region");
  const VectorXu64& origin = region.origin();
  const VectorXu64& size = region.size();
  for (size_t i = 0; i < shape.size(); ++i)
    if (size[i] > shape[i] || origin[i] > shape[i] - size[i])
      throw InvalidArgument("region " + region.toString() + " outside the shape " + shape.toString());
}

size_t elementOffset(const VectorXu64& shape, size_t elementBytes, const VectorXu64& index) {
  checkIndex(shape, index);
  size_t offset = 0;
  size_t stride = 1;
  for (size_t i = 0; i < shape.size(); ++i) {
    offset += index[i] * stride;
    stride *= shape[i];
  }
  return offset * elementBytes;
}

void copyRegion(uint8_t* block, const VectorXu64& shape, size_t elementBytes, const RegionXu64& region,
                uint8_t* buffer, bool toBlock) {
  const size_t axes = shape.size();
  const VectorXu64& origins = region.origin();
  const VectorXu64& sizes = region.size();
  if (axes == 0 || origins.size() != axes || sizes.size() != axes) return checkRegion(shape, region);
  const uint64_t* origin = origins.data();
  const uint64_t* size = sizes.data();
  const uint64_t* extent = shape.data();
  // One pass checks the region and finds where it starts. Inside the block no product below
  // overflows. The leading axes that the region spans whole join the next one in a single
  // contiguous run: a band of whole rows, or the whole block, moves at once.
  size_t start = 0;
  size_t stride = elementBytes;  // byte stride of axis i
  size_t run = elementBytes;     // bytes of one run, which spans the axes below `first`
  size_t first = 0;
  bool joined = true;  // every axis below i is spanned whole
  bool empty = false;
  for (size_t i = 0; i < axes; ++i) {
    if (size[i] > extent[i] || origin[i] > extent[i] - size[i]) return checkRegion(shape, region);
    empty |= size[i] == 0;
    start += size_t(origin[i]) * stride;
    if (joined) {
      run *= size_t(size[i]);
      first = i + 1;
      joined = size[i] == extent[i];
    }
    stride *= size_t(extent[i]);
  }
  if (empty) return;
  uint8_t* const at = block + start;
  if (first < axes) return copyRuns(at, buffer, run, size + first, extent, first, axes, elementBytes, toBlock);
  if (toBlock)
    std::memcpy(at, buffer, run);
  else
    std::memcpy(buffer, at, run);
}

}  // namespace internal
}  // namespace tamrel
