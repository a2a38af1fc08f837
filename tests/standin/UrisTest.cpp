// The stand-in's own URI messages: the reason of each refusal, and the text shown without its
// user information, through the constructor's export and the access factories.
#include <string>

#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace {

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

class StandinUriMalformed : public Caller, public ::testing::WithParamInterface<Malformed> {};

// The constructor refuses the text; the standard translation names the reason.
TEST_P(StandinUriMalformed, ConstructorReportsInvalidArgument) {
  const Malformed& m = GetParam();
  EXPECT_EQ(CSharp_Tamrel_new_Uri__SWIG_0(m.text), nullptr);
  ASSERT_EQ(caller::reports().size(), 1u);
  EXPECT_EQ(caller::reports()[0].message.find("secret"), std::string::npos);
  ExpectInvalid(std::string("malformed URI '") + (m.shown ? m.shown : m.text) + "': " + m.why);
}

INSTANTIATE_TEST_SUITE_P(Invalid, StandinUriMalformed, ::testing::ValuesIn(kMalformed));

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

}  // namespace
