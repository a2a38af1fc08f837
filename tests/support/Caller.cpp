/*
 * Callbacks registered here append to a process-wide record of reports and hand out heap strings
 * kept in a tracking set, so that a test can assert on both. SetUp registers them and empties the
 * record; each expectation then takes the whole record out, so it judges only what arrived since
 * the previous one. A string goes from on_string through the set to Take, which untracks and frees
 * it. The record and the set share one mutex, which reports() leaves to its caller.
 */
#include "Caller.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <set>

#include "TamrelNetWrapper.h"

namespace caller {
namespace {

std::mutex g_mutex;
std::vector<Report> g_reports;
std::set<void*> g_strings;

void record(bool argument, int32_t code, const char* message, const char* name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // General reports pass no name, so param_name_null is true for them as well.
  g_reports.push_back({argument, code, message ? message : "<null message>", name == nullptr});
}

// The callback receives no code, so each table entry needs its own instantiation: on_error<4>
// records code 4, InvalidCast.
template <int Code>
void TEST_STDCALL on_error(const char* message) {
  record(false, Code, message, nullptr);
}
template <int Code>
void TEST_STDCALL on_arg_error(const char* message, const char* name) {
  record(true, Code, message, name);
}

void* TEST_STDCALL on_string(const char* text) {
  // Counts the terminator, so "abc" takes 4 bytes and Take can read the copy as a C string.
  const size_t n = std::strlen(text) + 1;
  void* copy = std::malloc(n);
  std::memcpy(copy, text, n);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_strings.insert(copy);
  return copy;
}

}  // namespace

Module tamrel_module() {
  return {&SWIGRegisterExceptionCallbacks_Tamrel, &SWIGRegisterExceptionArgumentCallbacks_Tamrel,
          &SWIGRegisterStringCallback_Tamrel};
}

std::vector<Report>& reports() { return g_reports; }

void register_with(const Module& module) {
  module.exceptions(&on_error<0>, &on_error<1>, &on_error<2>, &on_error<3>, &on_error<4>,
                    &on_error<5>, &on_error<6>, &on_error<7>, &on_error<8>, &on_error<9>,
                    &on_error<10>);
  module.arguments(&on_arg_error<0>, &on_arg_error<1>, &on_arg_error<2>);
  module.string(&on_string);
}

size_t live_strings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_strings.size();
}

}  // namespace caller

void caller::PrintTo(const caller::Report& r, std::ostream* os) {
  *os << (r.argument ? "argument" : "general") << " #" << r.code << " \"" << r.message << "\""
      << (r.param_name_null ? "" : " (with a parameter name)");
}

namespace {

// The reports recorded so far, taken out of the record before anything is asserted: a failed
// expectation leaves nothing behind for the next one to trip over.
std::vector<caller::Report> take_reports() {
  std::vector<caller::Report> taken;
  std::lock_guard<std::mutex> lock(caller::g_mutex);
  // Swapping with an empty vector reads and clears in one step under the lock.
  taken.swap(caller::reports());
  return taken;
}

}  // namespace

void Caller::SetUp() {
  caller::register_with(caller::tamrel_module());
  take_reports();
}

void Caller::TearDown() {
  // Handles go before the checks, so a report made by a destroy call still fails this test.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) it->second(it->first);
  owned_.clear();
  EXPECT_EQ(caller::live_strings(), 0u) << "string results not taken";
  ExpectNoReport();
}

void Caller::ExpectError(caller::Error code, const std::string& message) {
  const auto r = take_reports();
  // ASSERT returns here on a wrong count, so r[0] is never read from an empty vector.
  ASSERT_EQ(r.size(), 1u) << ::testing::PrintToString(r);
  EXPECT_FALSE(r[0].argument) << ::testing::PrintToString(r[0]);
  EXPECT_EQ(r[0].code, static_cast<int32_t>(code)) << ::testing::PrintToString(r[0]);
  EXPECT_EQ(r[0].message, message);
}

void Caller::ExpectArgError(caller::ArgError code, const std::string& message) {
  const auto r = take_reports();
  ASSERT_EQ(r.size(), 1u) << ::testing::PrintToString(r);
  EXPECT_TRUE(r[0].argument) << ::testing::PrintToString(r[0]);
  EXPECT_EQ(r[0].code, static_cast<int32_t>(code)) << ::testing::PrintToString(r[0]);
  EXPECT_EQ(r[0].message, message);
  EXPECT_TRUE(r[0].param_name_null);
}

void Caller::ExpectNoReport() {
  const auto r = take_reports();
  EXPECT_TRUE(r.empty()) << ::testing::PrintToString(r);
}

void* Caller::Own(void* handle, void (*destroy)(void*)) {
  owned_.emplace_back(handle, destroy);
  return handle;
}

std::string Caller::Take(void* managed) {
  if (!managed) return nullptr_text;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(caller::g_mutex);
    // erase gives 1 for a tracked pointer and 0 for one not in the set.
    EXPECT_EQ(caller::g_strings.erase(managed), 1u) << "not a string the callback made";
  }
  // The text must be copied out before the free.
  text = static_cast<const char*>(managed);
  std::free(managed);
  return text;
}
