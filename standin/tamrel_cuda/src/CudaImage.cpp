// Images resident in device memory. The device is simulated: its memory is host memory, handed
// out against a fixed capacity that the live images share.
#include <tamrel_cuda/CudaImage.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageType.h>
#include <tamrel/Region.h>
#include <tamrel/View.h>

using tamrel::DataOrigin;
using tamrel::DataType;
using tamrel::Error;
using tamrel::ImageCapability;
using tamrel::ImageCapabilitySet;
using tamrel::ImageProperties;
using tamrel::ImageView;
using tamrel::InvalidArgument;
using tamrel::MetadataNode;
using tamrel::NotImplemented;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

namespace tamrel_cuda {
namespace {

// Bytes reserved by the live blocks of all threads. Only DeviceBlock changes it, and it keeps it
// at or below kDeviceCapacityBytes, so that capacity minus used cannot wrap below zero.
std::atomic<size_t> g_deviceBytesInUse{0};

// The product a * b, or Error when it would not fit. The test divides instead of multiplying, so
// it cannot overflow itself; b == 0 skips the division and gives 0.
size_t multiplied(size_t a, uint64_t b) {
  if (b != 0 && a > SIZE_MAX / b) throw Error("image size beyond 64 bits");
  return a * static_cast<size_t>(b);
}

// A block of device memory, zeroed, counted against the capacity while it lives.
class DeviceBlock {
 public:
  // Reserves the bytes in the shared count first and takes the heap memory second, so that blocks
  // made at the same time on several threads cannot exceed the capacity together.
  explicit DeviceBlock(size_t bytes) : bytes_(bytes) {
    tamrel::checkAllocation(bytes);
    size_t used = g_deviceBytesInUse.load();
    // When another thread changes the count in between, or the weak exchange fails spuriously,
    // used is reloaded and the capacity is tested again against the new value.
    do {
      // Compares with what is left rather than adding to used, which could overflow for a huge
      // request. With 200 MiB in use, 56 MiB still fits and one byte more throws.
      if (bytes > kDeviceCapacityBytes - used)
        throw Error("out of CUDA memory: " + std::to_string(bytes) + " bytes asked, " +
                    std::to_string(kDeviceCapacityBytes - used) + " free");
    } while (!g_deviceBytesInUse.compare_exchange_weak(used, used + bytes));
    data_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
    // The destructor does not run for an object whose constructor throws, so the reservation has
    // to be given back here.
    if (!data_) {
      g_deviceBytesInUse -= bytes;
      throw Error("cannot allocate " + std::to_string(bytes) + " bytes");
    }
  }
  // A copy would free the same memory and lower the count a second time.
  DeviceBlock(const DeviceBlock&) = delete;
  DeviceBlock& operator=(const DeviceBlock&) = delete;
  // Frees before lowering the count, so the bytes are not offered to another block while this one
  // still holds them.
  ~DeviceBlock() {
    std::free(data_);
    g_deviceBytesInUse -= bytes_;
  }

  uint8_t* data() const noexcept { return data_; }

 private:
  const size_t bytes_;
  uint8_t* data_ = nullptr;
};

// The origin record of one image, fixed once made. It holds its parents by shared pointer, so
// source images stay alive as long as the record does.
class CudaOrigin final : public tamrel::ViewOriginExtension {
 public:
  CudaOrigin(std::string name, std::vector<std::shared_ptr<tamrel::View>> parents)
      : uid_(tamrel::UidGenerator::generate()), name_(std::move(name)), parents_(std::move(parents)) {}

  uint64_t uid() const override { return uid_; }
  size_t parentCount() const override { return parents_.size(); }
  std::shared_ptr<tamrel::View> parent(size_t index) const override {
    if (index >= parents_.size())
      throw InvalidArgument("parent " + std::to_string(index) + " out of range (" + std::to_string(parents_.size()) +
                            " parents)");
    return parents_[index];
  }
  DataOrigin dataOrigin() const override { return DataOrigin::Cuda; }
  std::string displayName() const override { return name_; }

