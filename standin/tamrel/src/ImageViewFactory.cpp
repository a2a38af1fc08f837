/*
 * Builds images from memory, files, random accesses, tensors, other images and lists of frames.
 * Copies and transforms read their sources into dense blocks with the first axis fastest, compute
 * a result block and write it to a new image, while live wrappers forward calls and alter just the
 * region, description, locking or extensions. Images on files and random accesses share a pixel
 * object that splits regions into contiguous runs and deletes a temporary file when it is
 * destroyed. Argument checks come before the source is moved into its new owner, and derived
 * results record the views they came from.
 */
#if defined(_WIN32)
#define _CRT_RAND_S  // rand_s, declared by <stdlib.h> on this condition
#endif
#include <tamrel/ViewFactory.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <stdlib.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <tamrel/Access.h>
#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>

#include "internal/FactoryDetail.h"
#include "internal/Images.h"
#include "internal/Streams.h"

namespace tamrel {

using internal::Origin;
using internal::need;
// A short name for the allocator of byte blocks. In fromBuffer() the parameter of the same name
// hides it.
constexpr auto buffer = internal::byteBuffer;

namespace {


// The parents are held by shared pointers, so the record made from this origin names live views
// and not just their titles.
Origin derived(const char* name, std::vector<std::shared_ptr<View>> parents) {
  return Origin{DataOrigin::Derived, name, std::move(parents)};
}


// ---- Dense blocks, first axis fastest ----------------------------------------------------------

// Calls visit(index) for every index of shape, first axis fastest.
template <class F>
void forEachIndex(const VectorXu64& shape, F&& visit) {
  // A shape without axes or with an extent of zero has no index to visit, and the loop below would
  // visit one before testing, so both cases return first.
  const size_t n = shape.size();
  if (n == 0) return;
  for (size_t i = 0; i < n; ++i)
    if (shape[i] == 0) return;
  VectorXu64 index(n);
  for (;;) {
    visit(static_cast<const VectorXu64&>(index));
    // Works like an odometer: an axis that reaches its extent returns to zero and carries into the
    // next. Shape (2, 3) gives (0,0), (1,0), (0,1), (1,1), (0,2), (1,2), and the carry out of the
    // last axis ends the walk.
    size_t axis = 0;
    while (axis < n && ++index[axis] == shape[axis]) index[axis++] = 0;
    if (axis == n) return;
  }
}

// The result counts elements, not bytes, so callers multiply it by the element size. For shape (4,
// 3) and index (1, 2) it is 1 + 2 * 4 = 9.
size_t denseOffset(const VectorXu64& shape, const VectorXu64& index) {
  size_t offset = 0;
  size_t stride = 1;
  for (size_t i = 0; i < shape.size(); ++i) {
    offset += static_cast<size_t>(index[i]) * stride;
    stride *= static_cast<size_t>(shape[i]);
  }
  return offset;
}

// All pixels of an image, dense.
std::vector<uint8_t> pixelsOf(ImageView& image) {
  // The shape is copied because shape() returns a reference, which for a thread-safe image may be
  // replaced by the thread's next request for a shape. Buffer size and region must come from the
  // same values.
  const VectorXu64 shape = image.shape();
  std::vector<uint8_t> pixels = buffer(internal::blockBytes(shape, image.type().byteCount()));
  if (!pixels.empty()) image.readRegion(RegionXu64::createFullRegion(shape), pixels.data());
  return pixels;
}

// The block must have exactly the dense size of the image, since writeRegion() receives a bare
// pointer and cannot check its length.
void writeAll(ImageView& image, const std::vector<uint8_t>& pixels) {
  if (!pixels.empty()) image.writeRegion(RegionXu64::createFullRegion(image.shape()), pixels.data());
}

// Fills an image of shape whose element at each index is a copy of the element bytes that
// source(index) points to.
template <class F>
void gather(ImageView& target, size_t bytes, F&& source) {
  const VectorXu64 shape = target.shape();
  std::vector<uint8_t> pixels = buffer(internal::blockBytes(shape, bytes));
  uint8_t* out = pixels.data();
  // forEachIndex() visits in the order of the dense block, so the output pointer just advances by
  // one element. The bytes are copied before the next call of source(), which may therefore return
  // a pointer to one buffer that it refills each time.
  forEachIndex(shape, [&](const VectorXu64& index) {
    std::memcpy(out, source(index), bytes);
    out += bytes;
  });
  writeAll(target, pixels);
}

// An image without properties gets the default axes for its number of dimensions, which throws for
// more than five.
ImageType axesOf(const ImageView& image) {
  const std::shared_ptr<ImageProperties> properties = image.properties();
  return properties ? properties->imageInfo().axesInterpretation() : internal::defaultAxes(image.dimensionCount());
}

// The source's properties when they fit the new shape and type, else the type's defaults.
std::shared_ptr<ImageProperties> keptProperties(const ImageView& source, const VectorXu64& shape, DataType type) {
  const std::shared_ptr<ImageProperties> properties = source.properties();
  // The clone keeps the new image from sharing a changeable object with its source. Null leaves
  // the choice to the image being built; AccessImage, for one, then takes the defaults.
  if (properties && properties->isCompatibleWith(shape, type)) return properties->clone();
  return nullptr;
}

// Default properties with other axes.
std::shared_ptr<ImageProperties> withAxes(const VectorXu64& shape, DataType type, ImageType axes) {
  std::shared_ptr<ImageProperties> properties = internal::defaultProperties(shape, type);
  // Null from defaultProperties() is passed on, so a shape or type that has no defaults yields an
  // image without properties and the axes are dropped.
  if (properties) properties->imageInfo().setAxesInterpretation(axes);
  return properties;
}

void checkPixelType(DataType type) {
  if (!type.isNumeric()) throw InvalidArgument("the type " + type.toString() + " cannot be stored as pixels");
}

// ---- Components --------------------------------------------------------------------------------

double load(const uint8_t* p, PrimitiveTypeId kind, size_t bits) {
// The bytes are copied into a variable because the pointer into the block need not be aligned for
// T. The conversion to double is exact for integers up to 2^53 in magnitude; beyond that it may
// round to a neighbouring value.
#define TAMREL_LOAD(T) \
  {                    \
    T v;               \
    std::memcpy(&v, p, sizeof v); \
    return static_cast<double>(v); \
  }
  if (kind == PrimitiveTypeId::UnsignedInteger) {
    if (bits == 8) TAMREL_LOAD(uint8_t)
    if (bits == 16) TAMREL_LOAD(uint16_t)
    if (bits == 32) TAMREL_LOAD(uint32_t)
    if (bits == 64) TAMREL_LOAD(uint64_t)
  } else if (kind == PrimitiveTypeId::SignedInteger) {
    if (bits == 8) TAMREL_LOAD(int8_t)
    if (bits == 16) TAMREL_LOAD(int16_t)
    if (bits == 32) TAMREL_LOAD(int32_t)
    if (bits == 64) TAMREL_LOAD(int64_t)
  } else if (kind == PrimitiveTypeId::FloatingPoint) {
    if (bits == 32) TAMREL_LOAD(float)
    if (bits == 64) TAMREL_LOAD(double)
  }
#undef TAMREL_LOAD
  // Reached for widths without a branch above, such as 16-bit floating point, and for kinds that
  // are neither integer nor floating point.
  throw NotImplemented("components of " + std::to_string(bits) + " bits are not converted");
}

// Stores v rounded and clamped to the component type.
void store(uint8_t* p, PrimitiveTypeId kind, size_t bits, double v) {
  // Floating-point targets take the value without rounding to an integer or clamping; the integer
  // path below does both.
  if (kind == PrimitiveTypeId::FloatingPoint) {
    if (bits == 32) {
      const float f = static_cast<float>(v);
      std::memcpy(p, &f, sizeof f);
      return;
    }
    if (bits == 64) {
      std::memcpy(p, &v, sizeof v);
      return;
    }
  }
// Halves round away from zero and NaN becomes 0, so for uint8_t 2.5 gives 3, 300 gives 255 and -3
// gives 0. The comparisons include equality because the maximum of a 64-bit type rounds up when
// converted to double, to 2^64 for uint64_t; casting a value equal to that back to T would be
// undefined.
#define TAMREL_STORE(T)                                                                    \
  {                                                                                        \
    const double lo = static_cast<double>(std::numeric_limits<T>::lowest());               \
    const double hi = static_cast<double>(std::numeric_limits<T>::max());                  \
    const double r = std::isnan(v) ? 0.0 : std::round(v);                                 \
    const T t = r <= lo ? std::numeric_limits<T>::lowest()                                 \
                        : (r >= hi ? std::numeric_limits<T>::max() : static_cast<T>(r));   \
    std::memcpy(p, &t, sizeof t);                                                          \
    return;                                                                                \
  }
  if (kind == PrimitiveTypeId::UnsignedInteger) {
    if (bits == 8) TAMREL_STORE(uint8_t)
    if (bits == 16) TAMREL_STORE(uint16_t)
    if (bits == 32) TAMREL_STORE(uint32_t)
    if (bits == 64) TAMREL_STORE(uint64_t)
  } else if (kind == PrimitiveTypeId::SignedInteger) {
    if (bits == 8) TAMREL_STORE(int8_t)
    if (bits == 16) TAMREL_STORE(int16_t)
    if (bits == 32) TAMREL_STORE(int32_t)
    if (bits == 64) TAMREL_STORE(int64_t)
  }
#undef TAMREL_STORE
  throw NotImplemented("components of " + std::to_string(bits) + " bits are not converted");
}

// A copy of image with every component mapped by f and stored as type.
template <class F>
std::shared_ptr<ImageView> mapComponents(const std::shared_ptr<ImageView>& image, DataType type, const char* name,
                                         F&& f) {
  // The checks run before any pixel is read. Component i of the source becomes component i of the
  // result, so both types need the same number of components per element, although their kinds and
  // widths may differ.
  const DataType from = image->type();
  if (!type.isNumeric()) throw NotImplemented("cannot convert to " + type.toString());
  if (!from.isNumeric()) throw NotImplemented("cannot convert from " + from.toString());
  if (type.elementCount() != from.elementCount())
    throw InvalidArgument("the types " + from.toString() + " and " + type.toString() + " differ in components");
  const VectorXu64 shape = image->shape();
  const std::vector<uint8_t> source = pixelsOf(*image);
  // Counts single components and not elements: shape (4, 3) with three components each gives 36
  // passes of the loop.
  const size_t components = internal::elementCount(shape) * from.elementCount();
  std::vector<uint8_t> target = buffer(internal::blockBytes(shape, type.byteCount()));
  // bitDepth() is the width of one component, as the arguments of load() and store() require,
  // while byteCount() covers the whole element. These are therefore the steps from one component
  // to the next.
  const size_t inBytes = from.bitDepth() / 8;
  const size_t outBytes = type.bitDepth() / 8;
  for (size_t i = 0; i < components; ++i)
    store(&target[i * outBytes], type.primitiveType(), type.bitDepth(),
          f(load(&source[i * inBytes], from.primitiveType(), from.bitDepth())));
  // The properties are kept if they suit the new type. The metadata is passed on as the source's
  // own node and not cloned here.
  std::shared_ptr<ImageView> result =
      internal::makeMemoryImage(shape, type, keptProperties(*image, shape, type), image->metadata(),
                                derived(name, {image}));
  writeAll(*result, target);
  return result;
}

// ---- Images over a random access ---------------------------------------------------------------

// The state an image over a random access shares with its tiling extension.
struct AccessPixels {
  std::shared_ptr<RandomAccess> access;
  VectorXu64 shape;
  size_t bytes;  // of one element
  std::vector<size_t> strides;  // in elements, by layout
  std::string removeWith;       // a temporary file removed with the pixels

