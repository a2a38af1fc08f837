// The test's ways of handing library objects to the storage, access and stream-director exports.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace access_test {

// A library object behind a new shared handle, as an export would return it.
template <class T>
void* hold(std::shared_ptr<T> object) {
  return new std::shared_ptr<T>(std::move(object));
}
// The object a shared handle holds.
template <class T>
const std::shared_ptr<T>& held(void* handle) {
  return *static_cast<std::shared_ptr<T>*>(handle);
}

}  // namespace access_test
