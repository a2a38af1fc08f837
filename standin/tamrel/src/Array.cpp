/*
 * Maps multi-dimensional indices to element and byte offsets, and stores dense arrays of the plain
 * number types. An indexer's constructors funnel into build(), which settles the order of the
 * dimensions first and then the strides in elements and in bytes; the accessors and offset
 * calculations read those results. ArrayX keeps its own dense storage with the first index fastest
 * and takes from an indexer no more than shape and element size. Sizes, strides and offsets of an
 * indexer are computed with overflow checks, so a value beyond 64 bits throws before it is used.
 */
#include <tamrel/Array.h>
#include <tamrel/Error.h>

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace tamrel {
namespace {

// Coordinates and counts pass between size_t and uint64_t without conversion checks; a narrower
// size_t would cut them off.
static_assert(sizeof(size_t) == sizeof(uint64_t), "sizes and 64-bit coordinates are one type");

size_t multiplied(size_t a, size_t b, const char* what) {
  size_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) throw Error(std::string(what) + " exceeds 64 bits");
  return r;
}

size_t added(size_t a, size_t b, const char* what) {
  size_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) throw Error(std::string(what) + " exceeds 64 bits");
  return r;
}

// The number of elements of a shape: its product, none without dimensions.
size_t countOf(const VectorXu64& shape) {
  // Without this test a shape without dimensions would count as 1, the empty product.
  if (shape.size() == 0) return 0;
  size_t n = 1;
  for (uint64_t extent : shape) n = multiplied(n, extent, "element count");
  return n;
}

// A layout lists dimensions from fastest to slowest: for three dimensions, FirstDimensionFastest
// gives {0, 1, 2} and LastDimensionFastest {2, 1, 0}.
VectorXu64 layoutOf(MemoryLayout memoryLayout, size_t dimensions) {
  VectorXu64 layout(dimensions);
  switch (memoryLayout) {
    case MemoryLayout::FirstDimensionFastest:
      std::iota(layout.begin(), layout.end(), uint64_t(0));
      break;
    case MemoryLayout::LastDimensionFastest:
      for (size_t k = 0; k < dimensions; ++k) layout[k] = dimensions - 1 - k;
      break;
    default:
      throw InvalidArgument("unknown memory layout " + std::to_string(static_cast<int32_t>(memoryLayout)));
  }
  return layout;
}

// The dimensions ordered by stride, ties by dimension index.
VectorXu64 layoutFromStride(const VectorXu64& stride) {
  VectorXu64 layout(stride.size());
  std::iota(layout.begin(), layout.end(), uint64_t(0));
  std::stable_sort(layout.begin(), layout.end(),
                   [&](uint64_t a, uint64_t b) { return stride[a] < stride[b]; });
  return layout;
}

// Strides of a dense block whose dimensions follow each other in the order of the layout.
VectorXu64 denseStride(const VectorXu64& shape, const VectorXu64& layout) {
  // Shape {3, 4} with layout {0, 1} gives strides {1, 3}; with layout {1, 0} it gives {4, 1}.
  VectorXu64 stride(shape.size());
  size_t step = 1;
  for (size_t k = 0; k < layout.size(); ++k) {
    stride[layout[k]] = step;
    // The extent of the slowest dimension enters no stride, so it is left out; multiplying it in
    // could throw for strides that fit.
    if (k + 1 < layout.size()) step = multiplied(step, shape[layout[k]], "stride");
  }
  return stride;
}

void checkLength(const VectorXu64& v, size_t dimensions, const char* what) {
  if (v.size() != dimensions)
    throw InvalidArgument(std::string(what) + " has " + std::to_string(v.size()) + " dimensions, the shape " +
                          std::to_string(dimensions));
}

// Checks that each index lies inside the shape.
void checkIndex(const VectorXu64& index, const VectorXu64& shape) {
  checkLength(index, shape.size(), "index");
  if (shape.size() == 0) throw InvalidArgument("a shape without dimensions holds no element");
  for (size_t k = 0; k < shape.size(); ++k)
    if (index[k] >= shape[k])
      throw InvalidArgument("index " + std::to_string(index[k]) + " outside extent " +
                            std::to_string(shape[k]) + " of dimension " + std::to_string(k));
}

