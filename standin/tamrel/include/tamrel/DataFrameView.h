#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>
#include <tamrel/Vector.h>
#include <tamrel/View.h>

namespace tamrel {

// A table of named, typed columns of equally many rows. shape() is {columns, rows}. A column
// holds elements of one numeric single-component type, or UTF-8 strings (the type
// DataType(DataTypeId::Utf8String)); each column also has a unit.
//
// Buffers: read and write move count consecutive elements of one column from row row on; a
// numeric element is dtype.byteCount() bytes, a string column moves an array of std::string.
// The library's own frames move strings only through the overloads typed std::string: their
// untyped read and write refuse a string column (Error), since bytes are no strings.
//
// Names: any number of columns may have the empty name; non-empty names are unique.
//
// Errors: a column, a row range or a name that is not in the table, and a non-empty name already
// used, give InvalidArgument; a column type that is neither numeric single-component nor UTF-8
// strings, and a change of a frame that lacks the capability (Write for the contents, the
// columns and the units; Reshape for reshape), give NotImplemented.
class TAMREL_API DataFrameView : public View {
 public:
  ~DataFrameView() override;

  virtual DataFrameCapabilitySet capabilities() const = 0;
  // A reference into the frame; valid until the frame changes.
  virtual const Vector2u64& shape() const = 0;
  virtual const std::string& columnName(size_t column) const = 0;
  // The first column of that name; the empty name names no column.
  virtual size_t columnIndex(const std::string& name) const = 0;
  virtual DataType columnDataType(size_t column) const = 0;
  virtual void read(size_t column, size_t row, size_t count, void* destination) = 0;
  virtual void write(size_t column, size_t row, size_t count, const void* source) = 0;
  // Appends a column of zeros, or of empty strings, with an empty unit.
  virtual void addColumn(const std::string& name, DataType type) = 0;
  // Inserts count rows of zeros or empty strings before row (row may be the row count).
  virtual void addRows(size_t row, size_t count) = 0;
  virtual void removeColumn(size_t column) = 0;
  virtual void removeRows(size_t row, size_t count) = 0;

  // The strings of a UTF-8 string column. The library's own frames move them directly; for any
  // other frame these call the virtual read and write with the array.
  void read(size_t column, size_t row, size_t count, std::string* destination);
  void write(size_t column, size_t row, size_t count, const std::string* source);

  // "DataFrameView(2 columns, 5 rows)".
  std::string toString() const;
  // Through the frame's column-unit extension (NotImplemented when it has none).
  const std::string& unit(size_t column) const;
  void setUnit(size_t column, const std::string& unit);
  // Through the frame's column-renaming extension (NotImplemented when it has none).
  void setColumnName(const std::string& currentName, const std::string& newName);
  void setColumnName(size_t column, const std::string& newName);
  // Replaces the table by shape[0] columns of shape[1] rows, named names[i], of type types[i],
  // with empty units. The arguments are checked before the table changes.
  void reshape(const Vector2u64& shape, const std::string* names, const DataType* types);

 protected:
  DataFrameView() = default;
};

// Tells data frames among views, and makes read-only ones.
class TAMREL_API DataFrameViewProvider {
 public:
  static bool isDataFrame(std::shared_ptr<View> view) noexcept {
    return dynamic_cast<DataFrameView*>(view.get()) != nullptr;
  }
  // The data frame, sharing ownership with view; empty when view is not one.
  static std::shared_ptr<DataFrameView> toDataFrame(std::shared_ptr<View> view) noexcept {
    return std::dynamic_pointer_cast<DataFrameView>(view);
  }
  // A live view of frame without the Write and Reshape capabilities: it reads the frame's
  // current contents, and refuses every change (NotImplemented). InvalidArgument for an empty
  // frame.
  static std::shared_ptr<DataFrameView> toReadOnly(std::shared_ptr<DataFrameView> frame);
};

}  // namespace tamrel
