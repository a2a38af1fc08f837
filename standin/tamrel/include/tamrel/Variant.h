#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <tamrel/DataType.h>
#include <tamrel/Export.h>

// The ten numeric element types of variant values: X(Word, type), in the factory's order
// (unsigned, then signed, then floating point).
#define TAMREL_VARIANT_NUMBERS(X) \
  X(Uint8, uint8_t)               \
  X(Uint16, uint16_t)             \
  X(Uint32, uint32_t)             \
  X(Uint64, uint64_t)             \
  X(Int8, int8_t)                 \
  X(Int16, int16_t)               \
  X(Int32, int32_t)               \
  X(Int64, int64_t)               \
  X(Float, float)                 \
  X(Double, double)

namespace tamrel {

// A typed value: a run of numbers of one element type, or a run of UTF-8 strings (type
// DataType(0x40108)). A single number or string is a run of one.
class TAMREL_API VariantDataValue {
 public:
  virtual ~VariantDataValue();
  // An independent deep copy.
  virtual std::shared_ptr<VariantDataValue> clone() const = 0;
  // The element type (one element per entry).
  virtual DataType type() const = 0;
  // The number of entries.
  virtual size_t count() const = 0;
  // The entries: count() contiguous numbers, or count() `const char*` for strings. Valid while
  // the value lives and is not changed.
  virtual void* raw() = 0;

 protected:
  VariantDataValue() = default;
  VariantDataValue(const VariantDataValue&) = default;
  VariantDataValue& operator=(const VariantDataValue&) = default;
};

// Makes values. Numbers and strings are copied into the value. A null C string is refused, a
// null entry of a string array becomes the empty string, and a null pointer is accepted only
// with a count of 0.
class TAMREL_API VariantDataValueFactory {
 public:
#define TAMREL_VARIANT_DECLARE_SCALAR(W, T) static std::shared_ptr<VariantDataValue> create(T value);
#define TAMREL_VARIANT_DECLARE_ARRAY(W, T) \
  static std::shared_ptr<VariantDataValue> create(const T* elements, size_t count);
  TAMREL_VARIANT_NUMBERS(TAMREL_VARIANT_DECLARE_SCALAR)
  static std::shared_ptr<VariantDataValue> create(const char* text);
  TAMREL_VARIANT_NUMBERS(TAMREL_VARIANT_DECLARE_ARRAY)
  static std::shared_ptr<VariantDataValue> create(const char** texts, size_t count);
#undef TAMREL_VARIANT_DECLARE_SCALAR
#undef TAMREL_VARIANT_DECLARE_ARRAY
};

// Reads values back. An empty value pointer, an index at or past count(), a number that does not
// fit the target type and a string that does not parse as one are InvalidArgument. Floating
// point converts to integers by truncation toward zero; numbers convert to strings in their
// shortest exact form. The single-value forms read entry 0.
//
// toWArray and toStringArray convert min(count, value->count()) entries into the caller's
// array and return that number; the rest of the array is left as it was.
class TAMREL_API VariantDataValueConverter {
 public:
#define TAMREL_VARIANT_DECLARE_CONVERSIONS(W, T)                                 \
  static T to##W(std::shared_ptr<VariantDataValue> value);                       \
  static T to##W(std::shared_ptr<VariantDataValue> value, size_t index);         \
  static size_t to##W##Array(std::shared_ptr<VariantDataValue> value, T* destination, size_t count);
  TAMREL_VARIANT_NUMBERS(TAMREL_VARIANT_DECLARE_CONVERSIONS)
#undef TAMREL_VARIANT_DECLARE_CONVERSIONS
  static std::string toString(std::shared_ptr<VariantDataValue> value);
  static std::string toString(std::shared_ptr<VariantDataValue> value, size_t index);
  static size_t toStringArray(std::shared_ptr<VariantDataValue> value, std::string* strings, size_t count);
};

static_assert(std::is_empty<VariantDataValueFactory>::value && sizeof(VariantDataValueFactory) == 1,
              "the factory is static-only");
static_assert(std::is_empty<VariantDataValueConverter>::value && sizeof(VariantDataValueConverter) == 1,
              "the converter is static-only");
static_assert(std::is_same<int8_t, signed char>::value && std::is_same<uint8_t, unsigned char>::value,
              "the 8-bit overloads are distinct from plain char");

}  // namespace tamrel
