#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include <tamrel/Export.h>
#include <tamrel/Vector.h>

namespace tamrel {

// A square N x N matrix of T, stored row-major as exactly T[N * N]: data()[r * N + c] is
// at(r, c). Trivially copyable and destructible, so that it can be copied as plain bytes and
// freed without a destructor call. Products with vectors treat the vector as a column.
//
// The storage pointers are inline and never throw; the rest lives in the library, instantiated
// for float and double with N = 3 and 4. Arithmetic follows IEEE 754 in T.
//
// Errors: an index of N or more (at, setAt) and a division by zero throw InvalidArgument; the
// inverse of a singular matrix throws Error.
template <class T, size_t N>
class TAMREL_API Matrix {
 public:
  using ValueType = T;

  Matrix() noexcept : m_data{} {}  // zeros

  static Matrix identity();
  static Matrix uniform(T value);  // every element is value

  T at(size_t row, size_t column) const;
  void setAt(size_t row, size_t column, T value);
  T* data() noexcept { return m_data; }
  const T* data() const noexcept { return m_data; }

  void transposeInPlace();
  Matrix transpose() const;
  Matrix inverse() const;
  std::string toString() const;  // "[[1, 0, 0], [0, 1, 0], [0, 0, 1]]", row by row

  bool operator==(const Matrix& other) const;

  Matrix& operator+=(const Matrix& other);
  Matrix& operator-=(const Matrix& other);
  Matrix& operator*=(T scalar);
  Matrix& operator/=(T scalar);
  Matrix operator*(const Matrix& other) const;
  Vector<T, N> operator*(const Vector<T, N>& vector) const;

 private:
  T m_data[N * N];
};

using Matrix3f = Matrix<float, 3>;
using Matrix3d = Matrix<double, 3>;
using Matrix4f = Matrix<float, 4>;
using Matrix4d = Matrix<double, 4>;

#define TAMREL_MATRIX_LAYOUT(M, T, N)                                                        \
  static_assert(sizeof(M) == N * N * sizeof(T) && std::is_standard_layout<M>::value,         \
                "a matrix is exactly its elements");                                         \
  static_assert(std::is_trivially_copyable<M>::value && std::is_trivially_destructible<M>::value, \
                "a matrix is copied and freed as plain bytes");
TAMREL_MATRIX_LAYOUT(Matrix3f, float, 3)
TAMREL_MATRIX_LAYOUT(Matrix3d, double, 3)
TAMREL_MATRIX_LAYOUT(Matrix4f, float, 4)
TAMREL_MATRIX_LAYOUT(Matrix4d, double, 4)
#undef TAMREL_MATRIX_LAYOUT

extern template class Matrix<float, 3>;
extern template class Matrix<double, 3>;
extern template class Matrix<float, 4>;
extern template class Matrix<double, 4>;

// Homogeneous transforms of the plane, for column vectors (the translation is the last column).
// Angles are in radians, counter-clockwise.
class TAMREL_API TransformMatrix3Factory {
 public:
  static Matrix3d translation(const Vector<double, 2>& translation);
  static Matrix3d rotation(double angle);
  static Matrix3d scaling(const Vector<double, 2>& scale);
};

// Homogeneous transforms of space, for column vectors. Angles are in radians, counter-clockwise
// about the axis (right-handed).
class TAMREL_API TransformMatrix4Factory {
 public:
  static Matrix4d translation(const Vector<double, 3>& translation);
  // Three rotations about the coordinate axes named by order, three letters of X, Y and Z with
  // no two neighbours equal ("XYZ", "ZXZ", ...): angles.at(i) about order[i], applied first to
  // last. Any other text throws InvalidArgument.
  static Matrix4d rotationEuler(const Vector<double, 3>& angles, const std::string& order);
  // Rotation about the direction of axis; a zero axis throws InvalidArgument.
  static Matrix4d rotationOnAxis(double angle, const Vector<double, 3>& axis);
  static Matrix4d scaling(const Vector<double, 3>& scale);
};

}  // namespace tamrel
