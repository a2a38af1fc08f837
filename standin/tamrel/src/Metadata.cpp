#include <tamrel/Error.h>
#include <tamrel/Metadata.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tamrel {

// ---- positions ------------------------------------------------------------------------------

namespace detail {

ChildCursor::ChildCursor(const MetadataNode* owner, std::shared_ptr<const Children> children,
                         size_t position) noexcept
    : owner_(owner), children_(std::move(children)), position_(position) {}

bool ChildCursor::next() noexcept {
  const size_t count = children_ ? children_->size() : 0;
  if (position_ < count) ++position_;
  return position_ < count;
}

const std::shared_ptr<MetadataNode>& ChildCursor::at() const {
  if (!children_ || position_ >= children_->size()) throw InvalidArgument("iterator is past the last child");
  return (*children_)[position_];
}

bool ChildCursor::operator==(const ChildCursor& other) const noexcept {
  return owner_ == other.owner_ && position_ == other.position_;
}

}  // namespace detail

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

}  // namespace

MetadataNode::MetadataNode(const std::string& key, std::shared_ptr<VariantDataValue> value)
    : key_(key), value_(std::move(value)) {
  if (!validKey(key_)) throw InvalidArgument("invalid key \"" + key_ + "\"");
}

MetadataNode::MetadataNode(const MetadataNode& other) = default;
MetadataNode::~MetadataNode() = default;

const std::string& MetadataNode::key() const { return key_; }
std::shared_ptr<VariantDataValue> MetadataNode::value() const { return value_; }
size_t MetadataNode::childCount() const { return children_ ? children_->size() : 0; }
bool MetadataNode::hasChild(const std::string& name) const { return find(name) != nullptr; }

const std::shared_ptr<MetadataNode>* MetadataNode::find(const std::string& name) const {
  if (!children_) return nullptr;
  auto it = std::find_if(children_->begin(), children_->end(),
                         [&](const std::shared_ptr<MetadataNode>& c) { return c->key_ == name; });
  return it == children_->end() ? nullptr : &*it;
}

std::shared_ptr<const MetadataNode> MetadataNode::child(const std::string& name) const {
  if (const auto* found = find(name)) return *found;
  throw InvalidArgument("no child \"" + name + "\"");
}

MetadataNode::Children& MetadataNode::ownChildren() {
  if (!children_ || children_.use_count() > 1)
    children_ = std::make_shared<Children>(children_ ? *children_ : Children());
  return *children_;
}

bool MetadataNode::holds(const MetadataNode* node) const {
  std::vector<const MetadataNode*> pending{this};
  std::unordered_set<const MetadataNode*> seen{this};
  while (!pending.empty()) {
    const MetadataNode* current = pending.back();
    pending.pop_back();
    if (current == node) return true;
    if (!current->children_) continue;
    for (const auto& c : *current->children_)
      if (seen.insert(c.get()).second) pending.push_back(c.get());
  }
  return false;
}

void MetadataNode::addChild(std::shared_ptr<MetadataNode> child) {
  if (!child) throw InvalidArgument("child is null");
  if (find(child->key_)) throw InvalidArgument("duplicate key \"" + child->key_ + "\"");
  if (child->holds(this)) throw InvalidArgument("node \"" + child->key_ + "\" holds \"" + key_ + "\"");
  ownChildren().push_back(std::move(child));
}

void MetadataNode::removeChild(const std::string& name) {
  const auto* found = find(name);
  if (!found) throw InvalidArgument("no child \"" + name + "\"");
  const auto index = static_cast<size_t>(found - children_->data());
  Children& own = ownChildren();
  own.erase(own.begin() + static_cast<std::ptrdiff_t>(index));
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

std::string MetadataNode::toString() const {
  std::string text = key_;
  if (value_) text += "=" + valueText(value_);
  if (childCount()) {
    text += "{";
    for (size_t i = 0; i < children_->size(); ++i) text += (i ? "," : "") + (*children_)[i]->toString();
    text += "}";
  }
  return text;
}

void MetadataNode::print(const PrettyPrintOptions& options, size_t depth, std::string& out) const {
  out.append(depth * options.indent, ' ');
  out += key_;
  if (options.showValues && value_) out += ": " + valueText(value_);
  out += "\n";
  if (depth >= options.maxDepth || !children_) return;
  for (const auto& c : *children_) c->print(options, depth + 1, out);
}

std::string MetadataNode::prettyPrint(const PrettyPrintOptions& options) const {
  std::string out;
  print(options, 0, out);
  return out;
}

std::shared_ptr<MetadataNode> MetadataNode::clone() const { return std::make_shared<MetadataNode>(*this); }

std::shared_ptr<MetadataNode> MetadataNode::deepClone() const {
  auto copy = std::make_shared<MetadataNode>(key_, value_ ? value_->clone() : nullptr);
  if (childCount()) {
    auto children = std::make_shared<Children>();
    children->reserve(children_->size());
    for (const auto& c : *children_) children->push_back(c->deepClone());
    copy->children_ = std::move(children);
  }
  return copy;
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
      node->ownChildren().push_back(made);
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
