// The runtime's mechanism itself: catch kinds, null-check forms, handles and the result holder,
// driven through a copy of the runtime with its own registration exports.
#include <array>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <tamrel/Error.h>

#include "Caller.h"
#include "runtime/Runtime.h"

// Defines the three SWIGRegister functions ending in MechanismTest, through which the fixture
// connects its recording callbacks to this copy of the runtime. The tests then call the tw
// templates directly, with lambdas as call bodies and small local types as wrapped classes, and
// check both the returned value and the report. Reports gather in one shared list, so a test
// checks or clears those of one call before it makes the next.
TW_DEFINE_REGISTRATION(MechanismTest)

namespace {

using caller::ArgError;
using caller::Error;

class Mechanism : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    // Runs after the base SetUp so that this runtime copy has callbacks before a test body makes
    // it report. The order is exceptions, arguments, string.
    caller::register_with({&SWIGRegisterExceptionCallbacks_MechanismTest,
                           &SWIGRegisterExceptionArgumentCallbacks_MechanismTest,
                           &SWIGRegisterStringCallback_MechanismTest});
  }
};

// Has no std::exception base, so a handler for standard exceptions cannot catch it and it ends as
// the unknown exception text.
struct NotStandard {};

// The enumerators are unscoped and share names with library classes, so the exception types in
// this file need their tamrel:: prefix.
enum Thrown { InvalidArgument, NotImplemented, LibraryError, BadAlloc, OtherStd, Foreign };

// Each enumerator throws. A new one needs a case here and a row for each catch kind in
// kCatchCases.
void raise(Thrown what) {
  switch (what) {
    case InvalidArgument: throw tamrel::InvalidArgument("bad argument");
    case NotImplemented: throw tamrel::NotImplemented("not offered");
    case LibraryError: throw tamrel::Error("failed");
    case BadAlloc: throw std::bad_alloc();
    case OtherStd: throw std::runtime_error("runtime failure");
    case Foreign: throw NotStandard{};
  }
}

// The flag decides how the code is read: as an ArgError when true, as an Error when false. Code 0
// therefore means different things in the two.
struct Expected {
  bool argument;
  int32_t code;
  std::string message;
};

struct CatchCase {
  tw::Catch kind;
  Thrown thrown;
  Expected expected;
};

// The text of std::bad_alloc differs between standard libraries, so it is asked for instead of
// written out. These strings must stand above kCatchCases, which copies them during initialization
// in order of definition.
const std::string kBadAlloc = std::bad_alloc().what();
const std::string kUnknown = "unknown C++ exception thrown";
const std::string kFixedError = "C++ tamrel::Error exception thrown";

// For the library's types the kind decides the outcome. InvalidArgument("bad argument") becomes an
// argument report with its own text under Standard, the one fixed tamrel::Error text under
// FixedText, and a text naming its type under PerTypeFixedText. The other three throws give the
// same report under each kind.
const CatchCase kCatchCases[] = {
    {tw::Standard, InvalidArgument, {true, 0, "bad argument"}},
    {tw::Standard, NotImplemented, {false, 5, "not offered"}},
    {tw::Standard, LibraryError, {false, 0, "failed"}},
    {tw::Standard, BadAlloc, {false, 8, kBadAlloc}},
    {tw::Standard, OtherStd, {false, 0, "runtime failure"}},
    {tw::Standard, Foreign, {false, 0, kUnknown}},
    {tw::FixedText, InvalidArgument, {false, 0, kFixedError}},
    {tw::FixedText, NotImplemented, {false, 0, kFixedError}},
    {tw::FixedText, LibraryError, {false, 0, kFixedError}},
    {tw::FixedText, BadAlloc, {false, 8, kBadAlloc}},
    {tw::FixedText, OtherStd, {false, 0, "runtime failure"}},
    {tw::FixedText, Foreign, {false, 0, kUnknown}},
    {tw::PerTypeFixedText, InvalidArgument, {false, 0, "C++ tamrel::InvalidArgument exception thrown"}},
    {tw::PerTypeFixedText, NotImplemented, {false, 0, "C++ tamrel::NotImplemented exception thrown"}},
    {tw::PerTypeFixedText, LibraryError, {false, 0, kFixedError}},
    {tw::PerTypeFixedText, BadAlloc, {false, 8, kBadAlloc}},
    {tw::PerTypeFixedText, OtherStd, {false, 0, "runtime failure"}},
    {tw::PerTypeFixedText, Foreign, {false, 0, kUnknown}},
};

