// The binding runtime: the callback tables through which errors and strings reach the managed
// caller, the catch kinds, the null checks, and the conversions between flat handles and library
// objects. Every export is written on top of this header and nothing else of the boundary.
//
// An export states its arguments, its library call and its catch kind:
//
//   TW_EXPORT uint32_t CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(void* version) noexcept {
//     return tw::call<tw::Standard>([&] {
//       return tw::flag(tamrel::Versioning::checkCompatibility(
//           tw::cref<tamrel::VersionInfo>(version, "tamrel::VersionInfo")));
//     });
//   }
//
// Inside tw::call a failed null check reports and unwinds (tw::Reported); the guard swallows it,
// so the arguments after the first null one are neither checked nor converted. Everything else
// that unwinds is translated by the catch kind, and the export returns its zero result. Exports
// of catch kind none do not use tw::call; where they check an argument they use tw::present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(_WIN32)
#define TW_EXPORT extern "C" __declspec(dllexport)
#define TW_STDCALL __stdcall
#else
#define TW_EXPORT extern "C" __attribute__((visibility("default")))
#define TW_STDCALL
#endif

#if defined(__GNUC__)
#define TW_COLD __attribute__((cold, noinline))
#else
#define TW_COLD
#endif

namespace tw {

// ---------------------------------------------------------------------------------------------
// Callback tables (one set per deliverable: the runtime is linked statically into each).

enum class ExceptionCode : int32_t {
  Application = 0,
  Arithmetic = 1,
  DivideByZero = 2,
  IndexOutOfRange = 3,
  InvalidCast = 4,
  InvalidOperation = 5,
  InputOutput = 6,
  NullReference = 7,
  OutOfMemory = 8,
  Overflow = 9,
  System = 10,
};

enum class ArgumentExceptionCode : int32_t {
  Argument = 0,
  ArgumentNull = 1,
  ArgumentOutOfRange = 2,
};

using ExceptionCallback = void(TW_STDCALL*)(const char* message);
using ArgumentExceptionCallback = void(TW_STDCALL*)(const char* message, const char* paramName);
using StringCallback = void*(TW_STDCALL*)(const char* text);

struct ExceptionEntry {
  ExceptionCode code;
  ExceptionCallback callback;
};

struct ArgumentExceptionEntry {
  ArgumentExceptionCode code;
  ArgumentExceptionCallback callback;
};

extern ExceptionEntry SWIG_csharp_exceptions[11];
extern ArgumentExceptionEntry SWIG_csharp_exceptions_argument[3];
extern StringCallback SWIG_csharp_string_callback;

// Plain calls of the registered callbacks; no test of the pointer, no state of their own.
inline void SWIG_csharp_report_exception(ExceptionCode code, const char* message) {
  SWIG_csharp_exceptions[static_cast<int32_t>(code)].callback(message);
}
inline void SWIG_csharp_report_argument_exception(ArgumentExceptionCode code, const char* message,
                                                  const char* paramName) {
  SWIG_csharp_exceptions_argument[static_cast<int32_t>(code)].callback(message, paramName);
}

// The registration exports, stamped once per deliverable with its module name: the two
// exception tables, and the string callback (a binding that returns no string accepts the
// callback and keeps nothing: it stamps only the first macro and its own string registration).
#define TW_DEFINE_EXCEPTION_REGISTRATION(MODULE)                                                \
  TW_EXPORT void SWIGRegisterExceptionCallbacks_##MODULE(                                       \
      tw::ExceptionCallback application, tw::ExceptionCallback arithmetic,                      \
      tw::ExceptionCallback divideByZero, tw::ExceptionCallback indexOutOfRange,                \
      tw::ExceptionCallback invalidCast, tw::ExceptionCallback invalidOperation,                \
      tw::ExceptionCallback inputOutput, tw::ExceptionCallback nullReference,                   \
      tw::ExceptionCallback outOfMemory, tw::ExceptionCallback overflow,                        \
      tw::ExceptionCallback system) noexcept {                                                  \
    tw::register_exception_callbacks({application, arithmetic, divideByZero, indexOutOfRange,  \
                                      invalidCast, invalidOperation, inputOutput,              \
                                      nullReference, outOfMemory, overflow, system});          \
  }                                                                                             \
  TW_EXPORT void SWIGRegisterExceptionArgumentCallbacks_##MODULE(                               \
      tw::ArgumentExceptionCallback argument, tw::ArgumentExceptionCallback argumentNull,       \
      tw::ArgumentExceptionCallback argumentOutOfRange) noexcept {                              \
    tw::register_argument_callbacks({argument, argumentNull, argumentOutOfRange});             \
  }

