// ScheduleItem.h: the GUI's model of recording schedules: named schedules with their date-time
// entries, cameras, events, alarm sources and the recorder entries that store them.
#ifndef ZT_GUIENGINE_SCHEDULEITEM_H
#define ZT_GUIENGINE_SCHEDULEITEM_H

#include "GuiEngineExport.h"
#include "System/ScheduleEntry.h"
#include "System/ZtAutoDeletePtrList.h"

#include <QString>
#include <QStringList>

/// One entry that a recorder holds for a schedule: the recorder's UDN, the number the recorder
/// gave the entry and whether it was made for an event (true) or for continuous recording.
class GUIENGINE_EXPORT CNVREntry {
 public:
  CNVREntry(QString strUID, unsigned int nEntryNum, bool bEventEntry);
  virtual ~CNVREntry() = default;
  CNVREntry(const CNVREntry&) = default;
  CNVREntry& operator=(const CNVREntry&) = default;

  QString GetUID() const { return m_strUID; }
  void SetUID(const QString& strUID) { m_strUID = strUID; }
  unsigned int GetEntryNum() const { return m_nEntryNum; }
  void SetEntryNum(unsigned int nEntryNum) { m_nEntryNum = nEntryNum; }
  bool IsEventEntry() const { return m_bEventEntry; }
  void SetEventEntry(bool bEventEntry) { m_bEventEntry = bEventEntry; }

 private:
  QString m_strUID;
  unsigned int m_nEntryNum;
  bool m_bEventEntry;
};

/// One camera of a schedule: its UID ("*" stands for every camera of a recorder), display data,
/// the recorder that records it and its recording settings (pre-alarm and duration as decimal
/// texts, a script), all as texts.
class GUIENGINE_EXPORT CCameraEntry {
 public:
  CCameraEntry() = default;
  virtual ~CCameraEntry() = default;
  CCameraEntry(const CCameraEntry&) = default;
  CCameraEntry& operator=(const CCameraEntry&) = default;

  QString GetUID() const { return m_strUID; }
  void SetUID(const QString& s) { m_strUID = s; }
  QString GetName() const { return m_strName; }
  void SetName(const QString& s) { m_strName = s; }
  QString GetLocation() const { return m_strLocation; }
  void SetLocation(const QString& s) { m_strLocation = s; }
  QString GetGroup() const { return m_strGroup; }
  void SetGroup(const QString& s) { m_strGroup = s; }
  QString GetPixmap() const { return m_strPixmap; }
  void SetPixmap(const QString& s) { m_strPixmap = s; }
  QString GetType() const { return m_strType; }
  void SetType(const QString& s) { m_strType = s; }
  QString GetNVRUID() const { return m_strNVRUID; }
  void SetNVRUID(const QString& s) { m_strNVRUID = s; }
  QString GetDuration() const { return m_strDuration; }
  void SetDuration(const QString& s) { m_strDuration = s; }
  QString GetScript() const { return m_strScript; }
  void SetScript(const QString& s) { m_strScript = s; }
  QString GetPreAlarm() const { return m_strPreAlarm; }
  void SetPreAlarm(const QString& s) { m_strPreAlarm = s; }

 private:
  QString m_strUID;
  QString m_strName;
  QString m_strLocation;
  QString m_strGroup;
  QString m_strPixmap;
  QString m_strType;
  QString m_strNVRUID;
  QString m_strDuration;
  QString m_strScript;
  QString m_strPreAlarm;
};

/// One alarm source of an event: the source device's UID (or a virtual event's), its display
/// data, the alarm input index on the device (negative when none) and whether the source is a
/// camera's motion detection.
class GUIENGINE_EXPORT CAlarmEntry {
 public:
  CAlarmEntry(QString strUID, QString strName, QString strLocation, QString strPixmap, QString strType,
              int nIndex, bool bMotion);
  virtual ~CAlarmEntry() = default;
  CAlarmEntry(const CAlarmEntry&) = default;
  CAlarmEntry& operator=(const CAlarmEntry&) = default;

