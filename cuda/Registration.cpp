// The CUDA binding's three registration exports, over its own copy of the runtime's tables. None
// of its exports returns a string: the string registration accepts the callback and keeps nothing.
#include "TamrelCudaNetWrapper.h"
#include "runtime/Runtime.h"

TW_DEFINE_EXCEPTION_REGISTRATION(tamrel_cuda)

TW_EXPORT void SWIGRegisterStringCallback_tamrel_cuda(tw::StringCallback) noexcept {}
