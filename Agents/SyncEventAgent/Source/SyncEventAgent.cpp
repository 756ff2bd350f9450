// SyncEventAgent.cpp: the sync-event agent's actions, sink check and reply dispatch.
#include "System/SyncEventAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/ISyncEventAsync.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace SYNC_EVENT;

namespace {

constexpr const char* kSrc = "Source/SyncEventAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools; each action uses one line for both
// foreign cases.
constexpr unsigned kLineSinkNull = 139;
constexpr unsigned kLineSinkRefused = 151;
constexpr unsigned kLineAckSync = 195;
constexpr unsigned kLineAckAsync = 236;
constexpr unsigned kLineSnoozeSync = 280;
constexpr unsigned kLineSnoozeAsync = 325;

// The arguments both actions start with.
void AddEventArguments(UpnpActionRequest& request, const std::string& udn, unsigned eventId,
                       unsigned timeSec) {
  request.AddReqStr(PAR_NAME_UDN, udn);
  request.AddReqUint32(PAR_NAME_EVENT_ID, eventId);
  request.AddReqUint32(PAR_NAME_TIME_SEC, timeSec);
}

}  // namespace

SyncEventAgent::~SyncEventAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT SyncEventAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, ISyncEventAgent::Guid(), static_cast<ISyncEventAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void SyncEventAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS3(sink, ISyncEventAsync::Guid(), "CSyncEventAgent::SetControlAsync()", SERVICE_URN, kLineSinkNull,
              kLineSinkRefused, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void SyncEventAgent::AckSync(const std::string& udn, unsigned eventId, unsigned timeSec) {
  Rethrow(kSrc, kLineAckSync, [&] {
    AgentRequest request(*this, ACT_NAME_ACK);
    AddEventArguments(*request, udn, eventId, timeSec);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void SyncEventAgent::AckAsync(const std::string& udn, unsigned eventId, unsigned timeSec) {
  Rethrow(kSrc, kLineAckAsync, [&] {
    AgentRequest request(*this, ACT_NAME_ACK);
    AddEventArguments(*request, udn, eventId, timeSec);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void SyncEventAgent::SnoozeSync(const std::string& udn, unsigned eventId, unsigned timeSec,
                                unsigned snoozeMin) {
  Rethrow(kSrc, kLineSnoozeSync, [&] {
    AgentRequest request(*this, ACT_NAME_SNOOZE);
    AddEventArguments(*request, udn, eventId, timeSec);
    request->AddReqUint32(PAR_NAME_SNOOZE_MIN, snoozeMin);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void SyncEventAgent::SnoozeAsync(const std::string& udn, unsigned eventId, unsigned timeSec,
                                 unsigned snoozeMin) {
  Rethrow(kSrc, kLineSnoozeAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SNOOZE);
    AddEventArguments(*request, udn, eventId, timeSec);
    request->AddReqUint32(PAR_NAME_SNOOZE_MIN, snoozeMin);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void SyncEventAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<ISyncEventAsync>(*this, GetAgentLock(), response, ISyncEventAsync::Guid(),
                                 [&](const std::string& action, ISyncEventAsync* sink) {
                                   if (action == ACT_NAME_ACK) {
                                     sink->OnAckAsync();
                                   } else if (action == ACT_NAME_SNOOZE) {
                                     sink->OnSnoozeAsync();
                                   }
                                 });
}
