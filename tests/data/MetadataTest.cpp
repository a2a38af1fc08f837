// The metadata tree, its iterators, the path helper and the factory, through the C ABI.
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/Metadata.h>
#include <tamrel/Variant.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using tamrel::MetadataNode;
using tamrel::VariantDataValue;

// The object a shared handle holds.
template <class T = MetadataNode>
const void* object(void* handle) {
  // A node handle is the address of a heap-allocated shared_ptr, not of the node, so two handles
  // to one node differ as pointers. Identity is tested by comparing what this returns. The cast is
  // unchecked, so T must be the type the handle was made for.
  return static_cast<std::shared_ptr<T>*>(handle)->get();
}

// The shared pointer a node handle holds.
std::shared_ptr<MetadataNode>& held(void* handle) { return *static_cast<std::shared_ptr<MetadataNode>*>(handle); }

// A handle a wrapper must never read.
void* const kNeverRead = reinterpret_cast<void*>(uintptr_t(8));

// Node and value handles are collected here, so a test that stops at a failed ASSERT still
// releases them. A handle the test deletes itself must stay out of these lists, or it would be
// deleted twice.
class Metadata : public Caller {
 protected:
  // Each delete drops one shared reference, so a child handle stays valid after its parent's
  // handle has gone, and the order within the lists does not matter.
  void TearDown() override {
    for (void* h : nodes_) CSharp_Tamrel_delete_MetadataNode(h);
    for (void* h : values_) CSharp_Tamrel_delete_VariantDataValue(h);
    Caller::TearDown();
  }
  // Handles freed by the fixture.
  void* Node(const char* key, void* value = nullptr) {
    // A null value makes a node without a value. A null result is recorded as a failure but still
    // kept, which works because the delete export takes null.
    void* node = CSharp_Tamrel_new_MetadataNode__SWIG_0(key, value);
    EXPECT_NE(node, nullptr) << key;
    return Keep(node);
  }
  // Takes over a node result from some other export, such as Clone or CreatePath, and returns it
  // so that the call can be wrapped in place.
  void* Keep(void* node) {
    nodes_.push_back(node);
    return node;
  }
  void* Value(void* value) {
    values_.push_back(value);
    return value;
  }
  void* Int(int32_t x) { return Value(CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_6(x)); }
  // After AddChild the child has two owners, the parent's list and the fixture's handle. The
  // returned handle therefore stays usable when the child is removed or the parent is deleted.
  void* Child(void* parent, const char* key, void* value = nullptr) {
    void* child = Node(key, value);
    CSharp_Tamrel_MetadataNode_AddChild(parent, child);
    return child;
  }
  std::string Key(void* node) { return Take(CSharp_Tamrel_MetadataNode_GetKey(node)); }
  // The key of a node result, which is then freed.
  std::string KeyOf(void* result) {
    // An unexpected null becomes visible text in the compared string instead of a crash, for
    // example "z;<null>;".
    if (!result) return "<null>";
    std::string key = Key(result);
    CSharp_Tamrel_delete_MetadataNode(result);
    return key;
  }
  // The children's keys, walking from Begin to End with InternalEqual and Next; each step reads
  // the node through one of the three accessors in turn.
  std::string Walk(void* node) {
    // Both iterators are heap objects owned by this function and freed below. The accessors return
    // new node handles, which KeyOf frees at each step.
    void* it = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(node);
    void* end = CSharp_Tamrel_MetadataNode_End__SWIG_0(node);
    void* (*const read[])(void*) = {&CSharp_Tamrel_MetadataNodeIterator_Value,
                                   &CSharp_Tamrel_MetadataNodeIterator___ref__,
                                   &CSharp_Tamrel_MetadataNodeIterator___deref__};
    std::string keys;
    // The counter does nothing but choose the accessor: children 0, 1 and 2 are read by Value,
    // __ref__ and __deref__, and child 3 by Value again. A node needs at least three children for
    // all of them to run.
    for (int i = 0; !CSharp_Tamrel_MetadataNodeIterator_InternalEqual(it, end); ++i) {
      keys += KeyOf(read[i % 3](it)) + ";";
      // The result of Next is ignored here so that the walk depends on InternalEqual to find the
      // end. IteratorsWalkChildrenInInsertionOrder has the loop that depends on Next instead.
      CSharp_Tamrel_MetadataNodeIterator_Next(it);
    }
    CSharp_Tamrel_delete_MetadataNodeIterator(it);
    CSharp_Tamrel_delete_MetadataNodeIterator(end);
    return keys;
  }
  // A small tree:  root=7 { name="probe", size=[3, 4], empty { leaf } }
  void* SmallTree() {
    void* root = Node("root", Int(7));
    Child(root, "name", Value(CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10("probe")));
    // This array is gone when SmallTree returns, yet the tests print [3, 4] later, so they rely on
    // the value having its own copy of the two elements.
    const uint16_t size[] = {3, 4};
    Child(root, "size", Value(CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_13(size, 2)));
    // The inner call returns the "empty" node, which then serves as the parent of "leaf". That
    // gives the tree a third level and a node with children but no value.
    Child(Child(root, "empty"), "leaf");
    return root;
  }

