// Image types, the predefined image types and identifier generation through the C ABI.
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <tamrel/ImageType.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

// The library's dimensions.
constexpr int32_t kColumn = 1, kRow = 2, kSlice = 3, kChannel = 4, kSequence = 5;

// Fixture that owns the ImageType handles a test creates and frees them at the end. Of builds a
// type through the C ABI and Dimensions reads one back as a plain vector, so the tests can compare
// contents and order in one step.
class ImageTypes : public Caller {
 protected:
  // Runs even when an ASSERT ended the test early. The predefined types of the library must not
  // get into this list, since they are not the caller's to delete.
  void TearDown() override {
    for (void* t : types_) CSharp_Tamrel_delete_ImageType(t);
    Caller::TearDown();
  }
  // Null may be kept, because deleting a null ImageType is allowed.
  void* Keep(void* t) {
    types_.push_back(t);
    return t;
  }
  // A set of the given dimensions, in this order.
  void* Of(std::initializer_list<int32_t> dimensions) {
    // Starts from an empty type and adds one dimension at a time, so a repeated dimension in the
    // list goes through the same rule as any call to Add.
    void* t = Keep(CSharp_Tamrel_new_ImageType__SWIG_0());
    for (int32_t d : dimensions) CSharp_Tamrel_ImageType_Add__SWIG_0(t, d);
    return t;
  }
  // Reads by index, so the result shows the order and not just the members. It takes no ownership
  // and can be used on the library's own objects as well.
  static std::vector<int32_t> Dimensions(void* t) {
    std::vector<int32_t> result;
    for (uint32_t i = 0; i < CSharp_Tamrel_ImageType_DimensionCount(t); ++i)
      result.push_back(CSharp_Tamrel_ImageType_Dimension(t, i));
    return result;
  }

 private:
  std::vector<void*> types_;
};

using Dims = std::vector<int32_t>;

TEST_F(ImageTypes, OrderedSetOfDimensions) {
  // The second kColumn is ignored without an error and the first keeps its place at index 1. The
  // constructor from a value is stricter and refuses a repeated dimension.
  void* t = Of({kSlice, kColumn, kRow, kColumn});
  EXPECT_EQ(Dimensions(t), (Dims{kSlice, kColumn, kRow}));
  EXPECT_EQ(CSharp_Tamrel_ImageType_IndexDimension(t, kRow), 2u);
  EXPECT_TRUE(CSharp_Tamrel_ImageType_Has(t, kColumn));
  EXPECT_FALSE(CSharp_Tamrel_ImageType_Has(t, kChannel));
  EXPECT_EQ(Take(CSharp_Tamrel_ImageType_ToString(t)), "[Slice, Column, Row]");

  EXPECT_EQ(Dimensions(Keep(CSharp_Tamrel_new_ImageType__SWIG_1(kChannel))), (Dims{kChannel}));
  EXPECT_EQ(Dimensions(Keep(CSharp_Tamrel_new_ImageType__SWIG_0())), Dims{});
}

TEST_F(ImageTypes, ValueRoundTrip) {
  void* t = Of({kColumn, kRow, kSequence});
  // With one byte per index, starting at the lowest, column 1, row 2 and sequence 5 give 0x050201.
  const uint64_t value = CSharp_Tamrel_ImageType_Value(t);
  void* back = Keep(CSharp_Tamrel_new_ImageType__SWIG_2(value));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(CSharp_Tamrel_ImageType_InternalEqual(back, t));
  EXPECT_EQ(Dimensions(back), (Dims{kColumn, kRow, kSequence}));

  // Byte i of the value is the dimension at index i.
  void* all = Keep(CSharp_Tamrel_new_ImageType__SWIG_2(0x0102030405ull));
  ASSERT_NE(all, nullptr);
  // The lowest byte, 05, is index 0, so the dimensions come out in the reverse of the order in
  // which the hexadecimal digits are written.
  EXPECT_EQ(Dimensions(all), (Dims{kSequence, kChannel, kSlice, kRow, kColumn}));
  EXPECT_EQ(CSharp_Tamrel_ImageType_Value(all), 0x0102030405ull);
}

TEST_F(ImageTypes, RemoveByDimensionIndexAndSet) {
  void* t = Of({kColumn, kRow, kSlice, kChannel});
  // The overloads differ in what their number means: __SWIG_0 takes a dimension and __SWIG_1 an
  // index. Here 2 is kRow; the later __SWIG_1 call with 2 removes what stands at index 2 of
  // {column, slice, channel}, which is the channel.
  CSharp_Tamrel_ImageType_Remove__SWIG_0(t, kRow);
  EXPECT_EQ(Dimensions(t), (Dims{kColumn, kSlice, kChannel}));
  CSharp_Tamrel_ImageType_Remove__SWIG_0(t, kSequence);  // absent: no change
  EXPECT_EQ(Dimensions(t), (Dims{kColumn, kSlice, kChannel}));
  CSharp_Tamrel_ImageType_Remove__SWIG_1(t, 2);
  EXPECT_EQ(Dimensions(t), (Dims{kColumn, kSlice}));
  // Removing a set skips members that are not present: the slice goes, and the missing sequence is
  // no error.
  CSharp_Tamrel_ImageType_Remove__SWIG_2(t, Of({kSlice, kSequence}));
  EXPECT_EQ(Dimensions(t), (Dims{kColumn}));
  // Adding a set appends the missing members in the order of the argument. The column is already
  // there and keeps index 0, so the result is column, row, channel.
  CSharp_Tamrel_ImageType_Add__SWIG_1(t, Of({kRow, kColumn, kChannel}));
  EXPECT_EQ(Dimensions(t), (Dims{kColumn, kRow, kChannel}));
}

