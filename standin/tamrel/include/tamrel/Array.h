#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/Vector.h>

namespace tamrel {

// The order in which the dimensions of a dense block follow each other in memory.
enum class MemoryLayout : int32_t {
  FirstDimensionFastest = 0,  // the first index varies fastest (the default)
  LastDimensionFastest = 1,
};

// How the elements of an n-dimensional block lie in memory.
//
// - shape: the extent of each dimension. A block without dimensions holds no element.
// - stride: the distance, in elements, between neighbours along each dimension; byteStride is
//   the same in bytes (stride times the element's byte count).
// - layout: the dimension order, fastest first: a permutation of 0 .. n-1, given, or that of a
//   MemoryLayout, or else, given strides, the dimensions ordered by stride (ties by index).
// - dtype: the element type (uint8 when none is given). Packed types, whose bit count is not a
//   multiple of 8, are not handled (NotImplemented).
//
// Without strides the block is dense in the order of the layout. Vectors of different lengths,
// a layout that is not a permutation, an unknown MemoryLayout, a dimension or an index outside
// the shape give InvalidArgument; counts and offsets beyond 64 bits give Error.
class TAMREL_API Indexer {
 public:
  Indexer();
  Indexer(const VectorXu64& shape, const VectorXu64& stride, const VectorXu64& layout);
  Indexer(const VectorXu64& shape, const VectorXu64& stride, MemoryLayout memoryLayout);
  Indexer(const VectorXu64& shape, const VectorXu64& stride);
  Indexer(const VectorXu64& shape, MemoryLayout memoryLayout);
  explicit Indexer(const VectorXu64& shape);
  Indexer(const VectorXu64& shape, DataType dtype);
  Indexer(const VectorXu64& shape, DataType dtype, MemoryLayout memoryLayout);
  Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& stride);
  Indexer(const VectorXu64& shape, DataType dtype, const VectorXu64& stride, const VectorXu64& layout);

  size_t dimensionCount() const;
  const VectorXu64& shape() const;
  const VectorXu64& stride() const;
  const VectorXu64& byteStride() const;
  const VectorXu64& layout() const;
  size_t shape(size_t dimension) const;
  size_t stride(size_t dimension) const;
  size_t byteStride(size_t dimension) const;
  size_t layout(size_t dimension) const;
  DataType dtype() const;

  // The number of elements (the product of the shape; 0 without dimensions).
  size_t elementCount() const;
  // The bytes the elements take: elementCount() times the element's byte count.
  size_t byteCount() const;
  // The element offset of an index: the sum of index[k] * stride[k].
  size_t offset(const VectorXu64& index) const;
  // offset(index) times the element's byte count.
  size_t byteOffset(const VectorXu64& index) const;
  // True when the elements lie without gaps or overlaps in some dimension order.
  bool isContinuous() const;

 private:
  void build(const VectorXu64* stride, const VectorXu64* layout, const MemoryLayout* memoryLayout);
  // vector[dimension], for a dimension inside the shape.
  size_t entry(const VectorXu64& vector, size_t dimension) const;

  VectorXu64 shape_;
  VectorXu64 stride_;
  VectorXu64 byteStride_;
  VectorXu64 layout_;
  DataType dtype_;
};

// An n-dimensional array of elements of type T, dense, with the first index varying fastest.
// Indices outside the shape, an index vector of another length and a reshape to another element
// count give InvalidArgument; an array above the allocation cap gives Error.
template <class T>
class TAMREL_API ArrayX {
 public:
  using ValueType = T;

  // An array without dimensions and elements.
  ArrayX() noexcept;
  // Zero-filled, of the given shape.
  explicit ArrayX(const VectorXu64& shape);
  // Zero-filled, of the indexer's shape; the indexer's element type must be sizeof(T) bytes.
  explicit ArrayX(const Indexer& indexer);
  ArrayX(const ArrayX& other);
  ArrayX(ArrayX&& other) noexcept;
  ArrayX& operator=(const ArrayX& other);
  ArrayX& operator=(ArrayX&& other) noexcept;
  ~ArrayX();

  size_t dimensionCount() const;
  const VectorXu64& shape() const;
  T at(const VectorXu64& index) const;
  void setAt(const VectorXu64& index, T value);
  // Gives the array another shape of the same element count; the elements keep their order.
  void reshape(const VectorXu64& shape);
  std::string toString() const;
  // Same shape and equal elements.
  bool operator==(const ArrayX& other) const;

  // The elements in memory order, for the serializer.
  size_t elementCount() const noexcept { return data_.size(); }
  const T* data() const noexcept { return data_.data(); }
  T* data() noexcept { return data_.data(); }

 private:
  size_t position(const VectorXu64& index) const;

  VectorXu64 shape_;
  std::vector<T> data_;
};

using ArrayXu8 = ArrayX<uint8_t>;
using ArrayXi8 = ArrayX<int8_t>;
using ArrayXu16 = ArrayX<uint16_t>;
using ArrayXi16 = ArrayX<int16_t>;
using ArrayXu32 = ArrayX<uint32_t>;
using ArrayXi32 = ArrayX<int32_t>;
using ArrayXu64 = ArrayX<uint64_t>;
using ArrayXi64 = ArrayX<int64_t>;
using ArrayXf = ArrayX<float>;
using ArrayXd = ArrayX<double>;

// Instantiated in the library.
extern template class ArrayX<uint8_t>;
extern template class ArrayX<int8_t>;
extern template class ArrayX<uint16_t>;
extern template class ArrayX<int16_t>;
extern template class ArrayX<uint32_t>;
extern template class ArrayX<int32_t>;
extern template class ArrayX<uint64_t>;
extern template class ArrayX<int64_t>;
extern template class ArrayX<float>;
extern template class ArrayX<double>;

// The result holders of the decoders move arrays out of the library's results.
static_assert(std::is_nothrow_move_constructible<ArrayXu8>::value &&
                  std::is_nothrow_move_constructible<ArrayXd>::value,
              "arrays move without throwing");

}  // namespace tamrel
