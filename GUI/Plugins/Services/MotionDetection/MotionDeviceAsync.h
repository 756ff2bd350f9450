// MotionDeviceAsync.h: the motion editor's link to one camera's MotionDetection service: the
// device-agent look-up, the service's requests, and every step and reply handed to the editor as a
// posted status event.
#ifndef ZT_SERVICES_MOTIONDEVICEASYNC_H
#define ZT_SERVICES_MOTIONDEVICEASYNC_H

#include "ControlAsync.h"
#include "System/GuiEvents.h"
#include "System/IMotionDetectionAsync.h"
#include "System/ZtAutoRef.h"

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class CGetDeviceAgentAsync;
class COnlineDeviceObj;
class DeviceAgent;
class IMotionDetectionAgent;
class IZtPlugin;
class MDConfig;
class MDRegion;
class MDRegionList;
class ServiceAgent;

enum CMOTIONDEVICEASYNC_STATUS : unsigned {
  CMOTIONDEVICEASYNC_STATUS_UNKNOWN = 0,
  CMOTIONDEVICEASYNC_STATUS_NONE = 1,
  CMOTIONDEVICEASYNC_STATUS_ERROR = 2,
  CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE = 3,
  CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL = 4,
  CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE_FAILED = 5,
  CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY = 6,
  CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL = 7,
  CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY_FAILED = 8,
  CMOTIONDEVICEASYNC_STATUS_INIT_FAILED = 9,
  CMOTIONDEVICEASYNC_STATUS_INIT_SUCCESSFUL = 10,
  CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS = 11,
  CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL = 12,
  CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS_FAILED = 13,
  CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS = 14,
  CMOTIONDEVICEASYNC_STATUS_SET_REGIONS_SUCCESSFUL = 15,
  CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS_FAILED = 16,
  CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED = 17,
  CMOTIONDEVICEASYNC_STATUS_SET_ENABLED_SUCCESSFUL = 18,
  CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED_FAILED = 19,
  CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED = 20,
  CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL = 21,
  CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED_FAILED = 22,
  CMOTIONDEVICEASYNC_STATUS_CONNECTING = 23,
  CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS = 24,
  CMOTIONDEVICEASYNC_STATUS_CLEAR_REGIONS_SUCCESSFUL = 25,
  CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS_FAILED = 26,
  CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS = 27,
  CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL = 28,
  CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS_FAILED = 29,
  CMOTIONDEVICEASYNC_STATUS_COMMAND_FAILED = 30,
  CMOTIONDEVICEASYNC_STATUS_INVALID_GRID_SIZE = 31,
  CMOTIONDEVICEASYNC_STATUS_MAX = 32
};

/// A status of the binding `m_uniqueId` (type 1923), with what the reply that gave it carried. The
/// replies arrive on the framework's reply thread, where the agent releases its region list after
/// the callback: the event carries copies, which the editor takes on the GUI thread.
class CMotionDeviceUpdateEvent : public QEvent {
 public:
  CMotionDeviceUpdateEvent(unsigned status, unsigned uniqueId)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kMotionDeviceStatus)),
        m_status(status),
        m_uniqueId(uniqueId) {}
  ~CMotionDeviceUpdateEvent() override;
  CMotionDeviceUpdateEvent(const CMotionDeviceUpdateEvent&) = delete;
  CMotionDeviceUpdateEvent& operator=(const CMotionDeviceUpdateEvent&) = delete;

  unsigned m_status;
  unsigned m_uniqueId;
  // The reply's values, by status: grid size (rows, columns), maximum sensitivity or regions
  // (m_value), enabled flag, and the regions (one reference of the event's, or none).
  unsigned m_rows = 0;
  unsigned m_columns = 0;
  unsigned m_value = 0;
  bool m_enabled = false;
  MDRegionList* m_pRegions = nullptr;
};

