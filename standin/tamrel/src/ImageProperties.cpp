/*
 * Holds the metadata that goes with an image: where its grid lies in space, and how its elements
 * are to be read. The small helpers in the unnamed namespace either pass a valid value through or
 * throw InvalidArgument, so constructors and setters can check and store in one expression. A
 * calibration combines origin, spacing, directions and unit, while the image info combines axes,
 * interpretation, alpha, bit depth and value range. ImageProperties owns one of each by value,
 * compares them with a shape and element type on request, and builds new shared objects from a
 * data type or from parts of an existing one.
 */
#include <tamrel/Error.h>
#include <tamrel/ImageProperties.h>

#include <charconv>
#include <cmath>

namespace tamrel {

namespace {

// Shortest text that reads back as the same double.
std::string number(double value) {
  // The shortest round-trip form of a double takes at most 24 characters, as in
  // -2.2250738585072014e-308, so 32 leaves room to spare. A smaller buffer could make to_chars
  // fail, and the result code is not examined.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero, so the end pointer it returns must mark the length.
  return std::string(text, result.ptr);
}

// Gives text such as "(1, 0.5, 2)", used both by the toString methods and in error messages.
template <size_t N>
std::string tuple(const Vector<double, N>& v) {
  std::string text = "(";
  for (size_t i = 0; i < N; ++i) {
    if (i) text += ", ";
    text += number(v.at(i));
  }
  return text + ")";
}

// Exact comparison without a tolerance. A NaN component makes two vectors differ, even a vector
// and itself, while 0.0 and -0.0 count as equal.
template <size_t N>
bool same(const Vector<double, N>& a, const Vector<double, N>& b) {
  for (size_t i = 0; i < N; ++i)
    if (!(a.at(i) == b.at(i))) return false;
  return true;
}

double dot3(const Vector3d& a, const Vector3d& b) {
  return a.at(0) * b.at(0) + a.at(1) * b.at(1) + a.at(2) * b.at(2);
}

Vector3d axis(double x, double y, double z) noexcept {
  Vector3d v;
  v.setAt(0, x);
  v.setAt(1, y);
  v.setAt(2, z);
  return v;
}

// Returns its own argument by reference, so the result lives only as long as the caller's vector;
// the callers here copy it into a member at once.
const Vector3d& checkedSpacing(const Vector3d& spacing) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  // Infinity passes that test and needs the second one.
  for (size_t i = 0; i < 3; ++i)
    if (!(spacing.at(i) > 0.0) || !std::isfinite(spacing.at(i)))
      throw InvalidArgument("spacing " + tuple(spacing) + " is not positive");
  return spacing;
}

// An enum can hold a number that was cast into it, so the range is tested on the integer value.
// This relies on Unknown being the lowest enumerator and Multichannel the highest; one added
// outside those ends would be refused.
ImageInterpretation checkedInterpretation(ImageInterpretation interpretation) {
  const auto value = static_cast<int32_t>(interpretation);
  if (value < static_cast<int32_t>(ImageInterpretation::Unknown) ||
      value > static_cast<int32_t>(ImageInterpretation::Multichannel))
    throw InvalidArgument("invalid image interpretation " + std::to_string(value));
  return interpretation;
}

size_t checkedBitDepth(size_t bitDepth) {
  if (bitDepth == 0 || bitDepth > 64)
    throw InvalidArgument("invalid bit depth " + std::to_string(bitDepth));
  return bitDepth;
}

// Equal bounds are accepted, so (5, 5) is a valid range. The negated comparison also refuses a
// range with NaN at either end.
const Vector2d& checkedRange(const Vector2d& range) {
  if (!(range.at(0) <= range.at(1))) throw InvalidArgument("invalid value range " + tuple(range));
  return range;
}

DataType checkedNumeric(DataType type) {
  if (!type.isNumeric()) throw InvalidArgument("image elements of type " + type.toString() + " are not numeric");
  return type;
}

// Derives a default from the element count alone. Four elements give Rgb as three do, because the
// fourth is treated as alpha by the constructor that calls this; two, or five and more, give
// Multichannel.
ImageInterpretation interpretationOf(DataType type) {
  switch (type.elementCount()) {
    case 1: return ImageInterpretation::Grayscale;
    case 3:
    case 4: return ImageInterpretation::Rgb;
    default: return ImageInterpretation::Multichannel;
  }
}

const char* nameOf(ImageInterpretation interpretation) {
  switch (interpretation) {
    case ImageInterpretation::Unknown: return "Unknown";
    case ImageInterpretation::Grayscale: return "Grayscale";
    case ImageInterpretation::Rgb: return "Rgb";
    case ImageInterpretation::Label: return "Label";
    case ImageInterpretation::Binary: return "Binary";
    case ImageInterpretation::Multichannel: return "Multichannel";
  }
  // Reached by a value that matches no case; without it the function would run off its end, which
  // is undefined behaviour.
  return "?";
}

}  // namespace

