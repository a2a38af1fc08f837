// Index layouts: tamrel::Indexer.
#include <tamrel/Array.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::Indexer;
using tamrel::MemoryLayout;
using tamrel::VectorXu64;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::MemoryLayout) == 4, "tamrel::MemoryLayout crosses as 32 bits");

namespace {

// The arguments, checked in the order an export names them.
MemoryLayout memory(int32_t layout) { return static_cast<MemoryLayout>(layout); }

// A constructor export: the arguments are taken first, in order, then the indexer is made.
template <class... A>
void* make(const A&... args) {
  // The constructor is picked by the static types of the arguments, so each export must resolve
  // its handles to the right types first. A layout number has to pass through memory(), because an
  // integer does not convert to an enumeration by itself. With no arguments this is the default
  // constructor, with one Indexer the copy constructor.
  return tw::value_out(Indexer(args...));
}

}  // namespace

TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_0() noexcept {
  return tw::call<tw::Standard>([] { return make(); });
}

// All three vectors have the same type, so only their order tells shape, stride and layout apart.
// Swapping two of them would still compile and would build a different indexer.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_1(void* shape, void* stride, void* layout) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::cref<VectorXu64>(stride), tw::cref<VectorXu64>(layout),
                                [&](const auto& a, const auto& b, const auto& layout) { return make(a, b, layout); });
}

// The two handles are resolved ahead of the body, and the layout number is converted inside it, as
// the last step before construction.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_2(void* shape, void* stride, int32_t memoryLayout) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<VectorXu64>(shape), tw::cref<VectorXu64>(stride),
      [&](const auto& a, const auto& stride) { return make(a, stride, memory(memoryLayout)); });
}

TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_3(void* shape, void* stride) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::cref<VectorXu64>(stride),
                                [&](const auto& a, const auto& stride) { return make(a, stride); });
}

// Two arguments like SWIG_3 and SWIG_6; the type of the second, here MemoryLayout, is what leads
// make to another constructor.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_4(void* shape, int32_t memoryLayout) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape),
                                [&](const auto& shape) { return make(shape, memory(memoryLayout)); });
}

TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_5(void* shape) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), [&](const auto& shape) { return make(shape); });
}

// The data type's handle is taken with tw::copy and the vectors with tw::cref, here and in the
// three overloads that follow.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_6(void* shape, void* type) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                                [&](const auto& a, const auto& type) { return make(a, type); });
}

TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_7(void* shape, void* type, int32_t memoryLayout) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                                [&](const auto& a, const auto& type) { return make(a, type, memory(memoryLayout)); });
}

// With a data type present, the stride moves to third place, behind the type. In SWIG_1 to SWIG_3
// it comes second.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_8(void* shape, void* type, void* stride) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<VectorXu64>(shape), tw::copy<DataType>(type), tw::cref<VectorXu64>(stride),
      [&](const auto& a, const DataType& t, const auto& stride) { return make(a, t, stride); });
}

// The last two vectors are stride, then layout. They share one type, so the order in the tw::call
// list, in the lambda's parameters and in make must agree.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_9(void* shape, void* type, void* stride, void* layout) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<VectorXu64>(shape), tw::copy<DataType>(type), tw::cref<VectorXu64>(stride), tw::cref<VectorXu64>(layout),
      [&](const auto& a, const DataType& t, const auto& c, const auto& layout) { return make(a, t, c, layout); });
}

// The same make call as SWIG_5, with one argument; because it resolves to an Indexer instead of a
// vector, the copy constructor runs.
TW_EXPORT void* CSharp_Tamrel_new_Indexer__SWIG_10(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<Indexer>(other), [&](const auto& other) { return make(other); });
}

TW_EXPORT void CSharp_Tamrel_delete_Indexer(void* self) noexcept { tw::destroy<Indexer>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_Indexer_DimensionCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<Indexer>(self).dimensionCount()); });
}

// The whole-vector getters copy the indexer's vector into a new handle; the per-dimension ones
// return one entry.
#define TW_INDEXER_VECTOR(NAME, MEMBER)                                                                             \
  TW_EXPORT void* CSharp_Tamrel_Indexer_##NAME##__SWIG_0(void* self) noexcept {                                     \
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<Indexer>(self).MEMBER()); });                 \
  }                                                                                                                 \
  TW_EXPORT uint32_t CSharp_Tamrel_Indexer_##NAME##__SWIG_1(void* self, uint32_t dimension) noexcept {              \
    return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<Indexer>(self).MEMBER(size_t(dimension))); }); \
  }
// Each line yields two exports: NAME forms their names, MEMBER is the library method, which must
// exist both without arguments and with a size_t. The handle from the first form is the caller's
// to release, and changing that vector leaves the indexer as it was. The dimension of the second
// form goes to the library without a range test here.
TW_INDEXER_VECTOR(Shape, shape)
TW_INDEXER_VECTOR(Stride, stride)
TW_INDEXER_VECTOR(ByteStride, byteStride)
TW_INDEXER_VECTOR(Layout, layout)
#undef TW_INDEXER_VECTOR

TW_EXPORT void* CSharp_Tamrel_Indexer_Dtype(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<Indexer>(self).dtype()); });
}

// Counts and offsets leave through size_out because the exports return 32 bits, whatever the width
// of the library's own result.
TW_EXPORT uint32_t CSharp_Tamrel_Indexer_ElementCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<Indexer>(self).elementCount()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_Indexer_ByteCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<Indexer>(self).byteCount()); });
}

// The index vector is resolved before the body and self inside it, so self is looked up only once
// the index has been taken. ByteOffset follows the same order.
TW_EXPORT uint32_t CSharp_Tamrel_Indexer_Offset(void* self, void* index) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(index),
                                [&](const auto& index) { return tw::size_out(tw::self<Indexer>(self).offset(index)); });
}

TW_EXPORT uint32_t CSharp_Tamrel_Indexer_ByteOffset(void* self, void* index) noexcept {
  return tw::call<tw::Standard>(tw::cref<VectorXu64>(index), [&](const auto& index) {
    return tw::size_out(tw::self<Indexer>(self).byteOffset(index));
  });
}

TW_EXPORT uint32_t CSharp_Tamrel_Indexer_IsContinuous(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<Indexer>(self).isContinuous()); });
}
