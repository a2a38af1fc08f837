/*
 * Implements boxes given by an origin and a size per axis, with the number of axes set either at
 * run time or by a template parameter. The member functions of both classes pass their two vectors
 * to one set of free function templates, which read and write coordinates through get and put.
 * Building a box from an origin and a size checks that its last coordinate is representable; max
 * later relies on this to add without overflow. A box with no axes, or with size 0 on some axis,
 * is empty.
 */
#include <tamrel/Error.h>
#include <tamrel/Region.h>

#include <algorithm>
#include <limits>

namespace tamrel {

namespace {

// Coordinate access of both vector kinds, so that one set of box algorithms serves both.
template <class T>
T get(const VectorX<T>& v, size_t i) noexcept {
  return v[i];
}
template <class T, size_t N>
T get(const Vector<T, N>& v, size_t i) noexcept {
  return v.at(i);
}
template <class T>
void put(VectorX<T>& v, size_t i, T x) noexcept {
  v[i] = x;
}
template <class T, size_t N>
void put(Vector<T, N>& v, size_t i, T x) noexcept {
  v.setAt(i, x);
}
// A vector of zeros with as many coordinates as like.
template <class T>
VectorX<T> zerosLike(const VectorX<T>& like) {
  return VectorX<T>(like.size());
}
template <class T, size_t N>
Vector<T, N> zerosLike(const Vector<T, N>&) {
  return Vector<T, N>();
}

std::string dimensions(size_t n) { return std::to_string(n) + (n == 1 ? " dimension" : " dimensions"); }

void checkSameDimensions(size_t a, size_t b) {
  if (a != b) throw InvalidArgument("regions of " + std::to_string(a) + " and " + dimensions(b));
}

void checkPointDimensions(size_t region, size_t point) {
  if (region != point)
    throw InvalidArgument("a point of " + dimensions(point) + " for a region of " + dimensions(region));
}

// The box must end within the range of T: origin + size - 1 is representable on every axis.
template <class V>
void checkExtent(const V& origin, const V& size, size_t n) {
  using T = std::decay_t<decltype(get(origin, 0))>;
  // An axis of size 0 is skipped because s - 1 would wrap. As an 8-bit illustration, origin 250
  // with size 6 passes (250 > 255 - 5 is false, last coordinate 255), while size 7 throws (250 >
  // 249).
  for (size_t i = 0; i < n; ++i) {
    const T s = get(size, i);
    if (s != 0 && get(origin, i) > std::numeric_limits<T>::max() - (s - 1))
      throw InvalidArgument("region extends beyond the coordinate range on axis " + std::to_string(i));
  }
}

template <class V>
bool emptyBox(const V& size, size_t n) {
  // Without this line a box with no axes would pass the loop as non-empty, and countElements would
  // return the empty product 1.
  if (n == 0) return true;
  for (size_t i = 0; i < n; ++i)
    if (get(size, i) == 0) return true;
  return false;
}

template <class V>
size_t countElements(const V& size, size_t n) {
  // Testing for empty first keeps zero out of the division below. It also makes a box with a zero
  // axis count 0 even where the product of its other sizes would overflow.
  if (emptyBox(size, n)) return 0;
  uint64_t count = 1;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t s = get(size, i);
    // The test divides before multiplying, so the product never wraps. For sizes 2^32 and 2^32,
    // the second round compares 2^32 with 2^32 - 1 and throws.
    if (count > std::numeric_limits<uint64_t>::max() / s) throw Error("region element count overflows 64 bits");
    count *= s;
  }
  // This can only trigger where size_t is narrower than 64 bits.
  if (count > std::numeric_limits<size_t>::max()) throw Error("region element count overflows size_t");
  return static_cast<size_t>(count);
}

template <class V>
V maxCorner(const V& origin, const V& size, size_t n) {
  // On an empty axis, size - 1 below would wrap and yield a meaningless corner.
  if (emptyBox(size, n)) throw Error("an empty region has no maximum");
  V corner = zerosLike(origin);
  // The corner is inclusive: origin 5 and size 3 give 7. Subtracting 1 first matters for a box
  // that ends at the largest value, where origin + size itself would overflow.
  for (size_t i = 0; i < n; ++i) put(corner, i, get(origin, i) + (get(size, i) - 1));
  return corner;
}

// The empty box is contained in every box; otherwise each axis of the inner lies in the outer.
template <class V>
bool containsBox(const V& origin, const V& size, const V& innerOrigin, const V& innerSize, size_t n) {
  if (emptyBox(innerSize, n)) return true;
  for (size_t i = 0; i < n; ++i) {
    const auto o = get(origin, i), s = get(size, i), io = get(innerOrigin, i), is = get(innerSize, i);
    // The order of the tests keeps each subtraction from wrapping, and no end coordinate is ever
    // formed. With outer origin 10 and size 5, an inner origin 12 has offset 2 and may have size
    // up to 3.
    if (io < o || io - o > s || is > s - (io - o)) return false;
  }
  return true;
}

template <class V>
bool containsPoint(const V& origin, const V& size, const V& point, size_t n) {
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    const auto o = get(origin, i), p = get(point, i);
    // The upper end is exclusive, so an axis of size 0 rejects every point. Testing p < o first
    // keeps p - o from wrapping.
    if (p < o || p - o >= get(size, i)) return false;
  }
  return true;
}

