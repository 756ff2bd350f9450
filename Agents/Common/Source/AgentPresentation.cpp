// AgentPresentation.cpp: the presentation-address services' one action, both ways.
#include "AgentCommon/AgentPresentation.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"

namespace AgentCommon {

namespace {

constexpr const char* kAction = "GetPresentationUrl";
constexpr const char* kUrl = "presentationUrl";
constexpr int kTimeout = 15;

// Throw points of the agents' own exceptions, known to support tools.
constexpr unsigned kLineSync = 323;
constexpr unsigned kLineAsync = 371;

}  // namespace

void GetPresentationUrlSync(ServiceAgent& agent, std::string& url, const char* src) {
  Wrap(src, kLineSync, "GetPresentationUrlSync", [&] {
    AgentRequest request(agent, kAction);
    SendDirectSyncWithoutUser(agent, *request, kTimeout);
    url = request->GetRespStr(kUrl, nullptr);
  });
}

void GetPresentationUrlAsync(ServiceAgent& agent, const char* src) {
  Wrap(src, kLineAsync, "GetPresentationUrlAsync", [&] {
    AgentRequest request(agent, kAction);
    SendDirectAsyncWithoutUser(agent, *request, &agent, kTimeout);
  });
}

std::string PresentationUrlOf(UpnpActionResponse& reply) { return reply.GetRespStr(kUrl, nullptr); }

}  // namespace AgentCommon
