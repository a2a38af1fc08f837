// HTTP header lists: the input, cut at its zero bytes, is a sequence of names and values added
// to a list by both add exports; the list is then read entry by entry (and one past the end),
// copied and freed.
#include <string>
#include <vector>

#include "FuzzCaller.h"

#include "TamrelNetWrapper.h"

namespace {

constexpr size_t kMaxPieces = 128;

void read_all(void* headers) {
  const uint32_t size = CSharp_Tamrel_HTTPHeaders_Size(headers);
  for (uint32_t i = 0; i <= size && i <= kMaxPieces; ++i) {
    void* entry = CSharp_Tamrel_HTTPHeaders_At(headers, i);
    if (!entry) continue;
    fuzz::take(CSharp_Tamrel_HTTPHeaders_Entry_name_get(entry));
    fuzz::take(CSharp_Tamrel_HTTPHeaders_Entry_value_get(entry));
    CSharp_Tamrel_delete_HTTPHeaders_Entry(entry);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::register_callbacks();
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size && pieces.size() <= kMaxPieces; ++i) {
    if (data[i] == 0) pieces.emplace_back();
    else pieces.back() += static_cast<char>(data[i]);
  }
  if (pieces.size() % 2) pieces.emplace_back();

  void* headers = CSharp_Tamrel_new_HTTPHeaders__SWIG_0();
  if (!headers) return 0;
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    const char* name = pieces[i].c_str();
    const char* value = pieces[i + 1].c_str();
    if ((i / 2) % 2 == 0) {
      CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers, name, value);
      continue;
    }
    void* entry = CSharp_Tamrel_new_HTTPHeaders_Entry();
    if (!entry) continue;
    CSharp_Tamrel_HTTPHeaders_Entry_name_set(entry, name);
    CSharp_Tamrel_HTTPHeaders_Entry_value_set(entry, value);
    CSharp_Tamrel_HTTPHeaders_Add__SWIG_0(headers, entry);
    CSharp_Tamrel_delete_HTTPHeaders_Entry(entry);
  }
  read_all(headers);
  void* copy = CSharp_Tamrel_new_HTTPHeaders__SWIG_1(headers);
  CSharp_Tamrel_delete_HTTPHeaders(headers);
  if (copy) {
    read_all(copy);
    CSharp_Tamrel_delete_HTTPHeaders(copy);
  }
  return 0;
}
