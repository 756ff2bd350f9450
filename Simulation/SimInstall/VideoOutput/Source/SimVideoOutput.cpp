// SimVideoOutput.cpp: the simulated camera's video output service.
#include "SimVideoOutput.h"

#include "MulticastOptions.h"
#include "RecordedConnect.h"
#include "RtpPlayer.h"
#include "SimServiceErrors.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "System/IRecordedQueries.h"
#include "System/ServiceFrame.h"
#include "System/ServiceManager.h"
#include "System/StreamSession.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/DeviceAgent.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/ServiceAgent.h"
#include "System/VideoQuality.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <string>
#include <utility>
#include <vector>

using namespace SIM_VIDEO_OUTPUT;

namespace {

constexpr const char* kSource = "Source/SimVideoOutput";
constexpr const char* kFunction = "SimVideoOutput::OnActionRequest";
constexpr int kStringListId = 330;
constexpr const char* kRtpScheme = "rtp://";
constexpr unsigned kPlaybackBitRate = 2000000;

// The media agents' names for the actions the media services share.
constexpr const char* kGetActiveSessions = "GetActiveSessions";
constexpr const char* kGetActiveSessionIds = "GetActiveSessionIds";
constexpr const char* kGetSessionParameters = "GetSessionParameters";
constexpr const char* kActiveSessions = "activeSessions";
constexpr const char* kMaxSessions = "maxSessions";
constexpr const char* kSessionIds = "sessionIds";
constexpr const char* kSessionId = "sessionId";
constexpr const char* kStreamParameters = "streamParameters";

[[noreturn]] void ThrowText(int code, const std::string& text, unsigned line) {
  simvo::ThrowText(kSource, code, text, line);
}

[[noreturn]] void ThrowUnknownSession(const char* function, unsigned line) {
  simvo::ThrowInvalid(kSource, kSessionId, function, line);
}

// The simulated cameras' own video output.
constexpr const char* kCameraServiceId = "urn:varno-com:serviceId:VideoOutput-1";

// Where the camera's multicast setting is kept: the attribute the devices page writes.
constexpr const char* kSystemManagerType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kMulticastAttribute = "enable";

/// The device's query script, or null; `manager` keeps it alive.
IRecordedQueries* QueryScript(ZentorrDevice* device, ServiceManager** manager) {
  *manager = device->GetServiceManager();
  if (*manager == nullptr) return nullptr;
  INTERFACE_ZT found = nullptr;
  if ((*manager)->QueryInterface(IRecordedQueries::Guid(), &found) < 0) return nullptr;
  return static_cast<IRecordedQueries*>(found);
}

long NowUtc() { return static_cast<long>(std::time(nullptr)); }

}  // namespace

SimVideoOutput::SimVideoOutput(ZentorrDevice* owner) : SimVideoOutput(owner, simvo::SteadySeconds) {}

SimVideoOutput::SimVideoOutput(ZentorrDevice* owner, simvo::Clock clock)
    : SimVideoOutput(owner, std::move(clock), nullptr) {}

SimVideoOutput::SimVideoOutput(ZentorrDevice* owner, simvo::Clock clock, simvo::MulticastQuery multicast)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION),
      m_settings([] {
        simvo::StreamSettings settings;
        settings.Load();
        return settings;
      }()),
      m_sessions(std::move(clock), m_settings.maxSessions),
      m_multicast(multicast ? std::move(multicast) : [this] { return RegistrySaysMulticast(); }) {}

SimVideoOutput::~SimVideoOutput() = default;

