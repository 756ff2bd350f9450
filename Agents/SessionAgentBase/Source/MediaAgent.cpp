// MediaAgent.cpp: the media agents' common actions, sink check and reply dispatch.
#include "System/MediaAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/RkThrow.h"
#include "System/MediaValues.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"
#include "System/ZtResult.h"

using namespace AgentCommon;
using namespace MEDIA;
using namespace MediaValues;

namespace {

constexpr const char* kSrc = "Source/MediaAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 88;
constexpr unsigned kLineQueryAsync = 104;
constexpr unsigned kLineQuerySync = 117;
constexpr unsigned kLineConnectAsync = 131;
constexpr unsigned kLineConnectSync = 144;
constexpr unsigned kLineDisconnectAsync = 158;
constexpr unsigned kLineDisconnectSync = 171;
constexpr unsigned kLineGetActiveSessionsAsync = 183;
constexpr unsigned kLineGetActiveSessionsSync = 195;
constexpr unsigned kLineGetActiveSessionIdsAsync = 213;
constexpr unsigned kLineGetActiveSessionIdsSync = 225;
constexpr unsigned kLineGetSessionParametersAsync = 240;
constexpr unsigned kLineGetSessionParametersSync = 253;
constexpr unsigned kLineRequiredArgument = 281;

// Other actions take 15 s; Query takes its caller's.
constexpr int kTimeout = 15;

// A count of the reply text, as the devices' 32-bit readers take it.
unsigned int CountOf(const std::string& text) { return static_cast<unsigned int>(Int32OfDecimal(text)); }

}  // namespace

MediaAgent::MediaAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
    : ServiceAgent(owner, domain, type, version) {}

MediaAgent::MediaAgent(const char* domain, const char* type, const char* version)
    : ServiceAgent(nullptr, domain, type, version) {}

MediaAgent::~MediaAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT MediaAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  return AnswerMediaViews(iid, out);
}

E_RESULT MediaAgent::AnswerMediaViews(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (iid.IsEqual(IMediaAgent::Guid())) {
    *out = static_cast<IMediaAgent*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (iid.IsEqual(IZentorr::Guid())) {
    *out = static_cast<IZentorr*>(this);
    return ZT_RESULT::kOk;
  }
  // The response forwarder took the IResponse view at Start.
  *out = nullptr;
  return ZT_RESULT::kNoInterface;
}

void MediaAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IMediaAsync::Guid(), "MediaAgent::SetControlAsync", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void MediaAgent::QueryAsync(StreamQuery* query, unsigned int timeout) {
  Rethrow(kSrc, kLineQueryAsync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY);
    request->AddRequestArgument(PAR_NAME_STREAM_QUERY, XmlOf(query));
    SendBaseAsync(*this, *request, static_cast<int>(timeout));
  });
}

void MediaAgent::QuerySync(StreamQuery* query, StreamCatalog* catalog, unsigned int timeout) {
  Rethrow(kSrc, kLineQuerySync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY);
    request->AddRequestArgument(PAR_NAME_STREAM_QUERY, XmlOf(query));
    SendBaseSync(*this, *request, static_cast<int>(timeout));
    // Whether it could be read is not the call's outcome.
    if (catalog != nullptr) request->GetResponseArgument(PAR_NAME_STREAM_CATALOG, XmlOf(catalog));
  });
}

void MediaAgent::ConnectAsync(StreamParameters* request) {
  Rethrow(kSrc, kLineConnectAsync, [&] {
    AgentRequest action(*this, ACT_NAME_CONNECT);
    action->AddRequestArgument(PAR_NAME_STREAM_PARAMETERS, XmlOf(request));
    SendBaseAsync(*this, *action, kTimeout);
  });
}

void MediaAgent::ConnectSync(StreamParameters* request, StreamParameters* reply) {
  Rethrow(kSrc, kLineConnectSync, [&] {
    AgentRequest action(*this, ACT_NAME_CONNECT);
    action->AddRequestArgument(PAR_NAME_STREAM_PARAMETERS, XmlOf(request));
    SendBaseSync(*this, *action, kTimeout);
    if (reply != nullptr) action->GetResponseArgument(PAR_NAME_STREAM_PARAMETERS, XmlOf(reply));
  });
}

