#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/ImageType.h>
#include <tamrel/Vector.h>

namespace tamrel {

// How the channels of a pixel are read.
enum class ImageInterpretation : int32_t {
  Unknown = 0,       // 1 channel
  Grayscale = 1,     // 1 channel
  Rgb = 2,           // 3 channels
  Label = 3,         // 1 channel
  Binary = 4,        // 1 channel
  Multichannel = 5,  // any number of channels
};

// The three axis directions of an image in space: a plain value, copied byte-wise.
struct TAMREL_API SpatialDirections {
  Vector3d columnDirection;
  Vector3d rowDirection;
  Vector3d sliceDirection;

  // The unit axes (1,0,0), (0,1,0), (0,0,1).
  SpatialDirections() noexcept;
  // The slice direction is column x row, scaled to unit length. Throws InvalidArgument for a
  // zero direction or for two directions that are not orthogonal.
  SpatialDirections(const Vector3d& column, const Vector3d& row);

  // "[(1, 0, 0), (0, 1, 0), (0, 0, 1)]": column, row, slice.
  std::string toString() const;
  // Exact element-wise equality of the three directions.
  bool operator==(const SpatialDirections& other) const;
};
static_assert(sizeof(SpatialDirections) == 3 * sizeof(Vector3d) && sizeof(Vector3d) == 24,
              "SpatialDirections is three Vector3d, nothing else");
static_assert(std::is_trivially_copyable<SpatialDirections>::value &&
                  std::is_trivially_destructible<SpatialDirections>::value &&
                  std::is_standard_layout<SpatialDirections>::value,
              "SpatialDirections is copied member by member and freed without a destructor");

// Where an image lies in space: origin, spacing between samples, axis directions and the unit of
// all of them.
class TAMREL_API SpatialCalibrationProperty {
 public:
  // Origin (0,0,0), spacing (1,1,1), unit axes, empty unit.
  SpatialCalibrationProperty();
  explicit SpatialCalibrationProperty(const Vector3d& origin);
  // The constructors taking a spacing throw InvalidArgument unless every component is positive.
  SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing);
  SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing,
                             const SpatialDirections& directions);
  SpatialCalibrationProperty(const Vector3d& origin, const Vector3d& spacing,
                             const SpatialDirections& directions, const std::string& unit);
  SpatialCalibrationProperty(const SpatialCalibrationProperty& other);
  SpatialCalibrationProperty& operator=(const SpatialCalibrationProperty& other);
  ~SpatialCalibrationProperty();

  const Vector3d& origin() const;
  const Vector3d& spacing() const;
  const SpatialDirections& directions() const;
  const std::string& unit() const;

  void setOrigin(const Vector3d& origin);
  // Throws InvalidArgument unless every component is positive; the spacing is then unchanged.
  void setSpacing(const Vector3d& spacing);
  void setDirections(const SpatialDirections& directions);
  void setUnit(const std::string& unit);

  // "origin (0, 0, 0), spacing (1, 1, 1), directions [...], unit \"mm\"".
  std::string toString() const;
  bool operator==(const SpatialCalibrationProperty& other) const;

 private:
  Vector3d origin_;
  Vector3d spacing_;
  SpatialDirections directions_;
  std::string unit_;
};

// How the samples of an image are read: the meaning of its axes and channels, its bit depth and
// the range its values cover.
class TAMREL_API ImageInfoProperty {
 public:
  // Channels of an interpretation; 0 for Multichannel (any number). Throws InvalidArgument for
  // a value outside ImageInterpretation.
  static size_t channelCount(ImageInterpretation interpretation);

  // Throws InvalidArgument for an interpretation outside the enumeration, a bit depth of 0 or
  // above 64, or a range whose minimum exceeds its maximum.
  ImageInfoProperty(ImageType axes, ImageInterpretation interpretation, bool alpha, size_t bitDepth,
                    const Vector2d& valueRange);
  // Bit depth and value range of the element type. Throws InvalidArgument for a non-numeric
  // type and for an interpretation outside the enumeration.
  ImageInfoProperty(ImageType axes, ImageInterpretation interpretation, bool alpha, DataType type);
  // Axes ImageTypeId::IMAGE; the interpretation follows the element count: 1 Grayscale, 3 Rgb,
  // 4 Rgb with alpha, any other Multichannel. Throws InvalidArgument for a non-numeric type.
  explicit ImageInfoProperty(DataType type);
  ImageInfoProperty(ImageType axes, DataType type);
  ImageInfoProperty(const ImageInfoProperty& other);
  ImageInfoProperty& operator=(const ImageInfoProperty& other);
  ~ImageInfoProperty();

  ImageType axesInterpretation() const;
  void setAxesInterpretation(ImageType axes);
  ImageInterpretation interpretation() const;
  bool hasAlpha() const;
  size_t bitDepth() const;
  Vector2d valueRange() const;
  // The setters check as the first constructor does and leave the object unchanged on a throw.
  void setInterpretation(ImageInterpretation interpretation);
  void setAlpha(bool alpha);
  void setBitDepth(size_t bitDepth);
  void setValueRange(const Vector2d& valueRange);

  // "axes <axes>, interpretation Grayscale, alpha false, bit depth 8, range (0, 255)".
  std::string toString() const;
  bool operator==(const ImageInfoProperty& other) const;

 private:
  ImageType axes_;
  ImageInterpretation interpretation_;
  bool alpha_;
  size_t bitDepth_;
  Vector2d valueRange_;
};

// A spatial calibration and an image information, shared by the views that carry them. The two
// parts are plain members handed out by reference: a change through a reference is a change of
// the object itself.
class TAMREL_API ImageProperties {
 public:
  ImageProperties(const SpatialCalibrationProperty& calibration, const ImageInfoProperty& imageInfo);
  // An independent copy.
  ImageProperties(const ImageProperties& other);
  ImageProperties& operator=(const ImageProperties& other);
  ~ImageProperties();

  SpatialCalibrationProperty& calibration();
  const SpatialCalibrationProperty& calibration() const;
  ImageInfoProperty& imageInfo();
  const ImageInfoProperty& imageInfo() const;

  // "calibration {...}, image info {...}".
  std::string toString() const;
  // True when the type is numeric, the axes count the shape's dimensions, the channels (one more
  // with alpha; any for Multichannel) the type's elements, and the bit depth does not exceed the
  // type's.
  bool isCompatibleWith(const VectorXu64& shape, DataType type) const;
  bool operator==(const ImageProperties& other) const;

  // Default calibration and ImageInfoProperty(type); empty for a non-numeric type.
  static std::shared_ptr<ImageProperties> fromDataType(DataType type);
  static std::shared_ptr<ImageProperties> fromProperties(const SpatialCalibrationProperty& calibration,
                                                         const ImageInfoProperty& imageInfo);
  // A copy of base with one part replaced. Throws InvalidArgument for an empty base.
  static std::shared_ptr<ImageProperties> fromProperties(std::shared_ptr<const ImageProperties> base,
                                                         const SpatialCalibrationProperty& calibration);
  static std::shared_ptr<ImageProperties> fromProperties(std::shared_ptr<const ImageProperties> base,
                                                         const ImageInfoProperty& imageInfo);
  std::shared_ptr<ImageProperties> clone() const;

 private:
  SpatialCalibrationProperty calibration_;
  ImageInfoProperty imageInfo_;
};

}  // namespace tamrel
