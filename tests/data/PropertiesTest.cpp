// Spatial directions, spatial calibration, image information and image properties through the
// C ABI. Argument vectors, types and axes are the library's own objects on the stack: a value
// handle is the object's address.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <tamrel/ImageProperties.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::library_what;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageInterpretation;
using tamrel::ImageProperties;
using tamrel::ImageType;
using tamrel::ImageTypeId;
using tamrel::Vector2d;
using tamrel::Vector3d;
using V3 = std::array<double, 3>;
using Shared = std::shared_ptr<ImageProperties>;

// The report texts that several tests share. The wording carries the parameter's type, which lets
// a test with several null arguments tell which one was checked first.
constexpr const char* kVector3dNull = "tamrel::Vector3d const & is null";
constexpr const char* kDirectionsNull = "tamrel::SpatialDirections const & is null";
constexpr const char* kCalibrationNull = "tamrel::SpatialCalibrationProperty const & is null";
constexpr const char* kImageInfoNull = "tamrel::ImageInfoProperty const & is null";
// Image types and data types are passed by value in the library's signatures, and SWIG words a
// null for such a parameter differently from a null reference.
constexpr const char* kImageTypeNull = "Attempt to dereference null tamrel::ImageType";
constexpr const char* kDataTypeNull = "Attempt to dereference null tamrel::DataType";

Vector3d vec3(double x, double y, double z) {
  Vector3d v;
  v.setAt(0, x);
  v.setAt(1, y);
  v.setAt(2, z);
  return v;
}
// Used for value ranges, so the order of the elements matters: low first, then high.
Vector2d vec2(double low, double high) {
  Vector2d v;
  v.setAt(0, low);
  v.setAt(1, high);
  return v;
}
// A Vector3d result: its elements; the handle is freed as the caller's delete export would.
V3 Take3(void* handle) {
  // The failure is recorded but the function goes on. The NaN result below compares unequal even
  // to itself, so the caller's comparison fails as well.
  EXPECT_NE(handle, nullptr);
  if (!handle) return {NAN, NAN, NAN};
  // The handle is freed on return, so it may be passed here once and must not also be given to the
  // fixture. It must not be a pointer to an object on the stack either.
  std::unique_ptr<Vector3d> v(static_cast<Vector3d*>(handle));
  return {v->at(0), v->at(1), v->at(2)};
}
// The same contract as Take3, for a pair: the handle is read once and freed.
std::array<double, 2> Take2(void* handle) {
  EXPECT_NE(handle, nullptr);
  if (!handle) return {NAN, NAN};
  std::unique_ptr<Vector2d> v(static_cast<Vector2d*>(handle));
  return {v->at(0), v->at(1)};
}
// Reduces an axes handle to its number, so that two sets of axes can be compared without keeping
// the objects alive. The handle is freed.
uint64_t TakeAxes(void* handle) {
  EXPECT_NE(handle, nullptr);
  if (!handle) return 0;
  std::unique_ptr<ImageType> t(static_cast<ImageType*>(handle));
  return t->value();
}
// The exports take plain void pointers, so a const object needs its const cast away first. The one
// use passes an object to be compared.
void* ptr(const void* object) { return const_cast<void*>(object); }
// Enumerations cross the C ABI as 32-bit integers.
int32_t flat(ImageInterpretation i) { return static_cast<int32_t>(i); }

// Every handle is stored with the function that frees it, because the four kinds of object have
// different delete exports. Results that a Take function frees and pointers borrowed from an
// ImageProperties must stay out of this list.
class Properties : public Caller {
 protected:
  // Handles made by a test and freed at its end.
  struct Owned {
    void* handle;
    void (*destroy)(void*);
  };
  std::vector<Owned> owned_;
  void TearDown() override {
    // Frees in reverse order of creation, as C++ does for local objects.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->destroy(it->handle);
    Caller::TearDown();
  }
  void* Own(void* handle, void (*destroy)(void*)) {
    // A null is recorded as a failure but stored all the same. The delete exports accept it, as
    // the null-argument tests check.
    EXPECT_NE(handle, nullptr);
    owned_.push_back({handle, destroy});
    return handle;
  }
  void* Directions(void* h) { return Own(h, CSharp_Tamrel_delete_SpatialDirections); }
  void* Calibration(void* h) { return Own(h, CSharp_Tamrel_delete_SpatialCalibrationProperty); }
  void* Info(void* h) { return Own(h, CSharp_Tamrel_delete_ImageInfoProperty); }
  void* Props(void* h) { return Own(h, CSharp_Tamrel_delete_ImageProperties); }

  // A calibration with the given origin, spacing and unit, unit axes.
  void* MakeCalibration(V3 origin, V3 spacing, const char* unit) {
    // The origin, spacing and directions are locals whose addresses serve as handles. They are
    // gone when this returns, so the tests rely on the calibration holding copies.
    Vector3d o = vec3(origin[0], origin[1], origin[2]);
    Vector3d s = vec3(spacing[0], spacing[1], spacing[2]);
    tamrel::SpatialDirections d;
    return Calibration(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(&o, &s, &d, unit));
  }
  void* MakeInfo(DataTypeId id) {
    // The image information is derived from the element type alone, which gives it the two axes of
    // ImageTypeId::IMAGE.
    DataType t(id);
    return Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_2(&t));
  }
  // Properties of a default calibration and the image information of a type.
  void* MakeProperties(DataTypeId id) {
    void* c = Calibration(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_0());
    // The two parts stay with the fixture as objects of their own. Changing them later is not how
    // a test changes the properties: that goes through the borrowed pointers or the setters.
    return Props(CSharp_Tamrel_new_ImageProperties__SWIG_0(c, MakeInfo(id)));
  }
  // An ImageProperties handle is the address of a shared_ptr, unlike the calibration and
  // information handles, which are the address of the object itself. Passing one of those here
  // would misread memory.
  static Shared& Held(void* handle) { return *static_cast<Shared*>(handle); }
};

