// The fixed-size regions Region2u64, Region3u64, Region4u64 through the C ABI, one typed suite.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tamrel/Region.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using Coordinates = std::vector<uint64_t>;

// The library's region behind a handle of N dimensions.
template <uint32_t N>
const tamrel::Region<uint64_t, N>& object(void* handle) {
  // A void* carries no type, so the cast is right only for a handle made by the exports of the
  // same N. The handle must not be null, and the reference lasts only as long as the handle.
  return *static_cast<tamrel::Region<uint64_t, N>*>(handle);
}

// Token pasting builds the export names, so with A = Region2u64 the member New points to
// CSharp_Tamrel_new_Region2u64__SWIG_0. The test bodies can then call A::New for whichever type
// they run with. The parameter is N_ because a parameter called N would also replace the name of
// the member N.
#define TW_REGION_API(A, V, N_, TEXT)                                            \
  struct A {                                                                     \
    static constexpr uint32_t N = N_;                                            \
    static constexpr const char* text = TEXT;                                    \
    static constexpr auto New = &CSharp_Tamrel_new_##A##__SWIG_0;                \
    static constexpr auto FromVectors = &CSharp_Tamrel_new_##A##__SWIG_1;        \
    static constexpr auto FromRegionX = &CSharp_Tamrel_new_##A##__SWIG_2;        \
    static constexpr auto Copy = &CSharp_Tamrel_new_##A##__SWIG_3;               \
    static constexpr auto DimensionCount = &CSharp_Tamrel_##A##_GetDimensionCount; \
    static constexpr auto Origin = &CSharp_Tamrel_##A##_GetOrigin;               \
    static constexpr auto Size = &CSharp_Tamrel_##A##_GetSize;                   \
    static constexpr auto Min = &CSharp_Tamrel_##A##_GetMin;                     \
    static constexpr auto Max = &CSharp_Tamrel_##A##_GetMax;                     \
    static constexpr auto ElementCount = &CSharp_Tamrel_##A##_GetElementCount;   \
    static constexpr auto Empty = &CSharp_Tamrel_##A##_GetEmpty;                 \
    static constexpr auto Contains = &CSharp_Tamrel_##A##_Contains__SWIG_0;      \
    static constexpr auto ContainsPoint = &CSharp_Tamrel_##A##_Contains__SWIG_1; \
    static constexpr auto Intersect = &CSharp_Tamrel_##A##_Intersect;            \
    static constexpr auto Intersection = &CSharp_Tamrel_##A##_Intersection;      \
    static constexpr auto Slice = &CSharp_Tamrel_##A##_ExtractSliceFromAxis;     \
    static constexpr auto ToString = &CSharp_Tamrel_##A##_ToString;              \
    static constexpr auto Equal = &CSharp_Tamrel_##A##_InternalEqual;            \
    static constexpr auto Delete = &CSharp_Tamrel_delete_##A;                    \
    static constexpr auto NewVector = &CSharp_Tamrel_new_##V##__SWIG_0;          \
    static constexpr auto VectorAt = &CSharp_Tamrel_##V##_At;                    \
    static constexpr auto VectorSetAt = &CSharp_Tamrel_##V##_SetAt;              \
    static constexpr auto DeleteVector = &CSharp_Tamrel_delete_##V;              \
  };
// The text must match the type name in the library's null messages character for character, spaces
// included: NullArgumentsReportTheFirstInOrder appends " const & is null" and similar endings to
// it.
TW_REGION_API(Region2u64, Vector2u64, 2, "tamrel::Region< uint64_t,2 >")
TW_REGION_API(Region3u64, Vector3u64, 3, "tamrel::Region< uint64_t,3 >")
TW_REGION_API(Region4u64, Vector4u64, 4, "tamrel::Region< uint64_t,4 >")
#undef TW_REGION_API

template <class A>
class Regions : public Caller {
 protected:
  static constexpr uint32_t N = A::N;

