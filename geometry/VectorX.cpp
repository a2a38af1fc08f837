// Dynamic-size vectors of the ten element types.
#include "TamrelNetWrapper.h"
#include "VectorFamily.h"

TW_VECTORX(VectorXu8, uint8_t, "uint8_t")
TW_VECTORX(VectorXi8, int8_t, "int8_t")
TW_VECTORX(VectorXu16, uint16_t, "uint16_t")
TW_VECTORX(VectorXi16, int16_t, "int16_t")
TW_VECTORX(VectorXu32, uint32_t, "uint32_t")
TW_VECTORX(VectorXi32, int32_t, "int32_t")
TW_VECTORX(VectorXu64, uint64_t, "uint64_t")
TW_VECTORX(VectorXi64, int64_t, "int64_t")
TW_VECTORX(VectorXf, float, "float")
TW_VECTORX(VectorXd, double, "double")
