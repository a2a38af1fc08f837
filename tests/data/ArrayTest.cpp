// The ten n-dimensional arrays through the C ABI: one typed suite over the element types.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <tamrel/Array.h>
#include <tamrel/Vector.h>

#include "ArrayShapes.h"
#include "runtime/ElementTypes.h"
#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using shapes::Values;

// Runs the same checks on the C exports of each array alias by writing the test bodies once, over
// the element type. Api maps an element type to its exports, and the Arrays fixture makes handles
// through them and frees the kept ones when the test object goes. Where a call must be refused,
// the test repeats the operation directly on the library's object inside library_what and expects
// the export to have reported that result. A last, untyped test pins the text of a long array of
// signed bytes.
template <class T>
struct Api;

// The exports of one alias, its null-check text and the identifier of its element type.
#define ARRAY_API(ALIAS, T, TEXT, TYPE_ID)                                          \
  template <>                                                                       \
  struct Api<T> {                                                                   \
    static constexpr auto fromShape = &CSharp_Tamrel_new_##ALIAS##__SWIG_0;         \
    static constexpr auto fromIndexer = &CSharp_Tamrel_new_##ALIAS##__SWIG_1;       \
    static constexpr auto copy = &CSharp_Tamrel_new_##ALIAS##__SWIG_2;              \
    static constexpr auto destroy = &CSharp_Tamrel_delete_##ALIAS;                  \
    static constexpr auto dimensionCount = &CSharp_Tamrel_##ALIAS##_DimensionCount; \
    static constexpr auto shape = &CSharp_Tamrel_##ALIAS##_Shape;                   \
    static constexpr auto at = &CSharp_Tamrel_##ALIAS##_At;                         \
    static constexpr auto setAt = &CSharp_Tamrel_##ALIAS##_SetAt;                   \
    static constexpr auto reshape = &CSharp_Tamrel_##ALIAS##_Reshape;               \
    static constexpr auto toString = &CSharp_Tamrel_##ALIAS##_ToString;             \
    static constexpr auto equal = &CSharp_Tamrel_##ALIAS##_InternalEqual;           \
    static constexpr const char* text = TEXT;                                       \
    static constexpr uint64_t typeId = TYPE_ID;                                     \
  };
// Each row must pair an alias with its own element type, because the fixture casts the handles to
// ArrayX<T>. A type without a row does not compile, as the general Api has no definition.
ARRAY_API(ArrayXu8, uint8_t, "tamrel::ArrayX< uint8_t >", 0x10108)
ARRAY_API(ArrayXi8, int8_t, "tamrel::ArrayX< int8_t >", 0x20108)
ARRAY_API(ArrayXu16, uint16_t, "tamrel::ArrayX< uint16_t >", 0x10110)
ARRAY_API(ArrayXi16, int16_t, "tamrel::ArrayX< int16_t >", 0x20110)
ARRAY_API(ArrayXu32, uint32_t, "tamrel::ArrayX< uint32_t >", 0x10120)
ARRAY_API(ArrayXi32, int32_t, "tamrel::ArrayX< int32_t >", 0x20120)
ARRAY_API(ArrayXu64, uint64_t, "tamrel::ArrayX< uint64_t >", 0x10140)
ARRAY_API(ArrayXi64, int64_t, "tamrel::ArrayX< int64_t >", 0x20140)
ARRAY_API(ArrayXf, float, "tamrel::ArrayX< float >", 0x30120)
ARRAY_API(ArrayXd, double, "tamrel::ArrayX< double >", 0x30140)
#undef ARRAY_API

