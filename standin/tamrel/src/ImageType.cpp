/*
 * Packs an ordered list of distinct image dimensions into one 64-bit integer, one code per byte,
 * with the first dimension in the lowest byte. A zero byte ends the list, so equal lists have
 * equal integers and comparison is a plain integer test. The checking constructors and the methods
 * that add or remove keep the codes valid, free of repeats and without gaps, and the queries rely
 * on that when they stop at the first zero byte. Below them stand the predefined axis lists and an
 * atomic counter that hands out ids.
 */
#include <tamrel/ImageType.h>

#include <atomic>

#include <tamrel/Error.h>

namespace tamrel {

namespace {

constexpr size_t kMaxDimensions = 8;

// The range test needs the enumerators from Column to Sequence to be contiguous, and zero to stay
// outside them, because a zero byte marks the end of the list.
constexpr bool isDimension(int32_t value) {
  return value >= static_cast<int32_t>(ImageDimension::Column) &&
         value <= static_cast<int32_t>(ImageDimension::Sequence);
}

constexpr uint64_t byteAt(uint64_t value, size_t index) { return (value >> (8 * index)) & 0xFF; }

const char* dimensionName(uint64_t code) {
  switch (code) {
    case 1: return "Column";
    case 2: return "Row";
    case 3: return "Slice";
    case 4: return "Channel";
    case 5: return "Sequence";
  }
  return "?";
}

uint64_t checkedCode(ImageDimension dimension) {
  const int32_t code = static_cast<int32_t>(dimension);
  if (!isDimension(code)) throw InvalidArgument("not an image dimension: " + std::to_string(code));
  return static_cast<uint64_t>(code);
}

// The set with the byte at index removed, the later ones moved down one place.
uint64_t withoutIndex(uint64_t value, size_t index) {
  // Removing index 1 from 0x030201 keeps low = 0x01, takes high = 0x03 and joins them to 0x0301.
  // The first and last index are handled apart because they would otherwise shift a 64-bit value
  // by 64, which C++ leaves undefined.
  const uint64_t low = index == 0 ? 0 : value & (~uint64_t(0) >> (64 - 8 * index));
  const uint64_t high = index + 1 >= kMaxDimensions ? 0 : value >> (8 * (index + 1));
  return low | (index == 0 ? high : high << (8 * index));
}

}  // namespace

ImageType::ImageType(ImageDimension dimension) : value_(checkedCode(dimension)) {}

// Accepts an integer only if its codes are valid, distinct and packed from the lowest byte: 0x0201
// becomes [Column, Row], while 0x020001 throws because a code follows a zero byte. value_ grows
// byte by byte, so has() sees just the codes accepted so far and detects a repeat.
ImageType::ImageType(uint64_t value) : value_(0) {
  bool ended = false;
  for (size_t i = 0; i < kMaxDimensions; ++i) {
    const uint64_t code = byteAt(value, i);
    if (code == 0) {
      ended = true;
      continue;
    }
    if (ended || !isDimension(static_cast<int32_t>(code)) || has(static_cast<ImageDimension>(code)))
      throw InvalidArgument("not an image type value: " + std::to_string(value));
    value_ |= code << (8 * i);
  }
}

bool ImageType::has(ImageDimension dimension) const {
  const int32_t code = static_cast<int32_t>(dimension);
  if (!isDimension(code)) return false;
  for (size_t i = 0; i < kMaxDimensions; ++i)
    if (byteAt(value_, i) == static_cast<uint64_t>(code)) return true;
  return false;
}

void ImageType::add(ImageDimension dimension) {
  const uint64_t code = checkedCode(dimension);
  // Adding a dimension that is already present changes nothing and does not throw, so callers that
  // must refuse repeats have to test has() first.
  if (has(dimension)) return;
  const size_t count = dimensionCount();
  if (count == kMaxDimensions) throw InvalidArgument("an image type holds at most 8 dimensions");
  value_ |= code << (8 * count);
}

void ImageType::add(ImageType other) {
  // The additions go to a copy that is assigned at the end, so an exception on the way leaves this
  // list as it was.
  ImageType result = *this;
  for (size_t i = 0; i < other.dimensionCount(); ++i) result.add(other.dimension(i));
  *this = result;
}

void ImageType::remove(ImageDimension dimension) {
  if (has(dimension)) value_ = withoutIndex(value_, indexDimension(dimension));
}

// Unlike removal by dimension, which ignores an absent one, removal by position throws when the
// position is past the end.
void ImageType::remove(size_t index) {
  if (index >= dimensionCount())
    throw InvalidArgument("dimension index " + std::to_string(index) + " out of range of " + toString());
  value_ = withoutIndex(value_, index);
}

// other is passed by value, so removing a list from itself still walks the full original list and
// ends empty.
void ImageType::remove(ImageType other) {
  for (size_t i = 0; i < other.dimensionCount(); ++i) remove(other.dimension(i));
}

size_t ImageType::dimensionCount() const {
  size_t count = 0;
  while (count < kMaxDimensions && byteAt(value_, count) != 0) ++count;
  return count;
}

ImageDimension ImageType::dimension(size_t index) const {
  if (index >= dimensionCount())
    throw InvalidArgument("dimension index " + std::to_string(index) + " out of range of " + toString());
  return static_cast<ImageDimension>(byteAt(value_, index));
}

size_t ImageType::indexDimension(ImageDimension dimension) const {
  const int32_t code = static_cast<int32_t>(dimension);
  // The isDimension() test keeps an argument of code 0 from matching an unused byte.
  for (size_t i = 0; i < kMaxDimensions; ++i)
    if (isDimension(code) && byteAt(value_, i) == static_cast<uint64_t>(code)) return i;
  throw InvalidArgument("dimension " + std::to_string(code) + " not in " + toString());
}

uint64_t ImageType::value() const { return value_; }

std::string ImageType::toString() const {
  std::string text = "[";
  for (size_t i = 0; i < dimensionCount(); ++i) {
    if (i) text += ", ";
    text += dimensionName(byteAt(value_, i));
  }
  return text + "]";
}

bool ImageType::operator==(const ImageType& other) const { return value_ == other.value_; }

bool ImageType::operator!=(const ImageType& other) const { return value_ != other.value_; }

// ---------------------------------------------------------------------------------------------

namespace {
constexpr uint64_t C = 1, R = 2, S = 3, H = 4, Q = 5;  // Column, Row, Slice, cHannel, seQuence
// The first argument lands in the lowest byte, so codes(C, R, S) is 0x030201; arguments left out
// stay zero and end the list.
constexpr uint64_t codes(uint64_t a = 0, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0, uint64_t e = 0) {
  return a | b << 8 | c << 16 | d << 24 | e << 32;
}
}  // namespace

const ImageType ImageTypeId::UNKNOWN{ImageType::Raw{}, codes()};
const ImageType ImageTypeId::IMAGE{ImageType::Raw{}, codes(C, R)};
const ImageType ImageTypeId::VOLUME{ImageType::Raw{}, codes(C, R, S)};
const ImageType ImageTypeId::MULTISPECTRAL_IMAGE{ImageType::Raw{}, codes(C, R, H)};
const ImageType ImageTypeId::MULTISPECTRAL_VOLUME{ImageType::Raw{}, codes(C, R, S, H)};
const ImageType ImageTypeId::IMAGE_SEQUENCE{ImageType::Raw{}, codes(C, R, Q)};
const ImageType ImageTypeId::VOLUME_SEQUENCE{ImageType::Raw{}, codes(C, R, S, Q)};
const ImageType ImageTypeId::MULTISPECTRAL_IMAGE_SEQUENCE{ImageType::Raw{}, codes(C, R, H, Q)};
const ImageType ImageTypeId::MULTISPECTRAL_VOLUME_SEQUENCE{ImageType::Raw{}, codes(C, R, S, H, Q)};

// ---------------------------------------------------------------------------------------------

namespace {
std::atomic<uint64_t> g_lastUid{0};
}  // namespace

uint64_t UidGenerator::generate() {
  // Relaxed order is enough because just the uniqueness of the number matters, not its order
  // relative to other memory. A result equal to UNDEFINED_UID is dropped and the next number
  // drawn, so that value is not handed out as an id.
  uint64_t uid = g_lastUid.fetch_add(1, std::memory_order_relaxed) + 1;
  if (uid == UNDEFINED_UID) uid = g_lastUid.fetch_add(1, std::memory_order_relaxed) + 1;
  return uid;
}

}  // namespace tamrel
