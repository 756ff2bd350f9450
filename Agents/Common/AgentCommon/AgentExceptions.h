// AgentExceptions.h: the two styles in which agent calls hand on what they catch.
#ifndef ZT_AGENTS_COMMON_AGENTEXCEPTIONS_H
#define ZT_AGENTS_COMMON_AGENTEXCEPTIONS_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <exception>

namespace AgentCommon {

/// The rethrow style: a CRkException passes unchanged (the device's own, the
/// control point's -19, an argument adder's -7); a standard exception
/// becomes -21 and anything else -6, both 0x03007532 without parameters or
/// cause, thrown at the agent's `src` and the call's fixed `line`.
template <typename F>
void Rethrow(const char* src, unsigned line, F&& body) {
  RkGuardForeign(src, line, line, body);
}

/// The rethrow style with a throw line of its own for each of the two
/// foreign cases: -21 at `stdLine`, -6 at `otherLine`.
template <typename F>
void Rethrow(const char* src, unsigned stdLine, unsigned otherLine, F&& body) {
  RkGuardForeign(src, stdLine, otherLine, body);
}

/// The wrap style: a CRkException becomes the cause of -1, and a standard
/// exception -21, anything else -6, all "System/MsgSystemGen" 0x130075E2 with
/// the calling method's name, thrown at `src` and `line`.
template <typename F>
void Wrap(const char* src, unsigned line, const char* method, F&& body) {
  try {
    body();
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x130075E2>(cause, ZT_RESULT::kWrapped, "System/MsgSystemGen", line, src, method);
  } catch (const std::exception&) {
    RkThrow<0x130075E2>(ZT_RESULT::kStdException, "System/MsgSystemGen", line, src, method);
  } catch (...) {
    RkThrow<0x130075E2>(ZT_RESULT::kUnexpected, "System/MsgSystemGen", line, src, method);
  }
}

}  // namespace AgentCommon

#endif