// ---- spatial directions --------------------------------------------------------------------

TEST_F(Properties, DirectionsDefaultToTheUnitAxes) {
  void* d = Directions(CSharp_Tamrel_new_SpatialDirections__SWIG_0());
  // The parentheses around V3{...} are needed because the preprocessor would otherwise split the
  // macro's arguments at the commas inside the braces.
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetColumnDirection(d)), (V3{1, 0, 0}));
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetRowDirection(d)), (V3{0, 1, 0}));
  // The slice direction is derived from the other two: the cross product (1, 0, 0) x (0, 1, 0) is
  // (0, 0, 1).
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetSliceDirection(d)), (V3{0, 0, 1}));
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialDirections_ToString(d)), "[(1, 0, 0), (0, 1, 0), (0, 0, 1)]");
  ExpectNoReport();
}

TEST_F(Properties, DirectionsFromColumnAndRow) {
  struct Case {
    V3 column, row, slice;
  };
  // The slice is the cross product column x row, scaled to length 1. In the second case (0, 1, 0)
  // x (1, 0, 0) gives (0, 0, -1), so the order of the axes sets the sign. In the last three a
  // plain product of doubles would fail: 1e200 * 1e200 becomes infinity and 1e-200 * 1e-200
  // becomes 0, so the axes have to be scaled before they are multiplied.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 2, 0}, {0, 0, 0.5}, {1, 0, 0}},  // the slice direction has unit length
      {{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1}},       // lengths whose product overflows
      {{0, 0, 1e-200}, {1e-200, 0, 0}, {0, 1, 0}},     // lengths whose squares underflow
      {{0, 3e-320, 0}, {0, 0, -4e-320}, {-1, 0, 0}},   // subnormal components
  };
  for (const auto& c : cases) {
    Vector3d column = vec3(c.column[0], c.column[1], c.column[2]);
    Vector3d row = vec3(c.row[0], c.row[1], c.row[2]);
    void* d = CSharp_Tamrel_new_SpatialDirections__SWIG_1(&column, &row);
    // Stops before a null handle reaches the getters, and names the column, since several cases
    // share this code.
    ASSERT_NE(d, nullptr) << "column " << c.column[0] << " " << c.column[1] << " " << c.column[2];
    Directions(d);
    // Column and row come back exactly as given. For instance (0, 2, 0) is not shortened to length
    // 1, unlike the derived slice.
    EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetColumnDirection(d)), c.column);
    EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetRowDirection(d)), c.row);
    // Doubles are compared with ==, which takes -0 and 0 as equal, so the sign of a zero component
    // in the cross product does not matter.
    EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetSliceDirection(d)), c.slice);
  }
  ExpectNoReport();
}

TEST_F(Properties, DirectionsRejectZeroAndSkewAxes) {
  struct Case {
    V3 column, row;
  };
  // In the last case the dot product is 1 * 1 + 0 * 1 + 0 * 0 = 1 and not 0, so the axes are not
  // perpendicular. A zero axis has no direction at all.
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 0}},  // a zero column
      {{1, 0, 0}, {0, 0, 0}},  // a zero row
      {{1, 0, 0}, {1, 1, 0}},  // skew
  };
  for (const auto& c : cases) {
    Vector3d column = vec3(c.column[0], c.column[1], c.column[2]);
    Vector3d row = vec3(c.row[0], c.row[1], c.row[2]);
    EXPECT_EQ(CSharp_Tamrel_new_SpatialDirections__SWIG_1(&column, &row), nullptr);
    ExpectInvalid(library_what([&] { tamrel::SpatialDirections(column, row); }));
  }
}

TEST_F(Properties, DirectionGettersAndCopiesAreIndependent) {
  Vector3d column = vec3(0, 0, 1), row = vec3(1, 0, 0);
  void* d = Directions(CSharp_Tamrel_new_SpatialDirections__SWIG_1(&column, &row));
  void* copy = Directions(CSharp_Tamrel_new_SpatialDirections__SWIG_2(d));
  // A directions handle is the object's own address, so here different pointers do mean different
  // objects.
  EXPECT_NE(copy, d);
  EXPECT_EQ(CSharp_Tamrel_SpatialDirections_InternalEqual(copy, d), 1u);
  // Writes to the field directly, without the constructor's checks, to make the copy differ from
  // its source in a single component.
  static_cast<tamrel::SpatialDirections*>(copy)->rowDirection.setAt(0, -1);
  EXPECT_EQ(CSharp_Tamrel_SpatialDirections_InternalEqual(copy, d), 0u);

  void* got = CSharp_Tamrel_SpatialDirections_GetColumnDirection(d);
  static_cast<Vector3d*>(got)->setAt(2, 7);
  // Reads the changed result and frees it in one go. The next line then asks the object again and
  // must still get 1, not 7.
  EXPECT_EQ(Take3(got), (V3{0, 0, 7}));
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetColumnDirection(d)), (V3{0, 0, 1}));
  ExpectNoReport();
}

TEST_F(Properties, DirectionsNullArguments) {
  Vector3d v = vec3(1, 0, 0);
  tamrel::SpatialDirections d;
  // The report has the same text for either argument, so each position needs its own call with the
  // other one valid.
  EXPECT_EQ(CSharp_Tamrel_new_SpatialDirections__SWIG_1(nullptr, &v), nullptr);
  ExpectNull(kVector3dNull);
  EXPECT_EQ(CSharp_Tamrel_new_SpatialDirections__SWIG_1(&v, nullptr), nullptr);
  ExpectNull(kVector3dNull);
  EXPECT_EQ(CSharp_Tamrel_new_SpatialDirections__SWIG_2(nullptr), nullptr);
  ExpectNull(kDirectionsNull);
  // With two nulls the report is the left operand's text, without const, so the left side is
  // checked first.
  EXPECT_EQ(CSharp_Tamrel_SpatialDirections_InternalEqual(nullptr, nullptr), 0u);
  ExpectNull("tamrel::SpatialDirections & is null");
  EXPECT_EQ(CSharp_Tamrel_SpatialDirections_InternalEqual(&d, nullptr), 0u);
  ExpectNull(kDirectionsNull);
  CSharp_Tamrel_delete_SpatialDirections(nullptr);
  ExpectNoReport();
}

