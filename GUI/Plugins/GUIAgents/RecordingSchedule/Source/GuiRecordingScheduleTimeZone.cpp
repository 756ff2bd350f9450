// GuiRecordingScheduleTimeZone.cpp: the recorders' stored schedules moved to a new time zone.
#include "GuiRecordingScheduleAg.h"

bool CGuiRecordingScheduleAg::ConvertSchedules(int /*nOldBias*/, int /*nNewBias*/) { return false; }

void CGuiRecordingScheduleAg::ConvertScheduleEntryTime(ScheduleEntry* /*pScheduleEntry*/, int /*nOldBias*/,
                                                       int /*nNewBias*/) {}
