// Multi-image views through the C ABI: frames shared with the list, editing, metadata,
// capabilities, the library's errors under the standard translation, the provider and the upcast.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/FlagSet.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/ViewFactory.h>

#include "FrameViewsTest.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using frame_test::held;
using frame_test::hold;
using frame_test::taken;
using tamrel::ImageView;
using tamrel::MultiImageCapability;
using tamrel::MultiImageCapabilitySet;
using tamrel::MultiImageView;


// Edits and queries a multi-image list through its exports and checks the results on the same list
// held directly in C++. The fixture makes that pair, and frames are told apart by their width,
// which the helper here takes as its argument. Expected messages for bad arguments are obtained by
// making the same call on the library, so the tests do not repeat its wording. A second list class
// throws from each operation it overrides, to show how two kinds of error reach the caller.
std::shared_ptr<ImageView> image(uint64_t width) {
  tamrel::VectorXu64 shape(2);
  shape[0] = width;
  shape[1] = 2;
  return tamrel::ImageViewFactory::allocate(shape, tamrel::DataType(tamrel::DataTypeId::Uint8));
}

// list_ and handle_ own the same list, so what a test does through one is visible through the
// other.
class MultiImage : public Caller {
 protected:
  // The base class is set up first and, in TearDown, torn down last, so the handle is made and
  // freed while Caller is ready.
  void SetUp() override {
    Caller::SetUp();
    list_ = tamrel::MultiImageViewFactory::create();
    handle_ = hold(list_);
  }
  void TearDown() override {
    // May be null by now, since a test can free the list itself and clear the field; deleting null
    // does nothing.
    CSharp_Tamrel_delete_MultiImageView(handle_);
    Caller::TearDown();
  }
  std::shared_ptr<MultiImageView> list_;
  void* handle_ = nullptr;
};

TEST_F(MultiImage, FramesAreSharedWithTheList) {
  const auto first = image(2), second = image(3);
  // The delete export serves as the deleter, so the handles of both frames are freed even if an
  // ASSERT ends the test early.
  std::unique_ptr<void, void (*)(void*)> a(hold(first), CSharp_Tamrel_delete_ImageView);
  std::unique_ptr<void, void (*)(void*)> b(hold(second), CSharp_Tamrel_delete_ImageView);
  CSharp_Tamrel_MultiImageView_AddFrame(handle_, a.get());
  CSharp_Tamrel_MultiImageView_AddFrame(handle_, b.get());
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_GetFrameCount(handle_), 2u);
  void* frame = CSharp_Tamrel_MultiImageView_Frame(handle_, 1);
  ExpectNoReport();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(held<ImageView>(frame), second);

  // The list goes from (first, second) to (second, second), and removing index 1 leaves (second).
  // The same frame may stand in the list twice.
  CSharp_Tamrel_MultiImageView_SetFrame(handle_, 0, b.get());
  CSharp_Tamrel_MultiImageView_RemoveFrame(handle_, 1);
  ExpectNoReport();
  EXPECT_EQ(list_->frameCount(), 1u);
  EXPECT_EQ(list_->frame(0), second);
  EXPECT_EQ(Take(CSharp_Tamrel_MultiImageView_ToString(handle_)), list_->toString());

  // The frame's handle outlives the list's.
  CSharp_Tamrel_delete_MultiImageView(handle_);
  // Cleared so that TearDown does not free the same handle again.
  handle_ = nullptr;
  list_.reset();
  // Width 3 identifies the second frame, read here after the list has lost both its owners.
  EXPECT_EQ(held<ImageView>(frame)->shape()[0], 3u);
  CSharp_Tamrel_delete_ImageView(frame);
}

TEST_F(MultiImage, LibraryErrorsReachTheCallerWithTheirMessages) {
  // Makes the failing call directly on the library and keeps its text as the expected one.
  const std::string noFrame = library_what([&] { list_->addFrame(nullptr); });
  CSharp_Tamrel_MultiImageView_AddFrame(handle_, nullptr);  // the library gets an empty frame
  ExpectInvalid(noFrame);
  // A handle to an empty pointer must end in the same error as a null handle.
  std::shared_ptr<ImageView> empty;
  CSharp_Tamrel_MultiImageView_AddFrame(handle_, &empty);
  ExpectInvalid(noFrame);
  // Puts one frame in, so that index 0 below is valid and the missing frame is what the library
  // objects to. With one frame, index 1 is the first beyond the end.
  list_->addFrame(image(1));
  CSharp_Tamrel_MultiImageView_SetFrame(handle_, 0, nullptr);
  ExpectInvalid(library_what([&] { list_->setFrame(0, nullptr); }));
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_Frame(handle_, 1), nullptr);
  ExpectInvalid(library_what([&] { list_->frame(1); }));
  CSharp_Tamrel_MultiImageView_RemoveFrame(handle_, 4);
  ExpectInvalid(library_what([&] { list_->removeFrame(4); }));
  // Still the one frame: none of the refused calls, through the handle or direct, changed the
  // list.
  EXPECT_EQ(list_->frameCount(), 1u);
}

