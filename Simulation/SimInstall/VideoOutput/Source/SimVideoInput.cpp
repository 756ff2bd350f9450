// SimVideoInput.cpp: the simulated recorder's video input service.
#include "SimVideoInput.h"

#include "RecordedConnect.h"
#include "SimServiceErrors.h"

#include "System/IRecordedQueries.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/ServiceManager.h"
#include "System/StreamParameters.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace SIM_VIDEO_INPUT;

namespace {

constexpr const char* kSource = "Source/SimVideoInput";
constexpr const char* kFunction = "SimVideoInput::OnActionRequest";
constexpr const char* kStreamParameters = "streamParameters";
constexpr const char* kSessionId = "sessionId";
constexpr const char* kRefreshInterval = "refreshInterval";

[[noreturn]] void ThrowText(int code, const std::string& text, unsigned line) {
  simvo::ThrowText(kSource, code, text, line);
}

[[noreturn]] void ThrowInvalid(const char* name, const char* function, unsigned line) {
  simvo::ThrowInvalid(kSource, name, function, line);
}

/// The recorder's script, or null on any other device; `manager` keeps it alive.
IRecordedQueries* Script(ZentorrService& service, ServiceManager** manager) {
  *manager = nullptr;
  ZentorrDevice* owner = service.GetOwner();
  if (owner == nullptr) return nullptr;
  *manager = owner->GetServiceManager();
  owner->Release(-1);
  if (*manager == nullptr) return nullptr;
  INTERFACE_ZT found = nullptr;
  if ((*manager)->QueryInterface(IRecordedQueries::Guid(), &found) < 0) return nullptr;
  return static_cast<IRecordedQueries*>(found);
}

}  // namespace

SimVideoInput::SimVideoInput(ZentorrDevice* owner) : SimVideoInput(owner, simvo::SteadySeconds) {}

SimVideoInput::SimVideoInput(ZentorrDevice* owner, simvo::Clock clock)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION),
      m_sessions(std::move(clock), kMaxSessions) {}

SimVideoInput::~SimVideoInput() = default;

void SimVideoInput::TellScript() {
  const std::vector<std::string> live = m_sessions.Ids();
  for (auto it = m_cameras.begin(); it != m_cameras.end();)
    it = std::find(live.begin(), live.end(), it->first) == live.end() ? m_cameras.erase(it) : std::next(it);
  std::vector<std::string> cameras;
  for (const auto& session : m_cameras) cameras.push_back(session.second);
  ServiceManager* manager = nullptr;
  if (IRecordedQueries* script = Script(*this, &manager)) script->NoteInputs(cameras);
  if (manager != nullptr) manager->Release(-1);
}

void SimVideoInput::Connect(UpnpActionRequest& request) {
  svcframe::ValueObject askedValue(StreamParameters::Guid());
  askedValue.Read(request, kStreamParameters, kFunction, __LINE__, kSource);
  StreamParameters& asked = *askedValue.As<StreamParameters>();
  {
    ServiceManager* manager = nullptr;
    const bool recorder = Script(*this, &manager) != nullptr;
    if (manager != nullptr) manager->Release(-1);
    if (!recorder) ThrowText(-20, "This device records no cameras", __LINE__);
  }
  // The stream the recorder takes in is the camera's output.
  std::string camera;
  std::string serviceId;
  asked.GetOutputURI(camera, serviceId);
  if (camera.empty()) ThrowInvalid(kStreamParameters, "SimVideoInput::Connect", __LINE__);

  std::lock_guard<std::mutex> lock(m_lock);
  std::string session = asked.GetSessionId();
  unsigned granted = 0;
  const auto known = m_cameras.find(session);
  const bool renewed =
      !session.empty() && known != m_cameras.end() && known->second == camera &&
      m_sessions.Refresh(session, asked.GetRefreshInterval(), &granted) == simvo::OutputSessions::Result::kOk;
  if (!renewed) {
    simvo::OpenOrThrow(m_sessions, asked.GetRefreshInterval(), &session, &granted, kSource, __LINE__);
    m_cameras[session] = camera;
  }
  try {
    asked.SetSessionId(session.c_str());
    asked.SetRefreshInterval(granted);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kStreamParameters, askedValue.Xml());
  } catch (...) {
    if (!renewed) {
      m_cameras.erase(session);
      m_sessions.Close(session);
    }
    throw;
  }
  TellScript();
}

void SimVideoInput::Disconnect(UpnpActionRequest& request) {
  const std::string session = svcframe::RequiredText(request, kSessionId, kFunction, __LINE__, kSource);
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_sessions.Close(session) != simvo::OutputSessions::Result::kOk)
    ThrowInvalid(kSessionId, "SimVideoInput::Disconnect", __LINE__);
  m_cameras.erase(session);
  TellScript();
  svcframe::Respond(request, *this);
}

int SimVideoInput::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  if (action == "Connect") {
    Connect(request);
  } else if (action == "Disconnect") {
    Disconnect(request);
  } else if (action == "RefreshSession") {
    const std::string session = svcframe::RequiredText(request, kSessionId, kFunction, __LINE__, kSource);
    const unsigned asked =
        simvo::Unsigned32(svcframe::RequiredText(request, kRefreshInterval, kFunction, __LINE__, kSource),
                          kRefreshInterval, "SimVideoInput::RefreshSession", kSource, __LINE__);
    unsigned granted = 0;
    if (m_sessions.Refresh(session, asked, &granted) != simvo::OutputSessions::Result::kOk)
      ThrowInvalid(kSessionId, "SimVideoInput::RefreshSession", __LINE__);
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SimVideoInput::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }
