// DataStoreRequests.h: requests the data store passes on to the module that keeps the recording
// schedules: a camera whose motion pre- or post-alarm times changed needs its motion schedules
// sent again. Kept beside CDataStore so that its many includers stay as they are.
#ifndef ZT_GUIENGINE_DATASTOREREQUESTS_H
#define ZT_GUIENGINE_DATASTOREREQUESTS_H

#include "GuiEngineExport.h"

#include <QString>

#include <functional>

namespace ZtDataStoreRequests {
/// Asks for the motion schedules of the camera `udn` to be updated (`reload`: read them from the
/// recorder again). Without a handler nothing happens. GUI thread.
GUIENGINE_EXPORT void UpdateMotionSchedules(const QString& udn, bool reload);
/// The schedule keeper's handler; an empty one takes it away.
GUIENGINE_EXPORT void SetMotionScheduleHandler(std::function<void(const QString&, bool)> handler);
}  // namespace ZtDataStoreRequests

#endif
