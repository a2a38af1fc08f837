// The exports of the vector families: one template per family, stamped once per alias by the
// macros at the end, which hold the export names and the type texts of the messages.
//
// Operands are checked in their order by the guard (the first null one is the only one reported);
// the arithmetic exports copy the operand taken by value and apply the library's compound
// assignment to that copy, so no operand changes. Size, At, SetAt,
// InternalCopy and delete_ are inline element work with no guard and no library call.
#pragma once

#include <cstdint>
#include <cstring>

#include <tamrel/Vector.h>

#include "runtime/Runtime.h"

namespace {

// The exports both families have alike. Text is the vector's type text as the messages spell it
// (a TW_TEXT), so that their messages are composed at compile time.
template <class V, class T, class Text>
struct VectorExports {
  // A void* carries no type, so each alias has its own delete export that restores V. A handle
  // must go back to the alias that made it.
  static void destroy(void* self) noexcept { tw::destroy<V>(self); }

  // One block move from the caller's buffer into the storage, from element 0; the ranges may
  // overlap. Nothing is read when count is 0.
  static void copy(void* self, const void* values, uint32_t count) noexcept {
    // values is untyped, so T decides how many bytes an element takes: three doubles are 24 bytes.
    // count is widened to size_t before the multiplication, which keeps the product from wrapping
    // at 32 bits. Skipping a count of 0 matters because memmove must not be given a null pointer
    // even for zero bytes. The storage must already hold at least count elements, as nothing is
    // resized here.
    if (count != 0) std::memmove(tw::self<V>(self).begin(), values, size_t(count) * sizeof(T));
  }

  // The result is a double whatever the element type, integers included. For (3, 4) this gives 25,
  // and length gives 5.
  static double squaredLength(void* self) {
    return tw::call<tw::Standard>([&] { return tw::self<V>(self).squaredLength(); });
  }
  static double length(void* self) {
    return tw::call<tw::Standard>([&] { return tw::self<V>(self).length(); });
  }
  // Works on the vector behind the handle and returns nothing, so a caller who still needs the old
  // values has to copy the vector first.
  static void normalize(void* self) {
    tw::call<tw::Standard>([&] { tw::self<V>(self).normalize(); });
  }
  static void* toString(void* self) {
    return tw::to_string_out<V>(self);
  }
  // The result has the element type T, not double as the lengths have: (1, 2) with (3, 4) gives 11
  // in T. Just other is listed as an operand; self is fetched in the body, once other has passed
  // its check.
  static T dot(void* self, void* other) {
    return tw::call<tw::Standard>(tw::cref<V, Text>(other),
                                  [&](const auto& other) { return tw::self<V>(self).dot(other); });
  }
  // This body is instantiated for every alias, whatever its size, so the library's cross must
  // compile for them all; its rule about sizes applies when the call runs. The order counts:
  // swapping the operands turns the sign of the result.
  static void* cross(void* self, void* other) {
    return tw::call<tw::Standard>(tw::cref<V, Text>(other),
                                  [&](const auto& other) { return tw::value_out(tw::self<V>(self).cross(other)); });
  }

  // a by reference, b by const reference.
  template <class Op>
  static uint32_t compareRef(void* a, void* b, Op op) {
    // The ref check goes with the parameter type a message has to show, not with a wish to write:
    // the lambda binds the vector as const, so op cannot change it. The equality exports use this
    // form.
    return tw::call<tw::Standard>(tw::ref<V, Text>(a), tw::cref<V, Text>(b),
                                  [&](const V& x, const auto& b) { return tw::bool_out(op(x, b)); });
  }
  // a and b by const reference.
  template <class Op>
  static uint32_t compare(void* a, void* b, Op op) {
    // The ordering exports of the fixed-size vectors use this form. It differs from compareRef
    // just in how the first operand is checked.
    return tw::call<tw::Standard>(tw::cref<V, Text>(a), tw::cref<V, Text>(b),
                                  [&](const V& x, const auto& b) { return tw::bool_out(op(x, b)); });
  }

