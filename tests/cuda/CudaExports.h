// The CUDA binding's exports, and its registration exports as a caller::Module.
#pragma once

#include <cstdint>

#include "Caller.h"
#include "TamrelCudaNetWrapper.h"

inline caller::Module cuda_module() {
  return {&SWIGRegisterExceptionCallbacks_tamrel_cuda, &SWIGRegisterExceptionArgumentCallbacks_tamrel_cuda,
          &SWIGRegisterStringCallback_tamrel_cuda};
}