// ---- spatial calibration -------------------------------------------------------------------

TEST_F(Properties, CalibrationConstructorsFillTheirParts) {
  // The numbers are exact in binary, so the comparisons and the printed text below need no
  // tolerance.
  Vector3d origin = vec3(-1.5, 2, 3), spacing = vec3(0.5, 0.25, 4);
  Vector3d column = vec3(0, 1, 0), row = vec3(1, 0, 0);
  // In swapped the column is y and the row x, which makes the slice (0, 0, -1). It differs from
  // the unit axes in all three directions.
  tamrel::SpatialDirections swapped(column, row), unit;
  struct Case {
    void* handle;
    V3 origin, spacing;
    const tamrel::SpatialDirections* directions;
    const char* unit;
  };
  // The handles are created while this table is filled and pass to the fixture inside the loop.
  // Each row supplies one more argument than the row before. What is missing must take its
  // default: origin 0, spacing 1, unit axes and an empty unit.
  const Case cases[] = {
      {CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_0(), {0, 0, 0}, {1, 1, 1}, &unit, ""},
      {CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_1(&origin), {-1.5, 2, 3}, {1, 1, 1}, &unit, ""},
      {CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_2(&origin, &spacing), {-1.5, 2, 3}, {0.5, 0.25, 4},
       &unit, ""},
      {CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_3(&origin, &spacing, &swapped), {-1.5, 2, 3},
       {0.5, 0.25, 4}, &swapped, ""},
      {CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(&origin, &spacing, &swapped, "mm"), {-1.5, 2, 3},
       {0.5, 0.25, 4}, &swapped, "mm"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Adds the row number to any failure, since the same checks run for all constructors.
    SCOPED_TRACE(n++);
    void* cal = Calibration(c.handle);
    EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(cal)), c.origin);
    EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(cal)), c.spacing);
    void* d = Directions(CSharp_Tamrel_SpatialCalibrationProperty_GetDirections(cal));
    EXPECT_EQ(CSharp_Tamrel_SpatialDirections_InternalEqual(d, ptr(c.directions)), 1u);
    EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(cal)), c.unit);
  }
  // The handle was given to the fixture in the loop but is not freed until TearDown, so it can
  // still be used here.
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_ToString(cases[4].handle)),
            "origin (-1.5, 2, 3), spacing (0.5, 0.25, 4), directions [(0, 1, 0), (1, 0, 0), (0, 0, -1)], "
            "unit \"mm\"");
  ExpectNoReport();
}

TEST_F(Properties, CalibrationNullArgumentsInOrder) {
  Vector3d v = vec3(1, 1, 1);
  tamrel::SpatialDirections d;
  // The export runs while the argument is evaluated, before the body, so its report is already
  // there when ExpectNull looks for it.
  const auto check = [&](void* result, const char* message) {
    EXPECT_EQ(result, nullptr);
    ExpectNull(message);
  };
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_1(nullptr), kVector3dNull);
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_2(nullptr, &v), kVector3dNull);
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_2(&v, nullptr), kVector3dNull);
  // Spacing and directions are both null and the vector is named, so spacing is checked before
  // directions. The next line makes spacing valid and gets the directions report.
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_3(&v, nullptr, nullptr), kVector3dNull);
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_3(&v, &v, nullptr), kDirectionsNull);
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(nullptr, &v, &d, "mm"), kVector3dNull);
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(&v, nullptr, nullptr, nullptr), kVector3dNull);
  // Directions and unit are both null. The directions are reported, so the unit is checked last.
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(&v, &v, nullptr, nullptr), kDirectionsNull);
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_4(&v, &v, &d, nullptr), "null string");
  check(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_5(nullptr), kCalibrationNull);

  // The setters report and leave the calibration as it was.
  void* cal = MakeCalibration({1, 2, 3}, {2, 2, 2}, "um");
  // A copy taken before the refused calls, used below to compare all the parts at once.
  void* before = Calibration(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_5(cal));
  CSharp_Tamrel_SpatialCalibrationProperty_SetOrigin(cal, nullptr);
  ExpectNull(kVector3dNull);
  CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(cal, nullptr);
  ExpectNull(kVector3dNull);
  CSharp_Tamrel_SpatialCalibrationProperty_SetDirections(cal, nullptr);
  ExpectNull(kDirectionsNull);
  CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(cal, nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(cal, before), 1u);
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(nullptr, nullptr), 0u);
  ExpectNull("tamrel::SpatialCalibrationProperty & is null");
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(cal, nullptr), 0u);
  ExpectNull(kCalibrationNull);
  CSharp_Tamrel_delete_SpatialCalibrationProperty(nullptr);
  ExpectNoReport();
}

TEST_F(Properties, CalibrationEmptyUnitIsAUnit) {
  void* cal = MakeCalibration({0, 0, 0}, {1, 1, 1}, "");
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(cal)), "");
  CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(cal, "mm");
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(cal)), "mm");
  // Going back from "mm" to an empty unit must work. An empty string is a valid unit, whereas a
  // null one is refused as a null string.
  CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(cal, "");
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(cal)), "");
  ExpectNoReport();
}