  // A layout value outside the two known ones is refused first, because the loop below would treat
  // it as last dimension fastest.
  AccessPixels(std::shared_ptr<RandomAccess> a, MemoryLayout layout, const VectorXu64& s, size_t b)
      : access(std::move(a)), shape(s), bytes(b), strides(s.size()) {
    if (layout != MemoryLayout::FirstDimensionFastest && layout != MemoryLayout::LastDimensionFastest)
      throw InvalidArgument("unknown memory layout " + std::to_string(static_cast<int32_t>(layout)));
    // Strides grow from the fastest axis outwards. Shape (4, 3, 2) gives 1, 4, 12 when the first
    // dimension is fastest and 6, 2, 1 when the last is.
    size_t stride = 1;
    for (size_t k = 0; k < s.size(); ++k) {
      const size_t axis = layout == MemoryLayout::FirstDimensionFastest ? k : s.size() - 1 - k;
      strides[axis] = stride;
      stride *= static_cast<size_t>(s[axis]);
    }
  }
  // Copying is ruled out because each copy would delete the same temporary file in its destructor,
  // the first one while the other still used it.
  AccessPixels(const AccessPixels&) = delete;
  AccessPixels& operator=(const AccessPixels&) = delete;
  ~AccessPixels() {
    if (removeWith.empty()) return;
    // The access is released before the deletion, since Windows does not delete a file that is
    // still mapped. Errors are ignored because a destructor has no way to report them.
    access.reset();
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::u8path(removeWith), ignored);
  }

  // Gives a byte position in the access. It does not check the index; forEachRun() checks the
  // region before using it.
  size_t offset(const VectorXu64& index) const {
    size_t element = 0;
    for (size_t i = 0; i < index.size(); ++i) element += static_cast<size_t>(index[i]) * strides[i];
    return element * bytes;
  }
  // Calls move(byte offset, bytes) for each run of the region's elements that lies in one piece
  // both in the access and in the dense buffer, in the buffer's order: leading axes that follow
  // one another in the access join while the region spans the earlier ones whole.
  template <class Move>
  void forEachRun(const RegionXu64& region, Move&& move) const {
    internal::checkRegion(shape, region);
    if (region.isEmpty()) return;
    const VectorXu64& origin = region.origin();
    const VectorXu64& size = region.size();
    const size_t n = shape.size();
    // With first-axis-fastest shape (4, 3, 2) and region size (4, 2, 1), axis 0 is whole and axis
    // 1 joins it, giving one run of 8 elements. Size (2, 3, 2) stops after axis 0 and gives six
    // runs of 2. In the other layout axis 0 has stride 6 here, nothing joins, and each element is
    // moved alone.
    size_t run = 1, first = 0, stride = 1;
    while (first < n && strides[first] == stride) {
      run *= static_cast<size_t>(size[first]);
      stride *= static_cast<size_t>(shape[first]);
      ++first;
      // A partly covered axis may still join, but it must be the last to do so, because the
      // elements it skips separate its run from the next one.
      if (size[first - 1] != shape[first - 1]) break;
    }
    if (first == n) return move(offset(origin), run * bytes);
    // The axes that did not join are walked with the first of them fastest, which is the order in
    // which the dense buffer expects the runs. The joined axes stay at the region's origin.
    VectorXu64 outer(n - first);
    for (size_t i = first; i < n; ++i) outer[i - first] = size[i];
    VectorXu64 at(origin);
    forEachIndex(outer, [&](const VectorXu64& index) {
      for (size_t i = first; i < n; ++i) at[i] = origin[i] + index[i - first];
      move(offset(at), run * bytes);
    });
  }
  // The destination is filled without gaps, each run following the one before. When a later run
  // comes up short the function throws, and the earlier runs have already been copied.
  void read(const RegionXu64& region, void* destination) const {
    uint8_t* out = static_cast<uint8_t*>(destination);
    forEachRun(region, [&](size_t at, size_t count) {
      if (access->read(at, count, out) != count) throw Error("the pixels end before the image");
      out += count;
    });
  }
  // Mirrors read(), with the access and the buffer exchanged. Runs written before a failure stay
  // in the access.
  void write(const RegionXu64& region, const void* source) const {
    const uint8_t* in = static_cast<const uint8_t*>(source);
    forEachRun(region, [&](size_t at, size_t count) {
      if (access->write(at, count, in) != count) throw Error("the pixels end before the image");
      in += count;
    });
  }
};

class AccessImage final : public ImageView {
 public:
  AccessImage(std::shared_ptr<AccessPixels> pixels, DataType type, std::shared_ptr<ImageProperties> properties,
              std::shared_ptr<MetadataNode> metadata, const Origin& origin, bool tiled)
      : pixels_(std::move(pixels)), type_(type), metadata_(std::move(metadata)) {
    // Going through the setter applies the same fit check as later changes do. It needs pixels_
    // and type_, which are already initialised at this point.
    setProperties(properties ? std::move(properties) : internal::defaultProperties(pixels_->shape, type));
    // What the image can do follows from what the access can do, so an access without writing
    // makes an image without writing.
    uint64_t mask = internal::readWriteOf<ImageCapability, RandomAccessCapability>(*pixels_->access).value();
    if (tiled) {
      mask |= uint64_t(ImageCapability::Tiled);
      VectorXu64 tile(pixels_->shape.size());
      // Tiles measure 64 along each axis, or the whole extent where that is smaller: shape (200,
      // 50) has tiles of (64, 50).
      for (size_t i = 0; i < tile.size(); ++i) tile[i] = std::min<uint64_t>(64, pixels_->shape[i]);
      // The callbacks hold the pixel object and not the image. The extension can therefore be used
      // after the image is gone, and the image, which holds the extension, does not end up owning
      // itself.
      const std::shared_ptr<AccessPixels> shared = pixels_;
      internal::TileWriter writer;
      // The writer stays empty when the access cannot be written, which is how the tiling
      // information learns that tiles are read-only.
      if (mask & uint64_t(ImageCapability::Write))
        writer = [shared](const RegionXu64& region, const void* source) { shared->write(region, source); };
      setExtension(TilingInfoExtension::EXTENSION_ID,
                   internal::makeTilingInfo(
                       pixels_->shape, tile,
                       [shared](const RegionXu64& region, void* destination) { shared->read(region, destination); },
                       std::move(writer)));
    }
    capabilities_ = ImageCapabilitySet(mask);
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 internal::makeViewOrigin(origin.origin, origin.displayName, origin.parents));
  }

