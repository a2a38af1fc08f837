// What a managed caller does before and around every call: registers recording callbacks for all
// fourteen entries and a string callback that hands out tracked heap copies, then asserts what
// was reported.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TamrelNetWrapper.h"

#if defined(_WIN32)
#define TEST_STDCALL __stdcall
#else
#define TEST_STDCALL
#endif

namespace caller {

// The codes of the general table, as the managed caller knows them.
enum class Error : int32_t {
  Application = 0, Arithmetic, DivideByZero, IndexOutOfRange, InvalidCast, InvalidOperation,
  InputOutput, NullReference, OutOfMemory, Overflow, System
};
// The codes of the argument table.
enum class ArgError : int32_t { Argument = 0, ArgumentNull, ArgumentOutOfRange };

struct Report {
  bool argument;        // from the argument table
  int32_t code;         // index of the entry whose callback was called
  std::string message;
  bool param_name_null;  // argument reports only
};

using ExceptionCallback = TamrelExceptionCallback;
using ArgumentCallback = TamrelArgumentExceptionCallback;
using StringCallback = TamrelStringCallback;
using RegisterExceptions = void (*)(ExceptionCallback, ExceptionCallback, ExceptionCallback,
                                    ExceptionCallback, ExceptionCallback, ExceptionCallback,
                                    ExceptionCallback, ExceptionCallback, ExceptionCallback,
                                    ExceptionCallback, ExceptionCallback);
using RegisterArguments = void (*)(ArgumentCallback, ArgumentCallback, ArgumentCallback);
using RegisterString = void (*)(StringCallback);

// The registration exports of one deliverable.
struct Module {
  RegisterExceptions exceptions;
  RegisterArguments arguments;
  RegisterString string;
};
// The main binding's.
Module tamrel_module();

// Pretty printing of reports in failure messages.
void PrintTo(const Report& report, std::ostream* os);

// Everything reported since the last clear, in order.
std::vector<Report>& reports();
// Registers the recording callbacks with a module.
void register_with(const Module& module);
// Strings handed out by the string callback and not yet taken.
size_t live_strings();

}  // namespace caller

// Fixture for tests of the main binding's exports.
class Caller : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Exactly one report, from the general table, with this code and message.
  void ExpectError(caller::Error code, const std::string& message);
  // Exactly one report, from the argument table, with this code and message and a null name.
  void ExpectArgError(caller::ArgError code, const std::string& message);
  // Shorthands for the two most common argument reports.
  void ExpectNull(const std::string& message) { ExpectArgError(caller::ArgError::ArgumentNull, message); }
  void ExpectInvalid(const std::string& message) { ExpectArgError(caller::ArgError::Argument, message); }
  // No report since the last expectation.
  void ExpectNoReport();
  // Takes a string result: its text, freed as the managed caller's runtime would. A null result
  // gives nullptr_text.
  std::string Take(void* managed);
  static constexpr const char* nullptr_text = "<null>";
  // Keeps a handle until the test ends, then frees it with destroy, its class's delete_ export
  // (the last kept first, before the checks of the end of the test). Gives the handle back.
  void* Own(void* handle, void (*destroy)(void*));

 private:
  std::vector<std::pair<void*, void (*)(void*)>> owned_;
};

