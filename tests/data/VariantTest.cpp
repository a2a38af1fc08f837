// Variant values, their factory and their converter, through the C ABI.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/Variant.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

// X(word, type, scalar overload, array overload, data type id, text of the largest value)
#define VARIANT_NUMBERS(X)                                                 \
  X(Uint8, uint8_t, 0, 12, 0x10108, "255")                                 \
  X(Uint16, uint16_t, 1, 13, 0x10110, "65535")                             \
  X(Uint32, uint32_t, 2, 14, 0x10120, "4294967295")                        \
  X(Uint64, uint64_t, 3, 15, 0x10140, "18446744073709551615")              \
  X(Int8, int8_t, 4, 16, 0x20108, "127")                                   \
  X(Int16, int16_t, 5, 17, 0x20110, "32767")                               \
  X(Int32, int32_t, 6, 18, 0x20120, "2147483647")                          \
  X(Int64, int64_t, 7, 19, 0x20140, "9223372036854775807")                 \
  X(Float, float, 8, 20, 0x30120, "3.4028235e+38")                         \
  X(Double, double, 9, 21, 0x30140, "1.7976931348623157e+308")

namespace {

using caller::Error;
using caller::library_what;
using tamrel::VariantDataValueConverter;
using tamrel::VariantDataValueFactory;

// The library's value behind a handle; empty for a null handle.
std::shared_ptr<tamrel::VariantDataValue> held(void* handle) {
  // A handle is the address of a heap-allocated shared_ptr. Dereferencing it returns a copy that
  // shares ownership, so the handle itself stays valid and must still be released through the
  // delete export.
  return handle ? *static_cast<std::shared_ptr<tamrel::VariantDataValue>*>(handle) : nullptr;
}

// Declared without a body, so using a type that has no row in VARIANT_NUMBERS fails at compile
// time.
template <class T>
struct Api;
// Builds the specialization for one row by pasting the overload numbers into the export names: the
// Uint8 row gives Create__SWIG_0 for a scalar, Create__SWIG_12 for an array and ToUint8__SWIG_0
// for the conversion. The library* functions make the same conversion without the C ABI, so that a
// test can obtain the message it must find reported.
#define NUMBER_API(W, T, S, A, ID, MAX)                                                \
  template <>                                                                          \
  struct Api<T> {                                                                      \
    static constexpr auto create = &CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_##S; \
    static constexpr auto createArray = &CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_##A; \
    static constexpr auto single = &CSharp_Tamrel_VariantDataValueConverter_To##W##__SWIG_0; \
    static constexpr auto element = &CSharp_Tamrel_VariantDataValueConverter_To##W##__SWIG_1; \
    static constexpr auto array = &CSharp_Tamrel_VariantDataValueConverter_To##W##Array; \
    static void librarySingle(void* v) { VariantDataValueConverter::to##W(held(v)); }      \
    static void libraryElement(void* v, size_t i) { VariantDataValueConverter::to##W(held(v), i); } \
    static void libraryArray(void* v, T* out, size_t n) {                              \
      VariantDataValueConverter::to##W##Array(held(v), out, n);                        \
    }                                                                                  \
    static constexpr uint64_t id = ID;                                                 \
    static constexpr const char* maxText = MAX;                                        \
    static constexpr const char* name = #W;                                            \
  };
// NumberTypes below has to name the same types as the rows; a type added there alone would meet
// the undefined primary template.
VARIANT_NUMBERS(NUMBER_API)
#undef NUMBER_API

using NumberTypes = ::testing::Types<uint8_t, uint16_t, uint32_t, uint64_t, int8_t, int16_t, int32_t,
                                     int64_t, float, double>;
// Gives the typed tests readable suffixes such as Uint8 instead of an index. The index argument is
// not needed, because the type alone selects the name.
struct NumberNames {
  template <class T>
  static std::string GetName(int) {
    return Api<T>::name;
  }
};

// The identifier of a value's type, through the data type handle the export returns.
uint64_t type_id(void* value) {
  // The export hands back a heap-allocated DataType owned by the caller, so the id is copied out
  // before the object is deleted.
  void* type = CSharp_Tamrel_VariantDataValue_GetType(value);
  EXPECT_NE(type, nullptr);
  // EXPECT_NE records the failure but carries on, and the ASSERT macros can't be used in a
  // function that returns a value, so this return keeps the null from being dereferenced.
  if (!type) return 0;
  const uint64_t id = static_cast<tamrel::DataType*>(type)->id();
  delete static_cast<tamrel::DataType*>(type);
  return id;
}

// Fixture shared by the typed tests, supplying the limits of the element type. As it is a
// template, the tests have to reach its members through this->.
template <class T>
class VariantNumbers : public Caller {
 protected:
  using L = std::numeric_limits<T>;
  // lowest() is used instead of min(), which for float and double is the smallest positive normal
  // value and not the most negative one.
  static constexpr T low = L::lowest();
  static constexpr T high = L::max();
};
TYPED_TEST_SUITE(VariantNumbers, NumberTypes, NumberNames);

// Takes the limits, zero and one through the factory and back by both conversion overloads. For
// unsigned types the lowest value is zero, so zero simply runs twice.
TYPED_TEST(VariantNumbers, ScalarRoundTrip) {
  using A = Api<TypeParam>;
  for (TypeParam x : {this->low, TypeParam(0), TypeParam(1), this->high}) {
    void* v = A::create(x);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(A::single(v), x);
    EXPECT_EQ(A::element(v, 0), x);
    EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetCount(v), 1u);
    EXPECT_EQ(type_id(v), A::id);
    // Comparing bytes shows that Raw points at the number in its native representation, not at a
    // widened or converted form.
    EXPECT_EQ(std::memcmp(CSharp_Tamrel_VariantDataValue_Raw(v), &x, sizeof x), 0);
    CSharp_Tamrel_delete_VariantDataValue(v);
  }
  void* v = A::create(this->high);
  // The largest value is the hardest to print: the text must keep all digits of a 64-bit integer,
  // while a float stops at 3.4028235e+38 instead of showing the extra digits of its double
  // equivalent.
  EXPECT_EQ(this->Take(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_0(v)), A::maxText);
  CSharp_Tamrel_delete_VariantDataValue(v);
}

TYPED_TEST(VariantNumbers, ArrayRoundTripIntoLongerAndShorterBuffers) {
  using A = Api<TypeParam>;
  // Neither the limits nor 1 equals the filler 7 used below, so an element that was not written
  // can't pass for a converted one.
  const TypeParam in[] = {this->low, TypeParam(1), this->high};
  void* v = A::createArray(in, 3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetCount(v), 3u);
  EXPECT_EQ(type_id(v), A::id);

  const TypeParam untouched = TypeParam(7);
  TypeParam out[5] = {untouched, untouched, untouched, untouched, untouched};
  // The result is the number of elements written, the smaller of the value's count and the
  // buffer's length: 3 for this buffer of 5, and 2 for the buffer of 2 further down.
  EXPECT_EQ(A::array(v, out, 5), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], in[i]) << i;
  EXPECT_EQ(out[3], untouched);
  EXPECT_EQ(out[4], untouched);

