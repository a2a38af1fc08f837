#pragma once

#include <memory>

#include <tamrel/Access.h>
#include <tamrel/Array.h>
#include <tamrel/DataFrameView.h>
#include <tamrel/Export.h>
#include <tamrel/ImageView.h>
#include <tamrel/Matrix.h>
#include <tamrel/Vector.h>

namespace tamrel {

// The 54 value types that encode to streams and decode from them, by their aliases.
#define TAMREL_SERIALIZED_ELEMENT(X, S) X(VectorX##S) X(Vector2##S) X(Vector3##S) X(Vector4##S) X(ArrayX##S)
#define TAMREL_SERIALIZED_VALUES(X)                                                              \
  TAMREL_SERIALIZED_ELEMENT(X, u8) TAMREL_SERIALIZED_ELEMENT(X, i8)                              \
  TAMREL_SERIALIZED_ELEMENT(X, u16) TAMREL_SERIALIZED_ELEMENT(X, i16)                            \
  TAMREL_SERIALIZED_ELEMENT(X, u32) TAMREL_SERIALIZED_ELEMENT(X, i32)                            \
  TAMREL_SERIALIZED_ELEMENT(X, u64) TAMREL_SERIALIZED_ELEMENT(X, i64)                            \
  TAMREL_SERIALIZED_ELEMENT(X, f) TAMREL_SERIALIZED_ELEMENT(X, d)                                \
  X(Matrix3f) X(Matrix4f) X(Matrix3d) X(Matrix4d)

// Encodes values into streams and decodes them, one record per value, at the stream's current
// position; several records may follow one another.
//
// A record, every number little-endian:
//   4 bytes  kind: "VECX" dynamic-size vector, "VECN" fixed-size vector, "ARRX" array,
//            "MATN" matrix
//   8 bytes  element type: its DataTypeId (Uint8 ... Float64)
//   sizes    VECX: element count; VECN: element count N; MATN: rows, columns;
//            ARRX: dimension count, then the extent of each dimension (8 bytes each)
//   elements the raw elements in storage order (matrices row by row, arrays first index fastest)
//
// Views add two kinds, with the strings among them as a length (8 bytes) and the bytes:
//   "IMGV" image: element type its DataType; dimension count, extents; a contents word, bit 0
//          for properties and bit 1 for a metadata tree (records without a tree are those of
//          earlier versions, which had 0 or 1 here); with bit 0, origin, spacing and the three
//          directions (3 doubles each), unit string, axes, interpretation, alpha (0 or 1), bit
//          depth and value range (2 doubles); with bit 1, the tree's nodes in pre-order, each as
//          its key, its value (0 for none, else its DataType, entry count and entries: numbers
//          as little-endian elements, strings each as a string) and its child count, its
//          children following it; then the pixels, first axis fastest, each element's bytes as
//          the image holds them (little-endian on the machines the library runs on).
//   "FRMV" data frame: element type 0; column count, row count; then per column its name, its
//          DataType, its unit (empty when the frame has no units) and its cells: numbers as
//          little-endian elements, strings one after the other.
// A view record ends with the stream's flush. Decoded views are new in-memory views (origin
// Decoded, no parents).
//
// Encoders call only the stream's write (and flush), decoders its read, never with more than
// 64 KiB at once, and a decoder reads no byte past its record. Runs of elements move between the
// value and the stream as blocks, without a copy of the whole value. Before a decoder allocates
// for a size the record claims, it checks the size against what a stream with Seek and Buffer
// has left (its bufferSize() less its tell()); from other streams it takes large data in pieces
// as they arrive, so that a damaged size fails as truncated data. Metadata trees are walked
// with a stack, not by recursion, to any depth. Failures:
// - an empty stream pointer: InvalidArgument("stream is null"); an empty view: InvalidArgument;
// - a record of another kind, element type or fixed size: InvalidArgument;
// - no byte left where a record starts, or a record cut short: Error; except that a view decoder
//   with no byte left before the record returns an empty pointer;
// - a view that cannot be read (a write-only image): its NotImplemented passes through, before
//   any byte is written;
// - a metadata node of a malformed or repeated key, or a value of an unknown type:
//   InvalidArgument; encoding a value whose type is neither a number nor strings:
//   InvalidArgument;
// - sizes whose element count overflows or exceeds the allocation cap: Error;
// - a stream that accepts no bytes: Error; the stream's own exceptions pass through unchanged.
class TAMREL_API Serialization {
 public:
#define TAMREL_SERIALIZATION_MEMBERS(A)                                    \
  static void encode##A(const A& value, std::shared_ptr<StreamAccess> stream); \
  static A decode##A(std::shared_ptr<StreamAccess> stream);
  TAMREL_SERIALIZED_VALUES(TAMREL_SERIALIZATION_MEMBERS)
#undef TAMREL_SERIALIZATION_MEMBERS

  static void encodeImageView(std::shared_ptr<ImageView> image, std::shared_ptr<StreamAccess> stream);
  static std::shared_ptr<ImageView> decodeImageView(std::shared_ptr<StreamAccess> stream);
  static void encodeDataFrameView(std::shared_ptr<DataFrameView> frame, std::shared_ptr<StreamAccess> stream);
  static std::shared_ptr<DataFrameView> decodeDataFrameView(std::shared_ptr<StreamAccess> stream);
};

}  // namespace tamrel
