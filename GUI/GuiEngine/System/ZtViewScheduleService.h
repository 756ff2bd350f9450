// ZtViewScheduleService.h: the interface of the view services that take schedule items read from
// recorders.
#ifndef ZT_GUIENGINE_ZTVIEWSCHEDULESERVICE_H
#define ZT_GUIENGINE_ZTVIEWSCHEDULESERVICE_H

#include "System/ZtViewService.h"

class CScheduleItem;

/// A view service that receives the schedule items a recorder holds (the administration's
/// recording-schedule tab, through its plug-in). Its one operation comes directly after the view
/// service's own, so callers in other modules reach it by that position.
class IZtViewScheduleService : public IZtViewService {
 public:
  /// Takes `item` over; `motionOnly` tells that only motion-triggered schedules were asked for.
  virtual void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) = 0;
};

/// The receiver the factory handed out by name, found by dynamic_cast: the interface has no
/// out-of-line function, so every caller has its type information, while the receiver's own class
/// stays in its plug-in. Null for none and for a plug-in that is not a receiver.
inline IZtViewScheduleService* AsViewScheduleService(IZtPlugin* plugin) {
  return dynamic_cast<IZtViewScheduleService*>(plugin);
}

#endif
