// The casts of the multi-image, data-frame and tensor views, one typed suite over the three
// kinds: the upcast to a view, the provider's type test and cast, and the provider handles.
#include <cstdint>
#include <memory>

#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/ViewFactory.h>

#include "FrameViewsTest.h"
#include "TamrelNetWrapper.h"

namespace {

using frame_test::held;
using frame_test::hold;
using tamrel::View;

// Runs the same four tests on each of three view kinds by hiding their differently named exports
// behind structs with identical static members. A test makes an object, wraps it in a handle,
// casts it up to a view or from a view back to its kind, and then counts owners to show that
// handles share the object instead of copying it. Each kind also names a view of another kind that
// its provider must refuse. The tensor made here serves as an object under test and as the
// stranger offered to the multi-image provider.
std::shared_ptr<tamrel::TensorView> tensor() {
  tamrel::VectorXu64 shape(1);
  shape[0] = 2;
  return tamrel::TensorViewFactory::allocate(shape, tamrel::DataType(tamrel::DataTypeId::Int32));
}

// Its members are called through TypeParam, so each kind needs the same names and compatible
// signatures. other() returns a plain View pointer, as the tests do not care which kind they are
// refusing.
struct MultiImageKind {
  using Class = tamrel::MultiImageView;
  static std::shared_ptr<Class> make() { return tamrel::MultiImageViewFactory::create(); }
  static std::shared_ptr<View> other() { return tensor(); }
  static void* upcast(void* self) { return CSharp_Tamrel_MultiImageView_SWIGSmartPtrUpcast(self); }
  static void destroy(void* self) { CSharp_Tamrel_delete_MultiImageView(self); }
  static void* provider() { return CSharp_Tamrel_new_MultiImageViewProvider(); }
  static void destroyProvider(void* self) { CSharp_Tamrel_delete_MultiImageViewProvider(self); }
  static uint32_t is(void* view) { return CSharp_Tamrel_MultiImageViewProvider_IsMultiImage(view); }
  static void* to(void* view) { return CSharp_Tamrel_MultiImageViewProvider_ToMultiImage(view); }
};

// Takes a multi-image view as its stranger, while the tensor kind takes a data frame; with the
// tensor above, each kind is refused once by another's provider.
struct DataFrameKind {
  using Class = tamrel::DataFrameView;
  static std::shared_ptr<Class> make() { return tamrel::DataFrameViewFactory::allocate(); }
  static std::shared_ptr<View> other() { return tamrel::MultiImageViewFactory::create(); }
  static void* upcast(void* self) { return CSharp_Tamrel_DataFrameView_SWIGSmartPtrUpcast(self); }
  static void destroy(void* self) { CSharp_Tamrel_delete_DataFrameView(self); }
  static void* provider() { return CSharp_Tamrel_new_DataFrameViewProvider(); }
  static void destroyProvider(void* self) { CSharp_Tamrel_delete_DataFrameViewProvider(self); }
  static uint32_t is(void* view) { return CSharp_Tamrel_DataFrameViewProvider_IsDataFrame(view); }
  static void* to(void* view) { return CSharp_Tamrel_DataFrameViewProvider_ToDataFrame(view); }
};

struct TensorKind {
  using Class = tamrel::TensorView;
  static std::shared_ptr<Class> make() { return tensor(); }
  static std::shared_ptr<View> other() { return tamrel::DataFrameViewFactory::allocate(); }
  static void* upcast(void* self) { return CSharp_Tamrel_TensorView_SWIGSmartPtrUpcast(self); }
  static void destroy(void* self) { CSharp_Tamrel_delete_TensorView(self); }
  // There is no new_ export: the managed caller never makes one; delete_ still frees one.
  static void* provider() { return new tamrel::TensorViewProvider(); }
  // Frees an object that provider() made with new in the test itself.
  static void destroyProvider(void* self) { CSharp_Tamrel_delete_TensorViewProvider(self); }
  static uint32_t is(void* view) { return CSharp_Tamrel_TensorViewProvider_IsTensor(view); }
  static void* to(void* view) { return CSharp_Tamrel_TensorViewProvider_ToTensor(view); }
};

// The fixture depends on the kind, so the tests must reach the helpers inherited from Caller
// through this->.
template <class Kind>
class ViewCasts : public Caller {};
using Kinds = ::testing::Types<MultiImageKind, DataFrameKind, TensorKind>;
TYPED_TEST_SUITE(ViewCasts, Kinds);

TYPED_TEST(ViewCasts, UpcastSharesTheObjectAndOutlivesTheHandle) {
  auto object = TypeParam::make();
  void* self = hold(object);
  void* view = TypeParam::upcast(self);
  ASSERT_NE(view, nullptr);
  // Compares addresses as View pointers; the derived pointer is converted by the comparison.
  EXPECT_EQ(held<View>(view).get(), object.get());
  TypeParam::destroy(self);
  // With the first handle freed and this pointer dropped, the view's handle is the last owner,
  // hence the count of exactly 1 below.
  object.reset();
  EXPECT_EQ(held<View>(view).use_count(), 1);
  CSharp_Tamrel_delete_View(view);

  EXPECT_EQ(TypeParam::upcast(nullptr), nullptr);
  TypeParam::destroy(nullptr);
  this->ExpectNoReport();
}

TYPED_TEST(ViewCasts, ProviderTellsItsKindAndSharesIt) {
  auto object = TypeParam::make();
  // Converting to a View pointer keeps the same ownership count, so this handle adds one owner to
  // the object.
  void* view = hold(std::shared_ptr<View>(object));
  EXPECT_EQ(TypeParam::is(view), 1u);
  void* cast = TypeParam::to(view);
  ASSERT_NE(cast, nullptr);
  EXPECT_EQ(held<typename TypeParam::Class>(cast), object);
  // Three owners: the local pointer, the view's handle and the cast's handle. A cast that copied
  // the object would leave two.
  EXPECT_EQ(object.use_count(), 3);
  TypeParam::destroy(cast);
  CSharp_Tamrel_delete_View(view);
  this->ExpectNoReport();
}

TYPED_TEST(ViewCasts, ProviderRefusesOtherViewsNullAndEmpty) {
  auto other = TypeParam::other();
  void* view = hold(other);
  std::shared_ptr<View> empty;
  // Three inputs must give the same quiet refusal: a view of another kind, a handle whose shared
  // pointer is empty, and no handle at all.
  for (void* given : {view, static_cast<void*>(&empty), static_cast<void*>(nullptr)}) {
    EXPECT_EQ(TypeParam::is(given), 0u);
    EXPECT_EQ(TypeParam::to(given), nullptr);
  }
  // The local pointer and the handle; a refused cast must not leave a further owner behind.
  EXPECT_EQ(other.use_count(), 2);
  CSharp_Tamrel_delete_View(view);
  this->ExpectNoReport();
}

TYPED_TEST(ViewCasts, ProviderHandlesAreFreed) {
  void* provider = TypeParam::provider();
  ASSERT_NE(provider, nullptr);
  TypeParam::destroyProvider(provider);
  // Freeing null must do nothing and report nothing.
  TypeParam::destroyProvider(nullptr);
  this->ExpectNoReport();
}

}  // namespace