TEST_F(ImageTypes, LibraryErrorsAreTranslated) {
  using caller::library_what;
  using tamrel::ImageDimension;
  using tamrel::ImageType;
  // The same handle takes all the refused calls on an existing type below, and the last check
  // confirms that none of them changed it.
  void* t = Of({kColumn, kRow});
  // The library's calls on a copy of the type behind the handle.
  const auto copy = [&] { return *static_cast<ImageType*>(t); };
  // Two dimensions leave 0 and 1 as the valid indexes. An index that is out of range is an error,
  // whereas removing an absent dimension is not.
  CSharp_Tamrel_ImageType_Remove__SWIG_1(t, 2);
  ExpectInvalid(library_what([&] { copy().remove(size_t(2)); }));
  // 0 is returned on failure and is none of the five dimensions.
  EXPECT_EQ(CSharp_Tamrel_ImageType_Dimension(t, 7), 0);
  ExpectInvalid(library_what([&] { copy().dimension(7); }));
  // The index must widen to size_t as 2^31 and not as a negative number, so the direct call names
  // that exact value.
  CSharp_Tamrel_ImageType_Remove__SWIG_1(t, 0x80000000u);  // zero-extended
  ExpectInvalid(library_what([&] { copy().remove(size_t(0x80000000u)); }));
  // The 0 returned here is also a valid index, the one of kColumn in this type. It takes the
  // report to tell a missing dimension from one found at the front.
  EXPECT_EQ(CSharp_Tamrel_ImageType_IndexDimension(t, kSlice), 0u);
  ExpectInvalid(library_what([&] { copy().indexDimension(ImageDimension(kSlice)); }));
  CSharp_Tamrel_ImageType_Add__SWIG_0(t, 99);
  ExpectInvalid(library_what([&] { copy().add(ImageDimension(99)); }));
  // Byte 0 is empty while byte 1 holds the column, so there would be no dimension at index 0.
  EXPECT_EQ(CSharp_Tamrel_new_ImageType__SWIG_2(0x0100), nullptr);  // a gap before a dimension
  ExpectInvalid(library_what([] { ImageType(uint64_t(0x0100)); }));
  // Both bytes hold the column. Add would ignore the repeat, but a value with one is refused.
  EXPECT_EQ(CSharp_Tamrel_new_ImageType__SWIG_2(0x0101), nullptr);  // a repeated dimension
  ExpectInvalid(library_what([] { ImageType(uint64_t(0x0101)); }));
  EXPECT_EQ(Dimensions(t), (Dims{kColumn, kRow}));
}

TEST_F(ImageTypes, NullArguments) {
  void* t = Of({kColumn, kRow});
  // Add and Remove take the set by value, hence the "dereference" text; the copy constructor and
  // the comparison take references and report "is null".
  CSharp_Tamrel_ImageType_Add__SWIG_1(t, nullptr);
  ExpectNull("Attempt to dereference null tamrel::ImageType");
  CSharp_Tamrel_ImageType_Remove__SWIG_2(t, nullptr);
  ExpectNull("Attempt to dereference null tamrel::ImageType");
  EXPECT_EQ(Dimensions(t), (Dims{kColumn, kRow}));
  EXPECT_EQ(CSharp_Tamrel_new_ImageType__SWIG_3(nullptr), nullptr);
  ExpectNull("tamrel::ImageType const & is null");
  // The two operands have different messages, with and without const, so the text tells which one
  // was null. When both are, the first operand is the one reported.
  EXPECT_FALSE(CSharp_Tamrel_ImageType_InternalEqual(nullptr, t));
  ExpectNull("tamrel::ImageType & is null");
  EXPECT_FALSE(CSharp_Tamrel_ImageType_InternalEqual(t, nullptr));
  ExpectNull("tamrel::ImageType const & is null");
  EXPECT_FALSE(CSharp_Tamrel_ImageType_InternalEqual(nullptr, nullptr));
  ExpectNull("tamrel::ImageType & is null");
  CSharp_Tamrel_delete_ImageType(nullptr);
  CSharp_Tamrel_delete_ImageTypeId(nullptr);
  CSharp_Tamrel_delete_UidGenerator(nullptr);
}

