// The fixed-size vectors, instantiated for N = 2, 3, 4 and the ten element types.
#include <tamrel/Error.h>
#include <tamrel/Vector.h>

#include "VectorOps.h"

namespace tamrel {

namespace ops = vector_ops;

// The size check must come before the copy: m_data has room for exactly N elements, so a longer
// source would be written past its end and a shorter one would leave trailing zeros unnoticed.
template <class T, size_t N>
Vector<T, N>::Vector(const VectorX<ValueType>& source) : m_data{} {
  if (source.size() != N)
    throw InvalidArgument("expected " + std::to_string(N) + " elements, got " + std::to_string(source.size()));
  std::copy(source.begin(), source.end(), m_data);
}

// A shorter source is padded at the end. With N = 4, source {1, 2} and fill 9 the result is {1, 2,
// 9, 9}; an empty source gives fill everywhere.
template <class T, size_t N>
Vector<T, N>::Vector(const VectorX<ValueType>& source, ValueType fill) : m_data{} {
  if (source.size() > N)
    throw InvalidArgument("expected at most " + std::to_string(N) + " elements, got " +
                          std::to_string(source.size()));
  // std::copy returns the position after the last element written, which is where the filling
  // starts; for a source of N elements that is already the end.
  std::fill(std::copy(source.begin(), source.end(), m_data), m_data + N, fill);
}

template <class T, size_t N>
Vector<T, N> Vector<T, N>::createUniform(T value) {
  Vector result;
  std::fill(result.begin(), result.end(), value);
  return result;
}

// Sums in double, so unlike dot() it does not wrap for narrow integers: {200, 200} in an unsigned
// 8-bit type gives 80000 here, while dot() with itself gives 128.
template <class T, size_t N>
double Vector<T, N>::squaredLength() const {
  return ops::squaredLength(m_data, N);
}

template <class T, size_t N>
double Vector<T, N>::length() const {
  return ops::length(m_data, N);
}

template <class T, size_t N>
void Vector<T, N>::normalize() {
  ops::normalize(m_data, N);
}

template <class T, size_t N>
std::string Vector<T, N>::toString() const {
  return ops::toString(m_data, N);
}

template <class T, size_t N>
T Vector<T, N>::dot(const Vector& other) const {
  return ops::dot(m_data, other.m_data, N);
}

template <class T, size_t N>
Vector<T, N> Vector<T, N>::cross(const Vector& other) const {
  // The test is made at compile time, so cross3, which touches indices 0 to 2, is not even
  // instantiated for N = 2. The product goes into a separate result because cross3 still reads its
  // inputs after writing out[0].
  if constexpr (N != 3) {
    (void)other;
    ops::throwCross(N);
  } else {
    Vector result;
    ops::cross3(m_data, other.m_data, result.m_data);
    return result;
  }
}

template <class T, size_t N>
bool Vector<T, N>::operator==(const Vector& other) const {
  return ops::equal(m_data, other.m_data, N);
}

template <class T, size_t N>
bool Vector<T, N>::operator<(const Vector& other) const {
  return ops::less(m_data, other.m_data, N);
}

// Not the negation of operator>: a NaN element makes a vector unequal to itself, so v <= v is then
// false, and so is v > v.
template <class T, size_t N>
bool Vector<T, N>::operator<=(const Vector& other) const {
  return *this < other || *this == other;
}

template <class T, size_t N>
bool Vector<T, N>::operator>(const Vector& other) const {
  return other < *this;
}

template <class T, size_t N>
bool Vector<T, N>::operator>=(const Vector& other) const {
  return other < *this || *this == other;
}

template <class T, size_t N>
Vector<T, N>& Vector<T, N>::operator+=(const Vector& other) {
  ops::addTo(m_data, other.m_data, N);
  return *this;
}

template <class T, size_t N>
Vector<T, N>& Vector<T, N>::operator-=(const Vector& other) {
  ops::subtractFrom(m_data, other.m_data, N);
  return *this;
}

template <class T, size_t N>
Vector<T, N>& Vector<T, N>::operator*=(const Vector& other) {
  ops::multiplyBy(m_data, other.m_data, N);
  return *this;
}

template <class T, size_t N>
Vector<T, N>& Vector<T, N>::operator/=(const Vector& other) {
  ops::divideBy(m_data, other.m_data, N);
  return *this;
}

// The scalar is taken by value, so passing an element of this same vector is fine: the factor
// stays put while the elements change.
template <class T, size_t N>
Vector<T, N>& Vector<T, N>::operator*=(T scalar) {
  ops::scale(m_data, scalar, N);
  return *this;
}

template <class T, size_t N>
Vector<T, N>& Vector<T, N>::operator/=(T scalar) {
  ops::divideByScalar(m_data, scalar, N);
  return *this;
}

// The member bodies are visible only in this source file, so code elsewhere can link only to the
// sizes listed here; another N needs its own line.
#define TAMREL_INSTANTIATE(S, T)            \
  template class Vector<T, 2>;   \
  template class Vector<T, 3>;   \
  template class Vector<T, 4>;
TAMREL_VECTOR_TYPES(TAMREL_INSTANTIATE)
#undef TAMREL_INSTANTIATE

}  // namespace tamrel
