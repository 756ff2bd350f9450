// GuiPositioningCtrlAg.cpp: pan and tilt of the bound camera, and the gate of asynchronous velocities.
#include "GuiPositioningCtrlAg.h"

#include "PtzLockService.h"
#include "System/AxisParameters.h"
#include "System/DeviceAgent.h"
#include "System/IPositioningControlAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"

#include <cstdint>
#include <string>

namespace {

// Drives pan and tilt of the bound camera: each call binds the service agent if needed, takes its
// own reference to it, fills an axis value and sends it. Synchronous and datagram calls go
// straight out, while asynchronous velocities pass a gate that lets one request be in flight and
// keeps the newest later value for the reply. The gate's flags, waiting value and closing time,
// and the held agent pointer, are shared with the reply thread under m_gateMutex. That mutex is
// not recursive, so every send happens after it is let go.
constexpr int kAxisParametersId = 130;
// Velocities travel in hundredths of the callers' unit.
constexpr std::int64_t kVelocityScale = 100;

// The product is formed in 64 bits, so the multiplication cannot overflow: 140 gives 14000 and -44
// gives -4400. The result must still fit an int, which holds for inputs up to about 21,474,836
// either way.
int Scaled(RK_INT32 value) { return static_cast<int>(static_cast<std::int64_t>(value) * kVelocityScale); }

// A new value with every field "not set", released with its holder; null when none could be made.
class Axis {
 public:
  Axis() {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    try {
      ZentorrLoader::LoadClass(kAxisParametersId, &object, 1);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      // A load that failed part way must not leave a pointer behind, since the destructor would
      // release it.
      object = nullptr;
    }
    m_value = static_cast<AxisParameters*>(object);
    if (m_value != nullptr) m_value->Initialize();
  }
  ~Axis() {
    if (m_value != nullptr) m_value->Release(-1);
  }
  // A copy would release the same value a second time.
  Axis(const Axis&) = delete;
  Axis& operator=(const Axis&) = delete;
  AxisParameters* get() const { return m_value; }

 private:
  AxisParameters* m_value = nullptr;
};

// A held agent's reference, given back when the call is done.
class AgentRef {
 public:
  explicit AgentRef(ServiceAgent* agent) : m_agent(agent) {}
  ~AgentRef() {
    if (m_agent != nullptr) m_agent->Release(-1);
  }
  AgentRef(const AgentRef&) = delete;
  AgentRef& operator=(const AgentRef&) = delete;
  // Null both when no agent is held and when the agent does not offer the interface, so callers
  // need one test. The pointer is to be used only while this holder lives.
  IPositioningControlAgent* Positioning() const {
    INTERFACE_ZT part = nullptr;
    if (m_agent == nullptr || m_agent->QueryInterface(IPositioningControlAgent::Guid(), &part) < 0)
      return nullptr;
    return static_cast<IPositioningControlAgent*>(part);
  }

 private:
  ServiceAgent* m_agent;
};

}  // namespace

// Gives back the reference only; the sink is taken off earlier, by PrepFinalRelease().
CGuiPositioningCtrlAg::~CGuiPositioningCtrlAg() { ClearServiceAgent(); }

// Read anew at each SetVelocityAsync(), so a change also applies to a request already in flight.
// With 0 a closed gate counts as overdue at once and nothing ever waits.
void CGuiPositioningCtrlAg::SetVelocityReplyTimeout(int milliseconds) {
  std::lock_guard<std::mutex> lock(m_gateMutex);
  m_replyTimeoutMs = milliseconds;
}

ServiceAgent* CGuiPositioningCtrlAg::HeldAgent() { return ptzlock::HeldAgent(m_gateMutex, m_pServiceAgent); }

// Run before each operation that may bind. It is cheap when nothing changed: DropReplacedAgent()
// returns false while the held agent is still good. When no service or agent is found, none is
// held and the next operation tries again.
void CGuiPositioningCtrlAg::SetServiceAgent() {
  if (m_pDevice == nullptr) return;
  try {
    SetAgent();
    if (!ptzlock::DropReplacedAgent(m_gateMutex, m_pServiceAgent, m_bDeviceAgentReset)) return;
    // The velocity channel belongs to the old binding; this makes the next SetVelocityUDP() open
    // one for the new agent.
    m_bAgentReset = true;
    const QString service = GetPositioningControlService();
    if (service.isEmpty()) return;
    ServiceAgent* agent = GetServiceAgent(service);
    if (agent == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(m_gateMutex);
      m_pServiceAgent = agent;
    }
    // Cleared only once a new agent is held. Left set, it would make the next operation drop the
    // agent just bound.
    m_bDeviceAgentReset = false;
    // Replies reach the gate through this sink; without it only the reply time-out would let the
    // next velocity go.
    agent->SetControlAsync(static_cast<ControlAsync*>(this));
  } catch (const CRkException&) {
    // The base logged its own failure; the operation goes on with the agent held, if any.
  }
}