// ---- SpatialDirections ---------------------------------------------------------------------

SpatialDirections::SpatialDirections() noexcept
    : columnDirection(axis(1, 0, 0)), rowDirection(axis(0, 1, 0)), sliceDirection(axis(0, 0, 1)) {}

// Column and row are stored exactly as passed, not scaled to unit length, whereas the slice
// direction is computed as a unit vector. Two objects whose columns differ only in length
// therefore compare unequal.
SpatialDirections::SpatialDirections(const Vector3d& column, const Vector3d& row)
    : columnDirection(column), rowDirection(row) {
  // Lengths without overflow or underflow, so that very long or very short directions work too.
  const double c = std::hypot(column.at(0), column.at(1), column.at(2));
  const double r = std::hypot(row.at(0), row.at(1), row.at(2));
  // The negated tests catch NaN lengths too. The message names the column if that is the bad one,
  // or if both are, and otherwise the row.
  if (!(c > 0.0) || !(r > 0.0) || !std::isfinite(c) || !std::isfinite(r))
    throw InvalidArgument("direction " + tuple(c > 0.0 && std::isfinite(c) ? row : column) +
                          " is zero or not finite");
  // The test and the cross product on unit vectors.
  const Vector3d u = axis(column.at(0) / c, column.at(1) / c, column.at(2) / c);
  const Vector3d v = axis(row.at(0) / r, row.at(1) / r, row.at(2) / r);
  // For unit vectors the dot product is the cosine of the angle between them, so the limit does
  // not depend on the input lengths. It allows a deviation of about 1e-6 radians from a right
  // angle.
  if (std::fabs(dot3(u, v)) > 1e-6)
    throw InvalidArgument("directions " + tuple(column) + " and " + tuple(row) + " are not orthogonal");
  // Cross product u x v, whose order fixes the handedness. Column (2, 0, 0) and row (0, 3, 0)
  // become u = (1, 0, 0) and v = (0, 1, 0), giving (0, 0, 1) as in the default directions;
  // swapping the operands would give (0, 0, -1).
  const double x = u.at(1) * v.at(2) - u.at(2) * v.at(1);
  const double y = u.at(2) * v.at(0) - u.at(0) * v.at(2);
  const double z = u.at(0) * v.at(1) - u.at(1) * v.at(0);
  // The orthogonality test above keeps this length close to 1, so the division cannot be by zero
  // and only removes the small remaining error.
  const double s = std::hypot(x, y, z);
  sliceDirection = axis(x / s, y / s, z / s);
}

std::string SpatialDirections::toString() const {
  return "[" + tuple(columnDirection) + ", " + tuple(rowDirection) + ", " + tuple(sliceDirection) + "]";
}

bool SpatialDirections::operator==(const SpatialDirections& other) const {
  return same(columnDirection, other.columnDirection) && same(rowDirection, other.rowDirection) &&
         same(sliceDirection, other.sliceDirection);
}

// ---- SpatialCalibrationProperty ------------------------------------------------------------

SpatialCalibrationProperty::SpatialCalibrationProperty() : spacing_(axis(1, 1, 1)) {}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin)
    : origin_(origin), spacing_(axis(1, 1, 1)) {}

// Only the spacing is checked; the origin is stored as given.
SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing)
    : origin_(origin), spacing_(checkedSpacing(spacing)) {}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing,
                                                       const SpatialDirections& directions)
    : origin_(origin), spacing_(checkedSpacing(spacing)), directions_(directions) {}

SpatialCalibrationProperty::SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing,
                                                       const SpatialDirections& directions,
                                                       const std::string& unit)
    : origin_(origin), spacing_(checkedSpacing(spacing)), directions_(directions), unit_(unit) {}

SpatialCalibrationProperty::SpatialCalibrationProperty(const SpatialCalibrationProperty& other) = default;
SpatialCalibrationProperty& SpatialCalibrationProperty::operator=(const SpatialCalibrationProperty& other) =
    default;
SpatialCalibrationProperty::~SpatialCalibrationProperty() = default;

