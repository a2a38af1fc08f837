// Data types and look-up tables through the C ABI.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Vector.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using tamrel::DataType;
using tamrel::PrimitiveTypeId;

// Values of the library's enumerations.
constexpr int32_t kUnsigned = 1, kSigned = 2, kFloat = 3;
// Interpretation 3 prints as "color" in ToString. It occupies the upper half of a 64-bit
// identifier, so it is the leading 3 of kRgb24.
constexpr int32_t kColor = 3;
// An identifier packs the fields from the low end: bits 0-7 bit depth, bits 8-15 element count,
// bits 16-31 primitive type, bits 32-63 interpretation. kRgb24 = 0x3'0001'03'08 therefore reads as
// color, unsigned, 3 elements of 8 bits, and kInt16 = 0x2'01'10 as signed, 1 element of 16 bits.
constexpr uint64_t kUint8 = 0x10108, kInt16 = 0x20110, kFloat32 = 0x30120, kUtf8 = 0x40108,
                   kRgb24 = 0x300010308;
// Reported when a null handle stands for a DataType passed by value. Parameters passed by
// reference give a different text, "... const & is null".
const char* const kNullType = "Attempt to dereference null tamrel::DataType";

// Fixture that owns the DataType handles a test creates. Handles returned by the C ABI belong to
// the caller, so tests pass them through Keep or Id and an early exit from a failed ASSERT still
// frees them.
class DataTypes : public Caller {
 protected:
  // The handles go first and the base class is torn down last. A derived fixture has to call this
  // version in turn, or the types it kept would leak.
  void TearDown() override {
    for (void* t : types_) CSharp_Tamrel_delete_DataType(t);
    Caller::TearDown();
  }
  // A data type freed at the end of the test.
  void* Keep(void* type) {
    // Null is stored too. That does no harm, because CSharp_Tamrel_delete_DataType accepts null.
    types_.push_back(type);
    return type;
  }
  // Each call makes a new object, so two calls with the same identifier give different pointers to
  // equal types.
  void* Id(uint64_t id) { return Keep(CSharp_Tamrel_new_DataType__SWIG_1(id)); }

 private:
  std::vector<void*> types_;
};

// Expected sizes for one pair of depth and count. Bits are the product of the two, and bytes are
// the bits rounded up to whole bytes, but at least 1.
struct CountCase {
  uint32_t bitDepth, elementCount, bits, bytes;
};

TEST_F(DataTypes, BitAndByteCountsOfTheFields) {
  // Examples: 9 x 1 is 9 bits and needs 2 bytes; 255 x 255 is 65025 bits, and (65025 + 7) / 8
  // gives 8129. A depth or count of 0 gives 0 bits but still 1 byte. 255 is also the largest value
  // either field accepts.
  const CountCase cases[] = {
      {0, 1, 0, 1},  {8, 0, 0, 1},  {1, 1, 1, 1},   {8, 1, 8, 1},           {9, 1, 9, 2},
      {12, 1, 12, 2}, {16, 1, 16, 2}, {8, 3, 24, 3}, {24, 1, 24, 3},        {255, 255, 65025, 8129},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bitDepth) + " x " + std::to_string(c.elementCount));
    void* t = Keep(CSharp_Tamrel_new_DataType__SWIG_4(kUnsigned, c.bitDepth, c.elementCount));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(CSharp_Tamrel_DataType_GetBitDepth(t), c.bitDepth);
    EXPECT_EQ(CSharp_Tamrel_DataType_GetElementCount(t), c.elementCount);
    EXPECT_EQ(CSharp_Tamrel_DataType_BitCount(t), c.bits);
    EXPECT_EQ(CSharp_Tamrel_DataType_ByteCount(t), c.bytes);
  }
  // A default-constructed type counts like one with a zero field: no bits, yet one byte.
  void* unknown = Keep(CSharp_Tamrel_new_DataType__SWIG_0());
  EXPECT_EQ(CSharp_Tamrel_DataType_BitCount(unknown), 0u);
  EXPECT_EQ(CSharp_Tamrel_DataType_ByteCount(unknown), 1u);
}

