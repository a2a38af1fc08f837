// Data frames: the base's own members, the library's in-memory frame with its column extensions,
// and the read-only view of a frame.
#include <tamrel/DataFrameView.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/Export.h>

#include "internal/Frames.h"
#include "internal/Images.h"

namespace tamrel {
namespace {

constexpr size_t kNoColumn = std::numeric_limits<size_t>::max();
const DataType kStrings(DataTypeId::Utf8String);

// The types a column stores: numbers of one component, or UTF-8 strings.
void checkColumnType(DataType type) {
  if (type == kStrings) return;
  if (!type.isNumeric() || type.elementCount() != 1 || type.bitDepth() == 0) {
    throw NotImplemented("a data frame column holds numbers of one component or UTF-8 strings, not " +
                         type.toString());
  }
}

// The bytes of count elements of a column of type, within the allocation cap.
size_t columnBytes(DataType type, size_t count) {
  // For strings this counts the std::string objects, not the characters they may hold elsewhere.
  const size_t each = type == kStrings ? sizeof(std::string) : type.byteCount();
  // The division avoids forming a product that could wrap; a count that is too large is passed on
  // as cap + 1, which the check refuses with its usual error.
  checkAllocation(count > kMaxAllocationBytes / each ? kMaxAllocationBytes + 1 : count * each);
  return count * each;
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// The frame's extension of that class; NotImplemented("the data frame <lacks>") without one.
template <class Facet>
std::shared_ptr<Facet> facet(const DataFrameView& frame, const char* lacks) {
  // An extension is looked up by its id and cast to its class; a frame without it makes the call
  // fail here, so the callers below can use the result directly.
  auto extension = Facet::cast(frame.extension(Facet::EXTENSION_ID));
  if (!extension) throw NotImplemented(std::string("the data frame ") + lacks);
  return extension;
}
constexpr char kNoUnits[] = "has no column units";
constexpr char kNoRenaming[] = "cannot rename its columns";

}  // namespace

namespace internal {
namespace {

// The library's own frames, whose strings move only through these: their untyped read and
// write refuse a string column.
class StringColumns {
 public:
  virtual void readStrings(size_t column, size_t row, size_t count, std::string* destination) = 0;
  virtual void writeStrings(size_t column, size_t row, size_t count, const std::string* source) = 0;

