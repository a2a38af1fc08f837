// The ten n-dimensional arrays tamrel::ArrayX<T>: one body per operation, stamped once per alias.
#include <tamrel/Array.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::Indexer;
using tamrel::VectorXu64;

namespace {

// Holds no state: each member is a static body that takes raw handles. T is both the element type
// and the type that at and setAt pass by value across the C boundary, so it has to be a plain type
// the caller can marshal. The members are not noexcept themselves, but the exports that call them
// are, so exceptions have to be stopped inside these bodies.
template <class T, class Text>
struct ArrayExports {
  using Array = tamrel::ArrayX<T>;

  static void* fromShape(void* shape) {
    // The lambda's parameter hides the raw handle of the same name, so the body cannot use the
    // unconverted pointer by mistake. The other bodies that convert an argument use the same
    // device.
    return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape),
                                  [&](const auto& shape) { return tw::value_out(Array(shape)); });
  }
  static void* fromIndexer(void* indexer) {
    // The converted type selects the constructor: an Indexer here, a VectorXu64 in fromShape.
    return tw::call<tw::Standard>(tw::cref<Indexer>(indexer),
                                  [&](const auto& indexer) { return tw::value_out(Array(indexer)); });
  }
  static void* copy(void* other) {
    // Text is given to cref where the argument is itself an array. Shapes and indexers use the
    // default of cref. The source arrives as a const reference, so it is not moved from.
    return tw::call<tw::Standard>(tw::cref<Array, Text>(other),
                                  [&](const auto& other) { return tw::value_out(other); });
  }
  static uint32_t dimensionCount(void* self) {
    // self is resolved inside the body, which puts both the lookup and the library call under the
    // guard.
    return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<Array>(self).dimensionCount()); });
  }
  static void* shape(void* self) {
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<Array>(self).shape()); });
  }
  static T at(void* self, void* index) {
    // The index is converted before the body runs, self only within it. The element returns
    // directly as T, with no handle for the caller to release.
    return tw::call<tw::Standard>(tw::cref<VectorXu64>(index),
                                  [&](const auto& index) { return tw::self<Array>(self).at(index); });
  }
  static void setAt(void* self, void* index, T value) {
    // The value is captured by reference from the parameter, which is still alive while the body
    // runs. An index that cannot be converted leaves the body without its argument, so no element
    // is written.
    tw::call<tw::Standard>(tw::cref<VectorXu64>(index),
                           [&](const auto& index) { tw::self<Array>(self).setAt(index, value); });
  }
  static void reshape(void* self, void* shape) {
    tw::call<tw::Standard>(tw::cref<VectorXu64>(shape),
                           [&](const auto& shape) { tw::self<Array>(self).reshape(shape); });
  }
  static void* toString(void* self) {
    // No tw::call here: the helper takes the raw handle itself, and an exception leaving it would
    // reach the noexcept export and terminate the process.
    return tw::to_string_out<Array>(self);
  }
  static uint32_t equal(void* a, void* b) {
    // Both operands carry Text, so a message about either one can name the array type.
    return tw::equal_out(tw::cref<Array, Text>(a), tw::cref<Array, Text>(b));
  }
};

}  // namespace

// The eleven exports of one alias; TEXT names the type in null-check messages.
#define TW_ARRAY(ALIAS, T, TEXT)                                                                           \
  TW_TEXT(ALIAS##Text, TEXT)                                                                               \
  using ALIAS##Exports = ArrayExports<T, ALIAS##Text>;                                                     \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_0(void* shape) noexcept {                              \
    return ALIAS##Exports::fromShape(shape);                                                              \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_1(void* indexer) noexcept {                            \
    return ALIAS##Exports::fromIndexer(indexer);                                                          \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_2(void* other) noexcept {                              \
    return ALIAS##Exports::copy(other);                                                             \
  }                                                                                                        \
  TW_EXPORT void CSharp_Tamrel_delete_##ALIAS(void* self) noexcept { tw::destroy<tamrel::ArrayX<T>>(self); }        \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_DimensionCount(void* self) noexcept {                         \
    return ALIAS##Exports::dimensionCount(self);                                                          \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Shape(void* self) noexcept { return ALIAS##Exports::shape(self); }       \
  TW_EXPORT T CSharp_Tamrel_##ALIAS##_At(void* self, void* index) noexcept {                               \
    return ALIAS##Exports::at(self, index);                                                               \
  }                                                                                                        \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_SetAt(void* self, void* index, T value) noexcept {                \
    ALIAS##Exports::setAt(self, index, value);                                                            \
  }                                                                                                        \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_Reshape(void* self, void* shape) noexcept {                       \
    ALIAS##Exports::reshape(self, shape);                                                                 \
  }                                                                                                        \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_ToString(void* self) noexcept { return ALIAS##Exports::toString(self); } \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_InternalEqual(void* a, void* b) noexcept {                    \
    return ALIAS##Exports::equal(a, b);                                                             \
  }

// Adapts the element list to TW_ARRAY. A is accepted but not used. The suffix is pasted here,
// before TW_ARRAY builds its own names from the alias: a suffix of d would give ArrayXd and then
// CSharp_Tamrel_new_ArrayXd__SWIG_0. Adjacent literals are joined by the compiler, so a TEXT of
// "double" would yield "tamrel::ArrayX< double >".
#define TW_ARRAY_OF(A, S, T, TEXT) TW_ARRAY(ArrayX##S, T, "tamrel::ArrayX< " TEXT " >")
// The trailing comma passes an empty second argument. With ten aliases and eleven exports each,
// this line defines 110 functions.
TW_ELEMENT_TYPES(TW_ARRAY_OF, )
#undef TW_ARRAY_OF
#undef TW_ARRAY
