// The four matrix aliases through the C ABI, one typed suite over all of them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tamrel/Matrix.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;

// The exports of one alias, as a managed caller's bindings see them.
#define TW_MATRIX_API(A, V, T_, N_, TEXT, VECTOR_TEXT)                                  \
  struct A {                                                                            \
    using T = T_;                                                                       \
    static constexpr uint32_t N = N_;                                                   \
    static constexpr const char* text = TEXT;                                           \
    static constexpr const char* vectorText = VECTOR_TEXT;                              \
    static constexpr auto Identity = &CSharp_Tamrel_##A##_Identity;                     \
    static constexpr auto Uniform = &CSharp_Tamrel_##A##_Uniform;                       \
    static constexpr auto New = &CSharp_Tamrel_new_##A;                                 \
    static constexpr auto At = &CSharp_Tamrel_##A##_At;                                 \
    static constexpr auto SetAt = &CSharp_Tamrel_##A##_SetAt;                           \
    static constexpr auto TransposeInPlace = &CSharp_Tamrel_##A##_TransposeInPlace;     \
    static constexpr auto Transpose = &CSharp_Tamrel_##A##_Transpose;                   \
    static constexpr auto Inverse = &CSharp_Tamrel_##A##_Inverse;                       \
    static constexpr auto ToString = &CSharp_Tamrel_##A##_ToString;                     \
    static constexpr auto Equal = &CSharp_Tamrel_##A##_InternalEqual;                   \
    static constexpr auto Plus = &CSharp_Tamrel_##A##_InternalPlus;                     \
    static constexpr auto Minus = &CSharp_Tamrel_##A##_InternalMinus;                   \
    static constexpr auto Scale = &CSharp_Tamrel_##A##_InternalMultiplies__SWIG_0;      \
    static constexpr auto Product = &CSharp_Tamrel_##A##_InternalMultiplies__SWIG_1;    \
    static constexpr auto Apply = &CSharp_Tamrel_##A##_InternalMultiplies__SWIG_2;      \
    static constexpr auto Divide = &CSharp_Tamrel_##A##_InternalDivides;                \
    static constexpr auto Init = &CSharp_Tamrel_##A##_InternalInit;                     \
    static constexpr auto Delete = &CSharp_Tamrel_delete_##A;                           \
    static constexpr auto NewVector = &CSharp_Tamrel_new_##V##__SWIG_0;                 \
    static constexpr auto VectorAt = &CSharp_Tamrel_##V##_At;                           \
    static constexpr auto VectorSetAt = &CSharp_Tamrel_##V##_SetAt;                     \
    static constexpr auto DeleteVector = &CSharp_Tamrel_delete_##V;                     \
  };
// The alias names are pasted into the export names, so a misspelled alias fails to compile. The
// vector alias must have the same element type and size as the matrix, since Apply takes both. The
// two texts are the type names as the null-argument messages spell them, spaces included, and are
// compared character for character.
TW_MATRIX_API(Matrix3f, Vector3f, float, 3, "tamrel::Matrix< float,3 >", "tamrel::Vector< float,3 >")
TW_MATRIX_API(Matrix3d, Vector3d, double, 3, "tamrel::Matrix< double,3 >", "tamrel::Vector< double,3 >")
TW_MATRIX_API(Matrix4f, Vector4f, float, 4, "tamrel::Matrix< float,4 >", "tamrel::Vector< float,4 >")
TW_MATRIX_API(Matrix4d, Vector4d, double, 4, "tamrel::Matrix< double,4 >", "tamrel::Vector< double,4 >")
#undef TW_MATRIX_API

template <class A>
class Matrices : public Caller {
 protected:
  using T = typename A::T;
  static constexpr uint32_t N = A::N;

