// Data frames through the C ABI: numeric and string columns, the string arrays' own type check,
// editing, names and units, reshape from caller arrays, the read-only view and the provider.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/Error.h>
#include <tamrel/FlagSet.h>
#include <tamrel/TensorView.h>
#include <tamrel/Vector.h>
#include <tamrel/ViewFactory.h>

#include "FrameViewsTest.h"
#include "ViewExports.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using frame_test::held;
using frame_test::hold;
using frame_test::taken;
using tamrel::DataFrameView;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::Vector2u64;
using view_test::size2;

// Operations on column data, units, rows and column lookup report this text in place of the
// library's message. Renaming and reshaping pass the library's own message on, which is why the
// tests below use two kinds of expectation.
constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
const DataType kFloat64(DataTypeId::Float64);
const DataType kInt32(DataTypeId::Int32);
const DataType kText(DataTypeId::Utf8String);

// A frame of two columns, "x" (float64) and "label" (UTF-8 strings), of three rows.
class DataFrame : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    const std::string names[] = {"x", "label"};
    const DataType types[] = {kFloat64, kText};
    // The shape gives the columns first and then the rows, so (2, 3) matches the two names and two
    // types, each column having three rows.
    frame_ = tamrel::DataFrameViewFactory::allocate(size2(2, 3), names, types);
    handle_ = hold(frame_);
  }
  // This releases only the handle's share of the frame. The fixture's own pointer keeps the frame
  // alive until the fixture is destroyed.
  void TearDown() override {
    CSharp_Tamrel_delete_DataFrameView(handle_);
    Caller::TearDown();
  }
  // Reads column 1 straight from the library, without the exports, so that a fault in the string
  // exports can't hide itself. Column 1 must exist and hold strings, and the vector is sized first
  // because the read assigns to existing strings.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels(frame_->shape().at(1));
    frame_->read(1, 0, labels.size(), labels.data());
    return labels;
  }

  // The same frame as seen by the library. Tests change it through one of the two, handle or
  // pointer, and check the result through the other.
  std::shared_ptr<DataFrameView> frame_;
  void* handle_ = nullptr;
};

TEST_F(DataFrame, NumericColumnIsWrittenAndReadInPlace) {
  const double written[] = {1.5, -2.25};
  // The arguments are column, first row and number of rows, so the two values land in rows 1 and 2
  // and row 0 keeps its initial zero.
  CSharp_Tamrel_DataFrameView_Write__SWIG_0(handle_, 0, 1, 2, written);
  // The nines show that the read fills the whole range: the 0.0 expected for row 0 can't be left
  // over from the buffer.
  double read[3] = {9, 9, 9};
  CSharp_Tamrel_DataFrameView_Read__SWIG_0(handle_, 0, 0, 3, read);
  ExpectNoReport();
  EXPECT_EQ(read[0], 0.0);
  EXPECT_EQ(read[1], 1.5);
  EXPECT_EQ(read[2], -2.25);
}

TEST_F(DataFrame, StringColumnWriteTakesANullEntryAsEmpty) {
  const char* written[] = {"alpha", nullptr, "gamma"};
  CSharp_Tamrel_DataFrameView_Write__SWIG_1(handle_, 1, 0, 3, written);
  ExpectNoReport();
  EXPECT_EQ(Labels(), (std::vector<std::string>{"alpha", "", "gamma"}));
}

TEST_F(DataFrame, StringColumnReadReplacesEveryEntryWithTheManagedString) {
  const std::string labels[] = {"one", "", "three"};
  frame_->write(1, 0, 3, labels);
  // The entries are compared with this pointer by address, so an entry that still points to the
  // caller's text is noticed whatever the text says. The null entry must be replaced as well, and
  // the empty label must come back as an empty string.
  const char* previous = "kept by the caller";
  const char* entries[] = {previous, previous, nullptr};
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_, 1, 0, 3, entries);
  ExpectNoReport();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(entries[i], previous);
    EXPECT_EQ(Take(const_cast<char*>(entries[i])), labels[i]) << i;
  }
}

