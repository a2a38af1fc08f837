// Regions of 64-bit coordinates: the dynamic-size RegionXu64 and the fixed-size Region2u64,
// Region3u64, Region4u64. The operations the two kinds share have one body each.
#include <tamrel/Region.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::RegionXu64;
using tamrel::VectorXu64;

namespace {

// The bodies that both region kinds share. The type texts (TW_TEXT) name the region, the vector
// type of a point and the size type as the null-check messages spell them.
template <class R, class Text, class PointText, class SizeText>
struct RegionExports {
  using Point = typename R::VectorType;

  // Origin and size have the same C++ type, so the compiler cannot notice a swap; the order of the
  // arguments is the sole distinction. Their texts differ, which lets a null-check message tell
  // which of the two was null.
  static void* fromVectors(void* origin, void* size) {
    return tw::call<tw::Standard>(tw::cref<Point, PointText>(origin), tw::cref<Point, SizeText>(size),
                                  [&](const Point& o, const Point& s) { return tw::value_out(R(o, s)); });
  }
  // The lambda's parameter hides the raw handle of the same name, so the body can reach nothing
  // but the checked reference. value_out then makes the new region from it.
  static void* copy(void* other) {
    return tw::call<tw::Standard>(tw::cref<R, Text>(other), [&](const auto& other) { return tw::value_out(other); });
  }
  // Origin and size are copied from the references the region hands out.
  static void* origin(void* self) {
    // The caller gets a vector of its own: changing it later does not move the region, and it has
    // to be released separately.
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<R>(self).origin()); });
  }
  static void* size(void* self) {
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<R>(self).size()); });
  }
  // min and max come back as new point vectors, released through the vector's delete export and
  // not the region's.
  static void* min(void* self) {
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<R>(self).min()); });
  }
  static void* max(void* self) {
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<R>(self).max()); });
  }
  // size_out brings the library's count into the 32-bit result. With 64-bit coordinates the limit
  // is soon reached: a region of 65536 by 65536 holds 4294967296 elements, one more than a
  // uint32_t can express.
  static uint32_t elementCount(void* self) {
    return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<R>(self).elementCount()); });
  }
  static uint32_t empty(void* self) {
    return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<R>(self).isEmpty()); });
  }
  // The question is not symmetric: self is the container and other the candidate inside it. other
  // is checked before the body runs, so self is not touched when other is null.
  static uint32_t containsRegion(void* self, void* other) {
    return tw::call<tw::Standard>(tw::cref<R, Text>(other),
                                  [&](const auto& other) { return tw::bool_out(tw::self<R>(self).contains(other)); });
  }
  // Same shape as containsRegion, but with the point's type and text, so a null argument is
  // reported as a VectorType and not as a region.
  static uint32_t containsPoint(void* self, void* point) {
    return tw::call<tw::Standard>(tw::cref<Point, PointText>(point),
                                  [&](const auto& point) { return tw::bool_out(tw::self<R>(self).contains(point)); });
  }
  // Answers with a flag alone; the overlapping region itself comes from the Intersection exports.
  static uint32_t intersect(void* self, void* other) {
    return tw::call<tw::Standard>(tw::cref<R, Text>(other),
                                  [&](const auto& other) { return tw::bool_out(tw::self<R>(self).intersect(other)); });
  }
  static void* toString(void* self) {
    return tw::to_string_out<R>(self);
  }
  // left goes through ref and right through cref, as a non-const and a const reference parameter.
  // Both are regions and share one text.
  static uint32_t equal(void* left, void* right) {
    return tw::equal_out(tw::ref<R, Text>(left), tw::cref<R, Text>(right));
  }
};

// One C++ type can need several spellings. VectorXu64 is checked under the first text in FromIndex
// and under the SizeType text in CreateFullRegion, because a message repeats the parameter's
// declared type. Merging the texts would change the messages.
TW_TEXT(VectorXu64Text, "tamrel::VectorX< uint64_t >")
TW_TEXT(RegionXText, "tamrel::RegionX< uint64_t >")
TW_TEXT(RegionXPointText, "tamrel::RegionX< uint64_t >::VectorType")
TW_TEXT(RegionXSizeText, "tamrel::RegionX< uint64_t >::SizeType")
using RegionXExports = RegionExports<RegionXu64, RegionXText, RegionXPointText, RegionXSizeText>;

// A by-value region result through the result holder: the library's region is moved into the
// holder, the handle is moved out of it, and the holder frees its own region on every path.
template <class... P>
void* held(P&&... parts) noexcept {
  // The parts are the operand checks, if there are any, followed by the body as the last one. Such
  // a body returns the region itself and must not call value_out, because the Held tag makes the
  // handle from the result.
  return tw::call_as<tw::Standard>(tw::Held(), std::forward<P>(parts)...);
}

}  // namespace