  TypeParam two[2] = {untouched, untouched};
  // A buffer that is too short is not an error; it receives the leading elements.
  EXPECT_EQ(A::array(v, two, 2), 2u);
  EXPECT_EQ(two[0], in[0]);
  EXPECT_EQ(two[1], in[1]);

  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(A::element(v, i), in[i]) << i;
  // Index 3 is one past the last of three elements. The export returns 0, which is also a
  // legitimate element value, so only the report tells a caller that the read failed.
  EXPECT_EQ(A::element(v, 3), TypeParam(0));
  this->ExpectInvalid(library_what([&] { A::libraryElement(v, 3); }));
  CSharp_Tamrel_delete_VariantDataValue(v);
}

TYPED_TEST(VariantNumbers, NullValueReachesTheLibraryAsEmpty) {
  using A = Api<TypeParam>;
  // A null handle is not stopped at the boundary: the message has to match what the library says
  // when given an empty shared_ptr, which is what held() makes of null.
  EXPECT_EQ(A::single(nullptr), TypeParam(0));
  this->ExpectInvalid(library_what([] { A::librarySingle(nullptr); }));
  EXPECT_EQ(A::element(nullptr, 0), TypeParam(0));
  this->ExpectInvalid(library_what([] { A::libraryElement(nullptr, 0); }));
  TypeParam out[1] = {TypeParam(7)};
  EXPECT_EQ(A::array(nullptr, out, 1), 0u);
  // The direct library call gets its own buffer, so that the check of out below concerns only what
  // the export did.
  TypeParam scratch[1];
  this->ExpectInvalid(library_what([&] { A::libraryArray(nullptr, scratch, 1); }));
  EXPECT_EQ(out[0], TypeParam(7));
}

TYPED_TEST(VariantNumbers, EmptyArrayFromNullPointerAndCountZero) {
  using A = Api<TypeParam>;
  // A null pointer is accepted as long as the count is 0 and yields a real value with no elements;
  // with a count of 2 the same pointer is refused further down.
  void* v = A::createArray(nullptr, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetCount(v), 0u);
  // With nothing to copy, the null output buffer is acceptable even though its stated length is 4.
  EXPECT_EQ(A::array(v, nullptr, 4), 0u);
  // The single conversion reads the first element, so an empty value is an error here although the
  // array conversion above just returns 0.
  EXPECT_EQ(A::single(v), TypeParam(0));
  this->ExpectInvalid(library_what([&] { A::librarySingle(v); }));
  CSharp_Tamrel_delete_VariantDataValue(v);

  EXPECT_EQ(A::createArray(nullptr, 2), nullptr);
  // The cast picks the array overload for this element type; a bare nullptr would fit several
  // pointer overloads.
  this->ExpectInvalid(library_what([] { VariantDataValueFactory::create(static_cast<const TypeParam*>(nullptr), 2); }));
}

TYPED_TEST(VariantNumbers, CloneIsIndependent) {
  using A = Api<TypeParam>;
  const TypeParam in[] = {TypeParam(1), TypeParam(2)};
  void* v = A::createArray(in, 2);
  void* copy = CSharp_Tamrel_VariantDataValue_Clone(v);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(CSharp_Tamrel_VariantDataValue_Raw(copy), CSharp_Tamrel_VariantDataValue_Raw(v));
  // Writes straight into the original's storage through Raw. The original then reads 5 while the
  // copy still reads 2, which shows that the two do not share elements.
  static_cast<TypeParam*>(CSharp_Tamrel_VariantDataValue_Raw(v))[1] = TypeParam(5);
  EXPECT_EQ(A::element(v, 1), TypeParam(5));
  EXPECT_EQ(A::element(copy, 1), TypeParam(2));
  // The original goes first, so the reads that follow would fail if the copy depended on its
  // storage or its type.
  CSharp_Tamrel_delete_VariantDataValue(v);
  EXPECT_EQ(A::element(copy, 0), TypeParam(1));
  EXPECT_EQ(type_id(copy), A::id);
  CSharp_Tamrel_delete_VariantDataValue(copy);
}

// ---- conversions between types and from text -------------------------------------------------

template <class T>
std::string text(T x) {
  // Floating-point results need their own branch because std::to_string prints a fixed six
  // decimals: 0.5 would become 0.500000, where %.17g gives 0.5 and still has enough digits to
  // identify any double.
  if constexpr (std::is_floating_point<T>::value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(x));
    return buffer;
  } else {
    // Unary plus promotes the 8-bit types to int, so they print as numbers and not as characters.
    return std::to_string(+x);
  }
}