TEST_F(DataFrame, StringExportsRefuseANumericColumnAndLeaveBothSidesAlone) {
  const double before[] = {4, 5, 6};
  frame_->write(0, 0, 3, before);
  const char* entries[] = {"a", "b", "c"};
  // The pointers are saved because the check at the end is on addresses: replacing an entry with a
  // new string of equal text would also count as a change.
  const char* const original[] = {entries[0], entries[1], entries[2]};

  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_, 0, 0, 3, entries);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_DataFrameView_Write__SWIG_1(handle_, 0, 0, 3, entries);
  ExpectError(Error::Application, kFixed);
  // No rows still asks the column's type.
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_, 0, 0, 0, nullptr);
  ExpectError(Error::Application, kFixed);
  // With a string column, zero rows succeed and the null array is not a fault. The same call on
  // the numeric column above fails, so the type decides and not the row count.
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_, 1, 0, 0, nullptr);
  ExpectNoReport();

  for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[i], original[i]);
  double after[3];
  frame_->read(0, 0, 3, after);
  EXPECT_EQ(std::vector<double>(after, after + 3), std::vector<double>(before, before + 3));
}

// The read is all or nothing for the caller: row 2 exists, yet its entry is not replaced either.
// After a failure the array still holds only the caller's own pointers.
TEST_F(DataFrame, FailedStringReadLeavesTheCallersArray) {
  const char* entries[] = {"a", "b"};
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_, 1, 2, 2, entries);  // rows 2 and 3 of 3
  ExpectError(Error::Application, kFixed);
  EXPECT_STREQ(entries[0], "a");
  EXPECT_STREQ(entries[1], "b");
}