#define TW_DEFINE_REGISTRATION(MODULE)                                                          \
  TW_DEFINE_EXCEPTION_REGISTRATION(MODULE)                                                      \
  TW_EXPORT void SWIGRegisterStringCallback_##MODULE(tw::StringCallback callback) noexcept {    \
    tw::register_string_callback(callback);                                                     \
  }

struct ExceptionCallbacks {
  ExceptionCallback entries[11];
};
struct ArgumentCallbacks {
  ArgumentExceptionCallback entries[3];
};
void register_exception_callbacks(const ExceptionCallbacks& callbacks) noexcept;
void register_argument_callbacks(const ArgumentCallbacks& callbacks) noexcept;
void register_string_callback(StringCallback callback) noexcept;

// ---------------------------------------------------------------------------------------------
// Catch kinds.
//
// Standard:          tamrel::InvalidArgument -> Argument, tamrel::NotImplemented ->
//                    InvalidOperation, tamrel::Error -> Application, each with what().
// FixedText:         any tamrel::Error -> Application, "C++ tamrel::Error exception thrown".
// PerTypeFixedText:  Application with "C++ tamrel::<Type> exception thrown" for the three types.
// After the library's three types, every kind also reports std::bad_alloc (OutOfMemory),
// any other std::exception (Application, what()) and anything else (Application, fixed text):
// nothing unwinds into the managed caller.

enum Catch { Standard, FixedText, PerTypeFixedText };

// Thrown by a failed null check after it has reported; swallowed by the guard.
struct Reported {};

// Reports the exception being handled. Call only from inside a catch handler.
TW_COLD void report_current_exception(Catch kind) noexcept;

template <class R>
inline R zero() noexcept {
  if constexpr (!std::is_void_v<R>) return R{};
}

// Runs body under the catch kind; returns its result, or the zero result after a report.
template <Catch K, class F>
inline auto call(F&& body) noexcept -> decltype(body()) {
  using R = decltype(body());
  try {
    return body();
  } catch (...) {
    report_current_exception(K);
    return zero<R>();
  }
}

// ---------------------------------------------------------------------------------------------
// Null checks. The message is the type text followed by the fixed words of the form.

enum class Form {
  ConstRef,        // "<type> const & is null"
  Ref,             // "<type> & is null"
  Value,           // "Attempt to dereference null <type>"
  SharedConstRef,  // "<type> const & reference is null"
  SharedRef,       // "<type> & reference is null"
  NullReturn,      // "Unexpected null return for type <type>"
};

// Reports ArgumentNull with the message of the form and a null parameter name.
TW_COLD void report_null(Form form, const char* type) noexcept;
// Reports as report_null, then throws Reported.
[[noreturn]] TW_COLD void throw_null(Form form, const char* type);
// Reports "null string" through ArgumentNull with a null parameter name.
TW_COLD void report_null_string() noexcept;
// Reports as report_null_string, then throws Reported.
[[noreturn]] TW_COLD void throw_null_string();