  QString GetUID() const { return m_strUID; }
  void SetUID(const QString& s) { m_strUID = s; }
  QString GetName() const { return m_strName; }
  void SetName(const QString& s) { m_strName = s; }
  QString GetLocation() const { return m_strLocation; }
  void SetLocation(const QString& s) { m_strLocation = s; }
  QString GetPixmap() const { return m_strPixmap; }
  void SetPixmap(const QString& s) { m_strPixmap = s; }
  QString GetType() const { return m_strType; }
  void SetType(const QString& s) { m_strType = s; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int nIndex) { m_nIndex = nIndex; }
  bool IsCameraMotionService() const { return m_bMotion; }
  void SetCameraMotionService(bool bMotion) { m_bMotion = bMotion; }

 private:
  QString m_strUID;
  QString m_strName;
  QString m_strLocation;
  QString m_strPixmap;
  QString m_strType;
  int m_nIndex;
  bool m_bMotion;
};

/// One event of a schedule: the alarm sources that trigger it, the cameras it records and its
/// own copies of the recorder entries made for it. Owns everything it is given; getters give
/// null past the end; `Take*` hands an object back to the caller, `Remove*` deletes it.
class GUIENGINE_EXPORT CEventEntry {
 public:
  CEventEntry() = default;
  virtual ~CEventEntry() = default;
  CEventEntry(const CEventEntry&) = default;
  CEventEntry& operator=(const CEventEntry&) = default;

  void AddAlarmEntry(CAlarmEntry* pEntry) { m_alarms.append(pEntry); }
  int GetNumAlarmEntries() const { return m_alarms.count(); }
  CAlarmEntry* GetAlarmEntry(int nIndex) const { return m_alarms.at(nIndex); }
  bool RemoveAlarmEntry(int nIndex) { return m_alarms.remove(nIndex); }
  CAlarmEntry* TakeAlarmEntry(int nIndex) { return m_alarms.take(nIndex); }

  void AddCameraEntry(CCameraEntry* pEntry) { m_cameras.append(pEntry); }
  int GetNumCameraEntries() const { return m_cameras.count(); }
  CCameraEntry* GetCameraEntry(int nIndex) const { return m_cameras.at(nIndex); }
  bool RemoveCameraEntry(int nIndex) { return m_cameras.remove(nIndex); }
  CCameraEntry* TakeCameraEntry(int nIndex) { return m_cameras.take(nIndex); }

  void AddNVREntry(CNVREntry* pEntry) { m_nvrs.append(pEntry); }
  int GetNumNVREntries() const { return m_nvrs.count(); }
  CNVREntry* GetNVREntry(int nIndex) const { return m_nvrs.at(nIndex); }
  bool RemoveNVREntry(int nIndex) { return m_nvrs.remove(nIndex); }
  CNVREntry* TakeNVREntry(int nIndex) { return m_nvrs.take(nIndex); }
  void ClearNVREntries() { m_nvrs.clear(); }

  /// Deletes every alarm source, camera and recorder entry.
  void ClearAllEntries();

 private:
  ZtAutoDeletePtrList<CAlarmEntry> m_alarms;
  ZtAutoDeletePtrList<CCameraEntry> m_cameras;
  ZtAutoDeletePtrList<CNVREntry> m_nvrs;
};

/// One date-time entry of a schedule, in the console's local time: start and stop date (ISO
/// yyyy-MM-dd; an empty stop date means no end), start and stop time (ISO hh:mm or hh:mm:ss;
/// both set means a daily time range, otherwise whole days), the days of the week and months
/// (English names) and days of the month (decimal texts), the delete mark the administration
/// sets, the entry UID a script schedule is stored under, and the recorder entries made for it
/// (owned). Text getters by position give a null text past the end.
class GUIENGINE_EXPORT CScheduleEntry {
 public:
  CScheduleEntry() = default;
  virtual ~CScheduleEntry() = default;
  CScheduleEntry(const CScheduleEntry&) = default;
  CScheduleEntry& operator=(const CScheduleEntry&) = default;