  // A matrix from its elements row by row, through SetAt.
  void* Make(const std::vector<T>& rows) {
    // The caller owns the returned handle and must free it with A::Delete or hand it to
    // ExpectRows. rows must hold at least N * N values.
    void* m = A::New();
    for (uint32_t r = 0; r < N; ++r)
      for (uint32_t c = 0; c < N; ++c) A::SetAt(m, r, c, rows[r * N + c]);
    return m;
  }
  // A(r, c) = r * N + c + 1.
  void* Counting() { return Make(CountingRows()); }
  // The values run from 1 to N * N, at most 16, so float holds them exactly and no two elements
  // are alike. A swapped or misplaced element therefore always shows.
  static std::vector<T> CountingRows() {
    std::vector<T> rows(N * N);
    for (uint32_t i = 0; i < N * N; ++i) rows[i] = T(i + 1);
    return rows;
  }
  // The elements row by row, through At.
  std::vector<T> Rows(void* m) {
    // Only reads through the handle, so a test can call it repeatedly to prove that an operation
    // left a matrix alone.
    std::vector<T> rows(N * N);
    for (uint32_t r = 0; r < N; ++r)
      for (uint32_t c = 0; c < N; ++c) rows[r * N + c] = A::At(m, r, c);
    return rows;
  }
  // Checks and frees a matrix result.
  void ExpectRows(void* m, const std::vector<T>& rows) {
    // A failed ASSERT leaves only this helper, not the calling test, but it keeps Rows from
    // reading through a null handle. After a successful call the handle is freed and must not be
    // used again.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Rows(m), rows);
    A::Delete(m);
  }
  // Works on plain vectors, without the library, so it can serve as the expected value for the
  // library's own transpose. With N = 3 the element at (0, 2), index 2, moves to (2, 0), index 6.
  static std::vector<T> Transposed(const std::vector<T>& rows) {
    std::vector<T> t(N * N);
    for (uint32_t r = 0; r < N; ++r)
      for (uint32_t c = 0; c < N; ++c) t[c * N + r] = rows[r * N + c];
    return t;
  }
  // The vector handle belongs to the caller and goes back through A::DeleteVector, not A::Delete.
  void* MakeVector(const std::vector<T>& values) {
    void* v = A::NewVector();
    for (uint32_t i = 0; i < N; ++i) A::VectorSetAt(v, i, values[i]);
    return v;
  }
  std::vector<T> VectorValues(void* v) {
    std::vector<T> values(N);
    for (uint32_t i = 0; i < N; ++i) values[i] = A::VectorAt(v, i);
    return values;
  }
};

using Aliases = ::testing::Types<Matrix3f, Matrix3d, Matrix4f, Matrix4d>;
// Each TYPED_TEST below is instantiated once per alias. The fixture is then a dependent base
// class, which is why its helpers must be reached through this->.
TYPED_TEST_SUITE(Matrices, Aliases);

TYPED_TEST(Matrices, ConstructionAndElements) {
  using A = TypeParam;
  using T = typename A::T;
  constexpr uint32_t N = A::N;
  std::vector<T> zeros(N * N, T(0)), identity(N * N, T(0)), tenths(N * N, T(0.1));
  for (uint32_t i = 0; i < N; ++i) identity[i * N + i] = T(1);
  this->ExpectRows(A::New(), zeros);
  this->ExpectRows(A::Identity(), identity);
  // The scalar crosses at T's own width: a float stays the float 0.1f.
  this->ExpectRows(A::Uniform(T(0.1)), tenths);

  void* m = this->Counting();
  EXPECT_EQ(this->Rows(m), this->CountingRows());
  // Writes the lower left corner and then reads the mirrored upper right one, which must still
  // hold its counting value: 0 * N + (N - 1) + 1 = N. A write that touched both corners would fail
  // here.
  A::SetAt(m, N - 1, 0, T(-2.5));
  EXPECT_EQ(A::At(m, N - 1, 0), T(-2.5));
  EXPECT_EQ(A::At(m, 0, N - 1), T(N));
  A::Delete(m);
  A::Delete(nullptr);
}

