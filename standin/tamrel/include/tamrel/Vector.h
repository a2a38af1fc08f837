#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <tamrel/Export.h>

namespace tamrel {

// A vector of run-time length with contiguous storage.
//
// Element access, the element count and the storage pointers are inline and never throw; the
// rest lives in the library, instantiated for the ten element types below. Integer arithmetic
// (dot included) wraps modulo 2^width of T; lengths are computed in double.
//
// Errors: lengths that differ (dot, cross, the compound vector operators) throw InvalidArgument;
// cross of a length other than 3 throws NotImplemented; normalize throws NotImplemented for an
// integer T and Error for a zero vector; integer division by zero throws Error; a count above
// the allocation cap throws Error.
template <class T>
class TAMREL_API VectorX {
 public:
  using ValueType = T;

  VectorX() noexcept {}
  explicit VectorX(size_t count);  // count zeros
  VectorX(const VectorX& other);
  VectorX(VectorX&& other) noexcept;
  VectorX& operator=(const VectorX& other);
  VectorX& operator=(VectorX&& other) noexcept;
  ~VectorX();

  static VectorX createUniform(size_t count, T value);

  size_t size() const noexcept { return m_data.size(); }
  T& operator[](size_t index) noexcept { return m_data.data()[index]; }
  const T& operator[](size_t index) const noexcept { return m_data.data()[index]; }
  T* begin() noexcept { return m_data.data(); }
  const T* begin() const noexcept { return m_data.data(); }
  T* end() noexcept { return m_data.data() + m_data.size(); }
  const T* end() const noexcept { return m_data.data() + m_data.size(); }
  T* data() noexcept { return m_data.data(); }
  const T* data() const noexcept { return m_data.data(); }

  double squaredLength() const;
  double length() const;
  void normalize();
  std::string toString() const;  // "[1, 2, 3]"

  T dot(const VectorX& other) const;
  VectorX cross(const VectorX& other) const;

  bool operator==(const VectorX& other) const;  // false for different lengths
  bool operator!=(const VectorX& other) const;

  VectorX& operator+=(const VectorX& other);
  VectorX& operator-=(const VectorX& other);
  VectorX& operator*=(T scalar);
  VectorX& operator/=(T scalar);
  VectorX& operator*=(const VectorX& other);  // element-wise
  VectorX& operator/=(const VectorX& other);  // element-wise

 private:
  std::vector<T> m_data;
};

// A vector of N elements, stored as exactly T[N] from the start of the object: trivially
// copyable and destructible, so that it can be copied element-wise and freed without a
// destructor call.
//
// Element access is inline and never throws; the rest lives in the library, instantiated for the
// thirty instances below. Ordering is lexicographic. Errors as for VectorX: construction from a
// VectorX of the wrong length throws InvalidArgument, cross for N other than 3 and normalize of
// an integer T throw NotImplemented, normalize of a zero vector and integer division by zero
// throw Error.
template <class T, size_t N>
class TAMREL_API Vector {
 public:
  using ValueType = T;

  Vector() noexcept : m_data{} {}                           // zeros
  explicit Vector(const VectorX<ValueType>& source);        // source.size() must be N
  Vector(const VectorX<ValueType>& source, ValueType fill);  // source.size() <= N; rest is fill

  static Vector createUniform(T value);

  static constexpr size_t size() noexcept { return N; }
  T at(size_t index) const noexcept { return m_data[index]; }
  void setAt(size_t index, T value) noexcept { m_data[index] = value; }
  T* begin() noexcept { return m_data; }
  const T* begin() const noexcept { return m_data; }
  T* end() noexcept { return m_data + N; }
  const T* end() const noexcept { return m_data + N; }

  double squaredLength() const;
  double length() const;
  void normalize();
  std::string toString() const;  // "[1, 2, 3]"

  T dot(const Vector& other) const;
  Vector cross(const Vector& other) const;

  bool operator==(const Vector& other) const;
  bool operator<(const Vector& other) const;
  bool operator<=(const Vector& other) const;
  bool operator>(const Vector& other) const;
  bool operator>=(const Vector& other) const;

  Vector& operator+=(const Vector& other);
  Vector& operator-=(const Vector& other);
  Vector& operator*=(const Vector& other);  // element-wise
  Vector& operator/=(const Vector& other);  // element-wise
  Vector& operator*=(T scalar);
  Vector& operator/=(T scalar);

 private:
  T m_data[N];
};

#define TAMREL_VECTOR_TYPES(X)                                                                 \
  X(u8, uint8_t) X(i8, int8_t) X(u16, uint16_t) X(i16, int16_t) X(u32, uint32_t)              \
  X(i32, int32_t) X(u64, uint64_t) X(i64, int64_t) X(f, float) X(d, double)

#define TAMREL_VECTOR_TYPEDEFS(S, T) \
  using VectorX##S = VectorX<T>;     \
  using Vector2##S = Vector<T, 2>;   \
  using Vector3##S = Vector<T, 3>;   \
  using Vector4##S = Vector<T, 4>;
TAMREL_VECTOR_TYPES(TAMREL_VECTOR_TYPEDEFS)
#undef TAMREL_VECTOR_TYPEDEFS

#define TAMREL_VECTOR_LAYOUT(S, T)                                                              \
  static_assert(sizeof(Vector2##S) == 2 * sizeof(T) && sizeof(Vector3##S) == 3 * sizeof(T) &&   \
                    sizeof(Vector4##S) == 4 * sizeof(T),                                        \
                "a fixed-size vector is exactly its elements");                                 \
  static_assert(std::is_trivially_copyable<Vector2##S>::value &&                                \
                    std::is_trivially_copyable<Vector3##S>::value &&                            \
                    std::is_trivially_copyable<Vector4##S>::value &&                            \
                    std::is_trivially_destructible<Vector2##S>::value &&                        \
                    std::is_trivially_destructible<Vector3##S>::value &&                        \
                    std::is_trivially_destructible<Vector4##S>::value &&                        \
                    std::is_standard_layout<Vector3##S>::value,                                 \
                "a fixed-size vector is copied and freed as plain bytes");                      \
  static_assert(std::is_nothrow_default_constructible<VectorX##S>::value &&                     \
                    std::is_nothrow_move_constructible<VectorX##S>::value,                      \
                "a dynamic-size vector is made and moved without throwing");
TAMREL_VECTOR_TYPES(TAMREL_VECTOR_LAYOUT)
#undef TAMREL_VECTOR_LAYOUT

}  // namespace tamrel