  ImageCapabilitySet capabilities() const override { return capabilities_; }
  const VectorXu64& shape() const override { return pixels_->shape; }
  DataType type() const override { return type_; }
  std::shared_ptr<ImageProperties> properties() const override { return properties_; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }
  void read(const VectorXu64& index, void* destination) override {
    // A single element is read as a region of one, so the capability test and the bounds check in
    // the region path cover it too.
    readRegion(RegionXu64::fromIndex(index), destination);
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    if (!(capabilities_.value() & uint64_t(ImageCapability::Read))) throw NotImplemented("the image cannot be read");
    pixels_->read(region, destination);
  }
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    // Null is accepted and leaves the image without properties; anything else must fit the shape
    // and type, and is refused before the current properties are replaced.
    if (properties && !properties->isCompatibleWith(pixels_->shape, type_))
      throw InvalidArgument("the properties do not fit the image");
    properties_ = std::move(properties);
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }
  void write(const VectorXu64& index, const void* source) override {
    writeRegion(RegionXu64::fromIndex(index), source);
  }
  void writeRegion(const RegionXu64& region, const void* source) override {
    if (!(capabilities_.value() & uint64_t(ImageCapability::Write)))
      throw NotImplemented("the image cannot be written");
    pixels_->write(region, source);
  }
  void reshape(const VectorXu64&, DataType) override { throw NotImplemented("the image cannot be reshaped"); }
  void* rawBuffer() override { return nullptr; }

 private:
  std::shared_ptr<AccessPixels> pixels_;
  DataType type_;
  ImageCapabilitySet capabilities_;
  std::shared_ptr<ImageProperties> properties_;
  std::shared_ptr<MetadataNode> metadata_;
};

// An empty shape is refused as well as a zero extent, so that code behind this check can rely on
// at least one pixel.
void checkShape(const VectorXu64& shape) {
  if (shape.size() == 0) throw InvalidArgument("an image needs at least one axis");
  for (uint64_t extent : shape)
    if (extent == 0) throw InvalidArgument("an image of shape " + shape.toString() + " has no pixels");
}

// The common end of the factory functions for files and random accesses. It validates the
// arguments, builds the shared pixel object and wraps it; removeWith is set just for a temporary
// file that must vanish with the pixels.
std::shared_ptr<ImageView> overAccess(std::shared_ptr<RandomAccess> access, MemoryLayout layout,
                                      const VectorXu64& shape, DataType type,
                                      std::shared_ptr<ImageProperties> properties,
                                      std::shared_ptr<MetadataNode> metadata, const Origin& origin, bool tiled,
                                      const std::string& removeWith = std::string()) {
  need(access, "random access");
  checkShape(shape);
  checkPixelType(type);
  const size_t bytes = internal::blockBytes(shape, type.byteCount());
  auto pixels = std::make_shared<AccessPixels>(std::move(access), layout, shape, type.byteCount());
  // Set before the size check below, so that when the check throws, the destructor of the pixel
  // object already knows which file to delete.
  pixels->removeWith = removeWith;
  // An access that is larger than needed is accepted, and the bytes after the image are left
  // alone.
  if (pixels->access->size() < bytes)
    throw InvalidArgument("the access holds " + std::to_string(pixels->access->size()) + " bytes, the image needs " +
                          std::to_string(bytes));
  return std::make_shared<AccessImage>(std::move(pixels), type, std::move(properties), std::move(metadata), origin,
                                       tiled);
}

// A new file of bytes zeros in the temporary directory, made by this call alone: created
// exclusively (a file or link already at the name is never opened), readable and writable by
// the user alone, under an unpredictable name. Returns its path.
std::string temporaryFile(size_t bytes) {
  std::error_code failed;
  const std::filesystem::path directory = std::filesystem::temp_directory_path(failed);
  if (failed) throw Error("no temporary directory: " + failed.message());
  // Ends in an exception on every path. A caller passes the file's path only after this call has
  // created it; an empty path means that there is nothing of its own to delete.
  const auto refuse = [&](const std::filesystem::path& file, int error) {
    std::error_code ignored;
    if (!file.empty()) std::filesystem::remove(file, ignored);
    throw Error("cannot create a temporary image file in " + directory.u8string() + ": " +
                std::generic_category().message(error));
  };
#if defined(_WIN32)
  // rand_s draws from the system's cryptographic generator; a name taken meanwhile is drawn again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Two 32-bit draws fill the sixteen hexadecimal digits of the name.
    unsigned int high = 0, low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) refuse({}, EIO);
    char name[48];
    std::snprintf(name, sizeof name, "tamrel-image-%08x%08x.raw", high, low);
    const std::filesystem::path file = directory / name;
    int fd = -1;
    const errno_t opened = _wsopen_s(&fd, file.wstring().c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                                     _SH_DENYNO, _S_IREAD | _S_IWRITE);
    // Only a name that is already taken leads to another attempt; other errors end the search at
    // once, because a new name would not cure them.
    if (opened == EEXIST) continue;
    if (opened != 0) refuse({}, opened);
    // Extending a file this way fills it with zeros, so no pixel data has to be written.
    const errno_t sized = _chsize_s(fd, static_cast<__int64>(bytes));
    _close(fd);
    if (sized != 0) refuse(file, sized);
    return file.u8string();
  }
  refuse({}, EEXIST);
  // Not reached, since refuse() throws; it gives the function a return value on this path.
  return std::string();
#else
  // mkostemps: O_CREAT | O_EXCL, mode 0600, random letters in place of the Xs.
  std::string name = (directory / "tamrel-image-XXXXXX.raw").string();
  // The 4 is the length of the suffix .raw, which mkostemps leaves in place behind the six letters
  // it replaces. O_CLOEXEC closes the descriptor in programs started by this process.
  const int fd = mkostemps(&name[0], 4, O_CLOEXEC);
  if (fd < 0) refuse({}, errno);
  const std::filesystem::path file(name);
  // Extending with ftruncate gives zeros. The error number is stored now because close() may
  // overwrite errno.
  const int sized = ftruncate(fd, static_cast<off_t>(bytes)) == 0 ? 0 : errno;
  close(fd);
  if (sized != 0) refuse(file, sized);
  return file.u8string();
#endif
}

// A file of bytes zeros at path, opened for reading and writing.
std::shared_ptr<RandomAccess> zeroFile(const std::string& path, size_t bytes) {
  {
    // The stream lives in its own block, so it is flushed and released before the file is mapped
    // at its full length.
    const std::shared_ptr<StreamAccess> file = internal::openFileStream(path, internal::FileMode::Write);
    // Zeros are written in pieces of at most 1 MiB, which bounds the memory used for a large
    // image: 2.5 MiB takes two full pieces and one half.
    const std::vector<uint8_t> zeros(std::min<size_t>(bytes, size_t(1) << 20));
    for (size_t done = 0; done < bytes;) {
      const size_t n = std::min(zeros.size(), bytes - done);
      if (file->write(n, zeros.data()) != n) throw Error("cannot write the image file " + path);
      done += n;
    }
    file->flush();
  }
  return internal::mapFile(path, true);
}