TYPED_TEST(Matrices, TransposeAndInverse) {
  using A = TypeParam;
  using T = typename A::T;
  constexpr uint32_t N = A::N;
  // The copying transpose comes first, while m still holds the counting values. ExpectRows frees
  // only the new matrix, so m stays usable for the in-place call, which changes m itself.
  void* m = this->Counting();
  this->ExpectRows(A::Transpose(m), this->Transposed(this->CountingRows()));
  EXPECT_EQ(this->Rows(m), this->CountingRows()) << "Transpose changed its operand";
  A::TransposeInPlace(m);
  EXPECT_EQ(this->Rows(m), this->Transposed(this->CountingRows()));
  A::Delete(m);

  // A diagonal matrix of powers of two inverts exactly.
  std::vector<T> diagonal(N * N, T(0)), inverse(N * N, T(0));
  // The diagonal is 1, 2, 4 and, for N = 4, 8; the inverse holds 1, 0.5, 0.25 and 0.125. All are
  // exact in binary, so the exact comparison in ExpectRows holds for float as well.
  for (uint32_t i = 0; i < N; ++i) {
    diagonal[i * N + i] = T(1u << i);
    inverse[i * N + i] = T(1) / T(1u << i);
  }
  // The corner makes the matrix asymmetric, so an inverse returned transposed would fail. Its
  // inverse element is -4 divided by the first and last diagonal elements: -4 / (1 * 4) = -1 for N
  // = 3 and -4 / (1 * 8) = -0.5 for N = 4.
  diagonal[N - 1] = T(4);  // an upper corner: (0, N-1)
  inverse[N - 1] = T(-4) / T(1u << (N - 1));
  void* d = this->Make(diagonal);
  this->ExpectRows(A::Inverse(d), inverse);
  A::Delete(d);
}

TYPED_TEST(Matrices, InitTakesTheTransposeOfTheStorageOrder) {
  using A = TypeParam;
  using T = typename A::T;
  constexpr uint32_t N = A::N;
  std::vector<T> values(N * N);
  // Position i gets 10 + i, while the counting matrix holds i + 1 there, so the partial case below
  // can tell a replaced element from a kept one.
  for (uint32_t i = 0; i < N * N; ++i) values[i] = T(10 + i);

  // All N x N values: at(r, c) is values[c * N + r]; one more transpose shows them in order.
  void* m = A::New();
  A::Init(m, values.data(), N * N);
  // For N = 3, at(0, 1) must be values[3], which is 13.
  EXPECT_EQ(this->Rows(m), this->Transposed(values));
  A::TransposeInPlace(m);
  EXPECT_EQ(this->Rows(m), values);
  A::Delete(m);

  // A count of 0 moves nothing and still transposes: two calls give the matrix back.
  m = this->Counting();
  // A null pointer is accepted here because the count is 0 and nothing is read from it.
  A::Init(m, nullptr, 0);
  EXPECT_EQ(this->Rows(m), this->Transposed(this->CountingRows()));
  A::Init(m, nullptr, 0);
  // This also sets up the next case, which reuses m and relies on it holding the counting values
  // again.
  EXPECT_EQ(this->Rows(m), this->CountingRows());

  // Fewer values replace only the first stored elements; the whole matrix is transposed.
  std::vector<T> expected = this->CountingRows();
  // N + 1 values fill the first row and spill one element into the second. For N = 3 the storage
  // becomes 10, 11, 12, 13, 5, 6, 7, 8, 9, and after the transpose the rows read 10, 13, 7, then
  // 11, 5, 8, then 12, 6, 9.
  for (uint32_t i = 0; i < N + 1; ++i) expected[i] = values[i];
  A::Init(m, values.data(), N + 1);
  EXPECT_EQ(this->Rows(m), this->Transposed(expected));
  A::Delete(m);
}

