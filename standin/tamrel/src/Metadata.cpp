#include <tamrel/Error.h>
#include <tamrel/Metadata.h>

#include <cstdint>
#include <new>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tamrel {

// ---- lists of children ----------------------------------------------------------------------

namespace detail {

// The nodes in insertion order, and, once there are more than a few, their positions by key.
// There is either no index or a complete one: a look-up without one walks the few nodes.
class ChildList {
 public:
  std::vector<std::shared_ptr<MetadataNode>> nodes;

  ChildList() = default;
  ChildList(const ChildList& other)
      : nodes(other.nodes), index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}
  ChildList& operator=(const ChildList&) = delete;

  const std::shared_ptr<MetadataNode>* find(const std::string& key) const {
    if (!index_) {
      for (const auto& node : nodes)
        if (node->key() == key) return &node;
      return nullptr;
    }
    const auto it = index_->find(key);
    return it == index_->end() ? nullptr : &nodes[it->second];
  }

  void append(std::shared_ptr<MetadataNode> node) {
    nodes.push_back(std::move(node));
    if (!index_ && nodes.size() <= kIndexFrom) return;
    try {
      if (!index_) {
        auto index = std::make_unique<Index>();
        index->reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) index->emplace(nodes[i]->key(), i);
        index_ = std::move(index);
      } else {
        index_->emplace(nodes.back()->key(), nodes.size() - 1);
      }
    } catch (const std::bad_alloc&) {
      index_.reset();  // look-ups walk the list until an index can be made
    }
  }

  void erase(size_t position) {
    if (index_) index_->erase(nodes[position]->key());
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(position));
    if (!index_) return;
    for (size_t i = position; i < nodes.size(); ++i) index_->find(nodes[i]->key())->second = i;
  }

 private:
  static constexpr size_t kIndexFrom = 8;
  // The keys are those of the nodes held, which the list keeps alive and which never change.
  using Index = std::unordered_map<std::string_view, size_t>;
  std::unique_ptr<Index> index_;
};

ChildCursor::ChildCursor(const MetadataNode* owner, std::shared_ptr<const ChildList> children,
                         size_t position) noexcept
    : owner_(owner), children_(std::move(children)), position_(position) {}

bool ChildCursor::next() noexcept {
  const size_t count = children_ ? children_->nodes.size() : 0;
  if (position_ < count) ++position_;
  return position_ < count;
}

const std::shared_ptr<MetadataNode>& ChildCursor::at() const {
  if (!children_ || position_ >= children_->nodes.size()) throw InvalidArgument("iterator is past the last child");
  return children_->nodes[position_];
}

bool ChildCursor::operator==(const ChildCursor& other) const noexcept {
  return owner_ == other.owner_ && position_ == other.position_;
}

}  // namespace detail

using detail::ChildList;

bool MetadataNodeIterator::next() { return cursor_.next(); }
std::shared_ptr<MetadataNode> MetadataNodeIterator::value() const { return cursor_.at(); }
std::shared_ptr<MetadataNode> MetadataNodeIterator::operator*() const { return cursor_.at(); }
std::shared_ptr<MetadataNode> MetadataNodeIterator::operator->() const { return cursor_.at(); }
bool MetadataNodeIterator::operator==(const MetadataNodeIterator& other) const { return cursor_ == other.cursor_; }

bool ConstMetadataNodeIterator::next() { return cursor_.next(); }
std::shared_ptr<const MetadataNode> ConstMetadataNodeIterator::value() const { return cursor_.at(); }
std::shared_ptr<const MetadataNode> ConstMetadataNodeIterator::operator*() const { return cursor_.at(); }
std::shared_ptr<const MetadataNode> ConstMetadataNodeIterator::operator->() const { return cursor_.at(); }

// ---- nodes ----------------------------------------------------------------------------------

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

bool validKey(const std::string& key) { return !key.empty() && key.find('/') == std::string::npos; }

