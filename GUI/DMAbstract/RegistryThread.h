// RegistryThread.h: works off the discovery map: devices taken online from their descriptions,
// refreshed, or taken offline.
#ifndef ZT_DMABSTRACT_REGISTRYTHREAD_H
#define ZT_DMABSTRACT_REGISTRYTHREAD_H

#include "DeviceDiscovery.h"
#include "DeviceExpiry.h"
#include "System/ThreadCleanup.h"

#include <QMap>
#include <QString>
#include <QThread>
#include <QTime>
#include <QWaitCondition>

#include <atomic>
#include <mutex>
#include <string>

class CMsgStack;
class COnlineDeviceObj;
class IZtPlugin;
class QDomDocument;

/// One entry of the discovery map every 10 ms at most: a device that is online is made (with its
/// embedded devices) from its description, or refreshed when known; a device that has gone is
/// set OFFLINE with its embedded devices. The thread remembers at which description URL it took
/// each UDN online.
class CRegistryThread : public CZtThread {
 public:
  CRegistryThread(mapDeviceMap* mapDeviceOnline, std::mutex* DeviceOnlineMutex);
  ~CRegistryThread() override;
  CRegistryThread(const CRegistryThread&) = delete;
  CRegistryThread& operator=(const CRegistryThread&) = delete;

  /// Forgets where `strUDN` was taken online; on the thread or while it does not run.
  virtual void RemoveDevice(const QString& strUDN);
  /// Sets the device and its embedded devices OFFLINE.
  virtual void DeviceOffline(const QString& deviceUdn);
  /// Ends the loop after the current entry; `pWait` is woken when it has ended. Returns at once.
  virtual void Stop(QWaitCondition* pWait);

  void CreateCtrlPt();
  /// The parsed description at `location` (the caller owns it), or null.
  QDomDocument* GetDeviceDescription(const QString& location);
  /// Makes or refreshes the object of `strUDN` from the description; deletes `domDevice`.
  bool AddDeviceToDevicesOnline(const QString& strUDN, const QString& strDeviceURLBase,
                                const QTime& expirationTime, QDomDocument* domDevice);
  /// Moves the device's expiration forward, never back.
  void UpdateDeviceExpiration(COnlineDeviceObj* pDevice, const QTime& expirationTime);
  /// Works off the first entry of the discovery map, when there is one.
  void WorkOffEntry();
  /// The description URL the thread took `udn` online at; null when it did not.
  QString RecordedLocation(const QString& udn) const { return m_mapDeviceOnlineRT.value(udn); }

 protected:
  void run() override;
  /// The description text at `location`, read a byte per character; empty when none came.
  virtual QString FetchDescription(const QString& location);

 private:
  bool Continue();

  mapDeviceMap* m_mapDeviceOnlineDD;
  std::mutex* m_OnlineMutexDD;
  QMap<QString, QString> m_mapDeviceOnlineRT;
  QWaitCondition* m_pWait = nullptr;
  IZtPlugin* m_pCtrlPt = nullptr;                  // one reference
  [[maybe_unused]] CMsgStack* MsgStack = nullptr;  // taken at construction, as the engine's threads do
  std::mutex m_ContinueMutex;
  // Written under m_ContinueMutex; read without it inside one entry's work, as a hint to stop early.
  std::atomic<bool> m_bContinue{true};
};

#endif
