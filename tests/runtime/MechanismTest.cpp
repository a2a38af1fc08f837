// The runtime's mechanism itself: catch kinds, null-check forms, handles and the result holder,
// driven through a copy of the runtime with its own registration exports.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <tamrel/Error.h>

#include "Caller.h"
#include "runtime/Runtime.h"

TW_DEFINE_REGISTRATION(MechanismTest)

namespace {

using caller::ArgError;
using caller::Error;

class Mechanism : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    caller::register_with({&SWIGRegisterExceptionCallbacks_MechanismTest,
                           &SWIGRegisterExceptionArgumentCallbacks_MechanismTest,
                           &SWIGRegisterStringCallback_MechanismTest});
  }
};

struct NotStandard {};

enum Thrown { InvalidArgument, NotImplemented, LibraryError, BadAlloc, OtherStd, Foreign };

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

const std::string kBadAlloc = std::bad_alloc().what();
const std::string kUnknown = "unknown C++ exception thrown";
const std::string kFixedError = "C++ tamrel::Error exception thrown";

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
  return tw::call<K>([&]() -> int32_t {
    raise(what);
    return 42;
  });
}

TEST_F(Mechanism, EachCatchKindTranslatesEveryThrowOnceAndReturnsZero) {
  for (const auto& c : kCatchCases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", thrown " << c.thrown);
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

TEST_F(Mechanism, ZeroResultsOfEveryShape) {
  EXPECT_EQ(tw::call<tw::Standard>([]() -> void* { throw tamrel::Error("pointer"); }), nullptr);
  ExpectError(Error::Application, "pointer");
  EXPECT_EQ(tw::call<tw::Standard>([]() -> double { throw tamrel::Error("double"); }), 0.0);
  ExpectError(Error::Application, "double");
  EXPECT_EQ(tw::call<tw::Standard>([]() -> uint64_t { throw tamrel::Error("integer"); }), 0u);
  ExpectError(Error::Application, "integer");
  bool reached = false;
  tw::call<tw::Standard>([&] {
    throw tamrel::Error("void");
    reached = true;
  });
  EXPECT_FALSE(reached);
  ExpectError(Error::Application, "void");
  EXPECT_EQ(tw::call<tw::Standard>([] { return 7; }), 7);
  ExpectNoReport();
}

struct Thing {
  int value = 5;
};

TEST_F(Mechanism, NullCheckFormsReportTheirMessage) {
  struct FormCase {
    const char* expected;
    void* (*check)(void*);
  };
  const FormCase cases[] = {
      {"tamrel::Thing const & is null", [](void* h) { return tw::borrowed(tw::cref<Thing>(h, "tamrel::Thing")); }},
      {"tamrel::Thing & is null", [](void* h) { return tw::borrowed(tw::ref<Thing>(h, "tamrel::Thing")); }},
      {"Attempt to dereference null tamrel::Thing", [](void* h) { return tw::borrowed(tw::val<Thing>(h, "tamrel::Thing")); }},
      {"tamrel::Thing const & reference is null",
       [](void* h) { return tw::borrowed(tw::shared_cref<Thing>(h, "tamrel::Thing")); }},
      {"tamrel::Thing & reference is null",
       [](void* h) { return tw::borrowed(tw::shared_ref<Thing>(h, "tamrel::Thing")); }},
  };
  std::shared_ptr<Thing> empty;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(tw::call<tw::Standard>([&] { return c.check(nullptr); }), nullptr);
    ExpectNull(c.expected);
  }
  // A shared handle that holds an empty pointer is null too.
  for (int i = 3; i < 5; ++i) {
    EXPECT_EQ(tw::call<tw::Standard>([&] { return cases[i].check(&empty); }), nullptr);
    ExpectNull(cases[i].expected);
  }
  EXPECT_FALSE(tw::present(nullptr, tw::Form::NullReturn, "tamrel::Thing"));
  ExpectNull("Unexpected null return for type tamrel::Thing");
  EXPECT_EQ(tw::call<tw::Standard>([] { return tw::str(nullptr).size(); }), 0u);
  ExpectNull("null string");
}

TEST_F(Mechanism, OnlyTheFirstNullArgumentIsReportedAndTheCallIsNotMade) {
  Thing thing;
  bool called = false;
  auto body = [&](void* a, void* b, const char* c) {
    return tw::call<tw::Standard>([&] {
      const Thing& x = tw::cref<Thing>(a, "A");
      Thing& y = tw::ref<Thing>(b, "B");
      std::string z = tw::str(c);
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
  EXPECT_FALSE(called);
  EXPECT_EQ(body(&thing, &thing, "abc"), 13);
  EXPECT_TRUE(called);
}

TEST_F(Mechanism, NullableSharedHandleGivesAnEmptyPointerWithoutReport) {
  auto owner = std::make_shared<Thing>();
  std::shared_ptr<Thing> handle = owner;
  EXPECT_EQ(tw::nullable<Thing>(nullptr), nullptr);
  EXPECT_EQ(tw::nullable<Thing>(&handle), owner);
  ExpectNoReport();
}

TEST_F(Mechanism, SharedResultsAndUpcasts) {
  struct Base {
    virtual ~Base() = default;
  };
  struct Derived : Base {};
  EXPECT_EQ(tw::shared(std::shared_ptr<Base>()), nullptr);
  void* always = tw::shared_always(std::shared_ptr<Base>());
  ASSERT_NE(always, nullptr);
  EXPECT_EQ(tw::holder<Base>(always), nullptr);
  tw::destroy_shared<Base>(always);

  void* derived = tw::make_shared_object<Derived>();
  std::weak_ptr<Derived> watch = tw::holder<Derived>(derived);
  EXPECT_EQ((tw::upcast<Base, Derived>(nullptr)), nullptr);
  void* base = tw::upcast<Base, Derived>(derived);
  EXPECT_EQ(&tw::shared_self<Base>(base), &tw::shared_self<Derived>(derived));
  tw::destroy_shared<Derived>(derived);
  EXPECT_FALSE(watch.expired()) << "the upcast keeps the object alive";
  tw::destroy_shared<Base>(base);
  EXPECT_TRUE(watch.expired());
  tw::destroy_shared<Base>(nullptr);
  tw::destroy<Thing>(nullptr);
}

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
    return holder.handle();
  });
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(tw::self<Counted>(handle).value, 2);
  EXPECT_EQ(Counted::live, 1) << "only the handle's object is left";
  tw::destroy<Counted>(handle);

  void* failed = tw::call<tw::Standard>([]() -> void* {
    tw::SwigValueWrapper<Counted> holder;
    holder = Counted(3);
    throw tamrel::InvalidArgument("late failure");
  });
  EXPECT_EQ(failed, nullptr);
  ExpectInvalid("late failure");
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(Mechanism, StringArraysTurnNullEntriesIntoEmptyStrings) {
  const char* texts[] = {"a", nullptr, "c"};
  EXPECT_EQ(tw::strings(texts, 3), (std::vector<std::string>{"a", "", "c"}));
  EXPECT_TRUE(tw::strings(nullptr, 0).empty());
}

}  // namespace
