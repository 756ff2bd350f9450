// GuiBaseAg.h: the base of the GUI agents, which act on the services of one bound device.
#ifndef ZT_GUIENGINE_GUIBASEAG_H
#define ZT_GUIENGINE_GUIBASEAG_H

#include "GuiAgentBaseExport.h"
#include "System/ZtPlugin.h"

#include <QDateTime>
#include <QString>

class COnlineDeviceObj;
class DeviceAgent;
class ServiceAgent;

/// Base of the GUI agents (libGuiAgentBase): binds the agent to one device object, caches the
/// framework's device agent of that device for `GetDeviceAgentTTL()` seconds from the last
/// binding, holds attempts back for `GetDeviceAgentRetryTTW()` seconds after a failed one (an
/// offline device, an empty UID or location, an unanswered echo request), hands out the device's
/// service agents with the session's user id set, turns service names into service types or ids
/// and writes the two operator messages about a device that cannot be reached or configured.
/// Agents derive from it through ZtProcessWidePlugin or ZtPerRequestPlugin, so one pointer is
/// both the plug-in and the base. GUI thread.
///
/// Set by the base and never cleared by it, `m_bDeviceAgentReset` tells the derived agent that
/// the device agent was replaced or dropped: it fetches its service agents again and clears it.
class GUIAGENTBASE_EXPORT CGuiBaseAg : public IZtPlugin, public CUIDevice {
 public:
  CGuiBaseAg();
  ~CGuiBaseAg() override;
  CGuiBaseAg(const CGuiBaseAg&) = delete;
  CGuiBaseAg& operator=(const CGuiBaseAg&) = delete;

  /// Binds `device` (null allowed); drops the cached device agent unless it is the device
  /// already bound, by pointer and UID, within the time-to-live.
  void SetDevice(COnlineDeviceObj* device) override;
  COnlineDeviceObj* GetDevice() override { return CUIDevice::GetDevice(); }
  bool hasDevice() override { return CUIDevice::hasDevice(); }
  /// The configuration-failure message (80004) about `device`; false without a device or
  /// while the console is not running.
  virtual bool DisplayCfgMessageLog(COnlineDeviceObj* device);
  /// The command-failure message (80000) about `device`; false as above.
  virtual bool DisplayMessageLog(COnlineDeviceObj* device);
  /// Releases the cached device agent; timers and the reset flag stay.
  virtual void ClearAgent();
  /// The device agent of an explicit UDN and location, when none is cached. Throws CRkException.
  virtual void SetAgent(QString strUDN, QString strLocation);
  /// The device agent of the bound device, when none is cached and no failed attempt ended within
  /// the retry wait; the device must be online and answer one echo request. Throws CRkException.
  virtual void SetAgent();
  /// The agent of the bound device's embedded base device ("VARNO_BASE"), when none is cached.
  virtual void SetVarnoBaseAgent();
  /// Clears the cache, then takes the agent of the embedded base device of `strDeviceUdn`.
  virtual void SetVarnoBaseAgent(const QString& strDeviceUdn, const QString& strDeviceLocation);
  /// The cached device's service agent for a service type or id, with the session's user id set
  /// (one reference for the caller); null without a device agent or when the lookup failed.
  virtual ServiceAgent* GetServiceAgent(QString type);
  virtual QString GetVideoOutputServiceID(QString strDeviceUID);
  virtual QString GetAudioOutputServiceID(QString strDeviceUID);
  virtual QString GetAudioInputServiceID(QString strDeviceUID);

  /// Service types: the data store's type for the short name, else the default.
  virtual QString GetVideoOutputService();
  virtual QString GetVideoInputService();
  virtual QString GetRecordingScheduleService();
  virtual QString GetMenuControlService();
  virtual QString GetPositioningControlService();
  virtual QString GetLensControlService();
  virtual QString GetScriptControlService();
  virtual QString GetScriptScheduleService();
  virtual QString GetScriptRepositoryService();
  virtual QString GetAlarmConfigurationService();
  virtual QString GetNVRConfigurationService();
  virtual QString GetQVRInformation();
  virtual QString GetSyncEventService();
  virtual QString GetVAConfigurationService();
  virtual QString GetCameraConfigurationService();
  virtual QString GetDecoderConfigurationService();
  virtual QString GetTXRDecoderConfigurationService();
  virtual QString GetEncoderConfigurationService();
  virtual QString GetWirelessConfigurationService();
  virtual QString GetRelayControlService();
  virtual QString GetAlarmRelayService();
  virtual QString GetMonitorConfigurationService();
  virtual QString GetSoftwareUpdateService();
  virtual QString GetCombinedEventCfgService();
  virtual QString GetSystemLogService();
  virtual QString GetDiagnosticReportingService();
  virtual QString GetAlarmArrayConfigurationService();
  virtual QString GetRelayArrayConfigurationService();
  virtual QString GetStreamConfigurationService();
  virtual QString GetFileServerService();
  virtual QString GetUpnpService();
  virtual QString GetStreamControlService();

  /// Stores `pDeviceAgent` with a reference of its own and sets the reset flag; an agent already
  /// cached is not released (call ClearAgent first).
  virtual void SetDeviceAgentPtr(DeviceAgent* pDeviceAgent);
  /// The cached device agent, no reference added.
  virtual DeviceAgent* GetDeviceAgentPtr();
  virtual void SetDeviceAgentTTL(int nSecondsToLive);
  virtual int GetDeviceAgentTTL();
  virtual void SetDeviceAgentRetryTTW(int nSecondsToWait);
  virtual int GetDeviceAgentRetryTTW();

 protected:
  DeviceAgent* m_pDeviceAgent = nullptr;
  QDateTime m_deviceAgentTimer;
  QDateTime m_deviceAgentRetryTimer;
  int m_deviceAgentTTL = 30;
  int m_deviceAgentRetryTTW = 30;
  bool m_bDeviceAgentReset = false;

 private:
  // The UID the device had when it was bound: a new object at a freed object's address is
  // another device.
  QString m_strBoundUid;
};

#endif
