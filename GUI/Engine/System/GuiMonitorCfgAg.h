// GuiMonitorCfgAg.h: the monitor configuration GUI agent "GuiMonitorCfgAg": what a monitor shows.
#ifndef ZT_GUIENGINE_GUIMONITORCFGAG_H
#define ZT_GUIENGINE_GUIMONITORCFGAG_H

#include "System/GuiBaseAg.h"
#include "System/MonitorEnums.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"

#include <QList>
#include <QString>

class COnlineDeviceObj;
class IMonitorConfigurationAgent;
class ServiceAgent;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_MONITORCFG_AGENT = "GuiMonitorCfgAg";

/// A digital zoom step's direction.
enum DIGITAL_ZOOM { DZ_OUT = -1, DZ_OFF = 0, DZ_IN = 1 };
/// The direction the zoomed area moves in. The underlying type is fixed (to int, which its values
/// promote to), so that a direction passed that is not listed, which ShiftZoomArea takes as no shift,
/// is still one of the type's.
enum DZ_DIRECTION : int {
  DZ_UP = 0,
  DZ_UP_RIGHT = 1,
  DZ_RIGHT = 2,
  DZ_DOWN_RIGHT = 3,
  DZ_DOWN = 4,
  DZ_DOWN_LEFT = 5,
  DZ_LEFT = 6,
  DZ_UP_LEFT = 7
};

/// The engine's part of the monitor configuration agent, got by name from the factory: a
/// monitor's settings and those of one of its channels, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's class below, whose type information
/// lives above the engine. That class derives from it through IGuiMonitorCfgAg; reach it with
/// AsMonitorKindCfgAgent.
class IGuiMonitorKindCfgAg {
 public:
  virtual ~IGuiMonitorKindCfgAg() = default;
  /// As CGuiMonitorCfgAg::GetConfiguration.
  virtual bool GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType,
                                int& nLayout, int& nTimeFormat, RK_UINT32& nBorderColor,
                                RK_UINT32& nActiveBorderColor, RK_UINT32& nTextColor,
                                RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                                RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                                RK_UINT32& nAlertBlinkRate) = 0;
  /// As CGuiMonitorCfgAg::GetChannelConfiguration.
  virtual bool GetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int& nTimeStampLoc,
                                       int& nNameStampLoc, bool& bDisplayMotion, bool& bDisplayAnalytics,
                                       int& nAlertStampLoc, int& nNameFontSize, int& nDateTimeFontSize,
                                       int& nAlertFontSize) = 0;
};

/// The plug-in the factory handed out for "GuiMonitorCfgAg" as the engine's part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiMonitorKindCfgAg* AsMonitorKindCfgAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiMonitorKindCfgAg*>(plugin);
}

/// What the main view and the devices tab ask of the monitor configuration agent beside the
/// engine's reads: binding the monitor, its settings, layouts and active channel, the camera of a
/// channel and the identification. Each operation is CGuiMonitorCfgAg's of the same name.
///
/// Like its base it has no out-of-line function, so every caller has its type information and the
/// sanitizers' type check follows the calls; the agent's class derives from it. Reach it with
/// AsMonitorCfgAgent.
class IGuiMonitorCfgAg : public IGuiMonitorKindCfgAg {
 public:
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  virtual bool SetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL bAudioEnabled, int nMonitorType,
                                int nLayout, int nTimeFormat, RK_UINT32 nBorderColor,
                                RK_UINT32 nActiveBorderColor, RK_UINT32 nTextColor, RK_UINT32 nTextBkgrdColor,
                                RK_UINT32 nAlertTextColor, RK_UINT32 nAlertTextBkgrdColor,
                                RK_UINT32 nAlertBlinkRate) = 0;
  virtual bool SetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int nTimeStampLoc,
                                       int nNameStampLoc, bool bDisplayMotion, bool bDisplayAnalytics,
                                       int nAlertStampLoc, int nNameFontSize, int nDateTimeFontSize,
                                       int nAlertFontSize) = 0;
  virtual bool GetLayout(COnlineDeviceObj* pDevice, int& nLayout, QList<int>* nLayoutList,
                         bool bWarnUser) = 0;
  virtual bool SetLayout(COnlineDeviceObj* pDevice, int nLayout, int nActiveChannel) = 0;
  virtual bool GetChannelUID(COnlineDeviceObj* pDevice, int nChannel, QString& strCameraUID,
                             bool& bRecorded) = 0;
  virtual bool SetActiveChannel(int nChannel) = 0;
  virtual bool GetActiveChannel(COnlineDeviceObj* pDevice, RK_INT32& nActiveChannel) = 0;
  virtual bool Identify(QString friendlyName) = 0;
};

