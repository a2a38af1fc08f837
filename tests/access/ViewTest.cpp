// Views, extensions and the extension provider through the C ABI: plain views and extensions,
// the extensions of the library's images, and test extensions that fail on demand.
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/View.h>

#include "TamrelNetWrapper.h"
#include "ViewExports.h"
#include "standin/tamrel/src/internal/Images.h"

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

constexpr char kFixed[] = "C++ tamrel::Error exception thrown";


// The exports every extension class has, in the order of the identifiers.
struct ExtensionExports {
  const char* name;
  uint32_t id;
  uint32_t (*extensionId)();
  void* (*cast)(void*);
  void* (*upcast)(void*);
  void (*destroy)(void*);
};
#define VIEW_TEST_ROW(NAME, ID)                                                                    \
  ExtensionExports{#NAME, ID, CSharp_Tamrel_##NAME##_EXTENSION_ID_get, CSharp_Tamrel_##NAME##_Cast, \
                   CSharp_Tamrel_##NAME##_SWIGSmartPtrUpcast, CSharp_Tamrel_delete_##NAME}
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
  std::vector<std::string> units{"mm", "s"};
  const std::string& unit(size_t column) const override {
    if (column >= units.size()) throw tamrel::InvalidArgument("no column " + std::to_string(column));
    return units[column];
  }
  void setUnit(size_t column, const std::string& unit) override {
    if (column >= units.size()) throw tamrel::InvalidArgument("no column " + std::to_string(column));
    units[column] = unit;
  }
};

class Renames : public tamrel::ColumnRenamingExtension {
 public:
  std::vector<std::string> log;
  void setColumnName(const std::string& current, const std::string& name) override {
    if (current == "missing") throw tamrel::InvalidArgument("no column missing");
    log.push_back(current + "->" + name);
  }
  void setColumnName(size_t column, const std::string& name) override {
    log.push_back(std::to_string(column) + "->" + name);
  }
};

// A tiling whose counting, sizing and tile reading fail.
class BrokenTiling : public tamrel::TilingInfoExtension {
 public:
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
  for (uint32_t id : {0u, 1u, 2u, 3u, 6u, 0xFFFFFFFFu}) EXPECT_EQ(CSharp_Tamrel_View_Extension(view, id), nullptr);
  EXPECT_EQ(CSharp_Tamrel_View_ViewOrigin(view), nullptr);
  CSharp_Tamrel_delete_View(view);
  CSharp_Tamrel_delete_View(nullptr);
  ExpectNoReport();
}

TEST_F(ViewTest, IdentifiersAndTheInvalidTileIndexCrossAsSizes) {
  for (const auto& row : kExtensions) EXPECT_EQ(row.extensionId(), row.id) << row.name;
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_INVALID_TILE_INDEX_get(), 0xFFFFFFFFu);
}

TEST_F(ViewTest, CastsOfNothingAndOfPlainExtensionsGiveNull) {
  void* plain = CSharp_Tamrel_new_Extension();
  ASSERT_NE(plain, nullptr);
  std::shared_ptr<Extension> empty;
  for (const auto& row : kExtensions) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.cast(nullptr), nullptr);
    EXPECT_EQ(row.cast(&empty), nullptr);
    EXPECT_EQ(row.cast(plain), nullptr);
    EXPECT_EQ(row.upcast(nullptr), nullptr);
    row.destroy(nullptr);
  }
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

