// Metadata trees in image records: every node, key, value kind and child order survives a round
// trip, a chain of a million levels encodes and decodes, records without a tree keep their
// layout, and damaged trees fail with the library's errors over streams that can and cannot tell
// their size.
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <tamrel/AccessFactory.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/Variant.h>
#include <tamrel/ViewFactory.h>

#include "SerializationKinds.h"

namespace {

using ser::StreamHandle;
using ser::Thrown;
using ser::thrownBy;
using tamrel::ImageView;
using tamrel::MetadataNode;
using tamrel::MetadataNodeFactory;
using tamrel::Serialization;
using tamrel::VariantDataValue;
using tamrel::VariantDataValueFactory;
using Node = std::shared_ptr<MetadataNode>;

Node node(const std::string& key, std::shared_ptr<VariantDataValue> value = nullptr) {
  return MetadataNodeFactory::create(key, std::move(value));
}
Node child(const Node& parent, const std::string& key, std::shared_ptr<VariantDataValue> value = nullptr) {
  Node made = node(key, std::move(value));
  parent->addChild(made);
  return made;
}

// The children of a node in their order.
std::vector<Node> childrenOf(const Node& parent) {
  std::vector<Node> children;
  for (auto it = parent->begin(), end = parent->end(); !(it == end); it.next()) children.push_back(it.value());
  return children;
}

// A tree in pre-order, one line per node: depth, key, then the value's type, count and entries
// (the bytes of numbers, the strings quoted), so that two trees compare as two texts.
std::string describe(const Node& root) {
  std::ostringstream out;
  std::vector<std::pair<Node, size_t>> pending{{root, 0}};
  while (!pending.empty()) {
    auto [at, depth] = pending.back();
    pending.pop_back();
    out << depth << ' ' << at->key();
    if (std::shared_ptr<VariantDataValue> value = at->value()) {
      out << " type " << value->type().id() << " count " << value->count() << ':';
      if (value->type() == tamrel::DataType(tamrel::DataTypeId::Utf8String)) {
        auto* texts = static_cast<const char* const*>(value->raw());
        for (size_t i = 0; i < value->count(); ++i) out << " '" << texts[i] << "'";
      } else {
        const auto* bytes = static_cast<const uint8_t*>(value->count() ? value->raw() : nullptr);
        for (size_t i = 0; i < value->count() * value->type().byteCount(); ++i) out << ' ' << int(bytes[i]);
      }
    }
    out << '\n';
    std::vector<Node> children = childrenOf(at);
    for (size_t i = children.size(); i-- > 0;) pending.push_back({children[i], depth + 1});
  }
  return out.str();
}

// Takes a tree apart from the root down, so that releasing a deep tree frees one node at a time.
void release(Node root) {
  std::vector<Node> pending{std::move(root)};
  while (!pending.empty()) {
    Node at = std::move(pending.back());
    pending.pop_back();
    for (const Node& c : childrenOf(at)) {
      pending.push_back(c);
      at->removeChild(c->key());
    }
  }
}

// A tree with a node of every value kind (none, each number type as one entry and as several,
// no entries, strings with an empty one), children out of alphabetical order, and depth.
Node sampleTree() {
  Node root = node("root", VariantDataValueFactory::create("top"));
  Node numbers = child(root, "numbers");
  child(numbers, "u8", VariantDataValueFactory::create(uint8_t(255)));
  child(numbers, "i8", VariantDataValueFactory::create(int8_t(-1)));
  const uint16_t u16[] = {1, 0xFFFF, 0x0102};
  child(numbers, "u16", VariantDataValueFactory::create(u16, 3));
  child(numbers, "i16", VariantDataValueFactory::create(int16_t(-300)));
  const uint32_t u32[] = {0xDEADBEEF, 7};
  child(numbers, "u32", VariantDataValueFactory::create(u32, 2));
  child(numbers, "i32", VariantDataValueFactory::create(int32_t(-70000)));
  child(numbers, "u64", VariantDataValueFactory::create(uint64_t(0x0102030405060708)));
  const int64_t i64[] = {-1, INT64_MIN, INT64_MAX};
  child(numbers, "i64", VariantDataValueFactory::create(i64, 3));
  child(numbers, "f", VariantDataValueFactory::create(-0.0f));
  const double d[] = {1.5, 1e300, -2.25e-308};
  child(numbers, "d", VariantDataValueFactory::create(d, 3));
  child(numbers, "none of them", VariantDataValueFactory::create(static_cast<const double*>(nullptr), 0));
  Node texts = child(root, "texts");
  const char* words[] = {"z first", "", "dritte \xC3\xA9tape"};
  child(texts, "z", VariantDataValueFactory::create(words, 3));
  child(texts, "a", VariantDataValueFactory::create(""));
  Node deep = child(root, "b");
  for (int i = 0; i < 5; ++i) deep = child(deep, "level" + std::to_string(i), VariantDataValueFactory::create(i));
  child(root, "a");
  return root;
}

std::shared_ptr<ImageView> imageWith(Node metadata) {
  auto image = tamrel::ImageViewFactory::allocate(ser::shapeOf({3, 2}), tamrel::DataType(tamrel::DataTypeId::Uint8));
  image->setMetadata(std::move(metadata));
  return image;
}

// The two kinds of stream a decoder meets: one that can tell how many bytes it has left (a
// memory stream), one that cannot and moves three bytes per call.
struct Streams {
  std::shared_ptr<tamrel::StreamAccess> memory = tamrel::StreamAccessFactory::allocate(0);
  StreamHandle test;
  Streams() { test.stream->maxTransfer = 3; }
  // Both hold bytes, read from the start.
  explicit Streams(const std::vector<uint8_t>& bytes) : Streams() {
    memory->write(bytes.size(), bytes.data());
    memory->seek(0, tamrel::SeekOrigin::Begin);
    test.stream->bytes = bytes;
  }
};

// The image keeps its tree: every node, key, value kind and entry, in the order of the children,
// over both kinds of stream, the record after it still read in its place.
TEST(SerializationMetadata, ImageRecordsKeepTheirTree) {
  Node tree = sampleTree();
  std::shared_ptr<ImageView> image = imageWith(tree);
  Streams s;
  for (auto stream : {s.memory, s.test.holder}) {
    Serialization::encodeImageView(image, stream);
    Serialization::encodeImageView(imageWith(nullptr), stream);
  }
  s.memory->seek(0, tamrel::SeekOrigin::Begin);
  s.test.rewind();
  for (auto stream : {s.memory, s.test.holder}) {
    std::shared_ptr<ImageView> decoded = Serialization::decodeImageView(stream);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->metadata());
    EXPECT_NE(decoded->metadata(), tree);
    EXPECT_EQ(describe(decoded->metadata()), describe(tree));
    std::shared_ptr<ImageView> bare = Serialization::decodeImageView(stream);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->metadata());
    EXPECT_FALSE(Serialization::decodeImageView(stream));
  }
}

