/*
 * Stores arrays of numbers or strings behind one interface and converts their entries to other
 * number types or to text. The factory copies the caller's elements into a NumberValue or
 * StringValue, a single value being an array of one. The converter goes through entry or entries
 * to convertEntries, which picks the stored type by the value's type id and reads raw() as an
 * array of it. Any other VariantDataValue class therefore works too, if its id, raw() and count()
 * agree. Single entries then pass through fromNumber or fromText, which throw InvalidArgument when
 * the target cannot hold the result.
 */
#include <tamrel/Error.h>
#include <tamrel/Variant.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tamrel {

VariantDataValue::~VariantDataValue() = default;

namespace {

constexpr uint64_t kUtf8StringType = static_cast<uint64_t>(DataTypeId::Utf8String);

// The data type identifier of a numeric element type: bit depth, one element, primitive type.
template <class T>
constexpr uint64_t typeIdOf() {
  // Floating point is tested first because std::is_signed is true for it as well. For float the
  // sum is 32 + 0x100 + 0x30000 = 0x30120, for int16_t 16 + 0x100 + 0x20000 = 0x20110.
  constexpr uint64_t primitive = std::is_floating_point<T>::value ? 3 : std::is_signed<T>::value ? 2 : 1;
  return sizeof(T) * 8 + (uint64_t(1) << 8) + (primitive << 16);
}

// convertEntries compares these computed ids with the one a value reports, so a mismatch would
// make it refuse or misread stored numbers.
static_assert(typeIdOf<uint8_t>() == static_cast<uint64_t>(DataTypeId::Uint8) &&
                  typeIdOf<int16_t>() == static_cast<uint64_t>(DataTypeId::Int16) &&
                  typeIdOf<uint64_t>() == static_cast<uint64_t>(DataTypeId::Uint64) &&
                  typeIdOf<float>() == static_cast<uint64_t>(DataTypeId::Float32) &&
                  typeIdOf<double>() == static_cast<uint64_t>(DataTypeId::Float64),
              "numeric element types carry the library's identifiers");

template <class T>
std::string typeName() {
  const char* kind = std::is_floating_point<T>::value ? "float" : std::is_signed<T>::value ? "int" : "uint";
  return kind + std::to_string(sizeof(T) * 8);
}

// Checks the size of a buffer of count entries and turns a failed allocation into Error.
template <class F>
auto allocating(size_t count, size_t entryBytes, F&& make) {
  // Dividing first avoids a wrapped product: with a 64-bit size_t, 2^61 + 1 entries of 8 bytes
  // would multiply to just 8. A count that is too large is passed on as one byte over the cap
  // instead.
  checkAllocation(count > kMaxAllocationBytes / entryBytes ? kMaxAllocationBytes + 1 : count * entryBytes);
  try {
    return make();
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(count) + " entries");
  }
}

template <class T>
class NumberValue final : public VariantDataValue {
 public:
  explicit NumberValue(std::vector<T> elements) : elements_(std::move(elements)) {}
  std::shared_ptr<VariantDataValue> clone() const override {
    return allocating(elements_.size(), sizeof(T), [&] { return std::make_shared<NumberValue>(*this); });
  }
  DataType type() const override { return DataType(typeIdOf<T>()); }
  size_t count() const override { return elements_.size(); }
  // Points into the value's own storage, so it is valid only while the value lives, and writes
  // through it change the value and later clones. It may be null when there are no elements.
  void* raw() override { return elements_.data(); }

 private:
  std::vector<T> elements_;
};

class StringValue final : public VariantDataValue {
 public:
  explicit StringValue(std::vector<std::string> texts) : texts_(std::move(texts)), pointers_(index()) {}
  // A default copy would take over pointers into the other value's strings, which dangle once that
  // value is gone. The index is rebuilt over the copied texts instead.
  StringValue(const StringValue& other) : VariantDataValue(other), texts_(other.texts_), pointers_(index()) {}
  StringValue& operator=(const StringValue&) = delete;
  std::shared_ptr<VariantDataValue> clone() const override {
    return allocating(texts_.size(), sizeof(std::string), [&] { return std::make_shared<StringValue>(*this); });
  }
  DataType type() const override { return DataType(kUtf8StringType); }
  size_t count() const override { return texts_.size(); }
  // The pointers are a separate array, so replacing one through raw() does not change texts_, and
  // a clone will not see it.
  void* raw() override { return pointers_.data(); }

 private:
  std::vector<const char*> index() const {
    // The pointers stay valid because texts_ is not changed after construction.
    std::vector<const char*> pointers(texts_.size());
    std::transform(texts_.begin(), texts_.end(), pointers.begin(), [](const std::string& s) { return s.c_str(); });
    return pointers;
  }
  // Must stay declared before pointers_: members are initialised in this order, and index() reads
  // texts_ to fill pointers_.
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;  // into texts_, what raw() hands out
};

