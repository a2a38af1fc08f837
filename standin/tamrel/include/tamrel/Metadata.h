#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <tamrel/Export.h>
#include <tamrel/Variant.h>

namespace tamrel {

class MetadataNode;

// How MetadataNode::prettyPrint lays out a tree.
struct PrettyPrintOptions {
  size_t indent = 2;          // spaces per level
  size_t maxDepth = SIZE_MAX;  // levels below the node that are printed
  bool showValues = true;
};

namespace detail {

// The children of one node in insertion order (defined by the library).
class ChildList;

// A position in the children of one node. It shares the list of children as it was when the
// position was taken, so it stays valid while the tree changes or its node is released.
class TAMREL_API ChildCursor {
 public:
  ChildCursor() noexcept = default;
  ChildCursor(const MetadataNode* owner, std::shared_ptr<const ChildList> children, size_t position) noexcept;
  // Advances; true while the position is at a child.
  bool next() noexcept;
  // The child at the position; InvalidArgument past the last one.
  const std::shared_ptr<MetadataNode>& at() const;
  // Same node and same position.
  bool operator==(const ChildCursor& other) const noexcept;

 private:
  const MetadataNode* owner_ = nullptr;
  std::shared_ptr<const ChildList> children_;
  size_t position_ = 0;
};

}  // namespace detail

// Walks the children of a node in insertion order, from begin() to end():
//   for (auto it = node.begin(), end = node.end(); !(it == end); it.next()) use(it.value());
// or, on one iterator, if (!(it == end)) do use(it.value()); while (it.next());
class TAMREL_API MetadataNodeIterator {
 public:
  MetadataNodeIterator() noexcept = default;

  bool next();
  std::shared_ptr<MetadataNode> value() const;
  std::shared_ptr<MetadataNode> operator*() const;
  std::shared_ptr<MetadataNode> operator->() const;
  bool operator==(const MetadataNodeIterator& other) const;

 private:
  friend class MetadataNode;
  explicit MetadataNodeIterator(detail::ChildCursor cursor) noexcept : cursor_(std::move(cursor)) {}
  detail::ChildCursor cursor_;
};

// The same walk over a const node.
class TAMREL_API ConstMetadataNodeIterator {
 public:
  ConstMetadataNodeIterator() noexcept = default;

  bool next();
  std::shared_ptr<const MetadataNode> value() const;
  std::shared_ptr<const MetadataNode> operator*() const;
  std::shared_ptr<const MetadataNode> operator->() const;

 private:
  friend class MetadataNode;
  explicit ConstMetadataNodeIterator(detail::ChildCursor cursor) noexcept : cursor_(std::move(cursor)) {}
  detail::ChildCursor cursor_;
};

// A node of a metadata tree: a key, an optional value and children with distinct keys, kept in
// insertion order. Keys are non-empty and hold no '/' (the separator of paths).
class TAMREL_API MetadataNode {
 public:
  // Throws InvalidArgument for a malformed key. An empty value means none.
  MetadataNode(const std::string& key, std::shared_ptr<VariantDataValue> value);
  // The same key, value and children (the children are shared, not copied).
  MetadataNode(const MetadataNode& other);
  MetadataNode& operator=(const MetadataNode&) = delete;
  // Takes apart the nodes only this one holds without nesting a destructor per level.
  ~MetadataNode();

  const std::string& key() const;
  // Empty when the node has no value.
  std::shared_ptr<VariantDataValue> value() const;

  size_t childCount() const;
  bool hasChild(const std::string& name) const;
  // Throws InvalidArgument when there is no child of that name.
  std::shared_ptr<const MetadataNode> child(const std::string& name) const;
  // Appends a child. Throws InvalidArgument for an empty pointer, a key already present, or a
  // node that holds this one (the node itself included).
  void addChild(std::shared_ptr<MetadataNode> child);
  // Throws InvalidArgument when there is no child of that name.
  void removeChild(const std::string& name);

  MetadataNodeIterator begin();
  MetadataNodeIterator end();
  ConstMetadataNodeIterator begin() const;
  ConstMetadataNodeIterator end() const;

  // One line: key=value{child,...}, the value and the braces only where there are any.
  std::string toString() const;
  // One line per node, "key" or "key: value", each level indented by options.indent spaces.
  std::string prettyPrint(const PrettyPrintOptions& options) const;

  // A new node as the copy constructor makes it.
  std::shared_ptr<MetadataNode> clone() const;
  // A new tree: every node below is copied and every value cloned.
  std::shared_ptr<MetadataNode> deepClone() const;

 private:
  friend class MetadataNodeHelper;
  const std::shared_ptr<MetadataNode>* find(const std::string& name) const;
  // The children for a change: a list of this node's own, copied first if a cursor shares it.
  detail::ChildList& ownChildren();
  // Appends a child that has been checked.
  void adopt(std::shared_ptr<MetadataNode> child);
  // Ranks this node above child and all it holds; false when child holds this node.
  bool rankAbove(MetadataNode& child);
  bool lowerBelow(MetadataNode& child, int64_t limit);
  void setValue(std::shared_ptr<VariantDataValue> value);
  // Visits the tree depth first without recursion, levels up to maxDepth below this node.
  template <class Visitor>
  void walk(size_t maxDepth, Visitor& visitor) const;

  std::string key_;
  std::shared_ptr<VariantDataValue> value_;
  std::shared_ptr<detail::ChildList> children_;
  // Every node ranks above the nodes it holds, so a node that ranks below another cannot hold
  // it, and most additions need no look at the child's subtree. A node that was never added as
  // a child has no parent to keep below, and may rise. Atomic, as one node may be added to two
  // trees at once.
  std::atomic<int64_t> rank_{0};
  std::atomic<bool> adopted_{false};
};

// Paths: keys joined by '/', read from the root's children down.
class TAMREL_API MetadataNodeHelper {
 public:
  // The node at the path, or empty when a key on the way is missing. Throws InvalidArgument
  // for an empty root or a malformed path.
  static std::shared_ptr<const MetadataNode> getNode(std::shared_ptr<const MetadataNode> root,
                                                     const std::string& path);
  // Whether getNode would find a node; false for an empty root or a malformed path.
  static bool exists(std::shared_ptr<const MetadataNode> root, const std::string& path);
  // Makes the missing nodes of the path (without values), gives the last one the value
  // (replacing its value) and returns it. Throws InvalidArgument for an empty root or a
  // malformed path.
  static std::shared_ptr<MetadataNode> createPath(std::shared_ptr<MetadataNode> root, const std::string& path,
                                                  std::shared_ptr<VariantDataValue> value);
};

class TAMREL_API MetadataNodeFactory {
 public:
  static std::shared_ptr<MetadataNode> create(const std::string& key, std::shared_ptr<VariantDataValue> value);
};

static_assert(std::is_nothrow_default_constructible<MetadataNodeIterator>::value &&
                  std::is_nothrow_destructible<MetadataNodeIterator>::value,
              "iterators are made and destroyed without throwing");
static_assert(std::is_empty<MetadataNodeHelper>::value && std::is_empty<MetadataNodeFactory>::value,
              "the helper and the factory are static-only");

}  // namespace tamrel