// The value as text: its one entry, or its entries in brackets.
std::string valueText(const std::shared_ptr<VariantDataValue>& value) {
  const size_t count = value->count();
  if (count == 1) return VariantDataValueConverter::toString(value, 0);
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ", ";
    text += VariantDataValueConverter::toString(value, i);
  }
  return text + "]";
}

using Nodes = std::vector<std::shared_ptr<MetadataNode>>;

}  // namespace

MetadataNode::MetadataNode(const std::string& key, std::shared_ptr<VariantDataValue> value)
    : key_(key), value_(std::move(value)) {
  if (!validKey(key_)) throw InvalidArgument("invalid key \"" + key_ + "\"");
}

// The copy holds what the original holds, so it ranks as the original; no node holds it yet.
MetadataNode::MetadataNode(const MetadataNode& other)
    : key_(other.key_), value_(other.value_), children_(other.children_), rank_(other.rank_.load(kRelaxed)) {}

MetadataNode::~MetadataNode() {
  // The nodes of which this one is the last owner are moved to a list of pending nodes and
  // released from there, each after its own children were moved in turn.
  Nodes pending;
  const auto collect = [&pending](const std::shared_ptr<ChildList>& list) noexcept {
    if (!list || list.use_count() != 1) return;  // a cursor or a copy still shares the list
    for (auto& node : list->nodes) {
      if (node.use_count() != 1) continue;
      try {
        pending.push_back(std::move(node));
      } catch (...) {
        return;  // the rest are released with the list, each taking its own children apart
      }
    }
  };
  collect(children_);
  while (!pending.empty()) {
    const std::shared_ptr<MetadataNode> node = std::move(pending.back());
    pending.pop_back();
    if (node.use_count() == 1) collect(node->children_);
  }
}

const std::string& MetadataNode::key() const { return key_; }
std::shared_ptr<VariantDataValue> MetadataNode::value() const { return value_; }
size_t MetadataNode::childCount() const { return children_ ? children_->nodes.size() : 0; }
bool MetadataNode::hasChild(const std::string& name) const { return find(name) != nullptr; }

const std::shared_ptr<MetadataNode>* MetadataNode::find(const std::string& name) const {
  return children_ ? children_->find(name) : nullptr;
}

std::shared_ptr<const MetadataNode> MetadataNode::child(const std::string& name) const {
  if (const auto* found = find(name)) return *found;
  throw InvalidArgument("no child \"" + name + "\"");
}

ChildList& MetadataNode::ownChildren() {
  if (!children_ || children_.use_count() > 1)
    children_ = std::make_shared<ChildList>(children_ ? *children_ : ChildList());
  return *children_;
}

void MetadataNode::adopt(std::shared_ptr<MetadataNode> child) {
  MetadataNode& node = *child;
  ownChildren().append(std::move(child));
  node.adopted_.store(true, kRelaxed);
}

bool MetadataNode::rankAbove(MetadataNode& child) {
  const int64_t mine = rank_.load(kRelaxed);
  const int64_t theirs = child.rank_.load(kRelaxed);
  if (theirs < mine) return true;
  if (!adopted_.load(kRelaxed)) {
    // No node holds this one, so neither does child, and nothing above this needs to move.
    rank_.store(theirs + 1, kRelaxed);
    return true;
  }
  if (!child.childCount()) {
    // Holding nothing, child holds no node that would have to move with it.
    child.rank_.store(mine - 1, kRelaxed);
    return true;
  }
  return lowerBelow(child, mine);
}