TEST_F(ImageTypes, PredefinedTypesAreStableLibraryObjects) {
  using Getter = void* (*)();
  // Each getter is paired with the dimensions its type must have, in the order of their indexes.
  const struct {
    Getter get;
    Dims dimensions;
  } constants[] = {
      {CSharp_Tamrel_ImageTypeId_UNKNOWN_get, {}},
      {CSharp_Tamrel_ImageTypeId_IMAGE_get, {kColumn, kRow}},
      {CSharp_Tamrel_ImageTypeId_VOLUME_get, {kColumn, kRow, kSlice}},
      {CSharp_Tamrel_ImageTypeId_MULTISPECTRAL_IMAGE_get, {kColumn, kRow, kChannel}},
      {CSharp_Tamrel_ImageTypeId_MULTISPECTRAL_VOLUME_get, {kColumn, kRow, kSlice, kChannel}},
      {CSharp_Tamrel_ImageTypeId_IMAGE_SEQUENCE_get, {kColumn, kRow, kSequence}},
      {CSharp_Tamrel_ImageTypeId_VOLUME_SEQUENCE_get, {kColumn, kRow, kSlice, kSequence}},
      {CSharp_Tamrel_ImageTypeId_MULTISPECTRAL_IMAGE_SEQUENCE_get, {kColumn, kRow, kChannel, kSequence}},
      {CSharp_Tamrel_ImageTypeId_MULTISPECTRAL_VOLUME_SEQUENCE_get,
       {kColumn, kRow, kSlice, kChannel, kSequence}},
  };
  std::set<void*> addresses;
  for (const auto& c : constants) {
    void* p = c.get();
    SCOPED_TRACE(testing::PrintToString(c.dimensions));
    ASSERT_NE(p, nullptr);
    // A second call returns the same address: the getters hand out one lasting object and not a
    // new copy. These pointers are therefore not given to Keep.
    EXPECT_EQ(p, c.get());
    addresses.insert(p);
    EXPECT_EQ(Dimensions(p), c.dimensions);
    void* copy = Keep(CSharp_Tamrel_new_ImageType__SWIG_3(p));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, p);
    EXPECT_EQ(CSharp_Tamrel_ImageType_Value(copy), CSharp_Tamrel_ImageType_Value(p));
    // Changes the copy to show that the original does not follow. For the image type the copy
    // becomes column, row, sequence; the types that already have a sequence stay as they are.
    CSharp_Tamrel_ImageType_Add__SWIG_0(copy, kSequence);  // the copy is the caller's own
    EXPECT_EQ(Dimensions(p), c.dimensions);
  }
  // Nine constants at nine addresses: no two getters share an object.
  EXPECT_EQ(addresses.size(), 9u);
  EXPECT_TRUE(CSharp_Tamrel_ImageType_InternalEqual(Of({kColumn, kRow}), CSharp_Tamrel_ImageTypeId_IMAGE_get()));
}

TEST_F(ImageTypes, StaticOnlyHandles) {
  // The tests use the functions of these two classes without an instance, but handles can still be
  // created and must be freed like others. They are deleted here because the fixture's list is for
  // ImageType handles.
  void* id = CSharp_Tamrel_new_ImageTypeId();
  void* generator = CSharp_Tamrel_new_UidGenerator();
  EXPECT_NE(id, nullptr);
  EXPECT_NE(generator, nullptr);
  CSharp_Tamrel_delete_ImageTypeId(id);
  CSharp_Tamrel_delete_UidGenerator(generator);
}

TEST_F(ImageTypes, UniqueIdentifiersFromSeveralThreads) {
  const uint64_t undefined = CSharp_Tamrel_UidGenerator_UNDEFINED_UID_get();
  EXPECT_EQ(undefined, CSharp_Tamrel_UidGenerator_UNDEFINED_UID_get());
  // The reserved value is the largest 64-bit number, so it must also cross the ABI without losing
  // its upper half.
  EXPECT_EQ(undefined, ~uint64_t(0));

  constexpr int kThreads = 4, kEach = 2000;
  // One list per thread, all created before the first thread starts. The outer vector does not
  // change afterwards, so the threads can append to their own lists without a lock.
  std::vector<std::vector<uint64_t>> made(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&made, i] {
      // The thread's number i is captured by value; a reference would follow the loop counter as
      // it moves on and mix up the lists.
      for (int k = 0; k < kEach; ++k) made[i].push_back(CSharp_Tamrel_UidGenerator_Generate());
    });
  // All threads must have ended before the lists are read.
  for (auto& t : threads) t.join();
  std::set<uint64_t> all;
  for (const auto& ids : made) {
    // Within one thread the identifiers must rise strictly. Nothing is required of the order
    // between threads, since their calls may interleave in any way.
    for (size_t k = 1; k < ids.size(); ++k) EXPECT_LT(ids[k - 1], ids[k]);
    all.insert(ids.begin(), ids.end());
  }
  // The set drops duplicates, so an identifier given to two threads would leave fewer than 4 *
  // 2000 = 8000.
  EXPECT_EQ(all.size(), size_t(kThreads * kEach));
  EXPECT_EQ(all.count(undefined), 0u);
}

}  // namespace
