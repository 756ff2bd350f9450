// MonitorConfigRoad.h: what the monitor agent's road fixtures ask of the test host.
#ifndef ZT_GUIAGENTS_MONITORCONFIGROAD_H
#define ZT_GUIAGENTS_MONITORCONFIGROAD_H

class ZentorrControlPoint;

/// Exported by the host: the bench's control point (no reference), or null.
inline constexpr const char* kMonitorRoadControlPoint = "MonitorRoadControlPoint";
using MonitorRoadControlPointFn = ZentorrControlPoint* (*)();
/// Exported by the host: 1 grants the access check asked, 0 refuses it.
inline constexpr const char* kMonitorRoadGrant = "MonitorRoadGrant";
using MonitorRoadGrantFn = int (*)();

#endif
