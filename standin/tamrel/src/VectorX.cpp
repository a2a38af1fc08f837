// The dynamic-size vector, instantiated for the ten element types.
#include <tamrel/Error.h>
#include <tamrel/Vector.h>

#include <new>
#include <utility>

#include "VectorOps.h"

namespace tamrel {

namespace {

// Checks that count elements fit under the allocation cap; their bytes.
template <class T>
size_t checkedBytes(size_t count) {
  // Dividing first detects an overflow before it happens. With 64-bit sizes, 2^61 + 1 elements of
  // 8 bytes would wrap to just 8 bytes and look harmless; the saturated maximum is passed on
  // instead.
  const size_t bytes =
      count > std::numeric_limits<size_t>::max() / sizeof(T) ? std::numeric_limits<size_t>::max() : count * sizeof(T);
  checkAllocation(bytes);
  return bytes;
}

// Storage made by make() for count elements; a request above the allocation cap, or one the heap
// cannot serve, is a library error.
template <class T, class Make>
std::vector<T> allocate(size_t count, Make&& make) {
  // The cap is checked before make() runs, so an oversized request is turned down without touching
  // the heap. The byte count is kept for the error message.
  const size_t bytes = checkedBytes<T>(count);
  try {
    // Only std::bad_alloc is translated; any other exception from make() passes through unchanged.
    return make();
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(bytes) + " bytes");
  }
}

// count zeros: value-initialised, which clears the storage at once rather than element by element.
template <class T>
std::vector<T> zeros(size_t count) {
  return allocate<T>(count, [&] { return std::vector<T>(count); });
}

// count copies of value.
template <class T>
std::vector<T> filled(size_t count, T value) {
  return allocate<T>(count, [&] { return std::vector<T>(count, value); });
}

}  // namespace

namespace ops = vector_ops;

template <class T>
VectorX<T>::VectorX(size_t count) : m_data(zeros<T>(count)) {}

// Copying goes through allocate() rather than the plain std::vector copy, so a failed copy raises
// the same library error as a failed construction.
template <class T>
VectorX<T>::VectorX(const VectorX& other)
    : m_data(allocate<T>(other.size(), [&] { return std::vector<T>(other.begin(), other.end()); })) {}

// Takes over the storage without copying elements, which leaves other empty. No allocation
// happens, so noexcept holds.
template <class T>
VectorX<T>::VectorX(VectorX&& other) noexcept : m_data(std::move(other.m_data)) {}

template <class T>
VectorX<T>& VectorX<T>::operator=(const VectorX& other) {
  // The copy is complete before it is moved in, so if the allocation throws, this vector keeps its
  // old elements. The self test merely saves a needless copy.
  if (this != &other) *this = VectorX(other);
  return *this;
}

template <class T>
VectorX<T>& VectorX<T>::operator=(VectorX&& other) noexcept {
  m_data = std::move(other.m_data);
  return *this;
}

template <class T>
VectorX<T>::~VectorX() = default;

template <class T>
VectorX<T> VectorX<T>::createUniform(size_t count, T value) {
  VectorX result;
  result.m_data = filled<T>(count, value);
  return result;
}

template <class T>
double VectorX<T>::squaredLength() const {
  return ops::squaredLength(begin(), size());
}

template <class T>
double VectorX<T>::length() const {
  return ops::length(begin(), size());
}

// An empty floating-point vector has length 0 and is refused like any zero vector, with Error;
// integer element types throw NotImplemented whatever their values.
template <class T>
void VectorX<T>::normalize() {
  ops::normalize(begin(), size());
}

template <class T>
std::string VectorX<T>::toString() const {
  return ops::toString(begin(), size());
}

template <class T>
T VectorX<T>::dot(const VectorX& other) const {
  // ops::dot takes a single count for both ranges, so without this check a shorter other would be
  // read past its end. Two empty vectors pass and give 0.
  ops::checkLengths(size(), other.size());
  return ops::dot(begin(), other.begin(), size());
}

template <class T>
VectorX<T> VectorX<T>::cross(const VectorX& other) const {
  // The order decides the error: lengths 3 and 2 give InvalidArgument, while two vectors of 4
  // elements give NotImplemented.
  ops::checkLengths(size(), other.size());
  if (size() != 3) ops::throwCross(size());
  VectorX result(3);
  ops::cross3(begin(), other.begin(), result.begin());
  return result;
}

template <class T>
bool VectorX<T>::operator==(const VectorX& other) const {
  // Vectors of different lengths are simply unequal here, not an error as in the arithmetic
  // operators. The size test must stay first, because ops::equal reads size() elements from both
  // sides.
  return size() == other.size() && ops::equal(begin(), other.begin(), size());
}

template <class T>
bool VectorX<T>::operator!=(const VectorX& other) const {
  return !(*this == other);
}

template <class T>
VectorX<T>& VectorX<T>::operator+=(const VectorX& other) {
  ops::checkLengths(size(), other.size());
  ops::addTo(begin(), other.begin(), size());
  return *this;
}

template <class T>
VectorX<T>& VectorX<T>::operator-=(const VectorX& other) {
  ops::checkLengths(size(), other.size());
  ops::subtractFrom(begin(), other.begin(), size());
  return *this;
}

template <class T>
VectorX<T>& VectorX<T>::operator*=(T scalar) {
  ops::scale(begin(), scalar, size());
  return *this;
}

template <class T>
VectorX<T>& VectorX<T>::operator/=(T scalar) {
  ops::divideByScalar(begin(), scalar, size());
  return *this;
}

template <class T>
VectorX<T>& VectorX<T>::operator*=(const VectorX& other) {
  ops::checkLengths(size(), other.size());
  ops::multiplyBy(begin(), other.begin(), size());
  return *this;
}

// Both checks finish before the first write: the integers {4, 6} divided by {2, 0} throw and
// remain {4, 6}.
template <class T>
VectorX<T>& VectorX<T>::operator/=(const VectorX& other) {
  ops::checkLengths(size(), other.size());
  ops::divideBy(begin(), other.begin(), size());
  return *this;
}

// One explicit instantiation per element type; the bodies above are not visible to other source
// files, so a type outside the list would fail to link.
#define TAMREL_INSTANTIATE(S, T) template class VectorX<T>;
TAMREL_VECTOR_TYPES(TAMREL_INSTANTIATE)
#undef TAMREL_INSTANTIATE

}  // namespace tamrel
