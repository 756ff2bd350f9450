// ThreadCleanup.h: deferred deletion of threads that end on their own, and threads whose deletion
// waits for their end.
#ifndef ZT_GUIENGINE_THREADCLEANUP_H
#define ZT_GUIENGINE_THREADCLEANUP_H

#include "GuiEngineExport.h"

#include <QThread>

#include <memory>
#include <mutex>

class ZtThreadExit;

class GUIENGINE_EXPORT CThreadCleanup {
 public:
  static CThreadCleanup* Instance();
  /// Deletes `thread` on the GUI thread once it has finished; any thread may call, the thread
  /// itself too, from its last steps (nothing may follow but its return).
  void DeleteThread(QThread* thread);

 private:
  CThreadCleanup() = default;
};

/// A QThread whose deletion after it has finished waits until its last run's thread has exited,
/// Qt's own last steps of it included. QThread::wait alone orders those steps before the deletion only under
/// Qt's own lock, which the race checker cannot see, so a thread deleted after it had finished was reported
/// as a race of Qt's wait condition; the exit is told here in an order the checker sees.
class GUIENGINE_EXPORT CZtThread : public QThread {
 public:
  explicit CZtThread(QObject* parent = nullptr);
  ~CZtThread() override;
  CZtThread(const CZtThread&) = delete;
  CZtThread& operator=(const CZtThread&) = delete;

 private:
  std::mutex m_exitLock;
  std::shared_ptr<ZtThreadExit> m_exit;
};

#endif
