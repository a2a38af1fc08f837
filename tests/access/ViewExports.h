// What the view and image tests share: the exports both call and a short way to write a shape.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include <tamrel/Vector.h>

#include "AccessExports.h"
#include "TamrelNetWrapper.h"

namespace view_test {

inline tamrel::VectorXu64 vec(std::initializer_list<uint64_t> values) {
  tamrel::VectorXu64 v(values.size());
  std::copy(values.begin(), values.end(), v.begin());
  return v;
}

}  // namespace view_test
