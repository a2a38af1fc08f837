// What the view and image tests share: the exports both call, as a managed caller declares
// them, and a short way to write a shape.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include <tamrel/Vector.h>

#include "AccessExports.h"

extern "C" {
void* CSharp_Tamrel_new_View();
void CSharp_Tamrel_delete_View(void*);
void CSharp_Tamrel_delete_Extension(void*);
void CSharp_Tamrel_delete_ParallelAccessExtension(void*);
void* CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(void*);
void CSharp_Tamrel_delete_ImageView(void*);
void CSharp_Tamrel_delete_VectorXu64(void*);
void CSharp_Tamrel_delete_RegionXu64(void*);
}

namespace view_test {

inline tamrel::VectorXu64 vec(std::initializer_list<uint64_t> values) {
  tamrel::VectorXu64 v(values.size());
  std::copy(values.begin(), values.end(), v.begin());
  return v;
}

}  // namespace view_test