 private:
  // Two lists are needed because nodes and values have different delete exports.
  std::vector<void*> nodes_, values_;
};

TEST_F(Metadata, NodeHoldsKeyAndTheCallersValueObject) {
  void* value = Int(42);
  void* node = Node("gain", value);
  EXPECT_EQ(Key(node), "gain");
  // GetValue makes a new handle on the shared value object. The handle addresses therefore differ
  // while the objects behind them are the same, and this handle must be freed separately.
  void* got = CSharp_Tamrel_MetadataNode_GetValue(node);
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, value);
  EXPECT_EQ(object<VariantDataValue>(got), object<VariantDataValue>(value));
  CSharp_Tamrel_delete_VariantDataValue(got);
  // The caller's handle stays usable alongside the node's reference.
  EXPECT_EQ(CSharp_Tamrel_VariantDataValueConverter_ToInt32__SWIG_0(value), 42);

  // Without a value GetValue returns null, not a handle to an empty value.
  void* bare = Node("bare");
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetValue(bare), nullptr);
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetChildCount(bare), 0u);
}

TEST_F(Metadata, ConstructionErrors) {
  // A null key is reported before the value is looked at.
  EXPECT_EQ(CSharp_Tamrel_new_MetadataNode__SWIG_0(nullptr, kNeverRead), nullptr);
  // The value handle passed here is address 8, and reading through it would normally fault.
  // Getting as far as the null-string report shows that the key was checked first.
  ExpectNull("null string");
  // The slash separates names in the helper's paths, so a key that contains one could not be told
  // from a path. The empty key is refused as well.
  for (const char* key : {"", "a/b", "/"}) {
    EXPECT_EQ(CSharp_Tamrel_new_MetadataNode__SWIG_0(key, nullptr), nullptr);
    // The expected text comes from making the same bad call on the C++ class directly, so the test
    // compares the wrapper with the library and holds no copy of the message.
    ExpectInvalid(library_what([&] { MetadataNode(key, nullptr); }));
  }
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeFactory_Create(nullptr, kNeverRead), nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeFactory_Create("x/", nullptr), nullptr);
  ExpectInvalid(library_what([] { tamrel::MetadataNodeFactory::create("x/", nullptr); }));

  EXPECT_EQ(CSharp_Tamrel_new_MetadataNode__SWIG_1(nullptr), nullptr);
  ExpectNull("tamrel::MetadataNode const & reference is null");
  std::shared_ptr<MetadataNode> empty;
  // The address of an empty shared_ptr is a non-null handle to no object. It must be reported just
  // like a null handle.
  EXPECT_EQ(CSharp_Tamrel_new_MetadataNode__SWIG_1(&empty), nullptr);
  ExpectNull("tamrel::MetadataNode const & reference is null");
}

