// MediaOutputAgent.cpp: the output agents' own actions, their Connect and Disconnect, sink check and reply
// dispatch.
#include "System/MediaOutputAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/MediaValues.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtResult.h"

using namespace AgentCommon;
using namespace MEDIA;
using namespace MEDIA_OUTPUT;
using namespace MediaValues;

namespace {

// Each operation here turns its arguments into a UPnP request, sends it, and either reads the
// reply at once or leaves it to the sink. Synchronous calls copy the result out after the send
// returns, while asynchronous ones finish in OnActionResponse, which picks the sink callback by
// action name. Connect and Disconnect go through MediaAgent but also keep the process's session
// registry in step: a session enters it once its reply is known and leaves it before the
// Disconnect is sent. A sink must be set before asynchronous replies can reach it. The refresh
// interval is an atomic member, so it is read and written without the agent's lock.
constexpr const char* kSrc = "Source/MediaOutputAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 96;
// Shared by ConnectAsync and ConnectSync, so a null request gives the same fault from either.
constexpr unsigned kLineNullRequest = 112;
constexpr unsigned kLineSetRefreshInterval = 150;
constexpr unsigned kLineSetCustomConfigurationAsync = 163;
constexpr unsigned kLineSetCustomConfigurationSync = 171;
constexpr unsigned kLineGetCustomConfigurationAsync = 179;
constexpr unsigned kLineGetCustomConfigurationSync = 186;
constexpr unsigned kLineSetStreamPriorityAsync = 195;
constexpr unsigned kLineSetStreamPrioritySync = 204;
constexpr unsigned kLineGetStreamPriorityAsync = 213;
constexpr unsigned kLineGetStreamPrioritySync = 222;
constexpr unsigned kLineRefreshSessionSync = 232;

// Seconds, handed to the sends made in this file; Connect and Disconnect are sent by MediaAgent.
constexpr int kTimeout = 15;
// In seconds. The refresh is due 300 s before the interval ends, so 900 means a refresh about 600
// s after the Connect.
constexpr unsigned int kDefaultInterval = 900;
// With the 300 s lead, the least interval of 600 still leaves 300 s between two refreshes.
constexpr unsigned int kLeastInterval = 600;

// The priority actions' request arguments, in order.
void AddPriorityWindow(UpnpActionRequest& request, const char* sourceUDN, const char* startTime,
                       const char* endTime) {
  // Callers add this window before any further argument, which gives sourceUDN, startTime,
  // endTime, priority, comment on the wire. Keep the order, as the tests compare it.
  request.AddRequestArgument(PAR_NAME_SOURCE_UDN, sourceUDN);
  request.AddRequestArgument(PAR_NAME_START_TIME, startTime);
  request.AddRequestArgument(PAR_NAME_END_TIME, endTime);
}

void AddPriority(UpnpActionRequest& request, unsigned int priority, const char* comment) {
  // The unsigned conversion matters above the signed range: 4000000000 goes out as "4000000000",
  // not as a negative number. The temporary string lives until the call has returned.
  request.AddRequestArgument(PAR_NAME_PRIORITY, DecimalOfUnsigned(priority).c_str());
  request.AddRequestArgument(PAR_NAME_COMMENT, comment);
}

// Holds a reference to an agent for one reply dispatch.
class KeptAlive {
 public:
  // The agent must not be null, and its count must still be above zero here. The destructor gives
  // back exactly this one reference, also when the dispatch throws.
  explicit KeptAlive(MediaOutputAgent* agent) : m_agent(agent) { m_agent->AddRef(1); }
  ~KeptAlive() { m_agent->Release(-1); }
  // A copy would release a second time for a single AddRef.
  KeptAlive(const KeptAlive&) = delete;
  KeptAlive& operator=(const KeptAlive&) = delete;

 private:
  MediaOutputAgent* m_agent;
};

}  // namespace

MediaOutputAgent::MediaOutputAgent(DeviceAgent* owner, const char* domain, const char* type,
                                   const char* version)
    : MediaAgent(owner, domain, type, version) {
  // Set before the agent is counted. The count is raised last, once the base is built, and the
  // destructor lowers it again.
  m_refreshInterval.store(kDefaultInterval);
  IncrementInstanceCount();
}

MediaOutputAgent::MediaOutputAgent(const char* domain, const char* type, const char* version)
    : MediaAgent(domain, type, version) {
  m_refreshInterval.store(kDefaultInterval);
  IncrementInstanceCount();
}

