// GuiLensCtrlAg.cpp: the lens of the bound camera, and the gate of zoom values.
#include "GuiLensCtrlAg.h"

#include "PtzLockService.h"
#include "System/DeviceAgent.h"
#include "System/ILensControlAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpActionResponse.h"

#include <QDebug>

#include <string>

namespace {

// Step codes of the framework path: stop and the two directions.
constexpr RK_UINT16 kStepCodes = 3;

// A held agent's reference, given back when the call is done.
class AgentRef {
 public:
  explicit AgentRef(ServiceAgent* agent) : m_agent(agent) {}
  ~AgentRef() {
    if (m_agent != nullptr) m_agent->Release(-1);
  }
  AgentRef(const AgentRef&) = delete;
  AgentRef& operator=(const AgentRef&) = delete;
  ILensControlAgent* Lens() const {
    INTERFACE_ZT part = nullptr;
    if (m_agent == nullptr || m_agent->QueryInterface(ILensControlAgent::Guid(), &part) < 0) return nullptr;
    return static_cast<ILensControlAgent*>(part);
  }

 private:
  ServiceAgent* m_agent;
};

// One asynchronous send; a framework failure is logged and gives false.
template <class Send>
bool Sent(Send&& send) {
  try {
    send();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  return true;
}

}  // namespace

CGuiLensCtrlAg::~CGuiLensCtrlAg() { ClearServiceAgent(); }

ServiceAgent* CGuiLensCtrlAg::HeldAgent() { return ptzlock::HeldAgent(m_gateMutex, m_pServiceAgent); }

void CGuiLensCtrlAg::SetServiceAgent() {
  if (m_pDevice == nullptr) return;
  try {
    SetAgent();
    if (!ptzlock::DropReplacedAgent(m_gateMutex, m_pServiceAgent, m_bDeviceAgentReset)) return;
    if (m_pDeviceAgent == nullptr) return;
    const QString service = GetLensControlService();
    if (service.isEmpty()) return;
    ServiceAgent* agent = m_pDeviceAgent->GetServiceAgent(service.toLatin1().constData());
    if (agent == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(m_gateMutex);
      m_pServiceAgent = agent;
      // The replies to the old agent's steps go to no one now.
      m_irisGate = StepGate();
      m_focusGate = StepGate();
    }
    m_bDeviceAgentReset = false;
    const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
    agent->SetUserID(user.constData());
    agent->SetControlAsync(static_cast<ControlAsync*>(this));
  } catch (const CRkException&) {
    // The base logged its own failure; the operation goes on with the agent held, if any.
  }
}

void CGuiLensCtrlAg::PrepFinalRelease() { ptzlock::ClearHeldSink(m_gateMutex, m_pServiceAgent); }

void CGuiLensCtrlAg::ClearServiceAgent() { ptzlock::ReleaseHeld(m_gateMutex, m_pServiceAgent); }

bool CGuiLensCtrlAg::IrisAsync(RK_UINT16 openCloseStop) {
  SetServiceAgent();
  if (openCloseStop >= kStepCodes) {
    qDebug("CGuiLensCtrlAg::IrisAsync bad value for OpenCloseStop(%d)", openCloseStop);
    return false;
  }
  return OfferStep(StepKind::Iris, openCloseStop);
}

bool CGuiLensCtrlAg::FocusAsync(RK_UINT16 nearFarStop) {
  SetServiceAgent();
  if (nearFarStop >= kStepCodes) {
    qDebug("CGuiLensCtrlAg::FocusAsync bad value for nearFarStop(%d)", nearFarStop);
    return false;
  }
  return OfferStep(StepKind::Focus, nearFarStop);
}

bool CGuiLensCtrlAg::OfferStep(StepKind kind, RK_UINT16 value) {
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    StepGate& gate = GateOf(kind);
    const auto wait =
        m_stepReplyWait.count() > 0 ? m_stepReplyWait : std::chrono::milliseconds(kStepReplyWait);
    if (gate.inFlight && std::chrono::steady_clock::now() - gate.sentAt < wait) {
      // Without a service nothing could go: the caller hears so now, not after the reply.
      if (m_pServiceAgent == nullptr) return false;
      gate.waiting.push_back(value);
      if (gate.waiting.size() > kMaxWaitingSteps) gate.waiting.pop_front();
      return true;
    }
    // A reply lost on the way must not hold the lens back for good; the send's own time-out
    // answers with an error well before the wait is over.
    gate.waiting.clear();
    gate.inFlight = true;
    gate.sentAt = std::chrono::steady_clock::now();
  }
  return SendStep(kind, value);
}

