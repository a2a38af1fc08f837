#include "runtime/Runtime.h"

#include <cstdio>
#include <new>

#include <tamrel/Error.h>

namespace tw {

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

void report_current_exception(Catch kind) noexcept {
  try {
    throw;
  } catch (const Reported&) {
    // already reported by the null check that threw it
  } catch (const tamrel::InvalidArgument& e) {
    if (kind == Standard)
      SWIG_csharp_report_argument_exception(ArgumentExceptionCode::Argument, e.what(), nullptr);
    else
      application(kind == PerTypeFixedText ? kFixedInvalidArgument : kFixedError);
  } catch (const tamrel::NotImplemented& e) {
    if (kind == Standard)
      SWIG_csharp_report_exception(ExceptionCode::InvalidOperation, e.what());
    else
      application(kind == PerTypeFixedText ? kFixedNotImplemented : kFixedError);
  } catch (const tamrel::Error& e) {
    application(kind == Standard ? e.what() : kFixedError);
  } catch (const std::bad_alloc& e) {
    SWIG_csharp_report_exception(ExceptionCode::OutOfMemory, e.what());
  } catch (const std::exception& e) {
    application(e.what());
  } catch (...) {
    application(kUnknown);
  }
}

void report_null(Form form, const char* type) noexcept {
  static const char* const prefix[] = {"", "", "Attempt to dereference null ", "", "",
                                       "Unexpected null return for type "};
  static const char* const suffix[] = {" const & is null", " & is null", "",
                                       " const & reference is null", " & reference is null", ""};
  const int f = static_cast<int>(form);
  // The type texts are short; a longer one is cut rather than allocated for.
  char message[512];
  std::snprintf(message, sizeof message, "%s%s%s", prefix[f], type, suffix[f]);
  SWIG_csharp_report_argument_exception(ArgumentExceptionCode::ArgumentNull, message, nullptr);
}

void throw_null(Form form, const char* type) {
  report_null(form, type);
  throw Reported{};
}

void report_null_string() noexcept {
  SWIG_csharp_report_argument_exception(ArgumentExceptionCode::ArgumentNull, "null string", nullptr);
}

void throw_null_string() {
  report_null_string();
  throw Reported{};
}

std::vector<std::string> strings(const char* const* texts, size_t count) {
  std::vector<std::string> result;
  result.reserve(count);
  for (size_t i = 0; i < count; ++i) result.emplace_back(texts[i] ? texts[i] : "");
  return result;
}

}  // namespace tw
