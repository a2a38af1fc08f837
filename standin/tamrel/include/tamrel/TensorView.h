#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <tamrel/DataType.h>
#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>
#include <tamrel/View.h>

namespace tamrel {

// An n-dimensional array of elements of one numeric type.
//
// Buffers: an element is dtype().byteCount() bytes, components interleaved; a region lies
// densely, first axis fastest.
//
// Errors: a region of another dimension count or outside the shape, and a reshape to another
// byte size, give InvalidArgument; a write of a read-only tensor, a reshape of a tensor without
// the Reshape capability and a type that is not numeric give NotImplemented.
class TAMREL_API TensorView : public View {
 public:
  ~TensorView() override;

  virtual TensorCapabilitySet capabilities() const = 0;
  // A reference into the tensor; valid until it is reshaped.
  virtual const VectorXu64& shape() const = 0;
  virtual DataType dtype() const = 0;
  virtual void read(const RegionXu64& region, void* destination) = 0;
  virtual void write(const RegionXu64& region, const void* source) = 0;
  // The same bytes under a new shape and type.
  virtual void reshape(const VectorXu64& shape, DataType type) = 0;

  // "TensorView([2, 3], <type>)".
  std::string toString() const;
  size_t dimensionCount() const { return shape().size(); }
  // Whether every flag of flags is among the capabilities.
  bool support(TensorCapabilitySet flags) const {
    return (capabilities().value() & flags.value()) == flags.value();
  }

 protected:
  TensorView() = default;
};

// Tells tensors among views.
class TAMREL_API TensorViewProvider {
 public:
  static bool isTensor(std::shared_ptr<View> view) noexcept;
  // The tensor, sharing ownership with view; empty when view is not one.
  static std::shared_ptr<TensorView> toTensor(std::shared_ptr<View> view) noexcept;
};

}  // namespace tamrel
