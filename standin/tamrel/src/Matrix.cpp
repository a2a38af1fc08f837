/*
 * Small square matrices stored row by row in m_data, with arithmetic, inversion and text output,
 * and factories that build 2D and 3D homogeneous transforms from them. Element (row, column) sits
 * at row * N + column, and the members that address elements by row and column rely on that
 * layout. The transforms multiply column vectors: translation sits in the last column, and in a
 * product the right-hand matrix acts first. The factories start from identity() and overwrite
 * entries through setAt, so entries they leave alone stay those of the identity. Rejected
 * arguments throw InvalidArgument, whereas a singular matrix throws Error.
 */
#include <tamrel/Error.h>
#include <tamrel/Matrix.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace tamrel {

namespace {

template <class T>
void appendNumber(std::string& text, T value) {
  // to_chars writes the shortest text that parses back to the same value, at most 24 characters
  // for a double, so it fits. It adds no terminating zero, hence the append up to result.ptr.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

void checkIndex(size_t row, size_t column, size_t n) {
  if (row >= n || column >= n)
    throw InvalidArgument("matrix index (" + std::to_string(row) + ", " + std::to_string(column) +
                          ") out of range for " + std::to_string(n) + "x" + std::to_string(n));
}

}  // namespace

template <class T, size_t N>
Matrix<T, N> Matrix<T, N>::identity() {
  Matrix m;
  // Writes the diagonal alone, so the zeros elsewhere have to come from the default constructor.
  for (size_t i = 0; i < N; ++i) m.m_data[i * N + i] = T(1);
  return m;
}

template <class T, size_t N>
Matrix<T, N> Matrix<T, N>::uniform(T value) {
  Matrix m;
  for (T& e : m.m_data) e = value;
  return m;
}

template <class T, size_t N>
T Matrix<T, N>::at(size_t row, size_t column) const {
  checkIndex(row, column, N);
  return m_data[row * N + column];
}

template <class T, size_t N>
void Matrix<T, N>::setAt(size_t row, size_t column, T value) {
  checkIndex(row, column, N);
  m_data[row * N + column] = value;
}

template <class T, size_t N>
void Matrix<T, N>::transposeInPlace() {
  // c starts past the diagonal so that each pair is swapped once; running over the full square
  // would swap every pair back.
  for (size_t r = 0; r < N; ++r)
    for (size_t c = r + 1; c < N; ++c) std::swap(m_data[r * N + c], m_data[c * N + r]);
}

template <class T, size_t N>
Matrix<T, N> Matrix<T, N>::transpose() const {
  Matrix m(*this);
  m.transposeInPlace();
  return m;
}

// Gauss-Jordan elimination with partial pivoting, computed in double. A pivot that is not above
// N * epsilon(T) times the largest magnitude of the matrix (NaN included) makes it singular.
template <class T, size_t N>
Matrix<T, N> Matrix<T, N>::inverse() const {
  double a[N][2 * N];
  double largest = 0.0;
  for (size_t r = 0; r < N; ++r)
    for (size_t c = 0; c < N; ++c) {
      a[r][c] = static_cast<double>(m_data[r * N + c]);
      a[r][N + c] = r == c ? 1.0 : 0.0;
      largest = std::fmax(largest, std::fabs(a[r][c]));
    }
  // The threshold follows T although the work is done in double. A diagonal of 1, 1 and 1e-8 is
  // singular for float, where the threshold is about 3.6e-7, but inverts for double, where it is
  // about 6.7e-16. An infinite element makes the threshold infinite, so no pivot passes.
  const double threshold = static_cast<double>(N) * std::numeric_limits<T>::epsilon() * largest;
  for (size_t col = 0; col < N; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < N; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > threshold)) throw Error("matrix is singular");
    // Swaps all 2 * N columns: the right half must undergo the same row steps as the left to end
    // up as the inverse.
    if (pivot != col)
      for (size_t c = 0; c < 2 * N; ++c) std::swap(a[pivot][c], a[col][c]);
    const double scale = 1.0 / a[col][col];
    for (size_t c = 0; c < 2 * N; ++c) a[col][c] *= scale;
    for (size_t r = 0; r < N; ++r) {
      if (r == col) continue;
      // Saved first, because the loop below changes a[r][col] itself when c reaches col, before
      // the columns to its right are done.
      const double factor = a[r][col];
      if (factor != 0.0)
        for (size_t c = 0; c < 2 * N; ++c) a[r][c] -= factor * a[col][c];
    }
  }
  Matrix m;
  for (size_t r = 0; r < N; ++r)
    for (size_t c = 0; c < N; ++c) m.m_data[r * N + c] = static_cast<T>(a[r][N + c]);
  return m;
}

template <class T, size_t N>
std::string Matrix<T, N>::toString() const {
  std::string text = "[";
  for (size_t r = 0; r < N; ++r) {
    text += r ? ", [" : "[";
    for (size_t c = 0; c < N; ++c) {
      if (c) text += ", ";
      appendNumber(text, m_data[r * N + c]);
    }
    text += "]";
  }
  return text + "]";
}

template <class T, size_t N>
bool Matrix<T, N>::operator==(const Matrix& other) const {
  // NaN differs from itself, so a matrix holding one is not even equal to itself, while 0.0 and
  // -0.0 compare equal.
  for (size_t i = 0; i < N * N; ++i)
    if (!(m_data[i] == other.m_data[i])) return false;
  return true;
}

template <class T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator+=(const Matrix& other) {
  for (size_t i = 0; i < N * N; ++i) m_data[i] += other.m_data[i];
  return *this;
}

template <class T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator-=(const Matrix& other) {
  for (size_t i = 0; i < N * N; ++i) m_data[i] -= other.m_data[i];
  return *this;
}

