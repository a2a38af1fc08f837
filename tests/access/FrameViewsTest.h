// What the tests of the multi-image, data-frame and tensor views share.
#pragma once

#include <gtest/gtest.h>

#include "AccessExports.h"

namespace frame_test {

using access_test::held;
using access_test::hold;

using handles::taken;

}  // namespace frame_test