TEST_F(Metadata, CopyIsANewNodeSharingValueAndChildren) {
  void* value = Int(1);
  // Made through the export and not through Node, because the test deletes it halfway and the
  // fixture would delete it again.
  void* original = CSharp_Tamrel_new_MetadataNode__SWIG_0("a", value);
  void* child = Child(original, "c");
  void* copy = Keep(CSharp_Tamrel_new_MetadataNode__SWIG_1(original));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(object(copy), object(original));
  // From here on the copy has to stand on its own: its key, value and child list must not depend
  // on the original node.
  CSharp_Tamrel_delete_MetadataNode(original);
  EXPECT_EQ(Key(copy), "a");
  void* got = CSharp_Tamrel_MetadataNode_GetValue(copy);
  EXPECT_EQ(object<VariantDataValue>(got), object<VariantDataValue>(value));
  CSharp_Tamrel_delete_VariantDataValue(got);
  void* shared = CSharp_Tamrel_MetadataNode_Child__SWIG_0(copy, "c");
  // The copy has its own list, but the entries in it are the same child objects.
  EXPECT_EQ(object(shared), object(child));
  CSharp_Tamrel_delete_MetadataNode(shared);

  void* factoryMade = Keep(CSharp_Tamrel_MetadataNodeFactory_Create("f", value));
  EXPECT_EQ(Key(factoryMade), "f");
  got = CSharp_Tamrel_MetadataNode_GetValue(factoryMade);
  EXPECT_EQ(object<VariantDataValue>(got), object<VariantDataValue>(value));
  CSharp_Tamrel_delete_VariantDataValue(got);
}

TEST_F(Metadata, ChildrenByName) {
  void* root = Node("root");
  void* a = Child(root, "a");
  Child(root, "b");
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetChildCount(root), 2u);
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(root, "a"), 1u);
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(root, "c"), 0u);
  // An empty name is merely not found, although a node with an empty key cannot be made.
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(root, ""), 0u);
  void* found = CSharp_Tamrel_MetadataNode_Child__SWIG_0(root, "a");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(object(found), object(a));
  CSharp_Tamrel_delete_MetadataNode(found);

  // Removal takes the child out of the list and drops the list's reference. The fixture's handle
  // is then what keeps the node alive.
  CSharp_Tamrel_MetadataNode_RemoveChild(root, "a");
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetChildCount(root), 1u);
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(root, "a"), 0u);
  // The removed child lives on in the caller's handle.
  EXPECT_EQ(Key(a), "a");
  ExpectNoReport();
}

TEST_F(Metadata, ChildErrors) {
  void* root = Node("root");
  void* a = Child(root, "a");
  // A different node with a key that is already taken, so that the refusal below is about the key
  // and not the object.
  void* twin = Node("a");

  // The look-up reports with the fixed text, not the library's message.
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_Child__SWIG_0(root, "zz"), nullptr);
  ExpectError(Error::Application, "C++ tamrel::Error exception thrown");

  CSharp_Tamrel_MetadataNode_AddChild(root, twin);
  // The direct call repeats the refused one on the same tree. This gives the right message because
  // the first refusal left the tree unchanged, and the count at the end confirms it.
  ExpectInvalid(library_what([&] { held(root)->addChild(held(twin)); }));
  CSharp_Tamrel_MetadataNode_AddChild(root, nullptr);
  ExpectInvalid(library_what([&] { held(root)->addChild(nullptr); }));
  // A node that held itself would be a cycle of shared pointers: it would not be released, and a
  // walk down the tree would not end.
  CSharp_Tamrel_MetadataNode_AddChild(root, root);
  ExpectInvalid(library_what([&] { held(root)->addChild(held(root)); }));
  // The same danger one level deeper: root already holds a, so putting root under a would close a
  // loop.
  CSharp_Tamrel_MetadataNode_AddChild(a, root);
  ExpectInvalid(library_what([&] { held(a)->addChild(held(root)); }));
  // Removing a missing child is an error with the library's own message, whereas HasChild just
  // answers 0 for the same name.
  CSharp_Tamrel_MetadataNode_RemoveChild(root, "zz");
  ExpectInvalid(library_what([&] { held(root)->removeChild("zz"); }));
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetChildCount(root), 1u);

  // Null names are reported as such, the fixed-text look-up included.
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(root, nullptr), 0u);
  // A null name gives the same 0 as an absent child, so the report is what tells the two apart.
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_Child__SWIG_0(root, nullptr), nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_MetadataNode_RemoveChild(root, nullptr);
  ExpectNull("null string");
}

