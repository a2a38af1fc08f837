// Region arithmetic of dense n-dimensional blocks, first axis fastest.
#include <cstring>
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
  checkRegion(shape, region);
  if (region.isEmpty()) return;
  const size_t axes = shape.size();
  const VectorXu64& origin = region.origin();
  const VectorXu64& size = region.size();
  // Byte strides of the block; the region fits in it, so nothing here overflows.
  VectorXu64 stride(axes);
  size_t step = elementBytes;
  for (size_t i = 0; i < axes; ++i) {
    stride[i] = step;
    step *= shape[i];
  }
  size_t start = 0;
  for (size_t i = 0; i < axes; ++i) start += origin[i] * stride[i];
  const size_t run = size[0] * elementBytes;  // one row of the region along the first axis
  VectorXu64 at(axes);                        // position of the row among the other axes
  for (;;) {
    size_t offset = start;
    for (size_t i = 1; i < axes; ++i) offset += at[i] * stride[i];
    if (toBlock)
      std::memcpy(block + offset, buffer, run);
    else
      std::memcpy(buffer, block + offset, run);
    buffer += run;
    size_t i = 1;
    for (; i < axes; ++i) {
      if (++at[i] < size[i]) break;
      at[i] = 0;
    }
    if (i == axes) return;
  }
}

}  // namespace internal
}  // namespace tamrel
