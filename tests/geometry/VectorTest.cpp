// Fixed-size vectors through the C ABI, for N = 2, 3, 4 and the ten element types.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tamrel/Vector.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "VectorApi.h"

namespace {

using caller::Error;
using caller::library_what;

// Typed tests are parameterized by types alone, so the size is wrapped together with the element
// type in one type.
template <class E, size_t Size>
struct Instance {
  using T = E;
  static constexpr size_t N = Size;
};

// Holds the fixed table for the instance and the dynamic table of the same T, which supplies
// sources for the converting constructors. Handles of both kinds end up in one list, each with its
// own destroy function.
template <class I>
class Vectors : public Caller {
 protected:
  using T = typename I::T;
  static constexpr size_t N = I::N;
  const vectors::FixedApi<T, N>& api = vectors::fixedApi<T, N>();
  const vectors::DynamicApi<T>& dynamic = vectors::dynamicApi<T>();

  // Runs after a failed ASSERT too, so handles registered before an early return are still freed.
  void TearDown() override {
    for (auto& [h, destroy] : owned_) destroy(h);
    Caller::TearDown();
  }
  // Only for fixed-size handles, since it pairs them with api.destroy. Null is passed through
  // unregistered, so the result of an export that may fail can be wrapped directly.
  void* Own(void* handle) {
    if (handle) owned_.emplace_back(handle, api.destroy);
    return handle;
  }
  // The N elements first, first + 1, ... (or as given).
  std::vector<T> Values(int first) const {
    // The starts used in the tests keep the values small enough for int8_t; the largest is 20 + 3
    // = 23.
    std::vector<T> values;
    for (size_t i = 0; i < N; ++i) values.push_back(T(first + int(i)));
    return values;
  }
  // Reads exactly N entries, so values must hold at least that many.
  void* Make(const std::vector<T>& values) {
    void* v = Own(api.make());
    for (size_t i = 0; i < N; ++i) api.setAt(v, uint32_t(i), values[i]);
    return v;
  }
  std::vector<T> Read(void* v) {
    std::vector<T> values(N);
    for (size_t i = 0; i < N; ++i) values[i] = api.at(v, uint32_t(i));
    return values;
  }
  // Registers the handle by hand, because Own would pair it with the destroy function of the
  // fixed-size alias. An empty list is allowed and gives a vector of length 0.
  void* MakeDynamic(const std::vector<T>& values) {
    void* v = dynamic.makeCount(uint32_t(values.size()));
    owned_.emplace_back(v, dynamic.destroy);
    dynamic.copy(v, values.data(), uint32_t(values.size()));
    return v;
  }
  // The library's objects behind the handles.
  static tamrel::Vector<T, N>& Object(void* v) { return *static_cast<tamrel::Vector<T, N>*>(v); }
  // The cast is unchecked: it fits handles from MakeDynamic, while Object is for the fixed-size
  // ones.
  static tamrel::VectorX<T>& DynamicObject(void* v) { return *static_cast<tamrel::VectorX<T>*>(v); }
  std::string Const() const { return std::string(api.type) + " const & is null"; }
  std::string Ref() const { return std::string(api.type) + " & is null"; }
  std::string Value() const { return "Attempt to dereference null " + std::string(api.type); }

