// AgentPresentation.h: the one action of the presentation-address services, which their agents share.
#ifndef ZT_AGENTS_COMMON_AGENTPRESENTATION_H
#define ZT_AGENTS_COMMON_AGENTPRESENTATION_H

#include "System/ServiceAgent.h"
#include "System/UpnpActionResponse.h"

#include <string>

namespace AgentCommon {

/// "GetPresentationUrl" sent straight to the control point with the time-out
/// 15 s and no user id; its "presentationUrl" into `url` (a reply without
/// it is -30). Failures in the wrap style, thrown at `src` line 323 with
/// "GetPresentationUrlSync".
void GetPresentationUrlSync(ServiceAgent& agent, std::string& url, const char* src);
/// The same without waiting: the agent itself takes the reply (the control
/// point holds a reference to it until then), so the request goes out also
/// on an agent that was never started, and carries no "asyncId". Failures
/// in the wrap style at `src` line 371 with "GetPresentationUrlAsync".
void GetPresentationUrlAsync(ServiceAgent& agent, const char* src);
/// A reply's "presentationUrl"; -30 when it has none.
std::string PresentationUrlOf(UpnpActionResponse& reply);

}  // namespace AgentCommon

#endif
