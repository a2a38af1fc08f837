#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageType.h>
#include <tamrel/Metadata.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>
#include <tamrel/View.h>

namespace tamrel {

// An n-dimensional image: a shape (one extent per axis), an element type, shared image
// properties and metadata, and capabilities.
//
// Elements in caller buffers: each dtype.byteCount() bytes, components interleaved; a region
// lies densely, first axis fastest. An index or a region of another dimension count or outside
// the shape gives InvalidArgument; a read of a write-only image, a write (setters included) of a
// read-only one, NotImplemented.
//
// The property getters and setters work through properties(), which every holder shares, inside
// guarded(); on an image without properties they throw Error ("image has no properties").
class TAMREL_API ImageView : public View {
 public:
  ~ImageView() override;

  virtual ImageCapabilitySet capabilities() const = 0;
  virtual const VectorXu64& shape() const = 0;
  virtual DataType type() const = 0;
  // Empty when the image has none.
  virtual std::shared_ptr<ImageProperties> properties() const = 0;
  virtual std::shared_ptr<MetadataNode> metadata() const = 0;
  virtual void read(const VectorXu64& index, void* destination) = 0;
  virtual void readRegion(const RegionXu64& region, void* destination) = 0;
  // An empty pointer removes them. InvalidArgument for properties that do not fit the image.
  virtual void setProperties(std::shared_ptr<ImageProperties> properties) = 0;
  // An empty pointer removes it. The node is shared, not copied.
  virtual void setMetadata(std::shared_ptr<MetadataNode> metadata) = 0;
  virtual void write(const VectorXu64& index, const void* source) = 0;
  virtual void writeRegion(const RegionXu64& region, const void* source) = 0;
  // A new shape and type of the same bytes: InvalidArgument when the byte size differs,
  // NotImplemented for an image without the Reshape capability.
  virtual void reshape(const VectorXu64& shape, DataType type) = 0;
  // Runs work under the guard the image keeps over its calls, if any: a thread-safe image holds
  // its lock until work returns, and work may call the image again. The property getters and
  // setters below run in it. By default, and for an image without a guard, just work(context).
  // The work is a function and its context, so that no call allocates; underGuard() takes a
  // callable.
  using GuardedWork = void (*)(void* context);
  virtual void guarded(GuardedWork work, void* context) const;
  // The pixels in memory, contiguous, where the image has them (RawBuffer); null otherwise.
  virtual void* rawBuffer() = 0;

  template <class F>
  void underGuard(F&& work) const {
    auto* callable = std::addressof(work);
    guarded([](void* context) { (*static_cast<decltype(callable)>(context))(); },
            const_cast<void*>(static_cast<const void*>(callable)));
  }

  size_t dimensionCount() const { return shape().size(); }
  // Whether every flag of flags is among the capabilities.
  bool support(ImageCapabilitySet flags) const {
    return (capabilities().value() & flags.value()) == flags.value();
  }

  // "ImageView([4, 3], <type>)".
  std::string toString() const;

  ImageInterpretation imageInterpretation() const;
  ImageType axesInterpretation() const;
  Vector3d spatialOrigin() const;
  Vector3d spatialSpacing() const;
  std::string spatialUnit() const;
  // A reference to the calling thread's copy of the directions, taken under the image's guard;
  // valid until the thread asks any image again.
  const SpatialDirections& spatialDirections() const;
  size_t bitDepth() const;
  bool hasAlpha() const;
  Vector2d valueRange() const;

  // The setters check as the properties do (InvalidArgument), and besides: axes must count the
  // image's dimensions, the bit depth must not exceed that of the type.
  void setImageInterpretation(ImageInterpretation interpretation);
  void setAxesInterpretation(const ImageType axes);
  void setSpatialOrigin(const Vector3d& origin);
  void setSpatialSpacing(const Vector3d& spacing);
  void setSpatialUnit(const std::string& unit);
  void setSpatialDirections(const SpatialDirections& directions);
  void setBitDepth(size_t bitDepth);
  void setAlpha(bool alpha);
  void setValueRange(const Vector2d& valueRange);

  // The extensions, or empty.
  std::shared_ptr<TilingInfoExtension> tilingInfo() const;
  std::shared_ptr<ParallelAccessExtension> parallelAccess() const;

 protected:
  ImageView() = default;
};

// The levels of a level-of-detail image: the first and the last, inclusive.
using LevelRange = Vector<uint64_t, 2>;
static_assert(sizeof(LevelRange) == 16 && std::is_trivially_copyable<LevelRange>::value &&
                  std::is_trivially_destructible<LevelRange>::value,
              "a level range is a plain 16-byte value");

// An image at several resolutions; each level is an image view.
class TAMREL_API LodImageView : public View {
 public:
  ~LodImageView() override;

  virtual const LevelRange& levelRange() const = 0;
  // InvalidArgument for a level outside the range.
  virtual std::shared_ptr<ImageView> resolution(uint64_t level) const = 0;

  // "LodImageView(levels 0 to 2)".
  std::string toString() const;

 protected:
  LodImageView() = default;
};

// Tells images among views, and makes restricted images.
class TAMREL_API ImageViewProvider {
 public:
  static bool isImage(std::shared_ptr<View> view) noexcept {
    return dynamic_cast<ImageView*>(view.get()) != nullptr;
  }
  // The image, sharing ownership with view; empty when view is not an image.
  static std::shared_ptr<ImageView> toImage(std::shared_ptr<View> view) noexcept {
    return std::dynamic_pointer_cast<ImageView>(view);
  }
  // Live views of image without the Write, or without the Read, capability; they share the
  // image's pixels, properties and metadata. InvalidArgument for an empty image.
  static std::shared_ptr<ImageView> toReadOnly(std::shared_ptr<ImageView> image);
  static std::shared_ptr<ImageView> toWriteOnly(std::shared_ptr<ImageView> image);
};

// Tells level-of-detail images among views.
class TAMREL_API LodImageViewProvider {
 public:
  static bool isLodImage(std::shared_ptr<View> view) noexcept {
    return dynamic_cast<LodImageView*>(view.get()) != nullptr;
  }
  static std::shared_ptr<LodImageView> toLodImage(std::shared_ptr<View> view) noexcept {
    return std::dynamic_pointer_cast<LodImageView>(view);
  }
};

}  // namespace tamrel
