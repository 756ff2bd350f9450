// GuiLensCtrlAg.h: the lens GUI agent "GuiLensCtrlAg": iris, focus and zoom steps and the automatic
// iris and focus of the bound camera, zoom through the PTZ lock service when it answers.
#ifndef ZT_GUIAGENTS_GUILENSCTRLAG_H
#define ZT_GUIAGENTS_GUILENSCTRLAG_H

#include "LensControlAsync.h"
#include "System/GuiBaseAg.h"
#include "System/GuiLensCtrlAg.h"
#include "System/RkTypes.h"

#include <chrono>
#include <deque>
#include <mutex>

class ServiceAgent;
class UpnpActionResponse;
class CRkException;

/// One instance per client. Every lens action is asynchronous and its step code goes unchanged;
/// codes of 3 or more are refused on the framework path. Zoom goes to the system manager's PTZ lock
/// service while it answers. A zoom value offered while another is being sent waits and goes when
/// that send ends without success, on its reply or on its error reply; a newer value replaces it.
/// Iris and focus steps of one camera keep their order: the asynchronous sends may overtake each
/// other on their way, so a step waits for the reply (or error) to the one before it, and a stop
/// never overtakes the move it ends. A reply that never comes holds the next step back for at most
/// kStepReplyWait; of steps held back, the newest kMaxWaitingSteps are kept.
/// Steps return false without a device or service agent, the automatic switches true. GUI thread;
/// replies arrive on the reply thread, and the zoom gate is kept under a lock.
class CGuiLensCtrlAg : public ZtPerRequestPlugin<CGuiLensCtrlAg, CGuiBaseAg>,
                       public IGuiLensCtrlAg,
                       public LensControlAsync {
 public:
  CGuiLensCtrlAg() = default;
  ~CGuiLensCtrlAg() override;
  CGuiLensCtrlAg(const CGuiLensCtrlAg&) = delete;
  CGuiLensCtrlAg& operator=(const CGuiLensCtrlAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtPerRequestPlugin<CGuiLensCtrlAg, CGuiBaseAg>::Release;
  using LensControlAsync::QueryInterface;

  QString GetPluginName() override { return QLatin1String(STR_LENSCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The callers' part (IGuiLensCtrlAg): the base's binding, and the lens.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  COnlineDeviceObj* GetDevice() override { return CGuiBaseAg::GetDevice(); }
  void ClearAgent() override { CGuiBaseAg::ClearAgent(); }
  /// 0 stop, 1 close, 2 open.
  bool IrisAsync(RK_UINT16 openCloseStop) override;
  /// 0 stop, 1 far, 2 near.
  bool FocusAsync(RK_UINT16 nearFarStop) override;
  /// 0 stop, 1 the negative zoom axis's direction, 2 the positive one's.
  bool ZoomAsync(RK_UINT16 inOutStop) override;
  bool AutoFocusAsync(bool boolAutoFocus) override;
  bool AutoIrisAsync(bool boolAutoIris) override;
  void OnZoomAsync() override;
  void OnIrisAsync() override;
  void OnFocusAsync() override;
  /// An error reply to "Zoom", "Iris" or "Focus" sends the waiting value, if any.
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;
  /// Takes the sink off the held service agent, so that no reply reaches this object after its
  /// holder lets it go.
  void PrepFinalRelease() override;
  /// Releases the held service agent.
  void ClearServiceAgent() override;

  /// Binds the service agent of the bound device when none is held or the device agent was reset.
  void SetServiceAgent();
  bool SendZoomAsync(RK_UINT16 inOutStop);

  static constexpr std::size_t kMaxWaitingSteps = 8;
  static constexpr std::chrono::seconds kStepReplyWait{20};
  /// Tests shorten the wait for a lost reply; zero restores kStepReplyWait.
  void SetStepReplyWaitForTesting(std::chrono::milliseconds wait) { m_stepReplyWait = wait; }

 private:
  // One kind of lens step: whether one is on its way, since when, and the steps held back.
  struct StepGate {
    bool inFlight = false;
    std::chrono::steady_clock::time_point sentAt;
    std::deque<RK_UINT16> waiting;
  };
  enum class StepKind { Iris, Focus };
  StepGate& GateOf(StepKind kind) { return kind == StepKind::Iris ? m_irisGate : m_focusGate; }
  // Sends `value` now, or holds it back behind the step on its way.
  bool OfferStep(StepKind kind, RK_UINT16 value);
  // Sends `value`, then, for as long as sends fail (no reply will come), the next held-back step.
  bool SendStep(StepKind kind, RK_UINT16 value);
  // The step on its way was answered: the next held-back one goes.
  void StepAnswered(StepKind kind);
  // Sends `inOutStop`; `bind` only on the GUI thread.
  bool SendZoom(RK_UINT16 inOutStop, bool bind);
  // Sends the waiting value, if any.
  void SendWaitingZoom(bool bind);
  // The held agent with a reference for the caller, or null.
  ServiceAgent* HeldAgent();

  bool m_boolSettingZoom = false;
  bool m_boolSetZoomWaiting = false;
  RK_UINT16 m_inOutStop = 0;
  ServiceAgent* m_pServiceAgent = nullptr;
  StepGate m_irisGate;
  StepGate m_focusGate;
  std::chrono::milliseconds m_stepReplyWait{0};
  // Guards the zoom gate, the step gates and the held agent's pointer.
  std::mutex m_gateMutex;
};

#endif