template <class T>
bool SameBits(T a, T b) {
  // Compares bytes because == would fail for a NaN against itself and would accept 0 for -0.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
T FromBits(uint64_t bits) {
  // Copies only the first sizeof(T) bytes, which on a little-endian machine are the low ones, so a
  // 32-bit pattern passed in 64 bits reaches a float intact.
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

// Values whose bits must survive a round trip: the extremes, -1 and, for floating point, signed
// zero, infinities, a subnormal and a NaN with a payload.
template <class T>
std::vector<T> Extremes() {
  using L = std::numeric_limits<T>;
  // For unsigned types lowest() is 0 and the cast of -1 equals max(), so some values repeat, which
  // does no harm. The last cast is needed because dividing an 8- or 16-bit value gives an int.
  std::vector<T> v = {T(0), T(1), L::lowest(), L::max(), static_cast<T>(-1), static_cast<T>(L::max() / 3)};
  if constexpr (!L::is_integer) {
    v.push_back(-T(0));
    v.push_back(L::infinity());
    v.push_back(-L::infinity());
    v.push_back(L::denorm_min());
    // The top mantissa bit is set, so this is a quiet NaN. A signalling one could have its bits
    // changed merely by being passed as a floating-point value.
    v.push_back(FromBits<T>(sizeof(T) == 4 ? 0x7FC00123u : 0x7FF8000000000123ull));
  }
  return v;
}

// A value that tells position p apart from the others.
template <class T>
T Mark(size_t p) {
  // Positions 0 to 5 give 3, 10, 17, 24, 31 and 38: distinct, never the 0 of a new array, and
  // exact in every element type. Position 18 would give 129, too large for int8_t.
  return static_cast<T>(p * 7 + 3);
}

template <class T>
class Arrays : public Caller {
 protected:
  using A = Api<T>;

  // Hands the array to h_, so a test must not also destroy it. A null handle may be kept too,
  // since destroy ignores null.
  void* Own(void* array) { return h_.Keep(array, A::destroy); }
  void* Vec(std::initializer_list<uint64_t> v) { return h_.Vec(v); }
  // The shape vector is kept as well and outlives the call. The result is null if the export
  // refuses the shape, so tests check it where that matters.
  void* Make(std::initializer_list<uint64_t> shape) { return Own(A::fromShape(Vec(shape))); }
  // The library's objects behind the handles.
  static tamrel::ArrayX<T>& Object(void* array) { return *static_cast<tamrel::ArrayX<T>*>(array); }
  static const tamrel::VectorXu64& Vector(void* vector) { return *static_cast<tamrel::VectorXu64*>(vector); }
  // Writes Mark(p) at every position p of a 2 x 3 array (first index fastest).
  void Fill23(void* array) {
    // The position of {i, j} is i + 2 * j, so {1, 2} is position 5 and holds 38.
    for (uint64_t j = 0; j < 3; ++j)
      for (uint64_t i = 0; i < 2; ++i) A::setAt(array, Vec({i, j}), Mark<T>(i + 2 * j));
  }

  // Destroyed before the Caller base, after the test body has finished with the handles.
  shapes::Handles h_;
};

using ElementTypes = tw::WithElementTypes<::testing::Types>::type;
TYPED_TEST_SUITE(Arrays, ElementTypes);

TYPED_TEST(Arrays, ElementsRoundTripBitForBit) {
  using A = Api<TypeParam>;
  // Twelve elements leave room for the eleven values of a floating-point type, each at its own
  // index.
  void* a = this->Make({2, 3, 2});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(A::dimensionCount(a), 3u);
  EXPECT_EQ(shapes::Take(A::shape(a)), (Values{2, 3, 2}));
  EXPECT_TRUE(SameBits(A::at(a, this->Vec({1, 2, 1})), TypeParam(0)));  // a new array holds zeros
  const auto values = Extremes<TypeParam>();
  for (size_t k = 0; k < values.size(); ++k) {
    // Turns k into an index with the first dimension fastest: 7 becomes {1, 0, 1} and 11 becomes
    // {1, 2, 1}, the last element.
    void* index = this->Vec({k % 2, k / 2 % 3, k / 6});
    A::setAt(a, index, values[k]);
    const TypeParam back = A::at(a, index);
    // The unary plus promotes 8-bit values to int, so that a failure prints a number and not a
    // character.
    EXPECT_TRUE(SameBits(back, values[k])) << "value " << k << " read back as " << +back;
  }
}

TYPED_TEST(Arrays, FirstIndexIsFastestAndReshapeKeepsTheOrder) {
  using A = Api<TypeParam>;
  void* a = this->Make({2, 3});
  this->Fill23(a);
  // Taken before the reshape and read only at the end, where Take also frees it.
  void* before = A::shape(a);

  A::reshape(a, this->Vec({3, 2}));
  EXPECT_EQ(shapes::Take(A::shape(a)), (Values{3, 2}));
  // Position 4 was {0, 2} in the 2 x 3 shape and is {1, 1} in the 3 x 2 one, yet must still hold
  // 31.
  for (uint64_t p = 0; p < 6; ++p) EXPECT_EQ(A::at(a, this->Vec({p % 3, p / 3})), Mark<TypeParam>(p)) << p;
  A::reshape(a, this->Vec({6}));
  EXPECT_EQ(A::dimensionCount(a), 1u);
  for (uint64_t p = 0; p < 6; ++p) EXPECT_EQ(A::at(a, this->Vec({p})), Mark<TypeParam>(p)) << p;

  // The shape handed out earlier is the caller's copy.
  EXPECT_EQ(shapes::Take(before), (Values{2, 3}));
}

TYPED_TEST(Arrays, ReshapeToAnotherCountIsRefused) {
  using A = Api<TypeParam>;
  void* a = this->Make({2, 3});
  this->Fill23(a);
  // The element count of the last one wraps to 6 in 64 bits.
  for (void* shape : {this->Vec({4, 2}), this->Vec({uint64_t(1) << 32, uint64_t(1) << 32, 6}), this->Vec({})}) {
    A::reshape(a, shape);
    // The expected text comes from a copy, so this second attempt cannot alter the array whose
    // state is checked below.
    this->ExpectInvalid(library_what([&] {
      auto copy = this->Object(a);
      copy.reshape(this->Vector(shape));
    }));
  }
  EXPECT_EQ(shapes::Take(A::shape(a)), (Values{2, 3}));
  EXPECT_EQ(A::at(a, this->Vec({1, 2})), Mark<TypeParam>(5));
}

TYPED_TEST(Arrays, CopiesAreIndependentOfTheirSource) {
  using A = Api<TypeParam>;
  void* a = this->Make({2, 3});
  this->Fill23(a);
  // Not kept in h_, because it is destroyed by hand below and would otherwise be freed twice.
  void* b = A::copy(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(A::equal(a, b), 1u);

  A::setAt(b, this->Vec({0, 0}), TypeParam(100));
  EXPECT_EQ(A::equal(a, b), 0u);
  EXPECT_EQ(A::at(a, this->Vec({0, 0})), Mark<TypeParam>(0));
  A::reshape(a, this->Vec({3, 2}));
  EXPECT_EQ(shapes::Take(A::shape(b)), (Values{2, 3}));

  void* c = this->Own(A::copy(b));
  // Destroying the source before reading c shows that the copy has elements of its own.
  A::destroy(b);
  EXPECT_EQ(A::at(c, this->Vec({0, 0})), TypeParam(100));
  EXPECT_EQ(A::at(c, this->Vec({1, 2})), Mark<TypeParam>(5));
}

TYPED_TEST(Arrays, EqualityNeedsTheSameShapeAndElements) {
  using A = Api<TypeParam>;
  void* a = this->Make({2, 3});
  void* b = this->Make({3, 2});
  EXPECT_EQ(A::equal(a, b), 0u);  // same zeros, other shape
  A::reshape(b, this->Vec({2, 3}));
  EXPECT_EQ(A::equal(a, b), 1u);
  EXPECT_EQ(A::equal(a, a), 1u);
}

TYPED_TEST(Arrays, MadeFromAnIndexerOfTheirElementSize) {
  using A = Api<TypeParam>;
  void* indexer = CSharp_Tamrel_new_Indexer__SWIG_6(this->Vec({4, 5}), this->h_.Type(A::typeId));
  void* a = this->Own(A::fromIndexer(indexer));
  ASSERT_NE(a, nullptr);
  // Freed before the array is used, so the array must not depend on the indexer.
  CSharp_Tamrel_delete_Indexer(indexer);
  EXPECT_EQ(shapes::Take(A::shape(a)), (Values{4, 5}));
  A::setAt(a, this->Vec({3, 4}), TypeParam(9));
  EXPECT_EQ(A::at(a, this->Vec({3, 4})), TypeParam(9));

  // An indexer without a type describes bytes.
  void* bytes = CSharp_Tamrel_new_Indexer__SWIG_5(this->Vec({4}));
  void* b = A::fromIndexer(bytes);
  if (sizeof(TypeParam) == 1) {
    EXPECT_NE(this->Own(b), nullptr);
  } else {
    EXPECT_EQ(b, nullptr);
    this->ExpectInvalid(library_what([&] { tamrel::ArrayX<TypeParam>{*static_cast<tamrel::Indexer*>(bytes)}; }));
  }
  // Freed last, because the lambda above still reads the indexer to get the expected error.
  CSharp_Tamrel_delete_Indexer(bytes);
}

TYPED_TEST(Arrays, NullArgumentsAreReported) {
  using A = Api<TypeParam>;
  const std::string self = std::string(A::text) + " const & is null";
  const char* vec = "tamrel::VectorXu64 const & is null";
  void* a = this->Make({2});
  A::setAt(a, this->Vec({1}), TypeParam(5));

  EXPECT_EQ(A::fromShape(nullptr), nullptr);
  this->ExpectNull(vec);
  EXPECT_EQ(A::fromIndexer(nullptr), nullptr);
  this->ExpectNull("tamrel::Indexer const & is null");
  EXPECT_EQ(A::copy(nullptr), nullptr);
  this->ExpectNull(self);
  // The return value alone cannot signal failure, as 0 is also a valid element; the report tells
  // them apart.
  EXPECT_TRUE(SameBits(A::at(a, nullptr), TypeParam(0)));
  this->ExpectNull(vec);
  A::setAt(a, nullptr, TypeParam(6));
  this->ExpectNull(vec);
  A::reshape(a, nullptr);
  this->ExpectNull(vec);
  EXPECT_EQ(A::equal(nullptr, a), 0u);
  this->ExpectNull(self);
  EXPECT_EQ(A::equal(a, nullptr), 0u);
  this->ExpectNull(self);
  EXPECT_EQ(A::equal(nullptr, nullptr), 0u);
  this->ExpectNull(self);

  // Nothing changed.
  EXPECT_EQ(shapes::Take(A::shape(a)), (Values{2}));
  EXPECT_EQ(A::at(a, this->Vec({1})), TypeParam(5));
  A::destroy(nullptr);
}

TYPED_TEST(Arrays, IndicesOutsideTheShapeAreRefused) {
  using A = Api<TypeParam>;
  void* a = this->Make({2, 3});
  this->Fill23(a);
  const auto setAt = [&](void* array, void* index) {
    return library_what([&] {
      auto copy = this->Object(array);
      copy.setAt(this->Vector(index), TypeParam(1));
    });
  };
  // {2, 0} would fall on position 2, inside the storage, so a check of the flat position alone
  // would miss it. Each index has to be compared with its own extent.
  void* outside = this->Vec({2, 0});
  EXPECT_TRUE(SameBits(A::at(a, outside), TypeParam(0)));
  this->ExpectInvalid(library_what([&] { this->Object(a).at(this->Vector(outside)); }));
  void* beyond = this->Vec({0, 3});
  A::setAt(a, beyond, TypeParam(1));
  this->ExpectInvalid(setAt(a, beyond));
  // The first two indices are valid and name the last element; only the number of indices is
  // wrong. The check of {1, 2} below shows that nothing was written there.
  void* longer = this->Vec({1, 2, 0});
  A::setAt(a, longer, TypeParam(1));
  this->ExpectInvalid(setAt(a, longer));
  EXPECT_EQ(A::at(a, this->Vec({1, 2})), Mark<TypeParam>(5));

  void* empty = this->Make({});
  EXPECT_EQ(A::dimensionCount(empty), 0u);
  // The index has as many entries as the array has dimensions, none, and is still refused.
  void* none = this->Vec({});
  A::at(empty, none);
  this->ExpectInvalid(library_what([&] { this->Object(empty).at(this->Vector(none)); }));
}

TYPED_TEST(Arrays, ArraysAboveTheCapAreRefused) {
  using A = Api<TypeParam>;
  const auto made = [&](void* shape) {
    return library_what([&] { tamrel::ArrayX<TypeParam>{this->Vector(shape)}; });
  };
  void* large = this->Vec({uint64_t(1) << 20, uint64_t(1) << 20});
  EXPECT_EQ(A::fromShape(large), nullptr);
  this->ExpectError(Error::Application, made(large));
  // The count is 2^64, which wraps to 0 in 64 bits, so an unchecked product would look like an
  // empty array.
  void* uncountable = this->Vec({uint64_t(1) << 32, uint64_t(1) << 32});
  EXPECT_EQ(A::fromShape(uncountable), nullptr);
  this->ExpectError(Error::Application, made(uncountable));
  // 2^63 elements can be counted, but their size in bytes wraps to 0 for the wider types. For
  // one-byte types the size still fits, so this case does not arise.
  if (sizeof(TypeParam) > 1) {
    void* unsizable = this->Vec({uint64_t(1) << 63});
    EXPECT_EQ(A::fromShape(unsizable), nullptr);
    this->ExpectError(Error::Application, made(unsizable));
  }
  // A zero extent is an array without elements.
  void* none = this->Make({3, 0});
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(shapes::Take(A::shape(none)), (Values{3, 0}));
}

TYPED_TEST(Arrays, TextShowsTheShapeAndTheElements) {
  using A = Api<TypeParam>;
  void* a = this->Make({2, 2});
  A::setAt(a, this->Vec({1, 0}), TypeParam(1));
  A::setAt(a, this->Vec({0, 1}), TypeParam(42));
  // Elements appear in storage order: {1, 0} is position 1 and {0, 1} is position 2. Whole
  // floating-point values print without a decimal point, so one text serves all types.
  EXPECT_EQ(this->Take(A::toString(a)), "shape [2, 2] elements [0, 1, 42, 0]");
}

using ArraysText = Caller;

TEST_F(ArraysText, SignedBytesPrintAsNumbersAndLongArraysAreCut) {
  shapes::Handles h;
  void* a = CSharp_Tamrel_new_ArrayXi8__SWIG_0(h.Vec({40}));
  CSharp_Tamrel_ArrayXi8_SetAt(a, h.Vec({0}), -1);
  // Index 31 is the last of the 32 elements shown, and index 32 the first one cut.
  CSharp_Tamrel_ArrayXi8_SetAt(a, h.Vec({31}), -128);
  CSharp_Tamrel_ArrayXi8_SetAt(a, h.Vec({32}), 127);  // not shown
  EXPECT_EQ(
      Take(CSharp_Tamrel_ArrayXi8_ToString(a)),
      "shape [40] elements [-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
      "0, 0, 0, 0, 0, -128, ...]");
  // The array was not given to h, which frees only the vectors here.
  CSharp_Tamrel_delete_ArrayXi8(a);
}

}  // namespace
