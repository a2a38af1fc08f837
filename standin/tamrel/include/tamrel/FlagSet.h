/*
 * Gives each capability enumeration its own set type, so sets of different enumerations cannot be
 * mixed although their bit values overlap. Enumerators and raw masks enter through explicit
 * constructors; has, add and remove then take whole sets, so a single flag is wrapped first. A raw
 * mask is kept as given, and an empty argument to has yields true.
 */
#pragma once

#include <cstdint>
#include <type_traits>

namespace tamrel {

// A set of flags of one enumeration, held as one 64-bit mask. The values of the enumeration are
// masks themselves; a set made from one value holds it sign-extended to 64 bits.
template <class E>
class FlagSet {
  // The cast through int32_t in the constructor keeps the full value because the underlying type
  // is fixed here.
  static_assert(std::is_enum<E>::value &&
                    std::is_same<typename std::underlying_type<E>::type, int32_t>::value,
                "flags are int32_t enumerations");

 public:
  constexpr FlagSet() noexcept : mask_(0) {}
  constexpr explicit FlagSet(uint64_t mask) noexcept : mask_(mask) {}
  // The int64_t step carries the sign: 0x4 stays 0x4, but a flag with bit 31 set also sets bits 32
  // to 63.
  constexpr explicit FlagSet(E flag) noexcept
      : mask_(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(flag)))) {}

  constexpr uint64_t value() const noexcept { return mask_; }
  // Whether every flag of flags is in the set.
  constexpr bool has(FlagSet flags) const noexcept { return (mask_ & flags.mask_) == flags.mask_; }
  void add(FlagSet flags) noexcept { mask_ |= flags.mask_; }
  // Absent flags are ignored: removing 0x6 from 0x5 leaves 0x1.
  void remove(FlagSet flags) noexcept { mask_ &= ~flags.mask_; }

 private:
  uint64_t mask_;
};

// Enumerators need separate bits within one enumeration, or removing one flag would clear part of
// another.
enum class StreamAccessCapability : int32_t { Read = 0x1, Write = 0x2, Seek = 0x4, Buffer = 0x8 };
enum class RandomAccessCapability : int32_t { Read = 0x1, Write = 0x2, Resize = 0x4 };
enum class ParallelAccessCapability : int32_t { ParallelRead = 0x1, ParallelWrite = 0x2 };
enum class ImageCapability : int32_t { Read = 0x1, Write = 0x2, Reshape = 0x4, RawBuffer = 0x8, Tiled = 0x10 };
enum class MultiImageCapability : int32_t { Read = 0x1, Edit = 0x2 };
enum class DataFrameCapability : int32_t { Read = 0x1, Write = 0x2, Reshape = 0x4 };
enum class TensorCapability : int32_t { Read = 0x1, Write = 0x2, Reshape = 0x4 };

using StreamAccessCapabilitySet = FlagSet<StreamAccessCapability>;
using RandomAccessCapabilitySet = FlagSet<RandomAccessCapability>;
using ParallelAccessCapabilitySet = FlagSet<ParallelAccessCapability>;
using ImageCapabilitySet = FlagSet<ImageCapability>;
using MultiImageCapabilitySet = FlagSet<MultiImageCapability>;
using DataFrameCapabilitySet = FlagSet<DataFrameCapability>;
using TensorCapabilitySet = FlagSet<TensorCapability>;

// One instantiation stands for the rest, since the member is uint64_t whatever E is.
static_assert(sizeof(FlagSet<ImageCapability>) == 8 &&
                  std::is_trivially_copyable<FlagSet<ImageCapability>>::value &&
                  std::is_trivially_destructible<FlagSet<ImageCapability>>::value,
              "a flag set is one plain 64-bit mask");

}  // namespace tamrel