bool SimVideoOutput::RegistrySaysMulticast() {
  ZentorrDevice* owner = GetOwner();
  if (owner == nullptr) return false;
  const std::string udn = owner->GetDeviceUDN();
  CZtAutoRef<ZentorrControlPoint> controlPoint;
  controlPoint.RawPtrAssign(owner->GetControlPoint(), 0);
  owner->Release(-1);
  if (controlPoint.IsEmpty()) return false;
  try {
    CZtAutoRef<DeviceAgent> manager;
    // The control point follows the system manager: a live one is answered from its cache, and
    // the search for an absent one is the shortest.
    manager.RawPtrAssign(controlPoint->GetDeviceAgent(kSystemManagerType, 0u), 0);
    if (manager.IsEmpty()) return false;
    CZtAutoRef<ServiceAgent> registry;
    registry.RawPtrAssign(manager->GetServiceAgent(kRegistryType), 0);
    void* part = nullptr;
    if (registry.IsEmpty() ||
        registry->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, &part) != 1)
      return false;
    std::string value;
    int found = 0;
    static_cast<IDmDeviceRegistryServiceAgent*>(part)->GetDeviceAttributeValueSync(udn, kMulticastAttribute,
                                                                                   &value, &found);
    return found != 0 && (value == "1" || strcasecmp(value.c_str(), "true") == 0);
  } catch (CRkException& e) {
    // No system manager to ask: the camera streams as it does without a setting.
    ZtOS::ZtWriteLog(3, e);
  }
  return false;
}

void SimVideoOutput::MulticastConnect(UpnpActionRequest& request, StreamParameters& asked) {
  simplay::MulticastOptions options;
  if (!simplay::ParseMulticastUrl(m_settings.multicastUrl, &options.group, &options.port))
    ThrowText(-20, "The camera names no multicast group", __LINE__);
  std::string session;
  unsigned granted = 0;
  simvo::OpenOrThrow(m_sessions, asked.GetRefreshInterval(), &session, &granted, kSource, __LINE__);
  try {
    {
      std::lock_guard<std::mutex> lock(m_multicastLock);
      if (m_multicastSender == nullptr || !m_multicastSender->Running()) {
        if (ZentorrDevice* owner = GetOwner()) {
          options.label = owner->GetFriendlyName();
          owner->Release(-1);
        }
        m_multicastSender = std::make_unique<simvo::RtpPlayer>(
            simplay::MulticastCommandLine(simvo::LiveMulticastProgram(), options));
        if (!m_multicastSender->Running()) {
          m_multicastSender.reset();
          ThrowText(-20, "The multicast stream cannot be sent", __LINE__);
        }
      }
      m_multicastSessions.insert(session);
    }
    // Every viewer joins the one group; none names a destination of its own.
    RespondLive(request, m_settings.multicastUrl, session, granted);
  } catch (...) {
    m_sessions.Close(session);
    EndMulticast(session);
    throw;
  }
}

void SimVideoOutput::EndMulticast(const std::string& session) {
  std::unique_ptr<simvo::RtpPlayer> ended;
  {
    std::lock_guard<std::mutex> lock(m_multicastLock);
    m_multicastSessions.erase(session);
    // Sessions that lapsed without a disconnect stream to no one.
    const std::vector<std::string> live = m_sessions.Ids();
    for (auto it = m_multicastSessions.begin(); it != m_multicastSessions.end();)
      it = std::find(live.begin(), live.end(), *it) == live.end() ? m_multicastSessions.erase(it)
                                                                  : std::next(it);
    if (m_multicastSessions.empty()) ended = std::move(m_multicastSender);
  }
  // Its end waits for the program, outside the lock.
  ended.reset();
}

void SimVideoOutput::Describe(StreamParameters& stream) {
  std::string udn;
  ZentorrDevice* owner = GetOwner();
  if (owner != nullptr) {
    udn = owner->GetDeviceUDN();
    owner->Release(-1);
  }
  const std::string id = GetServiceID();
  stream.SetSourceURI(udn.c_str(), id.c_str());
  stream.SetTransportURL(m_settings.transportUrl.c_str());
  DescribeQuality(stream);
}

void SimVideoOutput::RespondLive(UpnpActionRequest& request, const std::string& transportUrl,
                                 const std::string& session, unsigned granted) {
  svcframe::ValueObject reply(StreamParameters::Guid());
  auto* stream = reply.As<StreamParameters>();
  Describe(*stream);
  stream->SetTransportURL(transportUrl.c_str());
  stream->SetSessionId(session.c_str());
  stream->SetRefreshInterval(granted);
  svcframe::Respond(request, *this);
  request.AddResponseArgument(kStreamParameters, reply.Xml());
}