TYPED_TEST(Matrices, OperatorsLeaveTheirOperandsUnchanged) {
  using A = TypeParam;
  using T = typename A::T;
  constexpr uint32_t N = A::N;
  const std::vector<T> counting = this->CountingRows();
  void* a = this->Counting();
  void* b = this->Make(std::vector<T>(N * N, T(1)));
  // Equal in value to b but a separate object, so Equal has to compare elements and not handles.
  void* b2 = this->Make(std::vector<T>(N * N, T(1)));

  // A * U, U all ones: every column holds the row sums of A (U * A would hold column sums).
  std::vector<T> rowSums(N * N);
  // Row r sums r * N + c + 1 over c, giving r * N * N + N * (N + 1) / 2. For N = 3 the rows hold
  // 6, 15 and 24, whereas the swapped product would hold 12, 15 and 18 in its columns.
  for (uint32_t r = 0; r < N; ++r)
    for (uint32_t c = 0; c < N; ++c) rowSums[r * N + c] = T(r * N * N + N * (N + 1) / 2);
  // Applies one scalar function to every counting value. The parameter is a plain function
  // pointer, so the lambdas passed in must not capture anything.
  auto each = [&](T (*f)(T)) {
    std::vector<T> out(N * N);
    for (uint32_t i = 0; i < N * N; ++i) out[i] = f(counting[i]);
    return out;
  };
  // The call is stored and runs only inside the loop, under its own trace. Its result is a new
  // matrix that ExpectRows frees.
  struct Case {
    const char* name;
    std::function<void*()> call;
    std::vector<T> expected;
  };
  const Case cases[] = {
      {"plus", [&] { return A::Plus(a, b); }, each([](T x) { return x + 1; })},
      {"minus", [&] { return A::Minus(a, b); }, each([](T x) { return x - 1; })},
      {"times scalar", [&] { return A::Scale(a, T(-3)); }, each([](T x) { return x * -3; })},
      {"divided", [&] { return A::Divide(a, T(4)); }, each([](T x) { return x / 4; })},
      {"times matrix", [&] { return A::Product(a, b); }, rowSums},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    this->ExpectRows(c.call(), c.expected);
    // Both operands are read again after every case, so an operator that worked in place is caught
    // at the case that did it. Later cases also depend on the operands being intact.
    EXPECT_EQ(this->Rows(a), counting);
    EXPECT_EQ(this->Rows(b), std::vector<T>(N * N, T(1)));
  }
  EXPECT_EQ(A::Equal(b, b2), 1u);
  EXPECT_EQ(A::Equal(a, b), 0u);
  // Only the very last element differs now, so a comparison that stopped early would still report
  // equality.
  A::SetAt(b2, N - 1, N - 1, T(1.5));
  EXPECT_EQ(A::Equal(b, b2), 0u);
  for (void* m : {a, b, b2}) A::Delete(m);
}

TYPED_TEST(Matrices, ProductWithAColumnVector) {
  using A = TypeParam;
  using T = typename A::T;
  constexpr uint32_t N = A::N;
  // Counting matrix times (1, 2, ..., N), worked by hand.
  const std::vector<T> expected = N == 3 ? std::vector<T>{14, 32, 50} : std::vector<T>{30, 70, 110, 150};
  // For N = 3 the first row gives 1 * 1 + 2 * 2 + 3 * 3 = 14. Multiplying the vector from the left
  // would give 1 * 1 + 4 * 2 + 7 * 3 = 30 instead, so the expected values also fix the order of
  // the factors.
  std::vector<T> input(N);
  for (uint32_t i = 0; i < N; ++i) input[i] = T(i + 1);
  void* m = this->Counting();
  void* v = this->MakeVector(input);
  void* result = A::Apply(m, v);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(this->VectorValues(result), expected);
  EXPECT_EQ(this->VectorValues(v), input);
  EXPECT_EQ(this->Rows(m), this->CountingRows());
  A::DeleteVector(result);
  A::DeleteVector(v);
  A::Delete(m);
}

TYPED_TEST(Matrices, ToString) {
  using A = TypeParam;
  void* m = A::Identity();
  // Two different values at mirrored positions show that the text lists rows, not columns. They
  // also cover a fraction and a sign, and 0.1 must print the same short way for float and double.
  A::SetAt(m, 0, 1, typename A::T(0.1));
  A::SetAt(m, 1, 0, typename A::T(-2.5));
  const std::string expected = A::N == 3 ? "[[1, 0.1, 0], [-2.5, 1, 0], [0, 0, 1]]"
                                         : "[[1, 0.1, 0, 0], [-2.5, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]";
  EXPECT_EQ(this->Take(A::ToString(m)), expected);
  A::Delete(m);
}