TEST_F(DataTypes, PrimitiveTypeKeepsItsLow16Bits) {
  // The primitive type has 16 bits in the identifier, so the upper half of the argument is dropped
  // without an error. 65536 + 5 is 0x10005 and leaves 5; -1 is 0xFFFFFFFF and leaves 65535; -65536
  // is 0xFFFF0000 and leaves 0.
  const struct {
    int32_t given, kept;
  } cases[] = {{65536 + 5, 5}, {-1, 65535}, {0x7FFF0003, 3}, {0x12345, 0x2345}, {-65536, 0}, {kFloat, kFloat}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    void* four = Keep(CSharp_Tamrel_new_DataType__SWIG_4(c.given, 8, 1));
    void* five = Keep(CSharp_Tamrel_new_DataType__SWIG_3(c.given, 8, 1, kColor));
    EXPECT_EQ(CSharp_Tamrel_DataType_GetPrimitiveType(four), c.kept);
    EXPECT_EQ(CSharp_Tamrel_DataType_GetPrimitiveType(five), c.kept);
    // The interpretation sits directly above the primitive type in the identifier. Reading 0 and
    // kColor here shows that the dropped upper bits, as in the -1 case, do not spill into it.
    EXPECT_EQ(CSharp_Tamrel_DataType_GetInterpretation(four), 0);
    EXPECT_EQ(CSharp_Tamrel_DataType_GetInterpretation(five), kColor);
  }
}

TEST_F(DataTypes, IdentifiersPassAllSixtyFourBits) {
  // 0x123456789ABCDEF0 has different digits in its two halves, so a swapped or truncated half
  // would show. All ones and zero cover the ends of the range, and no check of the fields rejects
  // them.
  for (uint64_t id : {kUint8, kRgb24, uint64_t(0x123456789ABCDEF0), ~uint64_t(0), uint64_t(0)}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CSharp_Tamrel_DataType_GetId(Id(id)), id);
    EXPECT_EQ(CSharp_Tamrel_DataType_GetId(Keep(CSharp_Tamrel_new_DataType__SWIG_2(id))), id);
  }
  // With just the upper half set, the interpretation is 0xFFFFFFFF, which comes back as -1 through
  // the signed 32-bit result, while the fields of the lower half stay 0.
  void* high = Id(0xFFFFFFFF00000000);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetInterpretation(high), -1);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetBitDepth(high), 0u);
}

TEST_F(DataTypes, Utf8StringIdentifier) {
  void* t = Id(kUtf8);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetBitDepth(t), 8u);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetElementCount(t), 1u);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetPrimitiveType(t), 4);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetInterpretation(t), 0);
  // One element of 8 bits has the same size as uint8, so it is the primitive type 4 that makes the
  // type non-numeric.
  EXPECT_FALSE(CSharp_Tamrel_DataType_IsNumeric(t));
  EXPECT_EQ(Take(CSharp_Tamrel_DataType_ToString(t)), "utf8");
}

TEST_F(DataTypes, FieldConstructorMatchesTheIdentifier) {
  // The four fields pack to 3 << 32 | 1 << 16 | 3 << 8 | 8, which is 0x300010308.
  void* fields = Keep(CSharp_Tamrel_new_DataType__SWIG_3(kUnsigned, 8, 3, kColor));
  EXPECT_EQ(CSharp_Tamrel_DataType_GetId(fields), kRgb24);
  // The operands are two separate objects, so equality must come from their contents and not from
  // their addresses.
  EXPECT_TRUE(CSharp_Tamrel_DataType_InternalEqual(fields, Id(kRgb24)));
  EXPECT_FALSE(CSharp_Tamrel_DataType_InternalEqual(fields, Id(kUint8)));
  EXPECT_EQ(Take(CSharp_Tamrel_DataType_ToString(fields)), "uint8x3 color");
}

