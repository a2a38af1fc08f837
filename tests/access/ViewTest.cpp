// Views, extensions and the extension provider through the C ABI: plain views and extensions,
// and test views and extensions that answer what the test chooses or fail on demand.
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/View.h>

#include "TamrelNetWrapper.h"
#include "ViewExports.h"

namespace {

using access_test::held;
using access_test::hold;
using view_test::vec;
using caller::Error;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::Extension;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

// Drives the exported C functions for views, extensions and the extension provider, passing
// handles as void pointers. A test gives a small subclass its answers or failures, wraps it in a
// shared pointer, turns that into a handle with hold and calls exports on it. It then looks at the
// object behind a handle through held or through its own shared pointer. The fixture's Expect
// functions check which error a call reported, or that none was. Handles that exports return are
// owners and are deleted by the export of the matching class. The constant is the text some
// exports report instead of the thrown message.
constexpr char kFixed[] = "C++ tamrel::Error exception thrown";


// The exports every extension class has, in the order of the identifiers.
struct ExtensionExports {
  // Used only to label failures, so that a failing loop pass tells which class it was on.
  const char* name;
  // Written by hand in the table, so the value the export returns is compared with an independent
  // number.
  uint32_t id;
  uint32_t (*extensionId)();
  // Takes a general extension handle. A null handle, a handle whose shared pointer is empty and an
  // extension of another class must all give null.
  void* (*cast)(void*);
  // Takes a handle of the class itself and gives a general extension handle, which is a further
  // owner and needs its own delete.
  void* (*upcast)(void*);
  void (*destroy)(void*);
};
// Pastes the class name into the four export names, so LutExtension picks
// CSharp_Tamrel_LutExtension_Cast and its siblings. An export that is missing or has another
// signature breaks the build instead of a test.
#define VIEW_TEST_ROW(NAME, ID)                                                                    \
  ExtensionExports{#NAME, ID, CSharp_Tamrel_##NAME##_EXTENSION_ID_get, CSharp_Tamrel_##NAME##_Cast, \
                   CSharp_Tamrel_##NAME##_SWIGSmartPtrUpcast, CSharp_Tamrel_delete_##NAME}
// A class added here is covered by the identifier test and by the null and plain-extension casts
// without further code.
const ExtensionExports kExtensions[] = {
    VIEW_TEST_ROW(TilingInfoExtension, 1),     VIEW_TEST_ROW(ParallelAccessExtension, 2),
    VIEW_TEST_ROW(ViewOriginExtension, 3),     VIEW_TEST_ROW(ColumnUnitExtension, 4),
    VIEW_TEST_ROW(ColumnRenamingExtension, 5), VIEW_TEST_ROW(LutExtension, 6),
};
#undef VIEW_TEST_ROW

// Test extensions of the column classes: a table of units and a log of renamings, each
// operation raising on demand.
class Units : public tamrel::ColumnUnitExtension {
 public:
  // Public so that a test can see what SetUnit stored. With two entries, column 2 is the first one
  // refused.
  std::vector<std::string> units{"mm", "s"};
  const std::string& unit(size_t column) const override {
    // The tests expect this message to be replaced by the fixed text on its way through the Unit
    // export.
    if (column >= units.size()) throw tamrel::InvalidArgument("no column " + std::to_string(column));
    return units[column];
  }
  void setUnit(size_t column, const std::string& unit) override {
    // Checked before the assignment, so a refused call leaves the table as it was.
    if (column >= units.size()) throw tamrel::InvalidArgument("no column " + std::to_string(column));
    units[column] = unit;
  }
};

// Both overloads write to one log in call order, with the old name or the column number before the
// arrow, as in "x->width" and "4294967295->last".
class Renames : public tamrel::ColumnRenamingExtension {
 public:
  std::vector<std::string> log;
  void setColumnName(const std::string& current, const std::string& name) override {
    // The name "missing" is the trigger for a failure. The throw comes before the push, so a
    // refused renaming leaves no entry.
    if (current == "missing") throw tamrel::InvalidArgument("no column missing");
    log.push_back(current + "->" + name);
  }
  // Has no range check on purpose of the log: a very large column number is written down as it
  // arrived, which shows whether it was widened without a sign.
  void setColumnName(size_t column, const std::string& name) override {
    log.push_back(std::to_string(column) + "->" + name);
  }
};

// A view carrying the extensions it is given, under their identifiers.
class ViewWith : public tamrel::View {
 public:
  // Takes pairs of identifier and extension. Callers using make_shared must spell out the
  // initializer_list type, because a bare braced list cannot be deduced through its forwarding.
  ViewWith(std::initializer_list<std::pair<size_t, std::shared_ptr<Extension>>> extensions) {
    for (const auto& [id, extension] : extensions) setExtension(id, extension);
  }
};

// Reports exactly the capability bits it was built with, so the test decides what a requested set
// is compared against.
class FixedParallel : public tamrel::ParallelAccessExtension {
 public:
  explicit FixedParallel(uint64_t mask) : mask_(mask) {}
  tamrel::ParallelAccessCapabilitySet capabilities() const override { return tamrel::ParallelAccessCapabilitySet(mask_); }

 private:
  uint64_t mask_;
};

// Shares ownership of its parents, so they live at least as long as the origin. The data origin
// and display name are constants that the test can compare with literals.
class FixedOrigin : public tamrel::ViewOriginExtension {
 public:
  FixedOrigin(uint64_t uid, std::vector<std::shared_ptr<tamrel::View>> parents)
      : uid_(uid), parents_(std::move(parents)) {}
  uint64_t uid() const override { return uid_; }
  size_t parentCount() const override { return parents_.size(); }
  std::shared_ptr<tamrel::View> parent(size_t index) const override {
    // Indexing a vector past its end is undefined, so the check comes first. With two parents, 0
    // and 1 are accepted and 2 throws.
    if (index >= parents_.size()) throw tamrel::InvalidArgument("no parent " + std::to_string(index));
    return parents_[index];
  }
  tamrel::DataOrigin dataOrigin() const override { return tamrel::DataOrigin::Derived; }
  std::string displayName() const override { return "stack"; }

 private:
  uint64_t uid_;
  std::vector<std::shared_ptr<tamrel::View>> parents_;
};

class FixedLut : public tamrel::LutExtension {
 public:
  explicit FixedLut(tamrel::LookUpTable lut) : lut_(std::move(lut)) {}
  // Gives a reference to the member itself, so an export that passed it on without copying would
  // let the caller change this table.
  const tamrel::LookUpTable& lut() const override { return lut_; }

 private:
  tamrel::LookUpTable lut_;
};

// A tiling of a 3 x 2 block of bytes in tiles of one column: tile i is column i. Reading a tile
// gives its bytes; writing records what the binding passed.
class ColumnTiling : public tamrel::TilingInfoExtension {
 public:
  // Each tile is one column wide and has the full height of two, so the grid of tiles is three
  // wide and one high.
  ColumnTiling() : size_(vec({1, 2})), grid_(vec({3, 1})) {
    // Grid cell (i, 0) holds tile number i, which is why the test finds 2 at (2, 0).
    for (uint64_t i = 0; i < 3; ++i) grid_.setAt(vec({i, 0}), i);
  }
  const VectorXu64& maxTileSize() const override { return size_; }
  size_t tileCount() const override { return 3; }
  RegionXu64 tileRegion(size_t index) const override {
    check(index);
    // Tile 2, for example, starts at column 2, row 0 and covers one column and two rows.
    return RegionXu64(vec({index, 0}), vec({1, 2}));
  }
  const tamrel::ArrayXu64& tilingGrid() const override { return grid_; }
  void readTile(size_t index, void* destination) const override {
    // Checked before the copy, so a refused read leaves the destination untouched.
    check(index);
    // The block is stored column by column, two bytes each: tile 2 is read from offsets 4 and 5
    // and gives 30 and 31. The destination must have room for two bytes.
    std::memcpy(destination, &bytes[2 * index], 2);
  }
  void writeTile(size_t index, const void* source) override {
    check(index);
    std::memcpy(&bytes[2 * index], source, 2);
  }
  // Each byte is ten times the column counted from one, plus the row, so a wrong offset shows up
  // as a wrong value. Public so that the test can see what WriteTile stored.
  uint8_t bytes[6] = {10, 11, 20, 21, 30, 31};

 private:
  // Shared by the three methods that take an index. Tiles 0 to 2 pass and 3 is the first refused.
  static void check(size_t index) {
    if (index >= 3) throw tamrel::InvalidArgument("no tile " + std::to_string(index));
  }
  VectorXu64 size_;
  tamrel::ArrayXu64 grid_;
};

// A tiling whose counting, sizing and tile reading fail.
class BrokenTiling : public tamrel::TilingInfoExtension {
 public:
  // Every override throws, each with a text of its own and with differing exception types, so the
  // test can tell which exports keep the message and which replace it.
  const VectorXu64& maxTileSize() const override { throw tamrel::Error("no tile size"); }
  size_t tileCount() const override { throw tamrel::InvalidArgument("no tile count"); }
  RegionXu64 tileRegion(size_t) const override { throw tamrel::NotImplemented("no regions"); }
  const tamrel::ArrayXu64& tilingGrid() const override { throw tamrel::Error("no grid"); }
  void readTile(size_t, void*) const override { throw tamrel::InvalidArgument("no reading"); }
  void writeTile(size_t, const void*) override { throw tamrel::NotImplemented("no writing"); }
};

using ViewTest = Caller;

TEST_F(ViewTest, APlainViewCarriesNoExtension) {
  void* view = CSharp_Tamrel_new_View();
  ASSERT_NE(view, nullptr);
  // The identifiers include 0, which no table row uses, and the largest 32-bit value. A missing
  // extension is answered with null and is not an error.
  for (uint32_t id : {0u, 1u, 2u, 3u, 6u, 0xFFFFFFFFu}) EXPECT_EQ(CSharp_Tamrel_View_Extension(view, id), nullptr);
  EXPECT_EQ(CSharp_Tamrel_View_ViewOrigin(view), nullptr);
  CSharp_Tamrel_delete_View(view);
  // Deleting a null handle must do nothing and report nothing.
  CSharp_Tamrel_delete_View(nullptr);
  ExpectNoReport();
}

TEST_F(ViewTest, IdentifiersAndTheInvalidTileIndexCrossAsSizes) {
  for (const auto& row : kExtensions) EXPECT_EQ(row.extensionId(), row.id) << row.name;
  // All 32 bits are set, the same value later tests pass as an index far out of range.
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_INVALID_TILE_INDEX_get(), 0xFFFFFFFFu);
}

TEST_F(ViewTest, CastsOfNothingAndOfPlainExtensionsGiveNull) {
  // An object of the base class only, so a cast to any of the derived classes has to fail.
  void* plain = CSharp_Tamrel_new_Extension();
  ASSERT_NE(plain, nullptr);
  // Its address is a handle that is not null but owns nothing, a different case from a null
  // handle. It lives on the stack and must not go to a delete export.
  std::shared_ptr<Extension> empty;
  for (const auto& row : kExtensions) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.cast(nullptr), nullptr);
    EXPECT_EQ(row.cast(&empty), nullptr);
    EXPECT_EQ(row.cast(plain), nullptr);
    EXPECT_EQ(row.upcast(nullptr), nullptr);
    row.destroy(nullptr);
  }
  // The provider's conversions must refuse the same way as the casts. They share one signature,
  // which lets the loop hold them in a list.
  for (auto convert : {CSharp_Tamrel_ExtensionProvider_ToTilingInfo, CSharp_Tamrel_ExtensionProvider_ToParallelAccess,
                       CSharp_Tamrel_ExtensionProvider_ToViewOrigin}) {
    EXPECT_EQ(convert(nullptr), nullptr);
    EXPECT_EQ(convert(plain), nullptr);
  }
  void* provider = CSharp_Tamrel_new_ExtensionProvider();
  ASSERT_NE(provider, nullptr);
  CSharp_Tamrel_delete_ExtensionProvider(provider);
  CSharp_Tamrel_delete_Extension(plain);
  CSharp_Tamrel_delete_Extension(nullptr);
  ExpectNoReport();
}