bool CGuiLensCtrlAg::SendStep(StepKind kind, RK_UINT16 value) {
  bool first = true;
  bool firstSent = false;
  for (;;) {
    bool sent = false;
    {
      AgentRef agent(HeldAgent());
      ILensControlAgent* lens = agent.Lens();
      if (lens != nullptr) {
        sent = Sent([&] {
          if (kind == StepKind::Iris) {
            lens->IrisAsync(value);
          } else {
            lens->FocusAsync(value);
          }
        });
      }
    }
    if (first) firstSent = sent;
    first = false;
    std::lock_guard<std::mutex> lock(m_gateMutex);
    StepGate& gate = GateOf(kind);
    if (sent) return firstSent;
    // No reply will come for a step that did not go out.
    if (gate.waiting.empty()) {
      gate.inFlight = false;
      return firstSent;
    }
    value = gate.waiting.front();
    gate.waiting.pop_front();
    gate.sentAt = std::chrono::steady_clock::now();
  }
}

void CGuiLensCtrlAg::StepAnswered(StepKind kind) {
  RK_UINT16 value = 0;
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    StepGate& gate = GateOf(kind);
    if (gate.waiting.empty()) {
      gate.inFlight = false;
      return;
    }
    value = gate.waiting.front();
    gate.waiting.pop_front();
    gate.sentAt = std::chrono::steady_clock::now();
  }
  SendStep(kind, value);
}

void CGuiLensCtrlAg::OnIrisAsync() { StepAnswered(StepKind::Iris); }

void CGuiLensCtrlAg::OnFocusAsync() { StepAnswered(StepKind::Focus); }

bool CGuiLensCtrlAg::AutoFocusAsync(bool boolAutoFocus) {
  SetServiceAgent();
  AgentRef agent(HeldAgent());
  ILensControlAgent* lens = agent.Lens();
  if (lens == nullptr) return true;
  return Sent([&] { lens->AutoFocusAsync(boolAutoFocus ? 1 : 0); });
}

bool CGuiLensCtrlAg::AutoIrisAsync(bool boolAutoIris) {
  SetServiceAgent();
  AgentRef agent(HeldAgent());
  ILensControlAgent* lens = agent.Lens();
  if (lens == nullptr) return true;
  return Sent([&] { lens->AutoIrisAsync(boolAutoIris ? 1 : 0); });
}

bool CGuiLensCtrlAg::ZoomAsync(RK_UINT16 inOutStop) {
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    if (m_boolSettingZoom) {
      m_inOutStop = inOutStop;
      m_boolSetZoomWaiting = true;
      return true;
    }
  }
  return SendZoomAsync(inOutStop);
}

bool CGuiLensCtrlAg::SendZoomAsync(RK_UINT16 inOutStop) { return SendZoom(inOutStop, true); }

bool CGuiLensCtrlAg::SendZoom(RK_UINT16 inOutStop, bool bind) {
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    m_boolSetZoomWaiting = false;
    m_boolSettingZoom = true;
  }
  bool sent = false;
  if (m_pDevice != nullptr && CUtility::IsPTZServiceAvail(false) == 1) {
    sent = ptzlock::Call(
        m_pDevice->GetUdn(),
        [inOutStop](PTZControlProxy& proxy, PTZControl__CameraInformation* camera, int& status) {
          auto* request = soap_new__PTZControl__Zoom(&proxy);
          auto* response = soap_new__PTZControl__ZoomResponse(&proxy);
          if (request == nullptr || response == nullptr) return false;
          request->cameraInformation = camera;
          request->inOut = inOutStop;
          status = proxy.Zoom(request, response);
          return true;
        });
  } else {
    if (bind) SetServiceAgent();
    if (inOutStop >= kStepCodes) {
      qDebug("CGuiLensCtrlAg::SendZoomAsync bad value for inOutStop(%d)", inOutStop);
    } else {
      AgentRef agent(HeldAgent());
      ILensControlAgent* lens = agent.Lens();
      if (lens != nullptr) sent = Sent([&] { lens->ZoomAsync(inOutStop); });
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    m_boolSettingZoom = false;
  }
  // No reply will come for a value that did not go out.
  if (!sent) SendWaitingZoom(bind);
  return sent;
}

void CGuiLensCtrlAg::SendWaitingZoom(bool bind) {
  RK_UINT16 value = 0;
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    m_boolSettingZoom = false;
    if (!m_boolSetZoomWaiting) return;
    value = m_inOutStop;
  }
  SendZoom(value, bind);
}

void CGuiLensCtrlAg::OnZoomAsync() { SendWaitingZoom(false); }

void CGuiLensCtrlAg::OnActionError(UpnpActionResponse& response, CRkException& /*error*/) {
  const std::string action = response.GetActionName();
  if (action == "Zoom" || action == "ZoomResponse") {
    SendWaitingZoom(false);
  } else if (action == "Iris" || action == "IrisResponse") {
    StepAnswered(StepKind::Iris);
  } else if (action == "Focus" || action == "FocusResponse") {
    StepAnswered(StepKind::Focus);
  }
}
