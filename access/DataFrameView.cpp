// Data-frame views: tables of named, typed columns, and their provider. A string column crosses
// as an array of C strings, held in library strings for the call.
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/Vector.h>

#include "access/ViewFactoryArgs.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataFrameView;
using tamrel::DataFrameViewProvider;
using tamrel::DataType;
using tamrel::Vector2u64;
using tamrel::View;

namespace {


// The identifier of the data type of UTF-8 strings.
constexpr uint64_t kUtf8StringTypeId = 0x40108;

// Only a column of UTF-8 strings is read or written through the string arrays; another column is
// refused as the exports' catch kind reports a library error.
bool holds_strings(const DataFrameView& view, size_t column) {
  // The column's type is compared with a DataType built from the identifier, so an exception from
  // columnDataType goes to the tw::call of the calling export.
  if (view.columnDataType(column) == DataType(kUtf8StringTypeId)) return true;
  // The refusal returns instead of unwinding, so the false below is what makes the caller stop
  // before it touches the string array.
  tw::refuse<tw::FixedText, tamrel::Error>("column do not store utf-8 strings");
  return false;
}

}  // namespace

TW_EXPORT void CSharp_Tamrel_delete_DataFrameView(void* self) noexcept { tw::destroy<DataFrameView>(self); }

TW_EXPORT void* CSharp_Tamrel_DataFrameView_SWIGSmartPtrUpcast(void* self) noexcept {
  // Gives the frame a handle of type View, which the provider's IsDataFrame and ToDataFrame take.
  return tw::upcast<View, DataFrameView>(self);
}

TW_EXPORT void* CSharp_Tamrel_DataFrameView_GetCapabilities(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<DataFrameView>(self).capabilities()); });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameView_GetShape(void* self) noexcept {
  // The explicit Vector2u64 fixes the type that crosses and makes it a value of its own, whatever
  // form shape() returns.
  return tw::call<tw::Standard>([&] { return tw::value_out(Vector2u64(tw::self<DataFrameView>(self).shape())); });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameView_ToString(void* self) noexcept {
  return tw::to_string_out<DataFrameView>(self);
}

TW_EXPORT void* CSharp_Tamrel_DataFrameView_ColumnName(void* self, uint32_t column) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::string_out(tw::self<DataFrameView>(self).columnName(column)); });
}

