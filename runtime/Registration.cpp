// The main binding's three registration exports.
#include "Runtime.h"

TW_DEFINE_REGISTRATION(Tamrel)