TEST_F(ViewTest, ALibraryMadeExtensionCastsToItsOwnClassOnly) {
  auto image = tamrel::internal::makeMemoryImage(vec({4, 4}), DataType(DataTypeId::Uint8));
  void* handle = hold(image);
  void* view = CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(handle);
  void* general = CSharp_Tamrel_View_Extension(view, 2);
  ASSERT_NE(general, nullptr);
  const Extension* object = held<Extension>(general).get();

  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_Cast(general), nullptr);
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_Cast(general), nullptr);
  EXPECT_EQ(CSharp_Tamrel_ExtensionProvider_ToTilingInfo(general), nullptr);
  void* parallel = CSharp_Tamrel_ParallelAccessExtension_Cast(general);
  void* converted = CSharp_Tamrel_ExtensionProvider_ToParallelAccess(general);
  ASSERT_NE(parallel, nullptr);
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(static_cast<const Extension*>(held<tamrel::ParallelAccessExtension>(parallel).get()), object);
  EXPECT_EQ(held<tamrel::ParallelAccessExtension>(converted), held<tamrel::ParallelAccessExtension>(parallel));

  // Each handle is an owner of its own: the extension outlives the view and the other handles.
  CSharp_Tamrel_delete_Extension(general);
  CSharp_Tamrel_delete_View(view);
  CSharp_Tamrel_delete_ImageView(handle);
  image.reset();
  void* up = CSharp_Tamrel_ParallelAccessExtension_SWIGSmartPtrUpcast(parallel);
  CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
  EXPECT_EQ(held<Extension>(up).get(), object);
  ExpectNoReport();
  EXPECT_EQ(Take(CSharp_Tamrel_ParallelAccessExtension_ToString(converted)),
            "ParallelAccessExtension(ParallelRead, ParallelWrite)");
  CSharp_Tamrel_delete_Extension(up);
  CSharp_Tamrel_delete_ParallelAccessExtension(converted);
}

TEST_F(ViewTest, ParallelAccessSupportTestsEveryFlag) {
  void* parallel = hold(tamrel::internal::makeParallelAccess(tamrel::ParallelAccessCapabilitySet(uint64_t(0x1))));
  void* caps = CSharp_Tamrel_ParallelAccessExtension_GetCapabilities(parallel);
  EXPECT_EQ(CSharp_Tamrel_ImageSourceCapabilitySet_Value(caps), 0x1u);
  CSharp_Tamrel_delete_ImageSourceCapabilitySet(caps);
  for (auto [mask, expected] : {std::pair<uint64_t, uint32_t>{0, 1}, {0x1, 1}, {0x2, 0}, {0x3, 0}}) {
    tamrel::ParallelAccessCapabilitySet set(mask);
    EXPECT_EQ(CSharp_Tamrel_ParallelAccessExtension_Support(parallel, &set), expected) << mask;
  }
  EXPECT_EQ(Take(CSharp_Tamrel_ParallelAccessExtension_ToString(parallel)), "ParallelAccessExtension(ParallelRead)");
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_ParallelAccessExtension_Support(parallel, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::ParallelAccessCapabilitySet");
  CSharp_Tamrel_delete_ParallelAccessExtension(parallel);
}

TEST_F(ViewTest, ViewOriginNamesItsParentsAndRefusesIndicesPastThem) {
  auto first = tamrel::internal::makeMemoryImage(vec({2}), DataType(DataTypeId::Uint8));
  auto second = tamrel::internal::makeMemoryImage(vec({2}), DataType(DataTypeId::Uint8));
  std::shared_ptr<tamrel::View> firstView = first;
  auto origin = tamrel::internal::makeViewOrigin(tamrel::DataOrigin::Derived, "stack", {first, second});
  void* handle = hold(origin);

  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_ParentCount(handle), 2u);
  void* parent = CSharp_Tamrel_ViewOriginExtension_Parent(handle, 0);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(held<tamrel::View>(parent), firstView);
  CSharp_Tamrel_delete_View(parent);
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_DataOrigin(handle), int32_t(tamrel::DataOrigin::Derived));
  EXPECT_EQ(Take(CSharp_Tamrel_ViewOriginExtension_DisplayName(handle)), "stack");
  const uint64_t uid = CSharp_Tamrel_ViewOriginExtension_Uid(handle);
  EXPECT_EQ(uid, origin->uid());
  EXPECT_EQ(Take(CSharp_Tamrel_ViewOriginExtension_ToString(handle)),
            "ViewOrigin(uid " + std::to_string(uid) + ", Derived, \"stack\", 2 parents)");
  ExpectNoReport();

  for (uint32_t index : {2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_Parent(handle, index), nullptr);
    ExpectError(Error::Application, kFixed);
  }

  // The origin of a library image, reached through the view.
  void* image = hold<tamrel::ImageView>(first);
  void* view = CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(image);
  void* own = CSharp_Tamrel_View_ViewOrigin(view);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_DataOrigin(own), int32_t(tamrel::DataOrigin::Memory));
  EXPECT_EQ(CSharp_Tamrel_ViewOriginExtension_ParentCount(own), 0u);
  EXPECT_NE(CSharp_Tamrel_ViewOriginExtension_Uid(own), uid);
  void* general = CSharp_Tamrel_View_Extension(view, 3);
  void* converted = CSharp_Tamrel_ExtensionProvider_ToViewOrigin(general);
  EXPECT_EQ(held<tamrel::ViewOriginExtension>(converted), held<tamrel::ViewOriginExtension>(own));
  for (void* h : {converted, own}) CSharp_Tamrel_delete_ViewOriginExtension(h);
  CSharp_Tamrel_delete_Extension(general);
  CSharp_Tamrel_delete_View(view);
  CSharp_Tamrel_delete_ImageView(image);
  CSharp_Tamrel_delete_ViewOriginExtension(handle);
  ExpectNoReport();
}

