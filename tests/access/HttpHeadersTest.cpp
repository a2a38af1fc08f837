// HTTP header lists and their entries through the C ABI.
#include <cstdint>
#include <string>

#include <tamrel/AccessFactory.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::library_what;

class Headers : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    headers_ = CSharp_Tamrel_new_HTTPHeaders__SWIG_0();
    ASSERT_NE(headers_, nullptr);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_HTTPHeaders(headers_);
    Caller::TearDown();
  }
  // The entry at index as {name, value}, read through a new entry handle.
  std::pair<std::string, std::string> At(void* headers, uint32_t index) {
    void* entry = CSharp_Tamrel_HTTPHeaders_At(headers, index);
    EXPECT_NE(entry, nullptr);
    if (!entry) return {};
    std::pair<std::string, std::string> result{Take(CSharp_Tamrel_HTTPHeaders_Entry_name_get(entry)),
                                               Take(CSharp_Tamrel_HTTPHeaders_Entry_value_get(entry))};
    CSharp_Tamrel_delete_HTTPHeaders_Entry(entry);
    return result;
  }
  void* headers_ = nullptr;
};

using Pair = std::pair<std::string, std::string>;

// Both ways of adding keep the order, copy the caller's texts and entries, and read back as given.
TEST_F(Headers, AddBothWaysAndReadBackInOrder) {
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_Size(headers_), 0u);
  char name[] = "Accept";
  char value[] = "text/plain";
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_, name, value);
  name[0] = 'X';  // the list holds its own copy
  value[0] = 'X';

  void* entry = CSharp_Tamrel_new_HTTPHeaders_Entry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Take(CSharp_Tamrel_HTTPHeaders_Entry_name_get(entry)), "");
  EXPECT_EQ(Take(CSharp_Tamrel_HTTPHeaders_Entry_value_get(entry)), "");
  CSharp_Tamrel_HTTPHeaders_Entry_name_set(entry, "X-Trace");
  CSharp_Tamrel_HTTPHeaders_Entry_value_set(entry, "a b\tc");
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_0(headers_, entry);
  CSharp_Tamrel_HTTPHeaders_Entry_value_set(entry, "changed later");
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_, "Accept", "");  // names may repeat
  ExpectNoReport();

  ASSERT_EQ(CSharp_Tamrel_HTTPHeaders_Size(headers_), 3u);
  EXPECT_EQ(At(headers_, 0), Pair("Accept", "text/plain"));
  EXPECT_EQ(At(headers_, 1), Pair("X-Trace", "a b\tc"));
  EXPECT_EQ(At(headers_, 2), Pair("Accept", ""));
  EXPECT_EQ(Take(CSharp_Tamrel_HTTPHeaders_Entry_value_get(entry)), "changed later");
  CSharp_Tamrel_delete_HTTPHeaders_Entry(entry);

  // A copy is deep: adding to it leaves the original as it was.
  void* copy = CSharp_Tamrel_new_HTTPHeaders__SWIG_1(headers_);
  ASSERT_NE(copy, nullptr);
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(copy, "Range", "bytes=0-1");
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_Size(copy), 4u);
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_Size(headers_), 3u);
  EXPECT_EQ(At(copy, 1), Pair("X-Trace", "a b\tc"));
  EXPECT_EQ(At(copy, 3), Pair("Range", "bytes=0-1"));
  CSharp_Tamrel_delete_HTTPHeaders(copy);
  ExpectNoReport();
}

TEST_F(Headers, IndexBeyondTheEndIsReportedAndMakesNoEntry) {
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_, "A", "1");
  tamrel::HTTPHeaders same;
  same.add("A", "1");
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_At(headers_, 1), nullptr);
  ExpectInvalid(library_what([&] { same.at(1); }));
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_At(headers_, 0xFFFFFFFFu), nullptr);
  ExpectInvalid(library_what([&] { same.at(0xFFFFFFFFu); }));
}

// Names are HTTP tokens; values hold no line breaks or other controls but the tab. A refused
// entry leaves the list unchanged.
TEST_F(Headers, RefusesFieldsThatWouldBreakTheRequest) {
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"", "v"},
      {"Na me", "v"},
      {"Name:", "v"},
      {"Name\r\nX-Injected", "v"},
      {"Name", "v\r\nX-Injected: 1"},
      {"Name", "v\n"},
      {"Name", "\x7f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_, c.name, c.value);
    ExpectInvalid(library_what([&] { tamrel::HTTPHeaders().add(c.name, c.value); }));
  }
  void* entry = CSharp_Tamrel_new_HTTPHeaders_Entry();  // empty name
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_0(headers_, entry);
  ExpectInvalid(library_what([] { tamrel::HTTPHeaders().add(tamrel::HTTPHeaders::Entry()); }));
  CSharp_Tamrel_delete_HTTPHeaders_Entry(entry);
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_Size(headers_), 0u);
}

// Null arguments in the order of the arguments; the setters check the text before the entry.
TEST_F(Headers, NullArguments) {
  EXPECT_EQ(CSharp_Tamrel_new_HTTPHeaders__SWIG_1(nullptr), nullptr);
  ExpectNull("tamrel::HTTPHeaders const & is null");
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_0(headers_, nullptr);
  ExpectNull("tamrel::HTTPHeaders::Entry const & is null");
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_, nullptr, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_, "Name", nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_HTTPHeaders_Size(headers_), 0u);

  void* entry = CSharp_Tamrel_new_HTTPHeaders_Entry();
  CSharp_Tamrel_HTTPHeaders_Entry_name_set(entry, "kept");
  CSharp_Tamrel_HTTPHeaders_Entry_name_set(entry, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_HTTPHeaders_Entry_value_set(nullptr, nullptr);
  ExpectNull("null string");
  CSharp_Tamrel_HTTPHeaders_Entry_name_set(nullptr, "ignored");
  CSharp_Tamrel_HTTPHeaders_Entry_value_set(nullptr, "ignored");
  ExpectNoReport();
  EXPECT_EQ(Take(CSharp_Tamrel_HTTPHeaders_Entry_name_get(entry)), "kept");
  CSharp_Tamrel_delete_HTTPHeaders_Entry(entry);
  CSharp_Tamrel_delete_HTTPHeaders_Entry(nullptr);
  CSharp_Tamrel_delete_HTTPHeaders(nullptr);
  ExpectNoReport();
}

}  // namespace
