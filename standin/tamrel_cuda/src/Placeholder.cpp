// The CUDA extension's classes are added with the CUDA image binding.
#include <tamrel_cuda/Export.h>
