// The argument kinds the views and their factories share, and the shape of the factories' result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/Metadata.h>
#include <tamrel/Vector.h>

#include "runtime/Runtime.h"

namespace tw {
namespace factory {

inline std::shared_ptr<tamrel::ImageProperties> props(const void* handle) {
  return nullable<tamrel::ImageProperties>(handle);
}
inline std::shared_ptr<tamrel::MetadataNode> meta(const void* handle) { return nullable<tamrel::MetadataNode>(handle); }
// The library takes these properties and metadata as pointers to const.
inline std::shared_ptr<const tamrel::ImageProperties> const_props(const void* handle) {
  return nullable<tamrel::ImageProperties>(handle);
}
// The library takes these metadata as a pointer to const.
inline std::shared_ptr<const tamrel::MetadataNode> const_meta(const void* handle) {
  return nullable<tamrel::MetadataNode>(handle);
}

// A caller array of data-type identifiers, one per column, as the library's data types.
inline std::vector<tamrel::DataType> column_types(const uint64_t* ids, size_t count) {
  std::vector<tamrel::DataType> types;
  types.reserve(count);
  for (size_t i = 0; i < count; ++i) types.emplace_back(ids[i]);
  return types;
}

// A factory call under the catch kind, made(arguments..., body) as tw::call: the view made as a
// new shared handle, null when the library returns none or after a report.
template <Catch K, class... P>
inline void* made(P&&... parts) noexcept {
  return call_as<K>(SharedOut(), std::forward<P>(parts)...);
}

// The allocating forms of the image factories of both bindings: the shape, then the data type
// (copied), checked in this order; make gets both and passes on whatever else the form takes.
template <Catch K, class Make>
inline void* allocated(void* shape, void* type, Make make) noexcept {
  return made<K>(cref<tamrel::VectorXu64>(shape), copy<tamrel::DataType>(type), make);
}

}  // namespace factory
}  // namespace tw
