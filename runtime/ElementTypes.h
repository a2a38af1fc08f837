// The ten element types of the vector, array and serialization families, in the order the
// families stamp them, for the binding and its tests alike:
//   X(A, suffix of the alias, element type, the element type as the messages write it)
// A is passed through to every X unchanged (for example the size of a fixed-size vector).
#pragma once

#include <cstdint>

#define TW_ELEMENT_TYPES(X, A)                                                                   \
  X(A, u8, uint8_t, "uint8_t") X(A, i8, int8_t, "int8_t") X(A, u16, uint16_t, "uint16_t")       \
  X(A, i16, int16_t, "int16_t") X(A, u32, uint32_t, "uint32_t") X(A, i32, int32_t, "int32_t")   \
  X(A, u64, uint64_t, "uint64_t") X(A, i64, int64_t, "int64_t") X(A, f, float, "float")         \
  X(A, d, double, "double")

#include <tuple>

namespace tw {
namespace detail {
template <class List>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<std::tuple<First, Rest...>> {
  using type = std::tuple<Rest...>;
};
#define TW_ELEMENT_TYPE_AFTER(A, S, T, TEXT) , T
}  // namespace detail

// The ten element types as a type list.
using ElementTypes = typename detail::DropFirst<std::tuple<void TW_ELEMENT_TYPES(TW_ELEMENT_TYPE_AFTER, )>>::type;
#undef TW_ELEMENT_TYPE_AFTER

// The ten element types as the arguments of another template, e.g. a test's list of types.
template <template <class...> class To, class List = ElementTypes>
struct WithElementTypes;
template <template <class...> class To, class... T>
struct WithElementTypes<To, std::tuple<T...>> {
  using type = To<T...>;
};

}  // namespace tw