template <tw::Catch K>
int32_t guarded(Thrown what) {
  // The 42 differs from the zero result, so a value that came from the body instead of the guard
  // would show.
  return tw::call<K>([&]() -> int32_t {
    raise(what);
    return 42;
  });
}

TEST_F(Mechanism, EachCatchKindTranslatesEveryThrowOnceAndReturnsZero) {
  for (const auto& c : kCatchCases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << ", thrown " << c.thrown);
    // The kind is a template argument, so the table's run-time value has to be mapped to an
    // instantiation. The last branch takes whatever is left: a fourth kind would need its own
    // branch.
    int32_t result = c.kind == tw::Standard    ? guarded<tw::Standard>(c.thrown)
                     : c.kind == tw::FixedText ? guarded<tw::FixedText>(c.thrown)
                                               : guarded<tw::PerTypeFixedText>(c.thrown);
    EXPECT_EQ(result, 0);
    if (c.expected.argument)
      ExpectArgError(static_cast<ArgError>(c.expected.code), c.expected.message);
    else
      ExpectError(static_cast<Error>(c.expected.code), c.expected.message);
  }
}

template <tw::Catch K>
void refused(Thrown what) {
  // The default covers LibraryError and would also take the non-library values, which is why the
  // test below filters them out first.
  switch (what) {
    case InvalidArgument:
      return tw::refuse<K, tamrel::InvalidArgument>("bad argument");
    case NotImplemented:
      return tw::refuse<K, tamrel::NotImplemented>("not offered");
    default:
      return tw::refuse<K, tamrel::Error>("failed");
  }
}

// A refusal of the binding's own reports exactly what the guard reports for the library's
// exception of that type and text.
TEST_F(Mechanism, RefusalsReportAsTheGuardReportsTheLibrarysExceptions) {
  for (const auto& c : kCatchCases) {
    // The same table is reused for the three library types, so a refusal is held to the very rows
    // that the guard's translation must meet.
    if (c.thrown != InvalidArgument && c.thrown != NotImplemented && c.thrown != LibraryError) continue;
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << ", refused as " << c.thrown);
    if (c.kind == tw::Standard)
      refused<tw::Standard>(c.thrown);
    else if (c.kind == tw::FixedText)
      refused<tw::FixedText>(c.thrown);
    else
      refused<tw::PerTypeFixedText>(c.thrown);
    if (c.expected.argument)
      ExpectArgError(static_cast<ArgError>(c.expected.code), c.expected.message);
    else
      ExpectError(static_cast<Error>(c.expected.code), c.expected.message);
  }
}

TEST_F(Mechanism, ZeroResultsOfEveryShape) {
  // The body does nothing but throw, so its return type is spelled out; it decides which zero
  // comes back: null, 0.0 or 0.
  EXPECT_EQ(tw::call<tw::Standard>([]() -> void* { throw tamrel::Error("pointer"); }), nullptr);
  ExpectError(Error::Application, "pointer");
  EXPECT_EQ(tw::call<tw::Standard>([]() -> double { throw tamrel::Error("double"); }), 0.0);
  ExpectError(Error::Application, "double");
  EXPECT_EQ(tw::call<tw::Standard>([]() -> uint64_t { throw tamrel::Error("integer"); }), 0u);
  ExpectError(Error::Application, "integer");
  bool reached = false;
  // With no return type given the body is void, so there is no result to check and the flag shows
  // that the throw left the body.
  tw::call<tw::Standard>([&] {
    throw tamrel::Error("void");
    reached = true;
  });
  EXPECT_FALSE(reached);
  ExpectError(Error::Application, "void");
  EXPECT_EQ(tw::call<tw::Standard>([] { return 7; }), 7);
  ExpectNoReport();
}

