// Square matrices: Matrix3f, Matrix3d, Matrix4f, Matrix4d. One set of bodies, stamped per alias.
#include <cstring>

#include <tamrel/Matrix.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

namespace {

// The bodies of the exports of one matrix alias. The type texts name the matrix and the vector
// of the matrix-vector product as the null-check messages spell them.
template <class T, size_t N, class Text, class VectorText>
struct MatrixExports {
  using M = tamrel::Matrix<T, N>;
  using V = tamrel::Vector<T, N>;

  // The library call and the allocation of the result both happen inside the lambda, so both run
  // under the guard. The export that calls this is noexcept: an exception that got past the guard
  // would end the process through std::terminate.
  static void* identity() {
    return tw::call<tw::Standard>([] { return tw::value_out(M::identity()); });
  }
  static void* uniform(T value) {
    return tw::call<tw::Standard>([&] { return tw::value_out(M::uniform(value)); });
  }
  static void* make() {
    return tw::call<tw::Standard>([] { return tw::value_out(M()); });
  }
  // Element reads take the guarded path here, unlike At of the vectors. Row comes before column,
  // and both pass unchanged to the library, whose at() sets the rule for indices.
  static T at(void* self, uint32_t row, uint32_t column) {
    return tw::call<tw::Standard>([&] { return tw::self<M>(self).at(row, column); });
  }
  static void setAt(void* self, uint32_t row, uint32_t column, T value) {
    tw::call<tw::Standard>([&] { tw::self<M>(self).setAt(row, column, value); });
  }
  // Changes the matrix behind the handle, whereas transpose hands back a new object that the
  // caller releases with the delete export of the same alias.
  static void transposeInPlace(void* self) {
    tw::call<tw::Standard>([&] { tw::self<M>(self).transposeInPlace(); });
  }
  static void* transpose(void* self) {
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<M>(self).transpose()); });
  }
  static void* inverse(void* self) {
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<M>(self).inverse()); });
  }
  static void* toString(void* self) {
    return tw::to_string_out<M>(self);
  }
  static uint32_t equal(void* left, void* right) {
    return tw::equal_out(tw::ref<M, Text>(left), tw::cref<M, Text>(right));
  }
  // The by-value operand is copied; the library works on the copy.
  static void* combine(void* left, void* right, M& (M::*operation)(const M&)) {
    // The member pointer picks the compound assignment, so InternalPlus and InternalMinus share
    // this body.
    return tw::call<tw::Standard>(tw::copy<M, Text>(left), tw::cref<M, Text>(right),
                                  [&](const M& left, const M& right) {
                                    // The lambda sees the left operand as const, while += and -=
                                    // write to their left side, so a local matrix takes the
                                    // change. This also keeps a - a correct when both handles are
                                    // the same: result is altered while right still refers to an
                                    // unaltered matrix.
                                    M result = left;
                                    return tw::value_out((result.*operation)(right));
                                  });
  }
  // The parameter type M& (M::*)(T) makes &operator*= resolve to the overload that takes a scalar.
  // An element of 6 with scalar 2 becomes 12 through *= and 3 through /=.
  static void* scale(void* matrix, T scalar, M& (M::*operation)(T)) {
    return tw::call<tw::Standard>(tw::copy<M, Text>(matrix), [&](const M& matrix) {
      M result = matrix;
      return tw::value_out((result.*operation)(scalar));
    });
  }
  // Matrix multiplication does not commute, so left must stay left. The operator yields a fresh
  // matrix, so no mutable local is needed as in combine.
  static void* product(void* left, void* right) {
    return tw::call<tw::Standard>(tw::copy<M, Text>(left), tw::copy<M, Text>(right),
                                  [&](const M& a, const M& b) { return tw::value_out(a * b); });
  }
  // The vector stands to the right of the matrix, as a column. The handle returned is that of a
  // vector, so it goes to the delete export of the vector alias, not of the matrix.
  static void* apply(void* matrix, void* vector) {
    return tw::call<tw::Standard>(tw::copy<M, Text>(matrix), tw::copy<V, VectorText>(vector),
                                  [&](const M& a, const V& v) { return tw::value_out(a * v); });
  }
  // The caller's values replace the first count stored elements, then the matrix is transposed
  // (also for a count of 0): the caller hands over the transpose of the storage order.
  static void init(void* self, const T* values, uint32_t count) {
    // count is in elements, at most N*N, and is widened to size_t before it becomes bytes: 9
    // doubles are 72. The zero test keeps a null values pointer away from memmove, which does not
    // accept one even for zero bytes. The copy must precede the transpose: in a 3x3 matrix the
    // values 1 to 9 land in storage in that order and end as 1 4 7 2 5 8 3 6 9. With a smaller
    // count the elements not replaced change places too.
    tw::call<tw::Standard>([&] {
      M& m = tw::self<M>(self);
      T* storage = m.data();
      if (count != 0) std::memmove(storage, values, size_t(count) * sizeof(T));
      m.transposeInPlace();
    });
  }
};

}  // namespace