// Lowers child below limit, and the nodes it holds below their new parents in turn. The nodes are
// taken in falling order of their old ranks, which puts every parent before its children, so
// each is lowered once. Only the nodes that rank too high are visited. Reaching this node means
// child holds it: the old ranks are then put back.
bool MetadataNode::lowerBelow(MetadataNode& child, int64_t limit) {
  std::unordered_map<MetadataNode*, int64_t> before;
  std::priority_queue<std::pair<int64_t, MetadataNode*>> pending;
  const auto lower = [&](MetadataNode& node, int64_t rank) {
    const int64_t old = node.rank_.load(kRelaxed);
    if (before.emplace(&node, old).second) pending.emplace(old, &node);
    node.rank_.store(rank, kRelaxed);
  };
  lower(child, limit - 1);
  while (!pending.empty()) {
    const MetadataNode& node = *pending.top().second;
    pending.pop();
    if (!node.children_) continue;
    const int64_t below = node.rank_.load(kRelaxed);
    for (const auto& held : node.children_->nodes) {
      if (held.get() == this) {
        for (const auto& [changed, old] : before) changed->rank_.store(old, kRelaxed);
        return false;
      }
      if (held->rank_.load(kRelaxed) >= below) lower(*held, below - 1);
    }
  }
  return true;
}

void MetadataNode::addChild(std::shared_ptr<MetadataNode> child) {
  if (!child) throw InvalidArgument("child is null");
  if (find(child->key_)) throw InvalidArgument("duplicate key \"" + child->key_ + "\"");
  if (child.get() == this || !rankAbove(*child))
    throw InvalidArgument("node \"" + child->key_ + "\" holds \"" + key_ + "\"");
  adopt(std::move(child));
}

void MetadataNode::removeChild(const std::string& name) {
  const auto* found = find(name);
  if (!found) throw InvalidArgument("no child \"" + name + "\"");
  const auto position = static_cast<size_t>(found - children_->nodes.data());
  ownChildren().erase(position);
}

void MetadataNode::setValue(std::shared_ptr<VariantDataValue> value) { value_ = std::move(value); }

MetadataNodeIterator MetadataNode::begin() { return MetadataNodeIterator(detail::ChildCursor(this, children_, 0)); }
MetadataNodeIterator MetadataNode::end() {
  return MetadataNodeIterator(detail::ChildCursor(this, children_, childCount()));
}
ConstMetadataNodeIterator MetadataNode::begin() const {
  return ConstMetadataNodeIterator(detail::ChildCursor(this, children_, 0));
}
ConstMetadataNodeIterator MetadataNode::end() const {
  return ConstMetadataNodeIterator(detail::ChildCursor(this, children_, childCount()));
}

// The visitor sees enter(node, depth, descends) for each node, between() between two siblings
// and leave() after the last child of a node it descended into.
template <class Visitor>
void MetadataNode::walk(size_t maxDepth, Visitor& visitor) const {
  struct Level {
    const ChildList* list;
    size_t next;
  };
  std::vector<Level> levels;
  const MetadataNode* node = this;
  while (node) {
    const bool descends = node->childCount() > 0 && levels.size() < maxDepth;
    visitor.enter(*node, levels.size(), descends);
    if (descends) levels.push_back({node->children_.get(), 0});
    node = nullptr;
    while (!node && !levels.empty()) {
      Level& level = levels.back();
      if (level.next < level.list->nodes.size()) {
        if (level.next) visitor.between();
        node = level.list->nodes[level.next++].get();
      } else {
        levels.pop_back();
        visitor.leave();
      }
    }
  }
}

std::string MetadataNode::toString() const {
  struct Line {
    std::string text;
    void enter(const MetadataNode& node, size_t, bool descends) {
      text += node.key_;
      if (node.value_) {
        text += '=';
        text += valueText(node.value_);
      }
      if (descends) text += '{';
    }
    void between() { text += ','; }
    void leave() { text += '}'; }
  } line;
  walk(SIZE_MAX, line);
  return std::move(line.text);
}

