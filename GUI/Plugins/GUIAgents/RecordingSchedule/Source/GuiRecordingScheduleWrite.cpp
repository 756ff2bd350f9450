// GuiRecordingScheduleWrite.cpp: the GUI's schedule model written into recorder schedule entries.
#include "GuiRecordingScheduleAg.h"

bool CGuiRecordingScheduleAg::SaveDateTimeInfo(ScheduleEntry* /*pScheduleEntry*/,
                                               CScheduleEntry* /*pTimeDateEntry*/) {
  return false;
}

int CGuiRecordingScheduleAg::AddScheduleEventInfo(ScheduleEntry* /*pScheduleEntry*/,
                                                  CEventEntry* /*pEventEntry*/) {
  return -1;
}

bool CGuiRecordingScheduleAg::SaveCameraProperties(ScheduleEntry* /*pScheduleEntry*/,
                                                   CCameraEntry* /*pCameraEntry*/,
                                                   MEDIA::DELETION_PRIORITY /*priority*/) {
  return false;
}

bool CGuiRecordingScheduleAg::CleanUpScheduleEntry(ScheduleEntry* /*pScheduleEntry*/) { return false; }