// For exports without a guard: true when the handle is there, else reports and gives false.
inline bool present(const void* handle, Form form, const char* type) noexcept {
  if (handle) return true;
  report_null(form, type);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Taking handles.

// The object behind a value handle (never checked).
template <class T>
inline T& self(void* handle) noexcept {
  return *static_cast<T*>(handle);
}
// The object a shared handle points to (never checked).
template <class T>
inline T& shared_self(void* handle) noexcept {
  return **static_cast<std::shared_ptr<T>*>(handle);
}
// The shared pointer held by a shared handle (never checked).
template <class T>
inline std::shared_ptr<T>& holder(void* handle) noexcept {
  return *static_cast<std::shared_ptr<T>*>(handle);
}

// Value object by const reference.
template <class T>
inline const T& cref(const void* handle, const char* type) {
  if (!handle) throw_null(Form::ConstRef, type);
  return *static_cast<const T*>(handle);
}
// Value object by reference.
template <class T>
inline T& ref(void* handle, const char* type) {
  if (!handle) throw_null(Form::Ref, type);
  return *static_cast<T*>(handle);
}
// Value object by value: the library call copies it from the reference returned here.
template <class T>
inline const T& val(const void* handle, const char* type) {
  if (!handle) throw_null(Form::Value, type);
  return *static_cast<const T*>(handle);
}
// Shared object by const reference: a null handle and an empty pointer are both reported.
template <class T>
inline const T& shared_cref(const void* handle, const char* type) {
  auto* p = static_cast<const std::shared_ptr<T>*>(handle);
  if (!p || !*p) throw_null(Form::SharedConstRef, type);
  return **p;
}
// Shared object by reference.
template <class T>
inline T& shared_ref(void* handle, const char* type) {
  auto* p = static_cast<std::shared_ptr<T>*>(handle);
  if (!p || !*p) throw_null(Form::SharedRef, type);
  return **p;
}
// Nullable shared handle: the library gets a copy of the pointer, or an empty one for null.
template <class T>
inline std::shared_ptr<T> nullable(const void* handle) {
  return handle ? *static_cast<const std::shared_ptr<T>*>(handle) : std::shared_ptr<T>();
}
// String argument copied into a library string.
inline std::string str(const char* text) {
  if (!text) throw_null_string();
  return std::string(text);
}
// A caller array of C strings as library strings; a null entry becomes the empty string.
std::vector<std::string> strings(const char* const* texts, size_t count);

// ---------------------------------------------------------------------------------------------
// Flat scalars.

inline uint32_t flag(bool value) noexcept { return value ? 1u : 0u; }
inline bool truth(uint32_t value) noexcept { return value != 0; }
inline uint32_t size_out(size_t value) noexcept { return static_cast<uint32_t>(value); }

// ---------------------------------------------------------------------------------------------
// Making handles.

// A value result as a new heap object the caller owns (also for static-only classes).
template <class T>
inline void* value(T&& result) {
  return new std::decay_t<T>(std::forward<T>(result));
}
// A shared result: null when empty, else a new holder sharing the library's pointer.
template <class T>
inline void* shared(std::shared_ptr<T> result) {
  return result ? new std::shared_ptr<T>(std::move(result)) : nullptr;
}
// A shared result that crosses as a holder also when empty.
template <class T>
inline void* shared_always(std::shared_ptr<T> result) {
  return new std::shared_ptr<T>(std::move(result));
}
// Constructor of a shared class: if the holder cannot be made, the object is destroyed.
template <class T, class... A>
inline void* make_shared_object(A&&... args) {
  std::shared_ptr<T> object(new T(std::forward<A>(args)...));
  return new std::shared_ptr<T>(std::move(object));
}
// A borrowed pointer: the caller never frees it.
template <class T>
inline void* borrowed(const T& object) noexcept {
  return const_cast<void*>(static_cast<const void*>(&object));
}
// A string result through the string callback; the callback's value is the export's result.
inline void* string(const char* text) { return SWIG_csharp_string_callback(text); }
inline void* string(const std::string& text) { return SWIG_csharp_string_callback(text.c_str()); }

// ---------------------------------------------------------------------------------------------
// Freeing handles (catch kind none; nothing for null).

template <class T>
inline void destroy(void* handle) noexcept {
  delete static_cast<T*>(handle);
}
template <class T>
inline void destroy_shared(void* handle) noexcept {
  delete static_cast<std::shared_ptr<T>*>(handle);
}

// Upcast of a shared handle: null for null, else a new base holder sharing the same object.
template <class Base, class Derived>
inline void* upcast(void* handle) noexcept {
  if (!handle) return nullptr;
  try {
    return new std::shared_ptr<Base>(*static_cast<std::shared_ptr<Derived>*>(handle));
  } catch (...) {
    report_current_exception(Standard);
    return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Result holder: keeps a by-value library result on the heap until the export turns it into a
// handle; frees what it holds on every path.

template <class T>
class SwigValueWrapper {
  struct SwigSmartPointer {
    T* ptr = nullptr;
    SwigSmartPointer() = default;
    explicit SwigSmartPointer(T* p) noexcept : ptr(p) {}
    SwigSmartPointer(const SwigSmartPointer&) = delete;
    SwigSmartPointer& operator=(const SwigSmartPointer&) = delete;
    ~SwigSmartPointer() { delete ptr; }
  } pointer;

 public:
  SwigValueWrapper() = default;
  SwigValueWrapper(const SwigValueWrapper&) = delete;
  SwigValueWrapper& operator=(const SwigValueWrapper&) = delete;

  SwigValueWrapper& operator=(T&& result) {
    SwigSmartPointer fresh(new T(std::move(result)));
    std::swap(pointer.ptr, fresh.ptr);
    return *this;
  }
  bool empty() const noexcept { return pointer.ptr == nullptr; }
  T& operator*() noexcept { return *pointer.ptr; }
  // The export's result: a new heap object moved out of the held one.
  void* handle() { return new T(std::move(*pointer.ptr)); }
};

}  // namespace tw
