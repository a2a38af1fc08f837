// Every delete_ export ignores a null handle and every upcast gives null for one, without a report.
#include <cstddef>

#include "Caller.h"
#include "NullHandleExports.h"
#include "TamrelNetWrapper.h"

namespace {

struct Delete {
  const char* name;
  void (*destroy)(void*);
};
struct Upcast {
  const char* name;
  void* (*upcast)(void*);
};

#define TW_ENTRY(F) {#F, &F},
const Delete kDeletes[] = {TAMRELNETWRAPPER_DELETES(TW_ENTRY)};
const Upcast kUpcasts[] = {TAMRELNETWRAPPER_UPCASTS(TW_ENTRY)};
#undef TW_ENTRY

using NullHandles = Caller;

TEST_F(NullHandles, EveryDeleteIgnoresANullHandle) {
  for (const auto& d : kDeletes) {
    SCOPED_TRACE(d.name);
    d.destroy(nullptr);
    ExpectNoReport();
  }
}

TEST_F(NullHandles, EveryUpcastOfANullHandleIsNull) {
  for (const auto& u : kUpcasts) {
    SCOPED_TRACE(u.name);
    EXPECT_EQ(u.upcast(nullptr), nullptr);
    ExpectNoReport();
  }
}

}  // namespace