  // a by value, then b by const reference: op applied to the copy of a.
  template <class Op>
  static void* combine(void* a, void* b, Op op) {
    // op writes to its first argument, and the checked operand is const here, hence the local
    // result. With a = (6, 8) and b = (2, 4), Minus leaves (4, 4) in result. Passing one handle
    // for both operands works as well, since result is a separate object from b. The move comes
    // last because it may empty result: a dynamic-size vector can hand over its elements instead
    // of having them copied again.
    return tw::call<tw::Standard>(tw::copy<V, Text>(a), tw::cref<V, Text>(b), [&](const auto& a, const auto& b) {
      V result = a;
      op(result, b);
      return tw::value_out(std::move(result));
    });
  }
  // a by value with a scalar.
  template <class Op>
  static void* combineScalar(void* a, T s, Op op) {
    // The scalar has exactly the element type, so an integer vector cannot be scaled by a fraction
    // through here. It needs no check, and op reads it on its right side just as it would read a
    // vector.
    return tw::call<tw::Standard>(tw::copy<V, Text>(a), [&](const auto& a) {
      V result = a;
      op(result, s);
      return tw::value_out(std::move(result));
    });
  }
};

// Adds what depends on a run-time size: construction from a count, and element access through the
// subscript operator. V is declared again because in the base it is a template parameter, which a
// derived class does not inherit as a name.
template <class T, class Text>
struct VectorXExports : VectorExports<tamrel::VectorX<T>, T, Text> {
  using V = tamrel::VectorX<T>;

  // count comes before value. For an integer T the two could be swapped without a compile error.
  static void* createUniform(uint32_t count, T value) {
    return tw::call<tw::Standard>([&] { return tw::value_out(V::createUniform(count, value)); });
  }
  static void* make() {
    return tw::call<tw::Standard>([] { return tw::value_out(V()); });
  }
  // The explicit size_t shows the constructor a size, so the number is not taken for an element
  // value. What the elements hold afterwards is up to that constructor; createUniform is the way
  // to a chosen value.
  static void* make(uint32_t count) {
    return tw::call<tw::Standard>([&] { return tw::value_out(V(size_t(count))); });
  }
  static void* copyOf(void* other) {
    return tw::call<tw::Standard>(tw::cref<V, Text>(other), [&](const auto& other) { return tw::value_out(V(other)); });
  }

  // The size lives in the object, so the handle is read, and size_out brings it down to 32 bits.
  static uint32_t size(void* self) noexcept { return tw::size_out(tw::self<V>(self).size()); }
  // index counts from 0 and must be below the vector's size. The element is returned by value, so
  // the caller keeps no pointer into the storage.
  static T at(void* self, uint32_t index) noexcept { return tw::self<V>(self)[index]; }
  static void setAt(void* self, uint32_t index, T value) noexcept { tw::self<V>(self)[index] = value; }
};

// SourceText spells the dynamic-size vector a fixed-size one is made from.
template <class T, size_t N, class Text, class SourceText>
struct FixedVectorExports : VectorExports<tamrel::Vector<T, N>, T, Text> {
  using V = tamrel::Vector<T, N>;
  using Source = tamrel::VectorX<typename V::ValueType>;

  // Takes no count, unlike the dynamic-size version: N is part of V.
  static void* createUniform(T value) {
    return tw::call<tw::Standard>([&] { return tw::value_out(V::createUniform(value)); });
  }
  static void* make() {
    return tw::call<tw::Standard>([] { return tw::value_out(V()); });
  }
  // The source is a dynamic-size vector whose length is known only at run time, so how it fits N
  // is settled by the library's constructor, under the guard. SourceText is needed beside Text
  // because the operand is not a V.
  static void* make(void* source) {
    return tw::call<tw::Standard>(tw::cref<Source, SourceText>(source),
                                  [&](const auto& source) { return tw::value_out(V(source)); });
  }
  // The fill value selects the two-argument constructor. The overloads of make are told apart by
  // their arguments alone, so an export that dropped fill would quietly call the one above.
  static void* make(void* source, T fill) {
    return tw::call<tw::Standard>(tw::cref<Source, SourceText>(source),
                                  [&](const auto& source) { return tw::value_out(V(source, fill)); });
  }
  // A copy of the N elements; no library call.
  static void* copyOf(void* other) {
    return tw::call<tw::Standard>(tw::cref<V, Text>(other), [&](const auto& other) { return tw::value_out(V(other)); });
  }

