// The caller fixture itself: an expectation that fails takes the reports it saw with it, so that
// the next expectation judges only what came after.
#include <functional>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Caller.h"

namespace {

void record(bool argument, int32_t code, const std::string& message) {
  caller::reports().push_back({argument, code, message, true});
}

using CallerFixture = Caller;

TEST_F(CallerFixture, AFailedExpectationClearsTheReportsItSaw) {
  struct Case {
    const char* what;
    std::function<void()> expect;
  };
  const Case cases[] = {
      {"ExpectError", [&] { ExpectError(caller::Error::Application, "one"); }},
      {"ExpectArgError", [&] { ExpectArgError(caller::ArgError::Argument, "one"); }},
      {"ExpectNoReport", [&] { ExpectNoReport(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two reports where one (or none) is expected: the expectation fails ...
    record(false, 0, "one");
    record(true, 0, "two");
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      c.expect();
    }
    EXPECT_GT(failures.size(), 0);
    // ... and leaves nothing behind for the next one.
    EXPECT_TRUE(caller::reports().empty()) << ::testing::PrintToString(caller::reports());
    caller::reports().clear();
  }
}

}  // namespace