// Indexers built without a type measure single bytes, so their byte strides equal their strides.
constexpr DataType kDefaultType(DataTypeId::Uint8);

}  // namespace

// ---- Indexer ---------------------------------------------------------------------------------

Indexer::Indexer() : dtype_(kDefaultType) { build(nullptr, nullptr, nullptr); }

Indexer::Indexer(const VectorXu64& shape, const VectorXu64& stride, const VectorXu64& layout)
    : shape_(shape), dtype_(kDefaultType) {
  build(&stride, &layout, nullptr);
}

Indexer::Indexer(const VectorXu64& shape, const VectorXu64& stride, MemoryLayout memoryLayout)
    : shape_(shape), dtype_(kDefaultType) {
  build(&stride, nullptr, &memoryLayout);
}

Indexer::Indexer(const VectorXu64& shape, const VectorXu64& stride) : shape_(shape), dtype_(kDefaultType) {
  build(&stride, nullptr, nullptr);
}

Indexer::Indexer(const VectorXu64& shape, MemoryLayout memoryLayout) : shape_(shape), dtype_(kDefaultType) {
  build(nullptr, nullptr, &memoryLayout);
}

Indexer::Indexer(const VectorXu64& shape) : shape_(shape), dtype_(kDefaultType) {
  build(nullptr, nullptr, nullptr);
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype) : shape_(shape), dtype_(dtype) {
  build(nullptr, nullptr, nullptr);
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype, MemoryLayout memoryLayout)
    : shape_(shape), dtype_(dtype) {
  build(nullptr, nullptr, &memoryLayout);
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& stride)
    : shape_(shape), dtype_(dtype) {
  build(&stride, nullptr, nullptr);
}

Indexer::Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& stride, const VectorXu64& layout)
    : shape_(shape), dtype_(dtype) {
  build(&stride, &layout, nullptr);
}

// Completes a constructor (null for an argument it does not take). The layout is the given one,
// else that of the memory layout, else the dimensions ordered by the strides, else first
// dimension fastest. Without strides the block is dense in the order of the layout.
void Indexer::build(const VectorXu64* stride, const VectorXu64* layout, const MemoryLayout* memoryLayout) {
  const size_t n = shape_.size();
  const size_t bits = dtype_.bitCount();
  if (bits == 0) throw InvalidArgument("data type without bits");
  // Offsets are counted in whole bytes, so elements that do not fill them have no byte stride.
  if (bits % 8 != 0) throw NotImplemented("packed data type of " + std::to_string(bits) + " bits");
  if (stride) checkLength(*stride, n, "stride");
  if (layout) {
    checkLength(*layout, n, "layout");
    std::vector<bool> seen(n, false);
    for (uint64_t d : *layout) {
      // With n entries, each below n and none repeated, the layout is a permutation; denseStride()
      // relies on that to set every stride once.
      if (d >= n || seen[d])
        throw InvalidArgument("layout " + layout->toString() + " is not a dimension order");
      seen[d] = true;
    }
    layout_ = *layout;
  } else {
    layout_ = memoryLayout ? layoutOf(*memoryLayout, n)
              : stride     ? layoutFromStride(*stride)
                           : layoutOf(MemoryLayout::FirstDimensionFastest, n);
  }
  // Given strides are kept as they are, gaps and overlaps included. denseStride() reads layout_,
  // so the layout has to be settled before.
  stride_ = stride ? *stride : denseStride(shape_, layout_);
  byteStride_ = VectorXu64(n);
  // A 2-byte type turns strides {1, 3} into byte strides {2, 6}.
  for (size_t k = 0; k < n; ++k) byteStride_[k] = multiplied(stride_[k], dtype_.byteCount(), "byte stride");
}