 private:
  const uint64_t uid_;
  const std::string name_;
  const std::vector<std::shared_ptr<tamrel::View>> parents_;
};

// The axes a new image gets: the first dimensions of Column, Row, Slice, Channel, Sequence.
std::shared_ptr<ImageProperties> defaultProperties(const VectorXu64& shape, DataType type) {
  static const tamrel::ImageDimension order[] = {tamrel::ImageDimension::Column, tamrel::ImageDimension::Row,
                                                 tamrel::ImageDimension::Slice, tamrel::ImageDimension::Channel,
                                                 tamrel::ImageDimension::Sequence};
  // More than five axes have no default order: the image then gets null properties, which checkFit
  // accepts.
  if (shape.size() > sizeof(order) / sizeof(order[0])) return nullptr;
  tamrel::ImageType axes;
  for (size_t i = 0; i < shape.size(); ++i) axes.add(order[i]);
  return std::make_shared<ImageProperties>(tamrel::SpatialCalibrationProperty(),
                                           tamrel::ImageInfoProperty(axes, type));
}

// The pixels lie row by row, a row being the elements along the first axis; rows start pitch
// bytes apart (the row's own bytes for dense images, more for coalesced ones).
class CudaImage final : public ImageView {
 public:
  // The initializers validate as they go: checkedShape rejects an empty shape before shape[0] is
  // read. A shape {100, 4} of 2-byte elements has rowBytes_ 200 and rows_ 4; dense, the pitch is
  // 200 and the block 800 bytes, coalesced 512 and 2048.
  CudaImage(const VectorXu64& shape, DataType type, bool coalesced, std::shared_ptr<ImageProperties> properties,
            std::shared_ptr<MetadataNode> metadata, std::string name, std::vector<std::shared_ptr<tamrel::View>> parents)
      : shape_(checkedShape(shape)), type_(checkedType(type)), coalesced_(coalesced),
        rowBytes_(multiplied(type.byteCount(), shape[0])), pitch_(pitchOf(rowBytes_, coalesced)),
        rows_(rowCount(shape)), block_(multiplied(pitch_, rows_)),
        properties_(properties ? std::move(properties) : defaultProperties(shape, type)), metadata_(std::move(metadata)) {
    // The block is already reserved at this point. If the properties do not fit, the exception
    // destroys block_, which returns its bytes to the device.
    checkFit(properties_);
    setExtension(tamrel::ViewOriginExtension::EXTENSION_ID,
                 std::make_shared<CudaOrigin>(std::move(name), std::move(parents)));
  }

  ImageCapabilitySet capabilities() const override {
    ImageCapabilitySet set(ImageCapability::Read);
    set.add(ImageCapabilitySet(ImageCapability::Write));
    // Has to agree with rawBuffer(), which returns null for a coalesced image.
    if (!coalesced_) set.add(ImageCapabilitySet(ImageCapability::RawBuffer));
    return set;
  }
  const VectorXu64& shape() const override { return shape_; }
  DataType type() const override { return type_; }
  std::shared_ptr<ImageProperties> properties() const override { return properties_; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }

  void read(const VectorXu64& index, void* destination) override {
    // The index is checked before the pointer, so a bad index is the error reported when both are
    // wrong.
    const size_t offset = offsetOf(index);
    if (!destination) throw InvalidArgument("destination is null");
    std::memcpy(destination, block_.data() + offset, type_.byteCount());
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    copyRegion(region, static_cast<uint8_t*>(destination), false);
  }
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    // Checked before the assignment, so a refused call leaves the old properties in place. Null
    // passes and removes them.
    checkFit(properties);
    properties_ = std::move(properties);
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }
  void write(const VectorXu64& index, const void* source) override {
    const size_t offset = offsetOf(index);
    if (!source) throw InvalidArgument("source is null");
    std::memcpy(block_.data() + offset, source, type_.byteCount());
  }
  void writeRegion(const RegionXu64& region, const void* source) override {
    // copyRegion takes one pointer type for both directions; with toImage true it only reads from
    // the buffer, so the caller's const data stays unchanged.
    copyRegion(region, static_cast<uint8_t*>(const_cast<void*>(source)), true);
  }
  void reshape(const VectorXu64&, DataType) override { throw NotImplemented("reshape of a CUDA image"); }
  // The pointer belongs to block_ and is valid only while the image lives.
  void* rawBuffer() override { return coalesced_ ? nullptr : block_.data(); }

