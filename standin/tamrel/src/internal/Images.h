// The library's own images and extensions: in-memory images (owning their pixels or over a
// caller's buffer), a base for images that pass their operations on to another image, the
// extension classes every view kind uses, and the region arithmetic of dense n-dimensional
// blocks. The factories make their views through these; the binding never sees the classes.
//
// Exported (TAMREL_API) only where the library's own tests reach what no public member makes:
// tilings of chosen tile sizes and level-of-detail images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/ImageView.h>
#include <tamrel/View.h>

namespace tamrel {
namespace internal {

// ---- Dense blocks -----------------------------------------------------------------------------
// An n-dimensional block of shape, element e at the offset sum(index[i] * stride[i]) with the
// first axis fastest (stride[0] = 1 element).

// The product of the extents; Error when it does not fit in 64 bits. 0 for no axes.
size_t elementCount(const VectorXu64& shape);
// elementCount(shape) x elementBytes, under the allocation cap (Error beyond it or on overflow).
size_t blockBytes(const VectorXu64& shape, size_t elementBytes);
// InvalidArgument unless index has one coordinate per axis, each inside the shape.
void checkIndex(const VectorXu64& shape, const VectorXu64& index);
// InvalidArgument unless region has one axis per axis of the shape and lies inside it.
void checkRegion(const VectorXu64& shape, const RegionXu64& region);
// The byte offset of the element at index (checked as checkIndex does).
size_t elementOffset(const VectorXu64& shape, size_t elementBytes, const VectorXu64& index);
// Copies the elements of region between a block of shape and a dense buffer of the region's
// elements (first axis fastest): into the buffer, or with toBlock into the block. The region is
// checked first (checkRegion).
void copyRegion(uint8_t* block, const VectorXu64& shape, size_t elementBytes,
                           const RegionXu64& region, uint8_t* buffer, bool toBlock);

// ---- Extensions -------------------------------------------------------------------------------

// An origin with a new uid. parents: the source views (kept alive by the extension).
std::shared_ptr<ViewOriginExtension> makeViewOrigin(
    DataOrigin origin, const std::string& displayName,
    std::vector<std::shared_ptr<View>> parents = {});

std::shared_ptr<ParallelAccessExtension> makeParallelAccess(ParallelAccessCapabilitySet capabilities);

// A copy of lut.
std::shared_ptr<LutExtension> makeLutExtension(const LookUpTable& lut);

// The tiling of a block of shape into tiles of at most maxTileSize per axis (0 counts as 1).
// read and write move one tile region between the data and a dense buffer; an empty write makes
// writeTile throw NotImplemented. The functions must keep what they reach alive themselves (the
// extension may outlive its view). Tiles are numbered first axis fastest.
using TileReader = std::function<void(const RegionXu64& region, void* destination)>;
using TileWriter = std::function<void(const RegionXu64& region, const void* source)>;
TAMREL_API std::shared_ptr<TilingInfoExtension> makeTilingInfo(const VectorXu64& shape, const VectorXu64& maxTileSize,
                                                               TileReader read, TileWriter write);

// ---- Images -----------------------------------------------------------------------------------

// The axes an image of dimensionCount axes gets by default: 2 IMAGE, 3 VOLUME, otherwise the
// first dimensionCount of Column, Row, Slice, Channel, Sequence (InvalidArgument above five).
ImageType defaultAxes(size_t dimensionCount);
// Default calibration and the type's image information with defaultAxes; empty for a type that
// is not numeric or a dimension count above five.
std::shared_ptr<ImageProperties> defaultProperties(const VectorXu64& shape, DataType type);

// How a view came to be, recorded in its ViewOriginExtension.
struct Origin {
  DataOrigin origin = DataOrigin::Memory;
  std::string displayName = "allocate";
  std::vector<std::shared_ptr<View>> parents;
};

// A zeroed image that owns its pixels: capabilities Read, Write, Reshape, RawBuffer; extensions
// ViewOriginExtension and ParallelAccessExtension (read and write). properties: the image's
// (InvalidArgument when they do not fit the shape and type), or when empty defaultProperties.
// An empty shape or a zero extent: InvalidArgument; pixels above the allocation cap: Error.
std::shared_ptr<ImageView> makeMemoryImage(const VectorXu64& shape, DataType type,
                                                      std::shared_ptr<ImageProperties> properties = nullptr,
                                                      std::shared_ptr<MetadataNode> metadata = nullptr,
                                                      Origin origin = {});

// The same with its pixels left as the heap gives them, for code about to overwrite every byte:
// it fills them from data that the library itself produced before the image is seen by anyone,
// and drops the image when it cannot.
std::shared_ptr<ImageView> makeMemoryImageForOverwrite(const VectorXu64& shape, DataType type,
                                                       std::shared_ptr<ImageProperties> properties,
                                                       std::shared_ptr<MetadataNode> metadata, Origin origin);

// The same over a caller's buffer of blockBytes(shape, type.byteCount()) bytes, which must
// outlive the image; rawBuffer() is that buffer. A null buffer: InvalidArgument.
std::shared_ptr<ImageView> makeBufferImage(void* buffer, const VectorXu64& shape, DataType type,
                                                      std::shared_ptr<ImageProperties> properties = nullptr,
                                                      std::shared_ptr<MetadataNode> metadata = nullptr,
                                                      Origin origin = {DataOrigin::Buffer, "fromBuffer", {}});

// A live view of a source image: every operation goes to the source, except that capabilities()
// drops Reshape and RawBuffer, reshape() throws NotImplemented and rawBuffer() is null.
// Subclasses change what they need and set their extensions (a ViewOriginExtension at least).
// An empty source: InvalidArgument.
class ImageWrapper : public ImageView {
 public:
  explicit ImageWrapper(std::shared_ptr<ImageView> source);
  ~ImageWrapper() override;

  ImageCapabilitySet capabilities() const override;
  const VectorXu64& shape() const override;
  DataType type() const override;
  std::shared_ptr<ImageProperties> properties() const override;
  std::shared_ptr<MetadataNode> metadata() const override;
  void read(const VectorXu64& index, void* destination) override;
  void readRegion(const RegionXu64& region, void* destination) override;
  void setProperties(std::shared_ptr<ImageProperties> properties) override;
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override;
  void write(const VectorXu64& index, const void* source) override;
  void writeRegion(const RegionXu64& region, const void* source) override;
  void reshape(const VectorXu64& shape, DataType type) override;
  // Under the source's guard.
  void guarded(GuardedWork work, void* context) const override;
  void* rawBuffer() override;

  const std::shared_ptr<ImageView>& source() const noexcept { return source_; }

 private:
  std::shared_ptr<ImageView> source_;
};

// A level-of-detail image over a list of levels, level 0 first: levelRange() {0, n - 1}.
// An empty list or an empty level: InvalidArgument.
TAMREL_API std::shared_ptr<LodImageView> makeLodImage(std::vector<std::shared_ptr<ImageView>> levels);

}  // namespace internal
}  // namespace tamrel
