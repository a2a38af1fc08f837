// The main binding's three registration exports.
#include "TamrelNetWrapper.h"
#include "Runtime.h"

TW_DEFINE_REGISTRATION(Tamrel)
