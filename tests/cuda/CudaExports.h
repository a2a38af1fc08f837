// The CUDA binding's exports, declared as a managed caller binds them, and its registration
// exports as a caller::Module.
#pragma once

#include <cstdint>

#include "Caller.h"

extern "C" {
void SWIGRegisterExceptionCallbacks_tamrel_cuda(caller::ExceptionCallback, caller::ExceptionCallback,
                                                caller::ExceptionCallback, caller::ExceptionCallback,
                                                caller::ExceptionCallback, caller::ExceptionCallback,
                                                caller::ExceptionCallback, caller::ExceptionCallback,
                                                caller::ExceptionCallback, caller::ExceptionCallback,
                                                caller::ExceptionCallback);
void SWIGRegisterExceptionArgumentCallbacks_tamrel_cuda(caller::ArgumentCallback, caller::ArgumentCallback,
                                                        caller::ArgumentCallback);
void SWIGRegisterStringCallback_tamrel_cuda(caller::StringCallback);

uint32_t CSharp_Tamrel_Cuda_CudaExtensionProvider_IsCudaImage(void* image);
void* CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_0(void* shape, void* type);
void* CSharp_Tamrel_Cuda_CudaImageFactory_Allocate__SWIG_1(void* shape, void* type, void* properties,
                                                           void* metadata);
void* CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_0(void* shape, void* type);
void* CSharp_Tamrel_Cuda_CudaImageFactory_AllocateCoalesced__SWIG_1(void* shape, void* type, void* properties,
                                                                    void* metadata);
void* CSharp_Tamrel_Cuda_CudaImageFactory_CopyInCudaMemory(void* image);
void* CSharp_Tamrel_Cuda_CudaImageFactory_AdaptToCuda(void* image);
void CSharp_Tamrel_Cuda_delete_CudaImageFactory(void* self);
void CSharp_Tamrel_Cuda_delete_CudaExtensionProvider(void* self);
}

inline caller::Module cuda_module() {
  return {&SWIGRegisterExceptionCallbacks_tamrel_cuda, &SWIGRegisterExceptionArgumentCallbacks_tamrel_cuda,
          &SWIGRegisterStringCallback_tamrel_cuda};
}
