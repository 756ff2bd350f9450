// MonitorConfigRoad.h: what the monitor agent's road device manager asks of the test host.
#ifndef ZT_GUIAGENTS_MONITORCONFIGROAD_H
#define ZT_GUIAGENTS_MONITORCONFIGROAD_H

/// Exported by the host: 1 grants the access check asked, 0 refuses it.
inline constexpr const char* kMonitorRoadGrant = "MonitorRoadGrant";
using MonitorRoadGrantFn = int (*)();

#endif