// A list that offers nothing: every operation raises the error it is given.
class FailingList : public MultiImageView {
 public:
  // The flag picks the exception for the whole life of the object, so a test makes one list for
  // each kind of error.
  explicit FailingList(bool notImplemented) : notImplemented_(notImplemented) {}
  MultiImageCapabilitySet capabilities() const override { fail(); }
  size_t frameCount() const override { fail(); }
  std::shared_ptr<ImageView> frame(size_t) const override { fail(); }
  std::shared_ptr<tamrel::MetadataNode> metadata() const override { fail(); }
  void addFrame(std::shared_ptr<ImageView>) override { fail(); }
  void setFrame(size_t, std::shared_ptr<ImageView>) override { fail(); }
  void removeFrame(size_t) override { fail(); }
  void setMetadata(std::shared_ptr<tamrel::MetadataNode>) override { fail(); }

 private:
  // Marked noreturn so that the overrides with a result need no return statement after calling it.
  [[noreturn]] void fail() const {
    if (notImplemented_) throw tamrel::NotImplemented("list is fixed");
    throw tamrel::Error("list is lost");
  }
  bool notImplemented_;
};

TEST_F(MultiImage, EveryOperationIsUnderTheStandardTranslation) {
  for (const bool notImplemented : {true, false}) {
    SCOPED_TRACE(notImplemented ? "NotImplemented" : "Error");
    const Error code = notImplemented ? Error::InvalidOperation : Error::Application;
    const char* message = notImplemented ? "list is fixed" : "list is lost";
    std::shared_ptr<MultiImageView> list = std::make_shared<FailingList>(notImplemented);
    // The address of a local shared pointer is itself a valid handle; nothing was allocated for
    // it, so it is not passed to a delete export.
    void* self = &list;
    // Support needs a real set here, as a null one would be reported before the list is asked.
    MultiImageCapabilitySet flags;
    EXPECT_EQ(CSharp_Tamrel_MultiImageView_GetCapabilities(self), nullptr);
    ExpectError(code, message);
    EXPECT_EQ(CSharp_Tamrel_MultiImageView_Support(self, &flags), 0u);
    ExpectError(code, message);
    // FailingList does not override toString(), so the error shows that the inherited text is
    // built from operations that throw.
    EXPECT_EQ(Take(CSharp_Tamrel_MultiImageView_ToString(self)), nullptr_text);
    ExpectError(code, message);
    EXPECT_EQ(CSharp_Tamrel_MultiImageView_GetFrameCount(self), 0u);
    ExpectError(code, message);
    EXPECT_EQ(CSharp_Tamrel_MultiImageView_Frame(self, 0), nullptr);
    ExpectError(code, message);
    EXPECT_EQ(CSharp_Tamrel_MultiImageView_GetMetadata(self), nullptr);
    ExpectError(code, message);
    // The missing frame is not reported by the binding; the call reaches the list, whose own error
    // comes back.
    CSharp_Tamrel_MultiImageView_AddFrame(self, nullptr);
    ExpectError(code, message);
    CSharp_Tamrel_MultiImageView_SetFrame(self, 0, nullptr);
    ExpectError(code, message);
    CSharp_Tamrel_MultiImageView_RemoveFrame(self, 0);
    ExpectError(code, message);
    CSharp_Tamrel_MultiImageView_SetMetadata(self, nullptr);
    ExpectError(code, message);
  }
}

TEST_F(MultiImage, MetadataIsSharedAndMayBeRemoved) {
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_GetMetadata(handle_), nullptr);
  auto node = std::make_shared<tamrel::MetadataNode>("root", nullptr);
  // A second pointer to the same node; its address acts as the handle, and it counts as an owner
  // in the check at the end.
  std::shared_ptr<tamrel::MetadataNode> given = node;
  CSharp_Tamrel_MultiImageView_SetMetadata(handle_, &given);
  void* metadata = CSharp_Tamrel_MultiImageView_GetMetadata(handle_);
  ASSERT_NE(metadata, nullptr);
  EXPECT_EQ(held<tamrel::MetadataNode>(metadata), node);
  CSharp_Tamrel_delete_MetadataNode(metadata);
  CSharp_Tamrel_MultiImageView_SetMetadata(handle_, nullptr);
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_GetMetadata(handle_), nullptr);
  ExpectNoReport();
  // Two owners remain, which shows that the list gave up its share when the metadata was set to
  // null.
  EXPECT_EQ(node.use_count(), 2);  // here and in given
}

TEST_F(MultiImage, SupportAsksTheCapabilities) {
  void* set = CSharp_Tamrel_MultiImageView_GetCapabilities(handle_);
  ASSERT_NE(set, nullptr);
  // 3 is 0x1 | 0x2, both bits set, which the two Support calls below build on.
  EXPECT_EQ(static_cast<MultiImageCapabilitySet*>(set)->value(), 3u);
  // Must be cast back to its real type, since deleting through a void pointer would be undefined.
  delete static_cast<MultiImageCapabilitySet*>(set);
  // 0x4 lies outside the 3 that the list offers, so this set must be turned down, without any
  // report.
  MultiImageCapabilitySet edit(MultiImageCapability::Edit), other(uint64_t(0x4));
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_Support(handle_, &edit), 1u);
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_Support(handle_, &other), 0u);
  ExpectNoReport();
  // Also returns 0, but this time with a report; the return value alone does not tell a null set
  // from an unsupported one.
  EXPECT_EQ(CSharp_Tamrel_MultiImageView_Support(handle_, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::MultiImageCapabilitySet");
}

}  // namespace