void SimVideoOutput::Connect(UpnpActionRequest& request) {
  svcframe::ValueObject asked(StreamParameters::Guid());
  asked.Read(request, kStreamParameters, kFunction, __LINE__, kSource);
  const std::shared_ptr<simvo::RecordingsFile> recordings = Recordings();
  // Whatever the viewer asked for: a camera set to multicast sends to its group alone.
  if (recordings == nullptr && m_settings.codec == "H264" && m_multicast()) {
    MulticastConnect(request, *asked.As<StreamParameters>());
    return;
  }
  const std::string transport = asked.As<StreamParameters>()->GetTransportURL();
  if (strncasecmp(transport.c_str(), kRtpScheme, 6) == 0) {
    if (recordings != nullptr) {
      RecordedConnect(request, *asked.As<StreamParameters>(), *recordings);
      return;
    }
    ThrowText(-20, "Pushing RTP is not offered: the stream is read over RTSP from " + m_settings.transportUrl,
              __LINE__);
  }
  std::string session;
  unsigned granted = 0;
  simvo::OpenOrThrow(m_sessions, asked.As<StreamParameters>()->GetRefreshInterval(), &session, &granted,
                     kSource, __LINE__);
  try {
    RespondLive(request, m_settings.transportUrl, session, granted);
  } catch (...) {
    // A session the caller never learnt of would hold a place until it lapsed.
    m_sessions.Close(session);
    throw;
  }
}

void SimVideoOutput::DescribeQuality(StreamParameters& stream, const std::string& codec) {
  const std::string format = codec.empty() ? m_settings.Format() : simvo::StreamSettings::FormatOf(codec);
  stream.SetFormat(format.c_str());
  // On the quality itself: the stream's own setters would take 640x480 at
  // 25 frames/s for a PAL picture of another size.
  VideoQuality* video = stream.GetVideoQuality();
  if (video == nullptr)
    simvo::ThrowInvalid(kSource, "videoQuality", "SimVideoOutput::DescribeQuality", __LINE__);
  video->SetMediaFormat(format.c_str());
  if (codec.empty()) {
    video->SetResolutionWidth(m_settings.width);
    video->SetResolutionHeight(m_settings.height);
  } else {
    // Recordings are played out in a named size, as recorders store them: the exporters' readers
    // take no resolution without a name.
    video->SetTVFormat(VIDEO::NTSC);
    video->SetVideoSize(VIDEO::_FOURCIF);
    video->SetBitRate(kPlaybackBitRate);
  }
  video->SetFrameRate(m_settings.frameRate);
  // The RTSP server sends a key frame every second.
  video->SetGOP(m_settings.frameRate);
  video->Release(-1);
}

void SimVideoOutput::RecordedConnect(UpnpActionRequest& request, StreamParameters& asked,
                                     simvo::RecordingsFile& file) {
  RecordedTarget target;
  const std::string transport = asked.GetTransportURL();
  const std::shared_ptr<const simvo::RecordingsTable> table = file.Get();
  target.codec = table->entries[simvo::CheckRecordedTarget(request, asked, *table, &target)].codec;

  std::string session;
  unsigned granted = 0;
  simvo::OpenOrThrow(m_sessions, asked.GetRefreshInterval(), &session, &granted, kSource, __LINE__);
  try {
    std::string recorder;
    if (ZentorrDevice* owner = GetOwner()) {
      recorder = owner->GetDeviceUDN();
      owner->Release(-1);
    }
    const std::string ownId = GetServiceID();
    svcframe::ValueObject reply(StreamParameters::Guid());
    auto* stream = reply.As<StreamParameters>();
    stream->SetSourceURI(target.camera.c_str(), kCameraServiceId);
    stream->SetOutputURI(recorder.c_str(), ownId.c_str());
    DescribeQuality(*stream, target.codec);
    stream->SetTransportURL(transport.c_str());
    stream->SetStartTime(target.start.c_str());
    stream->SetEndTime(target.end.c_str());
    stream->SetSessionId(session.c_str());
    stream->SetRefreshInterval(granted);
    {
      std::lock_guard<std::mutex> lock(m_targetLock);
      // Sessions that lapsed or were closed since take no place here.
      const std::vector<std::string> live = m_sessions.Ids();
      for (auto it = m_targets.begin(); it != m_targets.end();)
        it = std::find(live.begin(), live.end(), it->first) == live.end() ? m_targets.erase(it)
                                                                          : std::next(it);
      m_targets[session] = target;
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kStreamParameters, reply.Xml());
  } catch (...) {
    {
      std::lock_guard<std::mutex> lock(m_targetLock);
      m_targets.erase(session);
    }
    m_sessions.Close(session);
    throw;
  }
}

