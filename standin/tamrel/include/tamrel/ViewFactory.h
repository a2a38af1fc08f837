#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <tamrel/Array.h>
#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageType.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>

namespace tamrel {

class DataFrameView;
class ImageView;
class MetadataNode;
class MultiImageView;
class RandomAccess;
class TensorView;

// Makes images. Common rules: an empty source view throws InvalidArgument; so do an empty shape,
// a zero extent and a type that cannot be stored as pixels. Empty properties are made from the
// data type, empty metadata means none. Every image made records the views it was made from.
// Images that only change how a source is seen (regions, axes, read access, a look-up table,
// locking) share the source's pixels; the others are new in-memory images.
class TAMREL_API ImageViewFactory {
 public:
  // A zeroed in-memory image.
  static std::shared_ptr<ImageView> allocate(const VectorXu64& shape, DataType type,
                                             std::shared_ptr<ImageProperties> properties,
                                             std::shared_ptr<MetadataNode> metadata);
  static std::shared_ptr<ImageView> allocate(const VectorXu64& shape, DataType type);

  // A zeroed image in the file at path (created or truncated), pixels stored raw, first axis
  // fastest. Without a path, in a temporary file removed with the image. Error when the file
  // cannot be made.
  static std::shared_ptr<ImageView> createOnDisk(const std::string& path, const VectorXu64& shape, DataType type,
                                                 std::shared_ptr<ImageProperties> properties,
                                                 std::shared_ptr<MetadataNode> metadata);
  static std::shared_ptr<ImageView> createOnDisk(const std::string& path, const VectorXu64& shape, DataType type);
  static std::shared_ptr<ImageView> createOnDisk(const VectorXu64& shape, DataType type,
                                                 std::shared_ptr<ImageProperties> properties,
                                                 std::shared_ptr<MetadataNode> metadata);
  static std::shared_ptr<ImageView> createOnDisk(const VectorXu64& shape, DataType type);

  // An in-memory image whose every element is a copy of the type.byteCount() bytes at value.
  static std::shared_ptr<ImageView> uniform(const VectorXu64& shape, DataType type, const void* value,
                                            std::shared_ptr<ImageProperties> properties,
                                            std::shared_ptr<const MetadataNode> metadata);
  static std::shared_ptr<ImageView> uniform(const VectorXu64& shape, DataType type, const void* value);

  // An image over the caller's buffer of bufferSize bytes, which must hold the pixels and
  // outlive the image; nothing is copied.
  static std::shared_ptr<ImageView> fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                               size_t bufferSize, std::shared_ptr<ImageProperties> properties,
                                               std::shared_ptr<MetadataNode> metadata);
  static std::shared_ptr<ImageView> fromBuffer(const VectorXu64& shape, DataType type, void* buffer,
                                               size_t bufferSize);