// ---- RegionXu64 --------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_RegionXu64__SWIG_0(uint32_t dimensionCount) noexcept {
  // The number of dimensions is a run-time value here. The fixed-size regions carry it as the
  // template argument N, and so their default constructor takes nothing.
  return tw::call<tw::Standard>([&] { return tw::value_out(RegionXu64(dimensionCount)); });
}

// The implicit copy: the origin, then the size.
TW_EXPORT void* CSharp_Tamrel_new_RegionXu64__SWIG_1(void* other) noexcept { return RegionXExports::copy(other); }

// The suffix goes from 1 straight to 3. It is part of the name the managed side binds to, so the
// numbers must not be closed up.
TW_EXPORT void* CSharp_Tamrel_new_RegionXu64__SWIG_3(void* origin, void* size) noexcept {
  return RegionXExports::fromVectors(origin, size);
}

// Has to read the object, since two RegionXu64 handles can differ in their number of dimensions.
// The fixed-size counterpart ignores its handle.
TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_GetDimensionCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<RegionXu64>(self).dimensionCount()); });
}

TW_EXPORT void* CSharp_Tamrel_RegionXu64_GetOrigin(void* self) noexcept { return RegionXExports::origin(self); }

TW_EXPORT void* CSharp_Tamrel_RegionXu64_GetSize(void* self) noexcept { return RegionXExports::size(self); }

TW_EXPORT void* CSharp_Tamrel_RegionXu64_GetMin(void* self) noexcept { return RegionXExports::min(self); }

TW_EXPORT void* CSharp_Tamrel_RegionXu64_GetMax(void* self) noexcept { return RegionXExports::max(self); }

TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_GetElementCount(void* self) noexcept {
  return RegionXExports::elementCount(self);
}

TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_GetEmpty(void* self) noexcept { return RegionXExports::empty(self); }

// Suffix 0 takes a region and suffix 1 a point. Both arrive as void*, so a mix-up would compile
// and treat one object as the other type.
TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_Contains__SWIG_0(void* self, void* other) noexcept {
  return RegionXExports::containsRegion(self, other);
}

TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_Contains__SWIG_1(void* self, void* point) noexcept {
  return RegionXExports::containsPoint(self, point);
}

TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_Intersect(void* self, void* other) noexcept {
  return RegionXExports::intersect(self, other);
}

TW_EXPORT void* CSharp_Tamrel_RegionXu64_Intersection(void* self, void* other) noexcept {
  // The lambda returns the region by value for held to take over. The check of other is listed
  // first and so comes before self is used.
  return held(tw::cref<RegionXu64, RegionXText>(other),
              [&](const auto& other) { return tw::self<RegionXu64>(self).intersection(other); });
}

TW_EXPORT void* CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(void* self, uint32_t axis, uint64_t index) noexcept {
  // There is no operand to check, so the body is the single part. index is 64 bits wide like the
  // coordinates it selects among, while axis only numbers a dimension.
  return held([&] { return tw::self<RegionXu64>(self).extractSliceFromAxis(axis, index); });
}

TW_EXPORT void* CSharp_Tamrel_RegionXu64_FromIndex(void* index) noexcept {
  // A static builder: there is no self, and the index vector is the one handle involved.
  return held(tw::cref<VectorXu64, VectorXu64Text>(index),
              [&](const auto& index) { return RegionXu64::fromIndex(index); });
}

TW_EXPORT void* CSharp_Tamrel_RegionXu64_CreateFullRegion(void* size) noexcept {
  // The argument is the same kind of vector as in FromIndex, but a null one is reported under the
  // region's SizeType spelling.
  return held(tw::cref<VectorXu64, RegionXSizeText>(size),
              [&](const auto& size) { return RegionXu64::createFullRegion(size); });
}

TW_EXPORT void* CSharp_Tamrel_RegionXu64_ToString(void* self) noexcept { return RegionXExports::toString(self); }

TW_EXPORT uint32_t CSharp_Tamrel_RegionXu64_InternalEqual(void* left, void* right) noexcept {
  return RegionXExports::equal(left, right);
}

// The implicit destructor: the size, then the origin.
TW_EXPORT void CSharp_Tamrel_delete_RegionXu64(void* self) noexcept { tw::destroy<RegionXu64>(self); }

// ---- Region2u64, Region3u64, Region4u64 --------------------------------------------------------

namespace {

// The bodies of the fixed-size regions' own exports. Their origin, size and minimum are inline
// plain copies: there the guard of the shared bodies can only see the allocation of the result.
template <size_t N, class Text, class PointText, class SizeText>
struct FixedRegionExports : RegionExports<tamrel::Region<uint64_t, N>, Text, PointText, SizeText> {
  using R = tamrel::Region<uint64_t, N>;

