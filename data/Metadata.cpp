// The metadata tree: nodes, their iterators, the path helper and the factory.
#include <tamrel/Metadata.h>
#include <tamrel/Variant.h>

#include <memory>
#include <string>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::ConstMetadataNodeIterator;
using tamrel::MetadataNode;
using tamrel::MetadataNodeFactory;
using tamrel::MetadataNodeHelper;
using tamrel::MetadataNodeIterator;
using tamrel::VariantDataValue;

namespace {

// Const nodes cross in the same holder as all others.
inline void* node_handle(std::shared_ptr<const MetadataNode> node) {
  // const_pointer_cast shares ownership with the pointer it is given, so no node is copied. A
  // change made through the resulting handle is therefore made to the very node the library
  // returned as const.
  return tw::shared_out(std::const_pointer_cast<MetadataNode>(std::move(node)));
}

// The options' message spells the class without its namespace.
TW_TEXT(PrettyPrintOptionsText, "PrettyPrintOptions")

}  // namespace

// ---- nodes ------------------------------------------------------------------------------------

// The node takes the caller's value object itself, one more reference to it.
TW_EXPORT void* CSharp_Tamrel_new_MetadataNode__SWIG_0(const char* key, void* value) noexcept {
  return tw::call<tw::Standard>(tw::string_in(key), [&](const std::string& name) {
    return tw::new_shared_out<MetadataNode>(name, tw::nullable<VariantDataValue>(value));
  });
}

// Runs the node's copy constructor, unlike Clone and DeepClone, which leave the copying to the
// library's methods of those names.
TW_EXPORT void* CSharp_Tamrel_new_MetadataNode__SWIG_1(void* other) noexcept {
  return tw::call<tw::Standard>(tw::cref<MetadataNode>(other),
                                [&](const auto& other) { return tw::new_shared_out<MetadataNode>(other); });
}

TW_EXPORT void CSharp_Tamrel_delete_MetadataNode(void* self) noexcept { tw::destroy<MetadataNode>(self); }

TW_EXPORT void* CSharp_Tamrel_MetadataNode_GetKey(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::string_out(tw::self<MetadataNode>(self).key()); });
}

// No copy is made here: the handle gets a share in the object that value() points to.
TW_EXPORT void* CSharp_Tamrel_MetadataNode_GetValue(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MetadataNode>(self).value()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_MetadataNode_GetChildCount(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::size_out(tw::self<MetadataNode>(self).childCount()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_MetadataNode_HasChild(void* self, const char* name) noexcept {
  return tw::call<tw::Standard>(tw::string_in(name),
                                [&](const std::string& name) { return tw::bool_out(tw::self<MetadataNode>(self).hasChild(name)); });
}

// Any library error of the look-up is reported with the fixed text.
TW_EXPORT void* CSharp_Tamrel_MetadataNode_Child__SWIG_0(void* self, const char* name) noexcept {
  // The FixedText policy replaces the library's own message, so a caller cannot learn from the
  // text what went wrong in the look-up. The other tw::call uses for nodes take Standard and
  // should not be swapped with it.
  return tw::call<tw::FixedText>(tw::string_in(name),
                                 [&](const std::string& name) { return node_handle(tw::self<MetadataNode>(self).child(name)); });
}

// The child is handed over as a shared pointer, so the caller's handle stays usable and refers to
// the same node as the tree. A null child is not refused here but passed on to addChild.
TW_EXPORT void CSharp_Tamrel_MetadataNode_AddChild(void* self, void* child) noexcept {
  tw::call<tw::Standard>([&] { tw::self<MetadataNode>(self).addChild(tw::nullable<MetadataNode>(child)); });
}

// Removal ends the tree's share only. A handle obtained earlier from Child holds a share of its
// own, so its node outlives the removal.
TW_EXPORT void CSharp_Tamrel_MetadataNode_RemoveChild(void* self, const char* name) noexcept {
  tw::call<tw::Standard>(tw::string_in(name), [&](const std::string& name) { tw::self<MetadataNode>(self).removeChild(name); });
}

// The iterator is an object in its own handle, apart from the node's, and must be released with
// CSharp_Tamrel_delete_MetadataNodeIterator. As a void* carries no type, it must go only to the
// exports of its own iterator class.
TW_EXPORT void* CSharp_Tamrel_MetadataNode_Begin__SWIG_0(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<MetadataNode>(self).begin()); });
}

TW_EXPORT void* CSharp_Tamrel_MetadataNode_End__SWIG_0(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(tw::self<MetadataNode>(self).end()); });
}

TW_EXPORT void* CSharp_Tamrel_MetadataNode_ToString(void* self) noexcept {
  return tw::to_string_out<MetadataNode>(self);
}

// The second template argument supplies the class name used in the message when the options handle
// is refused.
TW_EXPORT void* CSharp_Tamrel_MetadataNode_PrettyPrint(void* self, void* options) noexcept {
  return tw::call<tw::Standard>(
      tw::cref<tamrel::PrettyPrintOptions, PrettyPrintOptionsText>(options),
      [&](const auto& options) { return tw::string_out(tw::self<MetadataNode>(self).prettyPrint(options)); });
}

TW_EXPORT void* CSharp_Tamrel_MetadataNode_Clone(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MetadataNode>(self).clone()); });
}

TW_EXPORT void* CSharp_Tamrel_MetadataNode_DeepClone(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MetadataNode>(self).deepClone()); });
}

