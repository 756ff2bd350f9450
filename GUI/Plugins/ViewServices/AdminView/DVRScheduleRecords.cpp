// DVRScheduleRecords.cpp: the schedule page's records and the week grid's geometry: day names, and
// the conversion between a time of day and a position on the hour lines.
#include "DVRScheduleTab.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

CDVRScheduleEntry::CDVRScheduleEntry(QString entryNumber, QString nvrUid, QString alarmUid, int alarmIndex)
    : m_strEntryNumber(std::move(entryNumber)),
      m_strAlarmUID(std::move(alarmUid)),
      m_nAlarmIndex(alarmIndex),
      m_strNVRUID(std::move(nvrUid)) {}

CDVRScheduleType::CDVRScheduleType(const CDVRScheduleType* other) {
  if (other == nullptr) return;
  for (const CDVRScheduleEntry* entry : other->m_strEntryNum)
    m_strEntryNum.append(new CDVRScheduleEntry(*entry));
  m_strEntryGroup = other->m_strEntryGroup;
  m_strDay = other->m_strDay;
  m_nRecordingType = other->m_nRecordingType;
  m_StartTime = other->m_StartTime;
  m_EndTime = other->m_EndTime;
  m_bDeleted = other->m_bDeleted;
}

CDVRScheduleType::~CDVRScheduleType() { ClearEntries(); }

void CDVRScheduleType::ClearEntries() {
  qDeleteAll(m_strEntryNum);
  m_strEntryNum.clear();
}

void CDVRScheduleType::copyAll(const CDVRScheduleType* other) {
  if (other == nullptr || other == this) return;
  m_strDay = other->m_strDay;
  m_nRecordingType = other->m_nRecordingType;
  m_StartTime = other->m_StartTime;
  m_EndTime = other->m_EndTime;
  m_bDeleted = other->m_bDeleted;
  ClearEntries();
  for (const CDVRScheduleEntry* entry : other->m_strEntryNum)
    m_strEntryNum.append(new CDVRScheduleEntry(*entry));
}

bool CDVRScheduleType::operator==(const CDVRScheduleType& other) const {
  return m_strDay == other.m_strDay && m_nRecordingType == other.m_nRecordingType &&
         m_StartTime == other.m_StartTime && m_EndTime == other.m_EndTime && m_bDeleted == other.m_bDeleted;
}

QString CDVRScheduleType::ShortDay() const { return m_strDay.left(m_strDay.size() - 5); }

CDVRCameraSchedule::~CDVRCameraSchedule() { ClearSchedules(); }

void CDVRCameraSchedule::AppendSchedule(CDVRScheduleType* schedule) {
  if (schedule == nullptr) return;
  m_ScheduleList.append(schedule);
  m_BackupScheduleList.append(new CDVRScheduleType(schedule));
}

bool CDVRCameraSchedule::RemoveScheduleAt(int index) {
  if (index < 0 || index >= m_ScheduleList.size()) return false;
  delete m_ScheduleList.takeAt(index);
  if (index < m_BackupScheduleList.size()) delete m_BackupScheduleList.takeAt(index);
  return true;
}

void CDVRCameraSchedule::ClearSchedules() {
  qDeleteAll(m_ScheduleList);
  m_ScheduleList.clear();
  qDeleteAll(m_BackupScheduleList);
  m_BackupScheduleList.clear();
}

CDVRScheduleComboItem::~CDVRScheduleComboItem() {
  qDeleteAll(m_CameraUIDList);
  m_CameraUIDList.clear();
}

QString CDVRScheduleTab::ConvertWeekDay(const QString& strDay) const {
  static const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
  for (int i = 0; i < 7 && i < m_WeeklyNames.size(); ++i) {
    if (strDay.compare(QLatin1String(kDays[i]), Qt::CaseInsensitive) == 0) return m_WeeklyNames.at(i);
  }
  for (int i = 0; i < 7 && i < m_WeeklyNames.size(); ++i) {
    if (strDay.compare(m_WeeklyNames.at(i) + QLatin1String(m_strScheduleFrame), Qt::CaseInsensitive) == 0)
      return QLatin1String(kDays[i]);
  }
  return QString();
}

bool CDVRScheduleTab::LineCentre(int hour, double& centre) const {
  const QString name = QLatin1String(m_strTimeLine) + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
  const QWidget* line = m_TimeLine.value(name);
  if (line == nullptr) return false;
  const QRect r = line->geometry();
  centre = r.left() + 0.5 * (r.right() - r.left() + 1);
  return true;
}

int CDVRScheduleTab::GetTimeLocation(int nHours, int nMin, int nSec) const {
  if (nHours < 0) return -1;
  double pos = 0;
  if (!LineCentre(nHours, pos)) return -1;
  double next = 0;
  if ((nMin >= 1 || nSec >= 1) && LineCentre(nHours + 1, next)) {
    const double delta = next - pos;
    if (nMin >= 1) pos += delta * nMin / 60.0;
    if (nSec >= 1) pos += delta * nSec / 3600.0;
  }
  double whole = 0;
  const double fraction = std::modf(pos, &whole);
  return static_cast<int>(std::fabs(fraction) >= 0.5 ? std::ceil(pos) : std::floor(pos));
}

void CDVRScheduleTab::GetLocationTime(int nMouseMoveX, int& nHours, int& nMin) const {
  nHours = 0;
  nMin = 0;
  const double x = nMouseMoveX;
  for (auto it = m_TimeLine.cbegin(); it != m_TimeLine.cend(); ++it) {
    auto next = std::next(it);
    if (next == m_TimeLine.cend()) break;
    if (it.value() == nullptr || next.value() == nullptr) continue;
    const QRect r1 = it.value()->geometry();
    const QRect r2 = next.value()->geometry();
    const double pos1 = r1.left() + 0.5 * (r1.right() - r1.left() + 1);
    const double pos2 = r2.left() + 0.5 * (r2.right() - r2.left() + 1);
    // Two lines on one spot have no time between them; dividing by their gap would give nonsense.
    const double gap = pos2 - pos1;
    if (gap <= 0) continue;
    if (pos1 < x && x < pos2) {
      nHours = it.key().mid(static_cast<int>(qstrlen(m_strTimeLine))).toInt();
      nMin = std::clamp(static_cast<int>((x - pos1) / gap * 60.0), 0, 59);
      return;
    }
  }
}

void CDVRScheduleTab::SetTimeLabels() {
  int hour = 1;
  for (QLabel* label : std::as_const(m_TimeLabel)) {
    if (label != nullptr) label->setText(QString::number(hour));
    ++hour;
  }
}
