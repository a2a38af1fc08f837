// Fixed-size vectors of 2 elements, for the ten element types.
#include "TamrelNetWrapper.h"
#include "VectorFamily.h"

TW_VECTORS_OF_SIZE(2)