// One row of the conversion table. The members are plain function pointers, which works because
// the lambdas from MAKE and CONVERT capture nothing.
struct Conversion {
  // Label shown with a failure, since the rows share the same assertions.
  const char* what;
  // Creates a new handle, which the loop over the table has to delete.
  void* (*make)();
  // The export's conversion, and the library's own.
  struct {
    // Returns text so that targets from int8_t to double fit one signature and one kind of
    // expected value.
    std::string (*binding)(void* value);
    // Drops the result, because this call is made only for refused conversions, where the error
    // message is what counts.
    void (*library)(void* value);
  } convert;
  const char* expected;  // the result, or null when the conversion is refused
};

// Expands to the braced initializer of the convert member, with the export first and the library
// call second, matching the order of the fields.
#define CONVERT(W)                                                                         \
  {[](void* v) { return text(CSharp_Tamrel_VariantDataValueConverter_To##W##__SWIG_0(v)); }, \
   [](void* v) { VariantDataValueConverter::to##W(held(v)); }}
// The overload number fixes the stored type: MAKE(0, ...) stores a uint8_t, MAKE(6, ...) an
// int32_t, MAKE(9, ...) a double and MAKE(10, ...) a text.
#define MAKE(S, X) []() { return CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_##S(X); }

class VariantConversions : public Caller {};

// The stored type decides how the bits are read: 0xFF held as uint8_t converts to 255, and the
// same byte held as int8_t to -1. Values outside the target's range are refused, not wrapped or
// clamped, so -1 does not become a large uint32_t.
TEST_F(VariantConversions, RangeIsCheckedAndFloatingPointTruncates) {
  // Fractions are cut toward zero before the range matters: 255.9 becomes 255 and fits uint8_t,
  // and -0.5 becomes 0, but 256 is refused. The double 2^63 is one above the largest int64_t. Text
  // follows the same rules, so "2.7" gives 2 and "300" does not fit int8_t, and it must be a
  // number as a whole, which rules out "12x" and the empty text.
  const Conversion cases[] = {
      {"same 8 bits as uint8", MAKE(0, uint8_t(0xFF)), CONVERT(Int32), "255"},
      {"same 8 bits as int8", MAKE(4, int8_t(-1)), CONVERT(Int32), "-1"},
      {"int32 300 to int8", MAKE(6, 300), CONVERT(Int8), nullptr},
      {"int32 -128 to int8", MAKE(6, -128), CONVERT(Int8), "-128"},
      {"int32 -129 to int8", MAKE(6, -129), CONVERT(Int8), nullptr},
      {"int8 -1 to uint32", MAKE(4, int8_t(-1)), CONVERT(Uint32), nullptr},
      {"uint64 max to int64", MAKE(3, UINT64_MAX), CONVERT(Int64), nullptr},
      {"int64 min to int64", MAKE(7, INT64_MIN), CONVERT(Int64), "-9223372036854775808"},
      {"int64 max to uint64", MAKE(7, INT64_MAX), CONVERT(Uint64), "9223372036854775807"},
      {"uint32 max to uint16", MAKE(2, UINT32_MAX), CONVERT(Uint16), nullptr},
      {"double 2.9 to int32", MAKE(9, 2.9), CONVERT(Int32), "2"},
      {"double -2.9 to int32", MAKE(9, -2.9), CONVERT(Int32), "-2"},
      {"double -0.5 to uint8", MAKE(9, -0.5), CONVERT(Uint8), "0"},
      {"double 255.9 to uint8", MAKE(9, 255.9), CONVERT(Uint8), "255"},
      {"double 256 to uint8", MAKE(9, 256.0), CONVERT(Uint8), nullptr},
      {"double 2^63 to int64", MAKE(9, 9223372036854775808.0), CONVERT(Int64), nullptr},
      {"double 1e10 to int32", MAKE(9, 1e10), CONVERT(Int32), nullptr},
      {"double nan to int32", MAKE(9, std::numeric_limits<double>::quiet_NaN()), CONVERT(Int32), nullptr},
      {"double 1e300 to float", MAKE(9, 1e300), CONVERT(Float), nullptr},
      {"double 0.5 to float", MAKE(9, 0.5), CONVERT(Float), "0.5"},
      {"float 1.5 to double", MAKE(8, 1.5f), CONVERT(Double), "1.5"},
      {"uint16 65535 to float", MAKE(1, uint16_t(65535)), CONVERT(Float), "65535"},
      {"text 12 to int32", MAKE(10, "12"), CONVERT(Int32), "12"},
      {"text -7 to int8", MAKE(10, "-7"), CONVERT(Int8), "-7"},
      {"text 2.7 to int32", MAKE(10, "2.7"), CONVERT(Int32), "2"},
      {"text 2.5 to double", MAKE(10, "2.5"), CONVERT(Double), "2.5"},
      {"text 300 to int8", MAKE(10, "300"), CONVERT(Int8), nullptr},
      {"text -1 to uint8", MAKE(10, "-1"), CONVERT(Uint8), nullptr},
      {"text 2^64 to uint64", MAKE(10, "18446744073709551616"), CONVERT(Uint64), nullptr},
      {"text abc to int32", MAKE(10, "abc"), CONVERT(Int32), nullptr},
      {"text 12x to double", MAKE(10, "12x"), CONVERT(Double), nullptr},
      {"empty text to uint16", MAKE(10, ""), CONVERT(Uint16), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    void* v = c.make();
    ASSERT_NE(v, nullptr);
    const std::string result = c.convert.binding(v);
    if (c.expected) {
      EXPECT_EQ(result, c.expected);
      // A right result is not enough; a successful conversion must not leave an error behind for
      // the caller either.
      ExpectNoReport();
    } else {
      // A refused conversion returns zero, which text() prints as "0" for integer and
      // floating-point targets alike, so one literal serves all rows.
      EXPECT_EQ(result, "0");
      ExpectInvalid(library_what([&] { c.convert.library(v); }));
    }
    CSharp_Tamrel_delete_VariantDataValue(v);
  }
}

TEST_F(VariantConversions, NumbersFormatAsShortestText) {
  // Shortest means the fewest digits that still identify the value in its own type. 0.1f prints as
  // 0.1 although its exact value differs from the double 0.1, and -2.0 prints without a decimal
  // point.
  struct Case {
    void* (*make)();
    const char* text;
  } cases[] = {
      {MAKE(8, 0.1f), "0.1"},         {MAKE(9, 0.1), "0.1"},   {MAKE(4, int8_t(-128)), "-128"},
      {MAKE(0, uint8_t(200)), "200"}, {MAKE(9, -2.0), "-2"},   {MAKE(9, 1e21), "1e+21"},
      {MAKE(10, "as it is"), "as it is"},
  };
  for (const auto& c : cases) {
    void* v = c.make();
    EXPECT_EQ(Take(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_0(v)), c.text);
    CSharp_Tamrel_delete_VariantDataValue(v);
  }
  const double elements[] = {1.5, -0.25};
  void* v = CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_21(elements, 2);
  EXPECT_EQ(Take(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_1(v, 1)), "-0.25");
  // Index 2 is one past the end. Conversions to text signal failure with a null pointer, so unlike
  // the numeric zero it can't be mistaken for a result.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_1(v, 2), nullptr);
  ExpectInvalid(library_what([&] { VariantDataValueConverter::toString(held(v), 2); }));
  CSharp_Tamrel_delete_VariantDataValue(v);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_0(nullptr), nullptr);
  ExpectInvalid(library_what([] { VariantDataValueConverter::toString(nullptr); }));
}

#undef CONVERT
#undef MAKE

// ---- strings --------------------------------------------------------------------------------

class VariantStrings : public Caller {
 protected:
  // The pointer array lives only until this function returns, while the tests read the value
  // afterwards, so the value can't rely on the caller's array.
  void* Strings(std::initializer_list<const char*> texts) {
    std::vector<const char*> array(texts);
    return CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_22(array.data(), static_cast<uint32_t>(array.size()));
  }
};

TEST_F(VariantStrings, StringValuesAreUtf8TextWithACStringArray) {
  void* one = CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10("grün");
  ASSERT_NE(one, nullptr);
  // A single text and an array of texts carry the same type id; only the count tells them apart.
  EXPECT_EQ(type_id(one), 0x40108u);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetCount(one), 1u);
  // For strings Raw points at an array of C string pointers, even when there is just one text, so
  // it must be indexed before it is read as characters.
  EXPECT_STREQ(static_cast<const char* const*>(CSharp_Tamrel_VariantDataValue_Raw(one))[0], "grün");
  CSharp_Tamrel_delete_VariantDataValue(one);

  // A null entry of the caller's array becomes the empty string in the library.
  void* many = Strings({"a", nullptr, "c"});
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetCount(many), 3u);
  EXPECT_EQ(type_id(many), 0x40108u);
  const char* const* raw = static_cast<const char* const*>(CSharp_Tamrel_VariantDataValue_Raw(many));
  EXPECT_STREQ(raw[0], "a");
  EXPECT_STREQ(raw[1], "");
  EXPECT_STREQ(raw[2], "c");
  EXPECT_EQ(Take(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_1(many, 2)), "c");

  // Deleting the original before reading the copy shows that the clone owns its text and does not
  // merely hold pointers into the original.
  void* copy = CSharp_Tamrel_VariantDataValue_Clone(many);
  CSharp_Tamrel_delete_VariantDataValue(many);
  EXPECT_EQ(Take(CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_1(copy, 0)), "a");
  CSharp_Tamrel_delete_VariantDataValue(copy);

  // A null text on its own is refused, in contrast to a null entry inside an array, which was
  // accepted as the empty string above. A null array with a count of 1 is refused as well.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10(nullptr), nullptr);
  ExpectInvalid(library_what([] { VariantDataValueFactory::create(static_cast<const char*>(nullptr)); }));
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_22(nullptr, 1), nullptr);
  ExpectInvalid(library_what([] { VariantDataValueFactory::create(static_cast<const char**>(nullptr), 1); }));
}

TEST_F(VariantStrings, ToStringArrayRewritesEveryEntryOfTheCallersArray) {
  void* v = Strings({"a", nullptr, "c"});
  // Four entries for a value of three: the library writes three and leaves the last as it got it.
  char x[] = "x", y[] = "y", z[] = "z";
  // The entries are both input and output. They point at writable local arrays because char* can't
  // refer to a literal, and the null at index 1 checks that an empty slot is accepted on the way
  // in.
  char* array[] = {x, nullptr, y, z};
  // The result counts what the library wrote, 3, and not the 4 entries of the array, so a caller
  // can tell converted entries from carried-over ones.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToStringArray(v, array, 4), 3u);
  EXPECT_EQ(Take(array[0]), "a");
  EXPECT_EQ(Take(array[1]), "");
  EXPECT_EQ(Take(array[2]), "c");
  EXPECT_EQ(Take(array[3]), "z");
  CSharp_Tamrel_delete_VariantDataValue(v);

  // A null entry the library does not write comes back as the managed empty string.
  void* two = Strings({"p", "q"});
  char w[] = "w";
  char* three[] = {w, w, nullptr};
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToStringArray(two, three, 3), 2u);
  EXPECT_EQ(Take(three[0]), "p");
  EXPECT_EQ(Take(three[1]), "q");
  EXPECT_EQ(Take(three[2]), "");
  CSharp_Tamrel_delete_VariantDataValue(two);

  // Numbers come back as their text.
  const int16_t numbers[] = {-3, 40};
  void* n = CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_17(numbers, 2);
  char* texts[] = {nullptr, nullptr};
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToStringArray(n, texts, 2), 2u);
  EXPECT_EQ(Take(texts[0]), "-3");
  EXPECT_EQ(Take(texts[1]), "40");
  CSharp_Tamrel_delete_VariantDataValue(n);
}

