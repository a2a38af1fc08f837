// The order of the virtual functions of the library's polymorphic classes: the binding calls
// them by their place in each class's table, so every class must keep the documented order, a
// derived class's functions after its base's. Read from pointers to members, which under the
// Itanium C++ ABI (GCC and Clang, also for MinGW-w64) hold 1 + the byte offset of the function's
// entry in the table. A virtual destructor takes two entries there.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tamrel/Access.h>
#include <tamrel/DataFrameView.h>
#include <tamrel/ImageView.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/Variant.h>
#include <tamrel/View.h>
#include <tamrel/ViewTools.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {

using namespace tamrel;

// The table entry of a virtual member function; SIZE_MAX for a non-virtual one.
template <class Member>
size_t entry(Member member) {
  // The pointer must be two words, the function word and the adjustment of this, because the copy
  // below fills exactly these two fields.
  static_assert(sizeof(Member) == 2 * sizeof(void*), "an Itanium pointer to member function");
  struct {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } raw;
  // A pointer to member cannot be cast to an integer, so its bytes are copied out; the assertion
  // above makes both sizes equal.
  std::memcpy(&raw, &member, sizeof raw);
  // A virtual function's word is odd (1 + a multiple of 8), while a non-virtual one's holds the
  // address of its code, which is even. SIZE_MAX cannot be mistaken for a place in a table.
  if ((raw.pointer & 1) == 0) return SIZE_MAX;
  // Takes off the 1 and turns bytes into entries: a word of 17 is byte offset 16, so entry 2, the
  // first one after a virtual destructor.
  return (raw.pointer - 1) / sizeof(void*);
}

// first, first + 1, ... for count entries.
std::vector<size_t> from(size_t first, size_t count) {
  // from(3, 2) gives {3, 4}; a count of 0 gives an empty list.
  std::vector<size_t> entries(count);
  for (size_t i = 0; i < count; ++i) entries[i] = first + i;
  return entries;
}

// The ABI lists a complete-object destructor and a deleting one, so a class that declares its
// destructor first has its next function at entry 2.
constexpr size_t kDestructor = 2;                // entries of a virtual destructor
// Entries 0 to 2 are View's own, so the first new function of a class derived from it is expected
// at entry 3.
constexpr size_t kViewEntries = kDestructor + 1;  // View: destructor, extension

// Each class is compared as a whole list against consecutive numbers, so a swapped pair, a
// function inserted between two others or one that is no longer virtual fails the comparison. A
// virtual function added to View itself would move every list here.
TEST(VirtualTables, ViewsFollowTheirBaseInTheDocumentedOrder) {
  EXPECT_EQ(entry(&View::extension), kDestructor);

  // Slot 13 of the image is guarded(), between reshape and rawBuffer.
  EXPECT_EQ((std::vector<size_t>{entry(&ImageView::capabilities), entry(&ImageView::shape),
                                 entry(&ImageView::type), entry(&ImageView::properties),
                                 entry(&ImageView::metadata), entry(&ImageView::read),
                                 entry(&ImageView::readRegion), entry(&ImageView::setProperties),
                                 entry(&ImageView::setMetadata), entry(&ImageView::write),
                                 entry(&ImageView::writeRegion), entry(&ImageView::reshape),
                                 entry(&ImageView::guarded), entry(&ImageView::rawBuffer)}),
            from(kViewEntries, 14));
  // A helper that must stay non-virtual: made virtual, it would take an entry of its own and give
  // a number here instead of SIZE_MAX.
  EXPECT_EQ(entry(&ImageView::spatialUnit), SIZE_MAX);

  // These start at entry 3 as well, directly after View's entries and not after the fourteen of
  // ImageView.
  EXPECT_EQ((std::vector<size_t>{entry(&LodImageView::levelRange), entry(&LodImageView::resolution)}),
            from(kViewEntries, 2));

  // Eight functions at entries 3 to 10, the queries and the frame access before the operations
  // that change the sequence.
  EXPECT_EQ((std::vector<size_t>{entry(&MultiImageView::capabilities), entry(&MultiImageView::frameCount),
                                 entry(&MultiImageView::frame), entry(&MultiImageView::metadata),
                                 entry(&MultiImageView::addFrame), entry(&MultiImageView::setFrame),
                                 entry(&MultiImageView::removeFrame), entry(&MultiImageView::setMetadata)}),
            from(kViewEntries, 8));

  // The untyped read and write are the virtual ones; the string overloads are not.
  void (DataFrameView::*const kFrameRead)(size_t, size_t, size_t, void*) = &DataFrameView::read;
  // The declared type of the constant selects the overload. The address of an overloaded name has
  // no single type, so it could not be passed to entry() directly.
  void (DataFrameView::*const kFrameWrite)(size_t, size_t, size_t, const void*) = &DataFrameView::write;
  // Eleven functions at entries 3 to 13; read and write stand between the column queries and the
  // operations that add or remove columns and rows.
  EXPECT_EQ((std::vector<size_t>{entry(&DataFrameView::capabilities), entry(&DataFrameView::shape),
                                 entry(&DataFrameView::columnName), entry(&DataFrameView::columnIndex),
                                 entry(&DataFrameView::columnDataType), entry(kFrameRead),
                                 entry(kFrameWrite), entry(&DataFrameView::addColumn),
                                 entry(&DataFrameView::addRows), entry(&DataFrameView::removeColumn),
                                 entry(&DataFrameView::removeRows)}),
            from(kViewEntries, 11));

  EXPECT_EQ((std::vector<size_t>{entry(&TensorView::capabilities), entry(&TensorView::shape),
                                 entry(&TensorView::dtype), entry(&TensorView::read), entry(&TensorView::write),
                                 entry(&TensorView::reshape)}),
            from(kViewEntries, 6));
}

