// Shapes, indices and data types for the indexer and array tests, made and read through the
// exports as a managed caller does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "TamrelNetWrapper.h"

namespace shapes {

// Identifiers of the element types the tests use.
constexpr uint64_t kUint8 = 0x10108, kUint16 = 0x10110, kUint32 = 0x10120, kInt32 = 0x20120,
                   kFloat64 = 0x30140;

using Values = std::vector<uint64_t>;

// The elements of a VectorXu64 handle (null reads as no elements).
inline Values Read(void* vector) {
  Values out;
  if (!vector) return out;
  for (uint32_t i = 0; i < CSharp_Tamrel_VectorXu64_Size(vector); ++i)
    out.push_back(CSharp_Tamrel_VectorXu64_At(vector, i));
  return out;
}

// Reads a VectorXu64 result and frees it.
inline Values Take(void* vector) {
  Values out = Read(vector);
  CSharp_Tamrel_delete_VectorXu64(vector);
  return out;
}

// Handles that live until the owner is destroyed (the last made is freed first).
class Handles {
 public:
  using Free = void (*)(void*);

  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->second(it->first);
  }

  // Keeps any handle with the delete_ export of its class.
  void* Keep(void* handle, Free free) {
    owned_.emplace_back(handle, free);
    return handle;
  }
  void* Vec(const Values& values) {
    void* v = Keep(CSharp_Tamrel_new_VectorXu64__SWIG_1(static_cast<uint32_t>(values.size())),
                   &CSharp_Tamrel_delete_VectorXu64);
    for (size_t i = 0; i < values.size(); ++i) CSharp_Tamrel_VectorXu64_SetAt(v, uint32_t(i), values[i]);
    return v;
  }
  void* Vec(std::initializer_list<uint64_t> values) { return Vec(Values(values)); }
  // Keeps a DataType handle.
  void* Keep(void* type) { return Keep(type, &CSharp_Tamrel_delete_DataType); }
  void* Type(uint64_t id) { return Keep(CSharp_Tamrel_new_DataType__SWIG_2(id)); }

 private:
  std::vector<std::pair<void*, Free>> owned_;
};

}  // namespace shapes
