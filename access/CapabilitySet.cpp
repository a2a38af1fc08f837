// Capability sets: one 64-bit mask over a capability enumeration, built, read and combined by
// the binding itself without a library call.
#include <tamrel/FlagSet.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

namespace {

// Text spells the set in the null-check messages.
template <class E, class Text>
struct CapabilitySetExports {
  using Set = tamrel::FlagSet<E>;
  // A set crosses as its 64-bit mask and a flag as a 32-bit value: the casts rely on both widths.
  static_assert(sizeof(Set) == 8, "a capability set is one 64-bit mask");
  static_assert(sizeof(E) == 4, "a capability crosses as a 32-bit value");

  // The four make functions and copy's siblings are templates' members, while exported names must
  // be plain functions; the macro below gives each of them its name for one enumeration.
  static void* make() {
    return tw::call<tw::Standard>([] { return tw::value_out(Set()); });
  }
  // The mask is taken whole, and bits that match no capability are not filtered out here.
  static void* make_mask(uint64_t mask) {
    return tw::call<tw::Standard>([&] { return tw::value_out(Set(mask)); });
  }
  // The cast makes the number a capability before Set sees it. Without it the number would be
  // offered as an integer, as make_mask does with its mask.
  static void* make_flag(int32_t flag) {
    return tw::call<tw::Standard>([&] { return tw::value_out(Set(static_cast<E>(flag))); });
  }
  // A null handle is reported with Text before the lambda runs. Inside, other is the checked set,
  // which hides the handle, so the result is a copy independent of its source.
  static void* copy(void* other) {
    return tw::call<tw::Standard>(tw::cref<Set, Text>(other),
                                  [&](const auto& other) { return tw::value_out(Set(other)); });
  }
  // Runs without tw::call, as do the three members below, so an exception leaving it would end the
  // process.
  static uint64_t value(void* self) noexcept { return tw::self<Set>(self).value(); }
  static uint32_t has(void* self, void* flags) noexcept {
    // A null flags handle is reported and answered with 0. That is also the plain answer "no", so
    // the report is what tells the two apart.
    if (!tw::present_or_report<tw::Form::Value, Text>(flags)) return 0;
    return tw::bool_out(tw::self<Set>(self).has(tw::self<Set>(flags)));
  }
  static void add(void* self, void* flags) noexcept {
    // Changes the set behind self in place and returns nothing. With a null flags handle the error
    // is reported and the set stays as it was; remove follows the same rule.
    if (tw::present_or_report<tw::Form::Value, Text>(flags)) tw::self<Set>(self).add(tw::self<Set>(flags));
  }
  static void remove(void* self, void* flags) noexcept {
    if (tw::present_or_report<tw::Form::Value, Text>(flags)) tw::self<Set>(self).remove(tw::self<Set>(flags));
  }
};

}  // namespace

// ALIAS forms the exported names and ENUM the message text. For StreamAccessCapabilitySet the text
// reads "tamrel::FlagSet< tamrel::StreamAccessCapability >", and nine exports result: four
// constructors, Value, Has, Add, Remove and delete.
#define TW_CAPABILITY_SET(ALIAS, ENUM)                                                              \
  TW_TEXT(ALIAS##Text, "tamrel::FlagSet< tamrel::" #ENUM " >")                                    \
  using ALIAS##Exports = CapabilitySetExports<tamrel::ENUM, ALIAS##Text>;                                                   \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_0() noexcept { return ALIAS##Exports::make(); }     \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_1(uint64_t mask) noexcept { return ALIAS##Exports::make_mask(mask); } \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_2(int32_t flag) noexcept { return ALIAS##Exports::make_flag(flag); } \
  TW_EXPORT void* CSharp_Tamrel_new_##ALIAS##__SWIG_3(void* other) noexcept {                       \
    return ALIAS##Exports::copy(other);                         \
  }                                                                                                 \
  TW_EXPORT uint64_t CSharp_Tamrel_##ALIAS##_Value(void* self) noexcept { return ALIAS##Exports::value(self); }  \
  TW_EXPORT uint32_t CSharp_Tamrel_##ALIAS##_Has(void* self, void* flags) noexcept {                \
    return ALIAS##Exports::has(self, flags);                    \
  }                                                                                                 \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_Add(void* self, void* flags) noexcept {                    \
    ALIAS##Exports::add(self, flags);                           \
  }                                                                                                 \
  TW_EXPORT void CSharp_Tamrel_##ALIAS##_Remove(void* self, void* flags) noexcept {                 \
    ALIAS##Exports::remove(self, flags);                        \
  }                                                                                                 \
  TW_EXPORT void CSharp_Tamrel_delete_##ALIAS(void* self) noexcept { tw::destroy<ALIAS##Exports::Set>(self); }

// Alias and enumeration are given separately because one does not always follow from the other:
// ImageSourceCapabilitySet is built over ParallelAccessCapability.
TW_CAPABILITY_SET(StreamAccessCapabilitySet, StreamAccessCapability)
TW_CAPABILITY_SET(RandomAccessCapabilitySet, RandomAccessCapability)
TW_CAPABILITY_SET(ImageSourceCapabilitySet, ParallelAccessCapability)
TW_CAPABILITY_SET(ImageCapabilitySet, ImageCapability)
TW_CAPABILITY_SET(MultiImageCapabilitySet, MultiImageCapability)
TW_CAPABILITY_SET(DataFrameCapabilitySet, DataFrameCapability)
TW_CAPABILITY_SET(TensorCapabilitySet, TensorCapability)
#undef TW_CAPABILITY_SET
