/* Both deliverables' headers are plain C and may be included together. */
#include "TamrelCudaNetWrapper.h"
#include "TamrelNetWrapper.h"

/* A C caller takes the exports' addresses with the header's types. */
void (*register_string)(TamrelStringCallback) = SWIGRegisterStringCallback_Tamrel;
long (*shared_count)(void*) = CSharp_Tamrel_StreamAccess_SharedCount;
