// PtzLockDefaults.h: the session's copy of the operators' PTZ lock defaults as the system
// configuration holds them: the lock time and the entry of its unit (0 seconds, 1 minutes, 2 hours).
// Both are 0 until set. Any thread.
#ifndef ZT_GUIENGINE_PTZLOCKDEFAULTS_H
#define ZT_GUIENGINE_PTZLOCKDEFAULTS_H

#include "GuiEngineExport.h"

namespace ZtPtzLockDefaults {
GUIENGINE_EXPORT int GetLockTime();
GUIENGINE_EXPORT void SetLockTime(int time);
GUIENGINE_EXPORT int GetLockUnit();
GUIENGINE_EXPORT void SetLockUnit(int unit);
}  // namespace ZtPtzLockDefaults

#endif