void CGuiPositioningCtrlAg::PrepFinalRelease() { ptzlock::ClearHeldSink(m_gateMutex, m_pServiceAgent); }

void CGuiPositioningCtrlAg::ClearServiceAgent() { ptzlock::ReleaseHeld(m_gateMutex, m_pServiceAgent); }

bool CGuiPositioningCtrlAg::SetVelocityUDP(RK_INT32 xRot, RK_INT32 yRot) {
  // The device test comes first because SendThroughPtzService() reads the camera's UDN from
  // m_pDevice.
  if (m_pDevice != nullptr && CUtility::IsPTZServiceAvail(false) == 1)
    return SendThroughPtzService(xRot, yRot);
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    // The datagram is newer than any waiting value. With 5 in flight and 6 waiting, a datagram of
    // 7 drops the 6, so the reply to 5 does not turn the camera back to an older speed.
    m_boolSetVelocityWaiting = false;
    m_xRot = xRot;
    m_yRot = yRot;
  }
  SetServiceAgent();
  AgentRef agent(HeldAgent());
  IPositioningControlAgent* positioning = agent.Positioning();
  if (positioning == nullptr) return false;
  Axis velocity;
  if (velocity.get() == nullptr) return false;
  velocity.get()->SetXRotation(Scaled(xRot));
  velocity.get()->SetYRotation(Scaled(yRot));
  try {
    if (m_bAgentReset) {
      std::string url;
      positioning->InitializeUDPSync(&url);
      // Reached only when the channel was opened. If InitializeUDPSync() throws, the flag stays
      // set and the next call asks for the URL again.
      m_bAgentReset = false;
    }
    positioning->SetVelocityUDP(velocity.get());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  return true;
}

// All parts are made in the proxy's context. A false from the lambda means nothing was sent; a
// true only means that `status` holds the outcome, which Call() turns into the result and, on a
// fault, into the operator's message.
bool CGuiPositioningCtrlAg::SendThroughPtzService(RK_INT32 xRot, RK_INT32 yRot) {
  return ptzlock::Call(
      m_pDevice->GetUdn(), [&](PTZControlProxy& proxy, PTZControl__CameraInformation* camera, int& status) {
        auto* request = soap_new__PTZControl__SetVelocity(&proxy);
        auto* response = soap_new__PTZControl__SetVelocityResponse(&proxy);
        auto* velocity = soap_new_PTZControl__Velocity(&proxy);
        auto* rotation = soap_new_PTZControl__Xyz(&proxy);
        if (request == nullptr || response == nullptr || velocity == nullptr || rotation == nullptr)
          return false;
        rotation->x = Scaled(xRot);
        rotation->y = Scaled(yRot);
        rotation->z = 0;
        velocity->rotation = rotation;
        request->cameraInformation = camera;
        request->velocity = velocity;
        status = proxy.SetVelocity(request, response);
        return true;
      });
}

// True can mean "kept for later" as well as "sent". While 1 is in flight, 2, 3 and 4 each
// overwrite the waiting value, so the reply sends only 4.
bool CGuiPositioningCtrlAg::SetVelocityAsync(RK_INT32 xRot, RK_INT32 yRot) {
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    // A lost reply must not block the gate for good. With a time-out of 200 ms, a value arriving
    // 400 ms after the last send goes out at once.
    const bool replyOverdue =
        std::chrono::steady_clock::now() - m_gateClosedAt >= std::chrono::milliseconds(m_replyTimeoutMs);
    if (m_boolSettingVelocity && !replyOverdue) {
      m_xRot = xRot;
      m_yRot = yRot;
      m_boolSetVelocityWaiting = true;
      return true;
    }
  }
  return SendVelocityAsync(xRot, yRot);
}

