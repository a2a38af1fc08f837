#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <tamrel/Export.h>

namespace tamrel {

template <class T, std::size_t N>
class Vector;

// Identifiers of data types: bitDepth | elementCount << 8 | primitiveType << 16 |
// interpretation << 32, the eight bytes of a DataType read as one little-endian integer.
enum class DataTypeId : uint64_t {
  Uint8 = 0x10108,
  Int8 = 0x20108,
  Uint16 = 0x10110,
  Int16 = 0x20110,
  Uint32 = 0x10120,
  Int32 = 0x20120,
  Uint64 = 0x10140,
  Int64 = 0x20140,
  Float32 = 0x30120,
  Float64 = 0x30140,
  Utf8String = 0x40108,
  Rgb24 = 0x300010308,
  Rgba32 = 0x300010408,
  Complex64 = 0x200030220,
};

// The kind of one component. Values other than the named ones are kept as given and are not
// numeric.
enum class PrimitiveTypeId : uint16_t {
  Unknown = 0,
  UnsignedInteger = 1,
  SignedInteger = 2,
  FloatingPoint = 3,
  String = 4,  // UTF-8 text
};

// How the components of one element are read together.
enum class DataTypeInterpretation : int32_t {
  None = 0,
  Vector = 1,
  Complex = 2,
  Color = 3,
};

// The type of one element: an 8-byte plain value, laid out as
//   byte 0 bit depth of one component, byte 1 number of components,
//   bytes 2-3 primitive type, bytes 4-7 interpretation.
class TAMREL_API DataType {
 public:
  // The unknown type: every field 0.
  constexpr DataType() noexcept
      : bitDepth_(0), elementCount_(0), primitiveType_(PrimitiveTypeId::Unknown),
        interpretation_(DataTypeInterpretation::None) {}
  // From an identifier (see DataTypeId); every value is kept as given.
  constexpr explicit DataType(uint64_t id) noexcept
      : bitDepth_(static_cast<uint8_t>(id)), elementCount_(static_cast<uint8_t>(id >> 8)),
        primitiveType_(static_cast<PrimitiveTypeId>(static_cast<uint16_t>(id >> 16))),
        interpretation_(static_cast<DataTypeInterpretation>(static_cast<int32_t>(
            static_cast<uint32_t>(id >> 32)))) {}
  constexpr explicit DataType(DataTypeId id) noexcept : DataType(static_cast<uint64_t>(id)) {}
  // Throws InvalidArgument for a bit depth or an element count above 255.
  DataType(PrimitiveTypeId primitiveType, size_t bitDepth, size_t elementCount,
           DataTypeInterpretation interpretation = DataTypeInterpretation::None);

  // The same type with one component and no interpretation. Throws InvalidArgument for a type
  // that is not numeric.
  static DataType extractScalarType(DataType type);
  // The range of values of one component: [0, 2^b - 1] unsigned, [-2^(b-1), 2^(b-1) - 1]
  // signed, [0, 1] floating point. Throws InvalidArgument for a type that is not numeric.
  static Vector<double, 2> standardRange(DataType type);

  bool isNumeric() const;
  bool isScalar() const;
  bool isVector() const;
  // Both numeric, or equal.
  bool isConvertibleTo(DataType other) const;
  std::string toString() const;
  bool operator==(DataType other) const;
  bool operator!=(DataType other) const;

  constexpr uint64_t id() const noexcept {
    return uint64_t(bitDepth_) | uint64_t(elementCount_) << 8 |
           uint64_t(static_cast<uint16_t>(primitiveType_)) << 16 |
           uint64_t(static_cast<uint32_t>(interpretation_)) << 32;
  }
  constexpr size_t bitDepth() const noexcept { return bitDepth_; }
  constexpr size_t elementCount() const noexcept { return elementCount_; }
  constexpr PrimitiveTypeId primitiveType() const noexcept { return primitiveType_; }
  constexpr DataTypeInterpretation interpretation() const noexcept { return interpretation_; }
  // Bits of one element: at most 255 x 255.
  constexpr size_t bitCount() const noexcept {
    return static_cast<uint32_t>(uint32_t(bitDepth_) * uint32_t(elementCount_));
  }
  // Bytes of one element, rounded up; 0 bits still take one byte.
  constexpr size_t byteCount() const noexcept {
    return static_cast<size_t>((static_cast<int32_t>(bitCount()) - 1) / 8 + 1);
  }

 private:
  friend struct DataTypeLayout;
  uint8_t bitDepth_;
  uint8_t elementCount_;
  PrimitiveTypeId primitiveType_;
  DataTypeInterpretation interpretation_;
};

struct DataTypeLayout {
  static_assert(sizeof(DataType) == 8, "DataType is 8 bytes");
  static_assert(std::is_trivially_copyable<DataType>::value &&
                    std::is_trivially_destructible<DataType>::value &&
                    std::is_standard_layout<DataType>::value,
                "DataType is a plain value");
  static_assert(offsetof(DataType, bitDepth_) == 0 && offsetof(DataType, elementCount_) == 1 &&
                    offsetof(DataType, primitiveType_) == 2 &&
                    offsetof(DataType, interpretation_) == 4,
                "DataType fields are read in place");
  static_assert(sizeof(PrimitiveTypeId) == 2 && sizeof(DataTypeInterpretation) == 4,
                "DataType field widths");
};

// A table of count() entries of one numeric, single-component type, held in a byte buffer of
// count() x dtype().byteCount() bytes, entry i at byte i x dtype().byteCount().
class TAMREL_API LookUpTable {
 public:
  // No entries, no buffer.
  LookUpTable() noexcept;
  // count zeroed entries. Throws InvalidArgument for a type that is not numeric, NotImplemented
  // for a type of several components or of a bit depth that is not a multiple of 8, Error for a
  // buffer above the allocation cap.
  LookUpTable(DataType dtype, size_t count);
  LookUpTable(const LookUpTable& other);
  LookUpTable(LookUpTable&& other) noexcept;
  LookUpTable& operator=(const LookUpTable& other);
  LookUpTable& operator=(LookUpTable&& other) noexcept;
  ~LookUpTable();

  DataType dtype() const;
  size_t count() const;
  size_t bufferSize() const;
  // bufferSize() writable bytes (null for an empty buffer).
  void* buffer();
  const void* buffer() const;
  // Copies count entries, from entry first on, to destination. Throws InvalidArgument when
  // first + count exceeds count().
  void read(size_t first, void* destination, size_t count) const;

 private:
  DataType dtype_;
  size_t count_;
  std::vector<uint8_t> buffer_;
};

}  // namespace tamrel