E_RESULT SimVideoOutput::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IRecordedTargets::Guid())) {
    *out = static_cast<IRecordedTargets*>(this);
    return ZT_RESULT::kOk;
  }
  return ZentorrService::QueryInterface(iid, out);
}

bool SimVideoOutput::Target(const std::string& session, RecordedTarget* target) {
  unsigned interval = 0;
  if (m_sessions.Interval(session, &interval) != simvo::OutputSessions::Result::kOk) return false;
  std::lock_guard<std::mutex> lock(m_targetLock);
  const auto found = m_targets.find(session);
  if (found == m_targets.end()) return false;
  *target = found->second;
  return true;
}

std::shared_ptr<simvo::RecordingsFile> SimVideoOutput::Recordings() {
  std::call_once(m_recorderOnce, [this] { m_recordings = simvo::RecorderRecordings(*this); });
  return m_recordings;
}

void SimVideoOutput::RecordedQuery(UpnpActionRequest& request, simvo::RecordingsFile& file) {
  svcframe::ValueObject asked(StreamQuery::Guid());
  asked.Read(request, PAR_NAME_STREAM_QUERY, kFunction, __LINE__, kSource);
  auto* query = asked.As<StreamQuery>();
  simvo::RecordingFilter filter;
  std::string serviceId;
  query->GetSourceURI(filter.camera, serviceId);
  filter.startText = query->GetStartTime();
  filter.endText = query->GetEndTime();
  filter.eventUrn = query->GetEventURN();
  filter.priority = static_cast<int>(query->GetDeletionPriority());
  const std::shared_ptr<const simvo::RecordingsTable> table = file.Get();
  const long now = NowUtc();
  const std::vector<std::size_t> found = simvo::MatchRecordings(*table, filter, now);
  const unsigned total = static_cast<unsigned>(found.size());
  const unsigned first = query->GetNextEntry();

  ServiceManager* manager = nullptr;
  ZentorrDevice* owner = GetOwner();
  IRecordedQueries* script = owner != nullptr ? QueryScript(owner, &manager) : nullptr;
  int delay = 0;
  int fault = 0;
  if (script != nullptr) {
    delay = script->QueryDelayMs();
    fault = script->QueryFault();
    script->NoteAsked(filter.camera, filter.eventUrn, filter.priority);
    script->NoteQuery(first, total);
  }
  if (manager != nullptr) manager->Release(-1);
  std::string recorder;
  if (owner != nullptr) {
    recorder = owner->GetDeviceUDN();
    owner->Release(-1);
  }
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  if (fault != 0) {
    request.SetErrorCode(fault);
    request.SetErrorString("Simulated query fault");
    return;
  }

  std::string id = query->GetQueryId();
  if (id.empty()) id = "recorded-" + std::to_string(++m_queryIds);
  unsigned page = table->pageSize;
  if (query->GetMaxEntries() != 0 && query->GetMaxEntries() < page) page = query->GetMaxEntries();
  const unsigned end = first >= total ? total : first + std::min(page, total - first);
  const std::string ownId = GetServiceID();
  svcframe::ValueObject catalog(StreamCatalog::Guid());
  auto* pages = catalog.As<StreamCatalog>();
  pages->SetSourceURI(filter.camera.c_str(), serviceId.c_str());
  pages->SetQueryId(id.c_str(), 0);
  pages->SetTotalEntries(total);
  pages->SetNextEntry(end < total ? end : 0);
  for (unsigned i = first; i < end; ++i) {
    const simvo::Recording& r = table->entries[found[i]];
    svcframe::ValueObject entry(StreamParameters::Guid());
    auto* stream = entry.As<StreamParameters>();
    stream->SetSourceURI(r.camera.c_str(), kCameraServiceId);
    stream->SetOutputURI(recorder.c_str(), ownId.c_str());
    stream->SetEventType(r.type.c_str());
    // The quality a playback of the entry is served in, which the exporters read.
    DescribeQuality(*stream, r.codec);
    // The stream's times are its session's: this makes the session.
    stream->SetStartTime(r.start.c_str());
    stream->SetEndTime(simvo::AnsweredEnd(r, now).c_str());
    StreamSession* session = stream->GetStreamSession();
    if (session != nullptr) {
      session->SetSourceURI(r.camera.c_str(), kCameraServiceId);
      session->SetOutputURI(recorder.c_str(), ownId.c_str());
      session->SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(r.priority));
      session->Release(-1);
    }
    pages->AddEntry(stream);
  }
  svcframe::Respond(request, *this);
  request.AddResponseArgument(PAR_NAME_STREAM_CATALOG, catalog.Xml());
}