TEST_F(DataTypes, LibraryQuestions) {
  void* u8 = Id(kUint8);
  void* rgb = Id(kRgb24);
  void* text = Id(kUtf8);
  EXPECT_TRUE(CSharp_Tamrel_DataType_IsNumeric(u8));
  // Scalar and vector are told apart by the element count: 1 for u8, 3 for rgb.
  EXPECT_TRUE(CSharp_Tamrel_DataType_IsScalar(u8));
  EXPECT_FALSE(CSharp_Tamrel_DataType_IsVector(u8));
  EXPECT_FALSE(CSharp_Tamrel_DataType_IsScalar(rgb));
  EXPECT_TRUE(CSharp_Tamrel_DataType_IsVector(rgb));
  EXPECT_TRUE(CSharp_Tamrel_DataType_IsConvertibleTo(u8, Id(kFloat32)));
  EXPECT_FALSE(CSharp_Tamrel_DataType_IsConvertibleTo(u8, text));
  // A second handle is used on purpose, so that the answer rests on the type and not on comparing
  // an object with itself.
  EXPECT_TRUE(CSharp_Tamrel_DataType_IsConvertibleTo(text, Id(kUtf8)));

  // The result is a new object that the caller must free. It keeps the primitive type and depth
  // but drops both the count and the color interpretation, so 0x300010308 becomes 0x10108, and the
  // source type stays as it was.
  void* scalar = Keep(CSharp_Tamrel_DataType_ExtractScalarType(rgb));
  ASSERT_NE(scalar, nullptr);
  EXPECT_NE(scalar, rgb);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetId(scalar), kUint8);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetId(rgb), kRgb24);
}