TEST_F(Metadata, IteratorsWalkChildrenInInsertionOrder) {
  void* root = Node("root");
  // The keys are out of alphabetical order on purpose: a sorted list would give "a;m;z;".
  for (const char* key : {"z", "a", "m"}) Child(root, key);
  EXPECT_EQ(Walk(root), "z;a;m;");

  // The other walk: Next on one iterator until it reports the end.
  void* it = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(root);
  std::string keys;
  // Next returns 1 while there is a child to read after the move, so the body must come before the
  // test. Here it runs for z, a and m, and the third Next returns 0. On a node without children
  // the first read would already be an error.
  do keys += KeyOf(CSharp_Tamrel_MetadataNodeIterator_Value(it)) + ";";
  while (CSharp_Tamrel_MetadataNodeIterator_Next(it));
  EXPECT_EQ(keys, "z;a;m;");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_Value(it), nullptr);
  ExpectInvalid(library_what([&] { static_cast<tamrel::MetadataNodeIterator*>(it)->value(); }));
  // Moving on from the end stays at the end and answers 0 again.
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_Next(it), 0u);
  CSharp_Tamrel_delete_MetadataNodeIterator(it);

  void* leaf = Node("leaf");
  EXPECT_EQ(Walk(leaf), "");
  void* begin = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(leaf);
  void* rootBegin = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(root);
  // The begin of a childless node is already its end, but it still differs from an iterator over
  // another node's list.
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_InternalEqual(begin, rootBegin), 0u);
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator___ref__(begin), nullptr);
  // The first star gives the iterator behind the handle, the second applies the iterator's own
  // operator, which must throw at the end.
  ExpectInvalid(library_what([&] { **static_cast<tamrel::MetadataNodeIterator*>(begin); }));
  CSharp_Tamrel_delete_MetadataNodeIterator(begin);
  CSharp_Tamrel_delete_MetadataNodeIterator(rootBegin);
}

TEST_F(Metadata, IteratorOutlivesTheNodesHandle) {
  void* root = CSharp_Tamrel_new_MetadataNode__SWIG_0("root", nullptr);
  Child(root, "only");
  void* it = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(root);
  // The child is also held by the fixture, so what this tests is that the iterator keeps the list
  // itself alive once the root is gone.
  CSharp_Tamrel_delete_MetadataNode(root);
  EXPECT_EQ(KeyOf(CSharp_Tamrel_MetadataNodeIterator___deref__(it)), "only");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_Next(it), 0u);
  CSharp_Tamrel_delete_MetadataNodeIterator(it);
}

TEST_F(Metadata, IteratorEqualityChecksLeftThenRight) {
  void* root = Node("root");
  void* it = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(root);
  // With both sides null the report names the type without const, which is the left operand's
  // text. That is how the test sees which side was checked first.
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_InternalEqual(nullptr, nullptr), 0u);
  ExpectNull("tamrel::MetadataNodeIterator & is null");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_InternalEqual(nullptr, it), 0u);
  ExpectNull("tamrel::MetadataNodeIterator & is null");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_InternalEqual(it, nullptr), 0u);
  ExpectNull("tamrel::MetadataNodeIterator const & is null");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeIterator_InternalEqual(it, it), 1u);
  CSharp_Tamrel_delete_MetadataNodeIterator(it);
}

