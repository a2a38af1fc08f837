#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>
#include <tamrel/View.h>

namespace tamrel {

class ImageView;
class MetadataNode;

// An ordered list of image views (frames, which may differ in shape and type) with an optional
// metadata tree. Frames are shared, not copied.
//
// Errors: a frame index at or above frameCount() and an empty frame give InvalidArgument; a
// list that cannot be edited gives NotImplemented for the editing members.
class TAMREL_API MultiImageView : public View {
 public:
  ~MultiImageView() override;

  virtual MultiImageCapabilitySet capabilities() const = 0;
  virtual size_t frameCount() const = 0;
  virtual std::shared_ptr<ImageView> frame(size_t index) const = 0;
  // Empty when the list has none.
  virtual std::shared_ptr<MetadataNode> metadata() const = 0;
  virtual void addFrame(std::shared_ptr<ImageView> frame) = 0;
  virtual void setFrame(size_t index, std::shared_ptr<ImageView> frame) = 0;
  virtual void removeFrame(size_t index) = 0;
  // An empty pointer removes it.
  virtual void setMetadata(std::shared_ptr<MetadataNode> metadata) = 0;

  // "MultiImageView(3 frames)".
  std::string toString() const;
  // Whether every flag of flags is among the capabilities.
  bool support(MultiImageCapabilitySet flags) const {
    return (capabilities().value() & flags.value()) == flags.value();
  }

 protected:
  MultiImageView() = default;
};

// Tells multi-image views among views.
class TAMREL_API MultiImageViewProvider {
 public:
  static bool isMultiImage(std::shared_ptr<View> view) noexcept {
    return dynamic_cast<MultiImageView*>(view.get()) != nullptr;
  }
  // The multi-image view, sharing ownership with view; empty when view is not one.
  static std::shared_ptr<MultiImageView> toMultiImage(std::shared_ptr<View> view) noexcept {
    return std::dynamic_pointer_cast<MultiImageView>(view);
  }
};

}  // namespace tamrel
