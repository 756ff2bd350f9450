// ScheduleItem.cpp: the GUI's schedule model.
#include "System/ScheduleItem.h"

#include <utility>

// Models a schedule as lists of date-time, camera and event entries, and manages their replacement
// and saving. Date-time entries that still have NVR entries can outlive a replacement:
// CopySettings flags them as deleted, MarkForSave keeps only flagged ones, and SaveDone drops them
// once their NVR entries are gone.
CNVREntry::CNVREntry(QString strUID, unsigned int nEntryNum, bool bEventEntry)
    : m_strUID(std::move(strUID)), m_nEntryNum(nEntryNum), m_bEventEntry(bEventEntry) {}

CAlarmEntry::CAlarmEntry(QString strUID, QString strName, QString strLocation, QString strPixmap,
                         QString strType, int nIndex, bool bMotion)
    : m_strUID(std::move(strUID)),
      m_strName(std::move(strName)),
      m_strLocation(std::move(strLocation)),
      m_strPixmap(std::move(strPixmap)),
      m_strType(std::move(strType)),
      m_nIndex(nIndex),
      m_bMotion(bMotion) {}

void CEventEntry::ClearAllEntries() {
  m_alarms.clear();
  m_cameras.clear();
  m_nvrs.clear();
}

CScheduleItem::CScheduleItem(QString strName, QString strUID, ScheduleEntry::SCHEDULE_TYPE type)
    : m_strName(std::move(strName)), m_strUID(std::move(strUID)), m_type(type) {}

void CScheduleItem::ClearAllEntries() {
  m_dateTimes.clear();
  m_cameras.clear();
  m_events.clear();
}

// Replaces the contents with copies from the source; name, UID and type stay this item's own. A
// null source or the item itself changes nothing.
void CScheduleItem::CopySettings(const CScheduleItem* pSource, bool bAsNew) {
  if (pSource == nullptr || pSource == this) return;
  // Runs backwards because a removal shifts the entries behind it.
  for (int i = m_dateTimes.count() - 1; i >= 0; --i) {
    CScheduleEntry* entry = m_dateTimes.at(i);
    if (bAsNew && entry->GetNumNVREntries() > 0) {
      entry->SetDeleteFlag(true);
    } else {
      m_dateTimes.remove(i);
    }
  }
  m_cameras.clear();
  m_events.clear();
  for (int i = 0; i < pSource->GetNumDateTimeEntries(); ++i) {
    const CScheduleEntry* from = pSource->GetDateTimeEntry(i);
    // Entries awaiting deletion in the source are not carried over.
    if (from->GetDeleteFlag()) continue;
    auto* entry = new CScheduleEntry(*from);
    if (bAsNew) {
      // A new entry must not point at the source's NVR entries or share its UID.
      entry->ClearNVREntries();
      entry->SetEntryUID(QString());
    }
    m_dateTimes.append(entry);
  }
  for (int i = 0; i < pSource->GetNumCameraEntries(); ++i)
    m_cameras.append(new CCameraEntry(*pSource->GetCameraEntry(i)));
  for (int i = 0; i < pSource->GetNumEventEntries(); ++i) {
    auto* event = new CEventEntry(*pSource->GetEventEntry(i));
    if (bAsNew) event->ClearNVREntries();
    m_events.append(event);
  }
}

// Compares only when the entries apply; UID, NVR entries and the delete flag play no part.
bool CScheduleEntry::IsSameEntry(const CScheduleEntry* pOther) const {
  return pOther != nullptr && m_strStartDate == pOther->m_strStartDate &&
         m_strStopDate == pOther->m_strStopDate && m_strStartTime == pOther->m_strStartTime &&
         m_strStopTime == pOther->m_strStopTime && m_daysOfWeek == pOther->m_daysOfWeek &&
         m_daysOfMonth == pOther->m_daysOfMonth && m_months == pOther->m_months;
}

void CScheduleItem::MarkForSave(bool bMark) {
  m_bMarkedForSave = bMark;
  // Clearing the mark leaves the lists alone, while setting it empties them except for date-time
  // entries flagged as deleted.
  if (!bMark) return;
  for (int i = m_dateTimes.count() - 1; i >= 0; --i) {
    if (!m_dateTimes.at(i)->GetDeleteFlag()) m_dateTimes.remove(i);
  }
  m_cameras.clear();
  m_events.clear();
}

void CScheduleItem::SaveDone() {
  m_bMarkedForSave = false;
  for (int i = m_dateTimes.count() - 1; i >= 0; --i) {
    const CScheduleEntry* entry = m_dateTimes.at(i);
    // A flagged entry with NVR entries left stays for a later SaveDone.
    if (entry->GetDeleteFlag() && entry->GetNumNVREntries() == 0) m_dateTimes.remove(i);
  }
}
