// The binding runtime: the callback tables through which errors and strings reach the managed
// caller, the catch kinds, the null checks, and the conversions between flat handles and library
// objects. Every export is written on top of this header and nothing else of the boundary.
//
// An export states its checked arguments, its library call and its catch kind:
//
//   TW_EXPORT uint32_t CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_0(void* version) noexcept {
//     return tw::call<tw::Standard>(tw::cref<tamrel::VersionInfo>(version), [&](const auto& version) {
//       return tw::bool_out(tamrel::Versioning::checkCompatibility(version));
//     });
//   }
//
// The guard checks the arguments given before the body in their order; the first null one is
// reported, the others are neither checked nor converted, the body does not run and the export
// returns its zero result. No exception is thrown for it. Otherwise the body runs with the
// converted arguments, and whatever it throws is caught by type and reported by the catch kind.
//
// The names say the direction: argument conversions take what the caller passed (tw::cref,
// tw::ref, tw::copy, tw::nullable, tw::self, tw::string_in, tw::bool_in, ...); result
// conversions make what the export returns (tw::value_out, tw::shared_out, tw::string_out,
// tw::bool_out, tw::size_out, ...). Exports of catch kind none do not use tw::call; where they
// check an argument they use tw::present_or_report.
//
// A class's type text and handle kind come from its entry in Wrapped.h (tw::cref<VectorXu64>(h),
// and tw::self<ImageView>(h) alike for value and shared classes); a call site that spells the
// type otherwise gives a TW_TEXT (tw::cref<V, Text>(h)), whose message is composed at compile
// time as the table's are.
//
// tw::destroy<T> frees a handle by the class's handle kind. The table is the one record of it:
// every conversion that makes or reads a shared holder (tw::shared_out, tw::holder,
// tw::nullable, tw::upcast, ...) requires the class's entry of kind Shared, and every value
// result (tw::value_out, tw::Held) requires that the class has none of kind Shared, so a class
// left out of the table, or entered with the wrong kind, does not compile rather than being
// freed the wrong way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <tamrel/Error.h>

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

enum class Catch { Standard, FixedText, PerTypeFixedText };
inline constexpr Catch Standard = Catch::Standard;
inline constexpr Catch FixedText = Catch::FixedText;
inline constexpr Catch PerTypeFixedText = Catch::PerTypeFixedText;

// The reporters of the guard's clauses, one per caught type; the binding's own refusals report
// through them too (tw::refuse).
TW_COLD void report_invalid_argument(Catch kind, const char* message) noexcept;
TW_COLD void report_not_implemented(Catch kind, const char* message) noexcept;
TW_COLD void report_error(Catch kind, const char* message) noexcept;
TW_COLD void report_out_of_memory(const char* message) noexcept;
TW_COLD void report_other_exception(const char* message) noexcept;
TW_COLD void report_unknown_exception() noexcept;

// A refusal of the binding's own, reported as the guard of kind K reports a library exception
// of type E with that message; the body then returns its zero result itself.
template <Catch K, class E>
inline void refuse(const char* message) noexcept {
  if constexpr (std::is_same_v<E, tamrel::InvalidArgument>) {
    report_invalid_argument(K, message);
  } else if constexpr (std::is_same_v<E, tamrel::NotImplemented>) {
    report_not_implemented(K, message);
  } else {
    static_assert(std::is_same_v<E, tamrel::Error>, "the binding refuses as one of the library's three types");
    report_error(K, message);
  }
}

template <class R>
inline R zero() noexcept {
  if constexpr (!std::is_void_v<R>) return R{};
}

