// The Support export of an owner of capabilities (streams, random accesses, the parallel-access
// extension, image, multi-image and tensor views): whether every flag of a set is among the
// owner's capabilities. The set is taken by value; the owner's inline support() makes the one
// library call, its virtual capabilities().
#pragma once

#include "runtime/Runtime.h"

namespace capability {

// self: the owner's shared handle. flags: a set handle, reported as "Attempt to dereference
// null <setText>" when null.
template <class Owner, class Set>
inline uint32_t support(void* self, void* flags, const char* setText) noexcept {
  return tw::call<tw::Standard>(tw::copy<Set>(flags, setText), [&](const auto& flags) {
    return tw::bool_out(tw::shared_self<Owner>(self).support(flags));
  });
}

}  // namespace capability
