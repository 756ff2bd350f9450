// XMLGuard.h: how the XML handles turn failures inside an operation into framework exceptions.
#ifndef ZT_SOURCE_XMLGUARD_H
#define ZT_SOURCE_XMLGUARD_H

#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/ZtResult.h"

#include <exception>
#include <string>

namespace ZtXml {

constexpr const char* kMsgXml = "System/MsgSystemXml";
constexpr const char* kMsgGen = "System/MsgSystemGen";

/// Runs `body`. A CRkException raised inside passes unchanged; a
/// std::exception becomes `stdCode` and anything else -6, both with message
/// `Msg` of "System/MsgSystemXml".
template <RK_UINT32 Msg, typename F, typename... P>
auto Guarded(F&& body, E_RESULT stdCode, unsigned line, const char* src, P... params) -> decltype(body()) {
  try {
    return body();
  } catch (const CRkException&) {
    throw;
  } catch (const std::exception&) {
    RkThrow<Msg>(stdCode, kMsgXml, line, src, params...);
  } catch (...) {
    RkThrow<Msg>(ZT_RESULT::kUnexpected, kMsgXml, line, src, params...);
  }
}

/// Runs `body`. A CRkException raised inside becomes the cause of `code` with
/// message `Msg`; anything else becomes -6 with that message.
template <RK_UINT32 Msg, typename F, typename... P>
auto Wrapped(F&& body, E_RESULT code, unsigned line, const char* src, P... params) -> decltype(body()) {
  try {
    return body();
  } catch (const CRkException& cause) {
    RkThrowWithCause<Msg>(cause, code, kMsgXml, line, src, params...);
  } catch (...) {
    RkThrow<Msg>(ZT_RESULT::kUnexpected, kMsgXml, line, src, params...);
  }
}

/// Decimal text of a number, for message parameters.
/// Indexed look-ups make one for every call, used or not: std::to_string
/// writes what a default stream does for an integer without building one.
inline std::string Dec(long long value) { return std::to_string(value); }

}  // namespace ZtXml

#endif
