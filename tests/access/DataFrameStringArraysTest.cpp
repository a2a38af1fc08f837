// The string-array exports of data frames against a frame that records what the library
// receives: the caller's entries as library strings, the column's type checked first, and no
// result built after a failed call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/Error.h>
#include <tamrel/FlagSet.h>
#include <tamrel/Vector.h>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using tamrel::DataFrameView;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::Vector2u64;

constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
const DataType kInt32(DataTypeId::Int32);
const DataType kText(DataTypeId::Utf8String);

// A frame that records what its string column's read receives and answers with its own column
// type.
class RecordingFrame : public DataFrameView {
 public:
  // All columns answer with this type, so a test sets it before the call to choose between a
  // string column and a numeric one.
  DataType type = kText;
  std::vector<std::string> received;
  int reads = 0, writes = 0;

  tamrel::DataFrameCapabilitySet capabilities() const override { return tamrel::DataFrameCapabilitySet(); }
  // Throwing here makes GetShape fail directly, and ToString fail with the same message.
  const Vector2u64& shape() const override { throw tamrel::Error("no shape here"); }
  const std::string& columnName(size_t) const override { return name_; }
  size_t columnIndex(const std::string&) const override { return 0; }
  DataType columnDataType(size_t) const override { return type; }
  // The incoming strings are recorded before they are overwritten, otherwise received would hold
  // the answers. The destination must point to count constructed strings, since they are copied
  // from and assigned to.
  void read(size_t, size_t, size_t count, void* destination) override {
    ++reads;
    auto* strings = static_cast<std::string*>(destination);
    received.assign(strings, strings + count);
    for (size_t i = 0; i < count; ++i) strings[i] = "read " + std::to_string(i);
  }
  void write(size_t, size_t, size_t count, const void* source) override {
    ++writes;
    auto* strings = static_cast<const std::string*>(source);
    received.assign(strings, strings + count);
  }
  void addColumn(const std::string&, DataType) override {}
  void addRows(size_t, size_t) override {}
  void removeColumn(size_t) override {}
  void removeRows(size_t, size_t) override {}

 private:
  std::string name_;
};

class StringArrays : public Caller {
 protected:
  // The frame must stay declared before the handle: members are initialized in declaration order,
  // and the handle's initializer copies this pointer. The exports get the address of the inner
  // shared pointer, while the tests inspect the frame through this one.
  std::shared_ptr<RecordingFrame> frame_ = std::make_shared<RecordingFrame>();
  std::unique_ptr<std::shared_ptr<DataFrameView>> handle_ = std::make_unique<std::shared_ptr<DataFrameView>>(frame_);
};

TEST_F(StringArrays, TheLibraryReadsIntoStringsHoldingTheCallersEntries) {
  const char* entries[] = {"first", nullptr};
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_.get(), 0, 0, 2, entries);
  ExpectNoReport();
  EXPECT_EQ(frame_->received, (std::vector<std::string>{"first", ""}));
  // The caller's array now points to the strings the frame answered with, also where the entry was
  // null before the call.
  EXPECT_EQ(Take(const_cast<char*>(entries[0])), "read 0");
  EXPECT_EQ(Take(const_cast<char*>(entries[1])), "read 1");
}

TEST_F(StringArrays, ANumericColumnIsNeverReadNorWritten) {
  frame_->type = kInt32;
  const char* entries[] = {"x"};
  CSharp_Tamrel_DataFrameView_Read__SWIG_1(handle_.get(), 0, 0, 1, entries);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_DataFrameView_Write__SWIG_1(handle_.get(), 0, 0, 1, entries);
  ExpectError(Error::Application, kFixed);
  // Both counters at zero show that the column's type is checked before the frame's read or write
  // is called, so the frame never gets strings for a numeric column.
  EXPECT_EQ(frame_->reads + frame_->writes, 0);
}

TEST_F(StringArrays, AGetterWhoseCallFailedBuildsNoResult) {
  // Null is returned along with the report, so the caller must look at the pending error and not
  // at the pointer.
  EXPECT_EQ(CSharp_Tamrel_DataFrameView_GetShape(handle_.get()), nullptr);
  ExpectError(Error::Application, "no shape here");
  EXPECT_EQ(CSharp_Tamrel_DataFrameView_ToString(handle_.get()), nullptr);
  ExpectError(Error::Application, "no shape here");
}

}  // namespace
