// Parsed URIs through the C ABI: a table of texts and their parts, malformed texts under the
// standard translation, copies and null arguments.
#include <cstdint>
#include <string>

#include <tamrel/AccessFactory.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::library_what;

struct Parsed {
  const char* text;
  const char* scheme;
  const char* authority;
  const char* userInfo;
  const char* host;
  uint16_t port;
  const char* path;
  const char* query;
  const char* pathAndQuery;
  const char* recomposed;
};

void PrintTo(const Parsed& p, std::ostream* os) { *os << p.text; }

const Parsed kParsed[] = {
    {"http://user@host:8080/p?q=1", "http", "user@host:8080", "user", "host", 8080, "/p", "q=1", "/p?q=1",
     "http://user@host:8080/p?q=1"},
    {"http://example.org", "http", "example.org", "", "example.org", 80, "", "", "", "http://example.org"},
    {"https://example.org/a/b#top", "https", "example.org", "", "example.org", 443, "/a/b", "", "/a/b",
     "https://example.org/a/b#top"},
    {"HTTP://Host:0/", "http", "Host:0", "", "Host", 0, "/", "", "/", "http://Host:0/"},
    {"http://h:65535/x?", "http", "h:65535", "", "h", 65535, "/x", "", "/x?", "http://h:65535/x?"},
    {"file:///tmp/a%20b.bin", "file", "", "", "", 0, "/tmp/a%20b.bin", "", "/tmp/a%20b.bin", "file:///tmp/a%20b.bin"},
    {"mailto:someone@example.org", "mailto", "", "", "", 0, "someone@example.org", "", "someone@example.org",
     "mailto:someone@example.org"},
    {"http://a:b@[::1]:81/c?d=e&f=g", "http", "a:b@[::1]:81", "a:b", "[::1]", 81, "/c", "d=e&f=g", "/c?d=e&f=g",
     "http://a:b@[::1]:81/c?d=e&f=g"},
    {"X-y.z+w:a/b?c?d", "x-y.z+w", "", "", "", 0, "a/b", "c?d", "a/b?c?d", "x-y.z+w:a/b?c?d"},
};

class UriParts : public Caller, public ::testing::WithParamInterface<Parsed> {};

TEST_P(UriParts, ReadEveryPartAndRecompose) {
  const Parsed& p = GetParam();
  void* uri = CSharp_Tamrel_new_Uri__SWIG_0(p.text);
  ASSERT_NE(uri, nullptr);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_Scheme(uri)), p.scheme);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_Authority(uri)), p.authority);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_UserInfo(uri)), p.userInfo);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_Host(uri)), p.host);
  EXPECT_EQ(CSharp_Tamrel_Uri_Port(uri), p.port);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_Path(uri)), p.path);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_Query(uri)), p.query);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_PathAndQuery(uri)), p.pathAndQuery);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_ToString(uri)), p.recomposed);

  // A copy is a separate object with the same parts.
  void* copy = CSharp_Tamrel_new_Uri__SWIG_1(uri);
  CSharp_Tamrel_delete_Uri(uri);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Take(CSharp_Tamrel_Uri_ToString(copy)), p.recomposed);
  EXPECT_EQ(CSharp_Tamrel_Uri_Port(copy), p.port);
  CSharp_Tamrel_delete_Uri(copy);
  ExpectNoReport();
}

INSTANTIATE_TEST_SUITE_P(Valid, UriParts, ::testing::ValuesIn(kParsed));

// A few texts the library refuses, each for another reason.
const char* const kMalformed[] = {"", "1http://h/", "http://h:65536/", "http://h/a b", "http://[::1/",
                                  "http://user:secret@example.org:99999/"};

class UriMalformed : public Caller, public ::testing::WithParamInterface<const char*> {};

// The constructor refuses the text; the standard translation hands on the library's reason.
TEST_P(UriMalformed, ConstructorReportsInvalidArgument) {
  const char* text = GetParam();
  EXPECT_EQ(CSharp_Tamrel_new_Uri__SWIG_0(text), nullptr);
  ExpectInvalid(library_what([&] { tamrel::Uri{text}; }));
}

INSTANTIATE_TEST_SUITE_P(Invalid, UriMalformed, ::testing::ValuesIn(kMalformed));

using UriNulls = Caller;

TEST_F(UriNulls, NullTextAndNullOriginal) {
  EXPECT_EQ(CSharp_Tamrel_new_Uri__SWIG_0(nullptr), nullptr);
  ExpectNull("null string");
  EXPECT_EQ(CSharp_Tamrel_new_Uri__SWIG_1(nullptr), nullptr);
  ExpectNull("tamrel::Uri const & is null");
  CSharp_Tamrel_delete_Uri(nullptr);
  ExpectNoReport();
}

}  // namespace