template <class T>
std::shared_ptr<VariantDataValue> makeNumbers(const T* elements, size_t count) {
  // Null is accepted with a count of 0 and gives an empty value.
  if (!elements && count) throw InvalidArgument("elements are null");
  return allocating(count, sizeof(T), [&] {
    return std::make_shared<NumberValue<T>>(std::vector<T>(elements, elements + count));
  });
}

std::shared_ptr<VariantDataValue> makeStrings(const char* const* texts, size_t count) {
  if (!texts && count) throw InvalidArgument("strings are null");
  return allocating(count, sizeof(std::string) + sizeof(const char*), [&] {
    std::vector<std::string> copies;
    copies.reserve(count);
    // A null entry becomes an empty string, because std::string cannot be built from a null
    // pointer.
    for (size_t i = 0; i < count; ++i) copies.emplace_back(texts[i] ? texts[i] : "");
    return std::make_shared<StringValue>(std::move(copies));
  });
}

// ---- conversions ------------------------------------------------------------------------------

template <class S>
std::string format(S number) {
  // 64 characters are ample: the shortest text that reads back as the same double takes at most
  // 24. to_chars also writes 8-bit integers as numbers, so uint8_t 65 gives "65" and not "A".
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  return std::string(text, end);
}

// Whether number converts to T: integers by value, floating point to integers after truncation
// toward zero, a wider floating point to a narrower one while finite values stay finite.
template <class T, class S>
bool fits(S number) {
  if constexpr (std::is_floating_point<T>::value) {
    // NaN and infinity exist in the narrower type and pass. A finite 1e39 is refused for float,
    // whose largest value is about 3.4e38. Integers always pass to floating point, though they may
    // be rounded: 16777217 becomes 16777216 as float.
    if constexpr (std::is_floating_point<S>::value && sizeof(S) > sizeof(T))
      return !std::isfinite(number) || std::fabs(number) <= std::numeric_limits<T>::max();
    return true;
  } else if constexpr (std::is_floating_point<S>::value) {
    if (std::isnan(number)) return false;
    // For uint8_t, 255.9 truncates to 255 and passes, -0.9 truncates to zero and passes, and 256
    // is refused.
    const double whole = std::trunc(static_cast<double>(number));
    // The upper bound is the power of two just above the maximum, compared with '<'. The maximum
    // itself would not do: for int64_t it rounds up to 2^63 as a double, and 2^63 would then pass.
    return whole >= static_cast<double>(std::numeric_limits<T>::min()) &&
           whole < std::ldexp(1.0, std::numeric_limits<T>::digits);
  } else {
    if constexpr (std::is_signed<S>::value) {
      // Negative numbers are settled before the unsigned comparison below, where -1 would turn
      // into 2^64 - 1. An unsigned target refuses them all.
      if (number < 0)
        return std::is_signed<T>::value &&
               static_cast<int64_t>(number) >= static_cast<int64_t>(std::numeric_limits<T>::min());
    }
    return static_cast<uint64_t>(number) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
  }
}

template <class T, class S>
T fromNumber(S number) {
  if constexpr (std::is_same<T, std::string>::value) {
    return format(number);
  } else {
    // The check must come before the cast, since casting a floating point number outside the
    // integer's range is undefined behaviour.
    if (!fits<T>(number)) throw InvalidArgument(format(number) + " is out of range for " + typeName<T>());
    return static_cast<T>(number);
  }
}

template <class N>
bool parse(const std::string& text, N& number) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  // The whole text must be used up, so "12 " and "12x" fail. from_chars also takes no leading
  // space or '+'.
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Text converts to a number by parsing: integer targets take an integer, or else a floating
// point number that is then truncated.
template <class T>
T fromText(const char* entry) {
  // A null entry counts as empty text: it gives "" for a string target and an error for a number.
  const std::string text = entry ? entry : "";
  if constexpr (std::is_same<T, std::string>::value) {
    return text;
  } else {
    if constexpr (std::is_integral<T>::value) {
      int64_t negative;
      uint64_t positive;
      // Splitting by sign covers the full range of both int64_t and uint64_t without going through
      // double, which loses digits above 2^53. An integer that parses but does not fit, such as
      // "300" for uint8_t, throws at once and does not reach the floating point attempt.
      if (!text.empty() && text[0] == '-') {
        if (parse(text, negative)) return fromNumber<T>(negative);
      } else if (parse(text, positive)) {
        return fromNumber<T>(positive);
      }
    }
    // "3.7" and "1e3" arrive here for integer targets, as the integer parse stops at '.' or 'e',
    // and give 3 and 1000. "nan" and "inf" parse too, but only floating point targets accept them.
    double number;
    if (!parse(text, number)) throw InvalidArgument("\"" + text + "\" is not a number");
    return fromNumber<T>(number);
  }
}