MediaOutputAgent::~MediaOutputAgent() {
  // No reply may enter this class's dispatch while it is half destroyed.
  try {
    // Destructors are noexcept by default, so an exception leaving Stop would end the process.
    // Swallowing it also lets the count below be lowered in that case.
    Stop();
  } catch (...) {
  }
  DecrementInstanceCount();
}

// Tries this class's own interface first and leaves every other id to MediaAgent. The cast picks
// the IMediaOutputAgent base, whose address differs from that of the MediaAgent part, so a plain
// `this` would hand out the wrong table.
E_RESULT MediaOutputAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // A null `out` is the base's to refuse.
  if (AgentCommon::AnswerAgentInterface(iid, IMediaOutputAgent::Guid(), static_cast<IMediaOutputAgent*>(this),
                                        out) != 0)
    return ZT_RESULT::kOk;
  return MediaAgent::QueryInterface(iid, out);
}

void MediaOutputAgent::SetControlAsync(IZentorr* sink) {
  // Checked before anything is stored: a refused sink throws here and the previous one stays in
  // place.
  CheckSinkS1(sink, IMediaOutputAsync::Guid(), "MediaOutputAgent::SetControlAsync", kLineSetControlAsync,
              kSrc);
  // Not MediaAgent's: that one would ask for IMediaAsync, which an output
  // agent's sink need not answer.
  ServiceAgent::SetControlAsync(sink);  // NOLINT(bugprone-parent-virtual-call): skips the media sink check
}

void MediaOutputAgent::ConnectAsync(StreamParameters* request) {
  if (request == nullptr) RkThrowInvalidArg("value", "UpnpAction::AddArgObj", kLineNullRequest, kSrc);
  // Overwrites whatever interval the caller had put into the request, so the device is told the
  // same value the keep-alive works with.
  request->SetRefreshInterval(m_refreshInterval.load());
  // Nothing is registered yet, as the session id comes with the reply; OnActionResponse enters it.
  MediaAgent::ConnectAsync(request);
}

void MediaOutputAgent::ConnectSync(StreamParameters* request, StreamParameters* reply) {
  if (request == nullptr) RkThrowInvalidArg("value", "UpnpAction::AddArgObj", kLineNullRequest, kSrc);
  request->SetRefreshInterval(m_refreshInterval.load());
  // A failed Connect throws out of here, so the registration below is skipped and no dead session
  // is refreshed.
  MediaAgent::ConnectSync(request, reply);
  if (reply != nullptr) RegisterSession(reply->GetSessionId(), this);
}

void MediaOutputAgent::DisconnectAsync(const char* sessionId) {
  // A std::string must not be built from a null pointer, hence the substitute for the registry.
  // The base still gets the caller's pointer unchanged.
  UnregisterSession(sessionId != nullptr ? sessionId : "", this);
  MediaAgent::DisconnectAsync(sessionId);
}

void MediaOutputAgent::DisconnectSync(const char* sessionId) {
  // Taken out first, so a failing send does not leave this registration behind to be refreshed. It
  // removes one registration: a session connected twice stays in the registry after one
  // Disconnect.
  UnregisterSession(sessionId != nullptr ? sessionId : "", this);
  MediaAgent::DisconnectSync(sessionId);
}

void MediaOutputAgent::SetRefreshInterval(unsigned int seconds) {
  // 599 throws and leaves the stored value alone; 600 passes.
  if (seconds < kLeastInterval)
    RkThrowInvalidArg("refreshInterval", "MediaOutputAgent::SetRefreshInterval", kLineSetRefreshInterval,
                      kSrc);
  m_refreshInterval.store(seconds);
}

unsigned int MediaOutputAgent::GetRefreshInterval() { return m_refreshInterval.load(); }

