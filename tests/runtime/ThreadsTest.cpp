// Reports, string results and the log level, from several threads at once: a .NET caller calls
// the exports from any thread after it registered its callbacks once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <tamrel/Version.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

constexpr int kThreads = 4;
constexpr int kCalls = 200;

class Threads : public Caller {};

// Every report arrives once, with its own text, and every string result is the caller's own copy.
TEST_F(Threads, ReportsAndStringsFromSeveralThreadsArriveWhole) {
  const int32_t before = CSharp_Tamrel_Logger_LogLevel();
  const std::string version = Take(CSharp_Tamrel_Versioning_VersionString());
  std::vector<std::vector<void*>> strings(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &strings] {
      for (int k = 0; k < kCalls; ++k) {
        CSharp_Tamrel_Logger_Init(1000 + t * kCalls + k);  // refused: reported with its value
        strings[t].push_back(CSharp_Tamrel_Versioning_VersionString());
      }
    });
  for (auto& thread : threads) thread.join();

  std::vector<std::string> expected, got;
  for (int i = 0; i < kThreads * kCalls; ++i)
    expected.push_back(caller::library_what([i] { tamrel::Logger::init(static_cast<tamrel::LogLevel>(1000 + i)); }));
  for (const caller::Report& report : caller::reports()) {
    EXPECT_TRUE(report.argument && report.code == static_cast<int32_t>(caller::ArgError::Argument))
        << ::testing::PrintToString(report);
    got.push_back(report.message);
  }
  caller::reports().clear();
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  for (auto& made : strings)
    for (void* s : made) EXPECT_EQ(Take(s), version);
  EXPECT_EQ(CSharp_Tamrel_Logger_LogLevel(), before);
}

// The level one thread sets is the level another reads, never a mixture.
TEST_F(Threads, LogLevelSetAndReadFromSeveralThreads) {
  const int32_t before = CSharp_Tamrel_Logger_LogLevel();
  const int32_t levels[] = {1, 3, 5};
  CSharp_Tamrel_Logger_Init(levels[0]);
  std::vector<int> strange(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &levels, &strange] {
      for (int k = 0; k < kCalls; ++k) {
        if (t % 2 == 0) {
          CSharp_Tamrel_Logger_Init(levels[(t + k) % 3]);
        } else {
          const int32_t level = CSharp_Tamrel_Logger_LogLevel();
          if (std::find(std::begin(levels), std::end(levels), level) == std::end(levels)) ++strange[t];
        }
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(strange, std::vector<int>(kThreads, 0));
  CSharp_Tamrel_Logger_Init(before);
}

}  // namespace