 protected:
  virtual ~StringColumns() = default;
};

}  // namespace
}  // namespace internal

DataFrameView::~DataFrameView() = default;

// The cast across to StringColumns succeeds only for frames that also derive from it, and their
// strings go that way. For another frame the untyped read() gets the pointer, which then points to
// std::string objects and not to raw characters.
void DataFrameView::read(size_t column, size_t row, size_t count, std::string* destination) {
  if (auto* own = dynamic_cast<internal::StringColumns*>(this)) return own->readStrings(column, row, count, destination);
  read(column, row, count, static_cast<void*>(destination));
}

void DataFrameView::write(size_t column, size_t row, size_t count, const std::string* source) {
  if (auto* own = dynamic_cast<internal::StringColumns*>(this)) return own->writeStrings(column, row, count, source);
  write(column, row, count, static_cast<const void*>(source));
}

std::string DataFrameView::toString() const {
  const Vector2u64& size = shape();
  return "DataFrameView(" + std::to_string(size.at(0)) + (size.at(0) == 1 ? " column, " : " columns, ") +
         std::to_string(size.at(1)) + (size.at(1) == 1 ? " row)" : " rows)");
}

// Returns a reference obtained through an extension pointer that is released on return, so the
// string has to belong to something longer-lived, as it does in the shared table.
const std::string& DataFrameView::unit(size_t column) const {
  return facet<ColumnUnitExtension>(*this, kNoUnits)->unit(column);
}

void DataFrameView::setUnit(size_t column, const std::string& unit) {
  facet<ColumnUnitExtension>(*this, kNoUnits)->setUnit(column, unit);
}

void DataFrameView::setColumnName(const std::string& currentName, const std::string& newName) {
  facet<ColumnRenamingExtension>(*this, kNoRenaming)->setColumnName(currentName, newName);
}

void DataFrameView::setColumnName(size_t column, const std::string& newName) {
  facet<ColumnRenamingExtension>(*this, kNoRenaming)->setColumnName(column, newName);
}

// Rebuilds the frame from nothing: the old cells are lost and the new ones hold what addRows()
// puts there. It is made of the virtual calls that add and remove columns and rows, so a frame
// offering Reshape needs no version of its own.
void DataFrameView::reshape(const Vector2u64& shape, const std::string* names, const DataType* types) {
  if (!capabilities().has(DataFrameCapabilitySet(DataFrameCapability::Reshape))) {
    throw NotImplemented("the data frame cannot be reshaped");
  }
  // Copies first: the arguments may refer into this frame.
  const size_t columns = shape.at(0);
  const size_t rows = shape.at(1);
  if (columns > 0 && (!names || !types)) throw InvalidArgument("column names or types are null");
  // With 0 columns the pointers may be null: null + 0 is valid and gives an empty range.
  const std::vector<std::string> newNames(names, names + columns);
  const std::vector<DataType> newTypes(types, types + columns);
  std::unordered_set<std::string_view> seen;
  for (size_t i = 0; i < columns; ++i) {
    checkColumnType(newTypes[i]);
    // Called for its check alone: a column beyond the cap is refused while the old contents still
    // stand.
    columnBytes(newTypes[i], rows);
    // Empty names may repeat, as they do not identify a column. This is the last test before the
    // frame is changed.
    if (!newNames[i].empty() && !seen.insert(newNames[i]).second) {
      throw InvalidArgument("column name " + quoted(newNames[i]) + " given twice");
    }
  }
  while (this->shape().at(0) > 0) removeColumn(this->shape().at(0) - 1);
  removeRows(0, this->shape().at(1));
  // Adding columns while there are 0 rows allocates no cells; addRows() then makes them at once.
  for (size_t i = 0; i < columns; ++i) addColumn(newNames[i], newTypes[i]);
  addRows(0, rows);
}

namespace internal {
namespace {

struct Column {
  std::string name;
  DataType type;
  std::string unit;
  std::vector<uint8_t> bytes;      // numbers: rows x type.byteCount()
  std::vector<std::string> texts;  // strings: rows
};

// The columns of an in-memory frame; shared with its column extensions. Columns change through
// append, erase and rename, which keep the positions of the non-empty names in step.
struct Table {
  std::vector<Column> columns;
  std::unordered_map<std::string, size_t> byName;
  // Kept on its own and not derived from a buffer, so that a frame without columns can still have
  // rows.
  size_t rows = 0;
  Vector2u64 shape;  // {columns, rows}, kept in step

  // Has to follow each change of columns or rows. shape() hands out a reference to this member, so
  // the values are updated in place.
  void changed() noexcept {
    shape.setAt(0, columns.size());
    shape.setAt(1, rows);
  }
  Column& at(size_t column) {
    if (column >= columns.size()) {
      throw InvalidArgument("column " + std::to_string(column) + " of " + std::to_string(columns.size()) +
                            " columns");
    }
    return columns[column];
  }
  size_t index(const std::string& name) const {
    // An empty name is refused without a search, as nameless columns cannot be told apart.
    const auto found = name.empty() ? byName.end() : byName.find(name);
    if (found == byName.end()) throw InvalidArgument("no column named " + quoted(name));
    return found->second;
  }
  // A non-empty name must not name another column than except.
  void checkName(const std::string& name, size_t except) const {
    if (name.empty()) return;
    const auto found = byName.find(name);
    if (found != byName.end() && found->second != except) {
      throw InvalidArgument("column name " + quoted(name) + " in use");
    }
  }
  // A column whose name has been checked.
  void append(Column column) {
    // The new column will stand at the present count, so with 2 columns it gets position 2.
    // emplace() would keep an existing entry, which is why the name must have been checked.
    const auto named = column.name.empty() ? byName.end() : byName.emplace(column.name, columns.size()).first;
    try {
      columns.push_back(std::move(column));
    } catch (...) {
      // Takes the name back out when the column could not be stored; otherwise the map would point
      // past the last column.
      if (named != byName.end()) byName.erase(named);
      throw;
    }
  }
  void erase(size_t column) {
    if (!columns[column].name.empty()) byName.erase(columns[column].name);
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(column));
    // Columns behind the gap move down by one: after erasing a from a, b, c, the map has b at 0
    // and c at 1.
    for (size_t i = column; i < columns.size(); ++i) {
      if (!columns[i].name.empty()) byName.find(columns[i].name)->second = i;
    }
  }
  // A new name that has been checked.
  void rename(size_t column, const std::string& name) {
    Column& target = columns[column];
    // Not just a shortcut: for an unchanged name emplace() below would add nothing and the erase
    // would then remove the only entry.
    if (target.name == name) return;
    // The steps that can run out of memory, the copy and emplace(), come before those that alter
    // the old name, so a failure leaves the table as it was.
    std::string copy = name;
    if (!name.empty()) byName.emplace(name, column);
    if (!target.name.empty()) byName.erase(target.name);
    target.name.swap(copy);
  }
  void checkRows(size_t row, size_t count) const {
    // Compares with the rows left, as row + count could wrap. Of 10 rows, row 8 with 3 rows fails
    // since 3 > 2; row 10 with 0 rows passes.
    if (row > rows || count > rows - row) {
      throw InvalidArgument("rows " + std::to_string(row) + " + " + std::to_string(count) + " of " +
                            std::to_string(rows) + " rows");
    }
  }
};

// Reaches the units through the shared table, so an extension that outlives its frame still works
// on valid data.
class TableUnits final : public ColumnUnitExtension {
 public:
  explicit TableUnits(std::shared_ptr<Table> table) : table_(std::move(table)) {}
  const std::string& unit(size_t column) const override { return table_->at(column).unit; }
  void setUnit(size_t column, const std::string& unit) override { table_->at(column).unit = unit; }

