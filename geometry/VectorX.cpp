// Dynamic-size vectors of the ten element types.
#include "TamrelNetWrapper.h"
#include "VectorFamily.h"

TW_VECTORXS
