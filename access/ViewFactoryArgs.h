// The argument kinds the view factories share, and the shape of their result.
#pragma once

#include <memory>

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

// Runs a factory call under the catch kind: the view made as a new shared handle, null when the
// library returns none or after a report.
template <Catch K, class F>
inline void* made(F&& body) noexcept {
  return call<K>([&] { return shared(body()); });
}

}  // namespace factory
}  // namespace tw