// A chain of a million levels encodes and decodes; neither walks the tree by recursion. Under the
// sanitizers, which make each node several times dearer, a fifth of it, still far deeper than a
// recursive walk survives there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kLevels = 200000;
#else
constexpr size_t kLevels = 1000000;
#endif
TEST(SerializationMetadata, MillionLevelChainRoundTrips) {
  Node root = node("level");
  Node at = root;
  for (size_t i = 0; i < kLevels; ++i) at = child(at, "level");
  child(at, "bottom", VariantDataValueFactory::create("reached"));
  at.reset();

  std::shared_ptr<tamrel::StreamAccess> stream = tamrel::StreamAccessFactory::allocate(0);
  Serialization::encodeImageView(imageWith(root), stream);
  stream->seek(0, tamrel::SeekOrigin::Begin);
  std::shared_ptr<ImageView> decoded = Serialization::decodeImageView(stream);
  ASSERT_TRUE(decoded);
  Node copy = decoded->metadata();
  decoded->setMetadata(nullptr);
  ASSERT_TRUE(copy);

  size_t depth = 0;
  Node walk = copy;
  while (walk->hasChild("level")) {
    ASSERT_EQ(walk->childCount(), 1u);
    walk = std::const_pointer_cast<MetadataNode>(walk->child("level"));
    ++depth;
  }
  EXPECT_EQ(depth, kLevels);
  ASSERT_TRUE(walk->hasChild("bottom"));
  EXPECT_EQ(tamrel::VariantDataValueConverter::toString(walk->child("bottom")->value()), "reached");
  walk.reset();
  release(std::move(copy));
  release(std::move(root));
}

// ---- damaged trees ----------------------------------------------------------------------------