  // Needs no dimension count, unlike the dynamic-size constructor, because R already fixes N.
  static void* make() {
    return tw::call<tw::Standard>([] { return tw::value_out(R()); });
  }
  static void* fromRegionX(void* region) {
    // Converts from the dynamic-size kind, hence RegionXText and not this region's own Text. The
    // source has its number of dimensions at run time and R has N at compile time; how the two are
    // reconciled is up to R's constructor, which runs under the guard.
    return tw::call<tw::Standard>(tw::cref<RegionXu64, RegionXText>(region),
                                  [&](const auto& region) { return tw::value_out(R(region)); });
  }
  static void* intersection(void* self, void* other) {
    // The result is wrapped by value_out inside the lambda, whereas the dynamic-size version
    // returns the region and lets the holder wrap it. Both give the caller a handle to release.
    return tw::call<tw::Standard>(tw::cref<R, Text>(other), [&](const auto& other) {
      return tw::value_out(tw::self<R>(self).intersection(other));
    });
  }
  static void* slice(void* self, uint32_t axis, uint64_t index) {
    // value_out takes its type from what the library's slice returns, so the kind of handle
    // follows the library's declaration.
    return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<R>(self).extractSliceFromAxis(axis, index)); });
  }
};

}  // namespace

// TEXT must be a string literal: the point and size texts arise by joining adjacent literals, so
// "tamrel::Region< uint64_t,2 >" and "::VectorType" become one string. GetDimensionCount asks a
// static member of R and leaves its handle unnamed, so it reads no object. It and the delete
// export name the region as Exports::R, which is why the template declares that alias publicly.
#define TW_REGION(ALIAS, N, TEXT)                                                                  \
  TW_TEXT(ALIAS##Text, TEXT)                                                                       \
  TW_TEXT(ALIAS##PointText, TEXT "::VectorType")                                                   \
  TW_TEXT(ALIAS##SizeText, TEXT "::SizeType")                                                      \
  using ALIAS##Exports = FixedRegionExports<N, ALIAS##Text, ALIAS##PointText, ALIAS##SizeText>;    \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_0() noexcept { return ALIAS##Exports::make(); }\
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_1(void* origin, void* size) noexcept {         \
    return ALIAS##Exports::fromVectors(origin, size);      \
  }                                                                                                \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_2(void* region) noexcept {                     \
    return ALIAS##Exports::fromRegionX(region);                                                    \
  }                                                                                                \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_3(void* other) noexcept {                      \
    return ALIAS##Exports::copy(other);                                                      \
  }                                                                                                \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_GetDimensionCount(void*) noexcept {                   \
    return tw::size_out(ALIAS##Exports::R::dimensionCount());                                      \
  }                                                                                                \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_GetOrigin(void* self) noexcept { return ALIAS##Exports::origin(self); } \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_GetSize(void* self) noexcept { return ALIAS##Exports::size(self); } \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_GetMin(void* self) noexcept { return ALIAS##Exports::min(self); } \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_GetMax(void* self) noexcept { return ALIAS##Exports::max(self); } \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_GetElementCount(void* self) noexcept {                \
    return ALIAS##Exports::elementCount(self);                                                     \
  }                                                                                                \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_GetEmpty(void* self) noexcept { return ALIAS##Exports::empty(self); } \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_Contains__SWIG_0(void* self, void* other) noexcept {  \
    return ALIAS##Exports::containsRegion(self, other);                                      \
  }                                                                                                \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_Contains__SWIG_1(void* self, void* point) noexcept {  \
    return ALIAS##Exports::containsPoint(self, point);                        \
  }                                                                                                \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_Intersect(void* self, void* other) noexcept {         \
    return ALIAS##Exports::intersect(self, other);                                           \
  }                                                                                                \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_Intersection(void* self, void* other) noexcept {         \
    return ALIAS##Exports::intersection(self, other);                                        \
  }                                                                                                \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_ExtractSliceFromAxis(void* self, uint32_t axis, uint64_t index) noexcept { \
    return ALIAS##Exports::slice(self, axis, index);                                               \
  }                                                                                                \
  TW_EXPORT void* CSharp_Tamrel_##ALIAS##_ToString(void* self) noexcept { return ALIAS##Exports::toString(self); } \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_InternalEqual(void* left, void* right) noexcept {   \
    return ALIAS##Exports::equal(left, right);                                             \
  }                                                                                                \
  TW_EXPORT void CSharp_Tamrel_delete_##ALIAS(void* self) noexcept { tw::destroy<ALIAS##Exports::R>(self); }

// The digit in the alias, N and the number in the text state the same size three times and have to
// be changed together. Nothing ties them to each other at compile time.
TW_REGION(Region2u64, 2, "tamrel::Region< uint64_t,2 >")
TW_REGION(Region3u64, 3, "tamrel::Region< uint64_t,3 >")
TW_REGION(Region4u64, 4, "tamrel::Region< uint64_t,4 >")
#undef TW_REGION