 private:
  static const VectorXu64& checkedShape(const VectorXu64& shape) {
    if (shape.size() == 0) throw InvalidArgument("an image needs at least one axis");
    for (uint64_t extent : shape)
      if (extent == 0) throw InvalidArgument("image shape " + shape.toString() + " has a zero extent");
    return shape;
  }
  static DataType checkedType(DataType type) {
    if (!type.isNumeric()) throw NotImplemented("CUDA images of " + type.toString() + " elements");
    return type;
  }
  static size_t pitchOf(size_t rowBytes, bool coalesced) {
    if (!coalesced) return rowBytes;
    // The outer remainder turns a padding of 512 into 0 for rows that are aligned already: 1000
    // bytes get 24 more and become 1024, while 1024 stays as it is.
    const size_t padding = (kCoalescedRowAlignment - rowBytes % kCoalescedRowAlignment) % kCoalescedRowAlignment;
    if (rowBytes > SIZE_MAX - padding) throw Error("image size beyond 64 bits");
    return rowBytes + padding;
  }
  // The product of all extents but the first; an image of one axis has one row.
  static size_t rowCount(const VectorXu64& shape) {
    size_t rows = 1;
    for (size_t axis = 1; axis < shape.size(); ++axis) rows = multiplied(rows, shape[axis]);
    return rows;
  }

  void checkFit(const std::shared_ptr<ImageProperties>& properties) const {
    if (properties && !properties->isCompatibleWith(shape_, type_))
      throw InvalidArgument("image properties do not fit the shape " + shape_.toString() + " and type " +
                            type_.toString());
  }

  // The row of the element at (x, coordinates of the other axes), and x's byte in it.
  size_t offsetAt(uint64_t x, const VectorXu64& at) const {
    size_t row = 0;
    // Folds the coordinates from the last axis down to axis 1; axis 0 is left out because x is
    // added separately. In a shape {4, 3, 2}, the element {1, 2, 1} gives row 1, then 1 * 3 + 2 =
    // 5, so it lies 5 pitches and one element into the block.
    for (size_t axis = shape_.size(); axis-- > 1;) row = row * shape_[axis] + at[axis];
    return row * pitch_ + x * type_.byteCount();
  }
  size_t offsetOf(const VectorXu64& index) const {
    // Comparing the axis counts first keeps the loop from reading a coordinate that one of the
    // vectors lacks.
    bool inside = index.size() == shape_.size();
    for (size_t axis = 0; inside && axis < index.size(); ++axis) inside = index[axis] < shape_[axis];
    if (!inside) throw InvalidArgument("index " + index.toString() + " outside the image " + shape_.toString());
    return offsetAt(index[0], index);
  }

  // Moves the region's elements between the image and a dense buffer (toImage: into the image).
  void copyRegion(const RegionXu64& region, uint8_t* buffer, bool toImage) {
    const VectorXu64& origin = region.origin();
    const VectorXu64& size = region.size();
    bool inside = region.dimensionCount() == shape_.size();
    // Subtracts from the extent because origin + size could overflow. On an extent of 10, origin 8
    // with size 2 is inside and with size 3 is not. A size of 0 at origin 10 is inside too.
    for (size_t axis = 0; inside && axis < shape_.size(); ++axis)
      inside = origin[axis] <= shape_[axis] && size[axis] <= shape_[axis] - origin[axis];
    if (!inside) throw InvalidArgument("region " + region.toString() + " outside the image " + shape_.toString());
    // Comes after the range check and before the null check: an empty region must still lie inside
    // the image, but its buffer may be null.
    if (region.isEmpty()) return;
    if (!buffer) throw InvalidArgument(toImage ? "source is null" : "destination is null");
    const size_t rowBytes = static_cast<size_t>(size[0]) * type_.byteCount();
    // The row being copied. Axes 1 and up count through the region, while at[0] is not used for
    // the offset.
    VectorXu64 at(origin);
    for (;;) {
      uint8_t* pixels = block_.data() + offsetAt(origin[0], at);
      if (toImage)
        std::memcpy(pixels, buffer, rowBytes);
      else
        std::memcpy(buffer, pixels, rowBytes);
      // The buffer has no padding, so it advances by the region's row even where the image's rows
      // are a wider pitch apart.
      buffer += rowBytes;
      size_t axis = 1;
      // Steps to the next row like an odometer: an axis that reaches its end goes back to the
      // origin and carries into the next. A region of size {5, 2, 2} at 0 visits (0,0), (1,0),
      // (0,1), (1,1) on axes 1 and 2. When the last axis wraps, or there is only one axis, the
      // copy is done.
      for (; axis < at.size(); ++axis) {
        if (++at[axis] < origin[axis] + size[axis]) break;
        at[axis] = origin[axis];
      }
      if (axis == at.size()) return;
    }
  }