TEST_F(VariantStrings, ToStringArrayLeavesTheArrayOnCountZeroAndOnError) {
  void* v = Strings({"a"});
  // With a count of 0 the array is not touched, so a null pointer is allowed.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToStringArray(v, nullptr, 0), 0u);
  char keep[] = "keep";
  char* array[] = {keep, nullptr};
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToStringArray(v, array, 0), 0u);
  // Compares addresses, not characters, so replacing the entry with an equal text would also fail
  // here.
  EXPECT_EQ(array[0], keep);
  CSharp_Tamrel_delete_VariantDataValue(v);

  // Repeats the failing call on one array, so that a pass which replaced an entry would be noticed
  // and would also affect the passes after it.
  for (int repeat = 0; repeat < 3; ++repeat) {
    EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToStringArray(nullptr, array, 2), 0u);
    std::string scratch[2];
    ExpectInvalid(library_what([&] { VariantDataValueConverter::toStringArray(nullptr, scratch, 2); }));
    EXPECT_EQ(array[0], keep);
    EXPECT_EQ(array[1], nullptr);
  }

  // A numeric conversion that fails part-way reports once and returns 0; what the library wrote
  // before it failed stays in the buffer.
  void* bad = Strings({"1", "x"});
  // 9 marks untouched slots. "1" converts and lands in out[0], then "x" fails and out[1] keeps its
  // 9. A return of 0 therefore does not mean that the buffer is unchanged.
  int32_t out[2] = {9, 9};
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToInt32Array(bad, out, 2), 0u);
  int32_t scratch[2];
  ExpectInvalid(library_what([&] { VariantDataValueConverter::toInt32Array(held(bad), scratch, 2); }));
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 9);
  CSharp_Tamrel_delete_VariantDataValue(bad);
}