TEST_F(ViewTest, AViewsExtensionCastsToItsOwnClassOnly) {
  auto image = std::make_shared<ViewWith>(
      std::initializer_list<std::pair<size_t, std::shared_ptr<Extension>>>{{2, std::make_shared<FixedParallel>(0x3)}});
  // A void pointer carries no type, so the template argument must name the class the export
  // expects: here the base View, not ViewWith.
  void* view = hold<tamrel::View>(image);
  void* general = CSharp_Tamrel_View_Extension(view, 2);
  ASSERT_NE(general, nullptr);
  // Kept as a raw pointer to compare identity only. It adds no owner, so it cannot hide a handle
  // that fails to keep the extension alive.
  const Extension* object = held<Extension>(general).get();

  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_Cast(general), nullptr);
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_Cast(general), nullptr);
  EXPECT_EQ(CSharp_Tamrel_ExtensionProvider_ToTilingInfo(general), nullptr);
  void* parallel = CSharp_Tamrel_ParallelAccessExtension_Cast(general);
  void* converted = CSharp_Tamrel_ExtensionProvider_ToParallelAccess(general);
  ASSERT_NE(parallel, nullptr);
  ASSERT_NE(converted, nullptr);
  // Compared as pointers to the base class, so that both sides have the same type and the same
  // address for one object.
  EXPECT_EQ(static_cast<const Extension*>(held<tamrel::ParallelAccessExtension>(parallel).get()), object);
  EXPECT_EQ(held<tamrel::ParallelAccessExtension>(converted), held<tamrel::ParallelAccessExtension>(parallel));

  // Each handle is an owner of its own: the extension outlives the view and the other handles.
  CSharp_Tamrel_delete_Extension(general);
  CSharp_Tamrel_delete_View(view);
  // The test's own pointer also keeps the view, and with it the extension, alive. Without this
  // reset the later checks would say nothing about the handles.
  image.reset();
  // Made before its source is deleted. From then on only this handle and the converted one own the
  // extension.
  void* up = CSharp_Tamrel_ParallelAccessExtension_SWIGSmartPtrUpcast(parallel);
  CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
  EXPECT_EQ(held<Extension>(up).get(), object);
  ExpectNoReport();
  // The expected text comes from the C++ method, so the test fixes that both agree and not the
  // wording.
  EXPECT_EQ(Take(CSharp_Tamrel_ParallelAccessExtension_ToString(converted)),
            held<tamrel::ParallelAccessExtension>(converted)->toString());
  CSharp_Tamrel_delete_Extension(up);
  CSharp_Tamrel_delete_ParallelAccessExtension(converted);
}