int SimVideoOutput::ScriptFault() {
  ZentorrDevice* owner = GetOwner();
  if (owner == nullptr) return 0;
  ServiceManager* manager = nullptr;
  IRecordedQueries* script = QueryScript(owner, &manager);
  const int fault = script != nullptr ? script->QueryFault() : 0;
  if (manager != nullptr) manager->Release(-1);
  owner->Release(-1);
  return fault;
}

void SimVideoOutput::RecordedPriority(UpnpActionRequest& request, simvo::RecordingsFile& file) {
  constexpr const char* kPriorityFunction = "SimVideoOutput::SetStreamPriority";
  const auto text = [&request](const char* name, unsigned line) {
    return svcframe::RequiredText(request, name, kPriorityFunction, line, kSource);
  };
  const std::string camera = text("sourceUDN", __LINE__);
  const std::string startText = text("startTime", __LINE__);
  const std::string endText = text("endTime", __LINE__);
  const unsigned priority =
      simvo::Unsigned32(text("priority", __LINE__), "priority", kPriorityFunction, kSource, __LINE__);
  // A range it cannot read, or no camera, would lock nothing or everything: neither is asked for.
  if (camera.empty()) simvo::ThrowInvalid(kSource, "sourceUDN", kPriorityFunction, __LINE__);
  if (priority > static_cast<unsigned>(MEDIA::UNDEFINED))
    simvo::ThrowInvalid(kSource, "priority", kPriorityFunction, __LINE__);
  long from = 0;
  long to = 0;
  if (!simvo::ReadUtc(startText, &from))
    simvo::ThrowInvalid(kSource, "startTime", kPriorityFunction, __LINE__);
  if (!simvo::ReadUtc(endText, &to) || to < from)
    simvo::ThrowInvalid(kSource, "endTime", kPriorityFunction, __LINE__);
  if (const int fault = ScriptFault()) {
    request.SetErrorCode(fault);
    request.SetErrorString("Simulated query fault");
    return;
  }
  file.SetPriority(camera, from, to, static_cast<int>(priority));
  svcframe::Respond(request, *this);
}