  // This override replaces the base version, so Caller::TearDown has to be called explicitly.
  // GoogleTest runs TearDown after a failed assertion too, which is why the tracked handles are
  // released here and not at the end of a test body.
  void TearDown() override {
    for (void* v : vectors_) A::DeleteVector(v);
    for (void* r : regions_) A::Delete(r);
    Caller::TearDown();
  }
  // N coordinates counting up from first by step; they live until the end of the test.
  void* Vec(uint64_t first, uint64_t step = 1) {
    // For N = 3, Vec(10) holds 10, 11, 12 and Vec(5, 0) holds 5, 5, 5. Different values per axis
    // make swapped axes show up in a comparison.
    void* v = A::NewVector();
    for (uint32_t i = 0; i < N; ++i) A::VectorSetAt(v, i, first + i * step);
    vectors_.push_back(v);
    return v;
  }
  // Uses the same formula as Vec, so Coords(5) is the expected reading of Vec(5). Change both
  // together.
  static Coordinates Coords(uint64_t first, uint64_t step = 1) {
    Coordinates c(N);
    for (uint32_t i = 0; i < N; ++i) c[i] = first + i * step;
    return c;
  }
  // The sizes count up like the origins: Region(5, 2) with N = 2 has origin 5, 6 and size 2, 3.
  // For equal sizes on all axes, call FromVectors with Vec(size, 0) instead.
  void* Region(uint64_t origin, uint64_t size) {
    void* r = A::FromVectors(Vec(origin), Vec(size));
    EXPECT_NE(r, nullptr);
    regions_.push_back(r);
    return r;
  }
  // Reads and frees a vector result.
  static Coordinates Taken(void* v) {
    // ASSERT_NE works only in functions returning void, hence EXPECT_NE and an early return. The
    // empty result differs from any expected list of N coordinates, so the caller's comparison
    // fails as well.
    EXPECT_NE(v, nullptr);
    if (!v) return {};
    Coordinates c(N);
    for (uint32_t i = 0; i < N; ++i) c[i] = A::VectorAt(v, i);
    A::DeleteVector(v);
    return c;
  }
  // Checks and frees a region result.
  void ExpectRegion(void* r, const Coordinates& origin, const Coordinates& size) {
    // Takes ownership of r, which the caller must not use or delete afterwards. A null r ends only
    // this helper; the test goes on.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Taken(A::Origin(r)), origin);
    EXPECT_EQ(Taken(A::Size(r)), size);
    A::Delete(r);
  }
  // A dynamic-size region of count axes, origin 1, 2, ... and size 10 on every axis.
  void* RegionX(uint32_t count) {
    // The count is a parameter and not N, so that a test can ask for a region that does not fit A.
    // The two vectors are freed here, while the returned region is not tracked and must be deleted
    // by the caller.
    void* origin = CSharp_Tamrel_new_VectorXu64__SWIG_1(count);
    void* size = CSharp_Tamrel_new_VectorXu64__SWIG_1(count);
    for (uint32_t i = 0; i < count; ++i) {
      CSharp_Tamrel_VectorXu64_SetAt(origin, i, 1 + i);
      CSharp_Tamrel_VectorXu64_SetAt(size, i, 10);
    }
    void* r = CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, size);
    CSharp_Tamrel_delete_VectorXu64(origin);
    CSharp_Tamrel_delete_VectorXu64(size);
    return r;
  }

 private:
  // Holds only handles made by Vec and Region. A handle that a test frees itself, or passes to
  // Taken or ExpectRegion, must stay out of these lists or it would be freed twice.
  std::vector<void*> vectors_, regions_;
};

using Aliases = ::testing::Types<Region2u64, Region3u64, Region4u64>;
TYPED_TEST_SUITE(Regions, Aliases);

