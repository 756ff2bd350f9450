// RkThrow.h: typed throw helpers that check a catalogue message's parameter count at compile time.
#ifndef ZT_SYSTEM_RKTHROW_H
#define ZT_SYSTEM_RKTHROW_H

#include "System/RkException.h"
#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <exception>
#include <type_traits>

// The catalogue constructor of CRkException reads exactly (Msg >> 28) C
// strings through varargs; a wrong count there is undefined behaviour. Every
// throw of a catalogue message goes through these helpers so that the count
// and the parameter types are checked by the compiler instead.

namespace RkThrowDetail {
template <typename... P>
struct AllCStrings : std::true_type {};
template <typename First, typename... Rest>
struct AllCStrings<First, Rest...>
    : std::integral_constant<bool, std::is_convertible<First, const char*>::value &&
                                       !std::is_integral<First>::value && AllCStrings<Rest...>::value> {};

// The compile-time checks every helper makes of its message and parameters.
template <RK_UINT32 Msg, typename... P>
constexpr bool CheckParams() {
  static_assert(sizeof...(P) == (Msg >> 28), "the message number announces another number of parameters");
  static_assert(AllCStrings<P...>::value, "parameters are C strings");
  return true;
}
}  // namespace RkThrowDetail

/// Builds the exception of catalogue message `Msg` of `catalogue` with the
/// code and throw point given, without throwing it. `srcFile` is the thrower
/// as "Source/<Name>" or "System/<Name>"; only its file name is kept.
template <RK_UINT32 Msg, typename... P>
CRkException RkMakeException(E_RESULT code, const char* catalogue, unsigned line, const char* srcFile,
                             P... params) {
  static_assert(RkThrowDetail::CheckParams<Msg, P...>(), "");
  CRkException e(catalogue, static_cast<int>(code), static_cast<unsigned int>(Msg),
                 static_cast<const char*>(params)...);
  e.SetThrowPoint(line, srcFile);
  return e;
}

/// Throws the exception of catalogue message `Msg` (see RkMakeException).
template <RK_UINT32 Msg, typename... P>
[[noreturn]] void RkThrow(E_RESULT code, const char* catalogue, unsigned line, const char* srcFile,
                          P... params) {
  throw RkMakeException<Msg>(code, catalogue, line, srcFile, params...);
}

/// Throws the exception of catalogue message `Msg` with `cause` (and the
/// cause's own causes) as its chain.
template <RK_UINT32 Msg, typename... P>
[[noreturn]] void RkThrowWithCause(const CRkException& cause, E_RESULT code, const char* catalogue,
                                   unsigned line, const char* srcFile, P... params) {
  static_assert(RkThrowDetail::CheckParams<Msg, P...>(), "");
  CRkException e(cause, catalogue, static_cast<int>(code), static_cast<unsigned int>(Msg),
                 static_cast<const char*>(params)...);
  e.SetThrowPoint(line, srcFile);
  throw e;
}

/// -7, message 0x23007530 of "System/MsgSystemGen" with the argument's and
/// the operation's names.
[[noreturn]] ZTRUNTIME_EXPORT void RkThrowInvalidArg(const char* arg, const char* op, unsigned line,
                                                     const char* src);
/// -9, message 0x23007531 of "System/MsgSystemGen" with the argument's and
/// the operation's names.
[[noreturn]] ZTRUNTIME_EXPORT void RkThrowNullArg(const char* arg, const char* op, unsigned line,
                                                  const char* src);
/// -21, message 0x03007532: a std::exception was caught.
[[noreturn]] ZTRUNTIME_EXPORT void RkThrowStdException(unsigned line, const char* src);
/// -6, message 0x03007532: any other foreign exception was caught.
[[noreturn]] ZTRUNTIME_EXPORT void RkThrowUnexpected(unsigned line, const char* src);
/// -5, message 0x23007533 with the size asked for (decimal) and the name of
/// what failed to be created.
[[noreturn]] ZTRUNTIME_EXPORT void RkThrowAllocFailed(unsigned long size, const char* what, unsigned line,
                                                      const char* src);
/// As above, with `cause` (and the cause's own causes) as the chain.
[[noreturn]] ZTRUNTIME_EXPORT void RkThrowAllocFailed(const CRkException& cause, unsigned long size,
                                                      const char* what, unsigned line, const char* src);

/// Runs `body` and gives back its result under the framework's rule for
/// foreign exceptions: a CRkException passes unchanged, a std::exception
/// becomes -21 thrown at `stdLine` of `src`, anything else -6 at `otherLine`.
template <typename F>
decltype(auto) RkGuardForeign(const char* src, unsigned stdLine, unsigned otherLine, F&& body) {
  try {
    return body();
  } catch (const CRkException&) {
    throw;
  } catch (const std::exception&) {
    RkThrowStdException(stdLine, src);
  } catch (...) {
    RkThrowUnexpected(otherLine, src);
  }
}

#endif