  QString GetStartDate() const { return m_strStartDate; }
  void SetStartDate(const QString& s) { m_strStartDate = s; }
  QString GetStopDate() const { return m_strStopDate; }
  void SetStopDate(const QString& s) { m_strStopDate = s; }
  QString GetStartTime() const { return m_strStartTime; }
  void SetStartTime(const QString& s) { m_strStartTime = s; }
  QString GetStopTime() const { return m_strStopTime; }
  void SetStopTime(const QString& s) { m_strStopTime = s; }

  void AddDayOfWeek(const QString& s) { m_daysOfWeek.append(s); }
  int GetNumDaysOfWeek() const { return static_cast<int>(m_daysOfWeek.size()); }
  QString GetDayOfWeek(int nIndex) const { return TextAt(m_daysOfWeek, nIndex); }
  QStringList GetDaysOfWeek() const { return m_daysOfWeek; }
  void ClearDaysOfWeek() { m_daysOfWeek.clear(); }

  void AddDayOfMonth(const QString& s) { m_daysOfMonth.append(s); }
  int GetNumDaysOfMonth() const { return static_cast<int>(m_daysOfMonth.size()); }
  QString GetDayOfMonth(int nIndex) const { return TextAt(m_daysOfMonth, nIndex); }
  QStringList GetDaysOfMonth() const { return m_daysOfMonth; }
  void ClearDaysOfMonth() { m_daysOfMonth.clear(); }

  void AddMonth(const QString& s) { m_months.append(s); }
  int GetNumMonths() const { return static_cast<int>(m_months.size()); }
  QString GetMonth(int nIndex) const { return TextAt(m_months, nIndex); }
  QStringList GetMonths() const { return m_months; }
  void ClearMonths() { m_months.clear(); }

  /// The same date-time definition: equal start and stop dates and times and equal recurrence
  /// (weekdays, days of the month and months, in order). Delete flags and recorder entries do not
  /// count.
  bool IsSameEntry(const CScheduleEntry* pOther) const;

  bool GetDeleteFlag() const { return m_bDelete; }
  void SetDeleteFlag(bool bDelete) { m_bDelete = bDelete; }
  QString GetEntryUID() const { return m_strEntryUID; }
  void SetEntryUID(const QString& s) { m_strEntryUID = s; }

  void AddNVREntry(CNVREntry* pEntry) { m_nvrs.append(pEntry); }
  int GetNumNVREntries() const { return m_nvrs.count(); }
  CNVREntry* GetNVREntry(int nIndex) const { return m_nvrs.at(nIndex); }
  bool RemoveNVREntry(int nIndex) { return m_nvrs.remove(nIndex); }
  CNVREntry* TakeNVREntry(int nIndex) { return m_nvrs.take(nIndex); }
  void ClearNVREntries() { m_nvrs.clear(); }

 private:
  static QString TextAt(const QStringList& list, int nIndex) {
    return nIndex >= 0 && nIndex < list.size() ? list.at(nIndex) : QString();
  }

  QString m_strStartDate;
  QString m_strStopDate;
  QString m_strStartTime;
  QString m_strStopTime;
  QStringList m_daysOfWeek;
  QStringList m_daysOfMonth;
  QStringList m_months;
  bool m_bDelete = false;
  QString m_strEntryUID;
  ZtAutoDeletePtrList<CNVREntry> m_nvrs;
};

/// One named schedule: its name (the recorders' entry group), a UID, its schedule type (regular
/// or redundant recording), and its date-time entries, cameras of continuous recording and
/// events (all owned). Getters give null past the end; `Take*` hands an object back without
/// deleting it, `Remove*` deletes it. A copy is deep.
class GUIENGINE_EXPORT CScheduleItem {
 public:
  CScheduleItem(QString strName, QString strUID, ScheduleEntry::SCHEDULE_TYPE type = ScheduleEntry::Regular);
  virtual ~CScheduleItem() = default;
  CScheduleItem(const CScheduleItem&) = default;
  CScheduleItem& operator=(const CScheduleItem&) = default;

