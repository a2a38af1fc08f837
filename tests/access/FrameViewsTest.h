// What the tests of the multi-image, data-frame and tensor views share.
#pragma once

#include <gtest/gtest.h>

#include "AccessExports.h"

namespace frame_test {

using access_test::held;
using access_test::hold;

// A value result of an export, read and freed as the managed caller's delete_ export would.
template <class T>
T taken(void* handle) {
  EXPECT_NE(handle, nullptr);
  if (!handle) return T();
  T value = *static_cast<T*>(handle);
  delete static_cast<T*>(handle);
  return value;
}

}  // namespace frame_test