TEST_F(ViewTest, TilesCoverTheImageAndRoundTrip) {
  // A 5 x 3 uint16 image in tiles of at most 2 x 2: 3 x 2 tiles, the last ones clipped.
  auto image = tamrel::internal::makeMemoryImage(vec({5, 3}), DataType(DataTypeId::Uint16));
  std::shared_ptr<tamrel::ImageView> pixels = image;
  auto tiling = tamrel::internal::makeTilingInfo(
      vec({5, 3}), vec({2, 2}), [pixels](const RegionXu64& r, void* d) { pixels->readRegion(r, d); },
      [pixels](const RegionXu64& r, const void* s) { pixels->writeRegion(r, s); });
  void* handle = hold(tiling);

  void* size = CSharp_Tamrel_TilingInfoExtension_MaxTileSize(handle);
  EXPECT_EQ(*static_cast<VectorXu64*>(size), vec({2, 2}));
  CSharp_Tamrel_delete_VectorXu64(size);
  const uint32_t count = CSharp_Tamrel_TilingInfoExtension_TileCount(handle);
  ASSERT_EQ(count, 6u);
  void* grid = CSharp_Tamrel_TilingInfoExtension_TilingGrid(handle);
  const auto& array = *static_cast<tamrel::ArrayXu64*>(grid);
  EXPECT_EQ(array.shape(), vec({3, 2}));
  EXPECT_EQ(array.at(vec({1, 1})), 4u);
  CSharp_Tamrel_delete_ArrayXu64(grid);

  // Every tile written with its own number: each element then holds the tile covering it.
  size_t covered = 0;
  for (uint32_t tile = 0; tile < count; ++tile) {
    void* region = CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, tile);
    ASSERT_NE(region, nullptr);
    const auto& r = *static_cast<RegionXu64*>(region);
    covered += r.elementCount();
    std::vector<uint16_t> source(r.elementCount(), uint16_t(10 + tile));
    CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, tile, source.data());
    std::vector<uint16_t> back(r.elementCount(), 0);
    CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, tile, back.data());
    EXPECT_EQ(back, source) << tile;
    CSharp_Tamrel_delete_RegionXu64(region);
  }
  EXPECT_EQ(covered, 15u);
  const auto* raw = static_cast<const uint16_t*>(image->rawBuffer());
  EXPECT_EQ(raw[4 + 5 * 2], 15);  // element (4, 2): tile (2, 1)
  EXPECT_EQ(raw[1 + 5 * 1], 10);  // element (1, 1): tile (0, 0)
  void* last = CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 5);
  EXPECT_EQ(*static_cast<RegionXu64*>(last), RegionXu64(vec({4, 2}), vec({1, 1})));
  CSharp_Tamrel_delete_RegionXu64(last);
  ExpectNoReport();

  std::vector<uint16_t> buffer(4, 3);
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 6), nullptr);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_ReadTile(handle, 6, buffer.data());
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_TilingInfoExtension_WriteTile(handle, 0xFFFFFFFFu, buffer.data());
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(buffer, std::vector<uint16_t>(4, 3));

  // Without a writer the tiles are read-only.
  void* readOnly = hold(tamrel::internal::makeTilingInfo(
      vec({5, 3}), vec({2, 2}), [pixels](const RegionXu64& r, void* d) { pixels->readRegion(r, d); }, nullptr));
  CSharp_Tamrel_TilingInfoExtension_WriteTile(readOnly, 0, buffer.data());
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_TilingInfoExtension(readOnly);
  CSharp_Tamrel_delete_TilingInfoExtension(handle);
}

