// The main binding's three registration exports.
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

TW_DEFINE_REGISTRATION(Tamrel)
