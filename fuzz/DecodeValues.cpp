// Decoding of the 54 value kinds from a memory stream of arbitrary bytes.
#include "FuzzCaller.h"
#include "Kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::register_callbacks();
  fuzz::decode_records(fuzz::kKinds, data, size);
  return 0;
}
