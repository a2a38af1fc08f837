/*
 * Stores the managed caller's callbacks and turns each failure the guard catches into a call of
 * one of them. Registration fills the two exception tables and the string callback, and must come
 * before the first report or string result, because the pointers are called without a test. The
 * catch kind passed to a reporter decides whether the library's own message and exception type
 * survive or a fixed text goes out as Application.
 */
#include "runtime/Runtime.h"


namespace tw {

// The reporter uses the code as the index, so the order here must follow ExceptionCode:
// OutOfMemory is 8 and must stay the ninth entry.
ExceptionEntry SWIG_csharp_exceptions[11] = {
    {ExceptionCode::Application, nullptr},      {ExceptionCode::Arithmetic, nullptr},
    {ExceptionCode::DivideByZero, nullptr},     {ExceptionCode::IndexOutOfRange, nullptr},
    {ExceptionCode::InvalidCast, nullptr},      {ExceptionCode::InvalidOperation, nullptr},
    {ExceptionCode::InputOutput, nullptr},      {ExceptionCode::NullReference, nullptr},
    {ExceptionCode::OutOfMemory, nullptr},      {ExceptionCode::Overflow, nullptr},
    {ExceptionCode::System, nullptr},
};

ArgumentExceptionEntry SWIG_csharp_exceptions_argument[3] = {
    {ArgumentExceptionCode::Argument, nullptr},
    {ArgumentExceptionCode::ArgumentNull, nullptr},
    {ArgumentExceptionCode::ArgumentOutOfRange, nullptr},
};

StringCallback SWIG_csharp_string_callback = nullptr;

// Entries are matched by position only, and the codes stay untouched; registering again replaces
// the earlier callbacks. Nothing here locks the table.
void register_exception_callbacks(const ExceptionCallbacks& callbacks) noexcept {
  for (int i = 0; i < 11; ++i) SWIG_csharp_exceptions[i].callback = callbacks.entries[i];
}

void register_argument_callbacks(const ArgumentCallbacks& callbacks) noexcept {
  for (int i = 0; i < 3; ++i) SWIG_csharp_exceptions_argument[i].callback = callbacks.entries[i];
}

void register_string_callback(StringCallback callback) noexcept {
  SWIG_csharp_string_callback = callback;
}

namespace {

const char kFixedError[] = "C++ tamrel::Error exception thrown";
const char kFixedInvalidArgument[] = "C++ tamrel::InvalidArgument exception thrown";
const char kFixedNotImplemented[] = "C++ tamrel::NotImplemented exception thrown";
const char kUnknown[] = "unknown C++ exception thrown";

void application(const char* message) {
  SWIG_csharp_report_exception(ExceptionCode::Application, message);
}

}  // namespace

// For one InvalidArgument, Standard reports Argument with the given message, PerTypeFixedText
// reports Application with kFixedInvalidArgument, and FixedText reports Application with
// kFixedError; the last two drop the message.
void report_invalid_argument(Catch kind, const char* message) noexcept {
  if (kind == Standard)
    SWIG_csharp_report_argument_exception(ArgumentExceptionCode::Argument, message, nullptr);
  else
    application(kind == PerTypeFixedText ? kFixedInvalidArgument : kFixedError);
}

void report_not_implemented(Catch kind, const char* message) noexcept {
  if (kind == Standard)
    SWIG_csharp_report_exception(ExceptionCode::InvalidOperation, message);
  else
    application(kind == PerTypeFixedText ? kFixedNotImplemented : kFixedError);
}

// The base type's own fixed text is also the general one, so both fixed kinds give the same result
// here.
void report_error(Catch kind, const char* message) noexcept { application(kind == Standard ? message : kFixedError); }

// Takes no catch kind, because running out of memory is reported alike under every kind.
void report_out_of_memory(const char* message) noexcept {
  SWIG_csharp_report_exception(ExceptionCode::OutOfMemory, message);
}

void report_other_exception(const char* message) noexcept { application(message); }

void report_unknown_exception() noexcept { application(kUnknown); }

void report_null_message(const char* message) noexcept {
  SWIG_csharp_report_argument_exception(ArgumentExceptionCode::ArgumentNull, message, nullptr);
}

void report_null_string() noexcept {
  SWIG_csharp_report_argument_exception(ArgumentExceptionCode::ArgumentNull, "null string", nullptr);
}

// Keeps positions: {"a", null, "b"} gives three strings with the middle one empty. With count 0
// texts is never read, so it may be null. Allocation can throw, so call it inside a guarded body.
std::vector<std::string> strings_in(const char* const* texts, size_t count) {
  std::vector<std::string> result;
  result.reserve(count);
  for (size_t i = 0; i < count; ++i) result.emplace_back(texts[i] ? texts[i] : "");
  return result;
}

}  // namespace tw
