// Dynamic-size vectors through the C ABI, for the ten element types.
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Vector.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "VectorApi.h"

namespace {

using caller::Error;
using caller::library_what;
using vectors::dynamicApi;

// Every handle here belongs to the same alias, so one list and the one destroy function of the
// table suffice, unlike the fixture for fixed sizes.
template <class T>
class VectorXs : public Caller {
 protected:
  const vectors::DynamicApi<T>& api = dynamicApi<T>();

  void TearDown() override {
    for (void* h : owned_) api.destroy(h);
    Caller::TearDown();
  }
  // A handle freed at the end of the test.
  void* Own(void* handle) {
    if (handle) owned_.push_back(handle);
    return handle;
  }
  // A vector built as the other families build shapes: a count, then one SetAt per element.
  void* Make(const std::vector<T>& values) {
    void* v = Own(api.makeCount(uint32_t(values.size())));
    for (size_t i = 0; i < values.size(); ++i) api.setAt(v, uint32_t(i), values[i]);
    return v;
  }
  // Takes the length from the vector itself, so comparing the result with an expected list checks
  // the size along with the elements.
  std::vector<T> Read(void* v) {
    std::vector<T> values(api.size(v));
    for (size_t i = 0; i < values.size(); ++i) values[i] = api.at(v, uint32_t(i));
    return values;
  }
  std::string Const() const { return std::string(api.type) + " const & is null"; }
  std::string Ref() const { return std::string(api.type) + " & is null"; }
  std::string Value() const { return "Attempt to dereference null " + std::string(api.type); }