/// The plug-in the factory handed out for "GuiMonitorCfgAg" as the agent; null for null or for a
/// plug-in under that name that is not the agent, which callers take as missing.
inline IGuiMonitorCfgAg* AsMonitorCfgAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiMonitorCfgAg*>(plugin);
}

/// The monitor configuration agent (plug-in library MonitorConfigGuiAgent, one instance per
/// request): a monitor's settings, layouts, channel overlays, active channel, volume, zoom, alert
/// text, identification and recall, each through synchronous actions of the monitor's
/// MonitorConfiguration service. The operations that bind a device first ask whether the logged-in
/// user may act on it (GetConfiguration for reads, SetConfiguration for the rest): a refusal
/// returns false and sends nothing. A failed action writes "CGuiMonitorCfgAg::<operation> Failed",
/// logs the exception, shows one of the base's device messages and returns false; a missing
/// service agent returns false silently. The plug-in's own class adds the per-request frame; the
/// engine and its views call through the interfaces above, the agent's tests through this class.
/// GUI thread; each action blocks up to 15 s.
class CGuiMonitorCfgAg : public CGuiBaseAg, public IGuiMonitorCfgAg {
 public:
  CGuiMonitorCfgAg();
  ~CGuiMonitorCfgAg() override;
  CGuiMonitorCfgAg(const CGuiMonitorCfgAg&) = delete;
  CGuiMonitorCfgAg& operator=(const CGuiMonitorCfgAg&) = delete;

  /// As the agents' base: the interface's binding is the base's.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }

