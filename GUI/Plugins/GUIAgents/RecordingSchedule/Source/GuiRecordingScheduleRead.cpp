// GuiRecordingScheduleRead.cpp: recorder schedule entries read into the GUI's schedule model.
#include "GuiRecordingScheduleAg.h"

void CGuiRecordingScheduleAg::OnQueryScheduleAsync(RecordSchedule* /*pRecSchedule*/, bool /*bMotionOnly*/) {}

bool CGuiRecordingScheduleAg::GetScheduleItem(QString /*strNVRUID*/, const ScheduleEntry* /*pScheduleEntry*/,
                                              bool /*bMotionOnly*/) {
  return false;
}

CScheduleEntry* CGuiRecordingScheduleAg::GetDateTimeInfo(QString /*strNVRUID*/,
                                                         const ScheduleEntry* /*pScheduleEntry*/) {
  return nullptr;
}

std::int16_t CGuiRecordingScheduleAg::GetConvertedDateTimeInfo(
    QString /*strStartTime*/, QString /*strStopTime*/, QString /*strStartDate*/, QString /*strStopDate*/,
    QString& strStartTimeTZ, QString& strStopTimeTZ, QString& /*strStartDateTZ*/,
    QString& /*strStopDateTZ*/) {
  strStartTimeTZ.clear();
  strStopTimeTZ.clear();
  return 0;
}

bool CGuiRecordingScheduleAg::IsAllDaySchedule(QString /*strNVRUDN*/, ScheduleEntry* /*pScheduleEntry*/) {
  return false;
}

bool CGuiRecordingScheduleAg::GetCameraInfo(const ScheduleEntry* /*pScheduleEntry*/,
                                            CScheduleItem* /*pScheduleItem*/) {
  return false;
}

CCameraEntry* CGuiRecordingScheduleAg::GetCameraProperties(ScheduleVideoOutput* /*pVideoOutput*/) {
  return nullptr;
}

bool CGuiRecordingScheduleAg::GetEventInfo(QString /*strNVRUID*/, const ScheduleEntry* /*pScheduleEntry*/,
                                           CScheduleItem* /*pScheduleItem*/) {
  return false;
}
