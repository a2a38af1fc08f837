// The CUDA binding's three registration exports, over its own copy of the runtime's tables.
#include <runtime/Runtime.h>

TW_DEFINE_REGISTRATION(tamrel_cuda)