 private:
  std::shared_ptr<Table> table_;
};

class TableRenaming final : public ColumnRenamingExtension {
 public:
  explicit TableRenaming(std::shared_ptr<Table> table) : table_(std::move(table)) {}
  void setColumnName(const std::string& currentName, const std::string& newName) override {
    setColumnName(table_->index(currentName), newName);
  }
  void setColumnName(size_t column, const std::string& newName) override {
    table_->at(column);
    // The column itself is the exception, so giving it the name it already has is allowed.
    table_->checkName(newName, column);
    table_->rename(column, newName);
  }

 private:
  std::shared_ptr<Table> table_;
};

// The library's writable frame. Its state is in table_, which its unit and renaming extensions
// share, so a change made through them shows in the frame at once.
class MemoryFrame final : public DataFrameView, public StringColumns {
 public:
  explicit MemoryFrame(const Origin& origin) : table_(std::make_shared<Table>()) {
    setExtension(ColumnUnitExtension::EXTENSION_ID, std::make_shared<TableUnits>(table_));
    setExtension(ColumnRenamingExtension::EXTENSION_ID, std::make_shared<TableRenaming>(table_));
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 makeViewOrigin(origin.origin, origin.displayName, origin.parents));
  }

  DataFrameCapabilitySet capabilities() const override {
    return DataFrameCapabilitySet(static_cast<uint64_t>(DataFrameCapability::Read) |
                                  static_cast<uint64_t>(DataFrameCapability::Write) |
                                  static_cast<uint64_t>(DataFrameCapability::Reshape));
  }
  const Vector2u64& shape() const override { return table_->shape; }
  const std::string& columnName(size_t column) const override { return table_->at(column).name; }
  size_t columnIndex(const std::string& name) const override { return table_->index(name); }
  DataType columnDataType(size_t column) const override { return table_->at(column).type; }

  void read(size_t column, size_t row, size_t count, void* destination) override {
    const Column& source = numbers(column, row, count, destination);
    // Without rows the buffer may be null, which memcpy must not be given.
    if (count == 0) return;
    const size_t each = source.type.byteCount();
    // In a column of 4-byte numbers, 3 cells from row 2 on are the 12 bytes at offset 8.
    std::memcpy(destination, source.bytes.data() + row * each, count * each);
  }
  void write(size_t column, size_t row, size_t count, const void* source) override {
    Column& target = numbers(column, row, count, source);
    if (count == 0) return;
    const size_t each = target.type.byteCount();
    std::memcpy(target.bytes.data() + row * each, source, count * each);
  }
  void readStrings(size_t column, size_t row, size_t count, std::string* destination) override {
    const Column& source = strings(column, row, count, destination);
    std::copy_n(source.texts.begin() + static_cast<std::ptrdiff_t>(row), count, destination);
  }
  void writeStrings(size_t column, size_t row, size_t count, const std::string* source) override {
    Column& target = strings(column, row, count, source);
    std::copy_n(source, count, target.texts.begin() + static_cast<std::ptrdiff_t>(row));
  }