// A null path asks for a temporary file, any other for a file that stays. Shape and type are
// checked before a file is created, so bad arguments leave nothing behind.
std::shared_ptr<ImageView> onDisk(const std::string* path, const VectorXu64& shape, DataType type,
                                  std::shared_ptr<ImageProperties> properties, std::shared_ptr<MetadataNode> metadata,
                                  const Origin& origin) {
  checkShape(shape);
  checkPixelType(type);
  const size_t bytes = internal::blockBytes(shape, type.byteCount());
  // No file name is handed on for removal here, so a file at a path chosen by the caller outlives
  // the image.
  if (path)
    return overAccess(zeroFile(*path, bytes), MemoryLayout::FirstDimensionFastest, shape, type,
                      std::move(properties), std::move(metadata), origin, true);
  // The pixels remove the temporary file when they go, on a failure below too.
  const std::string file = temporaryFile(bytes);
  std::shared_ptr<RandomAccess> access;
  // Until the pixel object exists nothing else would delete the temporary file, so a failed
  // mapping removes it here and passes the exception on.
  try {
    access = internal::mapFile(file, true);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::u8path(file), ignored);
    throw;
  }
  return overAccess(std::move(access), MemoryLayout::FirstDimensionFastest, shape, type, std::move(properties),
                    std::move(metadata), origin, true, file);
}

// ---- Live wrappers -----------------------------------------------------------------------------

// A wrapper that records where it comes from.
class Derived : public internal::ImageWrapper {
 public:
  // The base receives a copy of the pointer, not a move, because the origin record below still
  // needs the source as its parent.
  Derived(std::shared_ptr<ImageView> source, const char* name) : ImageWrapper(need(source, "image")) {
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 internal::makeViewOrigin(DataOrigin::Derived, name, {std::shared_ptr<View>(source)}));
  }
};

// The source with its own properties and metadata.
class Redescribed final : public Derived {
 public:
  Redescribed(std::shared_ptr<ImageView> source, const char* name, std::shared_ptr<ImageProperties> properties,
              std::shared_ptr<MetadataNode> metadata)
      : Derived(std::move(source), name), metadata_(std::move(metadata)) {
    // Runs this class's own setter, so properties that do not fit the source's shape and type make
    // the construction fail.
    setProperties(std::move(properties));
  }
  std::shared_ptr<ImageProperties> properties() const override { return properties_; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }
  // The new object replaces the one held by this wrapper and is not forwarded, so the source keeps
  // its own; pixels are still shared with it.
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    if (properties && !properties->isCompatibleWith(shape(), type()))
      throw InvalidArgument("the properties do not fit the image");
    properties_ = std::move(properties);
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }

 private:
  std::shared_ptr<ImageProperties> properties_;
  std::shared_ptr<MetadataNode> metadata_;
};

// Every call of the source under one lock, which guarded() holds too, so the property getters
// and setters read and change the source's properties under it. properties() hands out a copy
// taken under the lock, since another thread may change the shared object at any time (a change
// of the copy reaches the image through setProperties); only inside guarded(), on the thread
// that holds the lock, is it the shared object itself. The lock is recursive, since work under
// it calls the image again.
class Locked final : public Derived {
 public:
  explicit Locked(std::shared_ptr<ImageView> source) : Derived(source, "makeThreadSafe") {
    // Taken once, so capabilities() needs no lock. Reading the source directly also keeps Reshape
    // and RawBuffer, which the wrapper base would withdraw but which this class forwards.
    capabilities_ = source->capabilities();
    // Parallel reading and writing are announced because callers may use the wrapper from several
    // threads at once; the lock makes their calls run one after another.
    setExtension(ParallelAccessExtension::EXTENSION_ID,
                 internal::makeParallelAccess(ParallelAccessCapabilitySet(
                     uint64_t(ParallelAccessCapability::ParallelRead) | uint64_t(ParallelAccessCapability::ParallelWrite))));
  }
  ImageCapabilitySet capabilities() const override { return capabilities_; }
  // The source's shape may change (a reshape on another thread) as soon as the lock is released,
  // so the reference is to a copy taken under it that nothing changes: the wrapper's latest
  // copy, which the calling thread holds too. It stays valid until the same thread asks a
  // thread-safe image for its shape again, or while the wrapper lives and is not reshaped.
  const VectorXu64& shape() const override {
    // One slot per thread serves all thread-safe images, so it keeps the copy last asked for alive
    // even if the wrapper replaces its own meanwhile.
    thread_local std::shared_ptr<const VectorXu64> held;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const VectorXu64& now = source()->shape();
    // A changed shape is stored in a new object and the old one is not overwritten, because other
    // threads may still be reading it through their references.
    if (!shape_ || *shape_ != now) shape_ = std::make_shared<const VectorXu64>(now);
    held = shape_;
    return *held;
  }
  DataType type() const override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return source()->type();
  }
  std::shared_ptr<ImageProperties> properties() const override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::shared_ptr<ImageProperties> shared = source()->properties();
    // The flag is read with the lock held, so if it is set, this thread is the one running guarded
    // work and may have the shared object.
    if (inside_ || !shared) return shared;
    return shared->clone();
  }
  void guarded(GuardedWork work, void* context) const override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Sets the flag for the length of the work and puts back the former value, also when the work
    // throws. Restoring, rather than clearing, keeps the flag set when a nested guarded() returns
    // to an outer one.
    struct Inside {
      bool& flag;
      const bool was;
      explicit Inside(bool& f) : flag(f), was(f) { flag = true; }
      ~Inside() { flag = was; }
    } inside(inside_);
    // The source's own guard is entered inside this lock, so a source that has a guard of its own
    // is protected as well.
    source()->guarded(work, context);
  }
  std::shared_ptr<MetadataNode> metadata() const override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return source()->metadata();
  }
  void read(const VectorXu64& index, void* destination) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->read(index, destination);
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->readRegion(region, destination);
  }
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->setProperties(std::move(properties));
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->setMetadata(std::move(metadata));
  }
  void write(const VectorXu64& index, const void* from) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->write(index, from);
  }
  void writeRegion(const RegionXu64& region, const void* from) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->writeRegion(region, from);
  }
  // Changes the source under the lock. The copy kept by the wrapper is not touched; the next call
  // of shape() notices the difference and makes a new one.
  void reshape(const VectorXu64& shape, DataType type) override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    source()->reshape(shape, type);
  }
  void* rawBuffer() override {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return source()->rawBuffer();
  }

 private:
  mutable std::recursive_mutex lock_;
  mutable bool inside_ = false;  // guarded() runs on the thread holding lock_; read and written under it
  mutable std::shared_ptr<const VectorXu64> shape_;  // the latest copy of the source's shape, under lock_
  ImageCapabilitySet capabilities_;
};

// The source carrying a look-up table.
class WithLut final : public Derived {
 public:
  WithLut(std::shared_ptr<ImageView> source, const LookUpTable& table) : Derived(source, "attachLut") {
    // The pixel value serves as an index into the table, so it must be one unsigned integer, and
    // the limit of 16 bits bounds the table needed to 65536 entries.
    const DataType type = source->type();
    if (type.primitiveType() != PrimitiveTypeId::UnsignedInteger || type.elementCount() != 1 ||
        type.bitDepth() > 16)
      throw InvalidArgument("a look-up table needs an image of unsigned integers of at most 16 bits, not " +
                            type.toString());
    // The depth recorded in the properties counts before that of the storage type: 12-bit values
    // in 16-bit elements need 4096 entries and not 65536. A longer table is accepted.
    const size_t bits = source->properties() ? source->bitDepth() : type.bitDepth();
    if (table.count() < (size_t(1) << bits))
      throw InvalidArgument("a table of " + std::to_string(table.count()) + " entries for " + std::to_string(bits) +
                            "-bit values");
    setExtension(LutExtension::EXTENSION_ID, internal::makeLutExtension(table));
  }
};

// A region of the source.
class Window final : public Derived {
 public:
  // The region must lie inside the source, which the callers ensure through clip(). The
  // constructor does not test it again.
  Window(std::shared_ptr<ImageView> source, const RegionXu64& region, const char* name)
      : Derived(std::move(source), name), origin_(region.origin()), shape_(region.size()) {}
  // The shape is the window's own, while the element type, properties and metadata come from the
  // source through the base, so setting them here changes the source.
  const VectorXu64& shape() const override { return shape_; }
  void read(const VectorXu64& index, void* destination) override {
    // The index is checked against the window before it is shifted; without this an index past the
    // window's edge could reach a neighbouring pixel that exists in the source.
    internal::checkIndex(shape_, index);
    source()->read(shifted(index), destination);
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    internal::checkRegion(shape_, region);
    // Just the origin moves, the size stays as requested. A region that fits the window also fits
    // the source, since the window lies inside it.
    source()->readRegion(RegionXu64(shifted(region.origin()), region.size()), destination);
  }
  void write(const VectorXu64& index, const void* from) override {
    internal::checkIndex(shape_, index);
    source()->write(shifted(index), from);
  }
  void writeRegion(const RegionXu64& region, const void* from) override {
    internal::checkRegion(shape_, region);
    source()->writeRegion(RegionXu64(shifted(region.origin()), region.size()), from);
  }

