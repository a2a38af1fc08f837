#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include <tamrel/Export.h>

namespace tamrel {

// One axis meaning of an image. Exactly 4 bytes: callers pass arrays of int32_t as arrays of it.
enum class ImageDimension : int32_t {
  Column = 1,
  Row = 2,
  Slice = 3,
  Channel = 4,
  Sequence = 5,
};
static_assert(sizeof(ImageDimension) == 4, "ImageDimension is 4 bytes");

// An ordered set of at most eight distinct dimensions: byte i of value() is the dimension at
// index i, and the bytes after the last dimension are 0.
class TAMREL_API ImageType {
 public:
  // The empty set.
  constexpr ImageType() noexcept : value_(0) {}
  // Throws InvalidArgument for a value that is not an ImageDimension.
  explicit ImageType(ImageDimension dimension);
  // Throws InvalidArgument for a zero byte before a non-zero one, a repeated dimension or a
  // byte that is not an ImageDimension.
  explicit ImageType(uint64_t value);

  bool has(ImageDimension dimension) const;
  // Appends the dimension unless present. Throws InvalidArgument for a value that is not an
  // ImageDimension or beyond eight dimensions.
  void add(ImageDimension dimension);
  // Appends the other's dimensions that are not present, in the other's order.
  void add(ImageType other);
  // Removes the dimension if present; the later ones move up.
  void remove(ImageDimension dimension);
  // Throws InvalidArgument for an index at or above dimensionCount().
  void remove(size_t index);
  // Removes every dimension of the other that is present.
  void remove(ImageType other);
  size_t dimensionCount() const;
  // Throws InvalidArgument for an index at or above dimensionCount().
  ImageDimension dimension(size_t index) const;
  // Throws InvalidArgument for a dimension that is not present.
  size_t indexDimension(ImageDimension dimension) const;
  uint64_t value() const;
  // For example "[Column, Row, Slice]".
  std::string toString() const;
  bool operator==(const ImageType& other) const;
  bool operator!=(const ImageType& other) const;

 private:
  friend class ImageTypeId;
  struct Raw {};
  constexpr ImageType(Raw, uint64_t value) noexcept : value_(value) {}

  uint64_t value_;
};
static_assert(sizeof(ImageType) == 8 && std::is_trivially_copyable<ImageType>::value &&
                  std::is_trivially_destructible<ImageType>::value &&
                  std::is_standard_layout<ImageType>::value,
              "ImageType is an 8-byte plain value");

using AxesInterpretation = ImageType;

// The predefined image types; the objects live in the library.
class TAMREL_API ImageTypeId {
 public:
  static const ImageType UNKNOWN;                        // {}
  static const ImageType IMAGE;                          // {Column, Row}
  static const ImageType VOLUME;                         // {Column, Row, Slice}
  static const ImageType MULTISPECTRAL_IMAGE;            // {Column, Row, Channel}
  static const ImageType MULTISPECTRAL_VOLUME;           // {Column, Row, Slice, Channel}
  static const ImageType IMAGE_SEQUENCE;                 // {Column, Row, Sequence}
  static const ImageType VOLUME_SEQUENCE;                // {Column, Row, Slice, Sequence}
  static const ImageType MULTISPECTRAL_IMAGE_SEQUENCE;   // {Column, Row, Channel, Sequence}
  static const ImageType MULTISPECTRAL_VOLUME_SEQUENCE;  // {Column, Row, Slice, Channel, Sequence}
};

// Unique 64-bit identifiers, safe to generate from several threads.
class TAMREL_API UidGenerator {
 public:
  // The identifier that stands for none; generate() never returns it.
  static constexpr uint64_t UNDEFINED_UID = ~uint64_t(0);
  // 1, 2, 3, ... over the life of the process.
  static uint64_t generate();
};

}  // namespace tamrel