// The text types come first because the Exports alias takes them as template arguments, and the
// Type alias in turn needs Exports. The pasted names are what the managed side binds to, so a
// renamed alias is a renamed export. The __SWIG_ suffixes keep the three multiplications apart:
// scalar, matrix, vector.
#define TW_MATRIX(ALIAS, T, N, MATRIX_TEXT, VECTOR_TEXT)                                       \
  TW_TEXT(ALIAS##Text, MATRIX_TEXT)                                                              \
  TW_TEXT(ALIAS##VectorText, VECTOR_TEXT)                                                        \
  using ALIAS##Exports = MatrixExports<T, N, ALIAS##Text, ALIAS##VectorText>;                                                    \
  using ALIAS##Type = ALIAS##Exports::M;                                                         \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Identity() noexcept { return ALIAS##Exports::identity(); }      \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Uniform(T value) noexcept { return ALIAS##Exports::uniform(value); } \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS() noexcept { return ALIAS##Exports::make(); }        \
  TW_EXPORT T CSharp_Tamrel_##ALIAS##_At(void* self, uint32_t row, uint32_t column) noexcept {   \
    return ALIAS##Exports::at(self, row, column);                                                \
  }                                                                                              \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_SetAt(void* self, uint32_t row, uint32_t column, T value) noexcept { \
    ALIAS##Exports::setAt(self, row, column, value);                                             \
  }                                                                                              \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_TransposeInPlace(void* self) noexcept {                 \
    ALIAS##Exports::transposeInPlace(self);                                                      \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Transpose(void* self) noexcept { return ALIAS##Exports::transpose(self); } \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Inverse(void* self) noexcept { return ALIAS##Exports::inverse(self); } \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_ToString(void* self) noexcept { return ALIAS##Exports::toString(self); } \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_InternalEqual(void* left, void* right) noexcept { \
    return ALIAS##Exports::equal(left, right);                                    \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalPlus(void* left, void* right) noexcept {     \
    return ALIAS##Exports::combine(left, right, &ALIAS##Type::operator+=);        \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMinus(void* left, void* right) noexcept {    \
    return ALIAS##Exports::combine(left, right, &ALIAS##Type::operator-=);        \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMultiplies__SWIG_0(void* matrix, T scalar) noexcept {   \
    return ALIAS##Exports::scale(matrix, scalar, &ALIAS##Type::operator*=);         \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMultiplies__SWIG_1(void* left, void* right) noexcept { \
    return ALIAS##Exports::product(left, right);                                  \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMultiplies__SWIG_2(void* matrix, void* vector) noexcept { \
    return ALIAS##Exports::apply(matrix, vector);                      \
  }                                                                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalDivides(void* matrix, T scalar) noexcept {     \
    return ALIAS##Exports::scale(matrix, scalar, &ALIAS##Type::operator/=);         \
  }                                                                                              \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_InternalInit(void* self, const T* values, uint32_t count) noexcept { \
    ALIAS##Exports::init(self, values, count);                                                   \
  }                                                                                              \
  TW_EXPORT void CSharp_Tamrel_delete_##ALIAS(void* self) noexcept { tw::destroy<ALIAS##Type>(self); }

// T and N are repeated by hand inside the texts and must agree with the arguments before them; the
// compiler does not compare them. The comma within a text is harmless, since a string literal is a
// single macro argument.
TW_MATRIX(Matrix3f, float, 3, "tamrel::Matrix< float,3 >", "tamrel::Vector< float,3 >")
TW_MATRIX(Matrix3d, double, 3, "tamrel::Matrix< double,3 >", "tamrel::Vector< double,3 >")
TW_MATRIX(Matrix4f, float, 4, "tamrel::Matrix< float,4 >", "tamrel::Vector< float,4 >")
TW_MATRIX(Matrix4d, double, 4, "tamrel::Matrix< double,4 >", "tamrel::Vector< double,4 >")
#undef TW_MATRIX
