// Fixed-size vectors of 3 elements, for the ten element types.
#include "VectorFamily.h"

TW_VECTORS_OF_SIZE(3)
