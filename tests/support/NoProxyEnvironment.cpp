// The HTTP tests talk to servers of their own on 127.0.0.1 (and expect refusals from ports nobody
// listens on there). The HTTP access honours the proxy variables of the environment, so on a
// machine with a proxy set their requests would leave the loopback: this program turns proxies
// off for every host before its first test.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

#if !defined(_WIN32)
class NoProxy : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* name : {"no_proxy", "NO_PROXY"}) ::setenv(name, "*", 1);
  }
};

::testing::Environment* const kNoProxy = ::testing::AddGlobalTestEnvironment(new NoProxy);
#endif

}  // namespace
