// The image view's library members: the property getters and setters over the shared image
// properties, the extension getters, read-only and write-only views, and the default
// properties of new images.
#include <functional>
#include <utility>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>

#include "internal/Images.h"

namespace tamrel {

namespace {

ImageCapabilitySet capability(ImageCapability flag) { return ImageCapabilitySet(flag); }

// f(properties) under the image's guard; Error when the image has none.
template <class F>
auto reading(const ImageView& image, F&& f) -> decltype(f(std::declval<const ImageProperties&>())) {
  using Result = decltype(f(std::declval<const ImageProperties&>()));
  // The result leaves the guarded lambda through this variable, so the type that f returns must be
  // default constructible and assignable.
  Result result{};
  image.underGuard([&] {
    // The properties are fetched inside the guard and not before it, so that the pointer and the
    // values read through it belong to the same locked state.
    const std::shared_ptr<const ImageProperties> properties = image.properties();
    if (!properties) throw Error("image has no properties");
    result = f(*properties);
  });
  return result;
}

// change(properties) under the image's guard; NotImplemented for a read-only image, Error for
// an image without properties.
template <class F>
void changing(ImageView& image, F&& change) {
  // The capability is tested before the guard is entered, so a read-only image is refused without
  // its properties being touched.
  if (!image.support(capability(ImageCapability::Write))) throw NotImplemented("image is read-only");
  image.underGuard([&] {
    // Fetching inside the guard is essential here: outside it a thread-safe image hands out a
    // clone of its properties, and a change made to that clone would not reach the image.
    const std::shared_ptr<ImageProperties> properties = image.properties();
    if (!properties) throw Error("image has no properties");
    change(*properties);
  });
}

}  // namespace

ImageView::~ImageView() = default;

// The default runs the work at once and takes no lock. An image that needs one overrides this and
// holds the lock around the call; the context pointer carries the caller's state to the plain work
// function.
void ImageView::guarded(GuardedWork work, void* context) const { work(context); }

std::string ImageView::toString() const { return "ImageView(" + shape().toString() + ", " + type().toString() + ")"; }

ImageInterpretation ImageView::imageInterpretation() const {
  return reading(*this, [](const ImageProperties& p) { return p.imageInfo().interpretation(); });
}
ImageType ImageView::axesInterpretation() const {
  return reading(*this, [](const ImageProperties& p) { return p.imageInfo().axesInterpretation(); });
}
Vector3d ImageView::spatialOrigin() const {
  return reading(*this, [](const ImageProperties& p) { return p.calibration().origin(); });
}
Vector3d ImageView::spatialSpacing() const {
  return reading(*this, [](const ImageProperties& p) { return p.calibration().spacing(); });
}
std::string ImageView::spatialUnit() const {
  return reading(*this, [](const ImageProperties& p) { return p.calibration().unit(); });
}
// A copy, since the properties may change as soon as the guard is released.
const SpatialDirections& ImageView::spatialDirections() const {
  // There is one copy per thread, shared by all images, so the returned reference shows new values
  // after the next call on the same thread, even when that call is for another image.
  thread_local SpatialDirections copy;
  copy = reading(*this, [](const ImageProperties& p) { return p.calibration().directions(); });
  return copy;
}
size_t ImageView::bitDepth() const {
  return reading(*this, [](const ImageProperties& p) { return p.imageInfo().bitDepth(); });
}
bool ImageView::hasAlpha() const {
  return reading(*this, [](const ImageProperties& p) { return p.imageInfo().hasAlpha(); });
}
Vector2d ImageView::valueRange() const {
  return reading(*this, [](const ImageProperties& p) { return p.imageInfo().valueRange(); });
}

void ImageView::setImageInterpretation(ImageInterpretation interpretation) {
  changing(*this, [&](ImageProperties& p) { p.imageInfo().setInterpretation(interpretation); });
}
void ImageView::setAxesInterpretation(const ImageType axes) {
  // The axis count is compared within the guarded change, so the check and the assignment see the
  // same image, and a mismatch throws before anything is modified.
  changing(*this, [&](ImageProperties& p) {
    if (axes.dimensionCount() != dimensionCount())
      throw InvalidArgument("axes " + axes.toString() + " for an image of " + std::to_string(dimensionCount()) +
                            " dimensions");
    p.imageInfo().setAxesInterpretation(axes);
  });
}
void ImageView::setSpatialOrigin(const Vector3d& origin) {
  changing(*this, [&](ImageProperties& p) { p.calibration().setOrigin(origin); });
}
void ImageView::setSpatialSpacing(const Vector3d& spacing) {
  changing(*this, [&](ImageProperties& p) { p.calibration().setSpacing(spacing); });
}
void ImageView::setSpatialUnit(const std::string& unit) {
  changing(*this, [&](ImageProperties& p) { p.calibration().setUnit(unit); });
}
void ImageView::setSpatialDirections(const SpatialDirections& directions) {
  changing(*this, [&](ImageProperties& p) { p.calibration().setDirections(directions); });
}
void ImageView::setBitDepth(size_t bitDepth) {
  // The depth may be smaller than the storage but not zero or larger: 12 is accepted for 16-bit
  // elements, 17 throws.
  changing(*this, [&](ImageProperties& p) {
    if (bitDepth == 0 || bitDepth > type().bitDepth())
      throw InvalidArgument("bit depth " + std::to_string(bitDepth) + " for elements of " +
                            std::to_string(type().bitDepth()) + " bits");
    p.imageInfo().setBitDepth(bitDepth);
  });
}
void ImageView::setAlpha(bool alpha) {
  changing(*this, [&](ImageProperties& p) { p.imageInfo().setAlpha(alpha); });
}
void ImageView::setValueRange(const Vector2d& valueRange) {
  changing(*this, [&](ImageProperties& p) { p.imageInfo().setValueRange(valueRange); });
}

// The extension is looked up by its id in the generic extension store and then cast to its own
// type, so the typed getters need no state besides that store.
std::shared_ptr<TilingInfoExtension> ImageView::tilingInfo() const {
  return TilingInfoExtension::cast(extension(TilingInfoExtension::EXTENSION_ID));
}
std::shared_ptr<ParallelAccessExtension> ImageView::parallelAccess() const {
  return ParallelAccessExtension::cast(extension(ParallelAccessExtension::EXTENSION_ID));
}

namespace internal {

// Two and three dimensions use the predefined lists. Other counts take a prefix of the fixed
// order, so 1 gives [Column], 4 gives [Column, Row, Slice, Channel] and 0 gives an empty list;
// more than 5 throws, since there are no further dimensions to assign.
ImageType defaultAxes(size_t dimensionCount) {
  if (dimensionCount == 2) return ImageTypeId::IMAGE;
  if (dimensionCount == 3) return ImageTypeId::VOLUME;
  static const ImageDimension order[] = {ImageDimension::Column, ImageDimension::Row, ImageDimension::Slice,
                                         ImageDimension::Channel, ImageDimension::Sequence};
  if (dimensionCount > 5)
    throw InvalidArgument("no default axes for " + std::to_string(dimensionCount) + " dimensions");
  ImageType axes;
  for (size_t i = 0; i < dimensionCount; ++i) axes.add(order[i]);
  return axes;
}

std::shared_ptr<ImageProperties> defaultProperties(const VectorXu64& shape, DataType type) {
  // Returning null here, and not letting defaultAxes() throw, allows an image with a non-numeric
  // type or more than five axes to exist without properties. Callers must be ready for the null.
  if (!type.isNumeric() || shape.size() > 5) return nullptr;
  return std::make_shared<ImageProperties>(SpatialCalibrationProperty(),
                                           ImageInfoProperty(defaultAxes(shape.size()), type));
}

// The null check happens once here, after the move into source_, so the forwarding methods can use
// the pointer without testing it.
ImageWrapper::ImageWrapper(std::shared_ptr<ImageView> source) : source_(std::move(source)) {
  if (!source_) throw InvalidArgument("image is null");
}
ImageWrapper::~ImageWrapper() = default;

// The two capabilities are withdrawn to match this class's reshape(), which throws, and
// rawBuffer(), which returns null. A subclass that supports them again must override all of these
// together.
ImageCapabilitySet ImageWrapper::capabilities() const {
  ImageCapabilitySet set = source_->capabilities();
  set.remove(capability(ImageCapability::Reshape));
  set.remove(capability(ImageCapability::RawBuffer));
  return set;
}
const VectorXu64& ImageWrapper::shape() const { return source_->shape(); }
DataType ImageWrapper::type() const { return source_->type(); }
std::shared_ptr<ImageProperties> ImageWrapper::properties() const { return source_->properties(); }
std::shared_ptr<MetadataNode> ImageWrapper::metadata() const { return source_->metadata(); }
void ImageWrapper::read(const VectorXu64& index, void* destination) { source_->read(index, destination); }
void ImageWrapper::readRegion(const RegionXu64& region, void* destination) {
  source_->readRegion(region, destination);
}
// Properties and metadata set through a wrapper go to the source, so they change for everyone who
// uses it, unless a subclass keeps its own.
void ImageWrapper::setProperties(std::shared_ptr<ImageProperties> properties) {
  source_->setProperties(std::move(properties));
}
void ImageWrapper::setMetadata(std::shared_ptr<MetadataNode> metadata) { source_->setMetadata(std::move(metadata)); }
void ImageWrapper::write(const VectorXu64& index, const void* source) { source_->write(index, source); }
void ImageWrapper::writeRegion(const RegionXu64& region, const void* source) {
  source_->writeRegion(region, source);
}
void ImageWrapper::reshape(const VectorXu64&, DataType) { throw NotImplemented("a derived image cannot be reshaped"); }
// Forwarding the guard makes a wrapper around a thread-safe image run its property work under that
// image's lock.
void ImageWrapper::guarded(GuardedWork work, void* context) const { source_->guarded(work, context); }
void* ImageWrapper::rawBuffer() { return nullptr; }

namespace {

// A live view of an image without one of Read and Write.
class RestrictedImage final : public ImageWrapper {
 public:
  RestrictedImage(std::shared_ptr<ImageView> source, ImageCapability refused, const char* name)
      : ImageWrapper(std::move(source)), refused_(refused) {
    // The constructor parameter was moved into the base and is empty by now, so the parent is
    // taken from the base's accessor; the qualified name is needed because the parameter hides it.
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 makeViewOrigin(DataOrigin::Derived, name, {ImageWrapper::source()}));
  }

