// GuiLensCtrlAg.h: the lens GUI agent "GuiLensCtrlAg": iris, focus and zoom steps and the automatic
// iris and focus of the bound camera, zoom through the PTZ lock service when it answers.
#ifndef ZT_GUIAGENTS_GUILENSCTRLAG_H
#define ZT_GUIAGENTS_GUILENSCTRLAG_H

#include "LensControlAsync.h"
#include "System/GuiBaseAg.h"
#include "System/RkTypes.h"

#include <mutex>

class ServiceAgent;
class UpnpActionResponse;
class CRkException;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_LENSCTRL_AGENT = "GuiLensCtrlAg";

/// One instance per client. Every lens action is asynchronous and its step code goes unchanged;
/// codes of 3 or more are refused on the framework path. Zoom goes to the system manager's PTZ lock
/// service while it answers. A zoom value offered while another is being sent waits and goes when
/// that send ends without success, on its reply or on its error reply; a newer value replaces it.
/// Steps return false without a device or service agent, the automatic switches true. GUI thread;
/// replies arrive on the reply thread, and the zoom gate is kept under a lock.
class CGuiLensCtrlAg : public ZtPerRequestPlugin<CGuiLensCtrlAg, CGuiBaseAg>, public LensControlAsync {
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

  /// 0 stop, 1 close, 2 open.
  virtual bool IrisAsync(RK_UINT16 openCloseStop);
  /// 0 stop, 1 far, 2 near.
  virtual bool FocusAsync(RK_UINT16 nearFarStop);
  /// 0 stop, 1 the negative zoom axis's direction, 2 the positive one's.
  virtual bool ZoomAsync(RK_UINT16 inOutStop);
  virtual bool AutoFocusAsync(bool boolAutoFocus);
  virtual bool AutoIrisAsync(bool boolAutoIris);
  void OnZoomAsync() override;
  /// An error reply to "Zoom" sends the waiting value, if any.
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;
  /// Takes the sink off the held service agent, so that no reply reaches this object after its
  /// holder lets it go.
  virtual void PrepFinalRelease();
  /// Releases the held service agent.
  virtual void ClearServiceAgent();

  /// Binds the service agent of the bound device when none is held or the device agent was reset.
  void SetServiceAgent();
  bool SendZoomAsync(RK_UINT16 inOutStop);

 private:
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
  // Guards the zoom gate and the held agent's pointer.
  std::mutex m_gateMutex;
};

/// The agent the factory handed out. Its type information lives in the plug-in only, so the
/// sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline CGuiLensCtrlAg* AsLensCtrlAg(IZtPlugin* plugin) {
  return static_cast<CGuiLensCtrlAg*>(plugin);
}

#endif
