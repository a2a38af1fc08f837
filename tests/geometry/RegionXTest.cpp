// The dynamic-size region RegionXu64 through the C ABI, with its vectors made as a managed caller
// makes them (new_VectorXu64__SWIG_1 and SetAt).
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
using tamrel::RegionXu64;
using tamrel::VectorXu64;
using Coordinates = std::vector<uint64_t>;

// Only the type name, to be completed by the tests, whereas the next two are whole messages.
// VectorType and SizeType are both passed as VectorXu64 handles, so the wording shows which
// argument was null.
const char kRegion[] = "tamrel::RegionX< uint64_t >";
const char kVectorType[] = "tamrel::RegionX< uint64_t >::VectorType const & is null";
const char kSizeType[] = "tamrel::RegionX< uint64_t >::SizeType const & is null";
const uint64_t kMax = UINT64_MAX;

// The library's objects behind the handles.
const RegionXu64& region(void* handle) { return *static_cast<RegionXu64*>(handle); }
// Like region, this borrows the object: the handle keeps ownership, must not be null and must
// outlive the reference.
const VectorXu64& vector(void* handle) { return *static_cast<VectorXu64*>(handle); }

class RegionsX : public Caller {
 protected:
  // Frees what Vec and Region recorded, also when a test stopped early at an ASSERT, and then lets
  // the base class finish.
  void TearDown() override {
    for (void* v : vectors_) CSharp_Tamrel_delete_VectorXu64(v);
    for (void* r : regions_) CSharp_Tamrel_delete_RegionXu64(r);
    Caller::TearDown();
  }
  // A vector that lives until the end of the test.
  void* Vec(const Coordinates& values) {
    // The number of dimensions is fixed by the constructor argument, then SetAt fills in one
    // coordinate after another. Vec({1, 2, 3}) makes a vector of three dimensions.
    void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(static_cast<uint32_t>(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i) CSharp_Tamrel_VectorXu64_SetAt(v, i, values[i]);
    vectors_.push_back(v);
    return v;
  }
  // A region that lives until the end of the test.
  void* Region(const Coordinates& origin, const Coordinates& size) {
    // Both vectors are tracked by Vec, so a test can pass plain lists and has nothing to free.
    void* r = CSharp_Tamrel_new_RegionXu64__SWIG_3(Vec(origin), Vec(size));
    EXPECT_NE(r, nullptr);
    regions_.push_back(r);
    return r;
  }
  // The length is asked of the vector itself, so a result with the wrong number of dimensions
  // gives a list of another length and fails the comparison. The vector is not freed.
  static Coordinates Read(void* v) {
    Coordinates values(CSharp_Tamrel_VectorXu64_Size(v));
    for (uint32_t i = 0; i < values.size(); ++i) values[i] = CSharp_Tamrel_VectorXu64_At(v, i);
    return values;
  }
  // Reads and frees a vector result.
  static Coordinates Taken(void* v) {
    // A null result is recorded as a failure and read as an empty list, which keeps Read from
    // being called on null.
    EXPECT_NE(v, nullptr);
    if (!v) return {};
    Coordinates values = Read(v);
    CSharp_Tamrel_delete_VectorXu64(v);
    return values;
  }
  // Checks and frees a region result.
  void ExpectRegion(void* r, const Coordinates& origin, const Coordinates& size) {
    // Consumes r: the region is deleted after the comparison, so pass a fresh result and not a
    // handle from Region.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetOrigin(r)), origin);
    EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetSize(r)), size);
    CSharp_Tamrel_delete_RegionXu64(r);
  }

 private:
  std::vector<void*> vectors_, regions_;
};

