// The stand-in's own data frames: rows added anywhere, columns found by name through changes,
// and the messages of its refusals.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/Vector.h>

#include "tests/access/ViewExports.h"
#include <tamrel/ViewFactory.h>

#include "LibraryWhat.h"

namespace {

using caller::library_what;
using tamrel::DataFrameView;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::Vector2u64;
using view_test::size2;

const DataType kFloat64(DataTypeId::Float64);
const DataType kInt32(DataTypeId::Int32);
const DataType kText(DataTypeId::Utf8String);

// A frame of two columns, "x" (float64) and "label" (UTF-8 strings), of three rows.
class StandinDataFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string names[] = {"x", "label"};
    const DataType types[] = {kFloat64, kText};
    frame_ = tamrel::DataFrameViewFactory::allocate(size2(2, 3), names, types);
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> labels(frame_->shape().at(1));
    frame_->read(1, 0, labels.size(), labels.data());
    return labels;
  }

  std::shared_ptr<DataFrameView> frame_;
};

// Strings and numbers each move only as their own type, and say so.
TEST_F(StandinDataFrame, ColumnsMoveOnlyTheirOwnType) {
  std::vector<uint8_t> bytes(sizeof(std::string), 0xA5);
  EXPECT_EQ(library_what([&] { frame_->read(1, 0, 1, static_cast<void*>(bytes.data())); }),
            "column 1 holds strings, which an untyped buffer cannot carry");
  std::string text;
  EXPECT_EQ(library_what([&] { frame_->read(0, 0, 1, &text); }), "column 0 holds no strings");
  EXPECT_EQ(library_what([&] { frame_->write(0, 0, 1, &text); }), "column 0 holds no strings");
}

// The messages of the refusals that the binding hands on under the standard translation.
TEST_F(StandinDataFrame, RefusalsNameTheColumn) {
  EXPECT_EQ(library_what([&] { frame_->setColumnName("y", "z"); }), "no column named 'y'");
  EXPECT_EQ(library_what([&] { frame_->setColumnName(1, "x"); }), "column name 'x' in use");
  const std::string twice[] = {"a", "a"};
  const DataType types[] = {kInt32, kText};
  EXPECT_EQ(library_what([&] { frame_->reshape(size2(2, 1), twice, types); }), "column name 'a' given twice");
  const DataType colour(DataTypeId::Rgb24);
  EXPECT_EQ(library_what([&] { frame_->reshape(size2(1, 1), twice, &colour); }),
            "a data frame column holds numbers of one component or UTF-8 strings, not " + colour.toString());
  const std::shared_ptr<DataFrameView> readOnly = tamrel::DataFrameViewProvider::toReadOnly(frame_);
  EXPECT_EQ(library_what([&] { readOnly->setColumnName(0, "t"); }), "the data frame cannot rename its columns");
  EXPECT_EQ(library_what([&] { readOnly->reshape(size2(0, 0), nullptr, nullptr); }),
            "the data frame cannot be reshaped");
  EXPECT_EQ(library_what([] { tamrel::DataFrameViewProvider::toReadOnly(nullptr); }), "frame is null");
}

// Rows added one at a time anywhere, against a plain model of both columns.
TEST_F(StandinDataFrame, RowsAddedOneAtATimeKeepEveryRow) {
  std::vector<double> numbers(3);
  std::vector<std::string> texts(3);
  std::mt19937 random(5);
  for (int step = 0; step < 300; ++step) {
    const size_t row = random() % (numbers.size() + 1);
    const std::string text = "row " + std::to_string(step);
    frame_->addRows(row, 1);
    const double value = step;
    frame_->write(0, row, 1, &value);
    frame_->write(1, row, 1, &text);
    numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(row), value);
    texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(row), text);
  }
  std::vector<double> read(numbers.size());
  frame_->read(0, 0, read.size(), read.data());
  EXPECT_EQ(read, numbers);
  EXPECT_EQ(Labels(), texts);
}

// Columns are found by name, at their present place, through additions, removals and renames.
TEST_F(StandinDataFrame, ColumnsAreFoundByNameThroughChanges) {
  const auto expectFound = [&] {
    for (size_t i = 0; i < frame_->shape().at(0); ++i) {
      const std::string& name = frame_->columnName(i);
      if (!name.empty()) {
        EXPECT_EQ(frame_->columnIndex(name), i) << name;
      }
    }
  };
  // "c<i>" at 2 + i, every fifth without a name.
  for (int i = 0; i < 30; ++i) frame_->addColumn(i % 5 == 4 ? "" : "c" + std::to_string(i), kInt32);
  frame_->removeColumn(0);  // "x"
  frame_->removeColumn(9);  // "c8"
  expectFound();
  EXPECT_EQ(frame_->columnIndex("c10"), 10u);
  for (const char* gone : {"x", "c8", "c4", ""})
    EXPECT_EQ(library_what([&] { frame_->columnIndex(gone); }), std::string("no column named '") + gone + "'");

  frame_->setColumnName("c10", "c8");  // a name set free
  frame_->setColumnName(2, "");
  frame_->setColumnName(3, frame_->columnName(3));  // its own name
  frame_->addColumn("c1", kInt32);                  // the name of the column now unnamed
  frame_->addColumn("", kInt32);
  expectFound();
  EXPECT_EQ(frame_->columnIndex("c8"), 10u);
  EXPECT_EQ(frame_->columnIndex("c1"), frame_->shape().at(0) - 2);
  EXPECT_EQ(library_what([&] { frame_->columnIndex("c10"); }), "no column named 'c10'");
  EXPECT_EQ(library_what([&] { frame_->setColumnName(4, "c8"); }), "column name 'c8' in use");
  EXPECT_EQ(library_what([&] { frame_->addColumn("c8", kInt32); }), "column name 'c8' in use");

  const std::string names[] = {"c8", "fresh"};
  const DataType types[] = {kInt32, kText};
  frame_->reshape(size2(2, 1), names, types);
  expectFound();
  EXPECT_EQ(frame_->columnIndex("fresh"), 1u);
  EXPECT_EQ(library_what([&] { frame_->columnIndex("c1"); }), "no column named 'c1'");
}

}  // namespace