  /// Writes the monitor-wide settings; the layout is left out for a remote-UI console's monitor
  /// of a model that keeps its own.
  bool SetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL bAudioEnabled, int nMonitorType, int nLayout,
                        int nTimeFormat, RK_UINT32 nBorderColor, RK_UINT32 nActiveBorderColor,
                        RK_UINT32 nTextColor, RK_UINT32 nTextBkgrdColor, RK_UINT32 nAlertTextColor,
                        RK_UINT32 nAlertTextBkgrdColor, RK_UINT32 nAlertBlinkRate) override;
  /// The monitor-wide settings, the current layout and the layouts offered (the list emptied first).
  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType, int& nLayout,
                        int& nTimeFormat, RK_UINT32& nBorderColor, RK_UINT32& nActiveBorderColor,
                        RK_UINT32& nTextColor, RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                        RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                        RK_UINT32& nAlertBlinkRate) override;
  /// Resets the device, then reads back its settings and those of `nChannel`: the channel's result.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType,
                               int& nLayout, int& nTimeFormat, RK_UINT32& nBorderColor,
                               RK_UINT32& nActiveBorderColor, RK_UINT32& nTextColor,
                               RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                               RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                               RK_UINT32& nAlertBlinkRate, int nChannel, int& nTimeStampLoc,
                               int& nNameStampLoc, bool& bDisplayMotion, bool& bDisplayAnalytics,
                               int& nAlertStampLoc, int& nNameFontSize, int& nDateTimeFontSize,
                               int& nAlertFontSize);
  virtual bool GetCurLayout(COnlineDeviceObj* pDevice, MONITOR_CONFIGURATION::LAYOUT& nLayout);
  /// As GetConfiguration's layout part, under the wait cursor; the message only when `bWarnUser`
  /// is set and the main window shows.
  bool GetLayout(COnlineDeviceObj* pDevice, int& nLayout, QList<int>* nLayoutList, bool bWarnUser) override;
  /// SINGLE first makes `nActiveChannel` the active channel.
  bool SetLayout(COnlineDeviceObj* pDevice, int nLayout, int nActiveChannel) override;
  /// The camera a channel shows and whether another device (a recorder) sends its stream.
  bool GetChannelUID(COnlineDeviceObj* pDevice, int nChannel, QString& strCameraUID,
                     bool& bRecorded) override;
  bool GetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int& nTimeStampLoc,
                               int& nNameStampLoc, bool& bDisplayMotion, bool& bDisplayAnalytics,
                               int& nAlertStampLoc, int& nNameFontSize, int& nDateTimeFontSize,
                               int& nAlertFontSize) override;
  /// One channel, or with -1 every channel of every layout the monitor offers (the device itself
  /// takes -1 on a remote-UI console of a model that does).
  bool SetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int nTimeStampLoc, int nNameStampLoc,
                               bool bDisplayMotion, bool bDisplayAnalytics, int nAlertStampLoc,
                               int nNameFontSize, int nDateTimeFontSize, int nAlertFontSize) override;
  /// On the device bound by an earlier operation.
  bool SetActiveChannel(int nChannel) override;
  bool GetActiveChannel(COnlineDeviceObj* pDevice, RK_INT32& nActiveChannel) override;
  /// Shows `friendlyName` on the device bound by an earlier operation.
  bool Identify(QString friendlyName) override;
  virtual bool GetMonitorVolume(COnlineDeviceObj* pDevice, RK_UINT32& nVolume);
  virtual bool SetMonitorVolume(COnlineDeviceObj* pDevice, RK_UINT32 nVolume);
  virtual bool ClearAlertText(COnlineDeviceObj* pDevice, RK_INT32 nChannel);
  /// The service's "Recall", which its agent has no call for; failures are only logged.
  virtual void Recall(COnlineDeviceObj* pDevice);
  /// Zooms `nCountZ` steps in `nValue`'s direction.
  virtual void Zoom(COnlineDeviceObj* pDevice, DIGITAL_ZOOM nValue, int nCountZ);
  /// Moves the zoomed area `nCountX` and `nCountY` steps in `nValue`'s direction (y grows
  /// downwards); an unknown direction sends no movement.
  virtual void ShiftZoomArea(COnlineDeviceObj* pDevice, DZ_DIRECTION nValue, int nCountX, int nCountY);

  /// Fetches the service agent again when the base reports a new device agent.
  void LoadAgent();
  bool GetConfig(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType, int& nLayout,
                 int& nTimeFormat, RK_UINT32& nBorderColor, RK_UINT32& nActiveBorderColor,
                 RK_UINT32& nTextColor, RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                 RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor, RK_UINT32& nAlertBlinkRate);
  bool GetChannelConfig(COnlineDeviceObj* pDevice, int nChannel, int& nTimeStampLoc, int& nNameStampLoc,
                        bool& bDisplayMotion, bool& bDisplayAnalytics, int& nAlertStampLoc,
                        int& nNameFontSize, int& nDateTimeFontSize, int& nAlertFontSize);

 protected:
  /// The bound device's MonitorConfiguration service agent, kept between operations.
  CZtAutoRef<ServiceAgent> m_pAgent;

 private:
  // The agent's monitor view, valid while m_pAgent holds it.
  IMonitorConfigurationAgent* Monitor();
  // The steps before an operation's actions: bind `device` when `bind` is set, load the service
  // agent and give it the session's user id; the monitor view, or null without an agent.
  IMonitorConfigurationAgent* AgentSteps(COnlineDeviceObj* device, bool bind);
};

#endif