// The reference is good only while the caller holds its shared_ptr.
VariantDataValue& need(const std::shared_ptr<VariantDataValue>& value) {
  if (!value) throw InvalidArgument("value is null");
  return *value;
}

// Converts count entries of the value, from entry first on, into destination. The entries are
// read through the value's type and raw data.
template <class T>
void convertEntries(VariantDataValue& value, size_t first, T* destination, size_t count) {
  // With nothing to convert, a null destination is fine and the stored type is not examined.
  if (!count) return;
  if (!destination) throw InvalidArgument("destination is null");
  const uint64_t id = value.type().id();
  const void* raw = value.raw();
  // The generic lambda is compiled once for each stored type, and its argument decides whether
  // entries are read as text or as numbers.
  auto each = [&](auto typed) {
    for (size_t i = 0; i < count; ++i) {
      const auto& at = typed[first + i];
      if constexpr (std::is_same<std::decay_t<decltype(at)>, const char*>::value)
        destination[i] = fromText<T>(at);
      else
        destination[i] = fromNumber<T>(at);
    }
  };
#define TAMREL_VARIANT_ENTRIES(W, S) \
  if (id == typeIdOf<S>()) return each(static_cast<const S*>(raw));
  TAMREL_VARIANT_NUMBERS(TAMREL_VARIANT_ENTRIES)
#undef TAMREL_VARIANT_ENTRIES
  if (id == kUtf8StringType) return each(static_cast<const char* const*>(raw));
  // A 64-bit id has at most 16 hex digits, so the buffer cannot run out.
  char hex[24];
  const auto end = std::to_chars(hex, hex + sizeof hex, id, 16).ptr;
  throw NotImplemented("values of data type 0x" + std::string(hex, end) + " are not converted");
}

template <class T>
T entry(const std::shared_ptr<VariantDataValue>& value, size_t index) {
  VariantDataValue& v = need(value);
  const size_t count = v.count();
  // An empty value refuses index 0 as well, so the conversions without an index throw for it.
  if (index >= count)
    throw InvalidArgument("index " + std::to_string(index) + " out of range for a value of " +
                          std::to_string(count) + " entries");
  T result{};
  convertEntries(v, index, &result, 1);
  return result;
}

template <class T>
size_t entries(const std::shared_ptr<VariantDataValue>& value, T* destination, size_t count) {
  VariantDataValue& v = need(value);
  // Asking for 10 entries of a value with 3 converts 3, returns 3 and leaves the rest of
  // destination untouched. If an entry fails to convert, those before it have already been
  // written.
  const size_t converted = std::min(count, v.count());
  convertEntries(v, 0, destination, converted);
  return converted;
}

}  // namespace

// Passing the address of the parameter is fine in the single-value create, because makeNumbers
// copies the element before returning.
#define TAMREL_VARIANT_DEFINE(W, T)                                                                       \
  std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(T value) { return makeNumbers(&value, 1); } \
  std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const T* elements, size_t count) {    \
    return makeNumbers(elements, count);                                                                   \
  }                                                                                                        \
  T VariantDataValueConverter::to##W(std::shared_ptr<VariantDataValue> value) { return entry<T>(value, 0); } \
  T VariantDataValueConverter::to##W(std::shared_ptr<VariantDataValue> value, size_t index) {             \
    return entry<T>(value, index);                                                                         \
  }                                                                                                        \
  size_t VariantDataValueConverter::to##W##Array(std::shared_ptr<VariantDataValue> value, T* destination, \
                                                 size_t count) {                                           \
    return entries(value, destination, count);                                                             \
  }
// convertEntries expands the same list, so a number type added to it can be both created and read
// back.
TAMREL_VARIANT_NUMBERS(TAMREL_VARIANT_DEFINE)
#undef TAMREL_VARIANT_DEFINE

std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const char* text) {
  // Unlike a null entry in the array form, which becomes an empty string, a null single string is
  // refused.
  if (!text) throw InvalidArgument("string is null");
  return makeStrings(&text, 1);
}

std::shared_ptr<VariantDataValue> VariantDataValueFactory::create(const char** texts, size_t count) {
  return makeStrings(texts, count);
}

std::string VariantDataValueConverter::toString(std::shared_ptr<VariantDataValue> value) {
  return entry<std::string>(value, 0);
}

std::string VariantDataValueConverter::toString(std::shared_ptr<VariantDataValue> value, size_t index) {
  return entry<std::string>(value, index);
}

// Results are assigned to the caller's strings, so strings must point to constructed objects, not
// raw memory.
size_t VariantDataValueConverter::toStringArray(std::shared_ptr<VariantDataValue> value, std::string* strings,
                                                size_t count) {
  return entries(value, strings, count);
}

}  // namespace tamrel
