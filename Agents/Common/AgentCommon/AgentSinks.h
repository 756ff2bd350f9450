// AgentSinks.h: the checks an agent makes of a result sink before the base takes it, and its own view.
#ifndef ZT_AGENTS_COMMON_AGENTSINKS_H
#define ZT_AGENTS_COMMON_AGENTSINKS_H

#include "System/RkGuid.h"
#include "System/Zentorr.h"

namespace AgentCommon {

/// Each check asks the sink for the agent's sink interface by GUID and
/// throws from the agent's throw point (`src`, `line`) when it does not
/// answer; the base's own check (IControlAsync) comes after it.
///
/// S1: a negative answer or a null view (a null sink too) gives -7,
/// "System/MsgSystemGen" 0x23007530 with "zentorrPtr" and `operation`
/// ("<Class>::SetControlAsync").
void CheckSinkS1(IZentorr* sink, const CRkGuid& sinkGuid, const char* operation, unsigned line,
                 const char* src);
/// S1 with the agent's own two parameter texts in place of "zentorrPtr"
/// and the operation.
void CheckSinkS1Named(IZentorr* sink, const CRkGuid& sinkGuid, const char* first, const char* second,
                      unsigned line, const char* src);
/// S2: as S1, with -7, 0x23007537 and the two texts the agent gives (the
/// lens agent's carry a leading blank each).
void CheckSinkS2(IZentorr* sink, const CRkGuid& sinkGuid, const char* interfaceName, const char* argumentName,
                 unsigned line, const char* src);
/// S3: a null sink gives -9, 0x23007531 with "pZentorr" and `operation`
/// ("<Class>::SetControlAsync()"); a negative answer -10,
/// "System/MsgSystemUpnp" 0x13007922 with the service type URN. A null view
/// with a non-negative answer passes.
void CheckSinkS3(IZentorr* sink, const CRkGuid& sinkGuid, const char* operation, const char* serviceUrn,
                 unsigned line, const char* src);
/// S3 with a throw line for each refusal: `nullLine` for -9, `refusedLine`
/// for -10.
void CheckSinkS3(IZentorr* sink, const CRkGuid& sinkGuid, const char* operation, const char* serviceUrn,
                 unsigned nullLine, unsigned refusedLine, const char* src);

/// The agent interface's answer of QueryInterface: `view` and 1 for
/// `agentGuid`, else 0 (the caller then asks the base). A null out pointer
/// is the base's to refuse.
template <class View>
int AnswerAgentInterface(const CRkGuid& asked, const CRkGuid& agentGuid, View* view, void** out) {
  if (out == nullptr || !asked.IsEqual(agentGuid)) return 0;
  *out = view;
  return 1;
}

/// The guarded QueryInterface's first steps: -9 for a null out pointer,
/// else the pointer cleared and 0 (the caller goes on).
inline int GuardQueryInterface(void** out) {
  if (out == nullptr) return -9;
  *out = nullptr;
  return 0;
}

}  // namespace AgentCommon

#endif
