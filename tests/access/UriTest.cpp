// Parsed URIs through the C ABI: a table of texts and their parts, a table of malformed texts
// (whose messages never show user information), copies and null arguments.
#include <cstdint>
#include <string>

#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace {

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

struct Malformed {
  const char* text;
  const char* why;
  const char* shown;  // the text as the message shows it; null: unchanged
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << '"' << m.text << '"'; }

const Malformed kMalformed[] = {
    {"", "no scheme", nullptr},
    {"example.org/path", "no scheme", nullptr},
    {":rest", "no scheme", nullptr},
    {"1http://h/", "bad scheme", nullptr},
    {"ht tp://h/", "bad scheme", nullptr},
    {"http://h:/", "bad port", nullptr},
    {"http://h:65536/", "bad port", nullptr},
    {"http://h:8o/", "bad port", nullptr},
    {"http://h:123456/", "bad port", nullptr},
    {"http://h:-1/", "bad port", nullptr},
    {"http://h/a b", "bad character in path", nullptr},
    {"http://h/a\nb", "bad character in path", nullptr},
    {"http://h/%4", "bad percent escape", nullptr},
    {"http://h/%zz", "bad percent escape", nullptr},
    {"http://h/?q=%", "bad percent escape", nullptr},
    {"http://h<>/", "bad character in host", nullptr},
    {"http://[::1/", "bad IP literal", nullptr},
    {"http://[]/", "bad IP literal", nullptr},
    {"http://[::1]x/", "bad IP literal", nullptr},
    {"http://h/?q=a b", "bad character in query", nullptr},
    {"http://h/#a#b", "bad character in fragment", nullptr},
    // User information, whatever fails to parse, is never shown. It goes up to the last '@',
    // since a password that breaks the parse may hold '@', '/', '?' or '#'.
    {"http://user:secret@example.org:99999/", "bad port", "http://example.org:99999/"},
    {"http://us er:secret@h/", "bad character in user info", "http://h/"},
    {"http://user:secret%zz@h/", "bad percent escape", "http://h/"},
    {"http://user:p@ssecret@h/", "bad character in user info", "http://h/"},
    {"http://user:secret/x@h:99999/", "bad port", "http://h:99999/"},
    {"http://user:secret?x@h/", "bad port", "http://h/"},
    {"http://user:secret#x@h/", "bad port", "http://h/"},
    {"http://user:secret@h<>/", "bad character in host", "http://h<>/"},
    {"http://user:secret@[::1/", "bad IP literal", "http://[::1/"},
    {"http://user:secret@h/a b", "bad character in path", "http://h/a b"},
    {"http://user:secret@h/#a#b", "bad character in fragment", "http://h/#a#b"},
    {"http://user:secret@h:1/?to=a@b c", "bad character in query", "http://b c"},
    {"ht tp://user:secret@h/", "bad scheme", "ht tp://h/"},
    {"//user:secret@h/", "bad scheme", "//h/"},
    {"http:\\\\user:secret@h/", "bad character in path", "http:h/"},
    {"user:secret@h/ x", "bad character in path", "user:h/ x"},
    {"secret@h", "no scheme", "h"},
};

class UriMalformed : public Caller, public ::testing::WithParamInterface<Malformed> {};

// The constructor refuses the text; the standard translation names the reason.
TEST_P(UriMalformed, ConstructorReportsInvalidArgument) {
  const Malformed& m = GetParam();
  EXPECT_EQ(CSharp_Tamrel_new_Uri__SWIG_0(m.text), nullptr);
  ASSERT_EQ(caller::reports().size(), 1u);
  EXPECT_EQ(caller::reports()[0].message.find("secret"), std::string::npos);
  ExpectInvalid(std::string("malformed URI '") + (m.shown ? m.shown : m.text) + "': " + m.why);
}

INSTANTIATE_TEST_SUITE_P(Invalid, UriMalformed, ::testing::ValuesIn(kMalformed));

// The access factories refuse these URIs with messages that show them without their user
// information.
TEST(UriInMessages, RefusedAccessesLeaveTheUserInformationOut) {
  for (const char* text : {"ftp://user:secret@example.org/x", "http://user:secret@/x"}) {
    const tamrel::Uri uri(text);
    const auto expectRefused = [&](auto open) {
      try {
        open();
        ADD_FAILURE() << text << " opened";
      } catch (const tamrel::Error& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
      }
    };
    expectRefused([&] { tamrel::RandomAccessFactory::openHTTPRead(uri, "GET", tamrel::HTTPHeaders()); });
    expectRefused([&] { tamrel::StreamAccessFactory::openHTTPWrite(uri, "PUT", tamrel::HTTPHeaders()); });
  }
}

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
