// Encoding of the 54 value types into streams and decoding from them: one body for the encodes,
// one for the decodes, stamped once per alias with its export names and message text; then the
// encodes and decodes of image and data-frame views.
#include <memory>
#include <type_traits>
#include <utility>

#include <tamrel/Serialization.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

namespace {

using Stream = std::shared_ptr<tamrel::StreamAccess>;

// The value by const reference (the caller's object itself), then the stream as a nullable
// handle; a null value handle is reported before the stream handle is read.
template <class V>
void encode(void (*library)(const V&, Stream), void* value, void* stream, const char* type) {
  tw::call<tw::Standard>(tw::cref<V>(value, type), [&](const V& object) {
    Stream local = tw::nullable<tamrel::StreamAccess>(stream);
    library(object, local);
  });
}

// Arrays come back through the result holder; the other values are assigned to a local made
// before the stream handle is read (a move for dynamic-size vectors, a plain copy for the rest)
// and moved into the new handle, which for a dynamic-size vector takes its elements without
// copying them. The local stream pointer is released before the allocation.
template <class V>
struct Held : std::false_type {};
template <class T>
struct Held<tamrel::ArrayX<T>> : std::true_type {};

template <class V>
void* decode(V (*library)(Stream), void* stream) {
  if constexpr (Held<V>::value) {
    return tw::call<tw::FixedText>([&]() -> void* {
      tw::SwigValueWrapper<V> result;
      {
        Stream local = tw::nullable<tamrel::StreamAccess>(stream);
        result = library(local);
      }
      return result.handle();
    });
  } else {
    V result;
    return tw::call<tw::FixedText>([&]() -> void* {
      {
        Stream local = tw::nullable<tamrel::StreamAccess>(stream);
        result = library(local);
      }
      return tw::value_out(std::move(result));
    });
  }
}

// The view by shared pointer, then the stream; neither is checked here (an empty pointer is the
// library's to refuse). C is the catch kind, which differs between the two view encoders.
template <tw::Catch C, class V>
void encodeView(void (*library)(std::shared_ptr<V>, Stream), void* view, void* stream) {
  tw::call<C>([&] {
    std::shared_ptr<V> local = tw::nullable<V>(view);
    Stream localStream = tw::nullable<tamrel::StreamAccess>(stream);
    library(local, localStream);
  });
}

// A decoded view crosses as a new shared handle; an empty one (a clean end of stream) as null.
template <class V>
void* decodeView(std::shared_ptr<V> (*library)(Stream), void* stream) {
  return tw::call<tw::FixedText>([&]() -> void* {
    std::shared_ptr<V> result;
    {
      Stream local = tw::nullable<tamrel::StreamAccess>(stream);
      result = library(local);
    }
    return tw::shared_out(std::move(result));
  });
}

}  // namespace

#define TW_SERIALIZATION(A)                                                                       \
  TW_EXPORT void CSharp_Tamrel_Serialization_Encode##A(void* value, void* stream) noexcept {     \
    encode(&tamrel::Serialization::encode##A, value, stream, "tamrel::" #A);                      \
  }                                                                                               \
  TW_EXPORT void* CSharp_Tamrel_Serialization_Decode##A(void* stream) noexcept {                 \
    return decode(&tamrel::Serialization::decode##A, stream);                                     \
  }

#define TW_SERIALIZATION_ELEMENT(S) \
  TW_SERIALIZATION(VectorX##S) TW_SERIALIZATION(Vector2##S) TW_SERIALIZATION(Vector3##S) \
  TW_SERIALIZATION(Vector4##S) TW_SERIALIZATION(ArrayX##S)

#define TW_SERIALIZATION_OF(A, S, T, TEXT) TW_SERIALIZATION_ELEMENT(S)
TW_ELEMENT_TYPES(TW_SERIALIZATION_OF, )
#undef TW_SERIALIZATION_OF
TW_SERIALIZATION(Matrix3f)
TW_SERIALIZATION(Matrix4f)
TW_SERIALIZATION(Matrix3d)
TW_SERIALIZATION(Matrix4d)

TW_EXPORT void CSharp_Tamrel_Serialization_EncodeImageView(void* image, void* stream) noexcept {
  encodeView<tw::FixedText>(&tamrel::Serialization::encodeImageView, image, stream);
}
TW_EXPORT void* CSharp_Tamrel_Serialization_DecodeImageView(void* stream) noexcept {
  return decodeView(&tamrel::Serialization::decodeImageView, stream);
}
TW_EXPORT void CSharp_Tamrel_Serialization_EncodeDataFrameView(void* frame, void* stream) noexcept {
  encodeView<tw::Standard>(&tamrel::Serialization::encodeDataFrameView, frame, stream);
}
TW_EXPORT void* CSharp_Tamrel_Serialization_DecodeDataFrameView(void* stream) noexcept {
  return decodeView(&tamrel::Serialization::decodeDataFrameView, stream);
}

TW_EXPORT void CSharp_Tamrel_delete_Serialization(void* self) noexcept { tw::destroy<tamrel::Serialization>(self); }