TEST_F(Properties, SpacingMustBePositive) {
  // Zero, a negative number, NaN and infinity, spread over the three axes so that each axis is
  // checked at least once. NaN needs care in the check, since a test such as x <= 0 is false for
  // it.
  const V3 cases[] = {{1, 0, 1}, {-2, 1, 1}, {1, 1, NAN}, {1, INFINITY, 1}};
  void* cal = MakeCalibration({0, 0, 0}, {3, 3, 3}, "");
  Vector3d origin;
  for (const auto& c : cases) {
    Vector3d spacing = vec3(c[0], c[1], c[2]);
    CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(cal, &spacing);
    ExpectInvalid(library_what([&] {
      // The direct call works on a copy, so that cal is touched by the export alone and the final
      // check speaks for the export.
      tamrel::SpatialCalibrationProperty copy = *static_cast<tamrel::SpatialCalibrationProperty*>(cal);
      copy.setSpacing(spacing);
    }));
    EXPECT_EQ(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_2(&origin, &spacing), nullptr);
    ExpectInvalid(library_what([&] { tamrel::SpatialCalibrationProperty(origin, spacing); }));
  }
  // The valid spacing from the start has survived all four refused calls.
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(cal)), (V3{3, 3, 3}));
  ExpectNoReport();
}

TEST_F(Properties, CalibrationGettersGiveCopiesAndSettersChangeTheObject) {
  void* cal = MakeCalibration({1, 2, 3}, {1, 1, 1}, "mm");
  void* origin = CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(cal);
  // Changes the result, not the calibration. The changed vector is used again below as the new
  // origin.
  static_cast<Vector3d*>(origin)->setAt(0, 100);
  void* directions = Directions(CSharp_Tamrel_SpatialCalibrationProperty_GetDirections(cal));
  // (-1, 0, 0) is still perpendicular to the row (0, 1, 0), so the changed axes are a usable set
  // for SetDirections.
  static_cast<tamrel::SpatialDirections*>(directions)->columnDirection.setAt(0, -1);
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(cal)), (V3{1, 2, 3}));
  void* again = Directions(CSharp_Tamrel_SpatialCalibrationProperty_GetDirections(cal));
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialDirections_GetColumnDirection(again)), (V3{1, 0, 0}));

  CSharp_Tamrel_SpatialCalibrationProperty_SetOrigin(cal, origin);
  CSharp_Tamrel_SpatialCalibrationProperty_SetDirections(cal, directions);
  Vector3d spacing = vec3(0.5, 0.5, 2);
  CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(cal, &spacing);
  // Reads the vector after SetOrigin and frees it. The setter must have left it with the caller,
  // and the calibration must have a copy of its own, because its origin is read again on the next
  // line.
  EXPECT_EQ(Take3(origin), (V3{100, 2, 3}));
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(cal)), (V3{100, 2, 3}));
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(cal)), (V3{0.5, 0.5, 2}));
  again = Directions(CSharp_Tamrel_SpatialCalibrationProperty_GetDirections(cal));
  EXPECT_EQ(CSharp_Tamrel_SpatialDirections_InternalEqual(again, directions), 1u);

  // A copy is independent of its source.
  void* copy = Calibration(CSharp_Tamrel_new_SpatialCalibrationProperty__SWIG_5(cal));
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(copy, cal), 1u);
  // Changing one part is enough to end the equality, and the source keeps "mm".
  CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(copy, "cm");
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(copy, cal), 0u);
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(cal)), "mm");
  ExpectNoReport();
}

// ---- image information ---------------------------------------------------------------------

TEST_F(Properties, ChannelCounts) {
  struct Case {
    int32_t interpretation;
    uint32_t channels;
  };
  // The first number is the interpretation as it crosses the C ABI. The value 5 is valid and has
  // no fixed channel count, so its answer is 0.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_ChannelCount(c.interpretation), c.channels) << c.interpretation;
  // Checked before the bad values, because 0 is both the valid answer for 5 and the failure
  // result. The report is what separates them.
  ExpectNoReport();
  // 6 is just above the valid numbers and -1 just below them. INT32_MIN is the extreme, where a
  // range check that negates or subtracts could overflow.
  for (int32_t bad : {6, -1, INT32_MIN}) {
    EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_ChannelCount(bad), 0u);
    ExpectInvalid(library_what([&] { tamrel::ImageInfoProperty::channelCount(ImageInterpretation(bad)); }));
  }
}

TEST_F(Properties, ImageInfoFromItsParts) {
  ImageType volume = ImageTypeId::VOLUME;
  Vector2d range = vec2(-1, 1);
  // Alpha is passed as 2: any non-zero number stands for true, and the getter must give back 1.
  void* info = Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(&volume, flat(ImageInterpretation::Label), 2, 12,
                                                                 &range));
  EXPECT_EQ(TakeAxes(CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(info)), volume.value());
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetInterpretation(info), flat(ImageInterpretation::Label));
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetAlpha(info), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetBitDepth(info), 12u);
  EXPECT_EQ(Take2(CSharp_Tamrel_ImageInfoProperty_GetValueRange(info)), (std::array<double, 2>{-1, 1}));
  // The axes' text is taken from the object, so this test depends on the layout of the line but
  // not on how axes are printed.
  EXPECT_EQ(Take(CSharp_Tamrel_ImageInfoProperty_ToString(info)),
            "axes " + volume.toString() + ", interpretation Label, alpha true, bit depth 12, range (-1, 1)");
  ExpectNoReport();
}