TEST_F(RegionsX, FromOriginAndSize) {
  void* origin = Vec({1, 2, 3});
  void* size = Vec({4, 5, 6});
  // Made with the export and not with Region, because the test deletes this region halfway
  // through.
  void* r = CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, size);
  ASSERT_NE(r, nullptr);
  // The library copied both vectors: they stay the caller's.
  CSharp_Tamrel_VectorXu64_SetAt(origin, 0, 99);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetDimensionCount(r), 3u);
  EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetOrigin(r)), (Coordinates{1, 2, 3}));
  EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetSize(r)), (Coordinates{4, 5, 6}));
  EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetMin(r)), (Coordinates{1, 2, 3}));
  // The last coordinate on each axis is origin + size - 1: 1 + 4 - 1 = 4, 2 + 5 - 1 = 6 and 3 + 6
  // - 1 = 8.
  EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetMax(r)), (Coordinates{4, 6, 8}));
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetElementCount(r), 120u);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetEmpty(r), 0u);
  EXPECT_EQ(Take(CSharp_Tamrel_RegionXu64_ToString(r)), "{origin: [1, 2, 3], size: [4, 5, 6]}");

  // A returned vector is the caller's own copy: changing it leaves the region as it was.
  void* got = CSharp_Tamrel_RegionXu64_GetSize(r);
  // If this vector shared storage with the region, a size of 0 on axis 1 would bring the element
  // count below from 120 down to 0.
  CSharp_Tamrel_VectorXu64_SetAt(got, 1, 0);
  CSharp_Tamrel_delete_VectorXu64(got);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetElementCount(r), 120u);

  // The copy constructor makes an equal, independent region.
  void* copy = CSharp_Tamrel_new_RegionXu64__SWIG_1(r);
  // The source goes first, so the comparisons below can succeed only if the copy holds its own
  // data.
  CSharp_Tamrel_delete_RegionXu64(r);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_InternalEqual(copy, Region({1, 2, 3}, {4, 5, 6})), 1u);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_InternalEqual(copy, Region({1, 2, 3}, {4, 5, 7})), 0u);
  // Regions of different dimension counts are simply unequal. That differs from Contains and
  // Intersect, which report an error for them.
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_InternalEqual(copy, Region({1, 2}, {4, 5})), 0u);
  CSharp_Tamrel_delete_RegionXu64(copy);
  CSharp_Tamrel_delete_RegionXu64(nullptr);
}

TEST_F(RegionsX, EmptyRegionsAndCounts) {
  // The argument is the number of dimensions. With no sizes given the region is empty, so its
  // count is 0 and it has no maximum.
  void* r = CSharp_Tamrel_new_RegionXu64__SWIG_0(2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetDimensionCount(r), 2u);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetEmpty(r), 1u);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetElementCount(r), 0u);
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetMax(r), nullptr);
  ExpectError(Error::Application, library_what([&] { region(r).max(); }));
  CSharp_Tamrel_delete_RegionXu64(r);

  // 65536 x 65537 = 2^32 + 65536 elements come back as the low 32 bits.
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetElementCount(Region({0, 0}, {65536, 65537})), 65536u);
  // 2^32 * 2^32 = 2^64 does not fit into 64 bits, so here the library itself fails. The returned 0
  // looks like the count of an empty region, and only the reported error tells the two apart.
  void* huge = Region({0, 0}, {1ull << 32, 1ull << 32});
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_GetElementCount(huge), 0u);
  ExpectError(Error::Application, library_what([&] { region(huge).elementCount(); }));
  // The last coordinate is reachable; one beyond is not.
  EXPECT_EQ(Taken(CSharp_Tamrel_RegionXu64_GetMax(Region({kMax - 1}, {2}))), Coordinates{kMax});
}

TEST_F(RegionsX, RejectedConstruction) {
  void* two = Vec({1, 2});
  void* three = Vec({1, 2, 3});
  EXPECT_EQ(CSharp_Tamrel_new_RegionXu64__SWIG_3(two, three), nullptr);
  ExpectInvalid(library_what([&] { RegionXu64(vector(two), vector(three)); }));
  // Used as an origin with two as the size: axis 1 would start at kMax and span 2 coordinates,
  // ending past the largest 64-bit value. Axis 0 is valid, so axis 1 alone causes the rejection.
  void* top = Vec({0, kMax});
  EXPECT_EQ(CSharp_Tamrel_new_RegionXu64__SWIG_3(top, two), nullptr);
  ExpectInvalid(library_what([&] { RegionXu64(vector(top), vector(two)); }));
  // Above the allocation cap: the library's Error, nothing allocated.
  EXPECT_EQ(CSharp_Tamrel_new_RegionXu64__SWIG_0(0xFFFFFFFFu), nullptr);
  ExpectError(Error::Application, library_what([] { RegionXu64{size_t(0xFFFFFFFFu)}; }));
}

