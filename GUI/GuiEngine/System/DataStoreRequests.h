// DataStoreRequests.h: requests the data store passes on to the module that keeps the recording
// schedules: a camera whose motion pre- or post-alarm times changed needs its motion schedules
// sent again, an alarm input whose times changed needs its alarm schedules sent again, and an alarm
// input's new cameras change which cameras its schedules cover. Kept beside CDataStore so that its
// many includers stay as they are.
#ifndef ZT_GUIENGINE_DATASTOREREQUESTS_H
#define ZT_GUIENGINE_DATASTOREREQUESTS_H

#include "GuiEngineExport.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ZtDataStoreRequests {
/// Asks for the motion schedules of the camera `udn` to be updated (`reload`: read them from the
/// recorder again). Without a handler nothing happens. GUI thread.
GUIENGINE_EXPORT void UpdateMotionSchedules(const QString& udn, bool reload);
/// The schedule keeper's handler; an empty one takes it away.
GUIENGINE_EXPORT void SetMotionScheduleHandler(std::function<void(const QString&, bool)> handler);
/// Asks for the alarm schedules of input `index` of the alarm array `udn` to be updated. Without a
/// handler nothing happens. GUI thread.
GUIENGINE_EXPORT void UpdateAlarmSchedules(const QString& udn, int index);
GUIENGINE_EXPORT void SetAlarmScheduleHandler(std::function<void(const QString&, int)> handler);
/// Tells that input `index` of the alarm array `udn` now has the cameras `now` (it had `before`).
GUIENGINE_EXPORT void AlarmCamerasChanged(const QString& udn, int index, const QStringList& before,
                                          const QStringList& now);
GUIENGINE_EXPORT void SetAlarmCamerasHandler(
    std::function<void(const QString&, int, const QStringList&, const QStringList&)> handler);
}  // namespace ZtDataStoreRequests

#endif