namespace detail {

// The body's result as it is.
struct AsIs {};

template <class Finish, class Body, class... A>
inline decltype(auto) run(Finish& finish, Body& body, A&&... arguments) {
  if constexpr (std::is_same_v<Finish, AsIs>)
    return body(std::forward<A>(arguments)...);
  else
    return finish(body(std::forward<A>(arguments)...));
}

template <Catch K, class Finish, class Tuple, size_t... I>
inline auto guarded(Finish& finish, Tuple&& parts, std::index_sequence<I...>) noexcept
    -> decltype(run(finish, std::get<sizeof...(I)>(parts), std::get<I>(parts).get()...)) {
  using R = decltype(run(finish, std::get<sizeof...(I)>(parts), std::get<I>(parts).get()...));
  // In the caller's order; && stops at the first that reports, so the caller gets one report, for
  // the first null argument, and no later argument is read.
  if (!(std::get<I>(parts).check() && ...)) return zero<R>();
  try {
    return run(finish, std::get<sizeof...(I)>(parts), std::get<I>(parts).get()...);
  } catch (const tamrel::InvalidArgument& e) {
    report_invalid_argument(K, e.what());
  } catch (const tamrel::NotImplemented& e) {
    report_not_implemented(K, e.what());
  } catch (const tamrel::Error& e) {
    report_error(K, e.what());
  } catch (const std::bad_alloc& e) {
    report_out_of_memory(e.what());
  } catch (const std::exception& e) {
    report_other_exception(e.what());
  } catch (...) {
    report_unknown_exception();
  }
  return zero<R>();
}

}  // namespace detail

// The guard: tw::call<K>(arguments..., body). The arguments are checked in order (the first
// null one is reported and the body does not run), then the body runs with their conversions
// under the catch kind K. Returns the body's result, or the zero result after a report.
template <Catch K, class... P>
inline auto call(P&&... parts) noexcept {
  static_assert(sizeof...(P) >= 1, "tw::call takes the body last");
  detail::AsIs asIs;
  return detail::guarded<K>(asIs, std::forward_as_tuple(std::forward<P>(parts)...),
                            std::make_index_sequence<sizeof...(P) - 1>{});
}

