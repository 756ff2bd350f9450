// AlarmLoggingThread.h: the alarm tab's log of acknowledged and cleared alarms. The GUI thread queues
// one entry per alarm; a worker of low priority writes each to the system log, one every 100 ms,
// and clears the device diagnostic that raised it.
#ifndef ZT_ALARM_ALARMLOGGINGTHREAD_H
#define ZT_ALARM_ALARMLOGGINGTHREAD_H

#include "System/RkTypes.h"
#include "System/ZtAutoDeletePtrList.h"
#include "System/ThreadCleanup.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>

class COnlineDeviceObj;

/// One queued action.
class CAlarmLoggingData {
 public:
  CAlarmLoggingData() = default;
  CAlarmLoggingData(const CAlarmLoggingData&) = delete;
  CAlarmLoggingData& operator=(const CAlarmLoggingData&) = delete;
  virtual ~CAlarmLoggingData() = default;
  virtual void SetDevice(COnlineDeviceObj* device) { m_pDevice = device; }
  virtual COnlineDeviceObj* GetDevice() { return m_pDevice; }
  virtual void SetDefaultText(QString text) { m_strDefaultText = text; }
  virtual QString GetDefaultText() { return m_strDefaultText; }
  virtual void SetClearedFlag(bool cleared) { m_bClearedFlag = cleared; }
  virtual bool GetClearedFlag() { return m_bClearedFlag; }
  virtual void SetDiagID(RK_INT32 id) { m_DiagId = id; }
  virtual RK_INT32 GetDiagID() { return m_DiagId; }

 private:
  COnlineDeviceObj* m_pDevice = nullptr;
  QString m_strDefaultText;
  bool m_bClearedFlag = false;
  RK_INT32 m_DiagId = -1;
};

/// The worker. It runs until the application stops running or its owner asks it to stop.
class CAlarmLoggingThread : public CZtThread {
 public:
  CAlarmLoggingThread() = default;
  CAlarmLoggingThread(const CAlarmLoggingThread&) = delete;
  CAlarmLoggingThread& operator=(const CAlarmLoggingThread&) = delete;

  void run() override;
  virtual void SetMutex(QMutex* mutex) { m_pMutex = mutex; }
  virtual void SetList(ZtAutoDeletePtrList<CAlarmLoggingData>* list) { m_pAlarmLogList = list; }
  /// Asked by the owner before the queue goes: the loop ends at its next look.
  void RequestStop() { m_bStop.store(true); }
  /// Whether the thread, seeing the application end, handed itself to the deferred deletion.
  bool HandedOver() const { return m_bHandedOver.load(); }

  /// Writes the action's system-log entry through the control point.
  static void LogAction(QString strText, COnlineDeviceObj* pDevice, bool bCleared);
  /// Clears the device's diagnostic `diagId` through its diagnostic-reporting agent.
  static void ClearAlarm(COnlineDeviceObj* pDevice, RK_INT32 diagId);

 private:
  ZtAutoDeletePtrList<CAlarmLoggingData>* m_pAlarmLogList = nullptr;
  QMutex* m_pMutex = nullptr;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bHandedOver{false};
};

/// The queue, its lock and its worker, as the alarm tab keeps them: nothing exists until the first
/// action is queued while the application runs. Going, it stops the worker and waits for it before
/// the queue and the lock go; entries not yet handled are dropped, their number logged.
class CAlarmLogQueue {
 public:
  CAlarmLogQueue() = default;
  CAlarmLogQueue(const CAlarmLogQueue&) = delete;
  CAlarmLogQueue& operator=(const CAlarmLogQueue&) = delete;
  ~CAlarmLogQueue();

  /// Queues one action (GUI thread); nothing while the application is not running.
  void UpdateLogActionThread(QString strDefaultText, COnlineDeviceObj* pDevice, bool bCleared,
                             RK_INT32 diagID);
  /// Entries waiting, for the tests.
  int Pending();
  CAlarmLoggingThread* Thread() const { return m_pAlarmLogThread.data(); }

 private:
  ZtAutoDeletePtrList<CAlarmLoggingData>* m_pAlarmLogList = nullptr;
  QMutex* m_pAlarmLogListMutex = nullptr;
  // Cleared when the deferred deletion took a thread that ended with the application.
  QPointer<CAlarmLoggingThread> m_pAlarmLogThread;
  bool m_bThreadMade = false;
};

#endif