TW_EXPORT uint32_t CSharp_Tamrel_DataFrameView_ColumnIndex(void* self, const char* name) noexcept {
  // The name is converted before the frame is asked, and the index found comes back in the 32 bits
  // that the column parameters of the other exports use.
  return tw::call<tw::FixedText>(tw::string_in(name),
                                 [&](const std::string& text) { return tw::size_out(tw::self<DataFrameView>(self).columnIndex(text)); });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameView_ColumnDataType(void* self, uint32_t column) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::value_out(tw::self<DataFrameView>(self).columnDataType(column)); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_Read__SWIG_0(void* self, uint32_t column, uint32_t offset, uint32_t count,
                                                        void* destination) noexcept {
  // This form makes no test of the column's type, unlike the string form below. The caller has to
  // match the destination to ColumnDataType and give it room for count entries.
  tw::call<tw::FixedText>([&] { tw::self<DataFrameView>(self).read(column, offset, count, destination); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_Write__SWIG_0(void* self, uint32_t column, uint32_t offset, uint32_t count,
                                                         const void* source) noexcept {
  // The same rule holds for the source: count entries laid out as the column's type, readable
  // until the call returns.
  tw::call<tw::FixedText>([&] { tw::self<DataFrameView>(self).write(column, offset, count, source); });
}

// The caller's entries go to the library, which reads into them; on success each entry is
// overwritten with the managed string of what was read (the old pointer stays the caller's).
TW_EXPORT void CSharp_Tamrel_DataFrameView_Read__SWIG_1(void* self, uint32_t column, uint32_t offset, uint32_t count,
                                                        const char** strings) noexcept {
  tw::call<tw::FixedText>([&] {
    DataFrameView& view = tw::self<DataFrameView>(self);
    // Checked before the array is read, so for a column of another type the caller's entries are
    // neither converted nor replaced.
    if (!holds_strings(view, column)) return;
    // The library needs real strings to read into, one per entry, so the vector is built from the
    // caller's array with count elements.
    std::vector<std::string> texts = tw::strings_in(strings, count);
    view.read(column, offset, count, texts.data());
    // Runs only after the read has returned, so a read that throws leaves the caller's array
    // unchanged. The array is indexed from 0 whatever the offset: with offset 10 and count 3, the
    // results go to strings[0] to strings[2]. The cast stores the untyped result of string_out in
    // a slot of the array.
    for (size_t i = 0; i < texts.size(); ++i) strings[i] = static_cast<const char*>(tw::string_out(texts[i]));
  });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_Write__SWIG_1(void* self, uint32_t column, uint32_t offset, uint32_t count,
                                                         const char** strings) noexcept {
  tw::call<tw::FixedText>([&] {
    DataFrameView& view = tw::self<DataFrameView>(self);
    if (!holds_strings(view, column)) return;
    // The library strings are owned by this vector and last until write has returned. The caller's
    // entries are only read here, never replaced.
    const std::vector<std::string> texts = tw::strings_in(strings, count);
    view.write(column, offset, count, texts.data());
  });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameView_Unit(void* self, uint32_t column) noexcept {
  return tw::call<tw::FixedText>([&] { return tw::string_out(tw::self<DataFrameView>(self).unit(column)); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_SetUnit(void* self, uint32_t column, const char* unit) noexcept {
  tw::call<tw::FixedText>(tw::string_in(unit), [&](const std::string& text) { tw::self<DataFrameView>(self).setUnit(column, text); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_AddColumn(void* self, const char* name, void* type) noexcept {
  // The arguments are converted in the order written, so when both are bad the name is the one
  // reported. The type is taken as a copy, which keeps the frame's column apart from the caller's
  // handle.
  tw::call<tw::FixedText>(tw::string_in(name), tw::copy<DataType>(type),
                          [&](const std::string& text, const auto& type) { tw::self<DataFrameView>(self).addColumn(text, type); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_AddRows(void* self, uint32_t row, uint32_t count) noexcept {
  // Row and count are forwarded unchecked by the export; a position outside the frame is for the
  // library to judge.
  tw::call<tw::FixedText>([&] { tw::self<DataFrameView>(self).addRows(row, count); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_RemoveColumn(void* self, uint32_t column) noexcept {
  tw::call<tw::FixedText>([&] { tw::self<DataFrameView>(self).removeColumn(column); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_RemoveRows(void* self, uint32_t row, uint32_t count) noexcept {
  tw::call<tw::FixedText>([&] { tw::self<DataFrameView>(self).removeRows(row, count); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_0(void* self, const char* column, const char* name) noexcept {
  // Both names are converted before the frame is touched, so a failed conversion of the second
  // leaves the column's name as it was.
  tw::call<tw::Standard>(
      tw::string_in(column), tw::string_in(name),
      [&](const std::string& current, const std::string& text) { tw::self<DataFrameView>(self).setColumnName(current, text); });
}

TW_EXPORT void CSharp_Tamrel_DataFrameView_SetColumnName__SWIG_1(void* self, uint32_t column, const char* name) noexcept {
  tw::call<tw::Standard>(tw::string_in(name), [&](const std::string& text) {
    // The cast to size_t names the overload that takes an index, as opposed to the one by current
    // name used above.
    tw::self<DataFrameView>(self).setColumnName(static_cast<size_t>(column), text);
  });
}

// names and types hold one entry per column, shape[0]; neither is read for a null shape or for
// no columns. A null name names the column with the empty name.
TW_EXPORT void CSharp_Tamrel_DataFrameView_Reshape(void* self, void* shape, const char** names, const uint64_t* types) noexcept {
  tw::call<tw::Standard>(tw::cref<Vector2u64>(shape), [&](const Vector2u64& size) {
    // The column count comes from the shape and sets how far both arrays are read. A shape of (3,
    // 100) reads three names and three type identifiers; the second number plays no part in that.
    const size_t columns = size.at(0);
    const std::vector<std::string> columnNames = tw::strings_in(names, columns);
    const std::vector<DataType> columnTypes = tw::factory::column_types(types, columns);
    // The library receives bare pointers with no lengths, so both vectors must hold size[0]
    // elements, and they must live until reshape returns.
    tw::self<DataFrameView>(self).reshape(size, columnNames.data(), columnTypes.data());
  });
}

// ---- DataFrameViewProvider ---------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_DataFrameViewProvider() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(DataFrameViewProvider()); });
}

TW_EXPORT void CSharp_Tamrel_delete_DataFrameViewProvider(void* self) noexcept { tw::destroy<DataFrameViewProvider>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_DataFrameViewProvider_IsDataFrame(void* view) noexcept {
  // Called outside tw::call, so an exception leaving isDataFrame would end the process.
  return tw::bool_out(DataFrameViewProvider::isDataFrame(tw::nullable<View>(view)));
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewProvider_ToDataFrame(void* view) noexcept {
  return tw::cast_out<View>(view, &DataFrameViewProvider::toDataFrame);
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewProvider_ToReadOnly(void* frameHandle) noexcept {
  // Expects a DataFrameView handle, where the two exports above take a View handle. A general view
  // therefore goes through ToDataFrame first.
  return tw::cast_out<DataFrameView>(frameHandle, &DataFrameViewProvider::toReadOnly);
}