TEST_F(ViewTest, ParallelAccessSupportTestsEveryFlag) {
  void* parallel = hold<tamrel::ParallelAccessExtension>(std::make_shared<FixedParallel>(0x1));
  void* caps = CSharp_Tamrel_ParallelAccessExtension_GetCapabilities(parallel);
  EXPECT_EQ(CSharp_Tamrel_ImageSourceCapabilitySet_Value(caps), 0x1u);
  CSharp_Tamrel_delete_ImageSourceCapabilitySet(caps);
  // Support asks whether all requested bits are present. Against 0x1 the empty set and 0x1 are
  // supported, 0x2 is not, and 0x3 fails although one of its bits matches.
  for (auto [mask, expected] : {std::pair<uint64_t, uint32_t>{0, 1}, {0x1, 1}, {0x2, 0}, {0x3, 0}}) {
    // The set is passed by its own address, with no shared pointer around it, and stays on the
    // stack, so nothing deletes it.
    tamrel::ParallelAccessCapabilitySet set(mask);
    EXPECT_EQ(CSharp_Tamrel_ParallelAccessExtension_Support(parallel, &set), expected) << mask;
  }
  EXPECT_EQ(Take(CSharp_Tamrel_ParallelAccessExtension_ToString(parallel)),
            held<tamrel::ParallelAccessExtension>(parallel)->toString());
  ExpectNoReport();
  // The 0 alone would look like an unsupported capability; only the report tells the two apart.
  EXPECT_EQ(CSharp_Tamrel_ParallelAccessExtension_Support(parallel, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::ParallelAccessCapabilitySet");
  CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
}

TEST_F(ViewTest, ViewOriginNamesItsParentsAndRefusesIndicesPastThem) {
  std::shared_ptr<tamrel::View> first = std::make_shared<tamrel::View>();
  std::shared_ptr<tamrel::View> second = std::make_shared<tamrel::View>();
  // Cut to 32 bits it would be 0x56789ABC, so the comparison below would catch a narrowing.
  const uint64_t uid = 0x123456789ABCull;  // beyond 32 bits
  auto origin = std::make_shared<FixedOrigin>(uid, std::vector<std::shared_ptr<tamrel::View>>{first, second});
  void* handle = hold<tamrel::ViewOriginExtension>(origin);

  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_ParentCount(handle), 2u);
  void* parent = CSharp_Tamrel_ViewOriginExtension_Parent(handle, 0);
  ASSERT_NE(parent, nullptr);
  // The handle leads to the same view object, not to a copy of it.
  EXPECT_EQ(held<tamrel::View>(parent), first);
  CSharp_Tamrel_delete_View(parent);
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_DataOrigin(handle), int32_t(tamrel::DataOrigin::Derived));
  EXPECT_EQ(Take(CSharp_Tamrel_ViewOriginExtension_DisplayName(handle)), "stack");
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_Uid(handle), uid);
  EXPECT_EQ(Take(CSharp_Tamrel_ViewOriginExtension_ToString(handle)), origin->toString());
  ExpectNoReport();

  // With two parents, 2 is the first index past the end, and the largest value would be -1 if it
  // were taken as signed.
  for (uint32_t index : {2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_Parent(handle, index), nullptr);
    ExpectError(Error::Application, kFixed);
  }

  // The origin of a view, reached through the view and through its extension table.
  auto view = std::make_shared<ViewWith>(std::initializer_list<std::pair<size_t, std::shared_ptr<Extension>>>{{3, origin}});
  void* viewHandle = hold<tamrel::View>(view);
  void* own = CSharp_Tamrel_View_ViewOrigin(viewHandle);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(held<tamrel::ViewOriginExtension>(own), origin);
  void* general = CSharp_Tamrel_View_Extension(viewHandle, 3);
  void* converted = CSharp_Tamrel_ExtensionProvider_ToViewOrigin(general);
  // The direct way through ViewOrigin and the lookup under identifier 3 must reach one object,
  // though through separate handles.
  EXPECT_EQ(held<tamrel::ViewOriginExtension>(converted), held<tamrel::ViewOriginExtension>(own));
  for (void* h : {converted, own}) CSharp_Tamrel_delete_ViewOriginExtension(h);
  CSharp_Tamrel_delete_Extension(general);
  CSharp_Tamrel_delete_View(viewHandle);
  CSharp_Tamrel_delete_ViewOriginExtension(handle);
  ExpectNoReport();
}