// Shared by the accessors that take a dimension. The four vectors have one entry per dimension, so
// a check against the shape covers each of them.
size_t Indexer::entry(const VectorXu64& vector, size_t dimension) const {
  if (dimension >= shape_.size())
    throw InvalidArgument("dimension " + std::to_string(dimension) + " of an indexer of " +
                          std::to_string(shape_.size()) + " dimensions");
  return vector[dimension];
}

size_t Indexer::dimensionCount() const { return shape_.size(); }
const VectorXu64& Indexer::shape() const { return shape_; }
const VectorXu64& Indexer::stride() const { return stride_; }
const VectorXu64& Indexer::byteStride() const { return byteStride_; }
const VectorXu64& Indexer::layout() const { return layout_; }

size_t Indexer::shape(size_t dimension) const { return entry(shape_, dimension); }
size_t Indexer::stride(size_t dimension) const { return entry(stride_, dimension); }
size_t Indexer::byteStride(size_t dimension) const { return entry(byteStride_, dimension); }
size_t Indexer::layout(size_t dimension) const { return entry(layout_, dimension); }

DataType Indexer::dtype() const { return dtype_; }

size_t Indexer::elementCount() const { return countOf(shape_); }

size_t Indexer::byteCount() const { return multiplied(elementCount(), dtype_.byteCount(), "byte count"); }

// Index {2, 1} with strides {1, 3} gives 2 * 1 + 1 * 3 = 5 elements.
size_t Indexer::offset(const VectorXu64& index) const {
  checkIndex(index, shape_);
  size_t sum = 0;
  for (size_t k = 0; k < shape_.size(); ++k)
    sum = added(sum, multiplied(index[k], stride_[k], "offset"), "offset");
  return sum;
}

size_t Indexer::byteOffset(const VectorXu64& index) const {
  return multiplied(offset(index), dtype_.byteCount(), "byte offset");
}

// Tells whether the elements fill one block without gaps, in whatever order of dimensions. Walking
// from the smallest stride up, each stride has to equal the product of the extents before it:
// shape {3, 4} passes with {1, 3} and {4, 1}, and fails with {1, 5}.
bool Indexer::isContinuous() const {
  std::vector<size_t> dims;
  for (size_t k = 0; k < shape_.size(); ++k) {
    if (shape_[k] == 0) return true;       // no element, no gap
    if (shape_[k] > 1) dims.push_back(k);  // the stride of an extent of 1 is never taken
  }
  std::stable_sort(dims.begin(), dims.end(), [&](size_t a, size_t b) { return stride_[a] < stride_[b]; });
  size_t expected = 1;
  bool overflow = false;
  for (size_t d : dims) {
    if (overflow || stride_[d] != expected) return false;
    // An overflowing product matters only when another dimension follows, as no stride could then
    // match it; hence the flag is tested on the next round.
    overflow = __builtin_mul_overflow(expected, shape_[d], &expected);
  }
  return true;
}

// ---- ArrayX ----------------------------------------------------------------------------------

namespace {

template <class T>
std::vector<T> zeros(size_t count) {
  // The product is checked here, which also keeps count * sizeof(T) in the message below from
  // wrapping.
  checkAllocation(multiplied(count, sizeof(T), "array size"));
  try {
    return std::vector<T>(count);
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(count * sizeof(T)) + " bytes");
  }
}

template <class T>
std::vector<T> copyOf(const std::vector<T>& elements) {
  try {
    return elements;
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(elements.size() * sizeof(T)) + " bytes");
  }
}

// Prints 8-bit elements as numbers, not characters.
template <class T>
auto printable(T v) -> decltype(+v) {
  // Unary plus promotes uint8_t and int8_t to int; wider types keep their value.
  return +v;
}

constexpr size_t kPrintedElements = 32;

}  // namespace

template <class T>
ArrayX<T>::ArrayX() noexcept = default;

template <class T>
ArrayX<T>::ArrayX(const VectorXu64& shape) : shape_(shape), data_(zeros<T>(countOf(shape))) {}