TYPED_TEST(Regions, ConstructionAndCorners) {
  using A = TypeParam;
  // The fixture is a base class that depends on the type parameter, so a plain N would not be
  // found there. It is taken from A again, as a constant that object<N> can use.
  constexpr uint32_t N = A::N;
  // The dimension count is the constant N; the handle is not read.
  EXPECT_EQ(A::DimensionCount(nullptr), N);

  void* empty = A::New();
  EXPECT_EQ(this->Taken(A::Origin(empty)), Coordinates(N, 0));
  EXPECT_EQ(A::Empty(empty), 1u);
  // An empty region has no last element, so the export returns null and reports an error. The
  // expected text comes from making the same call on the library object, so it is not spelled out
  // here.
  EXPECT_EQ(A::Max(empty), nullptr);
  this->ExpectError(Error::Application, library_what([&] { object<N>(empty).max(); }));
  A::Delete(empty);

  void* r = this->Region(5, 2);  // origin 5, 6, ...; size 2, 3, ...
  EXPECT_EQ(this->Taken(A::Origin(r)), this->Coords(5));
  EXPECT_EQ(this->Taken(A::Size(r)), this->Coords(2));
  // The minimum is the origin, each call a vector of its own.
  void* min1 = A::Min(r);
  // Both vectors must be alive when the pointers are compared. If the first were freed earlier,
  // the second could get the same address.
  void* min2 = A::Min(r);
  EXPECT_NE(min1, min2);
  EXPECT_EQ(this->Taken(min1), this->Coords(5));
  EXPECT_EQ(this->Taken(min2), this->Coords(5));
  // The maximum is the last coordinate inside, origin + size - 1. For N = 3 that gives 6, 8, 10,
  // and the element count is 2 * 3 * 4 = 24.
  Coordinates max(N);
  uint64_t count = 1;
  for (uint32_t i = 0; i < N; ++i) {
    max[i] = 5 + i + 2 + i - 1;
    count *= 2 + i;
  }
  EXPECT_EQ(this->Taken(A::Max(r)), max);
  EXPECT_EQ(A::ElementCount(r), count);
  EXPECT_EQ(A::Empty(r), 0u);

  void* copy = A::Copy(r);
  EXPECT_EQ(A::Equal(copy, r), 1u);
  EXPECT_EQ(A::Equal(copy, this->Region(5, 3)), 0u);
  A::Delete(copy);
  A::Delete(nullptr);
}

TYPED_TEST(Regions, FromADynamicSizeRegion) {
  using A = TypeParam;
  constexpr uint32_t N = A::N;
  void* same = this->RegionX(N);
  this->ExpectRegion(A::FromRegionX(same), this->Coords(1), Coordinates(N, 10));
  CSharp_Tamrel_delete_RegionXu64(same);

  // One axis too many for A, so the conversion has to fail instead of dropping the extra axis.
  void* other = this->RegionX(N + 1);
  EXPECT_EQ(A::FromRegionX(other), nullptr);
  this->ExpectInvalid(
      library_what([&] { tamrel::Region<uint64_t, N>{*static_cast<tamrel::RegionXu64*>(other)}; }));
  CSharp_Tamrel_delete_RegionXu64(other);
  EXPECT_EQ(A::FromRegionX(nullptr), nullptr);
  this->ExpectNull("tamrel::RegionX< uint64_t > const & is null");
}