// Per axis: the larger origin, and the length both boxes cover from there (0 where they miss).
template <class V>
void intersectBoxes(const V& o1, const V& s1, const V& o2, const V& s2, size_t n, V& origin, V& size) {
  for (size_t i = 0; i < n; ++i) {
    // Since lo is at least a and b, the offsets lo - a and lo - b cannot wrap. Origin 2 size 5
    // against origin 4 size 10 gives lo 4, lengths 3 and 10, hence size 3. Origin 0 size 3 against
    // origin 5 size 2 gives length 0 for the first box, hence size 0.
    const auto a = get(o1, i), b = get(o2, i), lo = std::max(a, b);
    const auto left1 = lo - a < get(s1, i) ? get(s1, i) - (lo - a) : 0;
    const auto left2 = lo - b < get(s2, i) ? get(s2, i) - (lo - b) : 0;
    put(origin, i, lo);
    put(size, i, std::min(left1, left2));
  }
}

template <class V, class T>
void sliceBox(V& origin, V& size, size_t n, size_t axis, T index) {
  // The axis must be checked before get uses it as a subscript.
  if (axis >= n) throw InvalidArgument("axis " + std::to_string(axis) + " out of range for a region of " + dimensions(n));
  // The index is an absolute coordinate, not an offset from the origin: origin 10 with size 4
  // accepts 10 to 13.
  if (index < get(origin, axis) || index - get(origin, axis) >= get(size, axis))
    throw InvalidArgument("index " + std::to_string(index) + " outside the region on axis " + std::to_string(axis));
  // The axis stays in the region with size 1, so the dimension count does not change.
  put(origin, axis, index);
  put(size, axis, T(1));
}

template <class V>
std::string describe(const V& origin, const V& size) {
  return "{origin: " + origin.toString() + ", size: " + size.toString() + "}";
}

}  // namespace

// ---- RegionX -----------------------------------------------------------------------------------

template <class T>
RegionX<T>::RegionX(size_t dimensionCount) : m_origin(dimensionCount), m_size(dimensionCount) {}

template <class T>
RegionX<T>::RegionX(const VectorType& origin, const SizeType& size) : m_origin(origin), m_size(size) {
  // This must come before checkExtent, which reads both vectors using the origin's count.
  if (origin.size() != size.size())
    throw InvalidArgument("region origin of " + dimensions(origin.size()) + " and size of " + dimensions(size.size()));
  checkExtent(m_origin, m_size, m_origin.size());
}

template <class T>
RegionX<T> RegionX<T>::fromIndex(const VectorX<T>& index) {
  // A size of 1 passes the extent check for every index. An index without coordinates gives an
  // empty region.
  return RegionX(index, VectorX<T>::createUniform(index.size(), T(1)));
}

template <class T>
RegionX<T> RegionX<T>::createFullRegion(const SizeType& size) {
  return RegionX(VectorType(size.size()), size);
}

template <class T>
size_t RegionX<T>::dimensionCount() const {
  return m_origin.size();
}
template <class T>
const typename RegionX<T>::VectorType& RegionX<T>::origin() const {
  return m_origin;
}
template <class T>
const typename RegionX<T>::SizeType& RegionX<T>::size() const {
  return m_size;
}
template <class T>
typename RegionX<T>::VectorType RegionX<T>::min() const {
  // Unlike max, this does not throw for an empty region.
  return m_origin;
}
template <class T>
typename RegionX<T>::VectorType RegionX<T>::max() const {
  return maxCorner(m_origin, m_size, dimensionCount());
}
template <class T>
size_t RegionX<T>::elementCount() const {
  return countElements(m_size, dimensionCount());
}
template <class T>
bool RegionX<T>::isEmpty() const {
  return emptyBox(m_size, dimensionCount());
}