 private:
  std::vector<void*> owned_;
};

using ElementTypes = tw::WithElementTypes<::testing::Types>::type;
TYPED_TEST_SUITE(VectorXs, ElementTypes);

TYPED_TEST(VectorXs, ElementsRoundTripBitForBit) {
  using T = TypeParam;
  const auto values = vectors::extremes<T>();
  void* v = this->Own(this->api.makeCount(uint32_t(values.size())));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(this->api.size(v), values.size());
  // New elements must be zero bit for bit, so a negative zero would fail here although it equals
  // T(0).
  for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(vectors::sameBits(this->api.at(v, uint32_t(i)), T(0)));
  // All elements are written before any is read back, so a write that spilled into a neighbour
  // would show.
  for (size_t i = 0; i < values.size(); ++i) this->api.setAt(v, uint32_t(i), values[i]);
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_TRUE(vectors::sameBits(this->api.at(v, uint32_t(i)), values[i])) << "element " << i;
  // The storage the library sees holds the same bits.
  const auto& library = *static_cast<tamrel::VectorX<T>*>(v);
  // Reads through the library's own indexing, so a pair of exports that agreed with each other on
  // a wrong place or format would still be caught.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(vectors::sameBits(library[i], values[i]));
  this->ExpectNoReport();
}

TYPED_TEST(VectorXs, ConstructorsAndCopiesAreIndependent) {
  using T = TypeParam;
  void* empty = this->Own(this->api.make());
  EXPECT_EQ(this->api.size(empty), 0u);
  void* uniform = this->Own(this->api.createUniform(4, T(7)));
  EXPECT_EQ(this->Read(uniform), std::vector<T>(4, T(7)));
  // A count of zero is valid and gives an empty vector, not an error.
  EXPECT_EQ(this->Read(this->Own(this->api.createUniform(0, T(7)))), std::vector<T>());

  void* copy = this->Own(this->api.copyOf(uniform));
  ASSERT_NE(copy, uniform);
  // Changes one element of the copy; the source must still hold four sevens.
  this->api.setAt(copy, 1, T(9));
  EXPECT_EQ(this->Read(uniform), std::vector<T>(4, T(7)));
  EXPECT_EQ(this->Read(copy), (std::vector<T>{T(7), T(9), T(7), T(7)}));
  this->ExpectNoReport();
  this->api.destroy(nullptr);
}

TYPED_TEST(VectorXs, InternalCopyMovesAPrefix) {
  using T = TypeParam;
  void* v = this->Make({T(1), T(2), T(3), T(4)});
  this->api.copy(v, nullptr, 0);  // count 0 reads nothing
  EXPECT_EQ(this->Read(v), (std::vector<T>{T(1), T(2), T(3), T(4)}));

  const T source[] = {T(9), T(8)};
  // Two of the four elements are replaced and the tail {3, 4} stays.
  this->api.copy(v, source, 2);
  EXPECT_EQ(this->Read(v), (std::vector<T>{T(9), T(8), T(3), T(4)}));

  // The ranges may overlap: a source inside the vector's own storage.
  T* storage = static_cast<tamrel::VectorX<T>*>(v)->begin();
  // Storage is {9, 8, 3, 4} here, and moving the last three elements to the front gives {8, 3, 4,
  // 4}. A plain copy running from the back would overwrite its own source and give {4, 4, 4, 4}.
  this->api.copy(v, storage + 1, 3);
  EXPECT_EQ(this->Read(v), (std::vector<T>{T(8), T(3), T(4), T(4)}));
  this->ExpectNoReport();
}

TYPED_TEST(VectorXs, ArithmeticLeavesOperandsAndMakesNewVectors) {
  using T = TypeParam;
  // Chosen so that each quotient is whole (2, 4, 2), no divisor is zero, and the largest product,
  // 50, fits int8_t.
  const std::vector<T> av = {T(6), T(8), T(10)}, bv = {T(3), T(2), T(5)};
  const auto& api = this->api;
  for (const auto& c : vectors::arithmeticCases<T>(api)) {
    void* a = this->Make(av);
    void* b = this->Make(bv);
    void* r = c.call(a, b);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_NE(r, a);
    EXPECT_NE(r, b);
    EXPECT_EQ(this->Read(a), av) << c.name;
    EXPECT_EQ(this->Read(b), bv) << c.name;
    // The result owns its elements: changing an operand afterwards does not reach it.
    api.setAt(a, 0, T(1));
    for (size_t i = 0; i < av.size(); ++i) EXPECT_EQ(api.at(r, uint32_t(i)), c.reference(av[i], bv[i])) << c.name;
    // Freed here and not through Own, as each round of the loop makes a new result.
    api.destroy(r);
  }
  this->ExpectNoReport();
}

TYPED_TEST(VectorXs, ProductsLengthsAndComparisons) {
  using T = TypeParam;
  const auto& api = this->api;
  void* a = this->Make({T(1), T(2), T(3)});
  void* b = this->Make({T(4), T(5), T(6)});
  // 1*4 + 2*5 + 3*6 = 32, which fits every element type.
  EXPECT_EQ(api.dot(a, b), T(32));
  // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4), wrapping for unsigned T.
  EXPECT_EQ(this->Read(this->Own(api.cross(a, b))),
            (std::vector<T>{static_cast<T>(int64_t(-3)), T(6), static_cast<T>(int64_t(-3))}));
  // The squared length is a double for every T, here 1 + 4 + 9.
  EXPECT_EQ(api.squaredLength(a), 14.0);
  EXPECT_DOUBLE_EQ(api.length(a), std::sqrt(14.0));

  void* same = this->Make({T(1), T(2), T(3)});
  void* shorter = this->Make({T(1), T(2)});
  EXPECT_EQ(api.equal(a, same), 1u);
  // notEqual is an export of its own, so each pair is put to both and the answers must be
  // opposite.
  EXPECT_EQ(api.notEqual(a, same), 0u);
  EXPECT_EQ(api.equal(a, b), 0u);
  EXPECT_EQ(api.notEqual(a, b), 1u);
  EXPECT_EQ(api.equal(a, shorter), 0u);  // different lengths are unequal, not an error
  EXPECT_EQ(api.notEqual(a, shorter), 1u);
  EXPECT_EQ(this->Take(api.toString(a)), "[1, 2, 3]");
  EXPECT_EQ(this->Take(api.toString(this->Own(api.make()))), "[]");
  this->ExpectNoReport();
}

TYPED_TEST(VectorXs, NullOperandsReportTheFirstOnly) {
  using T = TypeParam;
  const auto& api = this->api;
  void* a = this->Make({T(1), T(2), T(3)});
  auto cases = vectors::commonNullCases<T>(api, a, api.type);
  // notEqual names its operands like equal: the left one as a plain reference, the right one as a
  // const reference.
  cases.push_back({[&] { return !api.notEqual(nullptr, nullptr); }, this->Ref()});
  cases.push_back({[&] { return !api.notEqual(a, nullptr); }, this->Const()});
  cases.push_back({[&] { return !api.copyOf(nullptr); }, this->Const()});
  for (const auto& c : cases) {
    EXPECT_TRUE(c.call()) << c.message;
    this->ExpectNull(c.message);
  }
  EXPECT_EQ(this->Read(a), (std::vector<T>{T(1), T(2), T(3)}));
}

TYPED_TEST(VectorXs, LibraryErrorsAreTranslated) {
  using T = TypeParam;
  const auto& api = this->api;
  void* three = this->Make({T(1), T(2), T(3)});
  void* two = this->Make({T(1), T(2)});
  using X = tamrel::VectorX<T>;
  // Const references to the library objects behind the handles, so the operations below have to
  // work on copies and the same two operands serve every case.
  const X& x3 = *static_cast<X*>(three);
  const X& x2 = *static_cast<X*>(two);
  // Each export beside the library operation it applies.
  const std::pair<vectors::Binary, std::function<void()>> binaries[] = {
      {api.plus, [&] { X q = x3; q += x2; }},
      {api.minus, [&] { X q = x3; q -= x2; }},
      {api.times, [&] { X q = x3; q *= x2; }},
      {api.over, [&] { X q = x3; q /= x2; }},
      {api.cross, [&] { x3.cross(x2); }},
  };
  // Lengths 3 and 2 do not match, so each export must give null and the same message as the
  // library operation paired with it.
  for (const auto& [op, library] : binaries) {
    EXPECT_EQ(op(three, two), nullptr);
    this->ExpectInvalid(library_what(library));
  }
  // dot cannot signal failure with a null handle; it gives zero, and the report tells it from a
  // real product of zero.
  EXPECT_EQ(api.dot(three, two), T(0));
  this->ExpectInvalid(library_what([&] { x3.dot(x2); }));
  // Here the lengths agree but are not 3, so the failure is InvalidOperation, while the mismatched
  // lengths above count as an invalid argument.
  EXPECT_EQ(api.cross(two, two), nullptr);
  this->ExpectError(Error::InvalidOperation, library_what([&] { x2.cross(x2); }));

  // Allocations above the cap: 2^32 - 1 elements.
  EXPECT_EQ(api.makeCount(0xFFFFFFFFu), nullptr);
  this->ExpectError(Error::Application, library_what([] { X{size_t(0xFFFFFFFFu)}; }));
  EXPECT_EQ(api.createUniform(0xFFFFFFFFu, T(1)), nullptr);
  this->ExpectError(Error::Application, library_what([] { X::createUniform(0xFFFFFFFFu, T(1)); }));

  void* zero = this->Make({T(0), T(0)});
  void* v = this->Make({T(3), T(4)});
  if constexpr (std::is_integral<T>::value) {
    api.normalize(v);
    this->ExpectError(Error::InvalidOperation, library_what([&] { X q = *static_cast<X*>(v); q.normalize(); }));
    EXPECT_EQ(api.overScalar(v, T(0)), nullptr);
    this->ExpectError(Error::Application, library_what([&] { X q = *static_cast<X*>(v); q /= T(0); }));
    // One zero among the divisors is enough to fail the whole call: 3 / 1 would work, but 4 / 0
    // must not leave a half-filled result.
    void* divisor = this->Make({T(1), T(0)});
    EXPECT_EQ(api.over(v, divisor), nullptr);
    this->ExpectError(Error::Application,
                      library_what([&] { X q = *static_cast<X*>(v); q /= *static_cast<X*>(divisor); }));
    // The dividend must be intact after the failed normalize and both failed divisions.
    EXPECT_EQ(this->Read(v), (std::vector<T>{T(3), T(4)}));
  } else {
    api.normalize(zero);
    this->ExpectError(Error::Application, library_what([&] { X z = *static_cast<X*>(zero); z.normalize(); }));
    // The length of {3, 4} is 5, so the elements become 0.6 and 0.8.
    api.normalize(v);
    this->ExpectNoReport();
    EXPECT_NEAR(double(api.at(v, 0)), 0.6, 1e-6);
    EXPECT_NEAR(double(api.at(v, 1)), 0.8, 1e-6);
    // Floating-point division by zero follows IEEE 754.
    const auto q = this->Read(this->Own(api.overScalar(v, T(0))));
    EXPECT_TRUE(std::isinf(q[0]) && q[0] > 0);
    this->ExpectNoReport();
  }
}

// Integer arithmetic wraps at the width of T, dot products included; the texts of ToString.
class VectorXValues : public Caller {
 protected:
  // Fills the vector through the bulk copy instead of SetAt. Registers the handle with the destroy
  // function of its T, because one test mixes element types.
  template <class T>
  void* Make(std::initializer_list<T> values) {
    const auto& api = dynamicApi<T>();
    void* v = api.makeCount(uint32_t(values.size()));
    api.copy(v, values.begin(), uint32_t(values.size()));
    owned_.emplace_back(v, api.destroy);
    return v;
  }
  // Takes ownership of a result and reads its first element, so an arithmetic call can be checked
  // in one expression. The handle must not be null and the vector must not be empty.
  template <class T>
  T First(void* v) {
    const auto& api = dynamicApi<T>();
    owned_.emplace_back(v, api.destroy);
    return api.at(v, 0);
  }
  void TearDown() override {
    for (auto& [v, destroy] : owned_) destroy(v);
    Caller::TearDown();
  }

