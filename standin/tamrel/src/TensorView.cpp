// Tensors: the base's own members, the provider, and the library's in-memory tensor.
#include <tamrel/TensorView.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/Export.h>

#include "internal/Frames.h"
#include "internal/Images.h"

namespace tamrel {

TensorView::~TensorView() = default;

std::string TensorView::toString() const {
  return "TensorView(" + shape().toString() + ", " + dtype().toString() + ")";
}

// A null view gives false, since dynamic_cast of a null pointer yields null.
bool TensorViewProvider::isTensor(std::shared_ptr<View> view) noexcept {
  return dynamic_cast<TensorView*>(view.get()) != nullptr;
}

// The result shares ownership with view, so the tensor stays alive through either pointer. It is
// null when view is null or not a tensor.
std::shared_ptr<TensorView> TensorViewProvider::toTensor(std::shared_ptr<View> view) noexcept {
  return std::dynamic_pointer_cast<TensorView>(view);
}

namespace internal {
namespace {

// Both the constructor and reshape call this before tensorBytes, so an unsupported type ends as
// NotImplemented before a size is computed from it.
void checkType(DataType type) {
  if (!type.isNumeric() || type.elementCount() == 0 || type.bitDepth() == 0) {
    throw NotImplemented("a tensor holds numbers, not " + type.toString());
  }
}

// The bytes of a dense tensor, within the allocation cap. An empty shape: InvalidArgument.
size_t tensorBytes(const VectorXu64& shape, DataType type) {
  if (shape.size() == 0) throw InvalidArgument("a tensor has at least one axis");
  return blockBytes(shape, type.byteCount());
}

// Moves the elements of region between the tensor's bytes and a caller's buffer.
void transfer(std::vector<uint8_t>& bytes, const VectorXu64& shape, DataType type, const RegionXu64& region,
              const void* buffer, bool toTensor) {
  // The region is checked against the shape before the buffer is looked at, so a bad region is
  // reported even when the buffer is null too.
  checkRegion(shape, region);
  // An empty region moves nothing, so a null buffer is accepted with it.
  if (!region.isEmpty() && !buffer) throw InvalidArgument("buffer is null");
  // The cast lets read and write share this function. For a write the caller's buffer is const, so
  // copyRegion must only read from it when toTensor is true.
  copyRegion(bytes.data(), shape, type.byteCount(), region, static_cast<uint8_t*>(const_cast<void*>(buffer)),
             toTensor);
}

// Keeps the elements in one zero-filled block whose size is fixed at construction. The size of
// bytes_ must match shape_ and type_, because transfer works out positions from those two alone.
class MemoryTensor final : public TensorView {
 public:
  MemoryTensor(const VectorXu64& shape, DataType type, const Origin& origin)
      : shape_(shape), type_(type) {
    checkType(type);
    const size_t bytes = tensorBytes(shape, type);
    try {
      bytes_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
      throw Error("cannot allocate " + std::to_string(bytes) + " bytes");
    }
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 makeViewOrigin(origin.origin, origin.displayName, origin.parents));
  }

  TensorCapabilitySet capabilities() const override {
    return TensorCapabilitySet(static_cast<uint64_t>(TensorCapability::Read) |
                               static_cast<uint64_t>(TensorCapability::Write) |
                               static_cast<uint64_t>(TensorCapability::Reshape));
  }
  const VectorXu64& shape() const override { return shape_; }
  DataType dtype() const override { return type_; }
  void read(const RegionXu64& region, void* destination) override {
    transfer(bytes_, shape_, type_, region, destination, false);
  }
  void write(const RegionXu64& region, const void* source) override {
    transfer(bytes_, shape_, type_, region, source, true);
  }
  // Reinterprets the same bytes without moving or converting them. A 2 x 6 tensor of uint8 has 12
  // bytes, so it can become 3 elements of float32, but not 4.
  void reshape(const VectorXu64& shape, DataType type) override {
    checkType(type);
    const size_t bytes = tensorBytes(shape, type);
    if (bytes != bytes_.size()) {
      throw InvalidArgument("a tensor of " + std::to_string(bytes_.size()) + " bytes cannot hold " +
                            shape.toString() + " elements of " + type.toString());
    }
    // Shape and type change only after the checks have passed, so a refused reshape leaves both as
    // they were.
    shape_ = shape;
    type_ = type;
  }

 private:
  VectorXu64 shape_;
  DataType type_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::shared_ptr<TensorView> makeTensor(const VectorXu64& shape, DataType type, const Origin& origin) {
  return std::make_shared<MemoryTensor>(shape, type, origin);
}

}  // namespace internal
}  // namespace tamrel