TEST_F(Metadata, ConstIteratorWalksAConstNode) {
  void* root = Node("root");
  for (const char* key : {"x", "y"}) Child(root, key);
  // The const reference selects the const overload of begin, which yields the const iterator type.
  const MetadataNode& node = *static_cast<std::shared_ptr<MetadataNode>*>(root)->get();
  // The iterator is allocated here with new and freed by the delete export at the end of the test.
  void* it = new tamrel::ConstMetadataNodeIterator(node.begin());
  EXPECT_EQ(KeyOf(CSharp_Tamrel_ConstMetadataNodeIterator_Value(it)), "x");
  EXPECT_EQ(KeyOf(CSharp_Tamrel_ConstMetadataNodeIterator___ref__(it)), "x");
  EXPECT_EQ(CSharp_Tamrel_ConstMetadataNodeIterator_Next(it), 1u);
  EXPECT_EQ(KeyOf(CSharp_Tamrel_ConstMetadataNodeIterator___deref__(it)), "y");
  EXPECT_EQ(CSharp_Tamrel_ConstMetadataNodeIterator_Next(it), 0u);
  EXPECT_EQ(CSharp_Tamrel_ConstMetadataNodeIterator_Value(it), nullptr);
  ExpectInvalid(library_what([&] { static_cast<tamrel::ConstMetadataNodeIterator*>(it)->value(); }));
  CSharp_Tamrel_delete_ConstMetadataNodeIterator(it);
}

TEST_F(Metadata, PrintsASmallTree) {
  void* root = SmallTree();
  // In the compact form a value follows "=", and children stand in braces separated by commas.
  // "empty" and "leaf" have no value and so print no "=".
  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_ToString(root)), "root=7{name=probe,size=[3, 4],empty{leaf}}");

  tamrel::PrettyPrintOptions options;
  // The default options must give two spaces per level, print the values and reach at least down
  // to level 2, where "leaf" is.
  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_PrettyPrint(root, &options)),
            "root: 7\n"
            "  name: probe\n"
            "  size: [3, 4]\n"
            "  empty\n"
            "    leaf\n");
  options.indent = 4;
  // The root is level 0, so a limit of 1 keeps its children and drops "leaf" at level 2.
  options.maxDepth = 1;
  options.showValues = false;
  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_PrettyPrint(root, &options)),
            "root\n"
            "    name\n"
            "    size\n"
            "    empty\n");
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_PrettyPrint(root, nullptr), nullptr);
  ExpectNull("PrettyPrintOptions const & is null");
}

TEST_F(Metadata, DeepCloneIsIndependentAndCloneIsNot) {
  void* root = SmallTree();
  // The deep clone has its own nodes and values all the way down. The shallow one below is a new
  // root that shares the value object and the children.
  void* deep = Keep(CSharp_Tamrel_MetadataNode_DeepClone(root));
  void* shallow = Keep(CSharp_Tamrel_MetadataNode_Clone(root));
  ASSERT_NE(deep, nullptr);
  ASSERT_NE(shallow, nullptr);
  const std::string printed = "root=7{name=probe,size=[3, 4],empty{leaf}}";
  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_ToString(deep)), printed);

  // Change the original below the root: its value and a grandchild.
  void* value = CSharp_Tamrel_MetadataNode_GetValue(root);
  *static_cast<int32_t*>(CSharp_Tamrel_VariantDataValue_Raw(value)) = 8;
  // Raw gives the address of the stored number, so writing 8 through it changed the object the
  // root and the shallow clone share. Deleting the handle drops just this one reference.
  CSharp_Tamrel_delete_VariantDataValue(value);
  void* empty = CSharp_Tamrel_MetadataNode_Child__SWIG_0(root, "empty");
  Child(empty, "new");
  CSharp_Tamrel_delete_MetadataNode(empty);

  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_ToString(deep)), printed);
  // Both changes show through the shared objects: the value is 8 and "empty" has gained "new".
  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_ToString(shallow)), "root=8{name=probe,size=[3, 4],empty{leaf,new}}");

  // The shallow clone's own list of children is its own.
  Child(shallow, "extra");
  CSharp_Tamrel_MetadataNode_RemoveChild(root, "name");
  // Adding to one list or removing from the other stays local: "extra" is missing from root and
  // "name" is still in the clone. "new" does not appear because Walk lists one level.
  EXPECT_EQ(Walk(shallow), "name;size;empty;extra;");
  EXPECT_EQ(Walk(root), "size;empty;");
  EXPECT_EQ(Walk(deep), "name;size;empty;");
}

