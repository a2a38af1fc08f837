// Dynamic-size vectors of the ten element types.
#include "VectorFamily.h"

TW_VECTORXS