  // The new column starts with a cell for each present row, zero or an empty string, and without a
  // unit.
  void addColumn(const std::string& name, DataType type) override {
    checkColumnType(type);
    table_->checkName(name, kNoColumn);
    Column column{name, type, std::string(), {}, {}};
    guarded([&] {
      // The cells are made before the table is touched, so a failed allocation leaves the frame
      // unchanged.
      resize(column, columnBytes(type, table_->rows), table_->rows);
      table_->append(std::move(column));
    });
    table_->changed();
  }
  void addRows(size_t row, size_t count) override {
    table_->checkRows(row, 0);
    // A sum that would wrap is turned into a size above the cap, so it fails as an oversized
    // allocation does.
    if (count > std::numeric_limits<size_t>::max() - table_->rows) checkAllocation(kMaxAllocationBytes + 1);
    const size_t total = table_->rows + count;
    // Each column is tested at the new size before one of them changes; otherwise columns of
    // different lengths could result.
    for (const Column& column : table_->columns) columnBytes(column.type, total);
    // Room first, so that the insertions below cannot fail half-way.
    guarded([&] {
      for (Column& column : table_->columns) {
        if (column.type == kStrings) {
          makeRoom(column.texts, total, kMaxAllocationBytes / sizeof(std::string));
        } else {
          makeRoom(column.bytes, columnBytes(column.type, total), kMaxAllocationBytes);
        }
      }
    });
    for (Column& column : table_->columns) {
      if (column.type == kStrings) {
        // The room is there already, so this moves the later cells up without reallocating; new
        // cells are empty strings, or zero bytes in the branch below.
        column.texts.insert(column.texts.begin() + static_cast<std::ptrdiff_t>(row), count, std::string());
      } else {
        const size_t each = column.type.byteCount();
        // Row positions are scaled to bytes: inserting 2 rows at row 3 of a 4-byte column puts 8
        // zero bytes at offset 12.
        column.bytes.insert(column.bytes.begin() + static_cast<std::ptrdiff_t>(row * each), count * each, 0);
      }
    }
    table_->rows = total;
    table_->changed();
  }
  void removeColumn(size_t column) override {
    table_->at(column);
    table_->erase(column);
    table_->changed();
  }
  void removeRows(size_t row, size_t count) override {
    table_->checkRows(row, count);
    for (Column& column : table_->columns) {
      if (column.type == kStrings) {
        const auto first = column.texts.begin() + static_cast<std::ptrdiff_t>(row);
        column.texts.erase(first, first + static_cast<std::ptrdiff_t>(count));
      } else {
        const size_t each = column.type.byteCount();
        const auto first = column.bytes.begin() + static_cast<std::ptrdiff_t>(row * each);
        column.bytes.erase(first, first + static_cast<std::ptrdiff_t>(count * each));
      }
    }
    // checkRows() has made sure that count is not above rows, so this cannot wrap. The buffers
    // keep their capacity for later rows.
    table_->rows -= count;
    table_->changed();
  }

 private:
  // The column, after checking the rows and the caller's buffer.
  Column& rows(size_t column, size_t row, size_t count, const void* buffer) {
    Column& target = table_->at(column);
    table_->checkRows(row, count);
    if (count > 0 && !buffer) throw InvalidArgument("buffer is null");
    return target;
  }
  // A column of numbers for the untyped buffers: a caller's bytes are never taken for strings.
  Column& numbers(size_t column, size_t row, size_t count, const void* buffer) {
    Column& target = rows(column, row, count, buffer);
    if (target.type == kStrings) {
      throw Error("column " + std::to_string(column) + " holds strings, which an untyped buffer cannot carry");
    }
    return target;
  }
  Column& strings(size_t column, size_t row, size_t count, const void* buffer) {
    Column& target = rows(column, row, count, buffer);
    if (target.type != kStrings) throw InvalidArgument("column " + std::to_string(column) + " holds no strings");
    return target;
  }
  // Room for total elements, at least twice the present room (within limit), so that growing
  // a row at a time takes linear time; exactly total when that much more cannot be had.
  template <class Elements>
  static void makeRoom(Elements& elements, size_t total, size_t limit) {
    if (total <= elements.capacity()) return;
    // With capacity 100 and total 101 this asks for 200. Above half the limit it asks for the
    // limit, so doubling neither wraps nor passes the cap.
    const size_t twice = elements.capacity() > limit / 2 ? limit : 2 * elements.capacity();
    try {
      elements.reserve(std::max(total, twice));
    } catch (const std::bad_alloc&) {
      elements.reserve(total);
    }
  }
  static void resize(Column& column, size_t bytes, size_t rows) {
    if (column.type == kStrings) {
      column.texts.resize(rows);
    } else {
      column.bytes.resize(bytes);
    }
  }
  // Allocation failures of the column buffers as the library's error.
  template <class F>
  static void guarded(F&& body) {
    try {
      body();
    } catch (const std::bad_alloc&) {
      throw Error("cannot allocate the data frame's columns");
    }
  }

