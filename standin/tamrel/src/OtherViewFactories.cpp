/*
 * Builds multi-image, data frame and tensor views, either new or derived from other views. Inputs
 * are checked first, then the result is made with an origin that names the operation and, for
 * derived views, the views it came from. Unstacking, joining rows and converting between tables
 * and tensors copy the elements through temporary buffers, so the source must be readable. A list
 * made from given frames and a tensor made from an image instead keep the given images and share
 * their contents. Tables are sized as columns first, then rows.
 */
#include <tamrel/ViewFactory.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>

#include "internal/FactoryDetail.h"
#include "internal/Frames.h"
#include "internal/Images.h"

namespace tamrel {

using internal::need;
constexpr auto buffer = internal::byteBuffer;

namespace {


// Views made from nothing leave parents empty; derived ones pass their sources, which the origin
// then holds by shared pointer.
internal::Origin origin(DataOrigin kind, const char* name, std::vector<std::shared_ptr<View>> parents = {}) {
  return internal::Origin{kind, name, std::move(parents)};
}


// Cells of this type are exchanged as std::string objects, not as raw bytes, so code that copies
// cells bytewise has to treat such columns apart or refuse them.
const DataType kText(DataTypeId::Utf8String);

Vector2u64 pair(uint64_t columns, uint64_t rows) {
  Vector2u64 shape;
  shape.setAt(0, columns);
  shape.setAt(1, rows);
  return shape;
}

// One frame of image per index along axis, the axis removed (kept for an image of one axis).
std::shared_ptr<MultiImageView> unstackAxis(const std::shared_ptr<ImageView>& image, size_t axis) {
  const VectorXu64 shape = image->shape();
  if (axis >= shape.size())
    throw InvalidArgument("axis " + std::to_string(axis) + " of an image of " + std::to_string(shape.size()));
  const DataType type = image->type();
  // An image of shape {4, 3, 2} cut along axis 2 gives two frames of {4, 3}. An image of shape {5}
  // has no other axis to keep, so it gives five frames of shape {1}.
  VectorXu64 frameShape(shape.size() > 1 ? shape.size() - 1 : 1);
  if (shape.size() == 1) frameShape[0] = 1;
  for (size_t i = 0, j = 0; i < shape.size() && shape.size() > 1; ++i)
    if (i != axis) frameShape[j++] = shape[i];
  std::shared_ptr<ImageProperties> properties = image->properties();
  ImageType axes = properties ? properties->imageInfo().axesInterpretation()
                              : internal::defaultAxes(shape.size());
  // The axis is dropped only when the interpretation describes every axis of the image, as its
  // indexes would not match those of the shape otherwise. A one-axis image keeps its axis, as its
  // frames do.
  if (shape.size() > 1 && axes.dimensionCount() == shape.size()) axes.remove(axis);
  std::vector<std::shared_ptr<ImageView>> frames;
  const size_t bytes = internal::blockBytes(frameShape, type.byteCount());
  // One buffer serves all frames: each slice is written to its frame before the next read
  // overwrites it.
  std::vector<uint8_t> pixels = buffer(bytes);
  for (uint64_t k = 0; k < shape[axis]; ++k) {
    VectorXu64 at(shape.size());
    VectorXu64 size = shape;
    at[axis] = k;
    size[axis] = 1;
    // For shape {4, 3, 2}, axis 2 and k = 1 this reads offset {0, 0, 1} and size {4, 3, 1}. The
    // axis of size 1 adds no elements, so the block has the 12 elements that a {4, 3} frame takes.
    image->readRegion(RegionXu64(at, size), pixels.data());
    std::shared_ptr<ImageProperties> frameProperties = internal::defaultProperties(frameShape, type);
    // Without properties, or when the number of axes does not fit the frame, the frame keeps what
    // defaultProperties() gave it.
    if (frameProperties && axes.dimensionCount() == frameShape.size())
      frameProperties->imageInfo().setAxesInterpretation(axes);
    std::shared_ptr<ImageView> frame = internal::makeMemoryImage(
        frameShape, type, std::move(frameProperties), nullptr,
        internal::Origin{DataOrigin::Derived, "unstack", {std::shared_ptr<View>(image)}});
    frame->writeRegion(RegionXu64::createFullRegion(frameShape), pixels.data());
    frames.push_back(std::move(frame));
  }
  // The list gets the image's own metadata pointer, not a clone, so a change to that node shows in
  // both.
  return internal::makeMultiImage(std::move(frames), image->metadata(),
                                  origin(DataOrigin::Derived, "unstack", {image}));
}

}  // namespace

// ---- MultiImageViewFactory ---------------------------------------------------------------------

std::shared_ptr<MultiImageView> MultiImageViewFactory::create() {
  return internal::makeMultiImage({}, nullptr, origin(DataOrigin::Memory, "create"));
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::createFromList(const std::shared_ptr<ImageView>* frames,
                                                                      size_t count) {
  // A null array is accepted with a count of 0, where the range below is empty and the result has
  // no frames.
  if (count > 0 && !frames) throw InvalidArgument("frames is null");
  std::vector<std::shared_ptr<ImageView>> list(frames, frames + count);
  std::vector<std::shared_ptr<View>> parents;
  for (const std::shared_ptr<ImageView>& frame : list) {
    // One parent is added per accepted frame, so parents.size() is the index of the frame being
    // checked. The list made below refuses null frames too, but without saying which one.
    if (!frame) throw InvalidArgument("frame " + std::to_string(parents.size()) + " is null");
    parents.push_back(frame);
  }
  return internal::makeMultiImage(std::move(list), nullptr,
                                  origin(DataOrigin::Derived, "createFromList", std::move(parents)));
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::unstack(std::shared_ptr<ImageView> image, size_t axis) {
  return unstackAxis(need(image, "image"), axis);
}

// Turns the named dimension into an axis index, using the image's own axes or, without properties,
// the default ones for its dimension count. unstackAxis() then checks that index against the
// shape.
std::shared_ptr<MultiImageView> MultiImageViewFactory::unstack(std::shared_ptr<ImageView> image,
                                                               ImageDimension dimension) {
  need(image, "image");
  const std::shared_ptr<ImageProperties> properties = image->properties();
  const ImageType axes = properties ? properties->imageInfo().axesInterpretation()
                                    : internal::defaultAxes(image->dimensionCount());
  if (!axes.has(dimension))
    throw InvalidArgument("the image has no dimension " + std::to_string(static_cast<int32_t>(dimension)));
  return unstackAxis(image, axes.indexDimension(dimension));
}

std::shared_ptr<MultiImageView> MultiImageViewFactory::deinterlace(std::shared_ptr<ImageView> image) {
  need(image, "image");
  const DataType type = image->type();
  if (type.elementCount() < 2) throw InvalidArgument("an image of single-component elements cannot be deinterlaced");
  std::vector<std::shared_ptr<ImageView>> frames;
  // Frame c holds component c, so an image with three components per element gives three frames in
  // component order.
  for (size_t c = 0; c < type.elementCount(); ++c) frames.push_back(ImageViewFactory::extractChannel(image, c));
  return internal::makeMultiImage(std::move(frames), image->metadata(),
                                  origin(DataOrigin::Derived, "deinterlace", {image}));
}

// ---- DataFrameViewFactory ----------------------------------------------------------------------

std::shared_ptr<DataFrameView> DataFrameViewFactory::allocate(const Vector2u64& shape, const std::string* names,
                                                              const DataType* types) {
  // With no columns there is nothing to name or type, so both arrays may then be null.
  if (shape.at(0) > 0 && (!names || !types)) throw InvalidArgument("names or types are null");
  return internal::makeDataFrame(shape, names, types, origin(DataOrigin::Memory, "allocate"));
}

std::shared_ptr<DataFrameView> DataFrameViewFactory::allocate() {
  return internal::makeDataFrame(origin(DataOrigin::Memory, "allocate"));
}

// The rows of the second frame follow those of the first. Columns are matched by position and must
// agree in type; their names are not compared, and the result takes those of the first.
std::shared_ptr<DataFrameView> DataFrameViewFactory::concatenateRows(std::shared_ptr<DataFrameView> first,
                                                                     std::shared_ptr<DataFrameView> second) {
  need(first, "first data frame");
  need(second, "second data frame");
  const Vector2u64 a = first->shape();
  const Vector2u64 b = second->shape();
  if (a.at(0) != b.at(0)) throw InvalidArgument("data frames of different column counts");
  const size_t columns = static_cast<size_t>(a.at(0));
  std::vector<std::string> names;
  std::vector<DataType> types;
  for (size_t c = 0; c < columns; ++c) {
    types.push_back(first->columnDataType(c));
    if (types[c] != second->columnDataType(c))
      throw InvalidArgument("column " + std::to_string(c) + " has different types");
    names.push_back(first->columnName(c));
  }
  const size_t rowsA = static_cast<size_t>(a.at(1));
  const size_t rowsB = static_cast<size_t>(b.at(1));
  std::shared_ptr<DataFrameView> result = internal::makeDataFrame(
      pair(a.at(0), a.at(1) + b.at(1)), names.data(), types.data(),
      origin(DataOrigin::Derived, "concatenateRows", {first, second}));
  for (size_t c = 0; c < columns; ++c) {
    if (types[c] == kText) {
      // The size covers the string objects alone; characters that a string keeps on the heap are
      // not counted.
      checkAllocation((rowsA + rowsB) * sizeof(std::string));
      std::vector<std::string> cells(rowsA + rowsB);
      first->read(c, 0, rowsA, cells.data());
      second->read(c, 0, rowsB, cells.data() + rowsA);
      result->write(c, 0, cells.size(), cells.data());
    } else {
      const size_t bytes = types[c].byteCount();
      std::vector<uint8_t> cells = buffer((rowsA + rowsB) * bytes);
      first->read(c, 0, rowsA, cells.data());
      // The offset is in bytes here, but in strings in the branch above: with 2 rows of 4-byte
      // cells in the first frame, the second starts at byte 8.
      second->read(c, 0, rowsB, cells.data() + rowsA * bytes);
      result->write(c, 0, rowsA + rowsB, cells.data());
    }
  }
  return result;
}

// Axis 0 of the tensor becomes the columns and axis 1 the rows, and all columns share the tensor's
// element type. A count of 0 means no names were given: the columns are then called "0", "1" and
// so on.
std::shared_ptr<DataFrameView> DataFrameViewFactory::fromTensor(std::shared_ptr<TensorView> tensor,
                                                                const std::string* names, size_t count) {
  need(tensor, "tensor");
  const VectorXu64 shape = tensor->shape();
  if (shape.size() != 2)
    throw InvalidArgument("a tensor of " + std::to_string(shape.size()) + " dimensions is not a table");
  const size_t columns = static_cast<size_t>(shape[0]);
  const size_t rows = static_cast<size_t>(shape[1]);
  if (count != 0 && count != columns)
    throw InvalidArgument(std::to_string(count) + " names for " + std::to_string(columns) + " columns");
  const DataType type = tensor->dtype();
  std::vector<std::string> columnNames;
  for (size_t c = 0; c < columns; ++c) columnNames.push_back(count ? names[c] : std::to_string(c));
  const std::vector<DataType> types(columns, type);
  std::shared_ptr<DataFrameView> frame = internal::makeDataFrame(
      pair(shape[0], shape[1]), columnNames.data(), types.data(),
      origin(DataOrigin::Derived, "fromTensor", {tensor}));
  const size_t bytes = type.byteCount();
  std::vector<uint8_t> cells = buffer(internal::blockBytes(shape, bytes));
  // A table without cells is complete as allocated, so nothing is read or written.
  if (cells.empty()) return frame;
  tensor->read(RegionXu64::createFullRegion(shape), cells.data());
  std::vector<uint8_t> column(rows * bytes);
  for (size_t c = 0; c < columns; ++c) {
    // The tensor block runs along axis 0 first, so the cells of one column lie columns elements
    // apart. With 3 columns and 2 rows, column 1 gathers elements 1 and 4.
    for (size_t r = 0; r < rows; ++r) std::memcpy(&column[r * bytes], &cells[(c + r * columns) * bytes], bytes);
    frame->write(c, 0, rows, column.data());
  }
  return frame;
}

// ---- TensorViewFactory -------------------------------------------------------------------------

namespace {

// The elements of an image seen as a tensor.
class ImageTensor final : public TensorView {
 public:
  explicit ImageTensor(std::shared_ptr<ImageView> image)
      : image_(std::move(image)), shape_(image_->shape()), type_(image_->type()) {
    // Taken once, at construction: write() tests this stored set and does not ask the image again.
    capabilities_ = internal::readWriteOf<TensorCapability, ImageCapability>(*image_);
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 internal::makeViewOrigin(DataOrigin::Derived, "fromImage", {std::shared_ptr<View>(image_)}));
  }
  TensorCapabilitySet capabilities() const override { return capabilities_; }
  const VectorXu64& shape() const override { return shape_; }
  DataType dtype() const override { return type_; }
  // Regions pass straight through to the image, with no buffer between, so reads see its current
  // contents and writes change it.
  void read(const RegionXu64& region, void* destination) override {
    internal::checkRegion(shape_, region);
    image_->readRegion(region, destination);
  }
  void write(const RegionXu64& region, const void* source) override {
    internal::checkRegion(shape_, region);
    if (!(capabilities_.value() & uint64_t(TensorCapability::Write)))
      throw NotImplemented("the tensor of a read-only image cannot be written");
    image_->writeRegion(region, source);
  }
  void reshape(const VectorXu64&, DataType) override { throw NotImplemented("the tensor of an image cannot be reshaped"); }

 private:
  // Must stay declared before shape_ and type_: members are initialised in order of declaration,
  // and those two are read from image_.
  std::shared_ptr<ImageView> image_;
  VectorXu64 shape_;
  DataType type_;
  TensorCapabilitySet capabilities_;
};

}  // namespace

std::shared_ptr<TensorView> TensorViewFactory::allocate(const VectorXu64& shape, DataType type) {
  return internal::makeTensor(shape, type, origin(DataOrigin::Memory, "allocate"));
}

std::shared_ptr<TensorView> TensorViewFactory::fromImage(const std::shared_ptr<ImageView>& image) {
  need(image, "image");
  return std::make_shared<ImageTensor>(image);
}

// The reverse of fromTensor(): columns become axis 0 and rows axis 1. A tensor has a single
// element type, so all columns must share the type of column 0, and a frame without columns has no
// type to offer.
std::shared_ptr<TensorView> TensorViewFactory::fromDataFrame(const std::shared_ptr<DataFrameView>& frame) {
  need(frame, "data frame");
  const Vector2u64 shape = frame->shape();
  const size_t columns = static_cast<size_t>(shape.at(0));
  const size_t rows = static_cast<size_t>(shape.at(1));
  if (columns == 0) throw InvalidArgument("a data frame without columns");
  const DataType type = frame->columnDataType(0);
  // Starts at column 0, though its type is compared with itself, so that the test for strings
  // covers it too. That test comes first, so a string column is reported as such even where its
  // type also differs.
  for (size_t c = 0; c < columns; ++c) {
    const DataType t = frame->columnDataType(c);
    if (t == kText) throw NotImplemented("column " + std::to_string(c) + " holds strings");
    if (t != type) throw InvalidArgument("column " + std::to_string(c) + " has another type than column 0");
  }
  VectorXu64 tensorShape(2);
  tensorShape[0] = shape.at(0);
  tensorShape[1] = shape.at(1);
  std::shared_ptr<TensorView> tensor =
      internal::makeTensor(tensorShape, type, origin(DataOrigin::Derived, "fromDataFrame", {frame}));
  const size_t bytes = type.byteCount();
  std::vector<uint8_t> cells = buffer(internal::blockBytes(tensorShape, bytes));
  if (cells.empty()) return tensor;
  std::vector<uint8_t> column(rows * bytes);
  for (size_t c = 0; c < columns; ++c) {
    frame->read(c, 0, rows, column.data());
    // Spreads one column over the block: with 2 columns and 3 rows, column 1 fills elements 1, 3
    // and 5. The tensor is written once, after all columns are in place.
    for (size_t r = 0; r < rows; ++r) std::memcpy(&cells[(c + r * columns) * bytes], &column[r * bytes], bytes);
  }
  tensor->write(RegionXu64::createFullRegion(tensorShape), cells.data());
  return tensor;
}

}  // namespace tamrel
