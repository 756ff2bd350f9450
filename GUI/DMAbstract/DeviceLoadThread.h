// DeviceLoadThread.h: restores the logged-in user's saved device list into the online list.
#ifndef ZT_DMABSTRACT_DEVICELOADTHREAD_H
#define ZT_DMABSTRACT_DEVICELOADTHREAD_H

#include "System/DeviceEvents.h"
#include "System/ThreadCleanup.h"

#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <mutex>

class CDMAbstract;
class IZtPlugin;
class QDataStream;
class QTime;

/// Reads "Packages/UserConfigs/<user>/DevicesOnline.dat" once and rebuilds one device object per
/// record, reporting progress to "MainWindow" with CUpdateStatusBar events. At the end of every
/// run the facade takes the saved sequence numbers over (only after a complete load), the local
/// store's devices-loaded flag is set and the session store gets one CDeviceListUpdated
/// (ZT_ALL_TYPES).
class CDeviceLoadThread : public CZtThread {
 public:
  /// The saved-list version this thread reads.
  static constexpr const char* kVersion = "8";
  /// Seconds a loaded device stays before it counts as gone, unless the runtime configuration
  /// says otherwise.
  static constexpr int kDefaultRenewalInterval = 1800;

  /// `fromRegistry`: with a system manager the run ends by fetching its registry's device list
  /// (every device, or those changed since the saved number), which also starts the application of
  /// its change events.
  explicit CDeviceLoadThread(bool fromRegistry = false);
  ~CDeviceLoadThread() override;
  CDeviceLoadThread(const CDeviceLoadThread&) = delete;
  CDeviceLoadThread& operator=(const CDeviceLoadThread&) = delete;

  /// Ends the load after the current record; `pWait` is woken when the run has ended. Returns at
  /// once.
  void Stop(QWaitCondition* pWait);
  /// Reports a failed load on the status bar; the facade's sequence numbers become 0.
  virtual void OnFailure();

 protected:
  void run() override;

 private:
  bool Continue();
  // Steps through the open saved list; `*mainWindow` holds the main window once loading began.
  void Load(QDataStream& in, CDMAbstract* dm, int renewalInterval, IZtPlugin** mainWindow);
  // One record into the online list; false when the record could not be read whole.
  bool LoadRecord(QDataStream& in, CDMAbstract* dm, const QTime& expiration);

  QWaitCondition* m_pWait = nullptr;
  std::mutex m_ContinueMutex;
  bool m_bContinue = true;
  const bool m_bFromRegistry;
};

#endif
