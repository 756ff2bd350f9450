// SysCfgStartDefaults.h: the system configuration values the console takes from the system manager
// when it starts, so that what the installation holds is what the console uses and shows before
// anyone opens the system page: the mail server and the operators' PTZ lock defaults.
#ifndef ZT_GUIENGINE_SYSCFGSTARTDEFAULTS_H
#define ZT_GUIENGINE_SYSCFGSTARTDEFAULTS_H

#include "GuiEngineExport.h"

class IDMAbstract;

namespace ZtSysCfgStartDefaults {
/// Reads "SYS_CFG_SmtpAddr" into CSysCfgPreferences and "SYS_CFG_PTZLockCB", then
/// "SYS_CFG_PTZLockTime", into ZtPtzLockDefaults. Does nothing without a device manager or while
/// it does not answer. A key without a value leaves what the console holds. A unit that is not
/// 0, 1 or 2, or a time that is no decimal number of at least 1, is left out and logged; a time
/// above its unit's most (72 hours) is taken as that most, as the system page shows it.
GUIENGINE_EXPORT void Load(IDMAbstract* dm);
/// The most a lock time may count in `unit`: 259200 seconds, 4320 minutes or 72 hours.
GUIENGINE_EXPORT int MaxLockTime(int unit);
}  // namespace ZtSysCfgStartDefaults

#endif
