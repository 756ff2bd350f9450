// AlarmWorkspaceService.h: the view service of the alarm page ("VSrvAlarmWorkspacePlugin"), as the
// torn-off tab window reaches it by name: told that the window holding the page moved.
#ifndef ZT_GUIENGINE_ALARMWORKSPACESERVICE_H
#define ZT_GUIENGINE_ALARMWORKSPACESERVICE_H

#include "System/ZtViewService.h"

class CZtAlarmWorkspaceService : public IZtViewService {
 public:
  /// The torn-off window holding the alarm page moved: the page lays itself out again. GUI thread.
  virtual void TearOffWindowMoved() = 0;
};

#endif