TEST_F(DataTypes, StandardRange) {
  // Integer types span their full value range, while floating point uses 0 to 1 instead of the
  // limits of the format.
  const struct {
    uint64_t id;
    double min, max;
  } cases[] = {{kUint8, 0, 255}, {kInt16, -32768, 32767}, {kFloat32, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The range arrives as a caller-owned Vector2d with the minimum at index 0 and the maximum at
    // index 1. This fixture does not collect vectors, hence the delete at the end of the loop
    // body.
    void* range = CSharp_Tamrel_DataType_StandardRange(Id(c.id));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(CSharp_Tamrel_Vector2d_At(range, 0), c.min);
    EXPECT_EQ(CSharp_Tamrel_Vector2d_At(range, 1), c.max);
    CSharp_Tamrel_delete_Vector2d(range);
  }
}

// The three paths of the standard translation, each from a natural library error.
TEST_F(DataTypes, LibraryErrorsAreTranslated) {
  // The direct library calls take the enumeration where the C ABI takes a plain int32_t.
  const auto unsignedType = static_cast<PrimitiveTypeId>(kUnsigned);
  // 256 is the first depth that no longer fits the 8-bit field. The C ABI returns null and reports
  // the error; the expected text comes from making the same call on the library directly, so the
  // test does not repeat the library's wording.
  EXPECT_EQ(CSharp_Tamrel_new_DataType__SWIG_4(kUnsigned, 256, 1), nullptr);
  ExpectInvalid(library_what([&] { DataType(unsignedType, 256, 1); }));
  EXPECT_EQ(CSharp_Tamrel_new_DataType__SWIG_3(kUnsigned, 8, 300, 0), nullptr);
  ExpectInvalid(library_what([&] { DataType(unsignedType, 8, 300, tamrel::DataTypeInterpretation(0)); }));
  // The depth crosses as uint32_t and must widen to size_t without its sign. Sign extension would
  // turn it into 0xFFFFFFFF80000000, so the direct call spells out the size_t value it should
  // equal.
  EXPECT_EQ(CSharp_Tamrel_new_DataType__SWIG_4(kUnsigned, 0x80000000u, 1), nullptr);  // zero-extended
  ExpectInvalid(library_what([&] { DataType(unsignedType, size_t(0x80000000u), 1); }));
  EXPECT_EQ(CSharp_Tamrel_DataType_StandardRange(Id(kUtf8)), nullptr);
  ExpectInvalid(library_what([] { DataType::standardRange(DataType(kUtf8)); }));

  // A table needs a scalar entry type. Three elements per entry are refused as an invalid
  // operation, not as an invalid argument.
  EXPECT_EQ(CSharp_Tamrel_new_LookUpTable__SWIG_1(Id(kRgb24), 4), nullptr);
  ExpectError(Error::InvalidOperation, library_what([] { tamrel::LookUpTable(DataType(kRgb24), 4); }));

  // 0x10120 is a 32-bit unsigned scalar, so this table would take 4 * (2^32 - 1) bytes, close to
  // 16 GiB. The failure is of the general kind, reported as an application error.
  EXPECT_EQ(CSharp_Tamrel_new_LookUpTable__SWIG_1(Id(0x10120), 0xFFFFFFFFu), nullptr);
  ExpectError(Error::Application, library_what([] { tamrel::LookUpTable(DataType(uint64_t(0x10120)), 0xFFFFFFFFu); }));
}

TEST_F(DataTypes, NullTypeTakenByValue) {
  void* u8 = Id(kUint8);
  EXPECT_EQ(CSharp_Tamrel_DataType_ExtractScalarType(nullptr), nullptr);
  ExpectNull(kNullType);
  EXPECT_EQ(CSharp_Tamrel_DataType_StandardRange(nullptr), nullptr);
  ExpectNull(kNullType);
  // Here the object is valid and just the by-value argument is null. A call that returns bool
  // answers false, which is also a normal answer, so it takes the report to tell the two apart.
  EXPECT_FALSE(CSharp_Tamrel_DataType_IsConvertibleTo(u8, nullptr));
  ExpectNull(kNullType);
  EXPECT_FALSE(CSharp_Tamrel_DataType_InternalEqual(nullptr, u8));
  ExpectNull(kNullType);
  EXPECT_FALSE(CSharp_Tamrel_DataType_InternalEqual(u8, nullptr));
  ExpectNull(kNullType);
  EXPECT_FALSE(CSharp_Tamrel_DataType_InternalEqual(nullptr, nullptr));
  ExpectNull(kNullType);  // once
  EXPECT_EQ(CSharp_Tamrel_new_LookUpTable__SWIG_1(nullptr, 4), nullptr);
  ExpectNull(kNullType);
  // The copy constructor takes its source by reference, which is why the message changes from
  // kNullType to the "const &" form.
  EXPECT_EQ(CSharp_Tamrel_new_LookUpTable__SWIG_2(nullptr), nullptr);
  ExpectNull("tamrel::LookUpTable const & is null");
  // Deleting null is allowed for both classes; the fixtures rely on this when they free lists that
  // may hold null.
  CSharp_Tamrel_delete_DataType(nullptr);
  CSharp_Tamrel_delete_LookUpTable(nullptr);
}

// ---------------------------------------------------------------------------------------------

class LookUpTables : public DataTypes {
 protected:
  // Tables are freed before the data types, which the base fixture deletes next.
  void TearDown() override {
    for (void* t : tables_) CSharp_Tamrel_delete_LookUpTable(t);
    DataTypes::TearDown();
  }
  // Creates a zero-filled table that the fixture owns, with its type handle kept through Id. If
  // the library refuses the type or count, null is returned and not stored, so the test has to
  // assert on it.
  void* Table(uint64_t type, uint32_t count) {
    void* t = CSharp_Tamrel_new_LookUpTable__SWIG_1(Id(type), count);
    if (t) tables_.push_back(t);
    return t;
  }
  // Takes ownership of tables made by constructors other than the one Table uses.
  void* KeepTable(void* t) {
    tables_.push_back(t);
    return t;
  }
  // Reads a whole table into bytes. It suits one-byte entry types alone: the buffer has one byte
  // per entry, while Read takes its length in entries, so an int16 table would write twice the
  // size of the buffer.
  std::vector<uint8_t> Entries(void* table) {
    std::vector<uint8_t> bytes(CSharp_Tamrel_LookUpTable_Count(table));
    CSharp_Tamrel_LookUpTable_Read(table, 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
  }

 private:
  std::vector<void*> tables_;
};

TEST_F(LookUpTables, TypeCountAndZeroedEntries) {
  void* table = Table(kInt16, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CSharp_Tamrel_LookUpTable_Count(table), 3u);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetId(Keep(CSharp_Tamrel_LookUpTable_Dtype(table))), kInt16);
  // Starting from ones means that entries Read failed to write would show up as nonzero.
  int16_t entries[3] = {1, 1, 1};
  CSharp_Tamrel_LookUpTable_Read(table, 0, entries, 3);
  EXPECT_EQ(entries[0] | entries[1] | entries[2], 0);
}

TEST_F(LookUpTables, InitFromBufferNeedsTheWholeBuffer) {
  const uint8_t source[] = {10, 11, 12, 13, 14, 15};
  // The table needs 4 bytes. Shorter lengths are refused; longer ones are accepted and the excess
  // is ignored. That is why the last two cases can claim lengths far beyond the six bytes of
  // source: no more than the first 4 are read. A length taken as signed would be negative there
  // and be refused.
  const struct {
    uint32_t length;
    bool accepted;
  } cases[] = {{3, false}, {0, false}, {4, true}, {5, true}, {6, true},
               {0x80000000u, true}, {0xFFFFFFFFu, true}};  // lengths are zero-extended
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // A new table for each case, so that entries copied by an accepted case cannot hide a wrong
    // result in a later one.
    void* table = Table(kUint8, 4);
    CSharp_Tamrel_LookUpTable_InitFromBuffer(table, source, c.length);
    if (c.accepted) {
      ExpectNoReport();
      EXPECT_EQ(Entries(table), (std::vector<uint8_t>{10, 11, 12, 13}));
    } else {
      ExpectInvalid("Invalid data length for LookUpTable");
      // A refused buffer changes nothing: the bytes that were available are not copied in part.
      EXPECT_EQ(Entries(table), (std::vector<uint8_t>{0, 0, 0, 0}));
    }
  }
}