TEST_F(RegionsX, ContainmentAndIntersection) {
  // contains is asked in one direction only, whether the first region holds the second. intersects
  // and the common region are checked in both directions and must agree.
  struct Case {
    Coordinates origin, size;  // of the second region; the first is origin {10, 20}, size {5, 5}
    uint32_t contains, intersects;
    Coordinates commonOrigin, commonSize;
  };
  // The common origin is the larger origin per axis, and the size runs to the smaller end. For {5,
  // 15} with size {6, 6}, axis 0 covers 5 to 10 and shares only 10 with the first region. For {15,
  // 20} the first region ends at 14, so the size on axis 0 is 0: disjoint regions give an empty
  // region, not null.
  const Case cases[] = {
      {{10, 20}, {5, 5}, 1, 1, {10, 20}, {5, 5}},   // the same
      {{11, 21}, {2, 3}, 1, 1, {11, 21}, {2, 3}},   // inside
      {{12, 22}, {3, 3}, 1, 1, {12, 22}, {3, 3}},   // touching the upper corner from inside
      {{12, 22}, {4, 3}, 0, 1, {12, 22}, {3, 3}},   // one past on axis 0
      {{5, 15}, {6, 6}, 0, 1, {10, 20}, {1, 1}},    // overlapping one corner element
      {{15, 20}, {5, 5}, 0, 0, {15, 20}, {0, 5}},   // adjacent on axis 0: disjoint
      {{0, 0}, {100, 100}, 0, 1, {10, 20}, {5, 5}}, // around it
      {{30, 40}, {0, 0}, 1, 0, {30, 40}, {0, 0}},   // the empty region is contained anywhere
  };
  void* first = Region({10, 20}, {5, 5});
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.origin) + " " + ::testing::PrintToString(c.size));
    // This region is tracked and lives until the end of the test, while the two intersections are
    // freed by ExpectRegion.
    void* second = Region(c.origin, c.size);
    EXPECT_EQ(CSharp_Tamrel_RegionXu64_Contains__SWIG_0(first, second), c.contains);
    EXPECT_EQ(CSharp_Tamrel_RegionXu64_Intersect(first, second), c.intersects);
    EXPECT_EQ(CSharp_Tamrel_RegionXu64_Intersect(second, first), c.intersects);
    ExpectRegion(CSharp_Tamrel_RegionXu64_Intersection(first, second), c.commonOrigin, c.commonSize);
    ExpectRegion(CSharp_Tamrel_RegionXu64_Intersection(second, first), c.commonOrigin, c.commonSize);
  }
  struct PointCase {
    Coordinates point;
    uint32_t inside;
  };
  // The first region covers 10 to 14 on axis 0 and 20 to 24 on axis 1. {14, 24} is its last
  // element, and the three points outside miss by one on a single axis.
  const PointCase points[] = {{{10, 20}, 1}, {{14, 24}, 1}, {{15, 24}, 0}, {{9, 22}, 0}, {{12, 25}, 0}};
  for (const auto& p : points)
    EXPECT_EQ(CSharp_Tamrel_RegionXu64_Contains__SWIG_1(first, Vec(p.point)), p.inside)
        << ::testing::PrintToString(p.point);
}

TEST_F(RegionsX, MismatchedDimensionCountsAreRejected) {
  // For mismatched dimensions the exports return 0, the same value as an ordinary "no". Checking
  // the error after every call is what separates the two.
  void* flat = Region({0, 0}, {4, 4});
  void* deep = Region({0, 0, 0}, {4, 4, 4});
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_Contains__SWIG_0(flat, deep), 0u);
  ExpectInvalid(library_what([&] { region(flat).contains(region(deep)); }));
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_Intersect(deep, flat), 0u);
  ExpectInvalid(library_what([&] { region(deep).intersect(region(flat)); }));
  void* point = Vec({1});
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_Contains__SWIG_1(flat, point), 0u);
  ExpectInvalid(library_what([&] { region(flat).contains(vector(point)); }));
}