template <class T>
ArrayX<T>::ArrayX(const Indexer& indexer) {
  // Only the element size is compared, not the kind of number: a 4-byte integer indexer fits an
  // array of float.
  if (indexer.dtype().byteCount() != sizeof(T))
    throw InvalidArgument("indexer elements of " + std::to_string(indexer.dtype().byteCount()) +
                          " bytes for an array of " + std::to_string(sizeof(T)) + "-byte elements");
  data_ = zeros<T>(indexer.elementCount());
  shape_ = indexer.shape();
}

template <class T>
ArrayX<T>::ArrayX(const ArrayX& other) : shape_(other.shape_), data_(copyOf(other.data_)) {}

template <class T>
ArrayX<T>::ArrayX(ArrayX&& other) noexcept = default;

template <class T>
ArrayX<T>& ArrayX<T>::operator=(const ArrayX& other) {
  if (this != &other) {
    // The copy is made before anything is replaced, so a failed allocation leaves this array as it
    // was.
    data_ = copyOf(other.data_);
    shape_ = other.shape_;
  }
  return *this;
}

template <class T>
ArrayX<T>& ArrayX<T>::operator=(ArrayX&& other) noexcept = default;

template <class T>
ArrayX<T>::~ArrayX() = default;

template <class T>
size_t ArrayX<T>::dimensionCount() const {
  return shape_.size();
}

template <class T>
const VectorXu64& ArrayX<T>::shape() const {
  return shape_;
}

// The first index varies fastest.
template <class T>
size_t ArrayX<T>::position(const VectorXu64& index) const {
  checkIndex(index, shape_);
  size_t position = 0;
  // Runs from the slowest index to the first. Shape {3, 4} with index {2, 1} gives 0 * 4 + 1 = 1,
  // then 1 * 3 + 2 = 5. The index is inside a shape whose element count fitted, so the sum cannot
  // wrap.
  for (size_t k = shape_.size(); k-- > 0;) position = position * shape_[k] + index[k];
  return position;
}

template <class T>
T ArrayX<T>::at(const VectorXu64& index) const {
  return data_[position(index)];
}

template <class T>
void ArrayX<T>::setAt(const VectorXu64& index, T value) {
  data_[position(index)] = value;
}

template <class T>
void ArrayX<T>::reshape(const VectorXu64& shape) {
  size_t count = 0;
  bool fits = true;
  try {
    count = countOf(shape);
  } catch (const Error&) {
    fits = false;  // a count beyond 64 bits is another count
  }
  if (!fits || count != data_.size())
    throw InvalidArgument("cannot reshape " + std::to_string(data_.size()) + " elements to " +
                          shape.toString());
  // The elements stay where they are and only their indices change: element 5 is {2, 1} in shape
  // {3, 4} and {1, 1} in shape {4, 3}.
  shape_ = shape;
}

template <class T>
std::string ArrayX<T>::toString() const {
  std::ostringstream out;
  out << "shape " << shape_.toString() << " elements [";
  const size_t shown = std::min(data_.size(), kPrintedElements);
  for (size_t i = 0; i < shown; ++i) out << (i ? ", " : "") << printable(data_[i]);
  if (shown < data_.size()) out << ", ...";
  out << "]";
  return out.str();
}

template <class T>
bool ArrayX<T>::operator==(const ArrayX& other) const {
  // Elements compare with their own ==, so a floating-point array that holds a NaN differs even
  // from itself.
  return shape_ == other.shape_ && data_ == other.data_;
}

// The member definitions live here and not in a header, so a further element type needs its own
// instantiation in this list.
template class ArrayX<uint8_t>;
template class ArrayX<int8_t>;
template class ArrayX<uint16_t>;
template class ArrayX<int16_t>;
template class ArrayX<uint32_t>;
template class ArrayX<int32_t>;
template class ArrayX<uint64_t>;
template class ArrayX<int64_t>;
template class ArrayX<float>;
template class ArrayX<double>;

}  // namespace tamrel