TEST_F(ViewTest, TilesCrossAsCopiesAndTheirBuffersAsGiven) {
  auto tiling = std::make_shared<ColumnTiling>();
  void* handle = hold<tamrel::TilingInfoExtension>(tiling);

  void* size = CSharp_Tamrel_TilingInfoExtension_MaxTileSize(handle);
  ASSERT_NE(size, nullptr);
  EXPECT_NE(size, static_cast<const void*>(&tiling->maxTileSize()));  // a copy
  // The result points at the vector itself and not at a shared pointer, unlike the extension
  // handles.
  EXPECT_EQ(*static_cast<VectorXu64*>(size), vec({1, 2}));
  CSharp_Tamrel_delete_VectorXu64(size);
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileCount(handle), 3u);
  void* grid = CSharp_Tamrel_TilingInfoExtension_TilingGrid(handle);
  ASSERT_NE(grid, nullptr);
  EXPECT_NE(grid, static_cast<const void*>(&tiling->tilingGrid()));
  EXPECT_EQ(static_cast<tamrel::ArrayXu64*>(grid)->at(vec({2, 0})), 2u);
  CSharp_Tamrel_delete_ArrayXu64(grid);

  for (uint32_t tile = 0; tile < 3; ++tile) {
    void* region = CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, tile);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(*static_cast<RegionXu64*>(region), RegionXu64(vec({tile, 0}), vec({1, 2})));
    CSharp_Tamrel_delete_RegionXu64(region);
    // Starts as zeros, which no tile contains, so a read that did nothing would fail the checks
    // below.
    uint8_t back[2] = {};
    CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, tile, back);
    EXPECT_EQ(back[0], 10 * (tile + 1));
    EXPECT_EQ(back[1], 10 * (tile + 1) + 1);
  }
  const uint8_t written[2] = {7, 8};
  // Tile 1 covers offsets 2 and 3 of the block, where the next checks look.
  CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, 1, written);
  EXPECT_EQ(tiling->bytes[2], 7);
  EXPECT_EQ(tiling->bytes[3], 8);
  ExpectNoReport();

  // A tile index past the tiling: the library's refusal, under each export's translation.
  uint8_t buffer[2] = {3, 3};
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 3), nullptr);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, 0xFFFFFFFFu, buffer);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, 3, buffer);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(buffer[0], 3);
  CSharp_Tamrel_delete_TilingInfoExtension(handle);
}