TEST_F(Properties, ImageInfoFromDataTypes) {
  struct Case {
    DataTypeId type;
    ImageInterpretation interpretation;
    uint32_t alpha, bitDepth;
    std::array<double, 2> range;
  };
  // The bit depth and range are those of one channel: Rgb24 gives 8 bits and 0 to 255, not 24.
  // Rgba32 has the same interpretation as Rgb24 and differs by alpha. Complex64 counts as channels
  // of 32 bits each. Floating-point types get the range 0 to 1, while integers get their full
  // range.
  const Case cases[] = {
      {DataTypeId::Uint8, ImageInterpretation::Grayscale, 0, 8, {0, 255}},
      {DataTypeId::Int16, ImageInterpretation::Grayscale, 0, 16, {-32768, 32767}},
      {DataTypeId::Float32, ImageInterpretation::Grayscale, 0, 32, {0, 1}},
      {DataTypeId::Rgb24, ImageInterpretation::Rgb, 0, 8, {0, 255}},
      {DataTypeId::Rgba32, ImageInterpretation::Rgb, 1, 8, {0, 255}},
      {DataTypeId::Complex64, ImageInterpretation::Multichannel, 0, 32, {0, 1}},
  };
  // Different axes from the default, so that the result with given axes can be told from the one
  // without.
  ImageType sequence = ImageTypeId::IMAGE_SEQUENCE;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint64_t>(c.type));
    DataType type(c.type);
    void* fromType = Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_2(&type));
    void* withAxes = Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_3(&sequence, &type));
    // Without given axes the constructor uses those of a plain image.
    EXPECT_EQ(TakeAxes(CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(fromType)), ImageTypeId::IMAGE.value());
    EXPECT_EQ(TakeAxes(CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(withAxes)), sequence.value());
    // Apart from the axes, both constructors must derive the same information from the type.
    for (void* info : {fromType, withAxes}) {
      EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetInterpretation(info), flat(c.interpretation));
      EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetAlpha(info), c.alpha);
      EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetBitDepth(info), c.bitDepth);
      EXPECT_EQ(Take2(CSharp_Tamrel_ImageInfoProperty_GetValueRange(info)), c.range);
    }
    // The explicit form keeps the interpretation and alpha it is given.
    void* given = Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_1(&sequence, flat(ImageInterpretation::Binary), 0,
                                                                    &type));
    // For Rgba32 the derived answers would be Rgb and alpha 1, so Binary and 0 can only come from
    // the arguments. The bit depth is still taken from the type.
    EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetInterpretation(given), flat(ImageInterpretation::Binary));
    EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetAlpha(given), 0u);
    EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetBitDepth(given), c.bitDepth);
  }
  ExpectNoReport();
}

TEST_F(Properties, ImageInfoRejectsBadParts) {
  ImageType axes = ImageTypeId::IMAGE;
  // In reversed the low end is 2 and the high end 1, which is no range.
  Vector2d range = vec2(0, 1), reversed = vec2(2, 1);
  DataType text(DataTypeId::Utf8String);
  using tamrel::ImageInfoProperty;
  // Builds the same object directly in C++ to get the library's message. Axes and alpha are fixed
  // because no case here varies them, and the interpretation is cast unchecked so that a bad
  // number gets through.
  const auto made = [&](int32_t interpretation, uint32_t bitDepth, const Vector2d& valueRange) {
    return library_what(
        [&] { ImageInfoProperty(axes, ImageInterpretation(interpretation), false, bitDepth, valueRange); });
  };
  // One bad part per call, with the others valid, so that each message belongs to one check. Bit
  // depths of 0 and 65 are both refused.
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(&axes, 1, 0, 0, &range), nullptr);
  ExpectInvalid(made(1, 0, range));
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(&axes, 1, 0, 65, &range), nullptr);
  ExpectInvalid(made(1, 65, range));
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(&axes, 1, 0, 8, &reversed), nullptr);
  ExpectInvalid(made(1, 8, reversed));
  // 9 lies outside the interpretations 0 to 5 that ChannelCounts accepts.
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(&axes, 9, 0, 8, &range), nullptr);
  ExpectInvalid(made(9, 8, range));
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_2(&text), nullptr);
  // The braces matter: with parentheses, ImageInfoProperty(text); would declare a new variable
  // called text instead of making an object from the data type.
  ExpectInvalid(library_what([&] { ImageInfoProperty{text}; }));
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_3(&axes, &text), nullptr);
  ExpectInvalid(library_what([&] { ImageInfoProperty(axes, text); }));
  EXPECT_EQ(CSharp_Tamrel_new_ImageInfoProperty__SWIG_1(&axes, 1, 0, &text), nullptr);
  ExpectInvalid(library_what([&] { ImageInfoProperty(axes, ImageInterpretation(1), false, text); }));

  // The setters check as the constructor does and leave the information unchanged.
  void* info = MakeInfo(DataTypeId::Uint16);
  void* before = Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_4(info));
  // Applies a change to a copy and returns the library's message, so that info is changed by
  // nothing but the exports. The parameter is auto so that any lambda can be passed.
  const auto set = [&](auto change) {
    return library_what([&] {
      ImageInfoProperty copy = *static_cast<ImageInfoProperty*>(info);
      change(copy);
    });
  };
  CSharp_Tamrel_ImageInfoProperty_SetBitDepth(info, 0);
  ExpectInvalid(set([](ImageInfoProperty& i) { i.setBitDepth(0); }));
  CSharp_Tamrel_ImageInfoProperty_SetBitDepth(info, 65);
  ExpectInvalid(set([](ImageInfoProperty& i) { i.setBitDepth(65); }));
  CSharp_Tamrel_ImageInfoProperty_SetValueRange(info, &reversed);
  ExpectInvalid(set([&](ImageInfoProperty& i) { i.setValueRange(reversed); }));
  CSharp_Tamrel_ImageInfoProperty_SetInterpretation(info, -3);
  ExpectInvalid(set([](ImageInfoProperty& i) { i.setInterpretation(ImageInterpretation(-3)); }));
  // One comparison covers all the refused setters above.
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_InternalEqual(info, before), 1u);
}