void MediaAgent::DisconnectAsync(const char* sessionId) {
  Rethrow(kSrc, kLineDisconnectAsync, [&] {
    AgentRequest request(*this, ACT_NAME_DISCONNECT);
    request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaAgent::DisconnectSync(const char* sessionId) {
  Rethrow(kSrc, kLineDisconnectSync, [&] {
    AgentRequest request(*this, ACT_NAME_DISCONNECT);
    request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void MediaAgent::GetActiveSessionsAsync() {
  Rethrow(kSrc, kLineGetActiveSessionsAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ACTIVE_SESSIONS);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaAgent::GetActiveSessionsSync(unsigned int* activeSessions, unsigned int* maxSessions) {
  Rethrow(kSrc, kLineGetActiveSessionsSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ACTIVE_SESSIONS);
    SendBaseSync(*this, *request, kTimeout);
    std::string active;
    std::string most;
    request->GetResponseArgument(PAR_NAME_ACTIVE_SESSIONS, active);
    request->GetResponseArgument(PAR_NAME_MAX_SESSIONS, most);
    if (activeSessions != nullptr) *activeSessions = CountOf(active);
    if (maxSessions != nullptr) *maxSessions = CountOf(most);
  });
}

void MediaAgent::GetActiveSessionIdsAsync() {
  Rethrow(kSrc, kLineGetActiveSessionIdsAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ACTIVE_SESSION_IDS);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaAgent::GetActiveSessionIdsSync(StringList* sessionIds) {
  Rethrow(kSrc, kLineGetActiveSessionIdsSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ACTIVE_SESSION_IDS);
    SendBaseSync(*this, *request, kTimeout);
    if (sessionIds == nullptr) return;
    sessionIds->SetItemTag(PAR_NAME_SESSION);
    request->GetResponseArgument(PAR_NAME_SESSION_IDS, XmlOf(sessionIds));
  });
}

void MediaAgent::GetSessionParametersAsync(const char* sessionId) {
  Rethrow(kSrc, kLineGetSessionParametersAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_SESSION_PARAMETERS);
    request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaAgent::GetSessionParametersSync(const char* sessionId, StreamParameters* parameters) {
  Rethrow(kSrc, kLineGetSessionParametersSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_SESSION_PARAMETERS);
    request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
    SendBaseSync(*this, *request, kTimeout);
    if (parameters != nullptr) request->GetResponseArgument(PAR_NAME_STREAM_PARAMETERS, XmlOf(parameters));
  });
}

void MediaAgent::RequireArgument(UpnpActionResponse& response, const char* name, IXMLSerializable* value) {
  if (response.GetResponseArgument(name, value) == 0)
    RkThrowInvalidArg(name, (GetType() + "::OnActionResponse").c_str(), kLineRequiredArgument, kSrc);
}

void MediaAgent::RequireArgument(UpnpActionResponse& response, const char* name, std::string& value) {
  if (response.GetResponseArgument(name, value) == 0)
    RkThrowInvalidArg(name, (GetType() + "::OnActionResponse").c_str(), kLineRequiredArgument, kSrc);
}

bool MediaAgent::DispatchMedia(const std::string& action, UpnpActionResponse& response, IMediaAsync* sink) {
  if (action == ACT_NAME_QUERY) {
    DeliverRequired<StreamCatalog>(response, PAR_NAME_STREAM_CATALOG,
                                   [&](StreamCatalog* catalog) { sink->OnQueryAsync(catalog); });
  } else if (action == ACT_NAME_CONNECT) {
    DeliverRequired<StreamParameters>(
        response, PAR_NAME_STREAM_PARAMETERS,
        [&](StreamParameters* parameters) { sink->OnConnectAsync(parameters); });
  } else if (action == ACT_NAME_DISCONNECT) {
    sink->OnDisconnectAsync();
  } else if (action == ACT_NAME_GET_ACTIVE_SESSIONS) {
    std::string active;
    std::string most;
    RequireArgument(response, PAR_NAME_ACTIVE_SESSIONS, active);
    RequireArgument(response, PAR_NAME_MAX_SESSIONS, most);
    sink->OnGetActiveSessionsAsync(CountOf(active), CountOf(most));
  } else if (action == ACT_NAME_GET_ACTIVE_SESSION_IDS) {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(OBJECT_ID_STRING_LIST, &made, 1);
    ReplyValue value(made);
    StringList* list = ValueOf<StringList>(value.Get());
    list->SetItemTag(PAR_NAME_SESSION);
    RequireArgument(response, PAR_NAME_SESSION_IDS, XmlOf(list));
    sink->OnGetActiveSessionsIdsAsync(list);
  } else if (action == ACT_NAME_GET_SESSION_PARAMETERS) {
    DeliverRequired<StreamParameters>(
        response, PAR_NAME_STREAM_PARAMETERS,
        [&](StreamParameters* parameters) { sink->OnGetSessionParametersAsync(parameters); });
  } else {
    return false;
  }
  return true;
}

void MediaAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReplyReporting<IMediaAsync>(
      *this, GetAgentLock(), response, IMediaAsync::kInterfaceId,
      [&](const std::string& action, IMediaAsync* sink) { DispatchMedia(action, response, sink); }, true);
}
