// Handles as the exports make and take them, for tests that hand a library object or a test
// double to an export, or read back what an export returned.
#pragma once

#include <memory>
#include <utility>

#include <gtest/gtest.h>

namespace handles {

// A library object behind a new shared handle, as an export would return it. Freed by the
// class's delete_ export or by release<T>.
template <class T>
void* hold(std::shared_ptr<T> object) {
  return new std::shared_ptr<T>(std::move(object));
}

// The object a shared handle holds.
template <class T>
const std::shared_ptr<T>& held(void* handle) {
  return *static_cast<std::shared_ptr<T>*>(handle);
}

// Frees a shared handle made by hold<T>.
template <class T>
void release(void* handle) {
  delete static_cast<std::shared_ptr<T>*>(handle);
}

// A value result of an export, read and freed as the managed caller's delete_ export would.
template <class T>
T taken(void* handle) {
  EXPECT_NE(handle, nullptr);
  if (!handle) return T();
  T value = *static_cast<T*>(handle);
  delete static_cast<T*>(handle);
  return value;
}

// The same, the handle freed with the class's delete_ export.
template <class T>
T taken(void* handle, void (*destroy)(void*)) {
  EXPECT_NE(handle, nullptr);
  if (!handle) return T();
  T value = *static_cast<T*>(handle);
  destroy(handle);
  return value;
}

}  // namespace handles