template <class T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator*=(T scalar) {
  for (T& e : m_data) e *= scalar;
  return *this;
}

template <class T, size_t N>
Matrix<T, N>& Matrix<T, N>::operator/=(T scalar) {
  if (scalar == T(0)) throw InvalidArgument("division of a matrix by zero");
  for (T& e : m_data) e /= scalar;
  return *this;
}

template <class T, size_t N>
Matrix<T, N> Matrix<T, N>::operator*(const Matrix& other) const {
  // The product is built in a separate matrix, so both operands may be the same object, as in m *
  // m.
  Matrix m;
  for (size_t r = 0; r < N; ++r)
    for (size_t c = 0; c < N; ++c) {
      T sum = T(0);
      for (size_t k = 0; k < N; ++k) sum += m_data[r * N + k] * other.m_data[k * N + c];
      m.m_data[r * N + c] = sum;
    }
  return m;
}

template <class T, size_t N>
Vector<T, N> Matrix<T, N>::operator*(const Vector<T, N>& vector) const {
  Vector<T, N> result;
  for (size_t r = 0; r < N; ++r) {
    T sum = T(0);
    for (size_t c = 0; c < N; ++c) sum += m_data[r * N + c] * vector.at(c);
    result.setAt(r, sum);
  }
  return result;
}

// The member definitions above are visible only in this source file, so another element type or
// size needs its own line here. These lines must stay below the definitions, since only members
// defined by then are instantiated.
template class Matrix<float, 3>;
template class Matrix<double, 3>;
template class Matrix<float, 4>;
template class Matrix<double, 4>;

// ---- transforms --------------------------------------------------------------------------------

namespace {

// The rotation by angle about coordinate axis 0 (X), 1 (Y) or 2 (Z), in the upper 3x3 block.
Matrix4d axisRotation(size_t axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // The two other axes in cyclic order, which keeps the turn right-handed. For Y (axis 1), i is 2
  // and j is 0, so -s lands at (2, 0) and s at (0, 2).
  const size_t i = (axis + 1) % 3, j = (axis + 2) % 3;
  Matrix4d m = Matrix4d::identity();
  m.setAt(i, i, c);
  m.setAt(i, j, -s);
  m.setAt(j, i, s);
  m.setAt(j, j, c);
  return m;
}

}  // namespace

Matrix3d TransformMatrix3Factory::translation(const Vector<double, 2>& translation) {
  Matrix3d m = Matrix3d::identity();
  m.setAt(0, 2, translation.at(0));
  m.setAt(1, 2, translation.at(1));
  return m;
}

Matrix3d TransformMatrix3Factory::rotation(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  Matrix3d m = Matrix3d::identity();
  m.setAt(0, 0, c);
  m.setAt(0, 1, -s);
  m.setAt(1, 0, s);
  m.setAt(1, 1, c);
  return m;
}

Matrix3d TransformMatrix3Factory::scaling(const Vector<double, 2>& scale) {
  Matrix3d m = Matrix3d::identity();
  m.setAt(0, 0, scale.at(0));
  m.setAt(1, 1, scale.at(1));
  return m;
}

Matrix4d TransformMatrix4Factory::translation(const Vector<double, 3>& translation) {
  Matrix4d m = Matrix4d::identity();
  for (size_t i = 0; i < 3; ++i) m.setAt(i, 3, translation.at(i));
  return m;
}

Matrix4d TransformMatrix4Factory::rotationEuler(const Vector<double, 3>& angles, const std::string& order) {
  size_t axes[3];
  bool valid = order.size() == 3;
  // Only neighbouring letters must differ: "XYX" is accepted and "XXY" is not. The loop stops at
  // the first bad letter, and the throw below comes before its out-of-range axis number is used.
  for (size_t i = 0; valid && i < 3; ++i) {
    const char letter = order[i];
    valid = letter == 'X' || letter == 'Y' || letter == 'Z';
    axes[i] = static_cast<size_t>(letter - 'X');
    valid = valid && (i == 0 || axes[i] != axes[i - 1]);
  }
  if (!valid) throw InvalidArgument("invalid rotation order \"" + order + "\"");
  Matrix4d m = axisRotation(axes[0], angles.at(0));
  // Multiplying on the left makes the letters act in reading order: "XYZ" gives Rz * Ry * Rx.
  // Angles go with the letters, not the axes, so for "ZXY" angles.at(0) turns about Z.
  for (size_t i = 1; i < 3; ++i) m = axisRotation(axes[i], angles.at(i)) * m;
  return m;
}

Matrix4d TransformMatrix4Factory::rotationOnAxis(double angle, const Vector<double, 3>& axis) {
  // hypot neither overflows for large components nor underflows to zero for tiny ones.
  const double length = std::hypot(axis.at(0), axis.at(1), axis.at(2));
  // The negated comparison also rejects a NaN length, which length <= 0.0 would let through.
  if (!(length > 0.0) || !std::isfinite(length)) throw InvalidArgument("rotation axis is zero or not finite");
  const double k[3] = {axis.at(0) / length, axis.at(1) / length, axis.at(2) / length};
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // Rodrigues: c I + s [k]x + (1 - c) k k^T.
  const double cross[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
  Matrix4d m = Matrix4d::identity();
  for (size_t r = 0; r < 3; ++r)
    for (size_t col = 0; col < 3; ++col)
      m.setAt(r, col, (r == col ? c : 0.0) + s * cross[r][col] + t * k[r] * k[col]);
  return m;
}

Matrix4d TransformMatrix4Factory::scaling(const Vector<double, 3>& scale) {
  Matrix4d m = Matrix4d::identity();
  for (size_t i = 0; i < 3; ++i) m.setAt(i, i, scale.at(i));
  return m;
}

}  // namespace tamrel