  std::shared_ptr<Table> table_;
};

// The units of a frame seen through a read-only view: read, never changed.
class ReadOnlyUnits final : public ColumnUnitExtension {
 public:
  explicit ReadOnlyUnits(std::shared_ptr<DataFrameView> frame) : frame_(std::move(frame)) {}
  const std::string& unit(size_t column) const override { return frame_->unit(column); }
  void setUnit(size_t, const std::string&) override { throw NotImplemented("the data frame is read-only"); }

 private:
  std::shared_ptr<DataFrameView> frame_;
};

// Passes reads on to the wrapped frame and refuses changes. It holds no cells of its own, so later
// changes to the wrapped frame show through it.
class ReadOnlyFrame final : public DataFrameView, public StringColumns {
 public:
  explicit ReadOnlyFrame(std::shared_ptr<DataFrameView> frame) : frame_(std::move(frame)) {
    // Units are the one extension set here; the wrapped frame's renaming extension is not passed
    // on, so names cannot be changed through the view.
    setExtension(ColumnUnitExtension::EXTENSION_ID, std::make_shared<ReadOnlyUnits>(frame_));
  }

  DataFrameCapabilitySet capabilities() const override {
    DataFrameCapabilitySet set = frame_->capabilities();
    // Reading stays as the wrapped frame has it. Without Reshape the base's reshape() refuses
    // before it touches a column.
    set.remove(DataFrameCapabilitySet(static_cast<uint64_t>(DataFrameCapability::Write) |
                                      static_cast<uint64_t>(DataFrameCapability::Reshape)));
    return set;
  }
  const Vector2u64& shape() const override { return frame_->shape(); }
  const std::string& columnName(size_t column) const override { return frame_->columnName(column); }
  size_t columnIndex(const std::string& name) const override { return frame_->columnIndex(name); }
  DataType columnDataType(size_t column) const override { return frame_->columnDataType(column); }
  void read(size_t column, size_t row, size_t count, void* destination) override {
    frame_->read(column, row, count, destination);
  }
  void write(size_t, size_t, size_t, const void*) override { refuse(); }
  void readStrings(size_t column, size_t row, size_t count, std::string* destination) override {
    // Goes through the string overload of the wrapped frame, so library frames and others are each
    // served in their own way.
    frame_->read(column, row, count, destination);
  }
  void writeStrings(size_t, size_t, size_t, const std::string*) override { refuse(); }
  void addColumn(const std::string&, DataType) override { refuse(); }
  void addRows(size_t, size_t) override { refuse(); }
  void removeColumn(size_t) override { refuse(); }
  void removeRows(size_t, size_t) override { refuse(); }

 private:
  [[noreturn]] static void refuse() { throw NotImplemented("the data frame is read-only"); }

  std::shared_ptr<DataFrameView> frame_;
};

}  // namespace

std::shared_ptr<DataFrameView> makeDataFrame(const Origin& origin) {
  return std::make_shared<MemoryFrame>(origin);
}

std::shared_ptr<DataFrameView> makeDataFrame(const Vector2u64& shape, const std::string* names,
                                             const DataType* types, const Origin& origin) {
  auto frame = makeDataFrame(origin);
  // reshape() checks names and types; if it throws, the new frame is dropped with the pointer and
  // the caller gets none.
  frame->reshape(shape, names, types);
  return frame;
}

}  // namespace internal

std::shared_ptr<DataFrameView> DataFrameViewProvider::toReadOnly(std::shared_ptr<DataFrameView> frame) {
  if (!frame) throw InvalidArgument("frame is null");
  return std::make_shared<internal::ReadOnlyFrame>(std::move(frame));
}

}  // namespace tamrel