bool CGuiPositioningCtrlAg::SendVelocityAsync(RK_INT32 xRot, RK_INT32 yRot) {
  return SendVelocity(xRot, yRot, true);
}

// `bind` is true for calls from the GUI side and false for sends started by a reply.
bool CGuiPositioningCtrlAg::SendVelocity(RK_INT32 xRot, RK_INT32 yRot, bool bind) {
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    // The value being sent is the waiting one itself or a newer one, so nothing older may go out
    // after it.
    m_boolSetVelocityWaiting = false;
    // Closed before the request leaves: a reply may arrive on another thread before
    // SetVelocityAsync() returns, and closing afterwards would undo its reopening.
    m_boolSettingVelocity = true;
    m_gateClosedAt = std::chrono::steady_clock::now();
  }
  // The reply thread sends with the agent already held: binding is the GUI thread's.
  if (bind) SetServiceAgent();
  bool sent = false;
  {
    // This block ends before ReopenGate() may start another send, so the reference and the value
    // are given back first.
    AgentRef agent(HeldAgent());
    IPositioningControlAgent* positioning = agent.Positioning();
    Axis velocity;
    if (positioning != nullptr && velocity.get() != nullptr) {
      velocity.get()->SetXRotation(Scaled(xRot));
      velocity.get()->SetYRotation(Scaled(yRot));
      try {
        positioning->SetVelocityAsync(velocity.get());
        sent = true;
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  // No reply will come for a request that did not go out.
  if (!sent) ReopenGate(bind);
  return sent;
}

// Opens the gate and, if a value waits, closes it again by sending that value. The chain ends by
// itself, because SendVelocity() clears the waiting flag and a reply with nothing waiting returns
// here.
void CGuiPositioningCtrlAg::ReopenGate(bool bind) {
  RK_INT32 x = 0;
  RK_INT32 y = 0;
  {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    m_boolSettingVelocity = false;
    if (!m_boolSetVelocityWaiting) return;
    x = m_xRot;
    y = m_yRot;
  }
  SendVelocity(x, y, bind);
}

void CGuiPositioningCtrlAg::OnSetVelocityAsync() { ReopenGate(false); }

void CGuiPositioningCtrlAg::OnActionError(UpnpActionResponse& response, CRkException& /*error*/) {
  const std::string action = response.GetActionName();
  // An error of another action, such as "ViewObject", says nothing about the velocity in flight,
  // so the gate stays as it is.
  if (action == "SetVelocity" || action == "SetVelocityResponse") ReopenGate(false);
}

// Positions go out unscaled, 140 as 140, and do not touch the velocity gate.
bool CGuiPositioningCtrlAg::SetPositionAsync(RK_INT32 xRot, RK_INT32 yRot) {
  SetServiceAgent();
  AgentRef agent(HeldAgent());
  IPositioningControlAgent* positioning = agent.Positioning();
  if (positioning == nullptr) return false;
  Axis position;
  if (position.get() == nullptr) return false;
  position.get()->SetXRotation(xRot);
  position.get()->SetYRotation(yRot);
  try {
    positioning->SetPositionAsync(position.get());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  return true;
}

bool CGuiPositioningCtrlAg::GetPositionSync(RK_INT32& xRot, RK_INT32& yRot) {
  SetServiceAgent();
  AgentRef agent(HeldAgent());
  IPositioningControlAgent* positioning = agent.Positioning();
  if (positioning == nullptr) return false;
  Axis position;
  if (position.get() == nullptr) return false;
  try {
    positioning->GetPositionSync(position.get());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  // The outputs are written only after the call succeeded, so on false the caller's values are
  // unchanged.
  xRot = position.get()->GetXRotation();
  yRot = position.get()->GetYRotation();
  return true;
}

bool CGuiPositioningCtrlAg::ViewObjectAsync(RK_INT32 xRot, RK_INT32 yRot, RK_INT32 zTran, RK_INT32 radius) {
  SetServiceAgent();
  AgentRef agent(HeldAgent());
  IPositioningControlAgent* positioning = agent.Positioning();
  if (positioning == nullptr) return false;
  Axis position;
  if (position.get() == nullptr) return false;
  position.get()->SetXRotation(xRot);
  position.get()->SetYRotation(yRot);
  position.get()->SetZTranslation(zTran);
  try {
    // The radius is sent as unsigned, so callers pass zero or more.
    positioning->ViewObjectAsync(position.get(), static_cast<unsigned int>(radius));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  return true;
}