TEST_F(ViewTest, TilingErrorsFollowEachExportsTranslation) {
  void* handle = hold<tamrel::TilingInfoExtension>(std::make_shared<BrokenTiling>());
  // A failed call still returns something: 0 for a count and null for a handle. The report alone
  // tells that 0 from an empty tiling.
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileCount(handle), 0u);
  // TileCount keeps the thrown message, and so do MaxTileSize and TilingGrid below for a plain
  // tamrel::Error. The region, read and write exports report the fixed text instead.
  ExpectInvalid("no tile count");
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_MaxTileSize(handle), nullptr);
  ExpectError(Error::Application, "no tile size");
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TilingGrid(handle), nullptr);
  ExpectError(Error::Application, "no grid");
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 0), nullptr);
  ExpectError(Error::Application, kFixed);
  // One byte is enough, because these overrides throw without touching the buffer.
  uint8_t byte = 0;
  CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, 0, &byte);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, 0, &byte);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_TilingInfoExtension(handle);
}

TEST_F(ViewTest, ColumnUnitsAndRenamings) {
  auto units = std::make_shared<Units>();
  void* unitHandle = hold<tamrel::ColumnUnitExtension>(units);
  EXPECT_EQ(Take(CSharp_Tamrel_ColumnUnitExtension_Unit(unitHandle, 1)), "s");
  CSharp_Tamrel_ColumnUnitExtension_SetUnit(unitHandle, 0, "cm");
  EXPECT_EQ(units->units[0], "cm");
  ExpectNoReport();
  // After the exception no string crosses (the fixture fails on an untaken one).
  EXPECT_EQ(CSharp_Tamrel_ColumnUnitExtension_Unit(unitHandle, 2), nullptr);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_ColumnUnitExtension_SetUnit(unitHandle, 5, "m");
  ExpectError(Error::Application, kFixed);
  // Column 0 exists, so the null text is the only reason to refuse. The entry must still hold "cm"
  // afterwards.
  CSharp_Tamrel_ColumnUnitExtension_SetUnit(unitHandle, 0, nullptr);
  ExpectNull("null string");
  EXPECT_EQ(units->units[0], "cm");
  CSharp_Tamrel_delete_ColumnUnitExtension(unitHandle);

  auto renames = std::make_shared<Renames>();
  void* renameHandle = hold<tamrel::ColumnRenamingExtension>(renames);
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, "x", "width");
  // Goes to the overload by column. The logged number 4294967295 shows that the index arrived
  // unsigned.
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_1(renameHandle, 0xFFFFFFFFu, "last");
  ExpectNoReport();
  EXPECT_EQ(renames->log, (std::vector<std::string>{"x->width", "4294967295->last"}));
  // A null first text is reported once; the second is not looked at.
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, nullptr, nullptr);
  ExpectNull("null string");
  // The first text is valid here, so the report can only come from the second.
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, "x", nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_1(renameHandle, 0, nullptr);
  ExpectNull("null string");
  // This export keeps the message of an InvalidArgument, while the unit exports replace it with
  // the fixed text.
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, "missing", "y");
  ExpectInvalid("no column missing");
  // Still the two entries of the successful calls: none of the four refused ones reached the log.
  EXPECT_EQ(renames->log.size(), 2u);

  // Upcast and cast back give the same object, as owners of their own.
  void* up = CSharp_Tamrel_ColumnRenamingExtension_SWIGSmartPtrUpcast(renameHandle);
  CSharp_Tamrel_delete_ColumnRenamingExtension(renameHandle);
  EXPECT_EQ(CSharp_Tamrel_ColumnUnitExtension_Cast(up), nullptr);
  void* back = CSharp_Tamrel_ColumnRenamingExtension_Cast(up);
  CSharp_Tamrel_delete_Extension(up);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(held<tamrel::ColumnRenamingExtension>(back), renames);
  CSharp_Tamrel_delete_ColumnRenamingExtension(back);
  ExpectNoReport();
}

