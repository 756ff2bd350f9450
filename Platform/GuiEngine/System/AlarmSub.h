// AlarmSub.h: the console's alarm subscription.
#ifndef ZT_GUIENGINE_ALARMSUB_H
#define ZT_GUIENGINE_ALARMSUB_H

#include "GuiEngineExport.h"

#include <atomic>

/// The alarm subscription; idle until started.
class GUIENGINE_EXPORT CAlarmSub {
 public:
  static CAlarmSub* Instance();
  void Start() { m_started.store(true); }
  bool IsStarted() const { return m_started.load(); }

 private:
  CAlarmSub() = default;
  std::atomic<bool> m_started{false};
};

#endif