TEST_F(Properties, ImageInfoNullArgumentsInOrder) {
  ImageType axes = ImageTypeId::IMAGE;
  const auto check = [&](void* result, const char* message) {
    EXPECT_EQ(result, nullptr);
    ExpectNull(message);
  };
  // Axes and value range are both null and the axes are reported, so the first argument is checked
  // first. The next line makes the axes valid and gets the range's report.
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(nullptr, 1, 0, 8, nullptr), kImageTypeNull);
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_0(&axes, 1, 0, 8, nullptr), "tamrel::Vector2d const & is null");
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_1(nullptr, 1, 0, nullptr), kImageTypeNull);
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_1(&axes, 1, 0, nullptr), kDataTypeNull);
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_2(nullptr), kDataTypeNull);
  // The constructor with axes and type keeps the same order: axes first, then type.
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_3(nullptr, nullptr), kImageTypeNull);
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_3(&axes, nullptr), kDataTypeNull);
  check(CSharp_Tamrel_new_ImageInfoProperty__SWIG_4(nullptr), kImageInfoNull);

  void* info = MakeInfo(DataTypeId::Uint8);
  CSharp_Tamrel_ImageInfoProperty_SetAxesInterpretation(info, nullptr);
  ExpectNull(kImageTypeNull);
  CSharp_Tamrel_ImageInfoProperty_SetValueRange(info, nullptr);
  ExpectNull("tamrel::Vector2d const & is null");
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_InternalEqual(nullptr, nullptr), 0u);
  ExpectNull("tamrel::ImageInfoProperty & is null");
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_InternalEqual(info, nullptr), 0u);
  ExpectNull(kImageInfoNull);
  CSharp_Tamrel_delete_ImageInfoProperty(nullptr);
  ExpectNoReport();
}

TEST_F(Properties, ImageInfoSettersAndCopies) {
  void* info = MakeInfo(DataTypeId::Uint8);
  // Made before the setters run, so that it keeps the first state for the comparisons below.
  void* copy = Info(CSharp_Tamrel_new_ImageInfoProperty__SWIG_4(info));
  ImageType volume = ImageTypeId::VOLUME;
  Vector2d range = vec2(10, 20);
  CSharp_Tamrel_ImageInfoProperty_SetAxesInterpretation(info, &volume);
  CSharp_Tamrel_ImageInfoProperty_SetInterpretation(info, flat(ImageInterpretation::Binary));
  // As in the constructor, 2 counts as true and reads back as 1.
  CSharp_Tamrel_ImageInfoProperty_SetAlpha(info, 2);
  CSharp_Tamrel_ImageInfoProperty_SetBitDepth(info, 1);
  CSharp_Tamrel_ImageInfoProperty_SetValueRange(info, &range);
  EXPECT_EQ(TakeAxes(CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(info)), volume.value());
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetInterpretation(info), flat(ImageInterpretation::Binary));
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetAlpha(info), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetBitDepth(info), 1u);
  EXPECT_EQ(Take2(CSharp_Tamrel_ImageInfoProperty_GetValueRange(info)), (std::array<double, 2>{10, 20}));
  // The setters changed info alone. If the copy shared its parts, the two would still be equal.
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_InternalEqual(info, copy), 0u);

  // Results are copies: changing them leaves the information as it is.
  void* axes = CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(info);
  // A volume without its slice dimension is a plain image, which is how the next line recognises
  // the changed result.
  static_cast<ImageType*>(axes)->remove(tamrel::ImageDimension::Slice);
  EXPECT_EQ(TakeAxes(axes), ImageTypeId::IMAGE.value());
  void* got = CSharp_Tamrel_ImageInfoProperty_GetValueRange(info);
  static_cast<Vector2d*>(got)->setAt(0, 0);
  // Called just to free the handle, so its result is not used.
  Take2(got);
  EXPECT_EQ(Take2(CSharp_Tamrel_ImageInfoProperty_GetValueRange(info)), (std::array<double, 2>{10, 20}));
  EXPECT_EQ(TakeAxes(CSharp_Tamrel_ImageInfoProperty_GetAxesInterpretation(copy)), ImageTypeId::IMAGE.value());
  ExpectNoReport();
}

// ---- image properties ----------------------------------------------------------------------

TEST_F(Properties, CalibrationPointerIsBorrowedFromTheObject) {
  void* props = MakeProperties(DataTypeId::Uint8);
  // Unlike the calibration's own getters, this one returns a pointer into the object and not a
  // copy. It must not be freed or given to the fixture.
  void* cal = CSharp_Tamrel_ImageProperties_GetCalibration(props);
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_GetCalibration(props), cal);
  // The pointer is the address of the member itself, which is why the calibration exports accept
  // it as a handle.
  EXPECT_EQ(cal, &Held(props)->calibration());

  // A change through the pointer is a change of the object, seen through its own getter.
  Vector3d spacing = vec3(0.5, 0.75, 2);
  CSharp_Tamrel_SpatialCalibrationProperty_SetSpacing(cal, &spacing);
  CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(cal, "mm");
  // Asks for the pointer again so that the change is read back through the object's getter.
  void* again = CSharp_Tamrel_ImageProperties_GetCalibration(props);
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetSpacing(again)), (V3{0.5, 0.75, 2}));
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(again)), "mm");

  // The setter assigns in place: the pointer stays and shows the new calibration.
  void* other = MakeCalibration({7, 8, 9}, {3, 3, 3}, "cm");
  // Had the setter replaced the member with a new object, cal would now point to freed memory. The
  // lines below depend on assignment in place.
  CSharp_Tamrel_ImageProperties_SetCalibration(props, other);
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_GetCalibration(props), cal);
  EXPECT_EQ(Take3(CSharp_Tamrel_SpatialCalibrationProperty_GetOrigin(cal)), (V3{7, 8, 9}));
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(cal)), "cm");
  // Assigning the object's own calibration to it changes nothing.
  CSharp_Tamrel_ImageProperties_SetCalibration(props, cal);
  // Compared with other, which was not involved in the self-assignment and still has the values
  // that were set before.
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(cal, other), 1u);
  // Every holder of the object sees it: here a second shared handle.
  Shared second = Held(props);
  // The second shared pointer refers to the same object, so it reads the unit set through the
  // borrowed pointer.
  EXPECT_EQ(second->calibration().unit(), "cm");
  ExpectNoReport();
}

