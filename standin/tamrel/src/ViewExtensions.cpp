// The library's implementations of the view extensions.
#include <algorithm>
#include <string>
#include <utility>

#include <tamrel/Array.h>
#include <tamrel/Error.h>
#include <tamrel/ImageType.h>
#include <tamrel/View.h>

#include "internal/Images.h"

namespace tamrel {
namespace internal {
namespace {

// An immutable record: the identifier is drawn once at construction, so two records made from
// equal arguments still differ in uid(). The shared pointers to the parents keep those views alive
// for as long as the record exists.
class OriginRecord final : public ViewOriginExtension {
 public:
  OriginRecord(DataOrigin origin, std::string name, std::vector<std::shared_ptr<View>> parents)
      : uid_(UidGenerator::generate()), origin_(origin), name_(std::move(name)), parents_(std::move(parents)) {}

  uint64_t uid() const override { return uid_; }
  size_t parentCount() const override { return parents_.size(); }
  std::shared_ptr<View> parent(size_t index) const override {
    if (index >= parents_.size())
      throw InvalidArgument("parent " + std::to_string(index) + " out of range (" +
                            std::to_string(parents_.size()) + " parents)");
    return parents_[index];
  }
  DataOrigin dataOrigin() const override { return origin_; }
  std::string displayName() const override { return name_; }

 private:
  const uint64_t uid_;
  const DataOrigin origin_;
  const std::string name_;
  const std::vector<std::shared_ptr<View>> parents_;
};

class ParallelAccess final : public ParallelAccessExtension {
 public:
  explicit ParallelAccess(ParallelAccessCapabilitySet capabilities) : capabilities_(capabilities) {}
  ParallelAccessCapabilitySet capabilities() const override { return capabilities_; }

 private:
  const ParallelAccessCapabilitySet capabilities_;
};

// Holds its own LookUpTable object, so the reference from lut() stays valid as long as the
// extension does, whatever becomes of the constructor's argument.
class Lut final : public LutExtension {
 public:
  explicit Lut(const LookUpTable& lut) : lut_(lut) {}
  const LookUpTable& lut() const override { return lut_; }

 private:
  const LookUpTable lut_;
};

// Cuts a shape into a regular grid of tiles, smaller at the far edges. Tile numbers run along the
// first axis fastest; the constructor's numbering of grid_ and the decoding in tileRegion() must
// agree on that order.
class Tiling final : public TilingInfoExtension {
 public:
  Tiling(const VectorXu64& shape, const VectorXu64& maxTileSize, TileReader read, TileWriter write)
      : shape_(shape), tile_(shape.size()), perAxis_(shape.size()), read_(std::move(read)), write_(std::move(write)) {
    if (maxTileSize.size() != shape.size())
      throw InvalidArgument("tile size of " + std::to_string(maxTileSize.size()) + " axes for a shape of " +
                            std::to_string(shape.size()));
    for (size_t i = 0; i < shape.size(); ++i) {
      // A requested size of 0 becomes 1 and one beyond the axis shrinks to the axis. Only an axis
      // of extent 0 ends up with a tile size of 0.
      tile_[i] = std::min<uint64_t>(std::max<uint64_t>(maxTileSize[i], 1), shape[i]);
      // Division rounded up, without the overflow that adding the tile size first could cause:
      // extent 10 with tiles of 4 gives 9 / 4 + 1 = 3. The zero case is split off because it would
      // divide by zero.
      perAxis_[i] = tile_[i] == 0 ? 0 : (shape[i] - 1) / tile_[i] + 1;
    }
    count_ = shape.size() == 0 ? 0 : elementCount(perAxis_);
    grid_ = ArrayXu64(perAxis_);
    for (size_t k = 0; k < grid_.elementCount(); ++k) grid_.data()[k] = k;  // first axis fastest
  }

  const VectorXu64& maxTileSize() const override { return tile_; }
  size_t tileCount() const override { return count_; }
  RegionXu64 tileRegion(size_t index) const override {
    if (index >= count_)
      throw InvalidArgument("tile " + std::to_string(index) + " out of range (" + std::to_string(count_) + " tiles)");
    VectorXu64 origin(shape_.size()), size(shape_.size());
    // Peels off one grid coordinate per axis, like digits of a number. For shape {10, 5} and tiles
    // {4, 4} the grid is 3 by 2; index 5 gives 5 % 3 = 2, so origin 8 and size 2, then 5 / 3 = 1
    // gives origin 4 and size 1.
    for (size_t i = 0; i < shape_.size(); ++i) {
      origin[i] = (index % perAxis_[i]) * tile_[i];
      // Trims the last tile on an axis so that the region never reaches beyond the shape.
      size[i] = std::min<uint64_t>(tile_[i], shape_[i] - origin[i]);
      index /= perAxis_[i];
    }
    return RegionXu64(origin, size);
  }
  const ArrayXu64& tilingGrid() const override { return grid_; }
  // tileRegion() checks the index, so the reader is not called for a tile that does not exist.
  void readTile(size_t index, void* destination) const override { read_(tileRegion(index), destination); }
  void writeTile(size_t index, const void* source) override {
    // Computed before the writer is tested, so a bad index is reported as such even on a read-only
    // image.
    const RegionXu64 region = tileRegion(index);
    if (!write_) throw NotImplemented("tiles of a read-only image cannot be written");
    write_(region, source);
  }

 private:
  const VectorXu64 shape_;
  VectorXu64 tile_;
  VectorXu64 perAxis_;
  size_t count_ = 0;
  ArrayXu64 grid_;
  const TileReader read_;
  const TileWriter write_;
};

}  // namespace

std::shared_ptr<ViewOriginExtension> makeViewOrigin(DataOrigin origin, const std::string& displayName,
                                                    std::vector<std::shared_ptr<View>> parents) {
  return std::make_shared<OriginRecord>(origin, displayName, std::move(parents));
}

std::shared_ptr<ParallelAccessExtension> makeParallelAccess(ParallelAccessCapabilitySet capabilities) {
  return std::make_shared<ParallelAccess>(capabilities);
}

std::shared_ptr<LutExtension> makeLutExtension(const LookUpTable& lut) { return std::make_shared<Lut>(lut); }

std::shared_ptr<TilingInfoExtension> makeTilingInfo(const VectorXu64& shape, const VectorXu64& maxTileSize,
                                                    TileReader read, TileWriter write) {
  // readTile() calls the reader without a test, so a null one is refused here. A null writer is
  // allowed and marks the image as read-only.
  if (!read) throw InvalidArgument("tile reader is null");
  return std::make_shared<Tiling>(shape, maxTileSize, std::move(read), std::move(write));
}

}  // namespace internal
}  // namespace tamrel