void MediaOutputAgent::SetCustomConfigurationAsync(StreamCatalog* catalog) {
  Rethrow(kSrc, kLineSetCustomConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CUSTOM_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_STREAM_CATALOG, XmlOf(catalog));
    // Returns without a result; the answer arrives in OnActionResponse under the same action name.
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::SetCustomConfigurationSync(StreamCatalog* catalog) {
  Rethrow(kSrc, kLineSetCustomConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CUSTOM_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_STREAM_CATALOG, XmlOf(catalog));
    SendBaseSync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::GetCustomConfigurationAsync() {
  Rethrow(kSrc, kLineGetCustomConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CUSTOM_CONFIGURATION);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::GetCustomConfigurationSync(StreamCatalog* catalog) {
  Rethrow(kSrc, kLineGetCustomConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CUSTOM_CONFIGURATION);
    SendBaseSync(*this, *request, kTimeout);
    // Read only after the send has succeeded; if it throws, the catalog is left as it was. With a
    // null catalog the action is still sent and its result is dropped.
    if (catalog != nullptr) request->GetResponseArgument(PAR_NAME_STREAM_CATALOG, XmlOf(catalog));
  });
}

void MediaOutputAgent::SetStreamPriorityAsync(const char* sourceUDN, const char* startTime,
                                              const char* endTime, unsigned int priority,
                                              const char* comment) {
  Rethrow(kSrc, kLineSetStreamPriorityAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_STREAM_PRIORITY);
    AddPriorityWindow(*request, sourceUDN, startTime, endTime);
    // Must follow the window, since arguments go out in the order they are added.
    AddPriority(*request, priority, comment);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::SetStreamPrioritySync(const char* sourceUDN, const char* startTime,
                                             const char* endTime, unsigned int priority,
                                             const char* comment) {
  Rethrow(kSrc, kLineSetStreamPrioritySync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_STREAM_PRIORITY);
    AddPriorityWindow(*request, sourceUDN, startTime, endTime);
    AddPriority(*request, priority, comment);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::GetStreamPriorityAsync(const char* sourceUDN, const char* startTime,
                                              const char* endTime) {
  Rethrow(kSrc, kLineGetStreamPriorityAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_STREAM_PRIORITY);
    AddPriorityWindow(*request, sourceUDN, startTime, endTime);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::GetStreamPrioritySync(const char* sourceUDN, const char* startTime,
                                             const char* endTime, StreamCatalog* catalog) {
  Rethrow(kSrc, kLineGetStreamPrioritySync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_STREAM_PRIORITY);
    AddPriorityWindow(*request, sourceUDN, startTime, endTime);
    SendBaseSync(*this, *request, kTimeout);
    if (catalog != nullptr) request->GetResponseArgument(PAR_NAME_STREAM_CATALOG, XmlOf(catalog));
  });
}

// Sends the interval it is given, not the agent's stored one, and leaves the registry untouched.
// Scheduling and counting failures are therefore the caller's business.
void MediaOutputAgent::RefreshSessionSync(const char* sessionId, unsigned int refreshInterval) {
  Rethrow(kSrc, kLineRefreshSessionSync, [&] {
    AgentRequest request(*this, ACT_NAME_REFRESH_SESSION);
    request->AddRequestArgument(PAR_NAME_SESSION_ID, sessionId);
    request->AddRequestArgument(PAR_NAME_REFRESH_INTERVAL, DecimalOfUnsigned(refreshInterval).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void MediaOutputAgent::OnActionResponse(UpnpActionResponse& response) {
  // Then the agent's last release never comes in the refresh pass while
  // this reply runs with the forwarder's and the agent's locks held.
  KeptAlive kept(this);
  // Set by the callback below when the action is not one of this class's, so that the media
  // dispatch runs after this one has returned rather than inside it.
  bool others = false;
  DispatchReplyReporting<IMediaOutputAsync>(
      *this, GetAgentLock(), response, IMediaOutputAsync::kInterfaceId,
      [&](const std::string& action, IMediaOutputAsync* sink) {
        if (action == ACT_NAME_CONNECT) {
          DeliverRequired<StreamParameters>(response, PAR_NAME_STREAM_PARAMETERS,
                                            [&](StreamParameters* parameters) {
                                              // Registered before the sink hears of it, so a sink
                                              // that disconnects inside its callback finds the
                                              // entry and removes it. The other order would
                                              // register a session that has already been closed.
                                              RegisterSession(parameters->GetSessionId(), this);
                                              sink->OnConnectAsync(parameters);
                                            });
        } else if (action == ACT_NAME_SET_CUSTOM_CONFIGURATION) {
          sink->OnSetCustomConfigurationAsync();
        } else if (action == ACT_NAME_GET_CUSTOM_CONFIGURATION) {
          DeliverRequired<StreamCatalog>(response, PAR_NAME_STREAM_CATALOG, [&](StreamCatalog* catalog) {
            sink->OnGetCustomConfigurationAsync(catalog);
          });
        } else if (action == ACT_NAME_SET_STREAM_PRIORITY) {
          sink->OnSetStreamPriorityAsync();
        } else if (action == ACT_NAME_GET_STREAM_PRIORITY) {
          DeliverRequired<StreamCatalog>(response, PAR_NAME_STREAM_CATALOG, [&](StreamCatalog* catalog) {
            sink->OnGetStreamPriorityAsync(catalog);
          });
        } else {
          // GetActiveSessions, for example, ends up here and is answered through IMediaAsync.
          others = true;
        }
      },
      true);
  // The media agent's dispatch validates again and answers IMediaAsync.
  if (others) MediaAgent::OnActionResponse(response);
}