TEST_F(LookUpTables, InitFromBufferCountsBytesNotEntries) {
  void* table = Table(kInt16, 2);
  const int16_t source[2] = {-2, 300};
  // Two int16 entries take 4 bytes. A length of 3 would pass if it were compared with the 2
  // entries, so its refusal shows that the length counts bytes.
  CSharp_Tamrel_LookUpTable_InitFromBuffer(table, source, 3);
  ExpectInvalid("Invalid data length for LookUpTable");
  CSharp_Tamrel_LookUpTable_InitFromBuffer(table, source, 4);
  int16_t entries[2] = {};
  // Unlike InitFromBuffer, Read takes its length in entries: 2, not 4.
  CSharp_Tamrel_LookUpTable_Read(table, 0, entries, 2);
  EXPECT_EQ(entries[0], -2);
  EXPECT_EQ(entries[1], 300);
}

TEST_F(LookUpTables, EmptyTableReadsNothing) {
  // The default constructor and a count of 0 both give an empty table.
  for (void* table : {KeepTable(CSharp_Tamrel_new_LookUpTable__SWIG_0()), Table(kUint8, 0)}) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CSharp_Tamrel_LookUpTable_Count(table), 0u);
    // An empty table needs 0 bytes, so any length is enough and the null source is not read.
    CSharp_Tamrel_LookUpTable_InitFromBuffer(table, nullptr, 0);
    CSharp_Tamrel_LookUpTable_InitFromBuffer(table, nullptr, 100);
  }
}

TEST_F(LookUpTables, CopyIsIndependent) {
  void* table = Table(kUint8, 2);
  void* copy = KeepTable(CSharp_Tamrel_new_LookUpTable__SWIG_2(table));
  ASSERT_NE(copy, nullptr);
  const uint8_t source[] = {7, 8};
  // The original is filled after the copy was made. The copy still reads zeros, so the two do not
  // share storage.
  CSharp_Tamrel_LookUpTable_InitFromBuffer(table, source, 2);
  EXPECT_EQ(Entries(table), (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(Entries(copy), (std::vector<uint8_t>{0, 0}));
}

TEST_F(LookUpTables, ReadOutsideTheTable) {
  void* table = Table(kUint8, 2);
  uint8_t entries[3] = {};
  // Starting at entry 1, two entries would end at 3, one past the table's 2. The buffer has room
  // for 3, so the limit that is hit is the table's.
  CSharp_Tamrel_LookUpTable_Read(table, 1, entries, 2);
  ExpectInvalid(library_what([&] { static_cast<const tamrel::LookUpTable*>(table)->read(1, entries, 2); }));
}

}  // namespace