// ---- the value's own operations and the static-only handles ---------------------------------

// A value whose operations fail as a faulty library value would.
class Faulty : public tamrel::VariantDataValue {
 public:
  // Selects which operation fails. A value built for one fault still answers the other calls, so
  // each report can be traced to a single cause.
  enum Fault { None, InvalidType, MissingType, BrokenClone, UnknownType };
  explicit Faulty(Fault fault) : fault_(fault) {}
  std::shared_ptr<tamrel::VariantDataValue> clone() const override {
    // Throws the general library error, where type() uses more specific ones, so that the tests
    // can see how each kind is translated.
    if (fault_ == BrokenClone) throw tamrel::Error("clone failed");
    return nullptr;
  }
  tamrel::DataType type() const override {
    if (fault_ == InvalidType) throw tamrel::InvalidArgument("no type");
    if (fault_ == MissingType) throw tamrel::NotImplemented("type not offered");
    // A real data type, but not one that the converter can turn into a number.
    return tamrel::DataType(tamrel::DataTypeId::Rgb24);
  }
  // 2^32 + 5 does not fit the export's 32-bit result; its low 32 bits are 5.
  size_t count() const override { return (uint64_t(1) << 32) + 5; }
  // Any stable address will do, as the test only compares pointers and does not read elements
  // through this one.
  void* raw() override { return &fault_; }