  QString GetName() const { return m_strName; }
  void SetName(const QString& s) { m_strName = s; }
  QString GetUID() const { return m_strUID; }
  void SetUID(const QString& s) { m_strUID = s; }
  ScheduleEntry::SCHEDULE_TYPE GetScheduleType() const { return m_type; }
  void SetScheduleType(ScheduleEntry::SCHEDULE_TYPE type) { m_type = type; }

  void AddDateTimeEntry(CScheduleEntry* pEntry) { m_dateTimes.append(pEntry); }
  int GetNumDateTimeEntries() const { return m_dateTimes.count(); }
  CScheduleEntry* GetDateTimeEntry(int nIndex) const { return m_dateTimes.at(nIndex); }
  bool RemoveDateTimeEntry(int nIndex) { return m_dateTimes.remove(nIndex); }
  CScheduleEntry* TakeDateTimeEntry(int nIndex) { return m_dateTimes.take(nIndex); }

  void AddCameraEntry(CCameraEntry* pEntry) { m_cameras.append(pEntry); }
  int GetNumCameraEntries() const { return m_cameras.count(); }
  CCameraEntry* GetCameraEntry(int nIndex) const { return m_cameras.at(nIndex); }
  bool RemoveCameraEntry(int nIndex) { return m_cameras.remove(nIndex); }
  CCameraEntry* TakeCameraEntry(int nIndex) { return m_cameras.take(nIndex); }

  void AddEventEntry(CEventEntry* pEntry) { m_events.append(pEntry); }
  int GetNumEventEntries() const { return m_events.count(); }
  CEventEntry* GetEventEntry(int nIndex) const { return m_events.at(nIndex); }
  bool RemoveEventEntry(int nIndex) { return m_events.remove(nIndex); }
  CEventEntry* TakeEventEntry(int nIndex) { return m_events.take(nIndex); }

  /// Deletes every date-time entry, camera and event.
  void ClearAllEntries();

  /// A recorder's built-in default schedule, which may be neither deleted nor pasted onto.
  bool IsDVRDefaultSchedule() const { return m_bDVRDefault; }
  void SetDVRDefaultSchedule(bool bDefault) { m_bDVRDefault = bDefault; }

  /// Takes over `pSource`'s date-time entries, cameras and events as copies. With `bAsNew` the
  /// copies carry none of the source's recorder entries, so that a save adds them to the recorders
  /// instead of changing the source's, and this item's stored date-time entries stay flagged for
  /// deletion for the recorders to delete them; without it everything is copied as it is and the
  /// item's own entries go.
  void CopySettings(const CScheduleItem* pSource, bool bAsNew);

  /// Readies the item for a save with `bMark` true: its cameras, its events and every date-time
  /// entry not flagged for deletion go, so that the editor's lists, appended next, hold each of
  /// them once; the flagged entries stay for the recorders to delete them. False only notes that
  /// no save is under way.
  void MarkForSave(bool bMark);
  bool IsMarkedForSave() const { return m_bMarkedForSave; }
  /// Ends a save of the item, whatever its result: the flagged entries that no recorder holds any
  /// longer go; everything the next attempt needs stays.
  void SaveDone();

 private:
  QString m_strName;
  QString m_strUID;
  ScheduleEntry::SCHEDULE_TYPE m_type;
  ZtAutoDeletePtrList<CScheduleEntry> m_dateTimes;
  ZtAutoDeletePtrList<CCameraEntry> m_cameras;
  ZtAutoDeletePtrList<CEventEntry> m_events;
  bool m_bMarkedForSave = false;
  bool m_bDVRDefault = false;
};

#endif
