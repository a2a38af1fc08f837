// Images whose pixels lie densely in memory, first axis fastest: owned by the image or in a
// caller's buffer.
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>

#include "internal/Images.h"

namespace tamrel {
namespace internal {
namespace {

// The constructor does not test for empty shapes itself, so both ways of creating an image call
// this first, as does reshape.
void checkShape(const VectorXu64& shape) {
  if (shape.size() == 0) throw InvalidArgument("an image needs at least one axis");
  for (uint64_t extent : shape)
    if (extent == 0) throw InvalidArgument("image shape " + shape.toString() + " has a zero extent");
}

// Null properties pass, so an image may have none and setProperties can clear them.
void checkFit(const std::shared_ptr<ImageProperties>& properties, const VectorXu64& shape, DataType type) {
  if (properties && !properties->isCompatibleWith(shape, type))
    throw InvalidArgument("image properties do not fit the shape " + shape.toString() + " and type " +
                          type.toString());
}

// One class serves both kinds of storage, which differ only in whether owner_ is set. Calls that
// read or write pixels change no member, so parallel ones meet only in the pixel bytes. The block
// keeps its address and byte size for the image's whole life; reshape merely reinterprets it.
class MemoryImage final : public ImageView {
 public:
  // data: bytes of shape and type; owner keeps them alive (empty for a caller's buffer).
  MemoryImage(uint8_t* data, std::shared_ptr<uint8_t> owner, const VectorXu64& shape, DataType type,
              std::shared_ptr<ImageProperties> properties, std::shared_ptr<MetadataNode> metadata, Origin origin)
      : data_(data), owner_(std::move(owner)), bytes_(blockBytes(shape, type.byteCount())), shape_(shape),
        type_(type), properties_(std::move(properties)), metadata_(std::move(metadata)) {
    // The defaults need shape_ and type_, which are initialized by now. Supplied properties must
    // fit, or construction fails.
    if (!properties_) properties_ = defaultProperties(shape_, type_);
    checkFit(properties_, shape_, type_);
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 makeViewOrigin(origin.origin, origin.displayName, std::move(origin.parents)));
    setExtension(ParallelAccessExtension::EXTENSION_ID,
                 makeParallelAccess(ParallelAccessCapabilitySet(
                     static_cast<uint64_t>(ParallelAccessCapability::ParallelRead) |
                     static_cast<uint64_t>(ParallelAccessCapability::ParallelWrite))));
  }

  ImageCapabilitySet capabilities() const override {
    return ImageCapabilitySet(static_cast<uint64_t>(ImageCapability::Read) |
                              static_cast<uint64_t>(ImageCapability::Write) |
                              static_cast<uint64_t>(ImageCapability::Reshape) |
                              static_cast<uint64_t>(ImageCapability::RawBuffer));
  }
  const VectorXu64& shape() const override { return shape_; }
  DataType type() const override { return type_; }
  std::shared_ptr<ImageProperties> properties() const override { return properties_; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }

  void read(const VectorXu64& index, void* destination) override {
    // Computing the offset also checks the index, so a bad index is reported before a null
    // destination.
    const size_t offset = elementOffset(shape_, type_.byteCount(), index);
    if (!destination) throw InvalidArgument("destination is null");
    std::memcpy(destination, data_ + offset, type_.byteCount());
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    // A null buffer is accepted for an empty region, where copyRegion still checks the bounds but
    // copies nothing.
    checkBuffer(region, destination, "destination");
    copyRegion(data_, shape_, type_.byteCount(), region, static_cast<uint8_t*>(destination), false);
  }
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    checkFit(properties, shape_, type_);
    properties_ = std::move(properties);
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }
  void write(const VectorXu64& index, const void* source) override {
    const size_t offset = elementOffset(shape_, type_.byteCount(), index);
    if (!source) throw InvalidArgument("source is null");
    std::memcpy(data_ + offset, source, type_.byteCount());
  }
  void writeRegion(const RegionXu64& region, const void* source) override {
    checkBuffer(region, source, "source");
    // The const_cast is sound because copyRegion only reads from its buffer when toBlock is true.
    copyRegion(data_, shape_, type_.byteCount(), region, static_cast<uint8_t*>(const_cast<void*>(source)), true);
  }
  void reshape(const VectorXu64& shape, DataType type) override {
    checkShape(shape);
    const size_t bytes = blockBytes(shape, type.byteCount());
    // Only the byte totals must agree, not the element counts: 4 x 6 elements of one byte can
    // become 2 x 3 of four bytes, 24 bytes either way. The pixels stay where they are.
    if (bytes != bytes_)
      throw InvalidArgument("reshape to " + shape.toString() + " of " + type.toString() + " needs " +
                            std::to_string(bytes) + " bytes, the image has " + std::to_string(bytes_));
    // Properties that no longer fit give way to the new shape's, keeping the calibration.
    std::shared_ptr<ImageProperties> properties = properties_;
    // Works on a local pointer, so properties_ still supplies the old calibration and is replaced
    // only at the end. Missing properties stay missing.
    if (properties && !properties->isCompatibleWith(shape, type)) {
      properties = defaultProperties(shape, type);
      if (properties) properties->calibration() = properties_->calibration();
    }
    // Copied before any member changes, so a copy that throws leaves the image as it was. It also
    // allows the argument to be the image's own shape().
    VectorXu64 copy(shape);
    shape_ = std::move(copy);
    type_ = type;
    properties_ = std::move(properties);
  }
  // The pointer stays the same across reshape. For an owned image it is valid only while the image
  // keeps the pixels alive.
  void* rawBuffer() override { return data_; }

