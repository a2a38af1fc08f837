/*
 * Finds out whether two views share an ancestor, and copies whole data frames or images between
 * views. The ancestry test collects the origin identifiers reachable from each view and looks for
 * one in both sets. The copies first compare shapes and data types, then pass the data through a
 * temporary buffer, one column at a time for data frames and in a single piece for images.
 */
#include <tamrel/ViewTools.h>

#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/Region.h>
#include <tamrel/View.h>

#include "internal/FactoryDetail.h"

namespace tamrel {

Writer::~Writer() = default;

std::string Writer::toString() const {
  std::string text = name();
  return text + " " + version();
}

namespace {

// The identifiers of a view and of every view it was made from. False when the view does not
// record its origin.
bool ancestry(const std::shared_ptr<View>& view, std::set<uint64_t>& uids) {
  const std::shared_ptr<ViewOriginExtension> origin = view->viewOrigin();
  if (!origin) return false;
  // An explicit stack replaces recursion, so a long chain of derived views cannot exhaust the call
  // stack.
  std::vector<std::shared_ptr<ViewOriginExtension>> pending{origin};
  while (!pending.empty()) {
    const std::shared_ptr<ViewOriginExtension> current = pending.back();
    pending.pop_back();
    // The result set doubles as the visited set: an ancestor reached by two paths, say through
    // both inputs of a combined view, is expanded only once.
    if (!uids.insert(current->uid()).second) continue;
    const size_t parents = current->parentCount();
    for (size_t i = 0; i < parents; ++i) {
      const std::shared_ptr<View> parent = current->parent(i);
      if (!parent) continue;
      if (std::shared_ptr<ViewOriginExtension> next = parent->viewOrigin()) pending.push_back(std::move(next));
    }
  }
  return true;
}


}  // namespace

CommonAncestorStatus DependencyGraph::hasCommonAncestor(std::shared_ptr<View> first, std::shared_ptr<View> second) {
  internal::need(first, "first view");
  internal::need(second, "second view");
  std::set<uint64_t> a;
  std::set<uint64_t> b;
  // Each set includes the view's own identifier, so a view compared with itself or with its direct
  // parent gives Yes. If either view has no origin record the answer is Unknown rather than No.
  if (!ancestry(first, a) || !ancestry(second, b)) return CommonAncestorStatus::Unknown;
  for (uint64_t uid : a)
    if (b.count(uid)) return CommonAncestorStatus::Yes;
  return CommonAncestorStatus::No;
}

void ViewTools::copy(std::shared_ptr<DataFrameView> source, std::shared_ptr<DataFrameView> destination) {
  internal::need(source, "source data frame");
  internal::need(destination, "destination data frame");
  const Vector2u64 shape = source->shape();
  if (!(shape == destination->shape())) throw InvalidArgument("data frames of different shapes");
  const size_t columns = static_cast<size_t>(shape.at(0));
  const size_t rows = static_cast<size_t>(shape.at(1));
  // All columns are compared before any is written, so a type mismatch leaves the destination
  // untouched.
  for (size_t c = 0; c < columns; ++c)
    if (source->columnDataType(c) != destination->columnDataType(c))
      throw InvalidArgument("column " + std::to_string(c) + " has different types");
  const DataType text(DataTypeId::Utf8String);
  for (size_t c = 0; c < columns; ++c) {
    const DataType type = source->columnDataType(c);
    // Strings need constructed std::string objects to read into, so they cannot share the raw byte
    // buffer used for the other types.
    if (type == text) {
      // Counts the string objects only, not the text they may hold on the heap.
      checkAllocation(rows * sizeof(std::string));
      std::vector<std::string> cells(rows);
      source->read(c, 0, rows, cells.data());
      destination->write(c, 0, rows, cells.data());
    } else {
      std::vector<uint8_t> cells = internal::byteBuffer(rows * type.byteCount());
      source->read(c, 0, rows, cells.data());
      destination->write(c, 0, rows, cells.data());
    }
  }
}

void ViewTools::copy(std::shared_ptr<ImageView> source, std::shared_ptr<ImageView> destination) {
  internal::need(source, "source image");
  internal::need(destination, "destination image");
  const VectorXu64 shape = source->shape();
  if (shape != destination->shape()) throw InvalidArgument("images of different shapes");
  const DataType type = source->type();
  if (type != destination->type()) throw InvalidArgument("images of different data types");
  // The element count, saturated: anything above the cap is refused the same way.
  uint64_t size = type.byteCount();
  // With one-byte elements and shape {2^40, 2^40}, the second step finds 2^40 above UINT64_MAX /
  // 2^40 and saturates instead of wrapping to 0. An axis of extent 0 makes the size 0 even after
  // saturation.
  for (size_t i = 0; i < shape.size(); ++i)
    size = shape[i] == 0 ? 0 : (size > UINT64_MAX / shape[i] ? UINT64_MAX : size * shape[i]);
  // An empty image has nothing to transfer, so neither view is asked to read or write.
  if (size == 0) return;
  // Passes SIZE_MAX rather than size, since a narrower size_t could truncate the value to
  // something below the cap. The cast in the next step depends on this check.
  if (size > kMaxAllocationBytes) checkAllocation(SIZE_MAX);
  std::vector<uint8_t> pixels = internal::byteBuffer(static_cast<size_t>(size));
  const RegionXu64 whole = RegionXu64::createFullRegion(shape);
  source->readRegion(whole, pixels.data());
  destination->writeRegion(whole, pixels.data());
}

}  // namespace tamrel