  // The answer comes from the type, so the handle is not read. The parameter stays because the
  // common macro calls size(self) for both families.
  static uint32_t size(void*) noexcept { return uint32_t(N); }
  // Goes through the library's at and setAt, while the dynamic-size family uses the subscript
  // operator. Both functions are noexcept with no guard around them, so an exception from either
  // call would end the process.
  static T at(void* self, uint32_t index) noexcept { return tw::self<V>(self).at(index); }
  static void setAt(void* self, uint32_t index, T value) noexcept { tw::self<V>(self).setAt(index, value); }
};

// The library's operators, as the arithmetic and comparison exports apply them.
struct Plus { template <class V, class B> void operator()(V& a, const B& b) const { a += b; } };
// The arithmetic functors change their first argument, so they must be given a copy; combine and
// combineScalar see to that. B is deduced separately from V.
struct Minus { template <class V, class B> void operator()(V& a, const B& b) const { a -= b; } };
// Times and Over each serve two exports: suffix 0 passes a scalar through combineScalar, suffix 1
// a vector through combine. The type of b selects the library's overload.
struct Times { template <class V, class B> void operator()(V& a, const B& b) const { a *= b; } };
struct Over { template <class V, class B> void operator()(V& a, const B& b) const { a /= b; } };
// The comparison functors take both sides as the same V, unlike the arithmetic ones, and return a
// bool that bool_out turns into the exported flag.
struct Equal { template <class V> bool operator()(const V& a, const V& b) const { return a == b; } };
// Asks the library's own != and does not negate Equal, so the two exports follow whatever each
// operator defines. The dynamic-size macro uses it; the fixed-size one exports no
// InternalNotEqual.
struct NotEqual { template <class V> bool operator()(const V& a, const V& b) const { return a != b; } };
// The names of the four ordering functors are also export suffixes: TW_VECTOR_ORDER pastes NAME
// after Internal and then constructs NAME(). Renaming Less would therefore rename the exported
// InternalLess.
struct Less { template <class V> bool operator()(const V& a, const V& b) const { return a < b; } };
// Not derived from Less: a vector holding a NaN need not satisfy either a <= b or b < a.
struct LessEqual { template <class V> bool operator()(const V& a, const V& b) const { return a <= b; } };
struct Greater { template <class V> bool operator()(const V& a, const V& b) const { return a > b; } };
struct GreaterEqual { template <class V> bool operator()(const V& a, const V& b) const { return a >= b; } };

}  // namespace

