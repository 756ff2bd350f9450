// AlarmSub.cpp: the process-wide alarm subscription.
#include "System/AlarmSub.h"

CAlarmSub* CAlarmSub::Instance() {
  static CAlarmSub* sub = new CAlarmSub();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return sub;
}
