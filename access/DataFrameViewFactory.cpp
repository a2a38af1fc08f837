// The data-frame factory: each export calls one static member of tamrel::DataFrameViewFactory
// and returns the frame made as a new shared handle, or null.
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/TensorView.h>
#include <tamrel/ViewFactory.h>

#include "access/ViewFactoryArgs.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataFrameView;
using tamrel::DataFrameViewFactory;
using tamrel::DataType;
using tamrel::TensorView;
using tamrel::Vector2u64;
using namespace tw::factory;

TW_EXPORT void* CSharp_Tamrel_new_DataFrameViewFactory() noexcept {
  // The exports below call static members and take no factory handle, so this object is not needed
  // to make a frame.
  return tw::call<tw::Standard>([] { return tw::value_out(DataFrameViewFactory()); });
}

TW_EXPORT void CSharp_Tamrel_delete_DataFrameViewFactory(void* self) noexcept { tw::destroy<DataFrameViewFactory>(self); }

// shape[0] names (a null entry is the empty name) and shape[0] data-type identifiers.
TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(void* shape, const char* const* names,
                                                                    const uint64_t* types) noexcept {
  return made<tw::Standard>(tw::cref<Vector2u64>(shape), [&](const Vector2u64& s) {
    // The names and the types are both read to this length. For a shape of (2, 50) that is two of
    // each.
    const size_t columns = static_cast<size_t>(s.at(0));
    const std::vector<std::string> n = tw::strings_in(names, columns);
    const std::vector<DataType> t = column_types(types, columns);
    // The pointers carry no length and point into the two local vectors, which stay alive until
    // allocate has returned.
    return DataFrameViewFactory::allocate(s, n.data(), t.data());
  });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_1() noexcept {
  return made<tw::Standard>([] { return DataFrameViewFactory::allocate(); });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_ConcatenateRows(void* first, void* second) noexcept {
  return made<tw::Standard>([&] {
    // Two statements fix the order in which the handles are converted, which the arguments of a
    // single call would not do.
    std::shared_ptr<DataFrameView> a = tw::nullable<DataFrameView>(first);
    std::shared_ptr<DataFrameView> b = tw::nullable<DataFrameView>(second);
    // The locals are moved because they are not used again; this gives up the local pointers, not
    // the caller's handles.
    return DataFrameViewFactory::concatenateRows(std::move(a), std::move(b));
  });
}

TW_EXPORT void* CSharp_Tamrel_DataFrameViewFactory_FromTensorInternal(void* tensor, const char* const* names,
                                                                      uint32_t count) noexcept {
  return made<tw::Standard>([&] {
    std::shared_ptr<TensorView> t = tw::nullable<TensorView>(tensor);
    const std::vector<std::string> n = tw::strings_in(names, count);
    // An empty vector may return a non-null data(), so the case of no names is made explicit:
    // count 0 passes nullptr and 0, count 2 passes the array and 2.
    return DataFrameViewFactory::fromTensor(std::move(t), n.empty() ? nullptr : n.data(), n.size());
  });
}