TEST_F(Metadata, PathsThroughTheHelper) {
  void* root = Node("root");
  Child(root, "a");
  void* v = Int(5);
  // The path starts below the root and does not name it. "a" is reused, "b" and "c" are created,
  // and the last node is returned.
  void* made = Keep(CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, "a/b/c", v));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Key(made), "c");

  void* found = CSharp_Tamrel_MetadataNodeHelper_GetNode(root, "a/b/c");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(object(found), object(made));
  void* got = CSharp_Tamrel_MetadataNode_GetValue(found);
  EXPECT_EQ(object<VariantDataValue>(got), object<VariantDataValue>(v));
  CSharp_Tamrel_delete_VariantDataValue(got);
  CSharp_Tamrel_delete_MetadataNode(found);

  // The nodes on the way were made without values; the last value is replaced.
  void* b = CSharp_Tamrel_MetadataNodeHelper_GetNode(root, "a/b");
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetValue(b), nullptr);
  CSharp_Tamrel_delete_MetadataNode(b);
  // On an existing path CreatePath returns the node that is there and sets its value, so passing
  // null clears it.
  void* again = CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, "a/b/c", nullptr);
  EXPECT_EQ(object(again), object(made));
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetValue(made), nullptr);
  CSharp_Tamrel_delete_MetadataNode(again);

  struct Case {
    const char* path;
    uint32_t exists;
  } cases[] = {{"a", 1}, {"a/b/c", 1}, {"a/x", 0}, {"a/b/c/d", 0}, {"root", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_Exists(root, c.path), c.exists) << c.path;
    void* node = CSharp_Tamrel_MetadataNodeHelper_GetNode(root, c.path);
    EXPECT_EQ(node != nullptr, c.exists != 0) << c.path;
    // For the paths that do not exist this gets null, which the delete export must accept.
    CSharp_Tamrel_delete_MetadataNode(node);
  }
  ExpectNoReport();
}

TEST_F(Metadata, HelperErrors) {
  void* root = Node("root");
  // An empty root: the library refuses it, or answers false.
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_GetNode(nullptr, "a"), nullptr);
  // A null handle reaches the library as an empty shared pointer instead of being stopped by a
  // null check, so the message is the library's own.
  ExpectInvalid(library_what([] { tamrel::MetadataNodeHelper::getNode(nullptr, "a"); }));
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_CreatePath(nullptr, "a", nullptr), nullptr);
  ExpectInvalid(library_what([] { tamrel::MetadataNodeHelper::createPath(nullptr, "a", nullptr); }));
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_Exists(nullptr, "a"), 0u);
  ExpectNoReport();

  // Each path contains an empty name: the whole path, one in the middle, one at the start and one
  // at the end.
  for (const char* path : {"", "a//b", "/a", "a/"}) {
    EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_GetNode(root, path), nullptr);
    ExpectInvalid(library_what([&] { tamrel::MetadataNodeHelper::getNode(held(root), path); }));
    EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, path, nullptr), nullptr);
    ExpectInvalid(library_what([&] { tamrel::MetadataNodeHelper::createPath(held(root), path, nullptr); }));
    EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_Exists(root, path), 0u);
  }
  // CreatePath has to check the whole path before it creates anything. Otherwise "a//b" or "a/"
  // would have left a child "a" behind.
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetChildCount(root), 0u);

  // A null path is reported; the value after it is not looked at.
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_GetNode(root, nullptr), nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_Exists(root, nullptr), 0u);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, nullptr, kNeverRead), nullptr);
  ExpectNull("null string");
}

