// WirelessConfigurationAgent.cpp: the wireless device's presentation address, both ways.
#include "System/WirelessConfigurationAgent.h"

#include "AgentCommon/AgentPresentation.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"

using namespace AgentCommon;
using namespace WIRELESS_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/WirelessConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineNullSink = 247;
constexpr unsigned kLineRefusedSink = 259;

}  // namespace

CWirelessConfigurationAgent::~CWirelessConfigurationAgent() {
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT CWirelessConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (GuardQueryInterface(out) != 0) return -9;
  if (AnswerAgentInterface(iid, IWirelessConfigurationAgent::Guid(),
                           static_cast<IWirelessConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void CWirelessConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS3(sink, IWirelessConfigurationAsync::Guid(), "CWirelessConfigurationAgent::SetControlAsync()",
              SERVICE_URN, kLineNullSink, kLineRefusedSink, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void CWirelessConfigurationAgent::GetPresentationUrlSync(std::string& url) {
  AgentCommon::GetPresentationUrlSync(*this, url, kSrc);
}

void CWirelessConfigurationAgent::GetPresentationUrlAsync() {
  AgentCommon::GetPresentationUrlAsync(*this, kSrc);
}

void CWirelessConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IWirelessConfigurationAsync>(
      *this, GetAgentLock(), response, IWirelessConfigurationAsync::Guid(),
      [&](const std::string& action, IWirelessConfigurationAsync* sink) {
        if (action == ACT_NAME_GET_PRESENTATION_URL) DispatchGetPresentationUrlAsync(response, sink);
      });
}

void CWirelessConfigurationAgent::DispatchGetPresentationUrlAsync(UpnpActionResponse& response,
                                                                  IWirelessConfigurationAsync* sink) {
  sink->OnGetPresentationUrlAsync(PresentationUrlOf(response));
}