 private:
  static void checkBuffer(const RegionXu64& region, const void* buffer, const char* what) {
    if (!buffer && !region.isEmpty()) throw InvalidArgument(std::string(what) + " is null");
  }

  uint8_t* const data_;
  // Held only for lifetime; access goes through data_. When it is empty, the caller must keep the
  // buffer alive as long as the image.
  const std::shared_ptr<uint8_t> owner_;
  // Fixed at construction and the size that every reshape has to match.
  const size_t bytes_;
  VectorXu64 shape_;
  DataType type_;
  std::shared_ptr<ImageProperties> properties_;
  std::shared_ptr<MetadataNode> metadata_;
};

// An image owning bytes of its own for shape and type: zeroed, or as the heap gives them.
std::shared_ptr<ImageView> ownedImage(const VectorXu64& shape, DataType type, std::shared_ptr<ImageProperties> properties,
                                      std::shared_ptr<MetadataNode> metadata, Origin origin, bool zeroed) {
  checkShape(shape);
  // Throws if the byte count overflows, so the allocation below never gets a wrapped size.
  const size_t bytes = blockBytes(shape, type.byteCount());
  std::shared_ptr<uint8_t> pixels;
  try {
    // The parentheses zero the array; without them its contents are indeterminate. The array
    // deleter is needed because a shared_ptr<uint8_t> would otherwise use plain delete on memory
    // from new[].
    pixels.reset(zeroed ? new uint8_t[bytes]() : new uint8_t[bytes], std::default_delete<uint8_t[]>());
  } catch (const std::bad_alloc&) {
    throw Error("cannot allocate " + std::to_string(bytes) + " bytes");
  }
  // Taken before the call, since function arguments have no fixed order and pixels might already
  // have been moved from.
  uint8_t* data = pixels.get();
  return std::make_shared<MemoryImage>(data, std::move(pixels), shape, type, std::move(properties),
                                       std::move(metadata), std::move(origin));
}

}  // namespace

std::shared_ptr<ImageView> makeMemoryImage(const VectorXu64& shape, DataType type,
                                           std::shared_ptr<ImageProperties> properties,
                                           std::shared_ptr<MetadataNode> metadata, Origin origin) {
  return ownedImage(shape, type, std::move(properties), std::move(metadata), std::move(origin), true);
}

// Skips the zeroing, so each pixel has to be written before it is read.
std::shared_ptr<ImageView> makeMemoryImageForOverwrite(const VectorXu64& shape, DataType type,
                                                       std::shared_ptr<ImageProperties> properties,
                                                       std::shared_ptr<MetadataNode> metadata, Origin origin) {
  return ownedImage(shape, type, std::move(properties), std::move(metadata), std::move(origin), false);
}

// Wraps the buffer without copying: writes to the image change the caller's memory. The buffer's
// size is not passed, so it must hold at least the bytes that shape and type require.
std::shared_ptr<ImageView> makeBufferImage(void* buffer, const VectorXu64& shape, DataType type,
                                           std::shared_ptr<ImageProperties> properties,
                                           std::shared_ptr<MetadataNode> metadata, Origin origin) {
  checkShape(shape);
  if (!buffer) throw InvalidArgument("image buffer is null");
  return std::make_shared<MemoryImage>(static_cast<uint8_t*>(buffer), nullptr, shape, type, std::move(properties),
                                       std::move(metadata), std::move(origin));
}

}  // namespace internal
}  // namespace tamrel
