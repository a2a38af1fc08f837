// The test's ways of handing library objects to the storage, access and stream-director exports.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Caller.h"
#include "Handles.h"
#include "TamrelNetWrapper.h"

namespace access_test {

using handles::held;
using handles::hold;

}  // namespace access_test