TEST_F(DataFrame, EveryLibraryErrorOfTheColumnAndRowOperationsIsTheFixedText) {
  // Shared by the cases that return a pointer. It starts as null and must still be null after each
  // case, so a result returned along with an error would show.
  void* name = nullptr;
  DataType rgb(DataTypeId::Rgb24);
  DataType number = kInt32;
  double buffer[8] = {};
  // The ranges are checked as first row plus count against three rows: a read of 3 from row 1
  // would end at row 4, and a write of 1 at row 3 starts just past the last row. ColumnIndex
  // answers 0 on failure, which is also a valid index, so only the report tells the two apart.
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"ColumnName out of range", [&] { name = CSharp_Tamrel_DataFrameView_ColumnName(handle_, 2); }},
      {"ColumnIndex unknown", [&] { EXPECT_EQ(CSharp_Tamrel_DataFrameView_ColumnIndex(handle_, "nope"), 0u); }},
      {"ColumnDataType out of range", [&] { name = CSharp_Tamrel_DataFrameView_ColumnDataType(handle_, 7); }},
      {"Read past the rows", [&] { CSharp_Tamrel_DataFrameView_Read__SWIG_0(handle_, 0, 1, 3, buffer); }},
      {"Write past the rows", [&] { CSharp_Tamrel_DataFrameView_Write__SWIG_0(handle_, 0, 3, 1, buffer); }},
      {"Unit out of range", [&] { name = CSharp_Tamrel_DataFrameView_Unit(handle_, 2); }},
      {"SetUnit out of range", [&] { CSharp_Tamrel_DataFrameView_SetUnit(handle_, 2, "m"); }},
      {"AddColumn of a used name", [&] { CSharp_Tamrel_DataFrameView_AddColumn(handle_, "x", &number); }},
      {"AddColumn of a colour type", [&] { CSharp_Tamrel_DataFrameView_AddColumn(handle_, "c", &rgb); }},
      {"AddRows past the end", [&] { CSharp_Tamrel_DataFrameView_AddRows(handle_, 4, 1); }},
      {"AddRows beyond the allocation cap", [&] { CSharp_Tamrel_DataFrameView_AddRows(handle_, 0, 0xFFFFFFFF); }},
      {"RemoveColumn out of range", [&] { CSharp_Tamrel_DataFrameView_RemoveColumn(handle_, 2); }},
      {"RemoveRows past the end", [&] { CSharp_Tamrel_DataFrameView_RemoveRows(handle_, 1, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The call runs here and not when the table is built, so a failure inside it carries the trace
    // of its case.
    c.call();
    EXPECT_EQ(name, nullptr);
    ExpectError(Error::Application, kFixed);
  }
  // After all the refused edits the frame still has two columns and three rows, so no failed call
  // was applied in part.
  EXPECT_EQ(frame_->shape(), size2(2, 3));
}

TEST_F(DataFrame, NullArgumentsAreReportedFirstInTheirOrder) {
  DataType type = kInt32;
  EXPECT_EQ(CSharp_Tamrel_DataFrameView_ColumnIndex(handle_, nullptr), 0u);
  ExpectNull("null string");
  CSharp_Tamrel_DataFrameView_SetUnit(handle_, 0, nullptr);
  ExpectNull("null string");
  // With both arguments null only the name is reported, which fixes the order of the checks. The
  // call after it gives a name and so reaches the check of the type.
  CSharp_Tamrel_DataFrameView_AddColumn(handle_, nullptr, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_DataFrameView_AddColumn(handle_, "n", nullptr);
  ExpectNull("Attempt to dereference null tamrel::DataType");
  CSharp_Tamrel_DataFrameView_AddColumn(handle_, nullptr, &type);
  ExpectNull("null string");
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_0(handle_, nullptr, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_0(handle_, "x", nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_1(handle_, 0, nullptr);
  ExpectNull("null string");
  const char* names[] = {"never read"};
  // Three faults could be met here, but the null shape is reported before the arrays are used. The
  // checks that follow confirm that the frame has kept its shape and names.
  CSharp_Tamrel_DataFrameView_Reshape(handle_, nullptr, names, nullptr);
  ExpectNull("tamrel::Vector2u64 const & is null");
  EXPECT_EQ(frame_->shape(), size2(2, 3));
  EXPECT_EQ(frame_->columnName(0), "x");
}

TEST_F(DataFrame, ColumnsAndRowsAreEdited) {
  DataType type = kInt32;
  CSharp_Tamrel_DataFrameView_AddColumn(handle_, "count", &type);
  const int32_t counts[] = {7, 8, 9};
  CSharp_Tamrel_DataFrameView_Write__SWIG_0(handle_, 2, 0, 3, counts);
  // Two rows are inserted before row 1, so 7, 8, 9 becomes 7, 0, 0, 8, 9: later rows move down and
  // new ones hold zero.
  CSharp_Tamrel_DataFrameView_AddRows(handle_, 1, 2);
  ExpectNoReport();
  EXPECT_EQ(taken<Vector2u64>(CSharp_Tamrel_DataFrameView_GetShape(handle_)), size2(3, 5));
  int32_t read[5];
  CSharp_Tamrel_DataFrameView_Read__SWIG_0(handle_, 2, 0, 5, read);
  EXPECT_EQ(std::vector<int32_t>(read, read + 5), (std::vector<int32_t>{7, 0, 0, 8, 9}));
  EXPECT_EQ(taken<DataType>(CSharp_Tamrel_DataFrameView_ColumnDataType(handle_, 2)), kInt32);
  EXPECT_EQ(Take(CSharp_Tamrel_DataFrameView_ToString(handle_)), frame_->toString());

  // Removing two rows from row 0 drops the 7 and the first zero, leaving 0, 8, 9. Removing column
  // 0 then moves "count" from index 2 to index 1, which is the index used from here on.
  CSharp_Tamrel_DataFrameView_RemoveRows(handle_, 0, 2);
  CSharp_Tamrel_DataFrameView_RemoveColumn(handle_, 0);
  ExpectNoReport();
  EXPECT_EQ(frame_->shape(), size2(2, 3));
  EXPECT_EQ(Take(CSharp_Tamrel_DataFrameView_ColumnName(handle_, 1)), "count");
  CSharp_Tamrel_DataFrameView_Read__SWIG_0(handle_, 1, 0, 3, read);
  EXPECT_EQ(std::vector<int32_t>(read, read + 3), (std::vector<int32_t>{0, 8, 9}));
}

TEST_F(DataFrame, NamesAndUnitsAreChangedByNameAndByIndex) {
  CSharp_Tamrel_DataFrameView_SetUnit(handle_, 0, "mm");
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_0(handle_, "x", "width");
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_1(handle_, 1, "tag");
  ExpectNoReport();
  // The unit was set before the column was renamed and is still there afterwards, so it belongs to
  // the column and not to its name. A column without a unit gives an empty string, not null.
  EXPECT_EQ(Take(CSharp_Tamrel_DataFrameView_Unit(handle_, 0)), "mm");
  EXPECT_EQ(Take(CSharp_Tamrel_DataFrameView_Unit(handle_, 1)), "");
  EXPECT_EQ(CSharp_Tamrel_DataFrameView_ColumnIndex(handle_, "width"), 0u);
  EXPECT_EQ(Take(CSharp_Tamrel_DataFrameView_ColumnName(handle_, 1)), "tag");

  // Renaming is under the standard translation: the library's message reaches the caller.
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_0(handle_, "x", "y");
  // The expected text comes from making the same failing call on the library, which avoids a copy
  // of its wording. This works only while the frame is in the state the export saw. Here "x" is no
  // longer found, since it became "width".
  ExpectInvalid(library_what([&] { frame_->setColumnName("x", "y"); }));
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_1(handle_, 1, "width");
  // This rename fails because column 0 already has the name "width".
  ExpectInvalid(library_what([&] { frame_->setColumnName(1, "width"); }));
}

TEST_F(DataFrame, ReshapeBuildsColumnsFromTheCallersArrays) {
  Vector2u64 shape = size2(3, 4);
  // A null name is taken as an empty string, as null entries of string columns are, and does not
  // stop the reshape.
  const char* names[] = {"a", nullptr, "c"};
  // The types cross as plain 64-bit ids, one for each column, and are turned into data types on
  // the library's side.
  const uint64_t types[] = {uint64_t(DataTypeId::Uint8), uint64_t(DataTypeId::Utf8String),
                            uint64_t(DataTypeId::Float32)};
  CSharp_Tamrel_DataFrameView_Reshape(handle_, &shape, names, types);
  ExpectNoReport();
  EXPECT_EQ(frame_->shape(), size2(3, 4));
  EXPECT_EQ(frame_->columnName(1), "");
  EXPECT_EQ(frame_->columnDataType(1), kText);
  EXPECT_EQ(frame_->columnDataType(2), DataType(DataTypeId::Float32));
  // The labels of the old frame are gone: column 1 is a new string column of four empty strings.
  EXPECT_EQ(Labels(), std::vector<std::string>(4));

  // No columns: neither array is read.
  Vector2u64 empty = size2(0, 5);
  CSharp_Tamrel_DataFrameView_Reshape(handle_, &empty, nullptr, nullptr);
  ExpectNoReport();
  EXPECT_EQ(frame_->shape(), size2(0, 5));

  const uint64_t colour[] = {uint64_t(DataTypeId::Rgb24)};
  Vector2u64 one = size2(1, 1);
  // One array serves both comparisons below: the reshape to one column uses just the first name,
  // and the one to two columns meets the duplicate.
  const std::string libraryNames[] = {"a", "a"};
  const DataType colourType(DataTypeId::Rgb24);
  CSharp_Tamrel_DataFrameView_Reshape(handle_, &one, names, colour);
  // A colour type is an invalid operation with the library's message here, whereas AddColumn
  // reports the same type with the fixed text.
  ExpectError(Error::InvalidOperation, library_what([&] { frame_->reshape(one, libraryNames, &colourType); }));
  const char* twice[] = {"a", "a"};
  Vector2u64 two = size2(2, 1);
  const DataType twoTypes[] = {DataType(DataTypeId::Uint8), kText};
  // The shape asks for two columns, so only the first two of the three types count, and they are
  // the same as in twoTypes. The repeated name is the one fault left.
  CSharp_Tamrel_DataFrameView_Reshape(handle_, &two, twice, types);
  ExpectInvalid(library_what([&] { frame_->reshape(two, libraryNames, twoTypes); }));
  // Both refused reshapes leave the frame as the last successful one made it, with no columns and
  // five rows.
  EXPECT_EQ(frame_->shape(), size2(0, 5));
}

TEST_F(DataFrame, ReadOnlyViewReadsLiveAndRefusesChanges) {
  // The view comes as a handle of its own, which the test must delete apart from the fixture's
  // handle.
  void* readOnly = CSharp_Tamrel_DataFrameViewProvider_ToReadOnly(handle_);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(taken<tamrel::DataFrameCapabilitySet>(CSharp_Tamrel_DataFrameView_GetCapabilities(readOnly)).value(),
            uint64_t(tamrel::DataFrameCapability::Read));
  EXPECT_EQ(taken<tamrel::DataFrameCapabilitySet>(CSharp_Tamrel_DataFrameView_GetCapabilities(handle_)).value(), 7u);

  const char* labels[] = {"p", "q", "r"};
  // The labels are written through the original handle after the view was made. The view then
  // returns "q" and "r" for rows 1 and 2, so it looks at the frame itself and not at a copy.
  CSharp_Tamrel_DataFrameView_Write__SWIG_1(handle_, 1, 0, 3, labels);
  const char* entries[] = {nullptr, nullptr};
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(readOnly, 1, 1, 2, entries);
  ExpectNoReport();
  EXPECT_EQ(Take(const_cast<char*>(entries[0])), "q");
  EXPECT_EQ(Take(const_cast<char*>(entries[1])), "r");

  CSharp_Tamrel_DataFrameView_Write__SWIG_1(readOnly, 1, 0, 1, labels);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_DataFrameView_SetUnit(readOnly, 0, "s");
  ExpectError(Error::Application, kFixed);
  // The expected messages must come from the read-only view: the same rename on the fixture's
  // frame would succeed, giving no message and changing the column.
  const std::shared_ptr<DataFrameView>& view = held<DataFrameView>(readOnly);
  CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_1(readOnly, 0, "t");
  ExpectError(Error::InvalidOperation, library_what([&] { view->setColumnName(0, "t"); }));
  Vector2u64 shape = size2(0, 0);
  CSharp_Tamrel_DataFrameView_Reshape(readOnly, &shape, nullptr, nullptr);
  ExpectError(Error::InvalidOperation, library_what([&] { view->reshape(shape, nullptr, nullptr); }));
  EXPECT_EQ(Labels(), (std::vector<std::string>{"p", "q", "r"}));
  CSharp_Tamrel_delete_DataFrameView(readOnly);

  // A null handle is treated as an empty frame pointer and reaches the library, whose own message
  // comes back as an invalid argument.
  EXPECT_EQ(CSharp_Tamrel_DataFrameViewProvider_ToReadOnly(nullptr), nullptr);
  ExpectInvalid(library_what([] { tamrel::DataFrameViewProvider::toReadOnly(nullptr); }));
}

// A caller's bytes are no strings: the untyped exports refuse a string column, write nothing
// to the caller's buffer and leave the column, also through the read-only view; the string
// arrays still move the strings.
TEST_F(DataFrame, UntypedBuffersNeverMoveAStringColumn) {
  const std::string labels[] = {"one", "two", "three"};
  frame_->write(1, 0, 3, labels);
  void* readOnly = CSharp_Tamrel_DataFrameViewProvider_ToReadOnly(handle_);
  ASSERT_NE(readOnly, nullptr);
  // Bytes that a string copy would take for string headers and overwrite.
  std::vector<uint8_t> bytes(3 * sizeof(std::string), 0xA5);
  // A full copy of the buffer, so that a change to even one byte is found after each pair of
  // calls.
  const std::vector<uint8_t> original = bytes;
  // Both handles are tried because the original one does allow writing. Its refusal can therefore
  // come only from the column's type, not from a missing capability.
  for (void* frame : {handle_, readOnly}) {
    CSharp_Tamrel_DataFrameView_Read__SWIG_0(frame, 1, 0, 3, bytes.data());
    ExpectError(Error::Application, kFixed);
    CSharp_Tamrel_DataFrameView_Write__SWIG_0(frame, 1, 0, 3, bytes.data());
    ExpectError(Error::Application, kFixed);
    EXPECT_EQ(bytes, original);
  }
  EXPECT_EQ(Labels(), (std::vector<std::string>{"one", "two", "three"}));
  const char* entries[] = {nullptr, nullptr};
  // The string export still works on the same view after the refusals, so those depend on the kind
  // of buffer passed and leave the view usable.
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(readOnly, 1, 1, 2, entries);
  ExpectNoReport();
  EXPECT_EQ(Take(const_cast<char*>(entries[0])), "two");
  EXPECT_EQ(Take(const_cast<char*>(entries[1])), "three");
  CSharp_Tamrel_delete_DataFrameView(readOnly);
}

}  // namespace
