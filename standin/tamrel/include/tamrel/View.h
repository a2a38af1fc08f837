#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Array.h>
#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>

namespace tamrel {

// How the data of a view came to be.
enum class DataOrigin : int32_t {
  Unknown = 0,
  Memory = 1,        // allocated by the library
  Buffer = 2,        // over a caller's buffer
  File = 3,
  RandomAccess = 4,
  Derived = 5,       // made from other views
  Decoded = 6,       // read back from an encoded stream
  Cuda = 7,
};

class Extension;
class ViewOriginExtension;

// The base of every view. A view carries optional extensions, each under the EXTENSION_ID of its
// class; a plain view carries none.
class TAMREL_API View {
 public:
  View() {}
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View();

  // The extension with that identifier, or empty when the view does not carry one.
  virtual std::shared_ptr<Extension> extension(size_t id) const;

  // The view's origin extension (identifier 3), or empty.
  std::shared_ptr<ViewOriginExtension> viewOrigin() const;

 protected:
  // Carries extension under id from now on, replacing one already there; an empty extension
  // removes it. Meant for construction: the table is not guarded against concurrent readers.
  void setExtension(size_t id, std::shared_ptr<Extension> extension);

 private:
  std::vector<std::pair<size_t, std::shared_ptr<Extension>>> extensions_;
};

// The base of the facets a view may carry.
class TAMREL_API Extension {
 public:
  Extension() {}
  virtual ~Extension() {}
};

// How an image is cut into tiles. Tiles are numbered 0 .. tileCount() - 1; a tile's elements lie
// in tile buffers densely, first axis fastest.
class TAMREL_API TilingInfoExtension : public Extension {
 public:
  static constexpr size_t EXTENSION_ID = 1;
  // The tile index that stands for no tile.
  static constexpr size_t INVALID_TILE_INDEX = SIZE_MAX;

  static std::shared_ptr<TilingInfoExtension> cast(const std::shared_ptr<Extension>& extension) noexcept {
    return std::dynamic_pointer_cast<TilingInfoExtension>(extension);
  }

  ~TilingInfoExtension() override;

  // The size of a full tile, per axis; tiles at the border may be smaller.
  virtual const VectorXu64& maxTileSize() const = 0;
  virtual size_t tileCount() const = 0;
  // The region of the tile, clipped at the image's border. InvalidArgument for an index at or
  // above tileCount() (so also for the tile-reading and tile-writing members).
  virtual RegionXu64 tileRegion(size_t index) const = 0;
  // Tiles per axis as the shape, holding each tile's index.
  virtual const ArrayXu64& tilingGrid() const = 0;
  virtual void readTile(size_t index, void* destination) const = 0;
  virtual void writeTile(size_t index, const void* source) = 0;

 protected:
  TilingInfoExtension() = default;
};

// Which operations of a view may run from several threads at once.
class TAMREL_API ParallelAccessExtension : public Extension {
 public:
  static constexpr size_t EXTENSION_ID = 2;

  static std::shared_ptr<ParallelAccessExtension> cast(const std::shared_ptr<Extension>& extension) noexcept {
    return std::dynamic_pointer_cast<ParallelAccessExtension>(extension);
  }

  ~ParallelAccessExtension() override;

  virtual ParallelAccessCapabilitySet capabilities() const = 0;

  // Whether every flag of flags is among the capabilities.
  bool support(ParallelAccessCapabilitySet flags) const {
    return (capabilities().value() & flags.value()) == flags.value();
  }
  // "ParallelAccessExtension(ParallelRead, ParallelWrite)".
  std::string toString() const;

 protected:
  ParallelAccessExtension() = default;
};

// Where a view comes from: its identifier, the views it was made from, how and by what.
class TAMREL_API ViewOriginExtension : public Extension {
 public:
  static constexpr size_t EXTENSION_ID = 3;

  static std::shared_ptr<ViewOriginExtension> cast(const std::shared_ptr<Extension>& extension) noexcept {
    return std::dynamic_pointer_cast<ViewOriginExtension>(extension);
  }

  ~ViewOriginExtension() override;

  virtual uint64_t uid() const = 0;
  virtual size_t parentCount() const = 0;
  // InvalidArgument for an index at or above parentCount().
  virtual std::shared_ptr<View> parent(size_t index) const = 0;
  virtual DataOrigin dataOrigin() const = 0;
  // The operation or the resource that made the view, for example "allocate" or a file name.
  virtual std::string displayName() const = 0;

  // "ViewOrigin(uid 7, Derived, \"extractRegion\", 1 parent)".
  std::string toString() const;

 protected:
  ViewOriginExtension() = default;
};

// The units of the columns of a data frame.
class TAMREL_API ColumnUnitExtension : public Extension {
 public:
  static constexpr size_t EXTENSION_ID = 4;

  static std::shared_ptr<ColumnUnitExtension> cast(const std::shared_ptr<Extension>& extension) noexcept {
    return std::dynamic_pointer_cast<ColumnUnitExtension>(extension);
  }

  ~ColumnUnitExtension() override;

  // InvalidArgument for a column out of range.
  virtual const std::string& unit(size_t column) const = 0;
  // InvalidArgument for a column out of range; NotImplemented on a read-only frame.
  virtual void setUnit(size_t column, const std::string& unit) = 0;

 protected:
  ColumnUnitExtension() = default;
};

// Renames the columns of a data frame.
class TAMREL_API ColumnRenamingExtension : public Extension {
 public:
  static constexpr size_t EXTENSION_ID = 5;

  static std::shared_ptr<ColumnRenamingExtension> cast(const std::shared_ptr<Extension>& extension) noexcept {
    return std::dynamic_pointer_cast<ColumnRenamingExtension>(extension);
  }

  ~ColumnRenamingExtension() override;

  // InvalidArgument for an unknown current name or a non-empty new name already in use.
  virtual void setColumnName(const std::string& currentName, const std::string& newName) = 0;
  // InvalidArgument for a column out of range or a non-empty new name already in use.
  virtual void setColumnName(size_t column, const std::string& newName) = 0;

 protected:
  ColumnRenamingExtension() = default;
};

// The look-up table through which a view's values are read.
class TAMREL_API LutExtension : public Extension {
 public:
  static constexpr size_t EXTENSION_ID = 6;

  static std::shared_ptr<LutExtension> cast(const std::shared_ptr<Extension>& extension) noexcept {
    return std::dynamic_pointer_cast<LutExtension>(extension);
  }

  ~LutExtension() override;

  virtual const LookUpTable& lut() const = 0;

 protected:
  LutExtension() = default;
};

// Conversions of general extensions; an empty extension or one of another class gives empty.
class TAMREL_API ExtensionProvider {
 public:
  static std::shared_ptr<TilingInfoExtension> toTilingInfo(std::shared_ptr<Extension> extension);
  static std::shared_ptr<ParallelAccessExtension> toParallelAccess(std::shared_ptr<Extension> extension);
  static std::shared_ptr<ViewOriginExtension> toViewOrigin(std::shared_ptr<Extension> extension);
};

}  // namespace tamrel
