// ScheduleHandOver.cpp: the schedule hand-over of the slot client, seeing the engine's headers only.
#include "SlotClient.h"

#include "System/ScheduleItem.h"
#include "System/ZtViewScheduleService.h"

namespace adminslots {

void HandOverSchedule(IZtPlugin* plugin, const QString& name, bool motionOnly) {
  AsViewScheduleService(plugin)->AddScheduleFromNVR(new CScheduleItem(name, name + QStringLiteral("-id")),
                                                    motionOnly);
}

}  // namespace adminslots