// Each null case: the call, its zero result, the one message that must be reported.
TYPED_TEST(Matrices, NullArgumentsReportTheFirstInOrder) {
  using A = TypeParam;
  // The wording depends on how the argument is passed: by value, by const reference or, for the
  // left side of Equal, by plain reference. The matrix product reports the by-value form for both
  // of its operands, unlike Plus and Minus.
  const std::string text = A::text;
  const std::string byValue = "Attempt to dereference null " + text;
  const std::string constRef = text + " const & is null";
  void* m = A::Identity();
  void* v = A::NewVector();
  // Equal returns an integer and the other exports return handles, so each case reduces its own
  // zero result to a bool.
  struct Case {
    std::function<bool()> callReturnsZero;
    std::string message;
  };
  auto none = [](void* p) { return p == nullptr; };
  // Where both arguments are null, the message must be the left one's. Equal, Plus and Apply have
  // different messages for their two sides, so the order is visible; both sides of Product share
  // one text.
  const Case cases[] = {
      {[&] { return A::Equal(nullptr, nullptr) == 0; }, text + " & is null"},
      {[&] { return A::Equal(nullptr, m) == 0; }, text + " & is null"},
      {[&] { return A::Equal(m, nullptr) == 0; }, constRef},
      {[&] { return none(A::Plus(nullptr, nullptr)); }, byValue},
      {[&] { return none(A::Plus(m, nullptr)); }, constRef},
      {[&] { return none(A::Minus(nullptr, m)); }, byValue},
      {[&] { return none(A::Minus(m, nullptr)); }, constRef},
      {[&] { return none(A::Scale(nullptr, 2)); }, byValue},
      {[&] { return none(A::Divide(nullptr, 2)); }, byValue},
      {[&] { return none(A::Product(nullptr, nullptr)); }, byValue},
      {[&] { return none(A::Product(nullptr, m)); }, byValue},
      {[&] { return none(A::Product(m, nullptr)); }, byValue},
      {[&] { return none(A::Apply(nullptr, nullptr)); }, byValue},
      {[&] { return none(A::Apply(nullptr, v)); }, byValue},
      {[&] { return none(A::Apply(m, nullptr)); }, "Attempt to dereference null " + std::string(A::vectorText)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The call has to run before ExpectNull, which checks the message that this call reported.
    EXPECT_TRUE(c.callReturnsZero());
    this->ExpectNull(c.message);
  }
  A::DeleteVector(v);
  A::Delete(m);
}

// The library's exceptions under the standard translation, with zero results and nothing changed.
TYPED_TEST(Matrices, LibraryErrorsAreReported) {
  using A = TypeParam;
  using T = typename A::T;
  constexpr uint32_t N = A::N;
  void* m = this->Counting();
  using M = tamrel::Matrix<T, N>;
  // Turns a handle back into the library's own object, so the same operation can be made directly.
  // The expected message then comes from the library itself and need not be spelled out here.
  const auto object = [](void* handle) -> M& { return *static_cast<M*>(handle); };

  // N is the first index past the end. The call must return zero as well as report the error.
  EXPECT_EQ(A::At(m, N, 0), T(0));
  this->ExpectInvalid(library_what([&] { object(m).at(N, 0); }));
  A::SetAt(m, 1, N, T(7));
  // The direct call works on a copy, so m stays as it was even if the library did not throw.
  this->ExpectInvalid(library_what([&] { M copy = object(m); copy.setAt(1, N, T(7)); }));
  // Zero-extended, not wrapped: 2^32 - 1 stays out of range.
  EXPECT_EQ(A::At(m, 0, UINT32_MAX), T(0));
  this->ExpectInvalid(library_what([&] { object(m).at(0, size_t(UINT32_MAX)); }));
  // Division by zero is reported as an invalid argument and yields no matrix, for floating-point
  // elements too, instead of a result filled with infinities.
  EXPECT_EQ(A::Divide(m, T(0)), nullptr);
  this->ExpectInvalid(library_what([&] { M copy = object(m); copy /= T(0); }));
  // One check covers all the failed calls above: neither the rejected SetAt nor the rejected
  // division may have altered m.
  EXPECT_EQ(this->Rows(m), this->CountingRows());

  // All rows are equal, so the matrix has rank 1 and no inverse. This failure is expected as an
  // application error, not as an invalid argument like the ones above.
  void* singular = A::Uniform(T(2));
  EXPECT_EQ(A::Inverse(singular), nullptr);
  this->ExpectError(Error::Application, library_what([&] { object(singular).inverse(); }));
  // For N = 3, the first row minus twice the second plus the third is zero: 1 - 8 + 7 = 0 in the
  // first column, and likewise in the others.
  EXPECT_EQ(A::Inverse(m), nullptr);  // rows in arithmetic progression: rank 2
  this->ExpectError(Error::Application, library_what([&] { object(m).inverse(); }));
  A::Delete(singular);
  A::Delete(m);
}

}  // namespace