int SimVideoOutput::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  const auto text = [&request](const char* name, unsigned line) {
    return svcframe::RequiredText(request, name, kFunction, line, kSource);
  };
  if (action == ACT_NAME_QUERY) {
    if (const std::shared_ptr<simvo::RecordingsFile> recordings = Recordings()) {
      RecordedQuery(request, *recordings);
      return 1;
    }
    svcframe::ValueObject query(StreamQuery::Guid());
    query.Read(request, PAR_NAME_STREAM_QUERY, kFunction, __LINE__, kSource);
    svcframe::ValueObject catalog(StreamCatalog::Guid());
    svcframe::ValueObject live(StreamParameters::Guid());
    Describe(*live.As<StreamParameters>());
    catalog.As<StreamCatalog>()->AddEntry(live.As<StreamParameters>());
    catalog.As<StreamCatalog>()->SetTotalEntries(1);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_STREAM_CATALOG, catalog.Xml());
  } else if (action == ACT_NAME_CONNECT) {
    Connect(request);
  } else if (action == ACT_NAME_DISCONNECT) {
    const std::string session = text(kSessionId, __LINE__);
    {
      std::lock_guard<std::mutex> lock(m_targetLock);
      m_targets.erase(session);
    }
    const bool closed = m_sessions.Close(session) == simvo::OutputSessions::Result::kOk;
    EndMulticast(session);
    if (!closed) ThrowUnknownSession("SimVideoOutput::Disconnect", __LINE__);
    simvo::EndRecordedPlayback(*this, session);
  } else if (action == ACT_NAME_REFRESH_SESSION) {
    const std::string session = text(kSessionId, __LINE__);
    const unsigned asked =
        simvo::Unsigned32(text(PAR_NAME_REFRESH_INTERVAL, __LINE__), PAR_NAME_REFRESH_INTERVAL,
                          "SimVideoOutput::RefreshSession", kSource, __LINE__);
    unsigned granted = 0;
    if (m_sessions.Refresh(session, asked, &granted) != simvo::OutputSessions::Result::kOk)
      ThrowUnknownSession("SimVideoOutput::RefreshSession", __LINE__);
  } else if (action == kGetActiveSessions) {
    const unsigned active = m_sessions.Active();
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kActiveSessions, std::to_string(active).c_str());
    request.AddResponseArgument(kMaxSessions, std::to_string(m_sessions.Max()).c_str());
  } else if (action == kGetActiveSessionIds) {
    svcframe::ValueObject ids(kStringListId);
    auto* list = ids.As<StringList>();
    list->SetItemTag(PAR_NAME_SESSION);
    for (const std::string& id : m_sessions.Ids()) list->Push(id.c_str());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kSessionIds, ids.Xml());
  } else if (action == kGetSessionParameters) {
    const std::string session = text(kSessionId, __LINE__);
    unsigned interval = 0;
    if (m_sessions.Interval(session, &interval) != simvo::OutputSessions::Result::kOk)
      ThrowUnknownSession("SimVideoOutput::GetSessionParameters", __LINE__);
    svcframe::ValueObject parameters(StreamParameters::Guid());
    auto* stream = parameters.As<StreamParameters>();
    RecordedTarget target;
    if (Target(session, &target)) {
      std::string recorder;
      if (ZentorrDevice* owner = GetOwner()) {
        recorder = owner->GetDeviceUDN();
        owner->Release(-1);
      }
      const std::string ownId = GetServiceID();
      stream->SetSourceURI(target.camera.c_str(), kCameraServiceId);
      stream->SetOutputURI(recorder.c_str(), ownId.c_str());
      DescribeQuality(*stream, target.codec);
      const std::string url = "rtp://" + target.address + ":" + std::to_string(target.port);
      stream->SetTransportURL(url.c_str());
      stream->SetStartTime(target.start.c_str());
      stream->SetEndTime(target.end.c_str());
    } else {
      Describe(*stream);
    }
    stream->SetSessionId(session.c_str());
    stream->SetRefreshInterval(interval);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kStreamParameters, parameters.Xml());
  } else if (action == ACT_NAME_GET_STREAM_PRIORITY) {
    // A live camera keeps no recordings to rank.
    svcframe::ValueObject catalog(StreamCatalog::Guid());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_STREAM_CATALOG, catalog.Xml());
  } else if (action == ACT_NAME_SET_STREAM_PRIORITY) {
    if (const std::shared_ptr<simvo::RecordingsFile> recordings = Recordings()) {
      RecordedPriority(request, *recordings);
      return 1;
    }
    svcframe::Respond(request, *this);
  } else if (action == ACT_NAME_GET_CUSTOM_CONFIGURATION) {
    std::lock_guard<std::mutex> lock(m_customLock);
    std::unique_ptr<svcframe::ValueObject> empty;
    if (m_custom == nullptr) empty = std::make_unique<svcframe::ValueObject>(StreamCatalog::Guid());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_STREAM_CATALOG, (m_custom != nullptr ? m_custom : empty)->Xml());
  } else if (action == ACT_NAME_SET_CUSTOM_CONFIGURATION) {
    auto catalog = std::make_unique<svcframe::ValueObject>(StreamCatalog::Guid());
    catalog->Read(request, PAR_NAME_STREAM_CATALOG, kFunction, __LINE__, kSource);
    std::lock_guard<std::mutex> lock(m_customLock);
    m_custom = std::move(catalog);
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SimVideoOutput::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }
