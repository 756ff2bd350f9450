// DeviceHealthThread.h: takes the devices whose advertisements have lapsed offline, with their
// embedded devices.
#ifndef ZT_DMABSTRACT_DEVICEHEALTHTHREAD_H
#define ZT_DMABSTRACT_DEVICEHEALTHTHREAD_H

#include "DeviceExpiry.h"
#include "System/ThreadCleanup.h"

#include <QThread>
#include <QWaitCondition>

#include <mutex>
#include <utility>

class CMsgStack;
class CDMAbstract;

/// Walks the online list every 100 ms while no system manager is used and sets each expired device
/// that is not offline yet OFFLINE, with its embedded devices; its expiration then reads the
/// marker 00:00:00.000.
class CDeviceHealthThread : public CZtThread {
 public:
  CDeviceHealthThread();
  ~CDeviceHealthThread() override;
  CDeviceHealthThread(const CDeviceHealthThread&) = delete;
  CDeviceHealthThread& operator=(const CDeviceHealthThread&) = delete;

  /// Ends the loop after the current pass; `pWait` is woken when it has ended. Returns at once.
  void Stop(QWaitCondition* pWait);
  /// The clock expirations are compared with (the local time of day unless set); before start.
  void SetClock(ZtTimeOfDayClock clock) { m_clock = std::move(clock); }
  /// One walk over the online list.
  void Pass(CDMAbstract* dm);

 protected:
  void run() override;

 private:
  bool Continue();

  QWaitCondition* m_pWait = nullptr;
  [[maybe_unused]] CMsgStack* MsgStack = nullptr;  // taken at construction, as the engine's threads do
  std::mutex m_ContinueMutex;
  bool m_bContinue = true;
  ZtTimeOfDayClock m_clock;
};

#endif
