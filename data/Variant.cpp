// Variant values: the value's own operations, the factory and the converter.
#include <tamrel/DataType.h>
#include <tamrel/Variant.h>

#include <memory>
#include <string>
#include <vector>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::VariantDataValue;
using Factory = tamrel::VariantDataValueFactory;
using Converter = tamrel::VariantDataValueConverter;

namespace {

// The converter takes its value as a shared pointer, so its exports turn the handle into one here.
// The value's own operations go through tw::self instead, which gives an object to call directly.
inline std::shared_ptr<VariantDataValue> value_of(void* handle) {
  return tw::nullable<VariantDataValue>(handle);
}

// One factory call; the arguments pass as they came.
template <class... A>
void* create(A... args) {
  // The deduced argument types choose the Factory::create overload, so each export must pass
  // exactly the type it stands for. A uint8_t deduces A as uint8_t and is not promoted to int on
  // the way, and a pointer followed by a size_t selects an array overload.
  return tw::call<tw::Standard>([&] { return tw::shared_out(Factory::create(args...)); });
}

}  // namespace

// The copy leaves through shared_out just as a factory result does, so it is a handle of its own,
// to be freed with CSharp_Tamrel_delete_VariantDataValue separately from self.
TW_EXPORT void* CSharp_Tamrel_VariantDataValue_Clone(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<VariantDataValue>(self).clone()); });
}

TW_EXPORT void* CSharp_Tamrel_VariantDataValue_GetType(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<VariantDataValue>(self).type()); });
}

// The conversion to the 32-bit result is done inside the lambda, so an exception from it is
// handled by tw::call like one from count(). Outside it, an exception would meet noexcept and end
// the program.
TW_EXPORT uint32_t CSharp_Tamrel_VariantDataValue_GetCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<VariantDataValue>(self).count()); });
}

// A borrowed pointer into the value.
TW_EXPORT void* CSharp_Tamrel_VariantDataValue_Raw(void* self) noexcept {
  // The pointer carries no share of the value, so it may be used only while something else keeps
  // the value alive, and the caller must not free it.
  return tw::call<tw::Standard>([&] { return tw::self<VariantDataValue>(self).raw(); });
}

TW_EXPORT void CSharp_Tamrel_delete_VariantDataValue(void* self) noexcept { tw::destroy<VariantDataValue>(self); }

// Per element type: the scalar and the array factory overloads (by their overload numbers), the
// single-value, element and array conversions.
#define TW_VARIANT_NUMBER(W, T, SCALAR, ARRAY)                                                           \
  TW_EXPORT void* CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_##SCALAR(T value) noexcept {        \
    return create(value);                                                                                \
  }                                                                                                      \
  TW_EXPORT void* CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_##ARRAY(const T* elements,          \
                                                                            uint32_t count) noexcept {   \
    return create(elements, size_t{count});                                                              \
  }                                                                                                      \
  TW_EXPORT T CSharp_Tamrel_VariantDataValueConverter_To##W##__SWIG_0(void* value) noexcept {            \
    return tw::call<tw::Standard>([&] { return Converter::to##W(value_of(value)); });                    \
  }                                                                                                      \
  TW_EXPORT T CSharp_Tamrel_VariantDataValueConverter_To##W##__SWIG_1(void* value, uint32_t index) noexcept {     \
    return tw::call<tw::Standard>([&] { return Converter::to##W(value_of(value), index); });             \
  }                                                                                                      \
  TW_EXPORT uint32_t CSharp_Tamrel_VariantDataValueConverter_To##W##Array(void* value, T* destination,   \
                                                                          uint32_t count) noexcept {     \
    return tw::call<tw::Standard>(                                                                       \
        [&] { return tw::size_out(Converter::to##W##Array(value_of(value), destination, count)); });    \
  }
// This line yields Create__SWIG_0(uint8_t), Create__SWIG_12(const uint8_t*, uint32_t), both
// ToUint8 overloads and ToUint8Array. In each row the array number is the scalar number plus 12.
// The numbers are part of the exported names, so changing one breaks or misdirects the managed
// declaration bound to it.
TW_VARIANT_NUMBER(Uint8, uint8_t, 0, 12)
TW_VARIANT_NUMBER(Uint16, uint16_t, 1, 13)
TW_VARIANT_NUMBER(Uint32, uint32_t, 2, 14)
TW_VARIANT_NUMBER(Uint64, uint64_t, 3, 15)
TW_VARIANT_NUMBER(Int8, int8_t, 4, 16)
TW_VARIANT_NUMBER(Int16, int16_t, 5, 17)
TW_VARIANT_NUMBER(Int32, int32_t, 6, 18)
TW_VARIANT_NUMBER(Int64, int64_t, 7, 19)
TW_VARIANT_NUMBER(Float, float, 8, 20)
TW_VARIANT_NUMBER(Double, double, 9, 21)
#undef TW_VARIANT_NUMBER

// C strings reach the library as the caller's pointers.
TW_EXPORT void* CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10(const char* text) noexcept { return create(text); }

TW_EXPORT void* CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_22(const char** texts, uint32_t count) noexcept {
  // The array overloads take a size_t count; the braces widen the 32-bit count and would refuse to
  // compile a narrowing conversion.
  return create(texts, size_t{count});
}

// Factory::create is called as a static function, so the create exports need no factory handle;
// this only frees one.
TW_EXPORT void CSharp_Tamrel_delete_VariantDataValueFactory(void* self) noexcept { tw::destroy<Factory>(self); }

TW_EXPORT void* CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_0(void* value) noexcept {
  // The managed string is made inside the call, while the library's text still exists, and the
  // result points to that string and not into the value.
  return tw::call<tw::Standard>([&] { return tw::string_out(Converter::toString(value_of(value))); });
}

TW_EXPORT void* CSharp_Tamrel_VariantDataValueConverter_ToString__SWIG_1(void* value, uint32_t index) noexcept {
  return tw::call<tw::Standard>([&] { return tw::string_out(Converter::toString(value_of(value), index)); });
}

// The caller's strings go to the library as a temporary array; once the library has returned,
// each entry of the caller's array is replaced by the managed string of what the library left
// there. On a reported error the caller's array is left as it was.
TW_EXPORT uint32_t CSharp_Tamrel_VariantDataValueConverter_ToStringArray(void* value, char** strings,
                                                                         uint32_t count) noexcept {
  return tw::call<tw::Standard>([&] {
    std::shared_ptr<VariantDataValue> shared = value_of(value);
    // These are copies with storage of their own, so the library can assign text of any length
    // without regard to the size of the caller's strings.
    std::vector<std::string> texts = tw::strings_in(strings, count);
    const size_t result = Converter::toStringArray(std::move(shared), texts.data(), texts.size());
    // The loop covers the whole array and not just the first result entries. With five strings and
    // a result of 2, entries 2 to 4 also become managed strings, made from the texts they came in
    // with, so the caller finds one kind of pointer throughout.
    for (size_t i = 0; i < texts.size(); ++i) strings[i] = static_cast<char*>(tw::string_out(texts[i]));
    return tw::size_out(result);
  });
}

TW_EXPORT void* CSharp_Tamrel_new_VariantDataValueConverter() noexcept {
  // The conversions are static calls and take no converter handle; this object exists for managed
  // code that creates one, and is freed by the delete export below.
  return tw::call<tw::Standard>([] { return tw::value_out(Converter()); });
}

TW_EXPORT void CSharp_Tamrel_delete_VariantDataValueConverter(void* self) noexcept { tw::destroy<Converter>(self); }