TEST_F(Metadata, StaticOnlyHandlesAndNullDeletes) {
  void* helper = CSharp_Tamrel_new_MetadataNodeHelper();
  EXPECT_NE(helper, nullptr);
  CSharp_Tamrel_delete_MetadataNodeHelper(helper);
  // Other code here relies on this: the fixture keeps null results, and PathsThroughTheHelper
  // deletes the results of failed look-ups.
  CSharp_Tamrel_delete_MetadataNodeHelper(nullptr);
  CSharp_Tamrel_delete_MetadataNodeFactory(nullptr);
  CSharp_Tamrel_delete_MetadataNode(nullptr);
  CSharp_Tamrel_delete_MetadataNodeIterator(nullptr);
  CSharp_Tamrel_delete_ConstMetadataNodeIterator(nullptr);
}

// Enough children for the look-up by key to go through the list's index: positions stay right
// across removals, a shared list is copied before a change, and a deep clone's index is its own.
TEST_F(Metadata, ManyChildrenAreFoundByKeyThroughChanges) {
  void* root = Node("root");
  std::vector<void*> children;
  for (int i = 0; i < 20; ++i) children.push_back(Child(root, ("k" + std::to_string(i)).c_str()));
  void* it = CSharp_Tamrel_MetadataNode_Begin__SWIG_0(root);  // shares the list as it is now
  // Taken before the removals, so that the copy must go on showing all 20 children in their first
  // positions.
  void* copy = Keep(CSharp_Tamrel_MetadataNode_Clone(root));
  // A middle child, the first, the last and another middle one, so that entries shift by different
  // amounts and an index at either end is tested.
  for (const char* key : {"k3", "k0", "k19", "k10"}) CSharp_Tamrel_MetadataNode_RemoveChild(root, key);
  Child(root, "k3");
  ExpectNoReport();

  std::string expected;
  for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18}) expected += "k" + std::to_string(i) + ";";
  // Sixteen of the 20 children remain in their old order, and the new "k3" comes last because
  // adding appends.
  EXPECT_EQ(Walk(root), expected + "k3;");
  for (int i = 0; i < 20; ++i) {
    const std::string key = "k" + std::to_string(i);
    // k3 counts as kept because a new node with that key was added after the removal.
    const bool kept = i != 0 && i != 10 && i != 19;
    EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(root, key.c_str()), kept ? 1u : 0u) << key;
    void* found = CSharp_Tamrel_MetadataNode_Child__SWIG_0(copy, key.c_str());
    // For k3 this also shows that the copy still has the first node of that name and not its
    // replacement.
    EXPECT_EQ(object(found), object(children[i])) << key;
    CSharp_Tamrel_delete_MetadataNode(found);
  }
  // k11 moved from position 11 to 8 because k0, k3 and k10 went from in front of it. An index with
  // stale positions would return another child.
  void* moved = CSharp_Tamrel_MetadataNode_Child__SWIG_0(root, "k11");
  EXPECT_EQ(object(moved), object(children[11]));
  CSharp_Tamrel_delete_MetadataNode(moved);
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_GetChildCount(copy), 20u);
  // The iterator still stands on k0 although root has dropped it, since it holds the list as it
  // was.
  EXPECT_EQ(KeyOf(CSharp_Tamrel_MetadataNodeIterator_Value(it)), "k0");
  CSharp_Tamrel_delete_MetadataNodeIterator(it);

  // The clone's keys are its own nodes' keys: it is searched after the original is gone.
  void* original = CSharp_Tamrel_new_MetadataNode__SWIG_0("original", nullptr);
  for (int i = 0; i < 12; ++i) {
    // These keys have 17 or 18 characters, more than the 15 that libstdc++ stores inside a string
    // object, so their text lies on the heap. An index that referred to the original's keys would
    // be left with freed memory.
    void* child = CSharp_Tamrel_new_MetadataNode__SWIG_0(("long key number " + std::to_string(i)).c_str(), nullptr);
    CSharp_Tamrel_MetadataNode_AddChild(original, child);
    // With this handle gone, the original's list is the sole owner of the child, so deleting the
    // original frees them all.
    CSharp_Tamrel_delete_MetadataNode(child);
  }
  void* deep = Keep(CSharp_Tamrel_MetadataNode_DeepClone(original));
  CSharp_Tamrel_delete_MetadataNode(original);
  EXPECT_EQ(CSharp_Tamrel_MetadataNode_HasChild(deep, "long key number 11"), 1u);
  EXPECT_EQ(KeyOf(CSharp_Tamrel_MetadataNode_Child__SWIG_0(deep, "long key number 4")), "long key number 4");
  ExpectNoReport();
}