  // The refused capability is taken out on top of those the base withdraws, so that the announced
  // set agrees with the calls that throw.
  ImageCapabilitySet capabilities() const override {
    ImageCapabilitySet set = ImageWrapper::capabilities();
    set.remove(capability(refused_));
    return set;
  }
  void read(const VectorXu64& index, void* destination) override {
    readable();
    ImageWrapper::read(index, destination);
  }
  void readRegion(const RegionXu64& region, void* destination) override {
    readable();
    ImageWrapper::readRegion(region, destination);
  }
  // Setting properties or metadata counts as writing, so a read-only view refuses it. Their
  // getters are not overridden and still work on a write-only view.
  void setProperties(std::shared_ptr<ImageProperties> properties) override {
    writable();
    ImageWrapper::setProperties(std::move(properties));
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override {
    writable();
    ImageWrapper::setMetadata(std::move(metadata));
  }
  void write(const VectorXu64& index, const void* source) override {
    writable();
    ImageWrapper::write(index, source);
  }
  void writeRegion(const RegionXu64& region, const void* source) override {
    writable();
    ImageWrapper::writeRegion(region, source);
  }

 private:
  // Has to run before a read is forwarded, since the source itself may well allow it.
  void readable() const {
    if (refused_ == ImageCapability::Read) throw NotImplemented("image is write-only");
  }
  void writable() const {
    if (refused_ == ImageCapability::Write) throw NotImplemented("image is read-only");
  }

  // Holds Read or Write, fixed for the life of the view; readable() and writable() each react to
  // one of the two.
  const ImageCapability refused_;
};

}  // namespace
}  // namespace internal

// No pixels are copied: the view forwards to the image, so later changes made to the image
// directly show through it.
std::shared_ptr<ImageView> ImageViewProvider::toReadOnly(std::shared_ptr<ImageView> image) {
  return std::make_shared<internal::RestrictedImage>(std::move(image), ImageCapability::Write, "toReadOnly");
}

std::shared_ptr<ImageView> ImageViewProvider::toWriteOnly(std::shared_ptr<ImageView> image) {
  return std::make_shared<internal::RestrictedImage>(std::move(image), ImageCapability::Read, "toWriteOnly");
}

}  // namespace tamrel
