/*
 * Describes element types and holds tables of such elements. A DataType keeps its bit depth and
 * element count as single bytes, checked on the way in, and compares by id(). LookUpTable builds
 * on it: the constructor takes numeric single-element types of whole-byte depth and sizes a zeroed
 * byte buffer from them, and read() copies entries out by the same entry size. Moving a table
 * empties both the count and the buffer of its source.
 */
#include <tamrel/DataType.h>

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include <tamrel/Error.h>
#include <tamrel/Vector.h>

namespace tamrel {

namespace {

bool numericPrimitive(PrimitiveTypeId primitive) {
  return primitive == PrimitiveTypeId::UnsignedInteger || primitive == PrimitiveTypeId::SignedInteger ||
         primitive == PrimitiveTypeId::FloatingPoint;
}

// Throws instead of letting the cast wrap: 256 would otherwise be stored as 0 and 300 as 44.
uint8_t fieldByte(size_t value, const char* name) {
  if (value > 255) throw InvalidArgument(std::string(name) + " above 255: " + std::to_string(value));
  return static_cast<uint8_t>(value);
}

}  // namespace

DataType::DataType(PrimitiveTypeId primitiveType, size_t bitDepth, size_t elementCount,
                   DataTypeInterpretation interpretation)
    : bitDepth_(fieldByte(bitDepth, "bit depth")),
      elementCount_(fieldByte(elementCount, "element count")),
      primitiveType_(primitiveType),
      interpretation_(interpretation) {}

// The interpretation is not handed on, so the result gets the constructor's default one.
DataType DataType::extractScalarType(DataType type) {
  if (!type.isNumeric()) throw InvalidArgument("not a numeric type: " + type.toString());
  return DataType(type.primitiveType_, type.bitDepth_, 1);
}

Vector<double, 2> DataType::standardRange(DataType type) {
  // A depth of 0 has to stop here: for a signed type ldexp(1.0, -1) would give a range from -0.5
  // to -0.5.
  if (!type.isNumeric() || type.bitDepth_ == 0)
    throw InvalidArgument("no standard range for " + type.toString());
  Vector<double, 2> range;
  const int bits = type.bitDepth_;
  switch (type.primitiveType_) {
    case PrimitiveTypeId::UnsignedInteger:
      // 8 bits give 256 - 1 = 255. A double has 53 bits of precision, so 64 bits give 2^64 itself.
      range.setAt(1, std::ldexp(1.0, bits) - 1.0);
      break;
    case PrimitiveTypeId::SignedInteger:
      // One bit goes to the sign: 8 bits give -128 to 127.
      range.setAt(0, -std::ldexp(1.0, bits - 1));
      range.setAt(1, std::ldexp(1.0, bits - 1) - 1.0);
      break;
    default:
      range.setAt(1, 1.0);
      break;
  }
  return range;
}

bool DataType::isNumeric() const { return numericPrimitive(primitiveType_); }

bool DataType::isScalar() const { return elementCount_ == 1; }

bool DataType::isVector() const { return elementCount_ > 1; }

// Two numeric types pass whatever their depth, element count or interpretation; other pairs must
// have equal ids.
bool DataType::isConvertibleTo(DataType other) const {
  return (isNumeric() && other.isNumeric()) || *this == other;
}

std::string DataType::toString() const {
  std::string text;
  switch (primitiveType_) {
    case PrimitiveTypeId::UnsignedInteger:
      text = "uint" + std::to_string(bitDepth_);
      break;
    case PrimitiveTypeId::SignedInteger:
      text = "int" + std::to_string(bitDepth_);
      break;
    case PrimitiveTypeId::FloatingPoint:
      text = "float" + std::to_string(bitDepth_);
      break;
    case PrimitiveTypeId::String:
      text = "utf8";
      break;
    default:
      text = "unknown" + std::to_string(static_cast<uint16_t>(primitiveType_)) + "_" +
             std::to_string(bitDepth_);
      break;
  }
  // A count of 0 is written too, as "x0"; three 8-bit unsigned elements with the color
  // interpretation read "uint8x3 color".
  if (elementCount_ != 1) text += "x" + std::to_string(elementCount_);
  switch (interpretation_) {
    case DataTypeInterpretation::None:
      break;
    case DataTypeInterpretation::Vector:
      text += " vector";
      break;
    case DataTypeInterpretation::Complex:
      text += " complex";
      break;
    case DataTypeInterpretation::Color:
      text += " color";
      break;
    default:
      text += " interpretation " + std::to_string(static_cast<int32_t>(interpretation_));
      break;
  }
  return text;
}

bool DataType::operator==(DataType other) const { return id() == other.id(); }

bool DataType::operator!=(DataType other) const { return id() != other.id(); }

// ---------------------------------------------------------------------------------------------

LookUpTable::LookUpTable() noexcept : count_(0) {}

LookUpTable::LookUpTable(DataType dtype, size_t count) : dtype_(dtype), count_(count) {
  if (!dtype.isNumeric()) throw InvalidArgument("look-up table entries must be numeric: " + dtype.toString());
  if (dtype.elementCount() != 1 || dtype.bitDepth() % 8 != 0)
    throw NotImplemented("look-up table entries of type " + dtype.toString());
  const size_t entry = dtype.byteCount();
  // Dividing the limit avoids a product that could wrap: 2^63 entries of 2 bytes come to 0 in a
  // 64-bit size_t.
  if (count > kMaxAllocationBytes / entry) throw Error("look-up table too large: " + std::to_string(count) + " entries");
  checkAllocation(count * entry);
  try {
    buffer_.assign(count * entry, 0);
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(count * entry) + " bytes");
  }
}

LookUpTable::LookUpTable(const LookUpTable& other) = default;
LookUpTable::LookUpTable(LookUpTable&& other) noexcept
    : dtype_(other.dtype_), count_(std::exchange(other.count_, 0)), buffer_(std::move(other.buffer_)) {
  // The standard leaves the contents of a moved-from vector open; clearing it matches the count of
  // 0.
  other.buffer_.clear();
}
LookUpTable& LookUpTable::operator=(const LookUpTable& other) = default;
LookUpTable& LookUpTable::operator=(LookUpTable&& other) noexcept {
  dtype_ = other.dtype_;
  count_ = std::exchange(other.count_, 0);
  buffer_ = std::move(other.buffer_);
  other.buffer_.clear();
  return *this;
}
LookUpTable::~LookUpTable() = default;

DataType LookUpTable::dtype() const { return dtype_; }

size_t LookUpTable::count() const { return count_; }

size_t LookUpTable::bufferSize() const { return buffer_.size(); }

void* LookUpTable::buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }

const void* LookUpTable::buffer() const { return buffer_.empty() ? nullptr : buffer_.data(); }

void LookUpTable::read(size_t first, void* destination, size_t count) const {
  // Written without first + count, which could wrap. The first test keeps the subtraction from
  // going below zero: with 10 entries, 3 from entry 8 fail because 3 > 2, while 0 from entry 10
  // pass.
  if (first > count_ || count > count_ - first)
    throw InvalidArgument("look-up table read of " + std::to_string(count) + " entries from entry " +
                          std::to_string(first) + " beyond its " + std::to_string(count_) + " entries");
  // memcpy needs valid pointers even for 0 bytes, and an empty table has none to offer.
  if (count == 0) return;
  const size_t entry = dtype_.byteCount();
  std::memcpy(destination, buffer_.data() + first * entry, count * entry);
}

}  // namespace tamrel
