// One table of the vector exports per alias, so that the typed tests reach any alias through the
// same names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TamrelNetWrapper.h"
#include "runtime/ElementTypes.h"

// Every alias with its element type and the type as the messages write it: X(suffix, type, text).
#define VECTOR_ELEMENT_OF(X, S, T, TEXT) X(S, T, TEXT)
// X travels through the element table as an extra first argument, and VECTOR_ELEMENT_OF then
// forwards the rest of the row to it, so callers of this macro write a three-argument X.
#define VECTOR_ELEMENT_TYPES(X) TW_ELEMENT_TYPES(VECTOR_ELEMENT_OF, X)

namespace vectors {

using Binary = void* (*)(void*, void*);
using Compare = uint32_t (*)(void*, void*);

// The tables fill these fields by position, so their order must match the addresses in
// VECTOR_COMMON_API. Swapping two fields of one type, such as plus and minus, would still compile
// and send a test to the wrong export.
template <class T>
struct CommonApi {
  void (*destroy)(void*);
  uint32_t (*size)(void*);
  T (*at)(void*, uint32_t);
  void (*setAt)(void*, uint32_t, T);
  // The arguments are target handle, source and count, and the count is in elements of T, not
  // bytes.
  void (*copy)(void*, const void*, uint32_t);
  double (*squaredLength)(void*);
  double (*length)(void*);
  void (*normalize)(void*);
  void* (*toString)(void*);
  // A failed call gives T(0), which is also a valid product, so a test must check the report as
  // well as the value.
  T (*dot)(void*, void*);
  Binary cross;
  Compare equal;
  Binary plus, minus;
  void* (*timesScalar)(void*, T);
  void* (*overScalar)(void*, T);
  Binary times, over;
};

// A is a whole alias such as Vector3d or VectorXu8. The overload suffixes matter: for the products
// and quotients __SWIG_0 takes a scalar and __SWIG_1 a vector, and the scalar pair comes first to
// match timesScalar and overScalar.
#define VECTOR_COMMON_API(A)                                                                             \
  {&CSharp_Tamrel_delete_##A, &CSharp_Tamrel_##A##_Size, &CSharp_Tamrel_##A##_At,                      \
   &CSharp_Tamrel_##A##_SetAt, &CSharp_Tamrel_##A##_InternalCopy, &CSharp_Tamrel_##A##_SquaredLength,  \
   &CSharp_Tamrel_##A##_Length, &CSharp_Tamrel_##A##_Normalize, &CSharp_Tamrel_##A##_ToString,         \
   &CSharp_Tamrel_##A##_Dot, &CSharp_Tamrel_##A##_Cross, &CSharp_Tamrel_##A##_InternalEqual,           \
   &CSharp_Tamrel_##A##_InternalPlus, &CSharp_Tamrel_##A##_InternalMinus,                              \
   &CSharp_Tamrel_##A##_InternalMultiplies__SWIG_0, &CSharp_Tamrel_##A##_InternalDivides__SWIG_0,      \
   &CSharp_Tamrel_##A##_InternalMultiplies__SWIG_1, &CSharp_Tamrel_##A##_InternalDivides__SWIG_1}

// The dynamic-size vector of T.
template <class T>
struct DynamicApi : CommonApi<T> {
  // The count comes first and the value second, while the fixed-size form takes the value alone.
  void* (*createUniform)(uint32_t, T);
  void* (*make)();
  void* (*makeCount)(uint32_t);
  void* (*copyOf)(void*);
  Compare notEqual;
  const char* type;  // "tamrel::VectorX< T >"
};
// Declared without a body: the definitions are the specializations generated below, so an element
// type outside the table fails at link time.
template <class T>
const DynamicApi<T>& dynamicApi();

// The fixed-size vector of N elements of T.
template <class T, size_t N>
struct FixedApi : CommonApi<T> {
  void* (*createUniform)(T);
  void* (*make)();
  // Takes the handle of a dynamic vector of the same T, whose length must be exactly N.
  void* (*makeFrom)(void*);
  // Accepts a dynamic source of at most N elements and fills the rest with the second argument:
  // for N = 3, the source {1, 2} and the fill 9 give {1, 2, 9}.
  void* (*makeFromFill)(void*, T);
  void* (*copyOf)(void*);
  Compare less, lessEqual, greater, greaterEqual;
  const char* type;        // "tamrel::Vector< T,N >"
  // Null sources of makeFrom and makeFromFill are reported with this nested spelling, not with the
  // plain "tamrel::VectorX< T >" of the dynamic table.
  const char* sourceType;  // "tamrel::VectorX< tamrel::Vector< T,N >::ValueType >"
};
template <class T, size_t N>
const FixedApi<T, N>& fixedApi();

// Adjacent literals join into the type text, so TEXT "double" and N = 3 give "tamrel::Vector<
// double,3 >". The table is a function-local static, so references to it stay valid after the call
// that builds it.
#define VECTOR_FIXED_API(S, T, TEXT, N)                                                                   \
  template <>                                                                                            \
  inline const FixedApi<T, N>& fixedApi<T, N>() {                                                        \
    static const FixedApi<T, N> api{VECTOR_COMMON_API(Vector##N##S),                                     \
                                    &CSharp_Tamrel_Vector##N##S##_CreateUniform,                         \
                                    &CSharp_Tamrel_new_Vector##N##S##__SWIG_0,                           \
                                    &CSharp_Tamrel_new_Vector##N##S##__SWIG_1,                           \
                                    &CSharp_Tamrel_new_Vector##N##S##__SWIG_2,                           \
                                    &CSharp_Tamrel_new_Vector##N##S##__SWIG_3,                           \
                                    &CSharp_Tamrel_Vector##N##S##_InternalLess,                          \
                                    &CSharp_Tamrel_Vector##N##S##_InternalLessEqual,                     \
                                    &CSharp_Tamrel_Vector##N##S##_InternalGreater,                       \
                                    &CSharp_Tamrel_Vector##N##S##_InternalGreaterEqual,                  \
                                    "tamrel::Vector< " TEXT "," #N " >",                                 \
                                    "tamrel::VectorX< tamrel::Vector< " TEXT "," #N " >::ValueType >"}; \
    return api;                                                                                          \
  }
// One row of the element table yields four specializations: the dynamic table and the fixed ones
// for 2, 3 and 4.
#define VECTOR_APIS(S, T, TEXT)                                                                  \
  template <>                                                                                   \
  inline const DynamicApi<T>& dynamicApi<T>() {                                                 \
    static const DynamicApi<T> api{VECTOR_COMMON_API(VectorX##S),                               \
                                   &CSharp_Tamrel_VectorX##S##_CreateUniform,                   \
                                   &CSharp_Tamrel_new_VectorX##S##__SWIG_0,                     \
                                   &CSharp_Tamrel_new_VectorX##S##__SWIG_1,                     \
                                   &CSharp_Tamrel_new_VectorX##S##__SWIG_2,                     \
                                   &CSharp_Tamrel_VectorX##S##_InternalNotEqual,                \
                                   "tamrel::VectorX< " TEXT " >"};                              \
    return api;                                                                                 \
  }                                                                                             \
  VECTOR_FIXED_API(S, T, TEXT, 2) VECTOR_FIXED_API(S, T, TEXT, 3) VECTOR_FIXED_API(S, T, TEXT, 4)
// The expansion happens here, so the helper macros must still be defined at this point and can be
// dropped right after it.
VECTOR_ELEMENT_TYPES(VECTOR_APIS)
#undef VECTOR_APIS
#undef VECTOR_FIXED_API
#undef VECTOR_COMMON_API

}  // namespace vectors

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace vectors {

// Values that must cross the boundary unchanged: the limits of T and, for floating-point T,
// negative zero, a subnormal, the infinities and a NaN with a payload.
template <class T>
std::vector<T> extremes() {
  using L = std::numeric_limits<T>;
  // For floating-point T, min() is the smallest positive normal value, so lowest() is what gives
  // the negative end of the range.
  std::vector<T> values = {L::lowest(), L::max(), T(0), T(1)};
  if constexpr (!std::is_integral<T>::value) {
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    // Exponent bits all set and the top fraction bit set make a quiet NaN, and the low bits 0x1234
    // are the payload that has to survive.
    const Bits nan = sizeof(T) == 4 ? Bits(0x7FC01234u) : Bits(0x7FF8000000001234ull);
    T payload;
    // Copying the bytes keeps the bit pattern, where a numeric conversion from Bits would produce
    // a large ordinary number.
    std::memcpy(&payload, &nan, sizeof payload);
    values.insert(values.end(), {T(-0.0), L::denorm_min(), L::infinity(), -L::infinity(), payload});
  }
  return values;
}

// Comparing with == would reject a NaN that came back intact and accept 0.0 in place of -0.0, so
// the bytes are compared instead.
template <class T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The six arithmetic exports with the element-wise operation each should apply (the scalar ones
// with the scalar 2).
template <class T>
struct ArithmeticCase {
  const char* name;
  // A std::function, because the scalar cases capture the table; the references below capture
  // nothing and fit a plain function pointer.
  std::function<void*(void*, void*)> call;
  T (*reference)(T, T);
};
// The scalar cases hold api by reference, so the table must outlive the returned list. The outer
// T(...) in each reference undoes integer promotion: for uint8_t, 200 + 100 is 300 as an int and
// becomes 44.
template <class T>
std::vector<ArithmeticCase<T>> arithmeticCases(const CommonApi<T>& api) {
  return {
      {"plus", api.plus, [](T a, T b) { return T(a + b); }},
      {"minus", api.minus, [](T a, T b) { return T(a - b); }},
      {"times", api.times, [](T a, T b) { return T(a * b); }},
      {"over", api.over, [](T a, T b) { return T(a / b); }},
      {"times scalar", [&api](void* a, void*) { return api.timesScalar(a, T(2)); }, [](T a, T) { return T(a * T(2)); }},
      {"over scalar", [&api](void* a, void*) { return api.overScalar(a, T(2)); }, [](T a, T) { return T(a / T(2)); }},
  };
}

// A call with a null operand and the one report it must make.
struct NullCase {
  std::function<bool()> call;  // true when the export gave its zero result
  std::string message;
};
// The null operands that both families check alike, for the live vector a and the type text.
template <class T>
std::vector<NullCase> commonNullCases(const CommonApi<T>& api, void* a, const std::string& type) {
  // The spelling depends on how the operand is declared: the left side of an arithmetic export is
  // taken by value, the left side of equal by reference, and right sides by const reference. Where
  // both operands are null, the text of the left one is expected.
  const std::string value = "Attempt to dereference null " + type, cref = type + " const & is null",
                    ref = type + " & is null";
  return {
      {[&api] { return !api.plus(nullptr, nullptr); }, value},
      {[&api, a] { return !api.plus(a, nullptr); }, cref},
      {[&api, a] { return !api.minus(nullptr, a); }, value},
      {[&api, a] { return !api.minus(a, nullptr); }, cref},
      {[&api] { return !api.times(nullptr, nullptr); }, value},
      {[&api, a] { return !api.times(a, nullptr); }, cref},
      {[&api] { return !api.over(nullptr, nullptr); }, value},
      {[&api, a] { return !api.over(a, nullptr); }, cref},
      {[&api] { return !api.timesScalar(nullptr, T(2)); }, value},
      {[&api] { return !api.overScalar(nullptr, T(2)); }, value},
      {[&api] { return !api.equal(nullptr, nullptr); }, ref},
      {[&api, a] { return !api.equal(a, nullptr); }, cref},
      {[&api, a] { return api.dot(a, nullptr) == T(0); }, cref},
      {[&api, a] { return !api.cross(a, nullptr); }, cref},
  };
}

}  // namespace vectors