 private:
  Fault fault_;
};

// Wraps the value just as the factory exports do. The pointer must be to
// shared_ptr<VariantDataValue>, not shared_ptr<Faulty>, because held() and the exports cast the
// handle back to exactly that type.
void* handle(Faulty::Fault fault) {
  return new std::shared_ptr<tamrel::VariantDataValue>(std::make_shared<Faulty>(fault));
}

// Checks how exceptions thrown by the value itself cross the boundary: InvalidArgument is reported
// as an invalid argument, NotImplemented as InvalidOperation and a plain Error as Application,
// each with its message kept.
TEST_F(VariantConversions, ValueOperationsUseTheStandardTranslation) {
  void* v = handle(Faulty::InvalidType);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetType(v), nullptr);
  ExpectInvalid("no type");
  // The converter has to ask the value for its type, so the exception from type() surfaces here
  // with the same message as from GetType.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToInt32__SWIG_0(v), 0);
  ExpectInvalid("no type");
  // The count is truncated to its low 32 bits.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetCount(v), 5u);
  CSharp_Tamrel_delete_VariantDataValue(v);

  v = handle(Faulty::MissingType);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_GetType(v), nullptr);
  ExpectError(Error::InvalidOperation, "type not offered");
  CSharp_Tamrel_delete_VariantDataValue(v);

  v = handle(Faulty::BrokenClone);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_Clone(v), nullptr);
  ExpectError(Error::Application, "clone failed");
  CSharp_Tamrel_delete_VariantDataValue(v);

  // An empty clone crosses as null without a report; a type the converter does not read is
  // refused by the library.
  v = handle(Faulty::UnknownType);
  // The result is null just as for the broken clone above; only the absence of a report separates
  // an empty clone from a failed one.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_Clone(v), nullptr);
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_VariantDataValue_Raw(v),
            (*static_cast<std::shared_ptr<tamrel::VariantDataValue>*>(v))->raw());
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToDouble__SWIG_0(v), 0.0);
  ExpectError(Error::InvalidOperation, library_what([&] { VariantDataValueConverter::toDouble(held(v)); }));
  CSharp_Tamrel_delete_VariantDataValue(v);
}

