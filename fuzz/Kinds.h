// The 54 value kinds that have an encode and a decode export, one stamp, and their exports.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FuzzCaller.h"

#include "TamrelNetWrapper.h"

#define FUZZ_ELEMENT(X, S) X(VectorX##S) X(Vector2##S) X(Vector3##S) X(Vector4##S) X(ArrayX##S)
#define FUZZ_KINDS(X)                                                                           \
  FUZZ_ELEMENT(X, u8) FUZZ_ELEMENT(X, i8) FUZZ_ELEMENT(X, u16) FUZZ_ELEMENT(X, i16)             \
  FUZZ_ELEMENT(X, u32) FUZZ_ELEMENT(X, i32) FUZZ_ELEMENT(X, u64) FUZZ_ELEMENT(X, i64)           \
  FUZZ_ELEMENT(X, f) FUZZ_ELEMENT(X, d) X(Matrix3f) X(Matrix4f) X(Matrix3d) X(Matrix4d)

namespace fuzz {

// One value kind's exports.
struct Kind {
  const char* name;
  void (*encode)(void*, void*);
  void* (*decode)(void*);
  void (*destroy)(void*);
};

#define FUZZ_KIND(A) \
  {#A, &CSharp_Tamrel_Serialization_Encode##A, &CSharp_Tamrel_Serialization_Decode##A, &CSharp_Tamrel_delete_##A},
inline constexpr Kind kKinds[] = {FUZZ_KINDS(FUZZ_KIND)};
#undef FUZZ_KIND
inline constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// The two view kinds, in the order of the selector byte.
inline constexpr Kind kViews[] = {
    {"ImageView", &CSharp_Tamrel_Serialization_EncodeImageView, &CSharp_Tamrel_Serialization_DecodeImageView,
     &CSharp_Tamrel_delete_ImageView},
    {"DataFrameView", &CSharp_Tamrel_Serialization_EncodeDataFrameView,
     &CSharp_Tamrel_Serialization_DecodeDataFrameView, &CSharp_Tamrel_delete_DataFrameView},
};

// A decode target's input: one selector byte, then the stream's bytes. Decodes up to a few
// records from the stream; each decoded object is encoded again (which reads all of it) and freed.
template <size_t N>
void decode_records(const Kind (&kinds)[N], const uint8_t* data, size_t size) {
  if (size == 0) return;
  const Kind& kind = kinds[data[0] % N];
  void* stream = stream_of(data + 1, size - 1);
  if (!stream) return;
  for (int record = 0; record < 4; ++record) {
    const uint32_t before = CSharp_Tamrel_StreamAccess_Tell(stream);
    void* object = kind.decode(stream);
    if (!object) break;
    void* again = stream_of(nullptr, 0);
    if (again) {
      kind.encode(object, again);
      CSharp_Tamrel_delete_StreamAccess(again);
    }
    kind.destroy(object);
    if (CSharp_Tamrel_StreamAccess_Tell(stream) == before) break;
  }
  CSharp_Tamrel_delete_StreamAccess(stream);
}

}  // namespace fuzz