 private:
  // The destroy function is stored beside each handle because the void pointer no longer tells
  // which alias made it.
  std::vector<std::pair<void*, void (*)(void*)>> owned_;
};

// The three packs expand one after another, so the list has every element type at size 2, then at
// 3, then at 4.
template <class... T>
using InstancesOf = ::testing::Types<Instance<T, 2>..., Instance<T, 3>..., Instance<T, 4>...>;
using AllInstances = tw::WithElementTypes<InstancesOf>::type;

class InstanceNames {
 public:
  // The index argument is ignored, since element type and size already make the name unique.
  template <class I>
  static std::string GetName(int) {
    // "tamrel::Vector< uint8_t,2 >" as "uint8_t_2"
    std::string name;
    // The 16 skipped characters are "tamrel::Vector< ", and the loop stops at the space before the
    // closing bracket. The comma becomes an underscore because test names may hold only letters,
    // digits and underscores.
    for (const char* c = vectors::fixedApi<typename I::T, I::N>().type + 16; *c && *c != ' '; ++c)
      name += *c == ',' ? '_' : *c;
    return name;
  }
};
TYPED_TEST_SUITE(Vectors, AllInstances, InstanceNames);

TYPED_TEST(Vectors, LayoutIsTheElementsAlone) {
  using T = typename TestFixture::T;
  constexpr size_t N = TestFixture::N;
  // What the exports rely on when they move and copy elements through the handle.
  static_assert(sizeof(tamrel::Vector<T, N>) == N * sizeof(T));
  void* v = this->Make(this->Values(1));
  // The first element has to sit at the address of the handle itself, which together with the size
  // check above leaves no room for a header or padding.
  EXPECT_EQ(static_cast<const void*>(static_cast<tamrel::Vector<T, N>*>(v)->begin()), v);
  EXPECT_EQ(this->api.size(v), N);
  EXPECT_EQ(this->api.size(nullptr), N);  // the handle is not read
}

TYPED_TEST(Vectors, ElementsRoundTripBitForBit) {
  using T = typename TestFixture::T;
  constexpr size_t N = TestFixture::N;
  void* v = this->Own(this->api.make());
  // A vector from the default constructor must read as zeros, not as uninitialized memory.
  EXPECT_EQ(this->Read(v), std::vector<T>(N, T(0)));
  for (T value : vectors::extremes<T>()) {
    for (size_t i = 0; i < N; ++i) {
      this->api.setAt(v, uint32_t(i), value);
      // Compared by bits, since the NaN among the extremes is unequal to itself under ==.
      EXPECT_TRUE(vectors::sameBits(this->api.at(v, uint32_t(i)), value)) << "element " << i;
    }
  }
  this->ExpectNoReport();
}

TYPED_TEST(Vectors, ConstructorsAndCopies) {
  using T = typename TestFixture::T;
  constexpr size_t N = TestFixture::N;
  const auto& api = this->api;
  EXPECT_EQ(this->Read(this->Own(api.createUniform(T(7)))), std::vector<T>(N, T(7)));

  const auto values = this->Values(1);
  EXPECT_EQ(this->Read(this->Own(api.makeFrom(this->MakeDynamic(values)))), values);
  // For N = 3 these are {1, 2} and, with the fill appended, {1, 2, 9}.
  std::vector<T> prefix(values.begin(), values.end() - 1), filled = prefix;
  filled.push_back(T(9));
  EXPECT_EQ(this->Read(this->Own(api.makeFromFill(this->MakeDynamic(prefix), T(9)))), filled);
  // The two ends of the accepted range: an empty source leaves every element to the fill, and a
  // full source leaves none.
  EXPECT_EQ(this->Read(this->Own(api.makeFromFill(this->MakeDynamic({}), T(9)))), std::vector<T>(N, T(9)));
  EXPECT_EQ(this->Read(this->Own(api.makeFromFill(this->MakeDynamic(values), T(9)))), values);

  void* source = this->Make(values);
  void* copy = this->Own(api.copyOf(source));
  ASSERT_NE(copy, source);
  // Writing through the copy and then reading the source shows that the two do not share elements.
  api.setAt(copy, 0, T(9));
  EXPECT_EQ(this->Read(source), values);
  EXPECT_EQ(api.at(copy, 0), T(9));
  // Checked before the failing calls below, so that it covers the successful constructors alone.
  this->ExpectNoReport();

  // A source of the wrong length is the library's InvalidArgument.
  std::vector<T> longer = values;
  longer.push_back(T(0));
  void* shorter = this->MakeDynamic(prefix);
  EXPECT_EQ(api.makeFrom(shorter), nullptr);
  // The expected text comes from running the same construction directly on the library object, so
  // the test follows the library's wording instead of repeating it.
  this->ExpectInvalid(library_what([&] { tamrel::Vector<T, N>{this->DynamicObject(shorter)}; }));
  // N + 1 elements: the filling constructor can lengthen a short source but must refuse to cut a
  // long one.
  void* tooLong = this->MakeDynamic(longer);
  EXPECT_EQ(api.makeFromFill(tooLong, T(0)), nullptr);
  this->ExpectInvalid(library_what([&] { tamrel::Vector<T, N>(this->DynamicObject(tooLong), T(0)); }));
  // Destroying a null handle must simply return; getting past this call is the check.
  api.destroy(nullptr);
}

TYPED_TEST(Vectors, InternalCopyMovesAPrefix) {
  using T = typename TestFixture::T;
  constexpr size_t N = TestFixture::N;
  const auto values = this->Values(1);
  void* v = this->Make(values);
  this->api.copy(v, nullptr, 0);  // count 0 reads nothing
  EXPECT_EQ(this->Read(v), values);
  const auto source = this->Values(20);
  // One element short of the full size, so the last one must keep its old value: for N = 3, {1, 2,
  // 3} becomes {20, 21, 3}.
  this->api.copy(v, source.data(), uint32_t(N - 1));
  std::vector<T> expected(source.begin(), source.end() - 1);
  expected.push_back(values.back());
  EXPECT_EQ(this->Read(v), expected);
  this->api.copy(v, source.data(), uint32_t(N));
  EXPECT_EQ(this->Read(v), source);
}

TYPED_TEST(Vectors, ArithmeticLeavesOperandsAndMakesNewVectors) {
  using T = typename TestFixture::T;
  const auto& api = this->api;
  // For N = 4 these are {6, 7, 8, 9} and {1, 2, 3, 4}. No divisor is zero, so integer division is
  // defined, and the largest product, 36, fits int8_t.
  const std::vector<T> av = this->Values(6), bv = this->Values(1);
  for (const auto& c : vectors::arithmeticCases<T>(api)) {
    void* a = this->Make(av);
    void* b = this->Make(bv);
    // The result is not given to Own, because the loop frees it itself; registering it as well
    // would free it twice.
    void* r = c.call(a, b);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_NE(r, a);
    EXPECT_NE(r, b);
    EXPECT_EQ(this->Read(a), av) << c.name;
    EXPECT_EQ(this->Read(b), bv) << c.name;
    // Changes the operand after the result exists. If the result shared storage with it, element 0
    // would no longer match the reference, which is computed from the untouched av.
    api.setAt(a, 0, T(1));
    for (size_t i = 0; i < av.size(); ++i) EXPECT_EQ(api.at(r, uint32_t(i)), c.reference(av[i], bv[i])) << c.name;
    api.destroy(r);
  }
  this->ExpectNoReport();
}

TYPED_TEST(Vectors, ComparisonsAreLexicographic) {
  using T = typename TestFixture::T;
  const auto& api = this->api;
  auto values = this->Values(1);
  void* a = this->Make(values);
  void* same = this->Make(values);
  values[0] = T(2);
  values[1] = T(0);  // larger first element, smaller second: the first decides
  void* b = this->Make(values);
  struct Case {
    void* x;
    void* y;
    uint32_t eq, lt, le, gt, ge;
  };
  // Each pair is tried in both directions, and the equal pair separates the strict orders, which
  // give 0, from the inclusive ones, which give 1.
  const Case cases[] = {{a, b, 0, 1, 1, 0, 0}, {b, a, 0, 0, 0, 1, 1}, {a, same, 1, 0, 1, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(api.equal(c.x, c.y), c.eq);
    EXPECT_EQ(api.less(c.x, c.y), c.lt);
    EXPECT_EQ(api.lessEqual(c.x, c.y), c.le);
    EXPECT_EQ(api.greater(c.x, c.y), c.gt);
    EXPECT_EQ(api.greaterEqual(c.x, c.y), c.ge);
  }
  this->ExpectNoReport();
}

TYPED_TEST(Vectors, NullOperandsReportTheFirstOnly) {
  using T = typename TestFixture::T;
  const auto& api = this->api;
  void* a = this->Make(this->Values(1));
  const std::string source = std::string(api.sourceType) + " const & is null";
  auto cases = vectors::commonNullCases<T>(api, a, api.type);
  // The lambdas copy order and a, because they run after this loop has ended and a reference to
  // order would dangle.
  for (auto order : {api.less, api.lessEqual, api.greater, api.greaterEqual}) {
    // Unlike equal, the ordering exports take their left operand by const reference, so both
    // positions expect the same text.
    cases.push_back({[=] { return !order(nullptr, nullptr); }, this->Const()});
    cases.push_back({[=] { return !order(a, nullptr); }, this->Const()});
  }
  cases.push_back({[&] { return !api.copyOf(nullptr); }, this->Const()});
  cases.push_back({[&] { return !api.makeFrom(nullptr); }, source});
  cases.push_back({[&] { return !api.makeFromFill(nullptr, T(1)); }, source});
  // The report is checked straight after its own call, so a missing or wrong one is tied to the
  // case that caused it.
  for (const auto& c : cases) {
    EXPECT_TRUE(c.call()) << c.message;
    this->ExpectNull(c.message);
  }
  EXPECT_EQ(this->Read(a), this->Values(1));
}

TYPED_TEST(Vectors, ProductsLengthsAndLibraryErrors) {
  using T = typename TestFixture::T;
  constexpr size_t N = TestFixture::N;
  const auto& api = this->api;
  void* a = this->Make(this->Values(1));
  void* b = this->Make(this->Values(4));
  double squared = 0;
  T dot = T(0);
  // For N = 3 this gives squared = 1 + 4 + 9 = 14 and dot = 1*4 + 2*5 + 3*6 = 32. Even for N = 4
  // the dot product is 60, so no element type wraps.
  for (size_t i = 0; i < N; ++i) {
    squared += double(i + 1) * double(i + 1);
    dot = T(dot + T((i + 1) * (i + 4)));
  }
  EXPECT_EQ(api.dot(a, b), dot);
  // Exact equality is right here, as the sums are small whole numbers that a double holds exactly;
  // the square root below needs a tolerance.
  EXPECT_EQ(api.squaredLength(a), squared);
  EXPECT_DOUBLE_EQ(api.length(a), std::sqrt(squared));
  // The components are 2*6 - 3*5, 3*4 - 1*6 and 1*5 - 2*4, that is (-3, 6, -3); for uint8_t, -3
  // reads as 253. Other sizes have no cross product and must fail.
  if constexpr (N == 3) {
    // (1, 2, 3) x (4, 5, 6), wrapping for unsigned T.
    EXPECT_EQ(this->Read(this->Own(api.cross(a, b))),
              (std::vector<T>{static_cast<T>(int64_t(-3)), T(6), static_cast<T>(int64_t(-3))}));
  } else {
    EXPECT_EQ(api.cross(a, b), nullptr);
    this->ExpectError(Error::InvalidOperation, library_what([&] { this->Object(a).cross(this->Object(b)); }));
  }
  std::string text = "[";
  for (size_t i = 0; i < N; ++i) text += (i ? ", " : "") + std::to_string(i + 1);
  EXPECT_EQ(this->Take(api.toString(a)), text + "]");

  void* zero = this->Own(api.make());
  if constexpr (std::is_integral<T>::value) {
    // Normalize returns nothing, so the report is the one sign of failure, and the elements are
    // checked at the end of this branch.
    api.normalize(a);
    this->ExpectError(Error::InvalidOperation, library_what([&] { this->Object(a).normalize(); }));
    EXPECT_EQ(api.overScalar(a, T(0)), nullptr);
    // Works on a copy, so that the comparison call cannot change the vector behind the handle.
    this->ExpectError(Error::Application, library_what([&] { auto q = this->Object(a); q /= T(0); }));
    EXPECT_EQ(api.over(a, zero), nullptr);
    this->ExpectError(Error::Application, library_what([&] { auto q = this->Object(a); q /= this->Object(zero); }));
    // None of the refused operations may have altered the operand, not even partly.
    EXPECT_EQ(this->Read(a), this->Values(1));
  } else {
    // For floating-point T normalizing is supported, but a zero vector has no direction. This is
    // reported as Application, whereas integer vectors get InvalidOperation for any normalize.
    api.normalize(zero);
    this->ExpectError(Error::Application, library_what([&] { auto z = this->Object(zero); z.normalize(); }));
    api.normalize(a);
    EXPECT_NEAR(api.length(a), 1.0, 1e-6);
    // The first element was 1, so it becomes 1 / sqrt(squared), about 0.267 for N = 3. The
    // tolerance leaves room for float.
    EXPECT_NEAR(double(api.at(a, 0)), 1.0 / std::sqrt(squared), 1e-6);
    // Divides b, which still holds 4 in front, since a has been normalized by now. 4 / 0 is
    // positive infinity and not an error, as the final check confirms.
    const auto q = this->Read(this->Own(api.over(b, zero)));
    EXPECT_TRUE(std::isinf(q[0]) && q[0] > 0);
  }
  this->ExpectNoReport();
}

// The message texts as the managed caller sees them, written out in full for a few instances.
TEST_F(Caller, VectorNullMessagesSpellTheTemplate) {
  // Live operands for the cases where the first argument must pass, so that the null in the second
  // position is the one reported.
  void* a = CSharp_Tamrel_new_Vector3d__SWIG_0();
  void* x = CSharp_Tamrel_new_VectorXu8__SWIG_0();
  struct Case {
    std::function<bool()> call;  // true when the export gave its zero result
    const char* message;
  };
  const Case cases[] = {
      {[] { return !CSharp_Tamrel_Vector2u8_InternalPlus(nullptr, nullptr); },
       "Attempt to dereference null tamrel::Vector< uint8_t,2 >"},
      {[] { return !CSharp_Tamrel_Vector2u8_InternalLess(nullptr, nullptr); }, "tamrel::Vector< uint8_t,2 > const & is null"},
      {[] { return !CSharp_Tamrel_Vector2u8_InternalEqual(nullptr, nullptr); }, "tamrel::Vector< uint8_t,2 > & is null"},
      {[] { return !CSharp_Tamrel_new_Vector2u8__SWIG_1(nullptr); },
       "tamrel::VectorX< tamrel::Vector< uint8_t,2 >::ValueType > const & is null"},
      {[a] { return !CSharp_Tamrel_Vector3d_Cross(a, nullptr); }, "tamrel::Vector< double,3 > const & is null"},
      {[a] { return !CSharp_Tamrel_Vector3d_InternalEqual(nullptr, a); }, "tamrel::Vector< double,3 > & is null"},
      {[] { return !CSharp_Tamrel_Vector3d_InternalDivides__SWIG_0(nullptr, 2.0); },
       "Attempt to dereference null tamrel::Vector< double,3 >"},
      {[] { return !CSharp_Tamrel_new_Vector3d__SWIG_2(nullptr, 1.0); },
       "tamrel::VectorX< tamrel::Vector< double,3 >::ValueType > const & is null"},
      {[] { return !CSharp_Tamrel_VectorXu8_InternalPlus(nullptr, nullptr); }, "Attempt to dereference null tamrel::VectorX< uint8_t >"},
      {[] { return !CSharp_Tamrel_VectorXu8_InternalEqual(nullptr, nullptr); }, "tamrel::VectorX< uint8_t > & is null"},
      {[x] { return CSharp_Tamrel_VectorXu8_Dot(x, nullptr) == 0; }, "tamrel::VectorX< uint8_t > const & is null"},
      {[] { return !CSharp_Tamrel_new_VectorXu64__SWIG_2(nullptr); }, "tamrel::VectorX< uint64_t > const & is null"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.call()) << c.message;
    ExpectNull(c.message);
  }
  CSharp_Tamrel_delete_Vector3d(a);
  CSharp_Tamrel_delete_VectorXu8(x);
}

// The named round trips the managed caller depends on, each in its own instance.
TEST(VectorElements, ExtremesRoundTrip) {
  void* v = CSharp_Tamrel_new_Vector2i8__SWIG_0();
  CSharp_Tamrel_Vector2i8_SetAt(v, 1, -128);
  // The lowest int8_t must come back with its sign, and element 0 must still be 0, so the write
  // reached one slot alone.
  EXPECT_EQ(CSharp_Tamrel_Vector2i8_At(v, 1), -128);
  EXPECT_EQ(CSharp_Tamrel_Vector2i8_At(v, 0), 0);
  CSharp_Tamrel_delete_Vector2i8(v);

  v = CSharp_Tamrel_new_Vector3u64__SWIG_0();
  // This value needs all 64 bits unsigned: a double on the way would round it up to 2^64, and a
  // signed type would turn it into -1.
  CSharp_Tamrel_Vector3u64_SetAt(v, 2, 18446744073709551615ull);
  EXPECT_EQ(CSharp_Tamrel_Vector3u64_At(v, 2), 18446744073709551615ull);
  CSharp_Tamrel_delete_Vector3u64(v);

  v = CSharp_Tamrel_new_Vector4d__SWIG_0();
  CSharp_Tamrel_Vector4d_SetAt(v, 3, -0.0);
  const double back = CSharp_Tamrel_Vector4d_At(v, 3);
  // -0.0 == 0.0 holds, so the sign has to be tested on its own.
  EXPECT_TRUE(back == 0.0 && std::signbit(back));
  CSharp_Tamrel_delete_Vector4d(v);
}

}  // namespace