 private:
  std::vector<std::pair<void*, void (*)(void*)>> owned_;
};

TEST_F(VectorXValues, IntegerArithmeticWraps) {
  void* sixteens = Make<uint8_t>({16, 16});
  EXPECT_EQ(dynamicApi<uint8_t>().dot(sixteens, sixteens), 0);  // 512 modulo 2^8
  const auto& i32 = dynamicApi<int32_t>();
  EXPECT_EQ(First<int32_t>(i32.plus(Make<int32_t>({INT32_MAX}), Make<int32_t>({1}))), INT32_MIN);
  // The true quotient, 2^31, does not fit int32_t. Plain C++ leaves this division undefined and
  // some processors trap on it, so the wrapped result has to be produced deliberately; the vector
  // divisor on the next line must agree.
  EXPECT_EQ(First<int32_t>(i32.overScalar(Make<int32_t>({INT32_MIN}), -1)), INT32_MIN);
  EXPECT_EQ(First<int32_t>(i32.over(Make<int32_t>({INT32_MIN}), Make<int32_t>({-1}))), INT32_MIN);
  // 2 * (2^63 - 1) is 2^64 - 2, which reads as -2 in 64 signed bits.
  EXPECT_EQ(First<int64_t>(dynamicApi<int64_t>().timesScalar(Make<int64_t>({INT64_MAX}), 2)), -2);
  EXPECT_EQ(First<int8_t>(dynamicApi<int8_t>().minus(Make<int8_t>({-128}), Make<int8_t>({1}))), 127);
  // 65535 * 65535 is 65534 * 65536 + 1, so 1 remains. Both factors promote to int, where the
  // product would overflow, so the multiplication has to be done unsigned.
  EXPECT_EQ(First<uint16_t>(dynamicApi<uint16_t>().times(Make<uint16_t>({65535}), Make<uint16_t>({65535}))), 1);
  void* big = Make<uint64_t>({UINT64_MAX, UINT64_MAX});
  // UINT64_MAX acts as -1 modulo 2^64, so each product is 1 and the sum is 2.
  EXPECT_EQ(dynamicApi<uint64_t>().dot(big, big), 2u);
  ExpectNoReport();
}

// Lengths whose squares leave the range of a double still come out right, and such vectors
// normalize instead of collapsing to zeros or counting as zero vectors.
TEST_F(VectorXValues, LengthsOfExtremeMagnitudes) {
  const auto& d = dynamicApi<double>();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y, length;
  };
  // The squares of 3e200 overflow to infinity and those of 3e-200 underflow to zero, yet the
  // lengths 5e200 and 5e-200 are representable. The others cover a length close to the largest
  // double, the smallest subnormal, an infinity and a true zero vector.
  const Case cases[] = {{3e200, 4e200, 5e200},    {3e-200, 4e-200, 5e-200}, {1e308, 1e308, 1e308 * std::sqrt(2.0)},
                        {4.9e-324, 0, 4.9e-324}, {inf, 1, inf},            {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    void* v = Make<double>({c.x, c.y});
    EXPECT_DOUBLE_EQ(d.length(v), c.length);
    // A zero vector would make normalize report an error, which the final check forbids, and an
    // infinite length gives no usable direction since inf / inf is NaN.
    if (c.length == 0 || std::isinf(c.length)) continue;
    d.normalize(v);
    EXPECT_NEAR(d.length(v), 1.0, 1e-12);
    EXPECT_NEAR(d.at(v, 0), c.x / c.length, 1e-12);
  }
  // A NaN element must carry through to the length and not be lost when magnitudes are compared.
  void* nan = Make<double>({std::nan(""), 1});
  EXPECT_TRUE(std::isnan(d.length(nan)));
  // The fixed-size vectors compute their lengths alike.
  void* fixed = CSharp_Tamrel_new_Vector3d__SWIG_0();
  // A 3-4-5 triangle made of subnormals, with element 0 left at zero; after normalizing, element 1
  // is -3 / 5 = -0.6.
  CSharp_Tamrel_Vector3d_SetAt(fixed, 1, -3e-310);
  CSharp_Tamrel_Vector3d_SetAt(fixed, 2, 4e-310);
  EXPECT_DOUBLE_EQ(CSharp_Tamrel_Vector3d_Length(fixed), 5e-310);
  CSharp_Tamrel_Vector3d_Normalize(fixed);
  EXPECT_NEAR(CSharp_Tamrel_Vector3d_At(fixed, 1), -0.6, 1e-12);
  CSharp_Tamrel_delete_Vector3d(fixed);
  ExpectNoReport();
}

TEST_F(VectorXValues, ToStringWritesEachValueReadably) {
  // The 8-bit types must be written as numbers; sent to a stream as they are, they would come out
  // as characters.
  EXPECT_EQ(Take(dynamicApi<int8_t>().toString(Make<int8_t>({-128, 127}))), "[-128, 127]");
  EXPECT_EQ(Take(dynamicApi<uint8_t>().toString(Make<uint8_t>({0, 255}))), "[0, 255]");
  EXPECT_EQ(Take(dynamicApi<uint64_t>().toString(Make<uint64_t>({UINT64_MAX}))), "[18446744073709551615]");
  EXPECT_EQ(Take(dynamicApi<int64_t>().toString(Make<int64_t>({INT64_MIN}))), "[-9223372036854775808]");
  // Expects the short form that identifies the value, not the longer expansion of the binary
  // fraction, and keeps the sign of negative zero.
  EXPECT_EQ(Take(dynamicApi<double>().toString(Make<double>({0.1, -0.0, 2.5e-300}))), "[0.1, -0, 2.5e-300]");
  // A float has to be formatted at its own precision: 0.1f widened to double would show extra
  // digits, about 0.10000000149.
  EXPECT_EQ(Take(dynamicApi<float>().toString(Make<float>({0.1f, -1.5f}))), "[0.1, -1.5]");
}

}  // namespace
