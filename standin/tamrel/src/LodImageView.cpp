// Level-of-detail images: the base class's library members and an image pyramid over a list of
// levels.
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>

#include "internal/Images.h"

namespace tamrel {

LodImageView::~LodImageView() = default;

// The range comes from the virtual levelRange(), and its upper end is inclusive: three levels
// print as "levels 0 to 2".
std::string LodImageView::toString() const {
  const LevelRange& range = levelRange();
  return "LodImageView(levels " + std::to_string(range.at(0)) + " to " + std::to_string(range.at(1)) + ")";
}

namespace internal {
namespace {

// Keeps the images in the order given. The list is const, so the range worked out at construction
// stays right.
class LevelList final : public LodImageView {
 public:
  explicit LevelList(std::vector<std::shared_ptr<ImageView>> levels) : levels_(std::move(levels)) {
    // Must come before the range is set, because size() - 1 would wrap around for an empty list.
    if (levels_.empty()) throw InvalidArgument("a level-of-detail image needs at least one level");
    for (const auto& level : levels_)
      if (!level) throw InvalidArgument("level is null");
    range_.setAt(0, 0);
    range_.setAt(1, levels_.size() - 1);
    // Copies pointers rather than images, since makeViewOrigin takes View pointers; levels_ keeps
    // its own.
    std::vector<std::shared_ptr<View>> parents(levels_.begin(), levels_.end());
    setExtension(ViewOriginExtension::EXTENSION_ID, makeViewOrigin(DataOrigin::Derived, "levels", std::move(parents)));
  }

  const LevelRange& levelRange() const override { return range_; }
  std::shared_ptr<ImageView> resolution(uint64_t level) const override {
    // The level is unsigned, so one upper bound is enough. The caller gets the stored image
    // itself, shared with this list.
    if (level >= levels_.size())
      throw InvalidArgument("level " + std::to_string(level) + " outside " + range_.toString());
    return levels_[level];
  }

 private:
  const std::vector<std::shared_ptr<ImageView>> levels_;
  LevelRange range_;
};

}  // namespace

std::shared_ptr<LodImageView> makeLodImage(std::vector<std::shared_ptr<ImageView>> levels) {
  return std::make_shared<LevelList>(std::move(levels));
}

}  // namespace internal
}  // namespace tamrel