TYPED_TEST(Regions, ContainmentIntersectionAndSlices) {
  using A = TypeParam;
  constexpr uint32_t N = A::N;
  void* box = this->Region(10, 0);  // origin 10, 11, ...; size 0, 1, ...: empty
  // Made with FromVectors directly because Region would let the sizes grow from axis to axis.
  // These handles are therefore not tracked and are deleted at the end of the test.
  void* big = A::FromVectors(this->Vec(10), this->Vec(5, 0));  // 10 + i to 14 + i on axis i
  void* inner = A::FromVectors(this->Vec(11), this->Vec(2, 0));
  void* shifted = A::FromVectors(this->Vec(13), this->Vec(5, 0));
  EXPECT_EQ(A::Contains(big, inner), 1u);
  EXPECT_EQ(A::Contains(inner, big), 0u);
  EXPECT_EQ(A::Contains(big, box), 1u);  // an empty region is contained anywhere
  EXPECT_EQ(A::Contains(big, shifted), 0u);
  EXPECT_EQ(A::Intersect(big, shifted), 1u);
  EXPECT_EQ(A::Intersect(big, box), 0u);
  EXPECT_EQ(A::ContainsPoint(big, this->Vec(10)), 1u);     // the lower corner
  EXPECT_EQ(A::ContainsPoint(big, this->Vec(14, 0)), 1u);  // on the upper face of axis 0
  EXPECT_EQ(A::ContainsPoint(big, this->Vec(15, 0)), 0u);  // one past it
  // The step of 2 gives 9, 11, 13, 15, which is inside big on all axes but axis 0. Vec(9) would
  // also miss on axis 1, where big starts at 11, and would not test axis 0 alone.
  EXPECT_EQ(A::ContainsPoint(big, this->Vec(9, 2)), 0u);   // one before it
  // On axis i, big ends at 14 + i and shifted starts at 13 + i, so two coordinates are shared.
  this->ExpectRegion(A::Intersection(big, shifted), this->Coords(13), Coordinates(N, 2));

  // A slice on the last axis at an index that needs all 64 bits.
  const uint64_t far = (1ull << 40) + 1;
  // Covers far to far + 2 on every axis, so far + 2 is the last valid slice index and far + 3 the
  // first invalid one. Axes run from 0 to N - 1, which makes N itself invalid.
  void* deep = A::FromVectors(this->Vec(far, 0), this->Vec(3, 0));
  Coordinates origin(N, far), size(N, 3);
  origin[N - 1] = far + 2;
  size[N - 1] = 1;
  this->ExpectRegion(A::Slice(deep, N - 1, far + 2), origin, size);
  EXPECT_EQ(A::Slice(deep, N, far), nullptr);
  this->ExpectInvalid(library_what([&] { object<N>(deep).extractSliceFromAxis(N, far); }));
  EXPECT_EQ(A::Slice(deep, 0, far + 3), nullptr);
  this->ExpectInvalid(library_what([&] { object<N>(deep).extractSliceFromAxis(0, far + 3); }));

  std::string text = "{origin: [";
  for (uint32_t i = 0; i < N; ++i) text += (i ? ", " : "") + std::to_string(11 + i);
  text += "], size: [";
  for (uint32_t i = 0; i < N; ++i) text += (i ? ", " : "") + std::to_string(2);
  EXPECT_EQ(this->Take(A::ToString(inner)), text + "]}");
  // box is left out because it came from Region and TearDown deletes it.
  for (void* r : {big, inner, shifted, deep}) A::Delete(r);
}

TYPED_TEST(Regions, NullArgumentsReportTheFirstInOrder) {
  using A = TypeParam;
  const std::string text = A::text;
  const std::string constRef = text + " const & is null";
  void* r = this->Region(0, 1);
  struct Case {
    // The exports return either a pointer or an integer; the ! in the lambdas turns both into one
    // bool.
    std::function<bool()> callReturnsZero;
    std::string message;
  };
  // Where both arguments are null, the message must name the first one. Equal words its first
  // parameter without const, which tells its two arguments apart.
  const Case cases[] = {
      {[&] { return !A::FromVectors(nullptr, nullptr); }, text + "::VectorType const & is null"},
      {[&] { return !A::FromVectors(this->Vec(0), nullptr); }, text + "::SizeType const & is null"},
      {[&] { return !A::Copy(nullptr); }, constRef},
      {[&] { return !A::Contains(r, nullptr); }, constRef},
      {[&] { return !A::ContainsPoint(r, nullptr); }, text + "::VectorType const & is null"},
      {[&] { return !A::Intersect(r, nullptr); }, constRef},
      {[&] { return !A::Intersection(r, nullptr); }, constRef},
      {[&] { return !A::Equal(nullptr, nullptr); }, text + " & is null"},
      {[&] { return !A::Equal(r, nullptr); }, constRef},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(c.callReturnsZero());
    this->ExpectNull(c.message);
  }
}

}  // namespace
