// GuiPositioningCtrlAg.h: the positioning GUI agent "GuiPositioningCtrlAg": pan and tilt of the bound
// camera by velocity, position and view object, velocities through the PTZ lock service when it answers.
#ifndef ZT_GUIAGENTS_GUIPOSITIONINGCTRLAG_H
#define ZT_GUIAGENTS_GUIPOSITIONINGCTRLAG_H

#include "PositioningControlAsync.h"
#include "System/GuiBaseAg.h"
#include "System/GuiPositioningCtrlAg.h"
#include "System/RkTypes.h"

#include <chrono>
#include <mutex>

class ServiceAgent;
class UpnpActionResponse;
class CRkException;

/// One instance per client. Velocities go out multiplied by 100, positions and view objects as
/// given; nothing is clamped. `SetVelocityUDP` goes to the system manager's PTZ lock service while
/// it answers, else as one datagram on the service agent's velocity channel, which is opened once
/// per service-agent binding. `SetVelocityAsync` keeps at most one "SetVelocity" in flight: values
/// offered meanwhile replace each other and the newest goes when the gate reopens, which is on the
/// success reply, the error reply, a failed send, or a reply that did not come within the reply
/// time-out. Every operation returns false without a device or service agent. GUI thread; the
/// replies arrive on the reply thread, and the gate's flags and values are kept under a lock.
class CGuiPositioningCtrlAg : public ZtPerRequestPlugin<CGuiPositioningCtrlAg, CGuiBaseAg>,
                              public IGuiPositioningCtrlAg,
                              public PositioningControlAsync {
 public:
  /// How long a "SetVelocity" without reply keeps the gate closed.
  static constexpr int kDefaultReplyTimeoutMs = 20000;

  CGuiPositioningCtrlAg() = default;
  ~CGuiPositioningCtrlAg() override;
  CGuiPositioningCtrlAg(const CGuiPositioningCtrlAg&) = delete;
  CGuiPositioningCtrlAg& operator=(const CGuiPositioningCtrlAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtPerRequestPlugin<CGuiPositioningCtrlAg, CGuiBaseAg>::Release;
  using PositioningControlAsync::QueryInterface;

  QString GetPluginName() override { return QLatin1String(STR_POSITIONINGCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Takes the sink off the held service agent, so that no reply reaches this object after its
  /// holder lets it go.
  void PrepFinalRelease() override;
  /// Releases the held service agent.
  virtual void ClearServiceAgent();
  // The callers' part (IGuiPositioningCtrlAg): the base's binding, the velocities and view objects.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  bool SetVelocityUDP(RK_INT32 xRot, RK_INT32 yRot) override;
  bool SetVelocityAsync(RK_INT32 xRot, RK_INT32 yRot) override;
  virtual bool SetPositionAsync(RK_INT32 xRot, RK_INT32 yRot);
  /// Both outputs are written only after the device answered.
  virtual bool GetPositionSync(RK_INT32& xRot, RK_INT32& yRot);
  bool ViewObjectAsync(RK_INT32 xRot, RK_INT32 yRot, RK_INT32 zTran, RK_INT32 radius) override;
  void OnSetVelocityAsync() override;
  /// An error reply to "SetVelocity" reopens the gate.
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;

  /// Binds the service agent of the bound device when none is held or the device agent was reset.
  void SetServiceAgent();
  bool SendVelocityAsync(RK_INT32 xRot, RK_INT32 yRot);
  /// Tests: how long an unanswered "SetVelocity" keeps the gate closed.
  virtual void SetVelocityReplyTimeout(int milliseconds);

 private:
  // Opens the gate and sends the waiting value, if any.
  void ReopenGate(bool bind);
  // The held agent with a reference for the caller, or null.
  ServiceAgent* HeldAgent();
  bool SendThroughPtzService(RK_INT32 xRot, RK_INT32 yRot);
  // Closes the gate and sends; `bind` only on the GUI thread.
  bool SendVelocity(RK_INT32 xRot, RK_INT32 yRot, bool bind);

  bool m_bAgentReset = false;
  bool m_boolSettingVelocity = false;
  bool m_boolSetVelocityWaiting = false;
  RK_INT32 m_xRot = 0;
  RK_INT32 m_yRot = 0;
  ServiceAgent* m_pServiceAgent = nullptr;
  // Guards the gate's flags and values, the time it closed and the held agent's pointer.
  std::mutex m_gateMutex;
  std::chrono::steady_clock::time_point m_gateClosedAt;
  int m_replyTimeoutMs = kDefaultReplyTimeoutMs;
};

#endif
