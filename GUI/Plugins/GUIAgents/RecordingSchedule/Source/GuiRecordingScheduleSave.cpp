// GuiRecordingScheduleSave.cpp: schedule entries and whole schedule items saved on and deleted from
// recorders.
#include "GuiRecordingScheduleAg.h"

bool CGuiRecordingScheduleAg::AddSchedule(QString /*strNVRUDN*/, ScheduleEntry* /*pScheduleEntry*/,
                                          unsigned int& /*nEntryNum*/) {
  return false;
}

bool CGuiRecordingScheduleAg::ModifySchedule(QString /*strNVRUDN*/, ScheduleEntry* /*pScheduleEntry*/,
                                             unsigned int& /*nEntryNum*/) {
  return false;
}

bool CGuiRecordingScheduleAg::DeleteScheduleEntryNum(QString /*strNVRUDN*/, unsigned int /*nEntryNum*/) {
  return false;
}

bool CGuiRecordingScheduleAg::DeleteScheduleEntryGroup(QString /*strNVRUDN*/, QString /*strEntryGroup*/) {
  return false;
}

bool CGuiRecordingScheduleAg::RemoveAllDayTime(QString /*strNVRUDN*/, ScheduleEntry* /*pScheduleEntry*/) {
  return false;
}

int CGuiRecordingScheduleAg::SaveCameraInfo(bool /*bAdd*/, ScheduleEntry* /*pScheduleEntry*/,
                                            CScheduleItem* /*pScheduleItem*/, QString /*strNVR*/,
                                            unsigned int& /*nEntryNum*/) {
  return -1;
}

int CGuiRecordingScheduleAg::SaveIncludeAllCamSchedules(bool /*bAdd*/, ScheduleEntry* /*pScheduleEntry*/,
                                                        CScheduleItem* /*pScheduleItem*/, QString /*strNVR*/,
                                                        unsigned int& /*nEntryNum*/) {
  return -1;
}

int CGuiRecordingScheduleAg::SaveEventInfo(ScheduleEntry* /*pScheduleEntry*/,
                                           CScheduleEntry* /*pTimeDateEntry*/,
                                           CScheduleItem* /*pScheduleItem*/, QString /*strNVR*/,
                                           int /*nEventEntry*/) {
  return -1;
}

int CGuiRecordingScheduleAg::SaveIncludeAllEvSchedules(ScheduleEntry* /*pScheduleEntry*/,
                                                       CScheduleEntry* /*pTimeDateEntry*/,
                                                       CScheduleItem* /*pScheduleItem*/, QString /*strNVR*/) {
  return -1;
}

int CGuiRecordingScheduleAg::SaveModifiedEventInfo(ScheduleEntry* /*pScheduleEntry*/,
                                                   CScheduleItem* /*pScheduleItem*/, QString /*strNVR*/,
                                                   unsigned int /*nOrgEntryNum*/,
                                                   unsigned int& /*nEntryNum*/) {
  return -1;
}

int CGuiRecordingScheduleAg::SaveModifiedIncludeAllEventInfo(ScheduleEntry* /*pScheduleEntry*/,
                                                             CScheduleItem* /*pScheduleItem*/,
                                                             QString /*strNVR*/,
                                                             unsigned int /*nOrgEntryNum*/,
                                                             unsigned int& /*nEntryNum*/) {
  return -1;
}

bool CGuiRecordingScheduleAg::SaveScheduleItem(CScheduleItem* /*pScheduleItem*/) { return false; }

bool CGuiRecordingScheduleAg::DeleteScheduleItem(CScheduleItem* /*pScheduleItem*/) { return false; }

bool CGuiRecordingScheduleAg::SaveNewScheduleItem(CScheduleEntry* /*pTimeDateEntry*/,
                                                  CScheduleItem* /*pScheduleItem*/) {
  return false;
}

bool CGuiRecordingScheduleAg::SaveModifiedScheduleItem(CScheduleEntry* /*pTimeDateEntry*/,
                                                       CScheduleItem* /*pScheduleItem*/) {
  return false;
}

bool CGuiRecordingScheduleAg::SaveIncludeAllNewNVRsScheduleItem(CScheduleEntry* /*pTimeDateEntry*/,
                                                                CScheduleItem* /*pScheduleItem*/) {
  return false;
}

bool CGuiRecordingScheduleAg::SaveNewNVRScheduleItem(CScheduleItem* /*pScheduleItem*/) { return false; }

bool CGuiRecordingScheduleAg::DeleteScheduleEntry(CScheduleEntry* /*pTimeDateEntry*/,
                                                  CScheduleItem* /*pScheduleItem*/) {
  return false;
}

void CGuiRecordingScheduleAg::CleanUpLists() {
  m_pCamNVRList.clear();
  m_pEvNVRList.clear();
  m_pDTNVRList.clear();
  m_pNVRList.clear();
}