// ---- iterators --------------------------------------------------------------------------------

TW_EXPORT uint32_t CSharp_Tamrel_MetadataNodeIterator_Next(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<MetadataNodeIterator>(self).next()); });
}

TW_EXPORT void* CSharp_Tamrel_MetadataNodeIterator_Value(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MetadataNodeIterator>(self).value()); });
}

TW_EXPORT void* CSharp_Tamrel_MetadataNodeIterator___ref__(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(*tw::self<MetadataNodeIterator>(self)); });
}

// operator-> is called by name because a written arrow would go straight on to a member of the
// node. The explicit call yields the pointer itself, which can then be put in a shared handle.
TW_EXPORT void* CSharp_Tamrel_MetadataNodeIterator___deref__(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::shared_out(tw::self<MetadataNodeIterator>(self).operator->()); });
}

TW_EXPORT uint32_t CSharp_Tamrel_MetadataNodeIterator_InternalEqual(void* left, void* right) noexcept {
  return tw::equal_out(tw::ref<MetadataNodeIterator>(left), tw::cref<MetadataNodeIterator>(right));
}

TW_EXPORT void CSharp_Tamrel_delete_MetadataNodeIterator(void* self) noexcept { tw::destroy<MetadataNodeIterator>(self); }

TW_EXPORT uint32_t CSharp_Tamrel_ConstMetadataNodeIterator_Next(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return tw::bool_out(tw::self<ConstMetadataNodeIterator>(self).next()); });
}

// The const iterator's reads differ from those above in going through node_handle, since a pointer
// to a const node has to lose its const before it fits the common holder.
TW_EXPORT void* CSharp_Tamrel_ConstMetadataNodeIterator_Value(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return node_handle(tw::self<ConstMetadataNodeIterator>(self).value()); });
}

TW_EXPORT void* CSharp_Tamrel_ConstMetadataNodeIterator___ref__(void* self) noexcept {
  return tw::call<tw::Standard>([&] { return node_handle(*tw::self<ConstMetadataNodeIterator>(self)); });
}

TW_EXPORT void* CSharp_Tamrel_ConstMetadataNodeIterator___deref__(void* self) noexcept {
  return tw::call<tw::Standard>(
      [&] { return node_handle(tw::self<ConstMetadataNodeIterator>(self).operator->()); });
}

TW_EXPORT void CSharp_Tamrel_delete_ConstMetadataNodeIterator(void* self) noexcept {
  tw::destroy<ConstMetadataNodeIterator>(self);
}

// ---- helper and factory -----------------------------------------------------------------------

// The path is the only argument checked; the root is a nullable handle that neither reports nor
// fails, so it is taken inside the body, where the copy is released on every path.
TW_EXPORT void* CSharp_Tamrel_MetadataNodeHelper_GetNode(void* root, const char* path) noexcept {
  return tw::call<tw::Standard>(tw::string_in(path), [&](const std::string& keys) {
    // This local pointer holds a share of the root, so the root stays alive during the search even
    // if its other owners let go. Moving it into the call passes that share on without another
    // count.
    std::shared_ptr<const MetadataNode> from = tw::nullable<MetadataNode>(root);
    return node_handle(MetadataNodeHelper::getNode(std::move(from), keys));
  });
}

TW_EXPORT uint32_t CSharp_Tamrel_MetadataNodeHelper_Exists(void* root, const char* path) noexcept {
  return tw::call<tw::Standard>(tw::string_in(path), [&](const std::string& keys) {
    // An empty root is passed on as it is, so the library's exists decides the answer for it.
    std::shared_ptr<const MetadataNode> from = tw::nullable<MetadataNode>(root);
    return tw::bool_out(MetadataNodeHelper::exists(std::move(from), keys));
  });
}

// Only the path can be refused up front; root and value are both taken as nullable inside the
// body. The result is not const, so it leaves through shared_out and not through node_handle.
TW_EXPORT void* CSharp_Tamrel_MetadataNodeHelper_CreatePath(void* root, const char* path, void* value) noexcept {
  return tw::call<tw::Standard>(tw::string_in(path), [&](const std::string& keys) {
    std::shared_ptr<MetadataNode> from = tw::nullable<MetadataNode>(root);
    std::shared_ptr<VariantDataValue> last = tw::nullable<VariantDataValue>(value);
    return tw::shared_out(MetadataNodeHelper::createPath(std::move(from), keys, std::move(last)));
  });
}

// GetNode, Exists and CreatePath call static functions, so none of them needs an instance made
// here.
TW_EXPORT void* CSharp_Tamrel_new_MetadataNodeHelper() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(MetadataNodeHelper()); });
}

TW_EXPORT void CSharp_Tamrel_delete_MetadataNodeHelper(void* self) noexcept { tw::destroy<MetadataNodeHelper>(self); }

// Takes its arguments just as the SWIG_0 constructor does, but the factory returns a finished
// shared pointer, hence shared_out in place of new_shared_out.
TW_EXPORT void* CSharp_Tamrel_MetadataNodeFactory_Create(const char* key, void* value) noexcept {
  return tw::call<tw::Standard>(tw::string_in(key), [&](const std::string& name) {
    return tw::shared_out(MetadataNodeFactory::create(name, tw::nullable<VariantDataValue>(value)));
  });
}

TW_EXPORT void CSharp_Tamrel_delete_MetadataNodeFactory(void* self) noexcept { tw::destroy<MetadataNodeFactory>(self); }
