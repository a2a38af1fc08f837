// Parsing of URIs: the input's text up to its first zero byte is parsed; a parsed URI has every
// part read, is copied, and its text is parsed again.
#include <string>

#include "FuzzCaller.h"

#include "TamrelNetWrapper.h"

namespace {

// Reads every part; gives the URI's text.
std::string read_parts(void* uri) {
  for (auto part : {CSharp_Tamrel_Uri_Scheme, CSharp_Tamrel_Uri_Authority, CSharp_Tamrel_Uri_Host,
                    CSharp_Tamrel_Uri_UserInfo, CSharp_Tamrel_Uri_Path, CSharp_Tamrel_Uri_Query,
                    CSharp_Tamrel_Uri_PathAndQuery})
    fuzz::take(part(uri));
  (void)CSharp_Tamrel_Uri_Port(uri);
  return fuzz::take(CSharp_Tamrel_Uri_ToString(uri));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::register_callbacks();
  const std::string text(reinterpret_cast<const char*>(data), size);
  void* uri = CSharp_Tamrel_new_Uri__SWIG_0(text.c_str());
  if (!uri) return 0;
  const std::string shown = read_parts(uri);
  void* copy = CSharp_Tamrel_new_Uri__SWIG_1(uri);
  if (copy) {
    read_parts(copy);
    CSharp_Tamrel_delete_Uri(copy);
  }
  CSharp_Tamrel_delete_Uri(uri);
  void* again = CSharp_Tamrel_new_Uri__SWIG_0(shown.c_str());
  if (again) {
    read_parts(again);
    CSharp_Tamrel_delete_Uri(again);
  }
  return 0;
}