/// The agent's default result sink: every callback does nothing.
class MotionDetectionAsync : public ControlAsync, public IMotionDetectionAsync {
 public:
  using ControlAsync::QueryInterface;
  void OnSetEnabledAsync() override {}
  void OnGetEnabledAsync(int /*enabled*/) override {}
  void OnSetMDRegionsAsync() override {}
  void OnGetMDRegionsAsync(MDRegionList* /*regions*/) override {}
  void OnClearMDRegionsAsync() override {}
  void OnGetGridSizeAsync(unsigned /*rows*/, unsigned /*columns*/) override {}
  void OnGetMaxSensitivityAsync(unsigned /*maxSensitivity*/) override {}
  void OnGetMaxRegionsAsync(unsigned /*maxRegions*/) override {}
  void OnGetMDConfigurationAsync(MDConfig* /*config*/) override {}
  void OnSetMDConfigurationAsync() override {}
  void OnResetMDConfigurationAsync() override {}
  void OnGetAlarmStateAsync(int /*alarmState*/) override {}

  /// Out pointer, then IMotionDetectionAsync, IControlAsync, the empty GUID, IZentorr.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

/// Binds to one camera at a time (`SetAgent`) and sends its requests; each request sets its
/// in-progress status first, each reply or failure the status that ends it. Statuses are posted to
/// the receiver given to `Init`, each with the binding id current when it was set.
class CMotionDeviceAsync : public QObject, public MotionDetectionAsync {
  Q_OBJECT

 public:
  CMotionDeviceAsync();
  ~CMotionDeviceAsync() override;
  CMotionDeviceAsync(const CMotionDeviceAsync&) = delete;
  CMotionDeviceAsync& operator=(const CMotionDeviceAsync&) = delete;

  void Init(QObject* receiver) { m_pParent = receiver; }
  /// 1 once the look-up runs; -1 without a base URL, -5 without a control point (INIT_FAILED
  /// posted for both), or the framework's code.
  int SetAgent(COnlineDeviceObj* device, unsigned uniqueId);
  void ClearAgent();
  void ClearGetDeviceAsync();
  bool HasAgent() const { return m_pMotionAgent != nullptr; }
  unsigned GetUniqueId() const { return m_uniqueId.load(); }
  CMOTIONDEVICEASYNC_STATUS GetStatus() const {
    return static_cast<CMOTIONDEVICEASYNC_STATUS>(m_status.load());
  }

  void GetGridSize();
  void GetMaxSensitivity();
  void GetMaxRegions();
  void GetMDRegions();
  void SetMDRegions(MDRegionList* regions);
  void ClearMDRegions();
  void GetEnabled();
  void SetEnabled(bool enabled);

  void OnGetGridSizeAsync(unsigned rows, unsigned columns) override;
  void OnGetMaxSensitivityAsync(unsigned maxSensitivity) override;
  void OnGetMaxRegionsAsync(unsigned maxRegions) override;
  void OnGetMDRegionsAsync(MDRegionList* regions) override;
  void OnGetEnabledAsync(int enabled) override;
  void OnSetEnabledAsync() override;
  void OnSetMDRegionsAsync() override;
  void OnClearMDRegionsAsync() override;
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;

  void SetStatus(CMOTIONDEVICEASYNC_STATUS status);

  /// -1 while unbound; else 1 and a new value object (one reference for the caller), or the
  /// loader's failure code.
  int AllocMDRegionList(MDRegionList** list);
  int AllocMDRegion(MDRegion** region);
  int FreeMDRegionList(MDRegionList* list);
  int FreeMDRegion(MDRegion* region);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void Post(CMotionDeviceUpdateEvent* event);
  void Bind(DeviceAgent* agent);

  QObject* m_pParent = nullptr;
  DeviceAgent* m_pDeviceAgent = nullptr;
  // The service agent held, and its motion detection view the calls go through: the agent's own
  // class stays in its plug-in.
  ServiceAgent* m_pMotionService = nullptr;
  IMotionDetectionAgent* m_pMotionAgent = nullptr;
  IZtPlugin* m_pZentorrControlPoint = nullptr;
  QString m_strServiceType;
  COnlineDeviceObj* m_pDevice = nullptr;
  std::atomic<unsigned> m_uniqueId{0};
  std::atomic<unsigned> m_status{CMOTIONDEVICEASYNC_STATUS_UNKNOWN};
  QMutex m_setAgentMutex;
  CGetDeviceAgentAsync* m_pGetDeviceAgentAsync = nullptr;
};

#endif
