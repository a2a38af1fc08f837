// The seven capability-set families through the C ABI: one table of cases run over each family.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace {

// The nine exports of one family, and the enumeration its messages name.
struct Family {
  const char* alias;
  const char* enumeration;
  void* (*empty)();
  void* (*from_mask)(uint64_t);
  void* (*from_flag)(int32_t);
  void* (*copy)(void*);
  uint64_t (*value)(void*);
  uint32_t (*has)(void*, void*);
  void (*add)(void*, void*);
  void (*remove)(void*, void*);
  void (*destroy)(void*);
};

// Failure messages name the family.
void PrintTo(const Family& family, std::ostream* os) { *os << family.alias; }

// One alias is pasted into the names of nine exports, and the initializers follow the member order
// of Family, so a member added or moved there must be added or moved here as well. The suffixes 0
// to 3 select the empty, mask, flag and copy constructors. ENUM is used only as text, for the
// expected messages.
#define TW_FAMILY(ALIAS, ENUM)                                                                  \
  Family{#ALIAS, #ENUM, CSharp_Tamrel_new_##ALIAS##__SWIG_0, CSharp_Tamrel_new_##ALIAS##__SWIG_1, \
         CSharp_Tamrel_new_##ALIAS##__SWIG_2, CSharp_Tamrel_new_##ALIAS##__SWIG_3,                \
         CSharp_Tamrel_##ALIAS##_Value, CSharp_Tamrel_##ALIAS##_Has, CSharp_Tamrel_##ALIAS##_Add,  \
         CSharp_Tamrel_##ALIAS##_Remove, CSharp_Tamrel_delete_##ALIAS}

// The enumeration is given separately because it can't always be derived from the alias:
// ImageSourceCapabilitySet holds flags of ParallelAccessCapability.
const Family kFamilies[] = {
    TW_FAMILY(StreamAccessCapabilitySet, StreamAccessCapability),
    TW_FAMILY(RandomAccessCapabilitySet, RandomAccessCapability),
    TW_FAMILY(ImageSourceCapabilitySet, ParallelAccessCapability),
    TW_FAMILY(ImageCapabilitySet, ImageCapability),
    TW_FAMILY(MultiImageCapabilitySet, MultiImageCapability),
    TW_FAMILY(DataFrameCapabilitySet, DataFrameCapability),
    TW_FAMILY(TensorCapabilitySet, TensorCapability),
};

class CapabilitySets : public Caller, public ::testing::WithParamInterface<Family> {
 protected:
  // Every set a test creates is destroyed here, through the family that created it, so a test must
  // not destroy a set it has passed to Keep.
  void TearDown() override {
    for (void* s : sets_) f().destroy(s);
    Caller::TearDown();
  }
  const Family& f() const { return GetParam(); }
  void* Mask(uint64_t mask) { return Keep(f().from_mask(mask)); }
  // Each handle must be kept just once, since TearDown destroys every entry. A null result may be
  // kept too, because destroy is also called with null in the tests below.
  void* Keep(void* set) {
    sets_.push_back(set);
    return set;
  }
  // Builds the type's name with the exact spacing of the messages, for example "tamrel::FlagSet<
  // tamrel::ImageCapability >". The text is compared as a whole, so the blanks inside the brackets
  // matter.
  std::string TypeText() const { return std::string("tamrel::FlagSet< tamrel::") + f().enumeration + " >"; }

 private:
  std::vector<void*> sets_;
};

TEST_P(CapabilitySets, MasksPassAllSixtyFourBits) {
  EXPECT_EQ(f().value(Keep(f().empty())), 0u);
  // Bit 63 and the mask of all ones would be lost if a mask passed through a 32-bit type on its
  // way in or out.
  for (uint64_t mask : {uint64_t(0), uint64_t(1), uint64_t(1) << 63, ~uint64_t(0), uint64_t(0x123456789ABCDEF0)}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(f().value(Mask(mask)), mask);
  }
}

TEST_P(CapabilitySets, FlagIsSignExtended) {
  // The flag arrives as a signed 32-bit number and is widened with its sign: 0x40000000 leaves bit
  // 31 clear and stays as it is, while -1 fills all 64 bits.
  const struct {
    int32_t flag;
    uint64_t mask;
  } cases[] = {
      {0x1, 0x1},
      {0x10, 0x10},
      {0x40000000, 0x40000000},
      {-1, ~uint64_t(0)},
      {INT32_MIN, 0xFFFFFFFF80000000},  // bits 31 to 63
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(f().value(Keep(f().from_flag(c.flag))), c.mask);
  }
}

TEST_P(CapabilitySets, HasEveryFlagOfTheSet) {
  // Has needs all the flags, not just an overlap: 0b1011 and 0b1111 share three bits, but bit 2 is
  // missing, so the answer is false. An empty set of flags is held by every set, even by an empty
  // one.
  const struct {
    uint64_t self, flags;
    bool has;
  } cases[] = {
      {0, 0, true},          {0b1011, 0, true},        {0b1011, 0b1011, true}, {0b1011, 0b0011, true},
      {0b1011, 0b0100, false}, {0b1011, 0b1111, false}, {0, 1, false},          {~uint64_t(0), uint64_t(1) << 63, true},
      {uint64_t(1) << 63, uint64_t(1) << 62, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.self << " has " << c.flags);
    EXPECT_EQ(f().has(Mask(c.self), Mask(c.flags)), c.has ? 1u : 0u);
  }
  // The same handle on both sides checks that the two arguments may be one object.
  void* s = Mask(0b110);
  EXPECT_TRUE(f().has(s, s));
}

TEST_P(CapabilitySets, AddAndRemoveInPlace) {
  // Add is a bitwise or and Remove clears bits: 0b0101 with 0b0011 gives 0b0111 when added and
  // 0b0100 when removed. Bit 1, which was absent, does not get set by the removal.
  const struct {
    uint64_t self, flags, added, removed;
  } cases[] = {
      {0b0101, 0b0011, 0b0111, 0b0100},
      {0b0101, 0b0101, 0b0101, 0},  // present flags: Add changes nothing
      {0b0101, 0b1010, 0b1111, 0b0101},  // absent flags: Remove changes nothing
      {0b0101, 0, 0b0101, 0b0101},
      {~uint64_t(0), uint64_t(1) << 63, ~uint64_t(0), ~uint64_t(0) >> 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.self << " with " << c.flags);
    void* flags = Mask(c.flags);
    void* a = Mask(c.self);
    f().add(a, flags);
    EXPECT_EQ(f().value(a), c.added);
    // Remove starts from a new set, because Add has already changed the first one in place.
    void* r = Mask(c.self);
    f().remove(r, flags);
    EXPECT_EQ(f().value(r), c.removed);
    EXPECT_EQ(f().value(flags), c.flags);
  }
}

TEST_P(CapabilitySets, CopyIsIndependent) {
  void* original = Mask(0b01);
  void* copy = Keep(f().copy(original));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_EQ(f().value(copy), 0b01u);
  // Only the copy is changed, from 0b01 to 0b11. If the two handles shared one value, the original
  // would read 0b11 too.
  f().add(copy, Mask(0b10));
  EXPECT_EQ(f().value(copy), 0b11u);
  EXPECT_EQ(f().value(original), 0b01u);
}

TEST_P(CapabilitySets, NullFlagsAreReportedOnce) {
  void* self = Mask(0b101);
  // The copy constructor has its own wording for null, that of a reference parameter, while Has,
  // Add and Remove report a dereference of null.
  EXPECT_EQ(f().copy(nullptr), nullptr);
  ExpectNull(TypeText() + " const & is null");
  EXPECT_FALSE(f().has(self, nullptr));
  ExpectNull("Attempt to dereference null " + TypeText());
  f().add(self, nullptr);
  ExpectNull("Attempt to dereference null " + TypeText());
  f().remove(self, nullptr);
  ExpectNull("Attempt to dereference null " + TypeText());
  EXPECT_EQ(f().value(self), 0b101u);
  f().destroy(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Families, CapabilitySets, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.alias); });

}  // namespace
