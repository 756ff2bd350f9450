// DiagStoreCommon.h: the failures that the parts of the state store share (internal).
#ifndef DIAGSTORE_SOURCE_DIAGSTORECOMMON_H
#define DIAGSTORE_SOURCE_DIAGSTORECOMMON_H

#include "System/RkException.h"
#include "System/RkGuid.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <exception>
#include <string>

namespace RK_DIAG_STORE {

constexpr const char* kCatalogue = "System/MsgRkDiagnostics";

/// -20, 0x23007534: an object of class `got` where the node's class `want`
/// belongs.
[[noreturn]] inline void ThrowClassMismatch(const CRkGuid& got, const CRkGuid& want, unsigned line,
                                            const char* src) {
  const std::string gotText = got.ToStr();
  const std::string wantText = want.ToStr();
  RkThrow<0x23007534>(ZT_RESULT::kUnavailable, kCatalogue, line, src, gotText.c_str(), wantText.c_str());
}

/// Called inside a catch handler: throws message `Msg` with `params` in
/// place of the exception being handled: -1 with a framework exception as
/// its cause, -21 for a standard exception, -6 for anything else.
template <RK_UINT32 Msg, typename... P>
[[noreturn]] void RethrowAs(unsigned line, const char* src, P... params) {
  try {
    throw;
  } catch (const CRkException& cause) {
    RkThrowWithCause<Msg>(cause, ZT_RESULT::kWrapped, kCatalogue, line, src, params...);
  } catch (const std::exception&) {
    RkThrow<Msg>(ZT_RESULT::kStdException, kCatalogue, line, src, params...);
  } catch (...) {
    RkThrow<Msg>(ZT_RESULT::kUnexpected, kCatalogue, line, src, params...);
  }
}

}  // namespace RK_DIAG_STORE

#endif
