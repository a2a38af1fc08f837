// The stand-in's metadata tree: which additions it refuses, and with which message.
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tamrel/Error.h>
#include <tamrel/Metadata.h>

namespace {

using tamrel::MetadataNode;

// The reasons an addition is refused, by the library's message.
std::string refusal(const std::shared_ptr<MetadataNode>& parent, const std::shared_ptr<MetadataNode>& child) {
  try {
    parent->addChild(child);
  } catch (const tamrel::InvalidArgument& e) {
    return e.what();
  }
  return "";
}

std::shared_ptr<MetadataNode> node(const std::string& key) { return std::make_shared<MetadataNode>(key, nullptr); }

// Random additions and removals among a few nodes, against a plain model of who holds whom:
// an addition is refused exactly when the child already holds the parent, however the nodes
// were put together before.
TEST(MetadataTree, AdditionsAreRefusedExactlyWhenTheChildHoldsTheParent) {
  constexpr size_t kNodes = 40;
  std::mt19937 random(20261227);
  std::vector<std::shared_ptr<MetadataNode>> nodes;
  std::vector<std::set<size_t>> held(kNodes);
  for (size_t i = 0; i < kNodes; ++i) nodes.push_back(node("k" + std::to_string(i)));
  const auto holds = [&](size_t from, size_t to) {
    std::vector<size_t> pending{from};
    std::set<size_t> seen{from};
    while (!pending.empty()) {
      const size_t at = pending.back();
      pending.pop_back();
      if (at == to) return true;
      for (size_t next : held[at])
        if (seen.insert(next).second) pending.push_back(next);
    }
    return false;
  };
  size_t added = 0, cycles = 0;
  for (int step = 0; step < 4000; ++step) {
    const size_t parent = random() % kNodes;
    const size_t child = random() % kNodes;
    const std::string& key = nodes[child]->key();
    if (random() % 3 == 0) {
      if (held[parent].erase(child)) nodes[parent]->removeChild(key);
      continue;
    }
    std::string expected;
    if (held[parent].count(child)) {
      expected = "duplicate key \"" + key + "\"";
    } else if (holds(child, parent)) {
      expected = "node \"" + key + "\" holds \"" + nodes[parent]->key() + "\"";
      ++cycles;
    }
    ASSERT_EQ(refusal(nodes[parent], nodes[child]), expected) << "step " << step;
    if (expected.empty()) {
      held[parent].insert(child);
      ++added;
    }
  }
  EXPECT_GT(added, 500u);
  EXPECT_GT(cycles, 100u);
}

// Nodes put together in other ways than by addition hold what they seem to.
TEST(MetadataTree, CopiesClonesAndPathsAreCheckedLikeAddedNodes) {
  const auto a = node("a");
  const auto b = node("b");
  const auto c = node("c");
  ASSERT_EQ(refusal(b, c), "");
  ASSERT_EQ(refusal(a, b), "");
  // A copy holds what the original holds.
  const auto copy = a->clone();
  EXPECT_EQ(refusal(c, copy), "node \"a\" holds \"c\"");
  // A deep clone holds copies only, until a copy holds an original.
  const auto deep = a->deepClone();
  const auto inner = std::const_pointer_cast<MetadataNode>(tamrel::MetadataNodeHelper::getNode(deep, "b/c"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(refusal(inner, deep), "node \"a\" holds \"c\"");
  EXPECT_EQ(refusal(inner, a), "");
  EXPECT_EQ(refusal(c, deep), "node \"a\" holds \"c\"");
  EXPECT_EQ(refusal(c, a), "node \"a\" holds \"c\"");
  // Made on a path: the root holds every node of it.
  const auto root = node("root");
  const auto end = tamrel::MetadataNodeHelper::createPath(root, "x/y/z", nullptr);
  EXPECT_EQ(refusal(end, root), "node \"root\" holds \"z\"");
  EXPECT_EQ(refusal(root, end), "");
  EXPECT_EQ(refusal(end, c), "");
  EXPECT_EQ(refusal(c, root), "node \"root\" holds \"c\"");
}

}  // namespace