// Makes a node without going through the C ABI. The address of the returned shared pointer, once
// stored in a variable, serves as its handle.
std::shared_ptr<MetadataNode> node(const std::string& key) { return std::make_shared<MetadataNode>(key, nullptr); }

// Far deeper than any stack: a chain is built, printed, cloned and released level by level,
// and releasing its root leaves the part that another owner holds.
TEST_F(Metadata, AMillionLevelChainIsPrintedClonedAndReleased) {
  constexpr size_t kDepth = 1000000;
  auto root = node("n");
  std::shared_ptr<MetadataNode> middle;
  auto last = root;
  for (size_t level = 1; level < kDepth; ++level) {
    auto next = node("n");
    // Must come before the move on the next line, which leaves next empty.
    last->addChild(next);
    last = std::move(next);
    // This is level 500000, counting the root as 0.
    if (level == kDepth / 2) middle = last;
  }
  // last still holds the deepest node. Without this reset, releasing the chain would stop short of
  // it.
  last.reset();
  std::string expected;
  expected.reserve(3 * kDepth);
  for (size_t level = 1; level < kDepth; ++level) expected += "n{";
  expected += 'n';
  // Every level but the last contributes "n{" and "}", the last one just "n", so the text has 3 *
  // kDepth - 2 characters.
  expected.append(kDepth - 1, '}');

  // A plain truth test, because EXPECT_EQ would print two strings of about three million
  // characters on a failure.
  EXPECT_TRUE(Take(CSharp_Tamrel_MetadataNode_ToString(&root)) == expected);
  tamrel::PrettyPrintOptions options;
  // With no indent the text stays at two characters per line. One space per level would add about
  // 5 * 10^11 characters over the whole chain.
  options.indent = 0;
  std::string lines;
  for (size_t level = 0; level < kDepth; ++level) lines += "n\n";
  EXPECT_TRUE(Take(CSharp_Tamrel_MetadataNode_PrettyPrint(&root, &options)) == lines);
  options.indent = 1;
  options.maxDepth = 2;
  // Levels 0, 1 and 2 are printed, each one space further in.
  EXPECT_EQ(Take(CSharp_Tamrel_MetadataNode_PrettyPrint(&root, &options)), "n\n n\n  n\n");

  void* deep = CSharp_Tamrel_MetadataNode_DeepClone(&root);
  ASSERT_NE(deep, nullptr);
  EXPECT_NE(object(deep), root.get());
  EXPECT_TRUE(Take(CSharp_Tamrel_MetadataNode_ToString(deep)) == expected);
  CSharp_Tamrel_delete_MetadataNode(deep);

  // Releases levels 0 to 499999 and stops at middle, which has a second owner. A release that
  // recursed once per level could exhaust the stack here.
  root.reset();
  const size_t rest = kDepth - kDepth / 2;
  // The remaining 500000 levels print as 3 * 500000 - 2 = 1499998 characters, so no node below
  // middle was lost.
  EXPECT_EQ(middle->toString().size(), 3 * rest - 2);
  middle.reset();
  ExpectNoReport();
}

}  // namespace