std::string MetadataNode::prettyPrint(const PrettyPrintOptions& options) const {
  struct Lines {
    const PrettyPrintOptions& options;
    std::string text;
    void enter(const MetadataNode& node, size_t depth, bool) {
      text.append(depth * options.indent, ' ');
      text += node.key_;
      if (options.showValues && node.value_) {
        text += ": ";
        text += valueText(node.value_);
      }
      text += '\n';
    }
    void between() {}
    void leave() {}
  } lines{options, {}};
  walk(options.maxDepth, lines);
  return std::move(lines.text);
}

std::shared_ptr<MetadataNode> MetadataNode::clone() const { return std::make_shared<MetadataNode>(*this); }

// Level by level from a list of pending pairs of original and copy; each copy ranks as its
// original, which keeps every copied parent above its copied children.
std::shared_ptr<MetadataNode> MetadataNode::deepClone() const {
  const auto copyAlone = [](const MetadataNode& node) {
    auto copy = std::make_shared<MetadataNode>(node.key_, node.value_ ? node.value_->clone() : nullptr);
    copy->rank_.store(node.rank_.load(kRelaxed), kRelaxed);
    return copy;
  };
  auto root = copyAlone(*this);
  std::vector<std::pair<const MetadataNode*, MetadataNode*>> pending{{this, root.get()}};
  while (!pending.empty()) {
    const auto [original, copy] = pending.back();
    pending.pop_back();
    if (!original->childCount()) continue;
    auto children = std::make_shared<ChildList>();
    children->nodes.reserve(original->children_->nodes.size());
    for (const auto& c : original->children_->nodes) {
      auto made = copyAlone(*c);
      made->adopted_.store(true, kRelaxed);
      if (c->childCount()) pending.emplace_back(c.get(), made.get());
      children->append(std::move(made));
    }
    copy->children_ = std::move(children);
  }
  return root;
}

// ---- paths ----------------------------------------------------------------------------------

namespace {

// The keys of a path; false when a key is empty.
bool splitPath(const std::string& path, std::vector<std::string>& keys) {
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    keys.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (keys.back().empty()) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::vector<std::string> keysOf(const std::string& path) {
  std::vector<std::string> keys;
  if (!splitPath(path, keys)) throw InvalidArgument("invalid path \"" + path + "\"");
  return keys;
}

}  // namespace

std::shared_ptr<const MetadataNode> MetadataNodeHelper::getNode(std::shared_ptr<const MetadataNode> root,
                                                                const std::string& path) {
  if (!root) throw InvalidArgument("root is null");
  std::shared_ptr<const MetadataNode> node = std::move(root);
  for (const auto& key : keysOf(path)) {
    const auto* found = node->find(key);
    if (!found) return nullptr;
    node = *found;
  }
  return node;
}

bool MetadataNodeHelper::exists(std::shared_ptr<const MetadataNode> root, const std::string& path) {
  std::vector<std::string> keys;
  if (!root || !splitPath(path, keys)) return false;
  const MetadataNode* node = root.get();
  for (const auto& key : keys) {
    const auto* found = node->find(key);
    if (!found) return false;
    node = found->get();
  }
  return true;
}

std::shared_ptr<MetadataNode> MetadataNodeHelper::createPath(std::shared_ptr<MetadataNode> root,
                                                             const std::string& path,
                                                             std::shared_ptr<VariantDataValue> value) {
  if (!root) throw InvalidArgument("root is null");
  std::shared_ptr<MetadataNode> node = std::move(root);
  for (const auto& key : keysOf(path)) {
    if (const auto* found = node->find(key)) {
      node = *found;
    } else {
      auto made = std::make_shared<MetadataNode>(key, nullptr);
      made->rank_.store(node->rank_.load(kRelaxed) - 1, kRelaxed);
      node->adopt(made);
      node = std::move(made);
    }
  }
  node->setValue(std::move(value));
  return node;
}

std::shared_ptr<MetadataNode> MetadataNodeFactory::create(const std::string& key,
                                                          std::shared_ptr<VariantDataValue> value) {
  return std::make_shared<MetadataNode>(key, std::move(value));
}

}  // namespace tamrel
