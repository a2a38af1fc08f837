// A shared class's delete_ export frees by the table of wrapped classes, so the table must have
// the class's entry of kind Shared. Built as ENTRY=Shared it compiles; built without an entry
// (ENTRY=None) or with the wrong kind (ENTRY=Value) it must not: the tests that build those
// variants pass only on the compiler's message.
#include <memory>

#include "runtime/Runtime.h"

namespace {
struct Node {
  int value = 1;
};
}  // namespace

#define TW_ENTRY_None 0
#define TW_ENTRY_Value 1
#define TW_ENTRY_Shared 2
#define TW_ENTRY_OF(KIND) TW_ENTRY_##KIND
#define TW_ENTRY_IS(KIND) TW_ENTRY_OF(KIND)

#if TW_ENTRY_IS(ENTRY) != TW_ENTRY_None
namespace tw {
TW_WRAPPED(Node, ENTRY, "tamrel::Node")
}  // namespace tw
#endif

void* shared_class_entry_new() noexcept;
void shared_class_entry_delete(void* self) noexcept;

void* shared_class_entry_new() noexcept {
  return tw::call<tw::Standard>([] { return tw::new_shared_out<Node>(); });
}
void shared_class_entry_delete(void* self) noexcept { tw::destroy<Node>(self); }