// The four by-value results pass through the result holder; a failure reports once, returns
// null and leaves nothing behind.
TEST_F(RegionsX, ResultsThroughTheHolder) {
  const uint64_t far = (1ull << 40) + 7;  // needs all 64 bits of the index
  // Covers 1 to 3 on axis 0 and far to far + 9 on axis 1; the slices and failures below are chosen
  // around these limits.
  void* r = Region({1, far}, {3, 10});
  ExpectRegion(CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(r, 1, far + 3), {1, far + 3}, {3, 1});
  ExpectRegion(CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(r, 0, 3), {3, far}, {1, 10});
  // A region of one element per axis. At kMax the last coordinate is kMax + 1 - 1 = kMax, so the
  // largest index is still accepted.
  ExpectRegion(CSharp_Tamrel_RegionXu64_FromIndex(Vec({5, kMax})), {5, kMax}, {1, 1});
  // The argument is the size, and the origin is zero with as many dimensions.
  ExpectRegion(CSharp_Tamrel_RegionXu64_CreateFullRegion(Vec({7, 8, 9})), {0, 0, 0}, {7, 8, 9});

  // Each failing export beside the library call it makes.
  struct Failure {
    std::function<void*()> call;
    std::function<void()> library;
  };
  void* line = Region({0}, {1});
  // The first case mixes two axes with one. Axis 2 is one past the last axis of r, far + 10 is one
  // past its last index on axis 1, and 7 lies below its origin there although it equals the low 32
  // bits of far.
  const Failure failures[] = {
      {[&] { return CSharp_Tamrel_RegionXu64_Intersection(r, line); },
       [&] { region(r).intersection(region(line)); }},
      {[&] { return CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(r, 2, 0); },
       [&] { region(r).extractSliceFromAxis(2, 0); }},
      // The axis is zero-extended from 32 bits.
      {[&] { return CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(r, 0x80000000u, 0); },
       [&] { region(r).extractSliceFromAxis(size_t(0x80000000u), 0); }},
      {[&] { return CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(r, 1, far + 10); },
       [&] { region(r).extractSliceFromAxis(1, far + 10); }},
      {[&] { return CSharp_Tamrel_RegionXu64_ExtractSliceFromAxis(r, 1, 7); },
       [&] { region(r).extractSliceFromAxis(1, 7); }},
  };
  // The same library call that fails behind the export supplies the expected message.
  for (const auto& f : failures) {
    EXPECT_EQ(f.call(), nullptr);
    ExpectInvalid(library_what(f.library));
  }
  // The two factories word their null message differently: FromIndex names the vector type,
  // CreateFullRegion the region's SizeType.
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_FromIndex(nullptr), nullptr);
  ExpectNull("tamrel::VectorX< uint64_t > const & is null");
  EXPECT_EQ(CSharp_Tamrel_RegionXu64_CreateFullRegion(nullptr), nullptr);
  ExpectNull(kSizeType);
}

TEST_F(RegionsX, NullArgumentsReportTheFirstInOrder) {
  void* r = Region({0}, {1});
  const std::string constRef = std::string(kRegion) + " const & is null";
  struct Case {
    std::function<bool()> callReturnsZero;
    std::string message;
  };
  // With two null arguments the first is reported, and the cases with a single null show that the
  // other argument is tested too. InternalEqual names its first parameter without const, so the
  // order can be read from the message.
  const Case cases[] = {
      {[&] { return !CSharp_Tamrel_new_RegionXu64__SWIG_3(nullptr, nullptr); }, kVectorType},
      {[&] { return !CSharp_Tamrel_new_RegionXu64__SWIG_3(nullptr, Vec({1})); }, kVectorType},
      {[&] { return !CSharp_Tamrel_new_RegionXu64__SWIG_3(Vec({1}), nullptr); }, kSizeType},
      {[&] { return !CSharp_Tamrel_new_RegionXu64__SWIG_1(nullptr); }, constRef},
      {[&] { return !CSharp_Tamrel_RegionXu64_Contains__SWIG_0(r, nullptr); }, constRef},
      {[&] { return !CSharp_Tamrel_RegionXu64_Contains__SWIG_1(r, nullptr); }, kVectorType},
      {[&] { return !CSharp_Tamrel_RegionXu64_Intersect(r, nullptr); }, constRef},
      {[&] { return !CSharp_Tamrel_RegionXu64_Intersection(r, nullptr); }, constRef},
      {[&] { return !CSharp_Tamrel_RegionXu64_InternalEqual(nullptr, nullptr); }, std::string(kRegion) + " & is null"},
      {[&] { return !CSharp_Tamrel_RegionXu64_InternalEqual(nullptr, r); }, std::string(kRegion) + " & is null"},
      {[&] { return !CSharp_Tamrel_RegionXu64_InternalEqual(r, nullptr); }, constRef},
  };
  // The message is checked directly after its call, before the next case makes another failing
  // one; the trace names the case in a failure report.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(c.callReturnsZero());
    ExpectNull(c.message);
  }
}

}  // namespace