const Vector3d& SpatialCalibrationProperty::origin() const { return origin_; }
const Vector3d& SpatialCalibrationProperty::spacing() const { return spacing_; }
const SpatialDirections& SpatialCalibrationProperty::directions() const { return directions_; }
const std::string& SpatialCalibrationProperty::unit() const { return unit_; }

void SpatialCalibrationProperty::setOrigin(const Vector3d& origin) { origin_ = origin; }
// The check runs before the assignment, so a rejected spacing leaves the old one in place. The
// checked setters of ImageInfoProperty behave the same way.
void SpatialCalibrationProperty::setSpacing(const Vector3d& spacing) { spacing_ = checkedSpacing(spacing); }
void SpatialCalibrationProperty::setDirections(const SpatialDirections& directions) { directions_ = directions; }
void SpatialCalibrationProperty::setUnit(const std::string& unit) { unit_ = unit; }

std::string SpatialCalibrationProperty::toString() const {
  return "origin " + tuple(origin_) + ", spacing " + tuple(spacing_) + ", directions " +
         directions_.toString() + ", unit \"" + unit_ + "\"";
}

// The unit is compared as text and nothing is converted, so equal geometry expressed in different
// units is not equal.
bool SpatialCalibrationProperty::operator==(const SpatialCalibrationProperty& other) const {
  return same(origin_, other.origin_) && same(spacing_, other.spacing_) && directions_ == other.directions_ &&
         unit_ == other.unit_;
}

// ---- ImageInfoProperty ---------------------------------------------------------------------

size_t ImageInfoProperty::channelCount(ImageInterpretation interpretation) {
  // Counts colour channels without alpha, which callers must add themselves. Zero for Multichannel
  // means that the number is not fixed, not that there are no channels.
  switch (checkedInterpretation(interpretation)) {
    case ImageInterpretation::Rgb: return 3;
    case ImageInterpretation::Multichannel: return 0;
    default: return 1;
  }
}

ImageInfoProperty::ImageInfoProperty(ImageType axes, ImageInterpretation interpretation, bool alpha,
                                     size_t bitDepth, const Vector2d& valueRange)
    : axes_(axes),
      interpretation_(checkedInterpretation(interpretation)),
      alpha_(alpha),
      bitDepth_(checkedBitDepth(bitDepth)),
      valueRange_(checkedRange(valueRange)) {}

// Takes bit depth and range from the element type, and throws if the type is not numeric. Members
// are initialised in the order the class declares them, so this check precedes the standardRange
// call only while bitDepth_ is declared before valueRange_.
ImageInfoProperty::ImageInfoProperty(ImageType axes, ImageInterpretation interpretation, bool alpha, DataType type)
    : axes_(axes),
      interpretation_(checkedInterpretation(interpretation)),
      alpha_(alpha),
      bitDepth_(checkedBitDepth(checkedNumeric(type).bitDepth())),
      valueRange_(DataType::standardRange(type)) {}

ImageInfoProperty::ImageInfoProperty(DataType type) : ImageInfoProperty(ImageTypeId::IMAGE, type) {}

// With four elements this yields Rgb plus alpha, which matches the 3 + 1 channels that
// isCompatibleWith expects.
ImageInfoProperty::ImageInfoProperty(ImageType axes, DataType type)
    : ImageInfoProperty(axes, interpretationOf(type), type.elementCount() == 4, type) {}

ImageInfoProperty::ImageInfoProperty(const ImageInfoProperty& other) = default;
ImageInfoProperty& ImageInfoProperty::operator=(const ImageInfoProperty& other) = default;
ImageInfoProperty::~ImageInfoProperty() = default;

ImageType ImageInfoProperty::axesInterpretation() const { return axes_; }
void ImageInfoProperty::setAxesInterpretation(ImageType axes) { axes_ = axes; }
ImageInterpretation ImageInfoProperty::interpretation() const { return interpretation_; }
bool ImageInfoProperty::hasAlpha() const { return alpha_; }
size_t ImageInfoProperty::bitDepth() const { return bitDepth_; }
Vector2d ImageInfoProperty::valueRange() const { return valueRange_; }

// Changes the interpretation alone; alpha, bit depth and value range keep their values and may
// need setting separately.
void ImageInfoProperty::setInterpretation(ImageInterpretation interpretation) {
  interpretation_ = checkedInterpretation(interpretation);
}
void ImageInfoProperty::setAlpha(bool alpha) { alpha_ = alpha; }
void ImageInfoProperty::setBitDepth(size_t bitDepth) { bitDepth_ = checkedBitDepth(bitDepth); }
void ImageInfoProperty::setValueRange(const Vector2d& valueRange) { valueRange_ = checkedRange(valueRange); }

