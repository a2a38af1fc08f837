// The Support rule of the owners of capabilities, driven through a copy of the runtime with its
// own registration exports and a test owner.
#include <memory>
#include <string>

#include <tamrel/Error.h>
#include <tamrel/FlagSet.h>

#include "Caller.h"
#include "access/CapabilitySet.h"

TW_DEFINE_REGISTRATION(CapabilitySetSupportTest)

namespace {

using caller::Error;
using tamrel::ImageCapability;
using tamrel::ImageCapabilitySet;

// An owner as the library declares one: a virtual capabilities() and the inline support().
class Owner {
 public:
  virtual ~Owner() = default;
  virtual ImageCapabilitySet capabilities() const = 0;
  bool support(ImageCapabilitySet flags) const { return (capabilities().value() & flags.value()) == flags.value(); }
};

}  // namespace

// The owner crosses as a shared handle, as every owner of capabilities does.
namespace tw {
TW_WRAPPED(Owner, Shared, "Owner")
}  // namespace tw

namespace {

enum class Raise { Nothing, InvalidArgument, NotImplemented, LibraryError };

class TestOwner : public Owner {
 public:
  TestOwner(uint64_t mask, Raise raise) : mask_(mask), raise_(raise) {}
  ImageCapabilitySet capabilities() const override {
    ++calls;
    switch (raise_) {
      case Raise::InvalidArgument: throw tamrel::InvalidArgument("bad owner");
      case Raise::NotImplemented: throw tamrel::NotImplemented("no capabilities");
      case Raise::LibraryError: throw tamrel::Error("owner failed");
      case Raise::Nothing: break;
    }
    return ImageCapabilitySet(mask_);
  }
  mutable int calls = 0;

 private:
  uint64_t mask_;
  Raise raise_;
};

// The Support export of the test owner, written as every owner's Support export is.
uint32_t Owner_Support(void* self, void* flags) {
  return capability::support<Owner, ImageCapabilitySet>(self, flags);
}

class SupportRule : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    caller::register_with({&SWIGRegisterExceptionCallbacks_CapabilitySetSupportTest,
                           &SWIGRegisterExceptionArgumentCallbacks_CapabilitySetSupportTest,
                           &SWIGRegisterStringCallback_CapabilitySetSupportTest});
  }
  // A shared handle of a test owner.
  void* Make(uint64_t mask, Raise raise = Raise::Nothing) {
    owner_ = std::make_shared<TestOwner>(mask, raise);
    handle_ = std::make_unique<std::shared_ptr<Owner>>(owner_);
    return handle_.get();
  }
  std::shared_ptr<TestOwner> owner_;
  std::unique_ptr<std::shared_ptr<Owner>> handle_;
};

TEST_F(SupportRule, EveryFlagMustBeACapability) {
  const struct {
    uint64_t capabilities, flags;
    bool supported;
  } cases[] = {
      {0b0111, 0, true},    {0, 0, true},       {0b0111, 0b0101, true},
      {0b0111, 0b1000, false}, {0b0111, 0b1001, false}, {~uint64_t(0), ~uint64_t(0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capabilities << " supports " << c.flags);
    void* self = Make(c.capabilities);
    ImageCapabilitySet flags(c.flags);
    EXPECT_EQ(Owner_Support(self, &flags), c.supported ? 1u : 0u);
    EXPECT_EQ(owner_->calls, 1);
  }
}

TEST_F(SupportRule, NullSetDoesNotReachTheOwner) {
  void* self = Make(0b1);
  EXPECT_EQ(Owner_Support(self, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::ImageCapabilitySet");
  EXPECT_EQ(owner_->calls, 0);
}

TEST_F(SupportRule, OwnerErrorsAreTranslated) {
  ImageCapabilitySet empty;
  EXPECT_EQ(Owner_Support(Make(0b1, Raise::InvalidArgument), &empty), 0u);
  ExpectInvalid("bad owner");
  EXPECT_EQ(Owner_Support(Make(0b1, Raise::NotImplemented), &empty), 0u);
  ExpectError(Error::InvalidOperation, "no capabilities");
  EXPECT_EQ(Owner_Support(Make(0b1, Raise::LibraryError), &empty), 0u);
  ExpectError(Error::Application, "owner failed");
}

}  // namespace
