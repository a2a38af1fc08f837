/*
 * Marks the CUDA classes for export outside Windows; empty there.
 */
#pragma once

#include <tamrel/Export.h>

#if defined(_WIN32)
#define TAMREL_CUDA_API
#else
#define TAMREL_CUDA_API __attribute__((visibility("default")))
#endif
