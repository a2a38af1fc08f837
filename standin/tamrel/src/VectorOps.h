// Element-range arithmetic shared by the dynamic-size and the fixed-size vectors.
//
// Integer arithmetic wraps modulo 2^width of T: it is done in an unsigned type at least as wide as
// unsigned int, so that neither the promotion of narrow types nor signed overflow is undefined.
// Floating-point arithmetic follows IEEE 754.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <tamrel/Error.h>

namespace tamrel {
namespace vector_ops {

template <class T>
constexpr bool kInteger = std::is_integral<T>::value;

// The type integer arithmetic on T is done in.
template <class T, bool = kInteger<T>>
struct Arith {
  using type = T;
};
template <class T>
struct Arith<T, true> {
  using type = std::conditional_t<(sizeof(T) < sizeof(unsigned)), unsigned, std::make_unsigned_t<T>>;
};
template <class T>
using arith_t = typename Arith<T>::type;

template <class T>
inline T add(T a, T b) noexcept {
  return static_cast<T>(static_cast<arith_t<T>>(a) + static_cast<arith_t<T>>(b));
}
template <class T>
inline T sub(T a, T b) noexcept {
  return static_cast<T>(static_cast<arith_t<T>>(a) - static_cast<arith_t<T>>(b));
}
template <class T>
inline T mul(T a, T b) noexcept {
  return static_cast<T>(static_cast<arith_t<T>>(a) * static_cast<arith_t<T>>(b));
}
// Integer quotient; the divisor is not zero. The one quotient that overflows, the most negative
// value divided by -1, wraps to itself like the other operations.
template <class T>
inline T div(T a, T b) noexcept {
  if constexpr (kInteger<T> && std::is_signed<T>::value) {
    if (b == T(-1)) return sub(T(0), a);
  }
  return static_cast<T>(a / b);
}

[[noreturn]] inline void throwLengths(size_t a, size_t b) {
  throw InvalidArgument("vector lengths differ: " + std::to_string(a) + " and " + std::to_string(b));
}
inline void checkLengths(size_t a, size_t b) {
  if (a != b) throwLengths(a, b);
}

// Integer division by zero is an error; floating-point division gives infinities and NaNs.
template <class T>
inline void checkDivisors(const T* divisors, size_t count) {
  if constexpr (kInteger<T>) {
    if (std::find(divisors, divisors + count, T(0)) != divisors + count) throw Error("division by zero");
  }
}

template <class T>
inline void addTo(T* a, const T* b, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) a[i] = add(a[i], b[i]);
}
template <class T>
inline void subtractFrom(T* a, const T* b, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) a[i] = sub(a[i], b[i]);
}
template <class T>
inline void multiplyBy(T* a, const T* b, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) a[i] = mul(a[i], b[i]);
}
template <class T>
inline void scale(T* a, T s, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) a[i] = mul(a[i], s);
}
// Element-wise division; nothing changes when an integer divisor is zero.
template <class T>
inline void divideBy(T* a, const T* b, size_t n) {
  checkDivisors(b, n);
  for (size_t i = 0; i < n; ++i) a[i] = div(a[i], b[i]);
}
template <class T>
inline void divideByScalar(T* a, T s, size_t n) {
  checkDivisors(&s, 1);
  for (size_t i = 0; i < n; ++i) a[i] = div(a[i], s);
}

template <class T>
inline T dot(const T* a, const T* b, size_t n) noexcept {
  T sum = T(0);
  for (size_t i = 0; i < n; ++i) sum = add(sum, mul(a[i], b[i]));
  return sum;
}

// The cross product of two 3-element ranges into out (which may be neither input).
template <class T>
inline void cross3(const T* a, const T* b, T* out) noexcept {
  out[0] = sub(mul(a[1], b[2]), mul(a[2], b[1]));
  out[1] = sub(mul(a[2], b[0]), mul(a[0], b[2]));
  out[2] = sub(mul(a[0], b[1]), mul(a[1], b[0]));
}
[[noreturn]] inline void throwCross(size_t n) {
  throw NotImplemented("cross product of " + std::to_string(n) + "-element vectors");
}

template <class T>
inline double squaredLength(const T* a, size_t n) noexcept {
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(a[i]) * static_cast<double>(a[i]);
  return sum;
}

// The Euclidean length. Where the sum of squares leaves the range of a double (elements near the
// limits of double) the elements are first scaled by the largest magnitude, so that a length that
// is itself representable comes out finite and non-zero.
template <class T>
inline double length(const T* a, size_t n) noexcept {
  const double sum = squaredLength(a, n);
  if (sum >= std::numeric_limits<double>::min() && sum <= std::numeric_limits<double>::max()) return std::sqrt(sum);
  if (std::isnan(sum)) return sum;
  double largest = 0.0;
  for (size_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(static_cast<double>(a[i])));
  if (largest == 0.0 || std::isinf(largest)) return largest;
  double scaled = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(a[i]) / largest;
    scaled += x * x;
  }
  return largest * std::sqrt(scaled);
}

// Scales a floating-point range to unit length.
template <class T>
inline void normalize(T* a, size_t n) {
  if constexpr (kInteger<T>) {
    (void)a;
    (void)n;
    throw NotImplemented("normalize of an integer vector");
  } else {
    const double length = vector_ops::length(a, n);
    if (length == 0.0) throw Error("cannot normalize a zero vector");
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<T>(static_cast<double>(a[i]) / length);
  }
}

template <class T>
inline bool equal(const T* a, const T* b, size_t n) noexcept {
  return std::equal(a, a + n, b);
}
// Lexicographic: the first differing element decides.
template <class T>
inline bool less(const T* a, const T* b, size_t n) noexcept {
  return std::lexicographical_compare(a, a + n, b, b + n);
}

// "[1, -2, 0.5]": integers in decimal (8-bit ones as numbers), floating-point values in the
// shortest form that reads back to the same value.
template <class T>
inline std::string toString(const T* a, size_t n) {
  std::string text = "[";
  char buffer[64];
  for (size_t i = 0; i < n; ++i) {
    if (i) text += ", ";
    std::to_chars_result r;
    if constexpr (kInteger<T>)
      r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::conditional_t<std::is_signed<T>::value, int64_t, uint64_t>>(a[i]));
    else
      r = std::to_chars(buffer, buffer + sizeof buffer, a[i]);
    text.append(buffer, r.ptr);
  }
  text += "]";
  return text;
}

}  // namespace vector_ops
}  // namespace tamrel