TEST_F(ViewTest, TheLookUpTableIsHandedOutAsACopy) {
  // Four one-byte entries, so index 2, used below as a marker, is in range.
  tamrel::LookUpTable table(DataType(DataTypeId::Uint8), 4);
  static_cast<uint8_t*>(table.buffer())[2] = 42;
  void* lut = hold<tamrel::LutExtension>(std::make_shared<FixedLut>(table));
  void* copy = CSharp_Tamrel_LutExtension_Lut(lut);
  ASSERT_NE(copy, nullptr);
  auto& entries = *static_cast<tamrel::LookUpTable*>(copy);
  EXPECT_EQ(entries.count(), 4u);
  EXPECT_EQ(static_cast<uint8_t*>(entries.buffer())[2], 42);
  // Writing through the copy and then reading the original shows that the entries were copied too,
  // and not just an object pointing at the same buffer.
  static_cast<uint8_t*>(entries.buffer())[2] = 7;
  EXPECT_EQ(static_cast<const uint8_t*>(held<tamrel::LutExtension>(lut)->lut().buffer())[2], 42);
  CSharp_Tamrel_delete_LookUpTable(copy);

  void* up = CSharp_Tamrel_LutExtension_SWIGSmartPtrUpcast(lut);
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_Cast(up), nullptr);
  void* back = CSharp_Tamrel_LutExtension_Cast(up);
  // Both handles lead to one extension, yet each is an owner, so both are deleted below.
  EXPECT_EQ(held<tamrel::LutExtension>(back), held<tamrel::LutExtension>(lut));
  for (void* h : {lut, back}) CSharp_Tamrel_delete_LutExtension(h);
  CSharp_Tamrel_delete_Extension(up);
  ExpectNoReport();
}

}  // namespace
