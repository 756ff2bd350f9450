// DeviceDiscovery.h: the device manager's listener on the control point: advertisements into the
// discovery map, and the system services' arrivals and departures into the facade.
#ifndef ZT_DMABSTRACT_DEVICEDISCOVERY_H
#define ZT_DMABSTRACT_DEVICEDISCOVERY_H

#include "DeviceExpiry.h"
#include "System/IDiscovery.h"
#include "System/ISystemStatus.h"
#include "System/Zentorr.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>

#include <mutex>
#include <utility>

class CDeviceHealthThread;
class CRegistryThread;
class IZtPlugin;
class ZentorrControlPoint;

/// One advertised device, as the registry thread works it off.
struct DeviceProperties {
  QString deviceType;
  QString deviceLocation;
  QTime deviceExpiration;
  bool deviceOnline = false;
};
using mapDeviceMap = QMap<QString, DeviceProperties>;

/// Discovery. While no system manager is used, every device advertisement and bye-bye is recorded
/// in the discovery map by UDN (the latest wins); search responses always are. The system services'
/// handlers record the services in the facade and post a CSystemDeviceChanged to the message
/// stack. Handlers run on the control point's threads; framework exceptions are logged.
class CDeviceDiscovery : public QObject,
                         public IDiscovery,
                         public Zentorr<DynamicRef<MultiLock>>,
                         public ISystemStatus {
 public:
  /// The console device's description, where the control point's UDN is read.
  static const char* m_strRemoteUIXML;

  CDeviceDiscovery();
  ~CDeviceDiscovery() override;
  CDeviceDiscovery(const CDeviceDiscovery&) = delete;
  CDeviceDiscovery& operator=(const CDeviceDiscovery&) = delete;

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  /// Every id answers with the discovery interface: callers use the typed pointers they hold.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;

  void OnAlive(UpnpDiscovery& discovery) override;
  void OnByeBye(UpnpDiscovery& discovery) override;
  void OnSearchResponse(UpnpDiscovery& discovery) override;
  void OnSearchComplete() override {}
  /// Joins the control point (discovery agent first, status agent last), starts it, then starts
  /// the registry and health threads.
  virtual void Start();
  /// Leaves the control point's discovery (the status agent stays), empties the map, and stops
  /// and joins the registry and health threads.
  virtual void Stop();

  void OnDmAlive(const char* udn, const char* location) override;
  void OnDmByeBye() override;
  void OnArbiterAlive(const char* udn, const char* location) override;
  void OnArbiterByeBye() override;
  void OnSystemLogAlive(const char* udn, const char* location) override;
  void OnSystemLogByeBye() override;
  void OnScriptManagerAlive(const char* udn, const char* location) override;
  void OnScriptManagerByeBye() override;
  void OnNtpServerUpdate(const char*) override {}
  void OnSystemVariableUpdate(const char*, const char*) override {}
  void OnSystemShutdown() override {}
  void OnUserShutdown() override {}
  void OnReloadConfiguration(int*) override {}
  void OnSoftwareUpdate(int*) override {}
  void OnDiagnosticQuery(int, DiagnosticState*) override {}
  void OnDiagnosticSubscription(UpnpEventNotification*) override {}
  void OnClearDiagnostic(int) override {}
  /// Keeps the low 16 bits of the offset in the session store.
  void OnTimeZoneUpdate(int gmtOffset, int second) override;

  /// A copy of the discovery map.
  mapDeviceMap DeviceMap();
  /// Takes the plug-in "ZentorrControlPoint" when none is held.
  void CreateCtrlPt();
  /// Reads the console device's UDN from its description.
  void GetControlPointUdn();
  QString DeviceUdn() const { return m_deviceUdn; }
  bool ReLoginFlag() const { return m_bReLoginFlag; }
  /// The threads discovery owns; null between a Stop and the next Start.
  CRegistryThread* RegistryThread() { return pRegThread; }
  CDeviceHealthThread* HealthThread() { return pDeviceHealth; }
  /// The clock the health thread started by the next Start compares expirations with; tests
  /// give their own.
  void SetHealthClock(ZtTimeOfDayClock clock) { m_healthClock = std::move(clock); }

 protected:
  void customEvent(QEvent*) override {}

 private:
  void Record(UpnpDiscovery& discovery, bool online);
  static void Post(int type, int online);
  ZentorrControlPoint* ControlPoint();
  void StartThreads();
  void StopThreads();

  // Held for one insert or for emptying only.
  std::mutex m_OnlineMutex;
  mapDeviceMap m_mapDeviceOnline;
  IZtPlugin* m_pCtrlPt = nullptr;  // one reference
  // Owned; a stopped thread is replaced by a fresh one at the next Start.
  CRegistryThread* pRegThread = nullptr;
  CDeviceHealthThread* pDeviceHealth = nullptr;
  bool m_bReLoginFlag = false;
  QString m_deviceUdn;
  ZtTimeOfDayClock m_healthClock;
};

#endif