 private:
  // Translates window coordinates to source coordinates: with the window at (10, 20), index (1, 2)
  // becomes (11, 22).
  VectorXu64 shifted(const VectorXu64& index) const {
    VectorXu64 at(index.size());
    for (size_t i = 0; i < index.size(); ++i) at[i] = index[i] + origin_[i];
    return at;
  }
  VectorXu64 origin_;
  VectorXu64 shape_;
};

// The part of region inside shape; false when nothing is inside. InvalidArgument for a region
// of another dimension count.
bool clip(const VectorXu64& shape, const RegionXu64& region, RegionXu64& inside) {
  if (region.dimensionCount() != shape.size())
    throw InvalidArgument("a region of " + std::to_string(region.dimensionCount()) + " axes for an image of " +
                          std::to_string(shape.size()));
  VectorXu64 origin(shape.size());
  VectorXu64 size(shape.size());
  for (size_t i = 0; i < shape.size(); ++i) {
    const uint64_t o = region.origin()[i];
    const uint64_t s = region.size()[i];
    // One axis without overlap is enough for the whole region to be outside. inside is left
    // untouched in that case, so callers must look at the result first.
    if (s == 0 || o >= shape[i]) return false;
    origin[i] = o;
    // Comparing with the room left avoids adding origin and size, which could overflow. With an
    // extent of 100, an origin of 90 and a size of 20 the clipped size is 10.
    size[i] = std::min(s, shape[i] - o);
  }
  inside = RegionXu64(origin, size);
  return true;
}

// The source's properties, cloned, with other axes.
std::shared_ptr<ImageProperties> reaxed(const ImageView& image, ImageType axes) {
  // Checked here because the new axes must name each dimension of the image exactly once; nothing
  // is cloned when the counts differ.
  if (axes.dimensionCount() != image.dimensionCount())
    throw InvalidArgument("axes " + axes.toString() + " for an image of " + std::to_string(image.dimensionCount()) +
                          " dimensions");
  std::shared_ptr<ImageProperties> properties = image.properties();
  // The clone takes the new axes, so the source keeps its old ones. An image without properties
  // starts from the defaults, which may also be missing, for instance for more than five
  // dimensions.
  properties = properties ? properties->clone() : internal::defaultProperties(image.shape(), image.type());
  if (!properties) throw InvalidArgument("the image type " + image.type().toString() + " has no axes");
  properties->imageInfo().setAxesInterpretation(axes);
  return properties;
}

// ---- An image over a tensor --------------------------------------------------------------------

class TensorImage final : public ImageView {
 public:
  // The tensor must not be null, as its shape is read right away; the factory function checks that
  // before it constructs the image.
  TensorImage(std::shared_ptr<TensorView> tensor, ImageType axes)
      : tensor_(std::move(tensor)), shape_(tensor_->shape()), type_(tensor_->dtype()) {
    if (!type_.isNumeric()) throw NotImplemented("a tensor of " + type_.toString() + " cannot be an image");
    if (axes.dimensionCount() != shape_.size())
      throw InvalidArgument("axes " + axes.toString() + " for a tensor of " + std::to_string(shape_.size()) +
                            " dimensions");
    checkShape(shape_);
    // Calibration and value information start from the defaults, since a tensor contributes just
    // its shape and type, and the caller the axes.
    properties_ = withAxes(shape_, type_, axes);
    // The image can read or write exactly where the tensor can. These methods do not repeat that
    // test; they check bounds and pass the call on.
    capabilities_ = internal::readWriteOf<ImageCapability, TensorCapability>(*tensor_);
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 internal::makeViewOrigin(DataOrigin::Derived, "fromTensor", {std::shared_ptr<View>(tensor_)}));
  }

  ImageCapabilitySet capabilities() const override { return capabilities_; }
  const VectorXu64& shape() const override { return shape_; }
  DataType type() const override { return type_; }
  std::shared_ptr<ImageProperties> properties() const override { return properties_; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }
  void read(const VectorXu64& index, void* destination) override {
    internal::checkIndex(shape_, index);
    // A tensor is accessed by regions here, so a single index becomes a region of one element.
    tensor_->read(RegionXu64::fromIndex(index), destination);
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    internal::checkRegion(shape_, region);
    tensor_->read(region, destination);
  }
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    if (properties && !properties->isCompatibleWith(shape_, type_))
      throw InvalidArgument("the properties do not fit the image");
    properties_ = std::move(properties);
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }
  void write(const VectorXu64& index, const void* source) override {
    internal::checkIndex(shape_, index);
    tensor_->write(RegionXu64::fromIndex(index), source);
  }
  void writeRegion(const RegionXu64& region, const void* source) override {
    internal::checkRegion(shape_, region);
    tensor_->write(region, source);
  }
  void reshape(const VectorXu64&, DataType) override { throw NotImplemented("an image of a tensor cannot be reshaped"); }
  void* rawBuffer() override { return nullptr; }

 private:
  // Must stay declared before shape_ and type_, because members are initialised in the order of
  // declaration and the constructor fills those two from this pointer.
  std::shared_ptr<TensorView> tensor_;
  VectorXu64 shape_;
  DataType type_;
  ImageCapabilitySet capabilities_;
  std::shared_ptr<ImageProperties> properties_;
  std::shared_ptr<MetadataNode> metadata_;
};

// ---- Frames ------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ImageView>> framesOf(const std::shared_ptr<MultiImageView>& frames) {
  need(frames, "multi-image view");
  const size_t count = frames->frameCount();
  if (count == 0) throw InvalidArgument("no frames");
  std::vector<std::shared_ptr<ImageView>> list;
  for (size_t i = 0; i < count; ++i) {
    list.push_back(need(frames->frame(i), "frame"));
    // Frame 0 is compared with itself, which does no harm, and each later frame with it; the
    // message names the first one that differs.
    if (!(list[i]->shape() == list[0]->shape()) || list[i]->type() != list[0]->type())
      throw InvalidArgument("frame " + std::to_string(i) + " differs from frame 0 in shape or type");
  }
  return list;
}

// The multi-image view is recorded as the single parent, not its frames one by one.
std::vector<std::shared_ptr<View>> parentsOf(const std::shared_ptr<MultiImageView>& frames) {
  return {std::shared_ptr<View>(frames)};
}

// Keeps the kind and width of the scalar type and changes just the number of components and their
// interpretation.
DataType withComponents(DataType scalar, size_t components, DataTypeInterpretation interpretation) {
  return DataType(scalar.primitiveType(), scalar.bitDepth(), components, interpretation);
}

}  // namespace

// ---- From a shape and a data type --------------------------------------------------------------