TEST_F(Properties, ImageInfoPointerIsBorrowedFromTheObject) {
  void* props = MakeProperties(DataTypeId::Uint16);
  void* info = CSharp_Tamrel_ImageProperties_GetImageInfo(props);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_GetImageInfo(props), info);
  EXPECT_EQ(info, &Held(props)->imageInfo());
  // The constructor argument is the number of dimensions. Two match the two axes that MakeInfo
  // gives.
  tamrel::VectorXu64 shape(2);
  DataType u8(DataTypeId::Uint8);
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_IsCompatibleWith(props, &shape, &u8), 0u);  // 16 bits in 8
  // Lowering the needed depth from 16 to 8 through the borrowed pointer must change the object's
  // next answer. It would not if the pointer led to a copy.
  CSharp_Tamrel_ImageInfoProperty_SetBitDepth(info, 8);
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_IsCompatibleWith(props, &shape, &u8), 1u);
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_GetBitDepth(CSharp_Tamrel_ImageProperties_GetImageInfo(props)), 8u);

  void* rgb = MakeInfo(DataTypeId::Rgb24);
  CSharp_Tamrel_ImageProperties_SetImageInfo(props, rgb);
  // As with the calibration, the setter assigns in place, so a pointer taken earlier stays valid.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_GetImageInfo(props), info);
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_InternalEqual(info, rgb), 1u);
  ExpectNoReport();
}

TEST_F(Properties, Compatibility) {
  struct Case {
    DataTypeId made;  // the image information is ImageInfoProperty(made)
    size_t dimensions;
    DataTypeId given;
    uint32_t compatible;
  };
  // Three things must fit: the number of dimensions equals the number of axes, the elements per
  // pixel equal the channels plus one for alpha, and the element has at least the needed bits.
  // Rgba32 needs 3 + 1 = 4 elements, so Rgb24 with 3 is refused although its bits suffice.
  const Case cases[] = {
      {DataTypeId::Uint8, 2, DataTypeId::Uint8, 1},
      {DataTypeId::Uint8, 2, DataTypeId::Uint16, 1},    // more bits than needed
      {DataTypeId::Uint16, 2, DataTypeId::Uint8, 0},    // fewer bits
      {DataTypeId::Uint8, 3, DataTypeId::Uint8, 0},     // the axes are two
      {DataTypeId::Uint8, 2, DataTypeId::Rgb24, 0},     // one channel, three elements
      {DataTypeId::Rgb24, 2, DataTypeId::Rgb24, 1},
      {DataTypeId::Rgba32, 2, DataTypeId::Rgba32, 1},   // three channels and alpha
      {DataTypeId::Rgba32, 2, DataTypeId::Rgb24, 0},
      {DataTypeId::Complex64, 2, DataTypeId::Complex64, 1},  // multichannel takes any count
      {DataTypeId::Uint8, 2, DataTypeId::Utf8String, 0},
  };
  for (const auto& c : cases) {
    void* props = MakeProperties(c.made);
    // The extents themselves are left unset, because the cases differ by the number of dimensions
    // alone.
    tamrel::VectorXu64 shape(c.dimensions);
    DataType given(c.given);
    EXPECT_EQ(CSharp_Tamrel_ImageProperties_IsCompatibleWith(props, &shape, &given), c.compatible)
        << static_cast<uint64_t>(c.made) << " " << c.dimensions << " " << static_cast<uint64_t>(c.given);
  }
  ExpectNoReport();
}

TEST_F(Properties, PropertiesNullArgumentsInOrder) {
  void* props = MakeProperties(DataTypeId::Uint8);
  void* cal = MakeCalibration({0, 0, 0}, {1, 1, 1}, "");
  // Its address is a valid handle that holds no object. The exports must report it in the same
  // words as a null handle.
  Shared empty;
  tamrel::VectorXu64 shape(2);
  const auto check = [&](void* result, const char* message) {
    EXPECT_EQ(result, nullptr);
    ExpectNull(message);
  };
  check(CSharp_Tamrel_new_ImageProperties__SWIG_0(nullptr, nullptr), kCalibrationNull);
  check(CSharp_Tamrel_new_ImageProperties__SWIG_0(cal, nullptr), kImageInfoNull);
  check(CSharp_Tamrel_new_ImageProperties__SWIG_1(nullptr), "tamrel::ImageProperties const & reference is null");
  check(CSharp_Tamrel_new_ImageProperties__SWIG_1(&empty), "tamrel::ImageProperties const & reference is null");
  check(CSharp_Tamrel_ImageProperties_FromDataType(nullptr), kDataTypeNull);
  // Three overloads follow: both parts, a base with a calibration, and a base with image
  // information. In the last two the base is null as well, yet the report names the part, since an
  // empty base is not caught by a null check.
  check(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_0(nullptr, nullptr), kCalibrationNull);
  check(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_0(cal, nullptr), kImageInfoNull);
  check(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_1(nullptr, nullptr), kCalibrationNull);
  check(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(nullptr, nullptr), kImageInfoNull);

  // The left side is empty and the right side null. The report is the left operand's text, so the
  // left is checked first.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_InternalEqual(&empty, nullptr), 0u);
  ExpectNull("tamrel::ImageProperties & reference is null");
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_InternalEqual(nullptr, props), 0u);
  ExpectNull("tamrel::ImageProperties & reference is null");
  // With a valid left side the text gains a const, which marks the right operand.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_InternalEqual(props, &empty), 0u);
  ExpectNull("tamrel::ImageProperties const & reference is null");
  // Shape and type are both null and the shape is reported, so it is checked before the type.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_IsCompatibleWith(props, nullptr, nullptr), 0u);
  ExpectNull("tamrel::VectorXu64 const & is null");
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_IsCompatibleWith(props, &shape, nullptr), 0u);
  ExpectNull(kDataTypeNull);

  // A copy from before the refused setters, compared below to show that neither changed the
  // object.
  void* before = Props(CSharp_Tamrel_new_ImageProperties__SWIG_1(props));
  CSharp_Tamrel_ImageProperties_SetCalibration(props, nullptr);
  ExpectNull(kCalibrationNull);
  CSharp_Tamrel_ImageProperties_SetImageInfo(props, nullptr);
  ExpectNull(kImageInfoNull);
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_InternalEqual(props, before), 1u);
  CSharp_Tamrel_delete_ImageProperties(nullptr);
  ExpectNoReport();
}

