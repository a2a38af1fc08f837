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

inline const tamrel::VectorXu64& shape_of(const void* handle) {
  return cref<tamrel::VectorXu64>(handle, "tamrel::VectorXu64");
}
inline tamrel::DataType type_of(const void* handle) { return val<tamrel::DataType>(handle, "tamrel::DataType"); }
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

// Runs a factory call under the catch kind: the view made as a new shared handle, null when the
// library returns none or after a report.
template <Catch K, class F>
inline void* made(F&& body) noexcept {
  return call<K>([&] { return shared(body()); });
}

}  // namespace factory
}  // namespace tw