// As tw::call, with finish applied to the body's result inside the guard: the form of the
// helpers that give a family's results one shape (a shared handle, a held result).
template <Catch K, class Finish, class... P>
inline auto call_as(Finish finish, P&&... parts) noexcept {
  static_assert(sizeof...(P) >= 1, "tw::call_as takes the body last");
  return detail::guarded<K>(finish, std::forward_as_tuple(std::forward<P>(parts)...),
                            std::make_index_sequence<sizeof...(P) - 1>{});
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

// Reports ArgumentNull with a message composed already and a null parameter name.
TW_COLD void report_null_message(const char* message) noexcept;
// Reports "null string" through ArgumentNull with a null parameter name.
TW_COLD void report_null_string() noexcept;

// ---------------------------------------------------------------------------------------------
// The wrapped classes: each has one entry (TW_WRAPPED, in Wrapped.h) with the type text of its
// null-check messages and its handle kind. A class without an entry is a value class whose
// call sites give the text (a TW_TEXT).

enum class HandleKind { Value, Shared };

template <class T>
struct Wrapped;

template <class T, class = void>
struct HasEntry : std::false_type {};
template <class T>
struct HasEntry<T, std::void_t<decltype(Wrapped<T>::text)>> : std::true_type {};

template <class T>
constexpr HandleKind handle_kind() noexcept {
  if constexpr (HasEntry<T>::value) return Wrapped<T>::kind;
  else return HandleKind::Value;
}

// The checks of the handle kind made by every conversion that makes or reads a handle, for
// tw::destroy, which frees by the table.
template <class T>
constexpr bool shared_holder() noexcept {
  static_assert(!std::is_const_v<T>, "a shared holder holds a pointer to the mutable class");
  static_assert(handle_kind<T>() == HandleKind::Shared,
                "a class whose handles are shared holders needs its TW_WRAPPED entry of kind Shared");
  return true;
}
template <class T>
constexpr bool value_object() noexcept {
  static_assert(handle_kind<T>() == HandleKind::Value, "a shared class crosses as a holder, not as a value object");
  return true;
}
// A handle that owns a T: a holder when T is a shared pointer, else a value object.
template <class T>
struct OwnedHandle {
  static constexpr bool checked = value_object<T>();
};
template <class T>
struct OwnedHandle<std::shared_ptr<T>> {
  static constexpr bool checked = shared_holder<T>();
};

// A type text known at compile time, for a call site that spells a class otherwise than its
// entry or for a class without one: tw::cref<V, Text>(handle). Used at namespace scope; the text
// is the file's own (an unnamed namespace), so two files may give one name different texts
// without one file's messages taking the other's.
#define TW_TEXT(NAME, TEXT)                        \
  namespace {                                      \
  struct NAME {                                    \
    static constexpr const char* text = TEXT;      \
  };                                               \
  }

#define TW_WRAPPED(TYPE, KIND, TEXT)                                   \
  template <>                                                          \
  struct Wrapped<TYPE> {                                               \
    static constexpr HandleKind kind = HandleKind::KIND;               \
    static constexpr const char* text = TEXT;                          \
  };

// ---------------------------------------------------------------------------------------------
// Argument conversions: self handles (never checked).

// The object behind a self handle (never checked), read as the class's handle kind in Wrapped.h
// says: the object itself for a value class, the object its holder points to for a shared one.
template <class T>
inline T& self(void* handle) noexcept {
  if constexpr (handle_kind<T>() == HandleKind::Shared)
    return **static_cast<std::shared_ptr<T>*>(handle);
  else
    return *static_cast<T*>(handle);
}
// The shared pointer held by a shared handle (never checked).
template <class T>
inline std::shared_ptr<T>& holder(void* handle) noexcept {
  static_assert(shared_holder<T>());
  return *static_cast<std::shared_ptr<T>*>(handle);
}

// ---------------------------------------------------------------------------------------------
// Argument conversions checked by the guard: each is given to tw::call before the body, which
// receives its conversion.

namespace arg {

// The message of form F for the type text Text::text (a class's entry of the table, or a
// TW_TEXT), composed at compile time.
template <class Text, Form F>
struct NullMessage {
  static constexpr const char* prefix = F == Form::Value        ? "Attempt to dereference null "
                                        : F == Form::NullReturn ? "Unexpected null return for type "
                                                                : "";
  static constexpr const char* suffix = F == Form::ConstRef         ? " const & is null"
                                        : F == Form::Ref            ? " & is null"
                                        : F == Form::SharedConstRef ? " const & reference is null"
                                        : F == Form::SharedRef      ? " & reference is null"
                                                                    : "";
  static constexpr size_t size = std::char_traits<char>::length(prefix) +
                                 std::char_traits<char>::length(Text::text) +
                                 std::char_traits<char>::length(suffix);
  static constexpr std::array<char, size + 1> compose() noexcept {
    std::array<char, size + 1> text{};
    size_t at = 0;
    for (const char* part : {prefix, Text::text, suffix})
      for (; *part; ++part) text[at++] = *part;
    return text;
  }
  static constexpr std::array<char, size + 1> text = compose();
};

// An object argument of form F: a value handle (ConstRef, Ref, Value) or a shared handle
// (SharedConstRef, SharedRef), whose empty pointer is null too. The message is composed at
// compile time from the type text Text::text.
template <class T, Form F>
struct Object {
  const void* handle;
  const char* message;

  template <class Text>
  constexpr Object(const void* h, Text) noexcept : handle(h), message(NullMessage<Text, F>::text.data()) {}
  // Only the guard takes it, by reference: a conversion left in a body does not compile.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static constexpr bool shared = F == Form::SharedConstRef || F == Form::SharedRef;
  using Result = std::conditional_t<F == Form::Ref || F == Form::SharedRef, T&, const T&>;

  bool check() const noexcept {
    if (handle && (!shared || *static_cast<const std::shared_ptr<T>*>(handle))) return true;
    report_null_message(message);
    return false;
  }
  Result get() const noexcept {
    if constexpr (shared)
      return **static_cast<const std::shared_ptr<T>*>(handle);
    else
      return *static_cast<T*>(const_cast<void*>(handle));
  }
};

// A string argument, copied into a library string.
struct String {
  const char* text;

  constexpr explicit String(const char* t) noexcept : text(t) {}
  String(const String&) = delete;
  String& operator=(const String&) = delete;
  bool check() const noexcept {
    if (text) return true;
    report_null_string();
    return false;
  }
  std::string get() const { return std::string(text); }
};

}  // namespace arg

// For exports without a guard: true when the handle is there, else reports the message of
// form F for the type text Text::text (a class's Wrapped entry or a TW_TEXT), composed at compile
// time, and gives false.
template <Form F, class Text>
inline bool present_or_report(const void* handle) noexcept {
  if (handle) return true;
  report_null_message(arg::NullMessage<Text, F>::text.data());
  return false;
}

namespace arg {

template <class T, Form ValueForm, Form SharedForm>
using ObjectOf = Object<T, handle_kind<T>() == HandleKind::Shared ? SharedForm : ValueForm>;

}  // namespace arg

// Object by const reference ("<type> const & is null", or for a shared class
// "<type> const & reference is null"). The text is the class's own (its message composed at
// compile time) unless given.
template <class T, class Text = Wrapped<T>>
inline auto cref(const void* handle) noexcept {
  return arg::ObjectOf<T, Form::ConstRef, Form::SharedConstRef>(handle, Text());
}
// Object by reference.
template <class T, class Text = Wrapped<T>>
inline auto ref(void* handle) noexcept {
  return arg::ObjectOf<T, Form::Ref, Form::SharedRef>(handle, Text());
}
// Value object by value: the body gets a reference, from which the library call copies it.
template <class T, class Text = Wrapped<T>>
inline auto copy(const void* handle) noexcept {
  static_assert(handle_kind<T>() == HandleKind::Value, "only a value class is taken by value");
  return arg::Object<T, Form::Value>(handle, Text());
}
// String argument copied into a library string.
inline arg::String string_in(const char* text) noexcept { return arg::String(text); }

// Nullable shared handle: the library gets a copy of the pointer, or an empty one for null.
template <class T>
inline std::shared_ptr<T> nullable(const void* handle) {
  static_assert(shared_holder<T>());
  return handle ? *static_cast<const std::shared_ptr<T>*>(handle) : std::shared_ptr<T>();
}
// A caller array of C strings as library strings; a null entry becomes the empty string.
std::vector<std::string> strings_in(const char* const* texts, size_t count);

// Flat scalars.
inline bool bool_in(uint32_t value) noexcept { return value != 0; }

// ---------------------------------------------------------------------------------------------
// Result conversions.

inline uint32_t bool_out(bool value) noexcept { return value ? 1u : 0u; }
inline uint32_t size_out(size_t value) noexcept { return static_cast<uint32_t>(value); }

// A value result as a new heap object the caller owns (also for static-only classes).
template <class T>
inline void* value_out(T&& result) {
  static_assert(value_object<std::decay_t<T>>());
  return new std::decay_t<T>(std::forward<T>(result));
}
// A shared result: null when empty, else a new holder sharing the library's pointer.
template <class T>
inline void* shared_out(std::shared_ptr<T> result) {
  static_assert(shared_holder<T>());
  return result ? new std::shared_ptr<T>(std::move(result)) : nullptr;
}
// A shared result that crosses as a holder also when empty.
template <class T>
inline void* shared_always_out(std::shared_ptr<T> result) {
  static_assert(shared_holder<T>());
  return new std::shared_ptr<T>(std::move(result));
}
// Constructor of a shared class: if the holder cannot be made, the object is destroyed.
template <class T, class... A>
inline void* new_shared_out(A&&... args) {
  static_assert(shared_holder<T>());
  std::shared_ptr<T> object(new T(std::forward<A>(args)...));
  return new std::shared_ptr<T>(std::move(object));
}
// A borrowed pointer: the caller never frees it.
template <class T>
inline void* borrowed_out(const T& object) noexcept {
  return const_cast<void*>(static_cast<const void*>(&object));
}
// A string result through the string callback; the callback's value is the export's result.
inline void* string_out(const char* text) { return SWIG_csharp_string_callback(text); }
inline void* string_out(const std::string& text) { return SWIG_csharp_string_callback(text.c_str()); }

// ---------------------------------------------------------------------------------------------
// Freeing handles (catch kind none; nothing for null).

// Frees a handle as the class's entry says: the holder of a shared class, else the value object.
template <class T>
inline void destroy(void* handle) noexcept {
  if constexpr (handle_kind<T>() == HandleKind::Shared)
    delete static_cast<std::shared_ptr<T>*>(handle);
  else
    delete static_cast<T*>(handle);
}

// Upcast of a shared handle: null for null, else a new base holder sharing the same object.
template <class Base, class Derived>
inline void* upcast(void* handle) noexcept {
  static_assert(shared_holder<Base>() && shared_holder<Derived>());
  if (!handle) return nullptr;
  return call<Standard>([&]() -> void* { return new std::shared_ptr<Base>(holder<Derived>(handle)); });
}

// ---------------------------------------------------------------------------------------------
// The bodies every family has alike.

// The library's toString of the object behind a self handle (of either kind), as a string result.
template <class T>
inline void* to_string_out(void* handle) noexcept {
  return call<Standard>([&] { return string_out(self<T>(handle).toString()); });
}
// The library's == of two objects, taken as the given conversions take them, as a bool result.
template <class Left, class Right>
inline uint32_t equal_out(Left&& left, Right&& right) noexcept {
  return call<Standard>(std::forward<Left>(left), std::forward<Right>(right),
                        [](auto& l, auto& r) { return bool_out(l == r); });
}
// A provider's cast of a nullable shared handle, as a shared result: the cast cannot throw; the
// guard is for the holder's allocation.
template <class From, class Cast>
inline void* cast_out(void* handle, Cast cast) noexcept {
  return call<Standard>([&] { return shared_out(cast(nullable<From>(handle))); });
}

// ---------------------------------------------------------------------------------------------
// Result holder: keeps a by-value library result on the heap until the export turns it into a
// handle, which then owns that same object; frees what it still holds on every path.

template <class T>
class SwigValueWrapper {
  std::unique_ptr<T> pointer;

 public:
  SwigValueWrapper() = default;
  SwigValueWrapper(const SwigValueWrapper&) = delete;
  SwigValueWrapper& operator=(const SwigValueWrapper&) = delete;

  // Allocates the new object before it frees the one held before: a failed allocation leaves the
  // holder with the object it had.
  SwigValueWrapper& operator=(T&& result) {
    pointer = std::make_unique<T>(std::move(result));
    return *this;
  }
  bool empty() const noexcept { return pointer == nullptr; }
  T& operator*() noexcept { return *pointer; }
  // The export's result: the held object itself, handed to the caller.
  void* handle() noexcept {
    static_assert(OwnedHandle<T>::checked);
    return pointer.release();
  }
};

// The finish of tw::call_as for a by-value result passed through the result holder: the
// library's result is moved into the holder, whose object becomes the handle.
struct Held {
  template <class T>
  void* operator()(T&& result) const {
    SwigValueWrapper<std::decay_t<T>> holder;
    holder = std::forward<T>(result);
    return holder.handle();
  }
};
// The finish of tw::call_as for a shared result (tw::shared_out).
struct SharedOut {
  template <class T>
  void* operator()(std::shared_ptr<T> result) const {
    return shared_out(std::move(result));
  }
};

}  // namespace tw

#include "ElementTypes.h"
#include "Wrapped.h"