// The extensions are expected to start at entry 2, not 3: only a destructor comes before their
// operations, with no extension() as in View.
TEST(VirtualTables, ExtensionsListTheirOperationsAfterTheDestructor) {
  EXPECT_EQ((std::vector<size_t>{entry(&TilingInfoExtension::maxTileSize), entry(&TilingInfoExtension::tileCount),
                                 entry(&TilingInfoExtension::tileRegion), entry(&TilingInfoExtension::tilingGrid),
                                 entry(&TilingInfoExtension::readTile), entry(&TilingInfoExtension::writeTile)}),
            from(kDestructor, 6));
  EXPECT_EQ(entry(&ParallelAccessExtension::capabilities), kDestructor);
  EXPECT_EQ((std::vector<size_t>{entry(&ViewOriginExtension::uid), entry(&ViewOriginExtension::parentCount),
                                 entry(&ViewOriginExtension::parent), entry(&ViewOriginExtension::dataOrigin),
                                 entry(&ViewOriginExtension::displayName)}),
            from(kDestructor, 5));
  // The getter at entry 2 and the setter at entry 3 have different signatures, so a swap would
  // make a caller by place run the wrong function with the wrong arguments.
  EXPECT_EQ((std::vector<size_t>{entry(&ColumnUnitExtension::unit), entry(&ColumnUnitExtension::setUnit)}),
            from(kDestructor, 2));
  using ByName = void (ColumnRenamingExtension::*)(const std::string&, const std::string&);
  using ByIndex = void (ColumnRenamingExtension::*)(size_t, const std::string&);
  // Both overloads are virtual and share a name, so only the casts tell them apart: the form that
  // takes the old name must be at entry 2, the one that takes an index at entry 3.
  EXPECT_EQ((std::vector<size_t>{entry(static_cast<ByName>(&ColumnRenamingExtension::setColumnName)),
                                 entry(static_cast<ByIndex>(&ColumnRenamingExtension::setColumnName))}),
            from(kDestructor, 2));
  EXPECT_EQ(entry(&LutExtension::lut), kDestructor);
}

TEST(VirtualTables, AccessesStoragesValuesAndWritersKeepTheDocumentedOrder) {
  EXPECT_EQ((std::vector<size_t>{entry(&DataAccess::storage), entry(&DataAccess::resourceId)}), from(kDestructor, 2));
  // DataAccess takes entries 0 to 3: two for the destructor, then storage and resourceId. What its
  // derived classes add therefore starts at 4.
  constexpr size_t kAccessEntries = kDestructor + 2;
  // Thirteen functions at entries 4 to 16.
  EXPECT_EQ((std::vector<size_t>{entry(&StreamAccess::capabilities), entry(&StreamAccess::good),
                                 entry(&StreamAccess::eof), entry(&StreamAccess::fail), entry(&StreamAccess::read),
                                 entry(&StreamAccess::peek), entry(&StreamAccess::write), entry(&StreamAccess::flush),
                                 entry(&StreamAccess::tell), entry(&StreamAccess::seek), entry(&StreamAccess::buffer),
                                 entry(&StreamAccess::bufferReadOnly), entry(&StreamAccess::bufferSize)}),
            from(kAccessEntries, 13));
  // Starts at 4 like the stream, since both follow the same base; the two classes' own entries
  // overlap in number but belong to different tables.
  EXPECT_EQ((std::vector<size_t>{entry(&RandomAccess::capabilities), entry(&RandomAccess::size),
                                 entry(&RandomAccess::read), entry(&RandomAccess::write), entry(&RandomAccess::resize)}),
            from(kAccessEntries, 5));
  // No destructor before the storage's operations.
  EXPECT_EQ((std::vector<size_t>{entry(&DataStorage::openStreamAccess), entry(&DataStorage::openRandomAccess),
                                 entry(&DataStorage::source)}),
            from(0, 3));

  // A value has no base entries beyond its destructor, so clone is at entry 2 and raw at entry 5.
  EXPECT_EQ((std::vector<size_t>{entry(&VariantDataValue::clone), entry(&VariantDataValue::type),
                                 entry(&VariantDataValue::count), entry(&VariantDataValue::raw)}),
            from(kDestructor, 4));
  // Seven functions at entries 2 to 8; setOption is the last, so that a function put anywhere
  // before it shows up as a shift of its place.
  EXPECT_EQ((std::vector<size_t>{entry(&Writer::writeAll), entry(&Writer::writeInit), entry(&Writer::writeData),
                                 entry(&Writer::writeFinish), entry(&Writer::name), entry(&Writer::version),
                                 entry(&Writer::setOption)}),
            from(kDestructor, 7));
}

}  // namespace

#endif