// A value class without an entry: its call sites give its text.
struct Thing {
  // The defaults are used in sums below: two Things and "abc" give 5 + 5 + 3 = 13.
  int value = 5;
};
// Classes with an entry in the table of wrapped classes.
struct Listed {
  int value = 6;
};
struct SharedThing {
  int value = 7;
};
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};

}  // namespace

namespace tw {
// The second argument is the handle kind. A Value handle is the address of the object, a Shared
// handle the address of a std::shared_ptr to it. The kind also changes the message: "const & is
// null" for Listed, "const & reference is null" for SharedThing.
TW_WRAPPED(Listed, Value, "tamrel::Listed")
TW_WRAPPED(SharedThing, Shared, "tamrel::SharedThing")
TW_WRAPPED(Base, Shared, "tamrel::Base")
TW_WRAPPED(Derived, Shared, "tamrel::Derived")
}  // namespace tw

// TextA and TextB differ so that a message shows which of several arguments was refused.
TW_TEXT(ThingText, "tamrel::Thing")
TW_TEXT(TextA, "A")
TW_TEXT(TextB, "B")

namespace {

// The address of the object an argument conversion gives the body, or null after its report.
template <class Conversion>
void* given(Conversion&& conversion) {
  // On a null argument the body is not run and the call gives the zero of void*, so null here goes
  // with a report.
  return tw::call<tw::Standard>(std::forward<Conversion>(conversion),
                                [](auto& object) { return tw::borrowed_out(object); });
}

TEST_F(Mechanism, NullCheckFormsReportTheirMessage) {
  // Lambdas without captures convert to plain function pointers, which lets each template
  // instantiation be a table row.
  struct FormCase {
    const char* expected;
    void* (*check)(void*);
  };
  // The text given at the call site, and the table's text with the handle kind it gives.
  const FormCase cases[] = {
      {"tamrel::Thing const & is null", [](void* h) { return given(tw::cref<Thing, ThingText>(h)); }},
      {"tamrel::Thing & is null", [](void* h) { return given(tw::ref<Thing, ThingText>(h)); }},
      {"Attempt to dereference null tamrel::Thing", [](void* h) { return given(tw::copy<Thing, ThingText>(h)); }},
      {"tamrel::Listed const & is null", [](void* h) { return given(tw::cref<Listed>(h)); }},
      {"Attempt to dereference null tamrel::Listed", [](void* h) { return given(tw::copy<Listed>(h)); }},
      {"tamrel::SharedThing const & reference is null", [](void* h) { return given(tw::cref<SharedThing>(h)); }},
      {"tamrel::SharedThing & reference is null", [](void* h) { return given(tw::ref<SharedThing>(h)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.check(nullptr), nullptr);
    ExpectNull(c.expected);
  }
  // A shared handle that holds an empty pointer is null too; a live one gives its object.
  std::shared_ptr<SharedThing> empty;
  // Rows 5 and 6 are the two SharedThing forms, addressed by position here and below. A row
  // inserted before them would shift these indexes. The handle itself is not null here; the
  // pointer inside it is.
  for (int i = 5; i < 7; ++i) {
    EXPECT_EQ(cases[i].check(&empty), nullptr);
    ExpectNull(cases[i].expected);
  }
  std::shared_ptr<SharedThing> live = std::make_shared<SharedThing>();
  // The result is the object inside the shared pointer, not the address of the holder. For the
  // value class below, the handle and the object are the same address.
  EXPECT_EQ(cases[5].check(&live), live.get());
  Thing thing;
  EXPECT_EQ(cases[0].check(&thing), &thing);
  ExpectNoReport();

  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_FALSE((tw::present_or_report<tw::Form::NullReturn, ThingText>(nullptr)));
  ExpectNull("Unexpected null return for type tamrel::Thing");
  EXPECT_FALSE((tw::present_or_report<tw::Form::NullReturn, tw::Wrapped<Listed>>(nullptr)));
  ExpectNull("Unexpected null return for type tamrel::Listed");
  Listed listed;
  EXPECT_TRUE((tw::present_or_report<tw::Form::Value, tw::Wrapped<Listed>>(&listed)));
  ExpectNoReport();
  // Adding 1 means that even an empty string would give 1, so a result of 0 shows that the body
  // did not run.
  EXPECT_EQ(tw::call<tw::Standard>(tw::string_in(nullptr), [](const std::string& text) { return text.size() + 1; }),
            0u);
  ExpectNull("null string");
}

}  // namespace

// FileText names another text in TextsTest.cpp, both at global scope as the families' stamps
// give theirs: each file's messages are composed from its own.
TW_TEXT(FileText, "tamrel::MechanismText")

namespace {

TEST_F(Mechanism, CompileTimeTextsAreEachFilesOwn) {
  EXPECT_STREQ((tw::arg::NullMessage<FileText, tw::Form::Ref>::text.data()), "tamrel::MechanismText & is null");
  // The message follows the text type named at the call, not the class, so Thing can be reported
  // under another name.
  EXPECT_EQ(given(tw::ref<Thing, FileText>(nullptr)), nullptr);
  ExpectNull("tamrel::MechanismText & is null");
}

constexpr size_t kLongTextSize = 2000;
constexpr std::array<char, kLongTextSize + 1> long_text() {
  // Value initialization sets all 2001 characters to zero. The loop fills indexes 0 to 1999, so
  // the last one stays as the terminator.
  std::array<char, kLongTextSize + 1> text{};
  for (size_t i = 0; i < kLongTextSize; ++i) text[i] = 'T';
  return text;
}
constexpr std::array<char, kLongTextSize + 1> kLongText = long_text();
struct LongText {
  // Points into an array with static storage, which a constexpr pointer needs.
  static constexpr const char* text = kLongText.data();
};

// A type text of any length gives its whole message, composed at compile time.
TEST_F(Mechanism, LongTypeTextsAreComposedWhole) {
  EXPECT_EQ(given(tw::cref<Thing, LongText>(nullptr)), nullptr);
  // Stops the test if there is no report, because the next line reads element 0. The message
  // expected is 2000 + 16 = 2016 characters long.
  ASSERT_EQ(caller::reports().size(), 1u);
  const std::string& message = caller::reports()[0].message;
  EXPECT_EQ(message, std::string(kLongTextSize, 'T') + " const & is null");
  // The list was read directly and not through an Expect helper, so it is emptied by hand.
  caller::reports().clear();
}

// The checks the guard runs before the body cannot throw: a null argument is reported without
// an exception.
static_assert(noexcept(tw::cref<Thing, TextA>(nullptr).check()));
// The operand of noexcept is not evaluated. It covers making the conversion as well as its check,
// so neither may be able to throw.
static_assert(noexcept(tw::ref<Listed>(nullptr).check()));
static_assert(noexcept(tw::copy<Listed>(nullptr).check()));
static_assert(noexcept(tw::string_in(nullptr).check()));

TEST_F(Mechanism, OnlyTheFirstNullArgumentIsReportedAndTheCallIsNotMade) {
  Thing thing;
  bool called = false;
  auto body = [&](void* a, void* b, const char* c) {
    // The order of the conversions is the order of the checks: with all three null, A is reported
    // and B and the string are not.
    return tw::call<tw::Standard>(tw::cref<Thing, TextA>(a), tw::ref<Thing, TextB>(b), tw::string_in(c),
                                  [&](const Thing& x, Thing& y, const std::string& z) {
                                    called = true;
                                    return x.value + y.value + static_cast<int>(z.size());
                                  });
  };
  EXPECT_EQ(body(nullptr, nullptr, nullptr), 0);
  ExpectNull("A const & is null");
  EXPECT_EQ(body(&thing, nullptr, nullptr), 0);
  ExpectNull("B & is null");
  EXPECT_EQ(body(&thing, &thing, nullptr), 0);
  ExpectNull("null string");
  // Asked after all three refused calls, so a body run by any one of them would show.
  EXPECT_FALSE(called);
  EXPECT_EQ(body(&thing, &thing, "abc"), 13);
  EXPECT_TRUE(called);
}

TEST_F(Mechanism, NullableSharedHandleGivesAnEmptyPointerWithoutReport) {
  auto owner = std::make_shared<SharedThing>();
  std::shared_ptr<SharedThing> handle = owner;
  // Unlike cref and ref on a shared class, a null handle is an accepted value here.
  EXPECT_EQ(tw::nullable<SharedThing>(nullptr), nullptr);
  EXPECT_EQ(tw::nullable<SharedThing>(&handle), owner);
  ExpectNoReport();
}

// tw::destroy frees a handle of a shared class as its holder, which releases one reference.
TEST_F(Mechanism, SharedResultsAndUpcasts) {
  // An empty pointer becomes a null handle with shared_out, but a real holder of an empty pointer
  // with shared_always_out, and that holder must be destroyed like any other.
  EXPECT_EQ(tw::shared_out(std::shared_ptr<Base>()), nullptr);
  void* always = tw::shared_always_out(std::shared_ptr<Base>());
  ASSERT_NE(always, nullptr);
  EXPECT_EQ(tw::holder<Base>(always), nullptr);
  tw::destroy<Base>(always);

  void* derived = tw::new_shared_out<Derived>();
  // A weak pointer adds no owner, so it expires when the last handle is destroyed.
  std::weak_ptr<Derived> watch = tw::holder<Derived>(derived);
  EXPECT_EQ((tw::upcast<Base, Derived>(nullptr)), nullptr);
  // The upcast makes a second holder with a reference of its own, so both handles have to be
  // destroyed, in either order.
  void* base = tw::upcast<Base, Derived>(derived);
  EXPECT_EQ(tw::holder<Base>(base).get(), tw::holder<Derived>(derived).get());
  tw::destroy<Derived>(derived);
  EXPECT_FALSE(watch.expired()) << "the upcast keeps the object alive";
  tw::destroy<Base>(base);
  EXPECT_TRUE(watch.expired());
  // Null is ignored for each sort of class: shared, without an entry, and listed by value.
  tw::destroy<Base>(nullptr);
  tw::destroy<Thing>(nullptr);
  tw::destroy<Listed>(nullptr);
}

// Declaring the move constructor removes the copy constructor, so a holder has to move objects in.
// Both constructors add to the count, so temporaries are counted too and zero means that each
// object made was destroyed.
struct Counted {
  static int live;
  int value;
  explicit Counted(int v) : value(v) { ++live; }
  Counted(Counted&& o) noexcept : value(o.value) { ++live; }
  ~Counted() { --live; }
};
int Counted::live = 0;

TEST_F(Mechanism, ResultHolderFreesOnEveryPath) {
  void* handle = tw::call<tw::Standard>([] {
    tw::SwigValueWrapper<Counted> holder;
    holder = Counted(1);
    holder = Counted(2);
    EXPECT_EQ(Counted::live, 1) << "the first object is freed once the second is held";
    // The address is taken first because handle() gives the object away and leaves the holder
    // empty. The holder's destructor then has nothing to free and the returned handle is the one
    // owner.
    Counted* held = &*holder;
    void* result = holder.handle();
    EXPECT_EQ(result, held) << "the handle is the held object itself";
    EXPECT_TRUE(holder.empty());
    return result;
  });
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(tw::self<Counted>(handle).value, 2);
  EXPECT_EQ(Counted::live, 1) << "only the handle's object is left";
  tw::destroy<Counted>(handle);

  void* failed = tw::call<tw::Standard>([]() -> void* {
    tw::SwigValueWrapper<Counted> holder;
    // The throw comes while the holder owns an object, so unwinding the body must free it.
    holder = Counted(3);
    throw tamrel::InvalidArgument("late failure");
  });
  EXPECT_EQ(failed, nullptr);
  ExpectInvalid("late failure");
  // Covers both halves: the handle destroyed above and the object held when the body failed.
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(Mechanism, StringArraysTurnNullEntriesIntoEmptyStrings) {
  // The length is passed separately, so a null entry does not end the array and "c" is still read.
  // A null array is accepted with length 0.
  const char* texts[] = {"a", nullptr, "c"};
  EXPECT_EQ(tw::strings_in(texts, 3), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_TRUE(tw::strings_in(nullptr, 0).empty());
}

}  // namespace