TEST_F(Properties, CopiesAndClonesAreIndependentObjects) {
  void* props = MakeProperties(DataTypeId::Uint8);
  void* copy = Props(CSharp_Tamrel_new_ImageProperties__SWIG_1(props));
  void* clone = Props(CSharp_Tamrel_ImageProperties_Clone(props));
  for (void* other : {copy, clone}) {
    EXPECT_NE(Held(other).get(), Held(props).get());
    // The handle is the sole owner, so the export left no extra reference that would keep the
    // object from being freed.
    EXPECT_EQ(Held(other).use_count(), 1);
    EXPECT_EQ(CSharp_Tamrel_ImageProperties_InternalEqual(other, props), 1u);
    // The borrowed pointer is used at once as the calibration handle. The change must reach this
    // one object and end its equality with props.
    CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(CSharp_Tamrel_ImageProperties_GetCalibration(other), "km");
    EXPECT_EQ(CSharp_Tamrel_ImageProperties_InternalEqual(other, props), 0u);
  }
  // Neither "km" reached the source, whose default unit is empty.
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(CSharp_Tamrel_ImageProperties_GetCalibration(props))),
            "");
  EXPECT_EQ(Held(props).use_count(), 1);
  ExpectNoReport();
}

TEST_F(Properties, Factories) {
  DataType u8(DataTypeId::Uint8), text(DataTypeId::Utf8String);
  void* fromType = Props(CSharp_Tamrel_ImageProperties_FromDataType(&u8));
  // Compares the objects by value: the factory must give a default calibration and the information
  // derived from the type.
  EXPECT_EQ(*Held(fromType), ImageProperties(tamrel::SpatialCalibrationProperty(), tamrel::ImageInfoProperty(u8)));
  // A type that no image can hold gives an empty result, which crosses as null.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_FromDataType(&text), nullptr);
  // The null above is an answer, not a failure, so a caller has to look at the report to tell the
  // two apart.
  ExpectNoReport();

  void* cal = MakeCalibration({1, 1, 1}, {2, 2, 2}, "mm");
  void* info = MakeInfo(DataTypeId::Rgb24);
  void* joined = Props(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_0(cal, info));
  EXPECT_EQ(CSharp_Tamrel_SpatialCalibrationProperty_InternalEqual(CSharp_Tamrel_ImageProperties_GetCalibration(joined),
                                                                    cal),
            1u);
  EXPECT_EQ(CSharp_Tamrel_ImageInfoProperty_InternalEqual(CSharp_Tamrel_ImageProperties_GetImageInfo(joined), info),
            1u);

  // A copy of the base with one part replaced; the base itself is untouched.
  void* newCal = Props(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_1(fromType, cal));
  void* newInfo = Props(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(fromType, info));
  EXPECT_EQ(Held(newCal)->calibration(), Held(joined)->calibration());
  EXPECT_EQ(Held(newCal)->imageInfo(), Held(fromType)->imageInfo());
  EXPECT_EQ(Held(newInfo)->calibration(), Held(fromType)->calibration());
  EXPECT_EQ(Held(newInfo)->imageInfo(), Held(joined)->imageInfo());
  EXPECT_EQ(Held(fromType)->calibration(), tamrel::SpatialCalibrationProperty());
  // The two calls had the base as a shared pointer. A count of 1 shows that they gave back any
  // reference they took.
  EXPECT_EQ(Held(fromType).use_count(), 1);

  // A null base is no null check: the library gets an empty pointer and refuses it.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_1(nullptr, cal), nullptr);
  ExpectInvalid(library_what([&] {
    // The first argument is an empty shared pointer, which is what the export hands on for a null
    // base.
    ImageProperties::fromProperties(nullptr, *static_cast<tamrel::SpatialCalibrationProperty*>(cal));
  }));
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(nullptr, info), nullptr);
  ExpectInvalid(library_what(
      [&] { ImageProperties::fromProperties(nullptr, *static_cast<tamrel::ImageInfoProperty*>(info)); }));
  // The base is released on the null-check path too.
  EXPECT_EQ(CSharp_Tamrel_ImageProperties_FromProperties__SWIG_2(fromType, nullptr), nullptr);
  ExpectNull(kImageInfoNull);
  // If the failing export had kept its reference to the base, the count would be 2 and the object
  // would outlive its handle.
  EXPECT_EQ(Held(fromType).use_count(), 1);
}

TEST_F(Properties, PropertiesText) {
  void* props = MakeProperties(DataTypeId::Uint8);
  const auto& p = *Held(props);
  // The expected text is built from the parts' own texts, so this test covers the joining and not
  // the format of the parts.
  EXPECT_EQ(Take(CSharp_Tamrel_ImageProperties_ToString(props)),
            "calibration {" + p.calibration().toString() + "}, image info {" + p.imageInfo().toString() + "}");
  ExpectNoReport();
}

// The object outlives the handle that made it while another holder keeps it, and so do the
// borrowed pointers into it.
TEST_F(Properties, BorrowedPointersLiveWithTheObject) {
  DataType u8(DataTypeId::Uint8);
  void* props = CSharp_Tamrel_ImageProperties_FromDataType(&u8);
  // A second owner, needed before the handle is deleted. Without it the object would be freed then
  // and cal would point to freed memory.
  Shared keeper = Held(props);
  void* cal = CSharp_Tamrel_ImageProperties_GetCalibration(props);
  // The handle is deleted by the test itself, which is why it was not given to the fixture.
  CSharp_Tamrel_delete_ImageProperties(props);
  CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(cal, "nm");
  // Reading the unit through keeper shows that the write went into the object that is still alive.
  EXPECT_EQ(keeper->calibration().unit(), "nm");
  ExpectNoReport();
}

}  // namespace