// The exports every vector alias has, for the family F with element type T.
#define TW_VECTOR_COMMON_EXPORTS(ALIAS, F, T)                                                               \
  TW_EXPORT void CSharp_Tamrel_delete_##ALIAS(void* self) noexcept { F::destroy(self); }                   \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_Size(void* self) noexcept { return F::size(self); }           \
  TW_EXPORT T CSharp_Tamrel_##ALIAS##_At(void* self, uint32_t index) noexcept { return F::at(self, index); }        \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_SetAt(void* self, uint32_t index, T value) noexcept {             \
    F::setAt(self, index, value);                                                                          \
  }                                                                                                        \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_InternalCopy(void* self, const void* values, uint32_t count) noexcept {    \
    F::copy(self, values, count);                                                                          \
  }                                                                                                        \
  TW_EXPORT double CSharp_Tamrel_##ALIAS##_SquaredLength(void* self) noexcept { return F::squaredLength(self); }    \
  TW_EXPORT double CSharp_Tamrel_##ALIAS##_Length(void* self) noexcept { return F::length(self); }         \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_Normalize(void* self) noexcept { F::normalize(self); }            \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_ToString(void* self) noexcept { return F::toString(self); }      \
  TW_EXPORT T CSharp_Tamrel_##ALIAS##_Dot(void* self, void* other) noexcept { return F::dot(self, other); }   \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Cross(void* self, void* other) noexcept {                        \
    return F::cross(self, other);                                                                    \
  }                                                                                                        \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_InternalEqual(void* a, void* b) noexcept {                    \
    return F::compareRef(a, b, Equal());                                                 \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalPlus(void* a, void* b) noexcept {                        \
    return F::combine(a, b, Plus());                                                     \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMinus(void* a, void* b) noexcept {                       \
    return F::combine(a, b, Minus());                                                    \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMultiplies__SWIG_0(void* a, T s) noexcept {              \
    return F::combineScalar(a, s, Times());                                              \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalDivides__SWIG_0(void* a, T s) noexcept {                 \
    return F::combineScalar(a, s, Over());                                               \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalMultiplies__SWIG_1(void* a, void* b) noexcept {          \
    return F::combine(a, b, Times());                                                    \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_InternalDivides__SWIG_1(void* a, void* b) noexcept {             \
    return F::combine(a, b, Over());                                                     \
  }

// The dynamic-size vector VectorX<T> as ALIAS; TEXT is T as the messages write it.
#define TW_VECTORX(ALIAS, T, TEXT)                                                                   \
  TW_TEXT(ALIAS##Text, "tamrel::VectorX< " TEXT " >")                                              \
  using ALIAS##Exports = VectorXExports<T, ALIAS##Text>;                                                          \
  TW_VECTOR_COMMON_EXPORTS(ALIAS, ALIAS##Exports, T)                                              \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_CreateUniform(uint32_t count, T value) noexcept {         \
    return ALIAS##Exports::createUniform(count, value);                                          \
  }                                                                                                 \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_0() noexcept { return ALIAS##Exports::make(); }       \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_1(uint32_t count) noexcept {                    \
    return ALIAS##Exports::make(count);                                                          \
  }                                                                                                 \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_2(void* other) noexcept {                       \
    return ALIAS##Exports::copyOf(other);                         \
  }                                                                                                 \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_InternalNotEqual(void* a, void* b) noexcept {          \
    return ALIAS##Exports::compareRef(a, b, NotEqual()); \
  }

// An ordering comparison of a fixed-size vector: a and b by const reference.
#define TW_VECTOR_ORDER(ALIAS, NAME)                                               \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_Internal##NAME(void* a, void* b) noexcept {    \
    return ALIAS##Exports::compare(a, b, NAME());            \
  }

// The fixed-size vector Vector<T,N> as ALIAS; TEXT is T as the messages write it.
#define TW_VECTOR(ALIAS, T, N, TEXT) TW_VECTOR_TEXTS(ALIAS, T, N, "tamrel::Vector< " TEXT "," #N " >", \
    "tamrel::VectorX< tamrel::Vector< " TEXT "," #N " >::ValueType >")
// A separate macro so that both composed texts arrive as finished arguments. For double and N = 3
// they are "tamrel::Vector< double,3 >" and "tamrel::VectorX< tamrel::Vector< double,3
// >::ValueType >". The number comes from #N in TW_VECTOR, so N has to be a plain literal and not
// an expression. The aliases for texts and Exports stand before the common exports because those
// name Exports as F. The four ordering exports are particular to this family.
#define TW_VECTOR_TEXTS(ALIAS, T, N, TYPE, SOURCE)                                                  \
  TW_TEXT(ALIAS##Text, TYPE)                                                                        \
  TW_TEXT(ALIAS##SourceText, SOURCE)                                                                \
  using ALIAS##Exports = FixedVectorExports<T, N, ALIAS##Text, ALIAS##SourceText>;                                                  \
  TW_VECTOR_COMMON_EXPORTS(ALIAS, ALIAS##Exports, T)                                             \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_CreateUniform(T value) noexcept {                         \
    return ALIAS##Exports::createUniform(value);                                                 \
  }                                                                                                 \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_0() noexcept { return ALIAS##Exports::make(); }       \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_1(void* source) noexcept {                      \
    return ALIAS##Exports::make(source);                                                 \
  }                                                                                                 \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_2(void* source, T fill) noexcept {              \
    return ALIAS##Exports::make(source, fill);                                           \
  }                                                                                                 \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_3(void* other) noexcept {                       \
    return ALIAS##Exports::copyOf(other);                                                  \
  }                                                                                                 \
  TW_VECTOR_ORDER(ALIAS, Less)                                                                \
  TW_VECTOR_ORDER(ALIAS, LessEqual)                                                           \
  TW_VECTOR_ORDER(ALIAS, Greater)                                                             \
  TW_VECTOR_ORDER(ALIAS, GreaterEqual)

// The ten fixed-size vectors of one size N.
#define TW_VECTOR_OF_SIZE(N, S, T, TEXT) TW_VECTOR(Vector##N##S, T, N, TEXT)
// TW_ELEMENT_TYPES receives the name of a macro and a first argument to pass along; the macro then
// gets that argument, an alias suffix, the element type and its text. With N = 2 and a suffix d,
// the alias becomes Vector2d. The templates sit in an unnamed namespace, so each source file that
// expands this has its own copy, and one size must be expanded in one file only, or the export
// names would be defined twice.
#define TW_VECTORS_OF_SIZE(N) TW_ELEMENT_TYPES(TW_VECTOR_OF_SIZE, N)

// The ten dynamic-size vectors.
#define TW_VECTORX_OF(A, S, T, TEXT) TW_VECTORX(VectorX##S, T, TEXT)
// The dynamic-size family has no N to pass, so the argument is left empty and arrives as A, which
// TW_VECTORX_OF ignores. The comma before it has to stay, because it marks that empty argument.
#define TW_VECTORXS TW_ELEMENT_TYPES(TW_VECTORX_OF, )
