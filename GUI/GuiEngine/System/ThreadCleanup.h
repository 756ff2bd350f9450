// ThreadCleanup.h: deferred deletion of threads that end on their own.
#ifndef ZT_GUIENGINE_THREADCLEANUP_H
#define ZT_GUIENGINE_THREADCLEANUP_H

#include "GuiEngineExport.h"

class QThread;

class GUIENGINE_EXPORT CThreadCleanup {
 public:
  static CThreadCleanup* Instance();
  /// Deletes `thread` on the GUI thread once it has finished; any thread may call, the thread
  /// itself too, from its last steps (nothing may follow but its return).
  void DeleteThread(QThread* thread);

 private:
  CThreadCleanup() = default;
};

#endif
