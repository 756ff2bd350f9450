// GuiRecordingScheduleQuery.cpp: schedule queries, active recordings and the channel count.
#include "GuiRecordingScheduleAg.h"

bool CGuiRecordingScheduleAg::QueryEntireSchedule(QString /*strNVRName*/, QString /*strNVRUDN*/,
                                                  QString /*strPlugin*/) {
  return false;
}

bool CGuiRecordingScheduleAg::QueryCamerasSchedule(QString /*strNVRName*/, QString /*strNVRUDN*/,
                                                   QStringList /*strCameraUID*/, QString /*strPlugin*/,
                                                   bool /*bMotionOnly*/) {
  return false;
}

bool CGuiRecordingScheduleAg::GetActiveRecordings(QString /*strNVRUDN*/, QStringList /*uriList*/,
                                                  RECORDING_INFO_LIST& /*recordingInfoList*/) {
  return false;
}

unsigned int CGuiRecordingScheduleAg::GetTotalChannels(QString /*strNVRName*/, QString /*strNVRUDN*/) {
  return 0;
}