TEST_F(ViewTest, TilingErrorsFollowEachExportsTranslation) {
  void* handle = hold<tamrel::TilingInfoExtension>(std::make_shared<BrokenTiling>());
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileCount(handle), 0u);
  ExpectInvalid("no tile count");
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_MaxTileSize(handle), nullptr);
  ExpectError(Error::Application, "no tile size");
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TilingGrid(handle), nullptr);
  ExpectError(Error::Application, "no grid");
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_TileRegion(handle, 0), nullptr);
  ExpectError(Error::Application, kFixed);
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
  CSharp_Tamrel_ColumnUnitExtension_SetUnit(unitHandle, 0, nullptr);
  ExpectNull("null string");
  EXPECT_EQ(units->units[0], "cm");
  CSharp_Tamrel_delete_ColumnUnitExtension(unitHandle);

  auto renames = std::make_shared<Renames>();
  void* renameHandle = hold<tamrel::ColumnRenamingExtension>(renames);
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, "x", "width");
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_1(renameHandle, 0xFFFFFFFFu, "last");
  ExpectNoReport();
  EXPECT_EQ(renames->log, (std::vector<std::string>{"x->width", "4294967295->last"}));
  // A null first text is reported once; the second is not looked at.
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, nullptr, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, "x", nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_1(renameHandle, 0, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_ColumnRenamingExtension_SetColumnName__SWIG_0(renameHandle, "missing", "y");
  ExpectInvalid("no column missing");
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
  tamrel::LookUpTable table(DataType(DataTypeId::Uint8), 4);
  static_cast<uint8_t*>(table.buffer())[2] = 42;
  void* lut = hold(tamrel::internal::makeLutExtension(table));
  void* copy = CSharp_Tamrel_LutExtension_Lut(lut);
  ASSERT_NE(copy, nullptr);
  auto& entries = *static_cast<tamrel::LookUpTable*>(copy);
  EXPECT_EQ(entries.count(), 4u);
  EXPECT_EQ(static_cast<uint8_t*>(entries.buffer())[2], 42);
  static_cast<uint8_t*>(entries.buffer())[2] = 7;
  EXPECT_EQ(static_cast<const uint8_t*>(held<tamrel::LutExtension>(lut)->lut().buffer())[2], 42);
  CSharp_Tamrel_delete_LookUpTable(copy);

  void* up = CSharp_Tamrel_LutExtension_SWIGSmartPtrUpcast(lut);
  EXPECT_EQ(CSharp_Tamrel_TilingInfoExtension_Cast(up), nullptr);
  void* back = CSharp_Tamrel_LutExtension_Cast(up);
  EXPECT_EQ(held<tamrel::LutExtension>(back), held<tamrel::LutExtension>(lut));
  for (void* h : {lut, back}) CSharp_Tamrel_delete_LutExtension(h);
  CSharp_Tamrel_delete_Extension(up);
  ExpectNoReport();
}

}  // namespace