std::shared_ptr<ImageView> ImageViewFactory::allocate(const VectorXu64& shape, DataType type,
                                                      std::shared_ptr<ImageProperties> properties,
                                                      std::shared_ptr<MetadataNode> metadata) {
  checkPixelType(type);
  return internal::makeMemoryImage(shape, type, std::move(properties), std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::allocate(const VectorXu64& shape, DataType type) {
  return allocate(shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const std::string& path, const VectorXu64& shape,
                                                          DataType type, std::shared_ptr<ImageProperties> properties,
                                                          std::shared_ptr<MetadataNode> metadata) {
  // The origin is a file and carries the path, unlike the variant without a path, which records
  // the name of the function.
  return onDisk(&path, shape, type, std::move(properties), std::move(metadata), Origin{DataOrigin::File, path, {}});
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const std::string& path, const VectorXu64& shape,
                                                          DataType type) {
  return createOnDisk(path, shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const VectorXu64& shape, DataType type,
                                                          std::shared_ptr<ImageProperties> properties,
                                                          std::shared_ptr<MetadataNode> metadata) {
  // The null path selects a temporary file that is deleted together with the image's pixels.
  return onDisk(nullptr, shape, type, std::move(properties), std::move(metadata),
                Origin{DataOrigin::File, "createOnDisk", {}});
}

std::shared_ptr<ImageView> ImageViewFactory::createOnDisk(const VectorXu64& shape, DataType type) {
  return createOnDisk(shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::uniform(const VectorXu64& shape, DataType type, const void* value,
                                                     std::shared_ptr<ImageProperties> properties,
                                                     std::shared_ptr<const MetadataNode> metadata) {
  if (!value) throw InvalidArgument("value is null");
  checkPixelType(type);
  std::shared_ptr<ImageView> image =
      internal::makeMemoryImage(shape, type, std::move(properties), std::const_pointer_cast<MetadataNode>(metadata),
                                Origin{DataOrigin::Memory, "uniform", {}});
  const size_t bytes = type.byteCount();
  std::vector<uint8_t> pixels = buffer(internal::blockBytes(shape, bytes));
  // Walks in steps of a whole element, so value must point to type.byteCount() readable bytes, all
  // components included.
  for (size_t at = 0; at < pixels.size(); at += bytes) std::memcpy(&pixels[at], value, bytes);
  writeAll(*image, pixels);
  return image;
}

std::shared_ptr<ImageView> ImageViewFactory::uniform(const VectorXu64& shape, DataType type, const void* value) {
  return uniform(shape, type, value, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                                        size_t bufferSize, std::shared_ptr<ImageProperties> properties,
                                                        std::shared_ptr<MetadataNode> metadata) {
  checkShape(shape);
  checkPixelType(type);
  if (!buffer) throw InvalidArgument("buffer is null");
  const size_t bytes = internal::blockBytes(shape, type.byteCount());
  // The size of the buffer is not handed on, so this is the place where a short one is refused. A
  // larger buffer is accepted.
  if (bufferSize < bytes)
    throw InvalidArgument("a buffer of " + std::to_string(bufferSize) + " bytes for " + std::to_string(bytes));
  return internal::makeBufferImage(buffer, shape, type, std::move(properties), std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                                        size_t bufferSize) {
  return fromBuffer(shape, type, buffer, bufferSize, nullptr, nullptr);
}

// ---- Wrapping another source -------------------------------------------------------------------

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> access,
                                                              MemoryLayout layout, const VectorXu64& shape,
                                                              const DataType type,
                                                              std::shared_ptr<ImageProperties> properties,
                                                              std::shared_ptr<const MetadataNode> metadata) {
  // The layout is applied by the strides of the pixel object. No tiling extension is attached, and
  // no file name is given, so nothing is deleted when the image goes.
  return overAccess(std::move(access), layout, shape, type, std::move(properties),
                    std::const_pointer_cast<MetadataNode>(metadata),
                    Origin{DataOrigin::RandomAccess, "fromRandomAccess", {}}, false);
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> access,
                                                              MemoryLayout layout, const VectorXu64& shape,
                                                              const DataType type) {
  return fromRandomAccess(std::move(access), layout, shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> access,
                                                              const VectorXu64& shape, const DataType type,
                                                              std::shared_ptr<ImageProperties> properties,
                                                              std::shared_ptr<const MetadataNode> metadata) {
  // Overloads without a layout mean first dimension fastest, the order that the dense blocks in
  // this code use as well.
  return fromRandomAccess(std::move(access), MemoryLayout::FirstDimensionFastest, shape, type, std::move(properties),
                          std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::fromRandomAccess(std::shared_ptr<RandomAccess> access,
                                                              const VectorXu64& shape, const DataType type) {
  return fromRandomAccess(std::move(access), MemoryLayout::FirstDimensionFastest, shape, type, nullptr, nullptr);
}

std::shared_ptr<ImageView> ImageViewFactory::fromImageView(std::shared_ptr<ImageView> image,
                                                           std::shared_ptr<const ImageProperties> properties,
                                                           std::shared_ptr<const MetadataNode> metadata) {
  need(image, "image");
  // A null argument means that the source's own object is used. Both are fetched before the source
  // is moved into the wrapper, after which the pointer is empty. The object is not cloned here, so
  // the wrapper works with the very one it was given.
  std::shared_ptr<ImageProperties> p =
      properties ? std::const_pointer_cast<ImageProperties>(properties) : image->properties();
  std::shared_ptr<MetadataNode> m = metadata ? std::const_pointer_cast<MetadataNode>(metadata) : image->metadata();
  return std::make_shared<Redescribed>(std::move(image), "fromImageView", std::move(p), std::move(m));
}

std::shared_ptr<ImageView> ImageViewFactory::fromTensor(std::shared_ptr<TensorView> tensor, AxesInterpretation axes) {
  need(tensor, "tensor");
  // The wrapper checks that there are as many axes as tensor dimensions and that the type is
  // numeric.
  return std::make_shared<TensorImage>(std::move(tensor), axes);
}

std::shared_ptr<ImageView> ImageViewFactory::fromTensor(std::shared_ptr<TensorView> tensor) {
  need(tensor, "tensor");
  const size_t n = tensor->dimensionCount();
  // Only two and three dimensions have a default that is taken without asking, [Column, Row] and
  // [Column, Row, Slice]; for any other count the caller has to name the axes.
  if (n != 2 && n != 3) throw InvalidArgument("a tensor of " + std::to_string(n) + " dimensions needs its axes");
  return fromTensor(std::move(tensor), internal::defaultAxes(n));
}

// ---- Copies ------------------------------------------------------------------------------------

std::shared_ptr<ImageView> ImageViewFactory::copyInMemory(std::shared_ptr<ImageView> image) {
  need(image, "image");
  const VectorXu64 shape = image->shape();
  const DataType type = image->type();
  std::shared_ptr<ImageView> copy = internal::makeMemoryImage(shape, type, keptProperties(*image, shape, type),
                                                              image->metadata(), derived("copyInMemory", {image}));
  // The whole source is read into one block and written to the new image, so the pixels are
  // independent of the source from here on.
  writeAll(*copy, pixelsOf(*image));
  return copy;
}

std::shared_ptr<ImageView> ImageViewFactory::copyOnDisk(std::shared_ptr<ImageView> image) {
  need(image, "image");
  const VectorXu64 shape = image->shape();
  const DataType type = image->type();
  // The null path puts the copy in a temporary file, which lasts as long as the pixel object of
  // the copy.
  std::shared_ptr<ImageView> copy = onDisk(nullptr, shape, type, keptProperties(*image, shape, type),
                                           image->metadata(), derived("copyOnDisk", {image}));
  writeAll(*copy, pixelsOf(*image));
  return copy;
}

std::shared_ptr<ImageView> ImageViewFactory::copyOnDisk(std::shared_ptr<ImageView> image, const std::string& path) {
  need(image, "image");
  const VectorXu64 shape = image->shape();
  const DataType type = image->type();
  // The file stays at the path after the image is gone. The origin still names the source image as
  // parent, not the file.
  std::shared_ptr<ImageView> copy = onDisk(&path, shape, type, keptProperties(*image, shape, type),
                                           image->metadata(), derived("copyOnDisk", {image}));
  writeAll(*copy, pixelsOf(*image));
  return copy;
}

// ---- Transforms of an image --------------------------------------------------------------------

std::shared_ptr<ImageView> ImageViewFactory::adaptDynamicRange(std::shared_ptr<ImageView> image, DataType type,
                                                               const Vector2d& from, const Vector2d& to) {
  need(image, "image");
  // A range of equal ends would make the division below divide by zero.
  if (!(from.at(1) != from.at(0))) throw InvalidArgument("the range " + from.toString() + " has no width");
  // Mapping (0, 4095) to (0, 255) takes 2048 to about 127.53, which store() rounds to 128 for an
  // integer type.
  const double scale = (to.at(1) - to.at(0)) / (from.at(1) - from.at(0));
  // The target ends are sorted for clamping alone. A reversed target such as (255, 0) therefore
  // inverts the image, because the slope becomes negative while the limits stay valid.
  const double lo = std::min(to.at(0), to.at(1));
  const double hi = std::max(to.at(0), to.at(1));
  return mapComponents(image, type, "adaptDynamicRange",
                       [&](double v) { return std::min(hi, std::max(lo, to.at(0) + (v - from.at(0)) * scale)); });
}

std::shared_ptr<ImageView> ImageViewFactory::adaptDataType(std::shared_ptr<ImageView> image, DataType type) {
  need(image, "image");
  // The identity function leaves the whole conversion to store(): values are rounded and clamped
  // but not rescaled, so 300 in a 16-bit image becomes 255 in an 8-bit one.
  return mapComponents(image, type, "adaptDataType", [](double v) { return v; });
}

std::shared_ptr<ImageView> ImageViewFactory::extractChannel(std::shared_ptr<ImageView> image, size_t channel) {
  need(image, "image");
  const DataType type = image->type();
  if (channel >= type.elementCount())
    throw InvalidArgument("channel " + std::to_string(channel) + " of an element of " +
                          std::to_string(type.elementCount()));
  const DataType scalar = DataType::extractScalarType(type);
  const VectorXu64 shape = image->shape();
  const std::vector<uint8_t> pixels = pixelsOf(*image);
  const size_t bytes = scalar.byteCount();
  // Taking one component leaves the shape as it is, so the source's axes still fit and are carried
  // over to the scalar type.
  std::shared_ptr<ImageView> result = internal::makeMemoryImage(
      shape, scalar, withAxes(shape, scalar, axesOf(*image)), image->metadata(), derived("extractChannel", {image}));
  gather(*result, bytes, [&](const VectorXu64& index) {
    // The element's offset is scaled by the full element size and the component's by the scalar
    // size: element 9 of three 8-bit components, channel 1, is at byte 9 * 3 + 1 = 28.
    return &pixels[denseOffset(shape, index) * type.byteCount() + channel * bytes];
  });
  return result;
}

std::shared_ptr<ImageView> ImageViewFactory::extractRegion(std::shared_ptr<ImageView> image, const RegionXu64& region) {
  need(image, "image");
  // A placeholder without dimensions that clip() overwrites when it returns true.
  RegionXu64 inside(0);
  // The outcomes differ on purpose: a region wholly outside gives null, one partly outside throws
  // below, and one of the wrong dimension count throws in clip().
  if (!clip(image->shape(), region, inside)) return nullptr;
  if (!(inside == region))
    throw InvalidArgument("the region " + region.toString() + " is partly outside the image");
  return std::make_shared<Window>(std::move(image), inside, "extractRegion");
}

std::shared_ptr<ImageView> ImageViewFactory::extractAdjustedRegion(std::shared_ptr<ImageView> image,
                                                                   const RegionXu64& region) {
  need(image, "image");
  RegionXu64 inside(0);
  // A region that crosses the border is cut to the image, so the window may be smaller than
  // requested. Null means that nothing is left of it.
  if (!clip(image->shape(), region, inside)) return nullptr;
  return std::make_shared<Window>(std::move(image), inside, "extractAdjustedRegion");
}

std::shared_ptr<ImageView> ImageViewFactory::reinterpret(std::shared_ptr<ImageView> image, ImageType type) {
  need(image, "image");
  std::shared_ptr<ImageProperties> properties = reaxed(*image, type);
  // Fetched in its own statement because the order in which function arguments are evaluated is
  // not fixed, and the image is moved away in the same call.
  std::shared_ptr<MetadataNode> metadata = image->metadata();
  return std::make_shared<Redescribed>(std::move(image), "reinterpret", std::move(properties), std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::reinterpretAxes(std::shared_ptr<ImageView> image,
                                                             const ImageDimension* dimensions, size_t count) {
  need(image, "image");
  if (count != image->dimensionCount())
    throw InvalidArgument(std::to_string(count) + " dimensions for an image of " +
                          std::to_string(image->dimensionCount()));
  if (count > 0 && !dimensions) throw InvalidArgument("dimensions is null");
  ImageType axes;
  for (size_t i = 0; i < count; ++i) {
    // ImageType::add() ignores a repeated dimension, so without this test a repeat would surface
    // later as a wrong count instead of being named here.
    if (axes.has(dimensions[i])) throw InvalidArgument("a dimension repeated in the axes");
    axes.add(dimensions[i]);
  }
  std::shared_ptr<ImageProperties> properties = reaxed(*image, axes);
  std::shared_ptr<MetadataNode> metadata = image->metadata();
  return std::make_shared<Redescribed>(std::move(image), "reinterpretAxes", std::move(properties),
                                       std::move(metadata));
}

std::shared_ptr<ImageView> ImageViewFactory::subSample(std::shared_ptr<ImageView> image, size_t factor) {
  need(image, "image");
  if (factor == 0) throw InvalidArgument("a sub-sampling factor of 0");
  const VectorXu64 shape = image->shape();
  const DataType type = image->type();
  VectorXu64 reduced(shape.size());
  // Rounds up, so the first pixel of each step is kept: extent 5 with factor 2 gives 3, at
  // positions 0, 2 and 4. Each axis is reduced, whatever dimension it stands for.
  for (size_t i = 0; i < shape.size(); ++i) reduced[i] = (shape[i] + factor - 1) / factor;
  const std::vector<uint8_t> pixels = pixelsOf(*image);
  std::shared_ptr<ImageView> result = internal::makeMemoryImage(
      reduced, type, keptProperties(*image, reduced, type), image->metadata(), derived("subSample", {image}));
  // One scratch index is reused for all elements, which avoids an allocation per pixel. The lambda
  // fills it completely on each call.
  VectorXu64 at(shape.size());
  gather(*result, type.byteCount(), [&](const VectorXu64& index) {
    // No averaging takes place; the result holds the source elements at multiples of the factor.
    // The last one stays in range because the reduced extent was rounded up and is at least one.
    for (size_t i = 0; i < index.size(); ++i) at[i] = index[i] * factor;
    return &pixels[denseOffset(shape, at) * type.byteCount()];
  });
  return result;
}

std::shared_ptr<ImageView> ImageViewFactory::flip(std::shared_ptr<ImageView> image, ImageDimension dimension) {
  need(image, "image");
  const ImageType axes = axesOf(*image);
  if (!axes.has(dimension))
    throw InvalidArgument("the image has no dimension " + std::to_string(static_cast<int32_t>(dimension)));
  // The position of a dimension in the axis list is also the number of its axis in the shape, so
  // the work is left to the other overload.
  return flip(std::move(image), axes.indexDimension(dimension));
}

std::shared_ptr<ImageView> ImageViewFactory::flip(std::shared_ptr<ImageView> image, size_t axis) {
  need(image, "image");
  const VectorXu64 shape = image->shape();
  if (axis >= shape.size())
    throw InvalidArgument("axis " + std::to_string(axis) + " of an image of " + std::to_string(shape.size()));
  const DataType type = image->type();
  const std::vector<uint8_t> pixels = pixelsOf(*image);
  std::shared_ptr<ImageView> result = internal::makeMemoryImage(
      shape, type, keptProperties(*image, shape, type), image->metadata(), derived("flip", {image}));
  VectorXu64 at(shape.size());
  gather(*result, type.byteCount(), [&](const VectorXu64& index) {
    at = index;
    // Mirrors one axis and leaves the others alone: with an extent of 4, position 0 reads from 3
    // and 1 from 2. Components within an element keep their order.
    at[axis] = shape[axis] - 1 - index[axis];
    return &pixels[denseOffset(shape, at) * type.byteCount()];
  });
  return result;
}

std::shared_ptr<ImageView> ImageViewFactory::makeThreadSafe(std::shared_ptr<ImageView> image) {
  need(image, "image");
  // Only calls made through the returned image take the lock. Code that goes on using the original
  // image directly is not synchronised with them.
  return std::make_shared<Locked>(std::move(image));
}

std::shared_ptr<ImageView> ImageViewFactory::attachLut(std::shared_ptr<ImageView> image, const LookUpTable& table) {
  need(image, "image");
  return std::make_shared<WithLut>(std::move(image), table);
}

std::shared_ptr<ImageView> ImageViewFactory::assembleChannels(std::shared_ptr<ImageView> image) {
  need(image, "image");
  const ImageType axes = axesOf(*image);
  if (!axes.has(ImageDimension::Channel)) throw InvalidArgument("the image has no Channel axis");
  const DataType type = image->type();
  // Elements must be scalar, since the result packs one source element per channel into a new
  // element.
  if (type.elementCount() != 1) throw InvalidArgument("the channels of " + type.toString() + " are already assembled");
  const size_t axis = axes.indexDimension(ImageDimension::Channel);
  const VectorXu64 shape = image->shape();
  // Taking away the only axis would leave an image without dimensions.
  if (shape.size() < 2) throw InvalidArgument("an image of its Channel axis only");
  const size_t channels = static_cast<size_t>(shape[axis]);
  const DataType assembled = withComponents(type, channels, DataTypeInterpretation::None);
  // The channel axis drops out and the others keep their order: shape (4, 3, 3) with channels on
  // axis 2 becomes (4, 3) with three components per element.
  VectorXu64 reduced(shape.size() - 1);
  for (size_t i = 0, j = 0; i < shape.size(); ++i)
    if (i != axis) reduced[j++] = shape[i];
  // Axis list and shape lose the same position, so they continue to correspond.
  ImageType rest = axes;
  rest.remove(ImageDimension::Channel);
  const std::vector<uint8_t> pixels = pixelsOf(*image);
  std::shared_ptr<ImageView> result =
      internal::makeMemoryImage(reduced, assembled, withAxes(reduced, assembled, rest), image->metadata(),
                                derived("assembleChannels", {image}));
  const size_t bytes = type.byteCount();
  // Holds one assembled element and is refilled for each pixel, which works because gather()
  // copies it before asking for the next.
  std::vector<uint8_t> element(assembled.byteCount());
  VectorXu64 at(shape.size());
  gather(*result, element.size(), [&](const VectorXu64& index) {
    // Spreads the shorter result index over the source axes; j advances only past axes that are
    // not the channel axis, and the inner loop then fills that one.
    for (size_t i = 0, j = 0; i < shape.size(); ++i) at[i] = i == axis ? 0 : index[j++];
    for (size_t c = 0; c < channels; ++c) {
      at[axis] = c;
      std::memcpy(&element[c * bytes], &pixels[denseOffset(shape, at) * bytes], bytes);
    }
    return element.data();
  });
  return result;
}

std::shared_ptr<ImageView> ImageViewFactory::disassembleChannels(std::shared_ptr<ImageView> image) {
  need(image, "image");
  const DataType type = image->type();
  if (type.elementCount() < 2) throw InvalidArgument("an image of single-component elements has no channels to split");
  ImageType axes = axesOf(*image);
  if (axes.has(ImageDimension::Channel)) throw InvalidArgument("the image has a Channel axis already");
  // The new dimension goes to the end of the list, which matches the channel extent being the last
  // entry of the grown shape below.
  axes.add(ImageDimension::Channel);
  const DataType scalar = DataType::extractScalarType(type);
  const VectorXu64 shape = image->shape();
  VectorXu64 grown(shape.size() + 1);
  for (size_t i = 0; i < shape.size(); ++i) grown[i] = shape[i];
  // Shape (4, 3) with three components per element becomes (4, 3, 3) of scalars, so the total
  // number of bytes stays the same.
  grown[shape.size()] = type.elementCount();
  const std::vector<uint8_t> pixels = pixelsOf(*image);
  std::shared_ptr<ImageView> result = internal::makeMemoryImage(
      grown, scalar, withAxes(grown, scalar, axes), image->metadata(), derived("disassembleChannels", {image}));
  const size_t bytes = scalar.byteCount();
  VectorXu64 at(shape.size());
  gather(*result, bytes, [&](const VectorXu64& index) {
    for (size_t i = 0; i < shape.size(); ++i) at[i] = index[i];
    // The last coordinate selects the component within the source element; the ones before it
    // locate the element.
    return &pixels[denseOffset(shape, at) * type.byteCount() + static_cast<size_t>(index[shape.size()]) * bytes];
  });
  return result;
}

// ---- From a multi-image view -------------------------------------------------------------------

std::shared_ptr<ImageView> ImageViewFactory::stack(std::shared_ptr<MultiImageView> frames, ImageDimension dimension) {
  need(frames, "multi-image view");
  // The frames are collected here to learn their number of dimensions, which as a position puts
  // the new axis behind the existing ones. The overload called next validates them again.
  const std::vector<std::shared_ptr<ImageView>> list = framesOf(frames);
  return stack(std::move(frames), dimension, list[0]->dimensionCount());
}

std::shared_ptr<ImageView> ImageViewFactory::stack(std::shared_ptr<MultiImageView> frames) {
  return stack(std::move(frames), ImageDimension::Sequence);
}

std::shared_ptr<ImageView> ImageViewFactory::stack(std::shared_ptr<MultiImageView> frames, ImageDimension dimension,
                                                   size_t position) {
  const std::vector<std::shared_ptr<ImageView>> list = framesOf(frames);
  const VectorXu64 shape = list[0]->shape();
  const DataType type = list[0]->type();
  const ImageType axes = axesOf(*list[0]);
  // A repeated dimension would be ignored by ImageType::add(), leaving the axis list one shorter
  // than the shape.
  if (axes.has(dimension)) throw InvalidArgument("the frames have that dimension already");
  // A position equal to the number of axes is allowed and appends the new axis.
  if (position > shape.size())
    throw InvalidArgument("position " + std::to_string(position) + " beyond " + std::to_string(shape.size()) + " axes");
  ImageType stacked;
  VectorXu64 grown(shape.size() + 1);
  // Builds shape and axes together so that they stay in step, with j counting the frame's own
  // axes. Five frames of shape (4, 3) give (5, 4, 3) at position 0 and (4, 3, 5) at position 2.
  for (size_t i = 0, j = 0; i <= shape.size(); ++i) {
    if (i == position) {
      stacked.add(dimension);
      grown[i] = list.size();
    } else {
      // j is used here and advanced in the next statement, so the dimension and the extent come
      // from the same axis of the frame.
      stacked.add(axes.dimension(j));
      grown[i] = shape[j++];
    }
  }
  // All frames are read once and kept in memory until the result is written, since with a leading
  // frame axis neighbouring elements come from different frames.
  std::vector<std::vector<uint8_t>> pixels;
  for (const std::shared_ptr<ImageView>& frame : list) pixels.push_back(pixelsOf(*frame));
  std::shared_ptr<ImageView> result = internal::makeMemoryImage(grown, type, withAxes(grown, type, stacked),
                                                                frames->metadata(), derived("stack", parentsOf(frames)));
  VectorXu64 at(shape.size());
  gather(*result, type.byteCount(), [&](const VectorXu64& index) {
    // Leaves out the frame coordinate to get the index inside a frame; the coordinate itself then
    // selects which block to read.
    for (size_t i = 0, j = 0; i < index.size(); ++i)
      if (i != position) at[j++] = index[i];
    return &pixels[static_cast<size_t>(index[position])][denseOffset(shape, at) * type.byteCount()];
  });
  return result;
}

std::shared_ptr<ImageView> ImageViewFactory::interlace(std::shared_ptr<MultiImageView> frames,
                                                       ImageInterpretation interpretation, bool alpha) {
  const std::vector<std::shared_ptr<ImageView>> list = framesOf(frames);
  const VectorXu64 shape = list[0]->shape();
  const DataType type = list[0]->type();
  // Each frame supplies one component of the joined element, so its own elements must be scalar.
  if (type.elementCount() != 1) throw InvalidArgument("frames of several components cannot be interlaced");
  const size_t n = list.size();
  // Three or four frames make a colour type, any other number a vector type. This depends on the
  // count alone, not on the interpretation that the caller passes.
  const DataType joined = withComponents(
      type, n, n == 3 || n == 4 ? DataTypeInterpretation::Color : DataTypeInterpretation::Vector);
  // The frames' axes still hold because interlacing adds components and not a dimension. The
  // calibration is a default one, not that of a frame.
  std::shared_ptr<ImageProperties> properties = ImageProperties::fromProperties(
      SpatialCalibrationProperty(), ImageInfoProperty(axesOf(*list[0]), interpretation, alpha, joined));
  std::vector<std::vector<uint8_t>> pixels;
  for (const std::shared_ptr<ImageView>& frame : list) pixels.push_back(pixelsOf(*frame));
  std::shared_ptr<ImageView> result = internal::makeMemoryImage(shape, joined, std::move(properties),
                                                                frames->metadata(), derived("interlace", parentsOf(frames)));
  const size_t bytes = type.byteCount();
  std::vector<uint8_t> element(joined.byteCount());
  gather(*result, element.size(), [&](const VectorXu64& index) {
    // The frames agree in shape and type, so one byte offset serves all of them.
    const size_t at = denseOffset(shape, index) * bytes;
    // Component c comes from frame c, so the order of the frames decides the order of the
    // channels.
    for (size_t c = 0; c < n; ++c) std::memcpy(&element[c * bytes], &pixels[c][at], bytes);
    return element.data();
  });
  return result;
}

std::shared_ptr<ImageView> ImageViewFactory::interlace(std::shared_ptr<MultiImageView> frames) {
  // Validates the frames before counting them; an empty view throws here, so n is at least 1.
  const size_t n = framesOf(frames).size();
  // One frame counts as grayscale and three as RGB. Any other number, four included, is
  // multichannel, and alpha is off, so a caller with an alpha frame has to use the overload that
  // takes both.
  const ImageInterpretation interpretation = n == 1   ? ImageInterpretation::Grayscale
                                             : n == 3 ? ImageInterpretation::Rgb
                                                      : ImageInterpretation::Multichannel;
  return interlace(std::move(frames), interpretation, false);
}

}  // namespace tamrel
