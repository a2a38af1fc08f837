// Every delete_ export of the CUDA binding ignores a null handle, without a report.
#include "Caller.h"
#include "CudaExports.h"
#include "NullHandleExports.h"
#include "TamrelCudaNetWrapper.h"

namespace {

struct Delete {
  const char* name;
  void (*destroy)(void*);
};

#define TW_ENTRY(F) {#F, &F},
const Delete kDeletes[] = {TAMRELCUDANETWRAPPER_DELETES(TW_ENTRY)};
#undef TW_ENTRY

class CudaNullHandles : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    caller::register_with(cuda_module());
  }
};

TEST_F(CudaNullHandles, EveryDeleteIgnoresANullHandle) {
  for (const auto& d : kDeletes) {
    SCOPED_TRACE(d.name);
    d.destroy(nullptr);
    ExpectNoReport();
  }
}

}  // namespace