std::string ImageInfoProperty::toString() const {
  return "axes " + axes_.toString() + ", interpretation " + nameOf(interpretation_) + ", alpha " +
         (alpha_ ? "true" : "false") + ", bit depth " + std::to_string(bitDepth_) + ", range " +
         tuple(valueRange_);
}

bool ImageInfoProperty::operator==(const ImageInfoProperty& other) const {
  return axes_ == other.axes_ && interpretation_ == other.interpretation_ && alpha_ == other.alpha_ &&
         bitDepth_ == other.bitDepth_ && same(valueRange_, other.valueRange_);
}

// ---- ImageProperties -----------------------------------------------------------------------

ImageProperties::ImageProperties(const SpatialCalibrationProperty& calibration, const ImageInfoProperty& imageInfo)
    : calibration_(calibration), imageInfo_(imageInfo) {}

ImageProperties::ImageProperties(const ImageProperties& other) = default;
ImageProperties& ImageProperties::operator=(const ImageProperties& other) = default;
ImageProperties::~ImageProperties() = default;

// Gives access to the stored object itself, so changes made through the reference alter these
// properties directly. The reference must not outlive this object.
SpatialCalibrationProperty& ImageProperties::calibration() { return calibration_; }
const SpatialCalibrationProperty& ImageProperties::calibration() const { return calibration_; }
ImageInfoProperty& ImageProperties::imageInfo() { return imageInfo_; }
const ImageInfoProperty& ImageProperties::imageInfo() const { return imageInfo_; }

std::string ImageProperties::toString() const {
  return "calibration {" + calibration_.toString() + "}, image info {" + imageInfo_.toString() + "}";
}

bool ImageProperties::isCompatibleWith(const VectorXu64& shape, DataType type) const {
  // The shape must have one entry for each dimension of the axes; the sizes themselves are not
  // looked at.
  if (!type.isNumeric() || imageInfo_.axesInterpretation().dimensionCount() != shape.size()) return false;
  const size_t channels = ImageInfoProperty::channelCount(imageInfo_.interpretation());
  // Rgb with alpha needs 3 + 1 = 4 elements, so a three-element type fails. For Multichannel the
  // count is 0 and the test is skipped, whatever the alpha flag says.
  if (channels != 0 && channels + (imageInfo_.hasAlpha() ? 1 : 0) != type.elementCount()) return false;
  // The element type may be wider than the stated depth but not narrower: 12 bits fit a type with
  // a bit depth of 16, while 16 do not fit one of 8.
  return imageInfo_.bitDepth() <= type.bitDepth();
}

bool ImageProperties::operator==(const ImageProperties& other) const {
  return calibration_ == other.calibration_ && imageInfo_ == other.imageInfo_;
}

std::shared_ptr<ImageProperties> ImageProperties::fromDataType(DataType type) {
  // Returns null for a non-numeric type, where the ImageInfoProperty constructor would throw, so
  // callers have to test the result.
  if (!type.isNumeric()) return nullptr;
  return std::make_shared<ImageProperties>(SpatialCalibrationProperty(), ImageInfoProperty(type));
}

std::shared_ptr<ImageProperties> ImageProperties::fromProperties(const SpatialCalibrationProperty& calibration,
                                                                 const ImageInfoProperty& imageInfo) {
  return std::make_shared<ImageProperties>(calibration, imageInfo);
}

// Replaces the calibration and copies the image info from base, which stays unchanged. The
// overload below does the reverse.
std::shared_ptr<ImageProperties> ImageProperties::fromProperties(std::shared_ptr<const ImageProperties> base,
                                                                 const SpatialCalibrationProperty& calibration) {
  if (!base) throw InvalidArgument("properties is null");
  return std::make_shared<ImageProperties>(calibration, base->imageInfo_);
}

std::shared_ptr<ImageProperties> ImageProperties::fromProperties(std::shared_ptr<const ImageProperties> base,
                                                                 const ImageInfoProperty& imageInfo) {
  if (!base) throw InvalidArgument("properties is null");
  return std::make_shared<ImageProperties>(base->calibration_, imageInfo);
}

// Both parts are held by value, so later changes to the copy do not reach the original.
std::shared_ptr<ImageProperties> ImageProperties::clone() const { return std::make_shared<ImageProperties>(*this); }

}  // namespace tamrel