template <class T>
bool RegionX<T>::contains(const RegionX& other) const {
  checkSameDimensions(dimensionCount(), other.dimensionCount());
  return containsBox(m_origin, m_size, other.m_origin, other.m_size, dimensionCount());
}
template <class T>
bool RegionX<T>::contains(const VectorType& point) const {
  checkPointDimensions(dimensionCount(), point.size());
  return containsPoint(m_origin, m_size, point, dimensionCount());
}
template <class T>
bool RegionX<T>::intersect(const RegionX& other) const {
  // Boxes that merely touch do not intersect. Differing dimension counts throw inside
  // intersection.
  return !intersection(other).isEmpty();
}
template <class T>
RegionX<T> RegionX<T>::intersection(const RegionX& other) const {
  checkSameDimensions(dimensionCount(), other.dimensionCount());
  // The result needs its dimension count up front, because intersectBoxes only assigns existing
  // coordinates. Where the boxes miss, the result still carries the larger origins.
  RegionX result(dimensionCount());
  intersectBoxes(m_origin, m_size, other.m_origin, other.m_size, dimensionCount(), result.m_origin, result.m_size);
  return result;
}
template <class T>
RegionX<T> RegionX<T>::extractSliceFromAxis(size_t axis, T index) const {
  // Slicing works on a copy, so this region is unchanged.
  RegionX result(*this);
  sliceBox(result.m_origin, result.m_size, dimensionCount(), axis, index);
  return result;
}

template <class T>
std::string RegionX<T>::toString() const {
  return describe(m_origin, m_size);
}
template <class T>
bool RegionX<T>::operator==(const RegionX& other) const {
  // Two empty regions with different origins or sizes compare unequal.
  return m_origin == other.m_origin && m_size == other.m_size;
}

// ---- Region ------------------------------------------------------------------------------------

template <class T, size_t N>
Region<T, N>::Region(const VectorType& origin, const SizeType& size) : m_origin(origin), m_size(size) {
  checkExtent(m_origin, m_size, N);
}

template <class T, size_t N>
Region<T, N>::Region(const RegionX<T>& region) {
  if (region.dimensionCount() != N)
    throw InvalidArgument("a region of " + dimensions(region.dimensionCount()) + " is not a region of " + dimensions(N));
  // The coordinates are copied unchanged from a region that already fits the range, so the extent
  // is not checked again.
  for (size_t i = 0; i < N; ++i) {
    m_origin.setAt(i, region.origin()[i]);
    m_size.setAt(i, region.size()[i]);
  }
}

template <class T, size_t N>
typename Region<T, N>::VectorType Region<T, N>::max() const {
  return maxCorner(m_origin, m_size, N);
}
template <class T, size_t N>
size_t Region<T, N>::elementCount() const {
  return countElements(m_size, N);
}
template <class T, size_t N>
bool Region<T, N>::isEmpty() const {
  return emptyBox(m_size, N);
}
template <class T, size_t N>
bool Region<T, N>::contains(const Region& other) const {
  // No dimension check is needed here, since N is part of the type.
  return containsBox(m_origin, m_size, other.m_origin, other.m_size, N);
}
template <class T, size_t N>
bool Region<T, N>::contains(const VectorType& point) const {
  return containsPoint(m_origin, m_size, point, N);
}
template <class T, size_t N>
bool Region<T, N>::intersect(const Region& other) const {
  return !intersection(other).isEmpty();
}
template <class T, size_t N>
Region<T, N> Region<T, N>::intersection(const Region& other) const {
  Region result;
  intersectBoxes(m_origin, m_size, other.m_origin, other.m_size, N, result.m_origin, result.m_size);
  return result;
}
template <class T, size_t N>
Region<T, N> Region<T, N>::extractSliceFromAxis(size_t axis, T index) const {
  Region result(*this);
  sliceBox(result.m_origin, result.m_size, N, axis, index);
  return result;
}
template <class T, size_t N>
std::string Region<T, N>::toString() const {
  return describe(m_origin, m_size);
}
template <class T, size_t N>
bool Region<T, N>::operator==(const Region& other) const {
  return m_origin == other.m_origin && m_size == other.m_size;
}

// The member definitions live in this source file, so other translation units can link only
// against the instantiations listed here; a further type or dimension needs its own line. The box
// arithmetic assumes an unsigned T.
template class RegionX<uint64_t>;
template class Region<uint64_t, 2>;
template class Region<uint64_t, 3>;
template class Region<uint64_t, 4>;

}  // namespace tamrel