void number(std::vector<uint8_t>& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void text(std::vector<uint8_t>& out, const std::string& value) {
  number(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
}
// A node without a value.
std::vector<uint8_t> bareNode(const std::string& key, uint64_t children) {
  std::vector<uint8_t> out;
  text(out, key);
  number(out, 0);
  number(out, children);
  return out;
}
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An image record of one 8-bit pixel: contents as given (bit 0 properties, bit 1 a tree), then
// tail (the tree) and the pixel.
std::vector<uint8_t> imageRecord(uint64_t contents, const std::vector<uint8_t>& tail) {
  std::vector<uint8_t> out = {'I', 'M', 'G', 'V'};
  number(out, static_cast<uint64_t>(tamrel::DataTypeId::Uint8));
  number(out, 1);
  number(out, 1);
  number(out, contents);
  out = out + tail;
  out.push_back(42);
  return out;
}

// Records of images without a tree are what they were before trees were kept: their contents
// word is 0 or 1, and such a record decodes to an image without metadata.
TEST(SerializationMetadata, RecordsWithoutATreeKeepTheirLayout) {
  StreamHandle s;
  Serialization::encodeImageView(imageWith(nullptr), s.holder);
  ASSERT_GT(s.stream->bytes.size(), 44u);
  std::vector<uint8_t> contents(s.stream->bytes.begin() + 36, s.stream->bytes.begin() + 44);
  EXPECT_EQ(contents, std::vector<uint8_t>({1, 0, 0, 0, 0, 0, 0, 0}));

  Streams plain(imageRecord(0, {}));
  for (auto stream : {plain.memory, plain.test.holder}) {
    std::shared_ptr<ImageView> image = Serialization::decodeImageView(stream);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->metadata());
    uint8_t pixel = 0;
    image->read(ser::shapeOf({0}), &pixel);
    EXPECT_EQ(pixel, 42);
  }
}

// Damaged trees fail with the library's errors, the same over both kinds of stream, whatever
// size they claim: sizes beyond what the stream holds are truncated data (Error) with nothing
// allocated for them, malformed nodes InvalidArgument. A record cut anywhere is an Error.
TEST(SerializationMetadata, DamagedTreesFailCleanly) {
  auto numbersValue = [](uint64_t type, uint64_t count) {
    std::vector<uint8_t> out;
    text(out, "v");
    number(out, type);
    number(out, count);
    return out;
  };
  const uint64_t strings = static_cast<uint64_t>(tamrel::DataTypeId::Utf8String);
  const uint64_t doubles = static_cast<uint64_t>(tamrel::DataTypeId::Float64);
  // Sizes under the allocation cap, far beyond the record.
  const uint64_t huge = uint64_t(1) << 26;
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    Thrown expected;
  };
  std::vector<uint8_t> hugeKey;
  number(hugeKey, huge);
  std::vector<uint8_t> cappedKey;
  number(cappedKey, uint64_t(1) << 62);
  std::vector<uint8_t> hugeString = numbersValue(strings, 1);
  number(hugeString, huge);
  const Case cases[] = {
      {"contents word beyond its two bits", imageRecord(4, bareNode("root", 0)), Thrown::InvalidArgument},
      {"child count beyond the stream", imageRecord(2, bareNode("root", huge)), Thrown::Error},
      {"child count beyond 64 bits of bytes", imageRecord(2, bareNode("root", uint64_t(1) << 62)), Thrown::Error},
      {"key longer than the stream", imageRecord(2, hugeKey), Thrown::Error},
      {"key longer than the allocation cap", imageRecord(2, cappedKey), Thrown::Error},
      {"numbers beyond the stream", imageRecord(2, numbersValue(doubles, huge)), Thrown::Error},
      {"strings beyond the stream", imageRecord(2, numbersValue(strings, huge)), Thrown::Error},
      {"a string longer than the stream", imageRecord(2, hugeString), Thrown::Error},
      {"value of an unknown type", imageRecord(2, numbersValue(0x12345, 1)), Thrown::InvalidArgument},
      {"empty key", imageRecord(2, bareNode("", 0)), Thrown::InvalidArgument},
      {"key with a separator", imageRecord(2, bareNode("a/b", 0)), Thrown::InvalidArgument},
      {"two children of one key",
       imageRecord(2, bareNode("root", 2) + bareNode("twin", 0) + bareNode("twin", 0)), Thrown::InvalidArgument},
      {"fewer children than counted", imageRecord(2, bareNode("root", 3) + bareNode("only", 0)), Thrown::Error},
  };
  for (const Case& c : cases) {
    Streams s(c.record);
    EXPECT_EQ(thrownBy([&] { Serialization::decodeImageView(s.memory); }), c.expected) << c.what << ", memory";
    EXPECT_EQ(thrownBy([&] { Serialization::decodeImageView(s.test.holder); }), c.expected) << c.what << ", test";
  }

  StreamHandle whole;
  Serialization::encodeImageView(imageWith(sampleTree()), whole.holder);
  for (size_t cut = 1; cut < whole.stream->bytes.size(); ++cut) {
    StreamHandle s = whole.prefix(cut);
    EXPECT_EQ(thrownBy([&] { Serialization::decodeImageView(s.holder); }), Thrown::Error) << "cut at " << cut;
  }
}

}  // namespace
