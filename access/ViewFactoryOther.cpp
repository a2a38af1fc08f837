// The multi-image, data-frame and tensor factories.
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/ImageView.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/ViewFactory.h>

#include "access/ViewFactoryArgs.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataFrameView;
using tamrel::DataFrameViewFactory;
using tamrel::DataType;
using tamrel::ImageDimension;
using tamrel::ImageView;
using tamrel::MultiImageView;
using tamrel::MultiImageViewFactory;
using tamrel::TensorView;
using tamrel::TensorViewFactory;
using tamrel::Vector2u64;
using tamrel::VectorXu64;
using namespace tw::factory;

// ---- MultiImageViewFactory ---------------------------------------------------------------------

TW_EXPORT void CSharp_Tamrel_delete_MultiImageViewFactory(void* self) noexcept { tw::destroy<MultiImageViewFactory>(self); }

// Takes no arguments, so a failure can come just from the library call or from making the handle.
TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Create() noexcept {
  return made<tw::FixedText>([] { return MultiImageViewFactory::create(); });
}

// The handle's own shared pointer is the array; a shared handle holds one, so a count above 1
// would read past it and is refused. Without a handle the library gets one empty pointer, never
// a null address.
TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_CreateFromList(void* frames, uint32_t count) noexcept {
  // The refusal comes before the handle is touched: count 2 reports an argument exception and
  // returns null, while 0 and 1 go on.
  if (count > 1) {
    tw::SWIG_csharp_report_argument_exception(tw::ArgumentExceptionCode::Argument,
                                              "a frame handle holds one frame: count must be 0 or 1", nullptr);
    return nullptr;
  }
  // The pointer to the first element refers to the caller's holder or to the local none, so no
  // shared pointer is copied here. none must be declared inside the body, ahead of the call,
  // because the library reads it through that address. With no handle and count 1 the library sees
  // one empty pointer; with count 0 it is told to read none.
  return made<tw::Standard>([&] {
    const std::shared_ptr<ImageView> none;
    const std::shared_ptr<ImageView>* first = frames ? &tw::holder<ImageView>(frames) : &none;
    return MultiImageViewFactory::createFromList(first, count);
  });
}

// Here suffix 0 takes the axis index and suffix 1 the dimension, the reverse of
// ImageViewFactory_Flip, so the suffixes cannot be matched up between factories.
TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_0(void* image, uint32_t axis) noexcept {
  return made<tw::FixedText>([&] { return MultiImageViewFactory::unstack(tw::nullable<ImageView>(image), size_t(axis)); });
}

// The signed number is cast to ImageDimension, which selects the overload by named dimension.
TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Unstack__SWIG_1(void* image, int32_t dimension) noexcept {
  return made<tw::FixedText>([&] {
    return MultiImageViewFactory::unstack(tw::nullable<ImageView>(image), static_cast<ImageDimension>(dimension));
  });
}

// Returns one handle for the whole set of frames, not one per frame.
TW_EXPORT void* CSharp_Tamrel_MultiImageViewFactory_Deinterlace(void* image) noexcept {
  return made<tw::FixedText>([&] { return MultiImageViewFactory::deinterlace(tw::nullable<ImageView>(image)); });
}

// ---- DataFrameViewFactory ----------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_new_DataFrameViewFactory() noexcept {
  // The factory object is handed out as a value with its own delete, though the exports below take
  // no such handle.
  return tw::call<tw::Standard>([] { return tw::value_out(DataFrameViewFactory()); });
}

TW_EXPORT void CSharp_Tamrel_delete_DataFrameViewFactory(void* self) noexcept { tw::destroy<DataFrameViewFactory>(self); }

// shape[0] names (a null entry is the empty name) and shape[0] data-type identifiers.
TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(void* shape, const char* const* names,
                                                                    const uint64_t* types) noexcept {
  return made<tw::Standard>(tw::cref<Vector2u64>(shape), [&](const Vector2u64& s) {
    // The column count comes from the shape, not from a separate argument, so both arrays must
    // have at least that many entries. A shape of (3, 100) reads three names and three type
    // identifiers, and the 100 plays no part in this step.
    const size_t columns = static_cast<size_t>(s.at(0));
    const std::vector<std::string> n = tw::strings_in(names, columns);
    const std::vector<DataType> t = column_types(types, columns);
    // The library gets bare addresses into n and t, so both vectors must be complete before data()
    // is taken and must outlive the call. They are freed when the body ends.
    return DataFrameViewFactory::allocate(s, n.data(), t.data());
  });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_1() noexcept {
  // Calls the overload without arguments, so shape, names and types are all the library's choice.
  return made<tw::Standard>([] { return DataFrameViewFactory::allocate(); });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_ConcatenateRows(void* first, void* second) noexcept {
  // Both handles are looked up in parameter order before the call, and both shares are then moved
  // in. The order matters, as first and second have the same type and swapping them would still
  // compile.
  return made<tw::Standard>([&] {
    std::shared_ptr<DataFrameView> a = tw::nullable<DataFrameView>(first);
    std::shared_ptr<DataFrameView> b = tw::nullable<DataFrameView>(second);
    return DataFrameViewFactory::concatenateRows(std::move(a), std::move(b));
  });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_FromTensorInternal(void* tensor, const char* const* names,
                                                                      uint32_t count) noexcept {
  // Names are converted to std::string objects that live until fromTensor returns.
  return made<tw::Standard>([&] {
    std::shared_ptr<TensorView> t = tw::nullable<TensorView>(tensor);
    const std::vector<std::string> n = tw::strings_in(names, count);
    // An empty list is passed as a null address with size 0, because data() of an empty vector
    // need not be null. With count 2 the library gets the address of the first string and size 2.
    return DataFrameViewFactory::fromTensor(std::move(t), n.empty() ? nullptr : n.data(), n.size());
  });
}

// ---- TensorViewFactory -------------------------------------------------------------------------

TW_EXPORT void CSharp_Tamrel_delete_TensorViewFactory(void* self) noexcept { tw::destroy<TensorViewFactory>(self); }

TW_EXPORT void* CSharp_Tamrel_TensorViewFactory_Allocate(void* shape, void* type) noexcept {
  // The shape is checked first, then the type is copied; the lambda's type hides the raw handle.
  return allocated<tw::Standard>(
      shape, type, [&](const VectorXu64& s, const auto& type) { return TensorViewFactory::allocate(s, type); });
}

// The library takes the image and the frame by const reference: the caller's holder itself.
TW_EXPORT void* CSharp_Tamrel_TensorViewFactory_FromImage(void* image) noexcept {
  // Both arms of the conditional are existing objects, so the result is a reference and no shared
  // pointer is copied. none has to be a named local: with a temporary in its place the holder
  // would be copied.
  return made<tw::PerTypeFixedText>([&] {
    const std::shared_ptr<ImageView> none;
    return TensorViewFactory::fromImage(image ? tw::holder<ImageView>(image) : none);
  });
}

// Works as FromImage does, with a data frame; the handle must be one for DataFrameView, as the
// untyped pointer gives no way to tell.
TW_EXPORT void* CSharp_Tamrel_TensorViewFactory_FromDataFrame(void* frame) noexcept {
  return made<tw::PerTypeFixedText>([&] {
    const std::shared_ptr<DataFrameView> none;
    return TensorViewFactory::fromDataFrame(frame ? tw::holder<DataFrameView>(frame) : none);
  });
}