  // An image whose pixels are read and written through access, in layout order (first
  // dimension fastest when not given).
  static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> access, MemoryLayout layout,
                                                     const VectorXu64& shape, const DataType type,
                                                     std::shared_ptr<ImageProperties> properties,
                                                     std::shared_ptr<const MetadataNode> metadata);
  static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> access, MemoryLayout layout,
                                                     const VectorXu64& shape, const DataType type);
  static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> access,
                                                     const VectorXu64& shape, const DataType type,
                                                     std::shared_ptr<ImageProperties> properties,
                                                     std::shared_ptr<const MetadataNode> metadata);
  static std::shared_ptr<ImageView> fromRandomAccess(std::shared_ptr<RandomAccess> access,
                                                     const VectorXu64& shape, const DataType type);

  // The source's pixels with other properties and metadata (empty: the source's).
  static std::shared_ptr<ImageView> fromImageView(std::shared_ptr<ImageView> image,
                                                  std::shared_ptr<const ImageProperties> properties,
                                                  std::shared_ptr<const MetadataNode> metadata);

  // The tensor's elements as an image with these axes (without: IMAGE or VOLUME by dimension
  // count). NotImplemented for a tensor type that cannot be pixels.
  static std::shared_ptr<ImageView> fromTensor(std::shared_ptr<TensorView> tensor, AxesInterpretation axes);
  static std::shared_ptr<ImageView> fromTensor(std::shared_ptr<TensorView> tensor);

  static std::shared_ptr<ImageView> copyInMemory(std::shared_ptr<ImageView> image);
  static std::shared_ptr<ImageView> copyOnDisk(std::shared_ptr<ImageView> image);
  static std::shared_ptr<ImageView> copyOnDisk(std::shared_ptr<ImageView> image, const std::string& path);

  // Every component mapped linearly from the range from onto the range to, then clamped to
  // type.
  static std::shared_ptr<ImageView> adaptDynamicRange(std::shared_ptr<ImageView> image, DataType type,
                                                      const Vector2d& from, const Vector2d& to);
  // Every component converted to type, rounded and clamped.
  static std::shared_ptr<ImageView> adaptDataType(std::shared_ptr<ImageView> image, DataType type);
  // One component of every element.
  static std::shared_ptr<ImageView> extractChannel(std::shared_ptr<ImageView> image, size_t channel);
  // The region of the image, shared. Empty when the region does not meet the image;
  // InvalidArgument when it is partly outside.
  static std::shared_ptr<ImageView> extractRegion(std::shared_ptr<ImageView> image, const RegionXu64& region);
  // The region clipped to the image; empty when nothing remains.
  static std::shared_ptr<ImageView> extractAdjustedRegion(std::shared_ptr<ImageView> image,
                                                          const RegionXu64& region);
  // The image with other axes.
  static std::shared_ptr<ImageView> reinterpret(std::shared_ptr<ImageView> image, ImageType type);
  static std::shared_ptr<ImageView> reinterpretAxes(std::shared_ptr<ImageView> image,
                                                    const ImageDimension* dimensions, size_t count);
  // Every factor-th element on every axis.
  static std::shared_ptr<ImageView> subSample(std::shared_ptr<ImageView> image, size_t factor);
  // The image reversed along one axis.
  static std::shared_ptr<ImageView> flip(std::shared_ptr<ImageView> image, ImageDimension dimension);
  static std::shared_ptr<ImageView> flip(std::shared_ptr<ImageView> image, size_t axis);
  // The image with every call serialised.
  static std::shared_ptr<ImageView> makeThreadSafe(std::shared_ptr<ImageView> image);
  // The image carrying a copy of table; unsigned integer images of at most 16 bits, tables of at
  // least 2^bitDepth entries.
  static std::shared_ptr<ImageView> attachLut(std::shared_ptr<ImageView> image, const LookUpTable& table);
  // The Channel axis becomes the components of one element.
  static std::shared_ptr<ImageView> assembleChannels(std::shared_ptr<ImageView> image);
  // The components of an element become a new last Channel axis.
  static std::shared_ptr<ImageView> disassembleChannels(std::shared_ptr<ImageView> image);

  // Frames of equal shape and type joined along a new axis (Sequence when not given), inserted
  // at position (last when not given).
  static std::shared_ptr<ImageView> stack(std::shared_ptr<MultiImageView> frames, ImageDimension dimension);
  static std::shared_ptr<ImageView> stack(std::shared_ptr<MultiImageView> frames);
  static std::shared_ptr<ImageView> stack(std::shared_ptr<MultiImageView> frames, ImageDimension dimension,
                                          size_t position);
  // Single-component frames of equal shape and type as the components of one image.
  static std::shared_ptr<ImageView> interlace(std::shared_ptr<MultiImageView> frames,
                                              ImageInterpretation interpretation, bool alpha);
  static std::shared_ptr<ImageView> interlace(std::shared_ptr<MultiImageView> frames);
};

class TAMREL_API MultiImageViewFactory {
 public:
  // An empty, editable list.
  static std::shared_ptr<MultiImageView> create();
  // The count frames at frames, in order; an empty frame throws InvalidArgument.
  static std::shared_ptr<MultiImageView> createFromList(const std::shared_ptr<ImageView>* frames, size_t count);
  // One frame (a copy) per index along the axis, or along the dimension.
  static std::shared_ptr<MultiImageView> unstack(std::shared_ptr<ImageView> image, size_t axis);
  static std::shared_ptr<MultiImageView> unstack(std::shared_ptr<ImageView> image, ImageDimension dimension);
  // One frame per component.
  static std::shared_ptr<MultiImageView> deinterlace(std::shared_ptr<ImageView> image);
};

class TAMREL_API DataFrameViewFactory {
 public:
  // shape[0] columns named and typed from the arrays, of shape[1] empty rows.
  static std::shared_ptr<DataFrameView> allocate(const Vector2u64& shape, const std::string* names,
                                                 const DataType* types);
  // No column, no row.
  static std::shared_ptr<DataFrameView> allocate();
  // The rows of second after those of first; the columns must agree in count and types.
  static std::shared_ptr<DataFrameView> concatenateRows(std::shared_ptr<DataFrameView> first,
                                                        std::shared_ptr<DataFrameView> second);
  // A 2-D tensor of shape {columns, rows} as a data frame; count names, or none (named "0",
  // "1", ...).
  static std::shared_ptr<DataFrameView> fromTensor(std::shared_ptr<TensorView> tensor, const std::string* names,
                                                   size_t count);
};

class TAMREL_API TensorViewFactory {
 public:
  // A zeroed tensor. NotImplemented for a type that is not numeric.
  static std::shared_ptr<TensorView> allocate(const VectorXu64& shape, DataType type);
  // The image's elements as a tensor, shared; read-only when the image is.
  static std::shared_ptr<TensorView> fromImage(const std::shared_ptr<ImageView>& image);
  // A copy of the frame as a tensor of shape {columns, rows}; the columns must share one
  // numeric type.
  static std::shared_ptr<TensorView> fromDataFrame(const std::shared_ptr<DataFrameView>& frame);
};

}  // namespace tamrel
