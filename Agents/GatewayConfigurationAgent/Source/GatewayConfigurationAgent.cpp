// GatewayConfigurationAgent.cpp: the gateway device's presentation address, both ways.
#include "System/GatewayConfigurationAgent.h"

#include "AgentCommon/AgentPresentation.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"

using namespace AgentCommon;
using namespace GATEWAY_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/GatewayConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineNullSink = 247;
constexpr unsigned kLineRefusedSink = 259;

}  // namespace

GatewayConfigurationAgent::~GatewayConfigurationAgent() {
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT GatewayConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (GuardQueryInterface(out) != 0) return -9;
  if (AnswerAgentInterface(iid, IGatewayConfigurationAgent::Guid(),
                           static_cast<IGatewayConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void GatewayConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS3(sink, IGatewayConfigurationAsync::Guid(), "CGatewayConfigurationAgent::SetControlAsync()",
              SERVICE_URN, kLineNullSink, kLineRefusedSink, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void GatewayConfigurationAgent::GetPresentationUrlSync(std::string& url) {
  AgentCommon::GetPresentationUrlSync(*this, url, kSrc);
}

void GatewayConfigurationAgent::GetPresentationUrlAsync() {
  AgentCommon::GetPresentationUrlAsync(*this, kSrc);
}

void GatewayConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IGatewayConfigurationAsync>(*this, GetAgentLock(), response,
                                            IGatewayConfigurationAsync::Guid(),
                                            [&](const std::string& action, IGatewayConfigurationAsync* sink) {
                                              if (action == ACT_NAME_GET_PRESENTATION_URL)
                                                DispatchGetPresentationUrlAsync(response, sink);
                                            });
}

void GatewayConfigurationAgent::DispatchGetPresentationUrlAsync(UpnpActionResponse& response,
                                                                IGatewayConfigurationAsync* sink) {
  sink->OnGetPresentationUrlAsync(PresentationUrlOf(response));
}