  // Members are initialized in the order declared here, not as the constructor lists them. block_
  // must stay below pitch_ and rows_, pitch_ below rowBytes_, and shape_ first.
  const VectorXu64 shape_;
  const DataType type_;
  const bool coalesced_;
  const size_t rowBytes_;
  const size_t pitch_;
  const size_t rows_;
  DeviceBlock block_;
  std::shared_ptr<ImageProperties> properties_;
  std::shared_ptr<MetadataNode> metadata_;
};

}  // namespace

// A momentary value: other threads may make or drop images right after it is read.
size_t deviceBytesInUse() noexcept { return g_deviceBytesInUse.load(); }

std::shared_ptr<ImageView> CudaImageFactory::allocate(const VectorXu64& shape, DataType type) {
  return allocate(shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> CudaImageFactory::allocate(const VectorXu64& shape, DataType type,
                                                      std::shared_ptr<ImageProperties> properties,
                                                      std::shared_ptr<MetadataNode> metadata) {
  return std::make_shared<CudaImage>(shape, type, false, std::move(properties), std::move(metadata), "allocate",
                                     std::vector<std::shared_ptr<tamrel::View>>());
}

std::shared_ptr<ImageView> CudaImageFactory::allocateCoalesced(const VectorXu64& shape, DataType type) {
  return allocateCoalesced(shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> CudaImageFactory::allocateCoalesced(const VectorXu64& shape, DataType type,
                                                               std::shared_ptr<ImageProperties> properties,
                                                               std::shared_ptr<MetadataNode> metadata) {
  return std::make_shared<CudaImage>(shape, type, true, std::move(properties), std::move(metadata),
                                     "allocateCoalesced", std::vector<std::shared_ptr<tamrel::View>>());
}

std::shared_ptr<ImageView> CudaImageFactory::copyInCudaMemory(std::shared_ptr<ImageView> image) {
  if (!image) throw InvalidArgument("image is null");
  const VectorXu64 shape = image->shape();
  const std::shared_ptr<ImageProperties> properties = image->properties();
  // The source goes in as a parent, so the copy's origin record keeps it alive. If the source is
  // itself a CUDA image, its bytes stay counted as long as that record exists.
  auto copy = std::make_shared<CudaImage>(shape, image->type(), false, properties ? properties->clone() : nullptr,
                                          image->metadata(), "copyInCudaMemory",
                                          std::vector<std::shared_ptr<tamrel::View>>{image});
  // The copy is dense, so its raw buffer has the layout that readRegion fills. If the read throws,
  // the copy is dropped and its device memory returned.
  image->readRegion(RegionXu64::createFullRegion(shape), copy->rawBuffer());
  return copy;
}

std::shared_ptr<ImageView> CudaImageFactory::adaptToCuda(std::shared_ptr<ImageView> image) {
  // An empty pointer is not a CUDA image, so it goes on to copyInCudaMemory, which throws
  // InvalidArgument. A coalesced image is returned as it is, so the result may have no raw buffer.
  if (CudaExtensionProvider::isCudaImage(image)) return image;
  return copyInCudaMemory(std::move(image));
}

// Tests the object's own class, so an image of another class that merely passes its reads on to a
// CUDA image does not count. The cast of a null pointer gives null, hence false.
bool CudaExtensionProvider::isCudaImage(std::shared_ptr<ImageView> image) noexcept {
  return dynamic_cast<const CudaImage*>(image.get()) != nullptr;
}

}  // namespace tamrel_cuda
