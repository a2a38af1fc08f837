// Multi-image views: the base's own members and the library's editable list of frames.
#include <tamrel/MultiImageView.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>

#include "internal/Frames.h"
#include "internal/Images.h"

namespace tamrel {

MultiImageView::~MultiImageView() = default;

// The count comes from the derived class through frameCount(), so the text follows later edits.
// Only a count of 1 takes the singular; an empty view prints 0 frames.
std::string MultiImageView::toString() const {
  const size_t count = frameCount();
  return "MultiImageView(" + std::to_string(count) + (count == 1 ? " frame)" : " frames)");
}

namespace internal {
namespace {

// Frames and metadata are held by shared pointer, so frame() and metadata() hand out the held
// objects themselves, not copies. No entry of frames_ is null: the constructor, addFrame() and
// setFrame() each refuse a null frame.
class FrameList final : public MultiImageView {
 public:
  FrameList(std::vector<std::shared_ptr<ImageView>> frames, std::shared_ptr<MetadataNode> metadata,
            const Origin& origin)
      : frames_(std::move(frames)), metadata_(std::move(metadata)) {
    // The check has to read frames_, as the parameter was moved from above.
    for (const auto& frame : frames_) required(frame);
    setExtension(ViewOriginExtension::EXTENSION_ID,
                 makeViewOrigin(origin.origin, origin.displayName, origin.parents));
  }

  MultiImageCapabilitySet capabilities() const override {
    MultiImageCapabilitySet set(MultiImageCapability::Read);
    set.add(MultiImageCapabilitySet(MultiImageCapability::Edit));
    return set;
  }
  size_t frameCount() const override { return frames_.size(); }
  std::shared_ptr<ImageView> frame(size_t index) const override { return frames_[checked(index)]; }
  std::shared_ptr<MetadataNode> metadata() const override { return metadata_; }
  void addFrame(std::shared_ptr<ImageView> frame) override {
    required(frame);
    frames_.push_back(std::move(frame));
  }
  void setFrame(size_t index, std::shared_ptr<ImageView> frame) override {
    required(frame);
    // checked() throws before the assignment, so an index out of range leaves the list as it was.
    frames_[checked(index)] = std::move(frame);
  }
  void removeFrame(size_t index) override {
    // Later frames move down by one: after frame 0 of 3 is removed, the former frame 2 has index
    // 1.
    frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(checked(index)));
  }
  void setMetadata(std::shared_ptr<MetadataNode> metadata) override { metadata_ = std::move(metadata); }

 private:
  // Valid indexes run from 0 to the count minus one, so an empty list refuses every index. With 3
  // frames, index 3 throws.
  size_t checked(size_t index) const {
    if (index >= frames_.size()) {
      throw InvalidArgument("frame " + std::to_string(index) + " of " + std::to_string(frames_.size()) +
                            " frames");
    }
    return index;
  }
  static void required(const std::shared_ptr<ImageView>& frame) {
    if (!frame) throw InvalidArgument("frame is null");
  }

  std::vector<std::shared_ptr<ImageView>> frames_;
  std::shared_ptr<MetadataNode> metadata_;
};

}  // namespace

std::shared_ptr<MultiImageView> makeMultiImage(std::vector<std::shared_ptr<ImageView>> frames,
                                               std::shared_ptr<MetadataNode> metadata,
                                               const Origin& origin) {
  return std::make_shared<FrameList>(std::move(frames), std::move(metadata), origin);
}

}  // namespace internal
}  // namespace tamrel