// The null deletes have no expectations of their own; they pass by returning normally.
TEST_F(VariantConversions, StaticOnlyHandlesAndNullDeletes) {
  void* converter = CSharp_Tamrel_new_VariantDataValueConverter();
  EXPECT_NE(converter, nullptr);
  CSharp_Tamrel_delete_VariantDataValueConverter(converter);
  CSharp_Tamrel_delete_VariantDataValueConverter(nullptr);
  CSharp_Tamrel_delete_VariantDataValueFactory(nullptr);
  CSharp_Tamrel_delete_VariantDataValue(nullptr);
}

TEST_F(VariantConversions, ValueLivesWhileAnyHandleHoldsIt) {
  void* v = CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_6(42);
  // Copying the shared_ptr into a second heap object makes another independent handle to the same
  // value, raising the owner count to two.
  auto* second = new std::shared_ptr<tamrel::VariantDataValue>(
      *static_cast<std::shared_ptr<tamrel::VariantDataValue>*>(v));
  // Has to be fetched before the first handle is deleted, because that handle can't be passed to
  // an export afterwards.
  void* raw = CSharp_Tamrel_VariantDataValue_Raw(v);
  CSharp_Tamrel_delete_VariantDataValue(v);
  // Deleting one handle gave up one share only, so the storage behind raw is still alive and holds
  // 42.
  EXPECT_EQ(*static_cast<int32_t*>(raw), 42);
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToInt32__SWIG_0(second), 42);
  // The second handle has the same form as one from the factory, so the delete export can release
  // it, and with it the last share.
  CSharp_Tamrel_delete_VariantDataValue(second);
}

}  // namespace
