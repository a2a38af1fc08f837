#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include <tamrel/Export.h>
#include <tamrel/Vector.h>

namespace tamrel {

// A box of elements of a multidimensional array: an origin and a size per axis. The box covers
// the coordinates origin[i] <= x[i] < origin[i] + size[i]; the constructors reject a box whose end
// lies beyond the coordinate range of T (InvalidArgument), so that origin + size - 1 never wraps.
//
// A region is empty when it has no axes or a size of 0 on any axis; the empty region is
// contained in every region of its dimension count. Regions and points of different dimension
// counts are rejected with InvalidArgument by contains, intersect and intersection; equality is
// false for them.
//
// Errors: max() of an empty region and an element count beyond 64 bits throw Error;
// extractSliceFromAxis with an axis or an index outside the region throws InvalidArgument.

// The dynamic-size region: its dimension count is set at run time. Copied, moved and destroyed
// member by member (origin first).
template <class T>
class TAMREL_API RegionX {
 public:
  using VectorType = VectorX<T>;
  using SizeType = VectorX<T>;

  explicit RegionX(size_t dimensionCount);  // origin 0 and size 0 on every axis
  RegionX(const VectorType& origin, const SizeType& size);  // lengths must agree

  static RegionX fromIndex(const VectorX<T>& index);        // the one element at index
  static RegionX createFullRegion(const SizeType& size);    // origin 0

  size_t dimensionCount() const;
  const VectorType& origin() const;
  const SizeType& size() const;
  VectorType min() const;  // the origin
  VectorType max() const;  // the inclusive upper corner, origin + size - 1
  size_t elementCount() const;
  bool isEmpty() const;

  bool contains(const RegionX& other) const;
  bool contains(const VectorType& point) const;
  bool intersect(const RegionX& other) const;  // true when the intersection is not empty
  // The common box; on axes where the two do not meet: the larger origin and size 0.
  RegionX intersection(const RegionX& other) const;
  // The slice of size 1 at the absolute coordinate index on axis.
  RegionX extractSliceFromAxis(size_t axis, T index) const;

  std::string toString() const;  // "{origin: [1, 2], size: [3, 4]}"
  bool operator==(const RegionX& other) const;

 private:
  VectorType m_origin;
  SizeType m_size;
};

// The region of N axes: origin and size are N coordinates each, 2 x N x sizeof(T) bytes,
// trivially copyable and destructible. Origin, size and minimum are inline and never throw.
template <class T, size_t N>
class TAMREL_API Region {
 public:
  using VectorType = Vector<T, N>;
  using SizeType = Vector<T, N>;

  Region() noexcept {}  // origin 0 and size 0
  Region(const VectorType& origin, const SizeType& size);
  explicit Region(const RegionX<T>& region);  // its dimension count must be N

  static constexpr size_t dimensionCount() noexcept { return N; }
  const VectorType& origin() const noexcept { return m_origin; }
  const SizeType& size() const noexcept { return m_size; }
  VectorType min() const noexcept { return m_origin; }
  VectorType max() const;
  size_t elementCount() const;
  bool isEmpty() const;

  bool contains(const Region& other) const;
  bool contains(const VectorType& point) const;
  bool intersect(const Region& other) const;
  Region intersection(const Region& other) const;
  Region extractSliceFromAxis(size_t axis, T index) const;

  std::string toString() const;
  bool operator==(const Region& other) const;

 private:
  VectorType m_origin;
  SizeType m_size;
};

using RegionXu64 = RegionX<uint64_t>;
using Region2u64 = Region<uint64_t, 2>;
using Region3u64 = Region<uint64_t, 3>;
using Region4u64 = Region<uint64_t, 4>;

#define TAMREL_REGION_LAYOUT(R, N)                                                              \
  static_assert(sizeof(R) == 2 * N * sizeof(uint64_t) && std::is_standard_layout<R>::value,     \
                "a fixed-size region is its origin and its size");                              \
  static_assert(std::is_trivially_copyable<R>::value && std::is_trivially_destructible<R>::value, \
                "a fixed-size region is copied and freed as plain bytes");
TAMREL_REGION_LAYOUT(Region2u64, 2)
TAMREL_REGION_LAYOUT(Region3u64, 3)
TAMREL_REGION_LAYOUT(Region4u64, 4)
#undef TAMREL_REGION_LAYOUT
static_assert(std::is_nothrow_move_constructible<RegionXu64>::value &&
                  std::is_nothrow_destructible<RegionXu64>::value,
              "a dynamic-size region is moved and destroyed without throwing");

extern template class RegionX<uint64_t>;
extern template class Region<uint64_t, 2>;
extern template class Region<uint64_t, 3>;
extern template class Region<uint64_t, 4>;

}  // namespace tamrel
