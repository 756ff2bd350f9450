// DVRScheduleEdit.cpp: the schedule page's selection and navigation, its recording modes, the
// drawing of the week grid on the day strips, editing with the mouse and the time editors, the
// merges, coverage checks and weekly totals, and the reload of the records.
#include "DVRScheduleTab.h"

#include "AdminVirtualZtTab.h"
#include "ListViewItem.h"

#include "System/DataStore.h"
#include "System/GuiEvents.h"
#include "System/LMXStyle.h"
#include "System/Utility.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// Lets the user edit a camera's weekly recording schedules with mouse, time editors and menus, and
// works out coverage and totals from them. The camera's schedule list is the shared state: one
// record carries the selection flag, and deleting mostly just marks a record, while every user
// edit turns Apply on. Mouse drags write the time editors first, and the editors' times then go to
// the selected schedule or make a new one. Drawing calls only recompute rectangles and ask for a
// repaint; pixels are painted in a strip's own paint event. Recording types are 0 continuous, 1
// motion and 2 alarm.
const QTime kMidnight(0, 0);
const QTime kLastSecond(23, 59, 59);
const QTime kLastMinute(23, 59);

// Both spellings of the day's end occur here: SnapTime stops at 23:59, a move at 23:59:59. Any
// other time, 23:59:30 for example, does not count as the end.
bool ReachesDayEnd(const QTime& t) { return t == kLastSecond || t == kLastMinute; }
}  // namespace

// ---- Selection, navigation and modes ----

int CDVRScheduleTab::DayIndex(const QString& strFrameName) const {
  // A strip's name is the day's name plus a suffix of five characters. The result is 0 for Monday
  // to 6 for Sunday, and -1 for any other name, which callers use to reject schedules without a
  // proper day.
  if (!strFrameName.endsWith(QLatin1String(m_strScheduleFrame))) return -1;
  for (int i = 0; i < m_WeeklyNames.size(); ++i) {
    const QString& day = m_WeeklyNames.at(i);
    // The exact length makes sure that nothing stands between the day and the suffix.
    if (strFrameName.size() == day.size() + 5 && strFrameName.startsWith(day)) return i;
  }
  return -1;
}

// Null for an unknown name, also for the bare suffix that callers build when no day is chosen.
QFrame* CDVRScheduleTab::Strip(const QString& name) const { return m_ScheduleFrame.value(name); }

// Three bands share the strip inside a margin of 3 pixels at top and bottom. A strip 66 high gives
// (66 - 6) / 3 = 20, so the bands start at 3, 23 and 43. Drawing and hit testing both use this
// value and have to agree on it.
int CDVRScheduleTab::BandHeight(const QWidget* strip) { return (strip->height() - 6) / 3; }

// gridX counts from the same origin as the strips' geometry, so callers with a position inside a
// strip add the strip's left edge first. The result has whole minutes only.
QTime CDVRScheduleTab::TimeAt(int gridX) const {
  int hour = 0;
  int minute = 0;
  GetLocationTime(gridX, hour, minute);
  return QTime(hour, minute);
}

// A deleted record may still carry the flag, so it is passed over here. The first flagged record
// wins, which is why callers clear all flags before setting a new one.
CDVRScheduleType* CDVRScheduleTab::GetSelectedSchedule() const {
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr) return nullptr;
  for (CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) {
    if (!s->m_bDeleted && s->m_bCurrentSchedule) return s;
  }
  return nullptr;
}

void CDVRScheduleTab::ResetAllCurrentScheduleFlag() {
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr) return;
  for (CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) s->m_bCurrentSchedule = false;
}

// The flag tells the editors' change slots that the program is writing, so they make no new
// schedule. The old value is put back rather than false, because callers may already have set it.
void CDVRScheduleTab::WriteEditors(const QTime& start, const QTime& end) {
  const bool was = m_bClearFlag;
  m_bClearFlag = true;
  if (m_pStartTime != nullptr) m_pStartTime->setTime(start);
  if (m_pEndTime != nullptr) m_pEndTime->setTime(end);
  m_bClearFlag = was;
}

// Clears no other selection; callers do that first. A null schedule changes nothing, so the result
// of a search can be passed straight in. Without bSelectRecordingMode only the flag is set and the
// page stays as it is.
void CDVRScheduleTab::SelectSchedule(CDVRScheduleType* pSchedule, bool bSelectRecordingMode) {
  if (pSchedule == nullptr) return;
  const bool was = m_bClearFlag;
  m_bClearFlag = true;
  if (bSelectRecordingMode) {
    SelectWeeklyFrame(pSchedule->m_strDay);
    SelectDayComboBox(pSchedule->m_strDay);
    WriteEditors(pSchedule->m_StartTime, pSchedule->m_EndTime);
    SetSelectedRecordingModeButton(pSchedule->m_nRecordingType);
    RecordingTypeSlot();
  }
  // Flagged only after the editors are written. HandleTimeChange copies the editors into the
  // selected schedule, so flagged earlier it could receive a new start together with the previous
  // end.
  pSchedule->m_bCurrentSchedule = true;
  m_bClearFlag = was;
}

void CDVRScheduleTab::ScheduleChangedSlot() {
  // Without an Apply button the page is not marked dirty either; the flag and the button change
  // together.
  if (m_pApplyBtn == nullptr) return;
  m_bDirtyFlag = true;
  m_pApplyBtn->setEnabled(true);
}

// Looks first at the given day from startTime on, then at the later days, then from Monday up to
// the given day, and last at the given day up to the selected schedule's start. From Wednesday
// 10:00 that is the rest of Wednesday, Thursday to Sunday, Monday, Tuesday, then early Wednesday.
// A negative type accepts every type.
CDVRScheduleType* CDVRScheduleTab::FindNextSchedule(const QTime& startTime, int nWeeklyIndex,
                                                    int recordingType) {
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr || nWeeklyIndex < 0 || nWeeklyIndex > 6) return nullptr;
  const CDVRScheduleType* selected = GetSelectedSchedule();
  const QTime reference = selected != nullptr ? selected->m_StartTime : kMidnight;
  auto candidate = [&](const CDVRScheduleType* s, int day) {
    return !s->m_bDeleted && !s->m_bCurrentSchedule &&
           (recordingType < 0 || s->m_nRecordingType == recordingType) &&
           !m_PreviouslyFoundScheduleList.contains(const_cast<CDVRScheduleType*>(s)) &&
           DayIndex(s->m_strDay) == day;
  };
  // The earliest start of `day` passing `accept`; ties go to the first in the list.
  auto earliest = [&](int day, auto accept) {
    CDVRScheduleType* best = nullptr;
    for (CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) {
      if (candidate(s, day) && accept(s) && (best == nullptr || s->m_StartTime < best->m_StartTime)) best = s;
    }
    return best;
  };
  auto any = [](const CDVRScheduleType*) { return true; };
  CDVRScheduleType* found =
      earliest(nWeeklyIndex, [&](const CDVRScheduleType* s) { return s->m_StartTime >= startTime; });
  for (int d = nWeeklyIndex + 1; found == nullptr && d <= 6; ++d) found = earliest(d, any);
  for (int d = 0; found == nullptr && d < nWeeklyIndex; ++d) found = earliest(d, any);
  if (found == nullptr)
    found = earliest(nWeeklyIndex, [&](const CDVRScheduleType* s) { return s->m_StartTime <= reference; });
  // Remembering the result is what makes repeated calls step onward; callers clear the list to
  // begin a new search.
  if (found != nullptr) m_PreviouslyFoundScheduleList.append(found);
  return found;
}

CDVRScheduleType* CDVRScheduleTab::FindNextSchedule() {
  const CDVRScheduleType* selected = GetSelectedSchedule();
  // Without a selection the search begins at Monday's midnight. With one, a schedule of equal
  // start is still found, because the selected one itself is left out by its flag.
  if (selected == nullptr) return FindNextSchedule(kMidnight, 0, -1);
  return FindNextSchedule(selected->m_StartTime, DayIndex(selected->m_strDay), -1);
}

// Gives the order of repeated find-next steps in one sort, without touching flags or the found
// list. A negative day takes the whole week. Deleted records and those without a valid day are
// left out, so callers may index by DayIndex. The pointers still belong to the camera.
QList<CDVRScheduleType*> CDVRScheduleTab::WalkOrder(const CDVRCameraSchedule* pCamera, int day) const {
  QList<CDVRScheduleType*> order;
  if (pCamera == nullptr) return order;
  std::vector<std::pair<int, CDVRScheduleType*>> items;
  for (CDVRScheduleType* s : std::as_const(pCamera->m_ScheduleList)) {
    const int d = s->m_bDeleted ? -1 : DayIndex(s->m_strDay);
    if (d >= 0 && (day < 0 || d == day)) items.emplace_back(d, s);
  }
  // Stable: of equal starts the find-next step takes the first in the list.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->m_StartTime < b.second->m_StartTime;
  });
  for (const auto& item : items) order.append(item.second);
  return order;
}

// The schedule a find-next step would reach once the given day is used up, or null when no other
// day has one. The selected schedule is passed over, as in FindNextSchedule.
CDVRScheduleType* CDVRScheduleTab::FirstAfterDay(const CDVRCameraSchedule* pCamera, int day) const {
  if (pCamera == nullptr) return nullptr;
  CDVRScheduleType* best = nullptr;
  int bestRank = 0;
  for (CDVRScheduleType* s : std::as_const(pCamera->m_ScheduleList)) {
    const int d = s->m_bDeleted || s->m_bCurrentSchedule ? -1 : DayIndex(s->m_strDay);
    if (d < 0 || d == day) continue;
    // The later days come first, then the week wraps to its beginning.
    const int rank = d > day ? d - day : d + 7;
    // With day 2, Thursday ranks 1, Sunday 4, Monday 7 and Tuesday 8, so the lowest rank is the
    // next day in the wrapped week. Equal ranks mean the same day, where the earliest start wins.
    if (best == nullptr || rank < bestRank || (rank == bestRank && s->m_StartTime < best->m_StartTime)) {
      best = s;
      bestRank = rank;
    }
  }
  return best;
}

// Does to the shared state what one find-next step with selection does: the schedule is noted as
// found and the flag moves to it from the previous one. The walks start with a null cursor after
// all flags were cleared, so one schedule at a time is selected.
void CDVRScheduleTab::Visit(CDVRScheduleType* s, CDVRScheduleType*& cursor) {
  m_PreviouslyFoundScheduleList.append(s);
  if (cursor != nullptr) cursor->m_bCurrentSchedule = false;
  s->m_bCurrentSchedule = true;
  cursor = s;
}

QString CDVRScheduleTab::GetSelectedWeekDay() const {
  if (m_pDayComboBox == nullptr) return QString();
  const int index = m_pDayComboBox->currentIndex();
  // The combo box lists the days in the order of m_WeeklyNames, so its index is used directly.
  // With nothing chosen the result is empty, and the strip name built from it matches no strip.
  return index >= 0 && index < m_WeeklyNames.size() ? m_WeeklyNames.at(index) : QString();
}

void CDVRScheduleTab::SelectDayComboBox(const QString& strFrameName) {
  const int index = DayIndex(strFrameName);
  // An unknown name gives index -1, which leaves the combo box without a choice and the label
  // unchanged.
  if (m_pDayComboBox != nullptr) m_pDayComboBox->setCurrentIndex(index);
  if (m_pDayLabel == nullptr || index < 0 || index > 6) return;
  QString* const cache[] = {&m_strMondayTr, &m_strTuesdayTr,  &m_strWednesdayTr, &m_strThursdayTr,
                            &m_strFridayTr, &m_strSaturdayTr, &m_strSundayTr};
  static const char* const kKeys[] = {m_strMonday, m_strTuesday,  m_strWednesday, m_strThursday,
                                      m_strFriday, m_strSaturday, m_strSunday};
  QString& text = *cache[index];
  // Each day's text is fetched on first use and kept, and the day menu shares these cached texts.
  if (text.isEmpty())
    text = SlotGetResource(QStringLiteral("Labels"), QLatin1String(kKeys[index]), QStringLiteral("text"));
  m_pDayLabel->setText(text);
}

void CDVRScheduleTab::SelectWeeklyFrame(const QString& strFrameName) {
  QFrame* strip = Strip(strFrameName);
  // For an unknown name the earlier highlight stays.
  if (strip == nullptr) return;
  // The caption of a strip has the same day name with another suffix, so the strip's five
  // characters are cut off first.
  const QString captionName = strFrameName.left(strFrameName.size() - 5) + QLatin1String(m_strWeeklyLabel);
  QFont bold = QApplication::font();
  bold.setWeight(QFont::Bold);
  QFont normal = QApplication::font();
  normal.setWeight(QFont::Normal);
  if (QLabel* caption = m_WeeklyLabel.value(captionName)) caption->setFont(bold);
  strip->setLineWidth(3);
  QPalette yellow = strip->palette();
  yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
  strip->setPalette(yellow);
  for (QFrame* other : std::as_const(m_ScheduleFrame)) {
    // The line width of 3 doubles as the mark of the highlighted strip: only a strip that has it
    // is set back to a thin black frame.
    if (other == strip || other->lineWidth() != 3) continue;
    other->setLineWidth(1);
    QPalette black = other->palette();
    black.setColor(QPalette::WindowText, QColor(0, 0, 0));
    other->setPalette(black);
  }
  for (auto it = m_WeeklyLabel.cbegin(); it != m_WeeklyLabel.cend(); ++it) {
    if (it.key() != captionName && it.value() != nullptr) it.value()->setFont(normal);
  }
}

void CDVRScheduleTab::SetSelectedRecordingModeButton(int mode) {
  QRadioButton* const buttons[] = {m_pContinuousButton, m_pMotionButton, m_pAlarmButton};
  if (mode < 0 || mode > 2 || buttons[mode] == nullptr) return;
  buttons[mode]->setChecked(true);
}

bool CDVRScheduleTab::CheckScheduleRecordingType(const CDVRScheduleType* pSchedule) const {
  if (pSchedule == nullptr || m_pContinuousButton == nullptr || m_pMotionButton == nullptr ||
      m_pAlarmButton == nullptr)
    return false;
  // With no button checked this stays -1 and matches none of the types 0 to 2. SelectScheduleAt
  // relies on this test, so a click picks only schedules of the chosen type.
  int checked = -1;
  if (m_pContinuousButton->isChecked()) {
    checked = 0;
  } else if (m_pMotionButton->isChecked()) {
    checked = 1;
  } else if (m_pAlarmButton->isChecked()) {
    checked = 2;
  }
  return checked == pSchedule->m_nRecordingType;
}

void CDVRScheduleTab::RecordingTypeSlot() {
  if (m_pRecordingLabel == nullptr) return;
  QString text;
  if (m_pContinuousButton != nullptr && m_pContinuousButton->isChecked()) {
    text = CUtility::GetSearchEventText(QStringLiteral("TimedRecord"));
  } else if (m_pMotionButton != nullptr && m_pMotionButton->isChecked()) {
    text = CUtility::GetSearchEventText(QStringLiteral("MotionRecord"));
  } else if (m_pAlarmButton != nullptr && m_pAlarmButton->isChecked()) {
    text = CUtility::GetSearchEventText(QStringLiteral("AlarmRecord"));
  }
  m_pRecordingLabel->setText(text);
}

void CDVRScheduleTab::ContinuousRecordingMode() { SelectScheduleOfRecordingType(0); }
void CDVRScheduleTab::MotionRecordingMode() { SelectScheduleOfRecordingType(1); }
void CDVRScheduleTab::AlarmRecordingMode() { SelectScheduleOfRecordingType(2); }

// Choosing the type of the selected schedule again steps to the next one of that type; choosing
// another type goes to the week's first of that type.
void CDVRScheduleTab::SelectScheduleOfRecordingType(int nRecordingType) {
  CDVRScheduleType* selected = GetSelectedSchedule();
  m_PreviouslyFoundScheduleList.clear();
  bool done = false;
  if (selected != nullptr && selected->m_nRecordingType == nRecordingType) {
    const int day = m_pDayComboBox != nullptr ? m_pDayComboBox->currentIndex() : DayIndex(selected->m_strDay);
    // Without a further schedule of the type the present selection stays.
    if (CDVRScheduleType* found = FindNextSchedule(selected->m_StartTime, day, nRecordingType)) {
      ResetAllCurrentScheduleFlag();
      SelectSchedule(found, true);
    }
    done = true;
  }
  if (!done) {
    CDVRScheduleType* found = FindNextSchedule(kMidnight, 0, nRecordingType);
    ResetAllCurrentScheduleFlag();
    SelectSchedule(found, true);
    // The chosen type has no schedule yet: the page goes to Monday with 00:00 to 01:00 in the
    // editors and nothing selected, so the next edit there makes a new schedule of this type.
    if (found == nullptr && selected != nullptr) {
      const QString monday = m_WeeklyNames.value(0) + QLatin1String(m_strScheduleFrame);
      const bool was = m_bClearFlag;
      m_bClearFlag = true;
      SelectDayComboBox(monday);
      SelectWeeklyFrame(monday);
      WriteEditors(kMidnight, QTime(1, 0));
      m_bClearFlag = was;
    }
  }
  DrawSchedules();
}

void CDVRScheduleTab::ChangeRecordingTypeSlot(int nType) {
  CDVRCameraSchedule* camera = GetCurrentCamera();
  CDVRScheduleType* selected = GetSelectedSchedule();
  if (camera == nullptr || selected == nullptr) return;
  // The type is not changed in place. The old record stays, marked deleted, with its recorder
  // entries, and a copy without entries takes its place as a new schedule.
  auto* changed = new CDVRScheduleType(selected);
  selected->m_bDeleted = true;
  changed->ClearEntries();
  changed->m_nRecordingType = nType;
  camera->AppendSchedule(changed);
  ScheduleChangedSlot();
  if (selected->m_strEntryNum.isEmpty()) {
    // The found list holds bare pointers, so the record is taken out of it before it leaves the
    // camera's list.
    m_PreviouslyFoundScheduleList.removeAll(selected);
    // Never on the recorder: nothing to delete there, so it goes at once.
    for (int i = static_cast<int>(camera->m_ScheduleList.size()) - 1; i >= 0; --i) {
      if (camera->m_ScheduleList.at(i) == selected) {
        camera->RemoveScheduleAt(i);
        break;
      }
    }
  }
  DrawSchedules();
}

void CDVRScheduleTab::ConvertSelectedSchedule() {
  CDVRScheduleType* selected = GetSelectedSchedule();
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (selected == nullptr || camera == nullptr) return;
  QTime start;
  QTime end;
  CUtility::SetTimeAllDay(start, end);
  const bool was = m_bClearFlag;
  m_bClearFlag = true;
  WriteEditors(start, end);
  // The record gets the all-day times directly too, so they do not depend on what the editors made
  // of them.
  selected->m_StartTime = start;
  selected->m_EndTime = end;
  m_bClearFlag = was;
  // The stretched schedule covers the whole day, so the day's others of the same type add nothing
  // and are marked deleted. Schedules of other types stay.
  for (CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) {
    if (s != selected && s->m_strDay == selected->m_strDay &&
        s->m_nRecordingType == selected->m_nRecordingType)
      s->m_bDeleted = true;
  }
  ScheduleChangedSlot();
  if (QFrame* strip = Strip(selected->m_strDay)) strip->update();
}

// ---- Drawing ----

void CDVRScheduleTab::SetBrushColor(int nRecordingType, QBrush& videoBrush) const {
  // Any other type leaves the colour as it was; the drawing methods let only 0 to 2 through.
  switch (nRecordingType) {
    case 0:
      videoBrush.setColor(LMXStyle::ContinuousColor);
      break;
    case 1:
      videoBrush.setColor(kMotionColor);
      break;
    case 2:
      videoBrush.setColor(LMXStyle::AlarmColor);
      break;
    default:
      break;
  }
}

void CDVRScheduleTab::FindScheduleAt(CDVRCameraSchedule* pCameraItem, const QString& strDayOfWeek,
                                     int nMouseX, bool& bContinuous, bool& bMotion, bool& bAlarm) const {
  bContinuous = false;
  bMotion = false;
  bAlarm = false;
  if (pCameraItem == nullptr) return;
  const QTime t = TimeAt(nMouseX);
  bool* const flags[] = {&bContinuous, &bMotion, &bAlarm};
  const CDVRScheduleType* current = nullptr;
  for (const CDVRScheduleType* s : std::as_const(pCameraItem->m_ScheduleList)) {
    if (s->m_bCurrentSchedule) current = s;
    // Both ends are exclusive: a schedule from 08:00 to 10:00 covers the line of 09:00, but not
    // those of 08:00 and 10:00, which run along its edges.
    if (s->m_bDeleted || s->m_strDay != strDayOfWeek || !(s->m_StartTime < t && t < s->m_EndTime)) continue;
    if (s->m_nRecordingType >= 0 && s->m_nRecordingType <= 2) *flags[s->m_nRecordingType] = true;
  }
  // During a drag over several days the strips in the shadow list count as covered by the selected
  // schedule, although no record exists there yet.
  if (current != nullptr && m_pCurrentRectShadow1.contains(strDayOfWeek) && current->m_StartTime < t &&
      t < current->m_EndTime && current->m_nRecordingType >= 0 && current->m_nRecordingType <= 2)
    *flags[current->m_nRecordingType] = true;
}

void CDVRScheduleTab::PaintGraphLines(QFrame* strip, QPainter& painter) const {
  const int h = strip->height();
  const int d = BandHeight(strip);
  const int left = strip->geometry().left();
  QPen pen(QColor(0, 0, 0), 1.0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
  painter.setPen(pen);
  CDVRCameraSchedule* camera = GetCurrentCamera();
  for (int hour = 1; hour <= 24; ++hour) {
    const QWidget* line = m_TimeLine.value(QLatin1String(m_strTimeLine) +
                                           QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    if (line == nullptr) continue;
    // The centre of the hour's line widget in the strip's own coordinates; `left` is added again
    // below because FindScheduleAt expects grid coordinates.
    const int x = line->geometry().left() + line->width() / 2 - left;
    bool c = false;
    bool m = false;
    bool a = false;
    FindScheduleAt(camera, strip->objectName(), x + left, c, m, a);
    // Each dotted segment stays clear of the bands that a schedule covers at this hour.
    auto segment = [&](int y1, int y2) { painter.drawLine(x, y1, x, y2); };
    // With a strip 66 high and d = 20 the bands are 3 to 22, 23 to 42 and 43 to 62. Continuous
    // alone leaves 25 to 64, motion alone 2 to 23 and 43 to 64, alarm alone 2 to 41, continuous
    // with alarm 25 to 41. When all three are covered no line is drawn.
    if (!c && !m && !a) {
      segment(2, h - 2);
    } else if (c && !m && !a) {
      segment(d + 5, h - 2);
    } else if (!c && m && !a) {
      segment(2, d + 3);
      segment(2 * d + 3, h - 2);
    } else if (!c && !m && a) {
      segment(2, h - d - 5);
    } else if (c && m && !a) {
      segment(2 * d + 3, h - 2);
    } else if (c && !m && a) {
      segment(d + 5, h - d - 5);
    } else if (!c && m && a) {
      segment(2, d + 3);
    }
  }
}

void CDVRScheduleTab::UpdateStrips() {
  for (QFrame* strip : std::as_const(m_ScheduleFrame)) {
    // update() only queues a paint event; the event filter then paints the strip through
    // PaintStrip.
    if (strip != nullptr) strip->update();
  }
}

void CDVRScheduleTab::DrawGraphLines() { UpdateStrips(); }

void CDVRScheduleTab::DrawSchedules() {
  // Without a target this pass paints nothing; it refreshes the selection rectangle and the shadow
  // lists, on which the mouse handling depends, before the repaint is asked for.
  DrawSchedulesOn(nullptr);
  UpdateStrips();
}

void CDVRScheduleTab::DrawShadowFrames() {
  DrawShadowFramesOn(nullptr);
  UpdateStrips();
}

// Walks all schedules of the camera for each strip but fills only those on the target's strip. A
// null target means computing only.
void CDVRScheduleTab::DrawSchedulesOn(const PaintTarget* target) {
  QBrush brush(QColor(QStringLiteral("black")), Qt::SolidPattern);
  CDVRCameraSchedule* camera = GetCurrentCamera();
  QFrame* currentStrip = nullptr;
  int curStart = 0;
  int curEnd = 0;
  int curMode = 0;
  int curBand = 0;
  if (camera != nullptr) {
    for (const CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) {
      QFrame* strip = s->m_bDeleted ? nullptr : Strip(s->m_strDay);
      if (strip == nullptr || s->m_nRecordingType < 0 || s->m_nRecordingType > 2) continue;
      const int left = strip->geometry().left();
      const int band = BandHeight(strip);
      const int mode = s->m_nRecordingType;
      const int startX =
          GetTimeLocation(s->m_StartTime.hour(), s->m_StartTime.minute(), s->m_StartTime.second()) - left;
      const int endX =
          GetTimeLocation(s->m_EndTime.hour(), s->m_EndTime.minute(), s->m_EndTime.second()) - left;
      SetBrushColor(mode, brush);
      // A position left of the strip's edge cannot be drawn, so the whole schedule is passed over.
      if (startX < 0 || endX < 0) continue;
      if (target != nullptr && target->strip == strip)
        target->painter->fillRect(
            QRect(QPoint(startX, 3 + band * mode), QPoint(endX - 1, 2 + band * mode + band)), brush);
      // Only noted here: the outline is drawn after the loop, so a schedule filled later cannot
      // cover it.
      if (s->m_bCurrentSchedule) {
        currentStrip = strip;
        curStart = startX;
        curEnd = endX;
        curMode = mode;
        curBand = band;
      }
    }
  }
  if (currentStrip != nullptr) {
    if (target != nullptr && target->strip == currentStrip) {
      target->painter->setPen(QPen(QColor(0, 0, 0), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      target->painter->setBrush(Qt::NoBrush);
      target->painter->drawRect(QRect(QPoint(curStart, 4 + curBand * curMode),
                                      QPoint(curEnd - 1, 3 + curBand * curMode + curBand)));
    }
    m_pCurrentRect = QRect(QPoint(curStart - 1, 3 + curBand * curMode),
                           QPoint(curEnd - 1, 3 + curBand * curMode + curBand));
  }
  DrawShadowFramesOn(target);
}

// Works out the days a drag reaches up or down from the selected schedule and draws the same time
// range on each. The pointer's day ends the run: from Tuesday down to Thursday gives Wednesday and
// Thursday, from Thursday up to Monday gives Monday to Wednesday.
void CDVRScheduleTab::DrawShadowFramesOn(const PaintTarget* target) {
  CDVRScheduleType* selected = GetSelectedSchedule();
  if (!m_bDrawShadow || selected == nullptr) return;
  QFrame* strip = Strip(selected->m_strDay);
  if (strip == nullptr || selected->m_nRecordingType < 0 || selected->m_nRecordingType > 2) return;
  const int left = strip->geometry().left();
  const int mode = selected->m_nRecordingType;
  const int startX = GetTimeLocation(selected->m_StartTime.hour(), selected->m_StartTime.minute(),
                                     selected->m_StartTime.second()) -
                     left;
  const int endX = GetTimeLocation(selected->m_EndTime.hour(), selected->m_EndTime.minute(),
                                   selected->m_EndTime.second()) -
                   left;
  // The pointer's height in the coordinates of the strips' geometry, so it can be compared with
  // the other days' strips.
  const int y = strip->geometry().top() + m_mouseMoveY;
  QBrush brush(QColor(QStringLiteral("black")), Qt::SolidPattern);
  SetBrushColor(mode, brush);
  if (startX < 0 || endX < 0) return;
  const int d = DayIndex(selected->m_strDay);
  if (d < 0) return;
  const bool down = m_mouseDownY < m_mouseMoveY;
  auto stripOf = [this](int day) {
    return Strip(m_WeeklyNames.value(day) + QLatin1String(m_strScheduleFrame));
  };
  auto holds = [&](int day) {
    const QFrame* f = stripOf(day);
    // The strip's own left edge is used as x, so only the height decides and the pointer may be
    // outside the strip sideways.
    return f != nullptr && f->geometry().contains(QPoint(f->geometry().left(), y));
  };
  int targetDay = -1;
  if (down) {
    for (int i = d + 1; i <= 6 && targetDay < 0; ++i) {
      if (holds(i)) targetDay = i;
    }
    // Below the last strip the run ends at Sunday, as it ends at Monday above the first one.
    if (targetDay < 0 && stripOf(6) != nullptr && y > stripOf(6)->geometry().bottom()) targetDay = 6;
  } else {
    for (int i = 0; i < d && targetDay < 0; ++i) {
      if (holds(i)) targetDay = i;
    }
    if (targetDay < 0 && stripOf(0) != nullptr && y < stripOf(0)->geometry().top()) targetDay = 0;
  }
  // Cleared before the target is tested, so a pointer that returns to the schedule's own strip
  // takes the shadows back.
  m_pCurrentRectShadow1.clear();
  m_pCurrentRectShadow2.clear();
  if (targetDay < 0) return;
  const int first = down ? d + 1 : targetDay;
  const int last = down ? targetDay : d - 1;
  // The run is empty when the selected day is already the outermost: Sunday pulled further down
  // gives first 7 and last 6.
  if (first < 0 || last > 6 || first > last) return;
  for (int day = first; day <= last; ++day) {
    QFrame* shadow = stripOf(day);
    if (shadow == nullptr) continue;
    const int band = BandHeight(shadow);
    if (target != nullptr && target->strip == shadow)
      target->painter->fillRect(
          QRect(QPoint(startX, 3 + band * mode), QPoint(endX - 1, 2 + band * mode + band)), brush);
    // These names are more than drawing state: on release CreateNewShadowSchedule makes a schedule
    // for each of them.
    m_pCurrentRectShadow1.append(shadow->objectName());
    m_pCurrentRectShadow2.append(
        QRect(QPoint(startX - 1, 3 + band * mode), QPoint(endX - 1, 3 + band * mode + band)));
  }
}

void CDVRScheduleTab::PaintStrip(QFrame* strip) {
  QPainter painter(strip);
  const PaintTarget target{strip, &painter};
  // The hour lines go first so that the schedules lie on top. Before the page is initialised only
  // the lines are shown.
  PaintGraphLines(strip, painter);
  if (m_bInit) DrawSchedulesOn(&target);
}

// ---- Editing ----

CDVRScheduleType* CDVRScheduleTab::SelectScheduleAt(int nMouseX, int nMouseY, int nDeltaHt) {
  // The selection goes even when nothing is hit, so a press on an empty place followed by a drag
  // makes a new schedule instead of changing the old one.
  ResetAllCurrentScheduleFlag();
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr) return nullptr;
  // The day comes from the combo box, not from the position, so the caller has to choose the
  // pressed strip's day first.
  const QString day = GetSelectedWeekDay() + QLatin1String(m_strScheduleFrame);
  const QTime t = TimeAt(nMouseX);
  for (CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) {
    if (s->m_bDeleted || s->m_strDay != day || !CheckScheduleRecordingType(s)) continue;
    if (!(s->m_StartTime < t && t < s->m_EndTime)) continue;
    const int top = 3 + nDeltaHt * s->m_nRecordingType;
    // With bands of 20 a motion schedule is hit from y 24 to 42; the band's top and bottom edges
    // do not count.
    if (!(top < nMouseY && nMouseY < top + nDeltaHt)) continue;
    const bool was = m_bClearFlag;
    m_bClearFlag = true;
    WriteEditors(s->m_StartTime, s->m_EndTime);
    s->m_bCurrentSchedule = true;
    SetSelectedRecordingModeButton(s->m_nRecordingType);
    RecordingTypeSlot();
    m_bClearFlag = was;
    return s;
  }
  return nullptr;
}

// A press in the middle third moves the schedule, one in the outer thirds resizes it. For 09:00 to
// 12:00 a third is 3600 seconds, so presses between 10:00 and 11:00 move. The editors must already
// hold the pressed schedule's times, which SelectScheduleAt sees to.
bool CDVRScheduleTab::IsScheduleMove(const QTime& startDrag) const {
  if (m_pStartTime == nullptr || m_pEndTime == nullptr) return false;
  const QTime s = m_pStartTime->time();
  const int third = s.secsTo(m_pEndTime->time()) / 3;
  return s.addSecs(third) < startDrag && startDrag < s.addSecs(2 * third);
}

// Forward rounds to the nearest half hour: 10:10 becomes 10:00, 10:20 becomes 10:30 and 10:50
// becomes 11:00. Otherwise it rounds up: 10:10 becomes 10:30 and 10:40 becomes 11:00, while minute
// 59 stays. Seconds are dropped in both cases.
void CDVRScheduleTab::SnapTime(QTime& t, bool bMoveForward) {
  const int h = t.hour();
  const int m = t.minute();
  int hour = h;
  int minute = m;
  if (bMoveForward) {
    if (m >= 1 && m <= 14) {
      minute = 0;
    } else if (m >= 15 && m <= 44) {
      minute = 30;
    } else if (m >= 45) {
      hour = h + 1;
      minute = 0;
    }
  } else {
    if (m >= 1 && m <= 30) {
      minute = 30;
    } else if (m >= 31 && m <= 58) {
      hour = h + 1;
      minute = 0;
    }
  }
  // The next hour of 23 would be the next day's midnight: the day ends at its last minute.
  if (hour == 24) {
    hour = 23;
    minute = 59;
  }
  t = QTime(hour, minute);
}

// Turns the drag so far into times for the editors. With a selection it moves or resizes that
// schedule; without one it writes a range of one minute, from which a schedule is made and
// selected, so the following moves resize it.
void CDVRScheduleTab::HandleMouseMove(const QString& strFrameName) {
  QFrame* strip = Strip(strFrameName);
  if (strip == nullptr) return;
  const QRect frameRect = strip->geometry();
  const int left = frameRect.left();
  QTime startDrag = TimeAt(left + m_mouseDownX);
  QTime endDrag = TimeAt(left + m_mouseMoveX);
  const int x = left + m_mouseMoveX;
  const bool right = m_mouseDownX < m_mouseMoveX;
  QTime dayStart;
  QTime dayEnd;
  CUtility::SetTimeAllDay(dayStart, dayEnd);
  // Out of the strip the dragged edge stops at the day's edge; the press point stays where it was,
  // so a move keeps its length and a resize keeps its other end.
  if (right && x > frameRect.right()) {
    endDrag = dayEnd;
  } else if (!right && x < left) {
    endDrag = dayStart;
  }
  if (CDVRScheduleType* selected = GetSelectedSchedule()) {
    // Decided once, at the press, so the kind of drag does not change while the pointer travels.
    if (m_bMovingMode) {
      HandleScheduleMove(selected, startDrag, endDrag);
    } else {
      HandleScheduleAdjustment(selected, frameRect, endDrag);
    }
  } else if (right) {
    // Dragging right from 10:20 snaps to 10:30 and starts with 10:30 to 10:31; dragging left from
    // 10:20 starts with 10:29 to 10:30.
    SnapTime(startDrag, true);
    // A minute past the day's last snap point would wrap to the next morning.
    endDrag = startDrag < QTime(23, 59) ? startDrag.addSecs(60) : dayEnd;
    WriteEditors(startDrag, endDrag);
  } else {
    SnapTime(startDrag, false);
    endDrag = startDrag.addSecs(-60);
    WriteEditors(endDrag, startDrag);
  }
  // False means that nothing was selected, so the times just written become a new schedule on the
  // pressed strip.
  if (!HandleTimeChange()) CreateNewSchedule(strFrameName);
}

void CDVRScheduleTab::HandleScheduleMove(CDVRScheduleType* pSchedule, const QTime& startDrag,
                                         const QTime& endDrag) {
  if (pSchedule == nullptr || m_pStartTime == nullptr || m_pEndTime == nullptr) return;
  const int delta = startDrag.secsTo(endDrag);
  const QTime s = m_pStartTime->time();
  const QTime e = m_pEndTime->time();
  // Counted in seconds of the day without wrapping: a drag that takes the range past midnight must
  // stop it at the day's edge, not bring it round to the other end of the day.
  const int newStart = kMidnight.secsTo(s) + delta;
  const int newEnd = kMidnight.secsTo(e) + delta;
  if (0 < newStart && newEnd < kMidnight.secsTo(kLastSecond) && newStart < newEnd) {
    WriteEditors(kMidnight.addSecs(newStart), kMidnight.addSecs(newEnd));
    m_bMovingMode = true;
    // The editors now hold the moved times, so the press point follows the pointer; otherwise the
    // next move would add the same distance again.
    m_mouseDownX = m_mouseMoveX;
    return;
  }
  // The range would leave the day, so it is laid against the edge in the drag's direction with its
  // length kept: 22:00 to 23:00 moved two hours later ends as 22:59:59 to 23:59:59.
  const int length = s.secsTo(e);
  if (m_mouseDownX < m_mouseMoveX) {
    WriteEditors(kLastSecond.addSecs(-length), kLastSecond);
  } else {
    WriteEditors(kMidnight, kMidnight.addSecs(length));
  }
}

// A pointer past either end extends the schedule to it; inside, the nearer end moves. For 09:00 to
// 12:00 a drag to 11:10 snaps to 11:00, one hour from the end and two from the start, so the end
// becomes 11:00. At the exact middle nothing moves.
void CDVRScheduleTab::HandleScheduleAdjustment(CDVRScheduleType* pSchedule, const QRect& frameRect,
                                               QTime endDrag) {
  if (pSchedule == nullptr || m_pStartTime == nullptr || m_pEndTime == nullptr) return;
  SnapTime(endDrag, true);
  const QTime s = m_pStartTime->time();
  const QTime e = m_pEndTime->time();
  if (endDrag > e) {
    WriteEditors(s, endDrag);
  } else if (endDrag < s) {
    // A pointer beyond the strip's right edge must not pull the start.
    if (m_mouseMoveX <= frameRect.right() - frameRect.left()) WriteEditors(endDrag, e);
  } else if (endDrag != s && endDrag != e) {
    const int toStart = std::abs(s.msecsTo(endDrag));
    const int toEnd = std::abs(endDrag.msecsTo(e));
    if (toStart > toEnd) {
      WriteEditors(s, endDrag);
    } else if (toEnd > toStart) {
      WriteEditors(endDrag, e);
    }
  }
}

// Copies the editors into the selected schedule and marks the page changed. False means there was
// no schedule to take the times, which callers answer by making a new one.
bool CDVRScheduleTab::HandleTimeChange() {
  CDVRScheduleType* selected = GetSelectedSchedule();
  if (selected == nullptr || m_pStartTime == nullptr || m_pEndTime == nullptr) return false;
  selected->m_StartTime = m_pStartTime->time();
  selected->m_EndTime = m_pEndTime->time();
  // What the last drawing showed is repainted whole; the next paint draws the schedule anew.
  if (m_pScheduleDlg != nullptr) m_pScheduleDlg->update();
  UpdateStrips();
  ScheduleChangedSlot();
  return true;
}

// An empty day means the one in the combo box. The times come from the editors and the type from
// the buttons, so both must be up to date before the call. Returns null without a camera or a
// valid day.
CDVRScheduleType* CDVRScheduleTab::CreateNewSchedule(const QString& strDay) {
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr) return nullptr;
  const QString day = strDay.isEmpty() ? GetSelectedWeekDay() + QLatin1String(m_strScheduleFrame) : strDay;
  // A schedule needs a day of the week; without one it could be neither drawn nor stored.
  if (DayIndex(day) < 0) return nullptr;
  // Made while the button is held, the schedule can be pulled over other days in the same drag.
  // Moving or resizing an existing one does not switch the shadows on.
  if (m_bMouseDown) m_bDrawShadow = true;
  auto* schedule = new CDVRScheduleType();
  schedule->m_strDay = day;
  if (m_pContinuousButton != nullptr && m_pContinuousButton->isChecked()) {
    schedule->m_nRecordingType = 0;
  } else if (m_pMotionButton != nullptr && m_pMotionButton->isChecked()) {
    schedule->m_nRecordingType = 1;
  } else {
    schedule->m_nRecordingType = 2;
  }
  RecordingTypeSlot();
  if (m_pStartTime != nullptr) schedule->m_StartTime = m_pStartTime->time();
  if (m_pEndTime != nullptr) schedule->m_EndTime = m_pEndTime->time();
  // The new schedule becomes the selected one; callers get here with nothing selected or clear the
  // flag again.
  schedule->m_bCurrentSchedule = true;
  camera->AppendSchedule(schedule);
  if (m_pScheduleDlg != nullptr) m_pScheduleDlg->update();
  UpdateStrips();
  ScheduleChangedSlot();
  return schedule;
}

bool CDVRScheduleTab::CreateNewShadowSchedule() {
  if (!m_bDrawShadow || m_pCurrentRectShadow1.isEmpty()) return false;
  // Works on a copy of the names, because the member list belongs to the drawing, which clears and
  // refills it.
  const QStringList days = m_pCurrentRectShadow1;
  for (const QString& name : days) {
    if (Strip(name) == nullptr) continue;
    // The drawn schedule stays the only selected one. Its copies take their times from the
    // editors, which still hold its range.
    if (CDVRScheduleType* copy = CreateNewSchedule(name)) copy->m_bCurrentSchedule = false;
  }
  m_pCurrentRectShadow1.clear();
  m_pCurrentRectShadow2.clear();
  return true;
}

void CDVRScheduleTab::StartTimeSlot() {
  if (m_pStartTime == nullptr || m_pEndTime == nullptr) return;
  const QTime start = m_pStartTime->time();
  // A start at or after the end pushes the end to one hour later: 14:00 gives 15:00. From 23:30
  // the hour wraps to 00:30, which is before the start, so the end becomes 23:59:59.
  if (start >= m_pEndTime->time()) {
    const QTime end = start.addSecs(3600);
    const bool was = m_bClearFlag;
    m_bClearFlag = true;
    m_pEndTime->setTime(end < start ? kLastSecond : end);
    m_bClearFlag = was;
  }
  // With the flag set the program itself is writing the editors, so only a user's edit makes a new
  // schedule on the chosen day.
  if (!HandleTimeChange() && !m_bClearFlag) CreateNewSchedule(QString());
}

void CDVRScheduleTab::EndTimeSlot() {
  if (m_pStartTime == nullptr || m_pEndTime == nullptr) return;
  const QTime end = m_pEndTime->time();
  // The mirror of StartTimeSlot: an end of 00:20 less one hour wraps to 23:20, so the start
  // becomes midnight instead.
  if (m_pStartTime->time() >= end) {
    const QTime start = end.addSecs(-3600);
    const bool was = m_bClearFlag;
    m_bClearFlag = true;
    m_pStartTime->setTime(start > end ? kMidnight : start);
    m_bClearFlag = was;
  }
  if (!HandleTimeChange() && !m_bClearFlag) CreateNewSchedule(QString());
}

bool CDVRScheduleTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  const QEvent::Type type = event->type();
  // Escape is swallowed here; all other keys go on to the widget.
  if (type == QEvent::KeyPress) return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  if (type == QEvent::Show) {
    // Posted rather than done at once, so initialising begins only after the show event has been
    // dealt with.
    if (!m_bInit) QCoreApplication::postEvent(this, new CInitAdminTab());
    return false;
  }
  const QString name = watched->objectName();
  QFrame* strip =
      qstrcmp(watched->metaObject()->className(), "QFrame") == 0 ? m_ScheduleFrame.value(name) : nullptr;
  // Another frame that merely has a strip's name is not treated as one.
  if (strip != nullptr && strip != watched) strip = nullptr;
  if (strip == nullptr) {
    if (type == QEvent::MouseButtonRelease &&
        qstrcmp(watched->metaObject()->className(), "QPushButton") == 0 &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      // A right click on a day button works like a left one, with the button shown pressed.
      if (QPushButton* button = m_ScheduleBtn.value(name); button == watched) button->animateClick();
    }
    return false;
  }
  switch (type) {
    case QEvent::Paint:
      // Painting on a strip is allowed only inside its own paint: the frame draws itself first,
      // then the grid goes on top.
      static_cast<QObject*>(strip)->event(event);
      PaintStrip(strip);
      // The frame has already handled the event above; passed on, it would draw itself a second
      // time over the grid.
      return true;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The strip's day is chosen before the hit test, which looks only at the combo box's day.
      SelectWeeklyFrame(name);
      SelectDayComboBox(name);
      strip->setFocus(Qt::OtherFocusReason);
      m_bMouseDown = true;
      const QPoint pos = mouse->position().toPoint();
      m_mouseDownX = m_mouseMoveX = pos.x();
      m_mouseDownY = m_mouseMoveY = pos.y();
      const int left = strip->geometry().left();
      CDVRScheduleType* hit = SelectScheduleAt(left + m_mouseMoveX, m_mouseMoveY, BandHeight(strip));
      // A right press selects the schedule under it for the context menu but starts no move or
      // resize.
      if (hit != nullptr && mouse->button() == Qt::LeftButton) {
        if (IsScheduleMove(TimeAt(left + m_mouseDownX))) {
          strip->setCursor(Qt::PointingHandCursor);
          m_bMovingMode = true;
        } else {
          strip->setCursor(Qt::SizeHorCursor);
          m_bMovingMode = false;
        }
      }
      DrawSchedules();
      return false;
    }
    case QEvent::MouseMove: {
      // Moves without a press do not drag anything.
      if (!m_bMouseDown) return false;
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      m_mouseMoveX = pos.x();
      m_mouseMoveY = pos.y();
      // Only the sideways distance counts here, so a small tremble does not change the times and a
      // purely vertical drag leaves them alone.
      if (m_pStartTime != nullptr && m_pEndTime != nullptr &&
          std::abs(m_mouseMoveX - m_mouseDownX) > QApplication::startDragDistance())
        HandleMouseMove(name);
      // The shadows follow the pointer up and down even while it keeps to its column.
      if (m_bDrawShadow) DrawSchedules();
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      strip->setCursor(Qt::ArrowCursor);
      m_bMovingMode = false;
      const QPoint pos = mouse->position().toPoint();
      if (mouse->button() == Qt::LeftButton) {
        // The shadows become schedules before the drag state is reset below, since
        // CreateNewShadowSchedule needs both the shadow flag and the names.
        if ((pos - QPoint(m_mouseDownX, m_mouseDownY)).manhattanLength() >
                QApplication::startDragDistance() &&
            CreateNewShadowSchedule())
          UpdateStrips();
        m_bMouseDown = false;
        m_bDrawShadow = false;
        m_mouseDownX = m_mouseMoveX = pos.x();
        m_mouseDownY = m_mouseMoveY = pos.y();
        m_pCurrentRectShadow1.clear();
        m_pCurrentRectShadow2.clear();
      } else if (mouse->button() == Qt::RightButton) {
        // Left set, every later move would drag without a button held.
        m_bMouseDown = false;
      }
      DrawSchedules();
      // The menu opens last, when the drag state is already reset and the strips are redrawn.
      if (mouse->button() == Qt::RightButton) ScheduleContextMenu(mouse->globalPosition().toPoint());
      return false;
    }
    case QEvent::FocusIn: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Only keyboard focus selects the day's first schedule. The mouse press sets the focus with
      // another reason, so its own selection is not overwritten here.
      if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
      SelectWeeklyFrame(name);
      SelectDayComboBox(name);
      if (m_pDayComboBox != nullptr) {
        ResetAllCurrentScheduleFlag();
        m_PreviouslyFoundScheduleList.clear();
        SelectSchedule(FindNextSchedule(kMidnight, m_pDayComboBox->currentIndex(), -1), true);
      }
      strip->setFocus(Qt::OtherFocusReason);
      DrawSchedules();
      return false;
    }
    default:
      return false;
  }
}

// ---- Merging, coverage and totals ----

bool CDVRScheduleTab::CheckForDuplicateSchedule(CDVRCameraSchedule* pCameraItem,
                                                CDVRScheduleType* pNewSchedule) {
  // Ownership depends on the result: with true the new schedule was merged into an equal one and
  // deleted, with false the caller still owns it.
  if (pCameraItem == nullptr || pNewSchedule == nullptr) return false;
  for (int i = 0; i < pCameraItem->m_ScheduleList.size(); ++i) {
    CDVRScheduleType* s = pCameraItem->m_ScheduleList.at(i);
    if (s->m_nRecordingType != pNewSchedule->m_nRecordingType ||
        s->m_StartTime != pNewSchedule->m_StartTime || s->m_EndTime != pNewSchedule->m_EndTime ||
        s->m_strDay != pNewSchedule->m_strDay)
      continue;
    // The recorder's entry is kept with the schedule that stays, so one schedule can stand for
    // several entries. It is copied because the duplicate goes away.
    if (!pNewSchedule->m_strEntryNum.isEmpty()) {
      const CDVRScheduleEntry* entry = pNewSchedule->m_strEntryNum.first();
      s->m_strEntryNum.append(new CDVRScheduleEntry(*entry));
      // The backup list is taken to run parallel to the schedule list, so the same index gets the
      // same entry.
      if (i < pCameraItem->m_BackupScheduleList.size())
        pCameraItem->m_BackupScheduleList.at(i)->m_strEntryNum.append(new CDVRScheduleEntry(*entry));
    }
    delete pNewSchedule;
    return true;
  }
  return false;
}

void CDVRScheduleTab::RestoreCamera(const QString& strCameraUID) {
  // When the noted camera cannot be selected, the noted recorder's first camera takes its place.
  if (!strCameraUID.isEmpty() && SetCurrentCamera(strCameraUID)) return;
  if (m_pDVRComboBox != nullptr && m_nDVRIndex >= 0 && m_pDVRComboBox->currentIndex() != m_nDVRIndex) {
    m_pDVRComboBox->setCurrentIndex(m_nDVRIndex);
    FillCameraCombo(m_nDVRIndex);
  }
  if (m_pCameraCombo != nullptr) m_pCameraCombo->setCurrentIndex(0);
}

// Merges schedules of the same day and type that overlap: 08:00 to 10:00 and 09:00 to 12:00 become
// 08:00 to 12:00, the second marked deleted. Schedules that only touch stay apart. The camera is
// made the current one for the walk and the former one is restored afterwards.
void CDVRScheduleTab::CheckForOverlappingSchedules(CDVRCameraSchedule* pCameraItem) {
  if (pCameraItem == nullptr) return;
  const CDVRCameraSchedule* noted = GetCurrentCamera();
  const QString notedUid = noted != nullptr ? noted->m_strCameraUID : QString();
  if (!SetCurrentCamera(pCameraItem->m_strCameraUID)) return;
  ResetAllCurrentScheduleFlag();
  CDVRScheduleType* cursor = nullptr;
  for (int day = 0; day < 7; ++day) {
    for (int mode = 0; mode <= 2; ++mode) {
      m_PreviouslyFoundScheduleList.clear();
      QTime rangeEnd = kMidnight;
      CDVRScheduleType* running = nullptr;
      // The day's schedules in the order find-next steps visit them; a schedule absorbed here stays
      // in the walk, which goes on from where it stands.
      const QList<CDVRScheduleType*> order = WalkOrder(pCameraItem, day);
      for (CDVRScheduleType* s : order) {
        Visit(s, cursor);
        if (s->m_nRecordingType != mode) continue;
        // The order is by start, so comparing with the running range's end is enough to tell an
        // overlap from a new range.
        if (running == nullptr || !(s->m_StartTime < rangeEnd)) {
          running = s;
          rangeEnd = s->m_EndTime;
        } else {
          // A schedule lying wholly inside the range leaves its end as it is.
          if (s->m_EndTime > rangeEnd) {
            rangeEnd = s->m_EndTime;
            running->m_EndTime = s->m_EndTime;
          }
          s->m_bDeleted = true;
        }
      }
      // The find-next step that leaves the day also notes the schedule it lands on, and this walk
      // leaves the same trace.
      if (CDVRScheduleType* next = FirstAfterDay(pCameraItem, day))
        m_PreviouslyFoundScheduleList.append(next);
    }
  }
  RestoreCamera(notedUid);
}

int CDVRScheduleTab::CheckForOverlapRecording(CDVRScheduleType* pAlarmSchedule, bool bContinuous,
                                              bool bMotion) {
  if (pAlarmSchedule == nullptr) return 0;
  ResetAllCurrentScheduleFlag();
  const int day = DayIndex(pAlarmSchedule->m_strDay);
  // Without a valid day there is nothing to compare with, so the whole length counts as uncovered,
  // and at least 0.
  if (day < 0) {
    m_PreviouslyFoundScheduleList.clear();
    pAlarmSchedule->m_bCurrentSchedule = true;
    return pAlarmSchedule->m_StartTime.secsTo(pAlarmSchedule->m_EndTime) > 0
               ? pAlarmSchedule->m_StartTime.secsTo(pAlarmSchedule->m_EndTime)
               : 0;
  }
  CDVRCameraSchedule* camera = GetCurrentCamera();
  return UncoveredTime(pAlarmSchedule, bContinuous, bMotion, WalkOrder(camera, day),
                       FirstAfterDay(camera, day));
}

int CDVRScheduleTab::UncoveredTime(CDVRScheduleType* pAlarmSchedule, bool bContinuous, bool bMotion,
                                   const QList<CDVRScheduleType*>& order, CDVRScheduleType* afterDay) {
  // The cursor marks how far the range is accounted for, which needs an order sorted by start. For
  // 08:00 to 12:00 with a covering schedule from 09:00 to 10:00, the gap before it adds 3600
  // seconds, the cursor jumps to 10:00 and the rest adds 7200, in all 10800.
  QTime cursor = pAlarmSchedule->m_StartTime;
  const QTime end = pAlarmSchedule->m_EndTime;
  int total = 0;
  m_PreviouslyFoundScheduleList.clear();
  bool stopped = false;
  CDVRScheduleType* visited = nullptr;
  for (CDVRScheduleType* s : order) {
    // Sorted by start, no later schedule can reach into the range either.
    if (s->m_StartTime >= end) {
      m_PreviouslyFoundScheduleList.append(s);
      stopped = true;
      break;
    }
    Visit(s, visited);
    // The measured schedule is in the order too and must not cover itself, so motion schedules are
    // measured with bMotion false.
    const bool covers = (s->m_nRecordingType == 0 && bContinuous) || (s->m_nRecordingType == 1 && bMotion);
    if (!covers) continue;
    if (s->m_StartTime > cursor) total += cursor.secsTo(s->m_StartTime);
    if (s->m_EndTime > cursor) cursor = s->m_EndTime;
    if (cursor >= end) {
      stopped = true;
      break;
    }
  }
  if (!stopped && afterDay != nullptr) m_PreviouslyFoundScheduleList.append(afterDay);
  if (cursor < end) total += cursor.secsTo(end);
  if (visited != nullptr) visited->m_bCurrentSchedule = false;
  // The flag ends on the measured schedule, and GetScheduleTypeTotals builds its outer cursor on
  // that.
  pAlarmSchedule->m_bCurrentSchedule = true;
  return total;
}

// Returns seconds for the week of the current camera. Continuous time is counted as a union; for
// the other types only the time left uncovered by the types switched on is added.
int CDVRScheduleTab::GetScheduleTypeTotals(int nRecordingType, bool bContinuous, bool bMotion) {
  ResetAllCurrentScheduleFlag();
  m_PreviouslyFoundScheduleList.clear();
  int total = 0;
  int countedDay = -1;
  QTime countedStart = kMidnight;
  QTime countedEnd = kMidnight;
  // The whole week in the order find-next steps from Monday's midnight visit it; each day's part of
  // it and the step after each day serve the nested walks.
  CDVRCameraSchedule* camera = GetCurrentCamera();
  const QList<CDVRScheduleType*> order = WalkOrder(camera, -1);
  QList<CDVRScheduleType*> days[7];
  CDVRScheduleType* afterDay[7] = {};
  if (nRecordingType != 0) {
    // Indexing is within bounds because WalkOrder leaves out schedules without a valid day.
    for (CDVRScheduleType* s : order) days[DayIndex(s->m_strDay)].append(s);
    for (int d = 0; d < 7; ++d) afterDay[d] = FirstAfterDay(camera, d);
  }
  CDVRScheduleType* cursor = nullptr;
  for (CDVRScheduleType* s : order) {
    Visit(s, cursor);
    const int day = DayIndex(s->m_strDay);
    if (day != countedDay) {
      countedDay = day;
      countedStart = kMidnight;
      countedEnd = kMidnight;
    }
    if (s->m_nRecordingType != nRecordingType) continue;
    if (nRecordingType == 0) {
      if (s->m_EndTime > countedEnd) {
        const bool empty = countedStart == kMidnight && countedEnd == kMidnight;
        // Only the part beyond what is already counted is added: 08:00 to 10:00 gives 7200
        // seconds, then 09:00 to 12:00 counts from 10:00 and adds another 7200.
        countedStart = empty ? s->m_StartTime : std::max(s->m_StartTime, countedEnd);
        countedEnd = s->m_EndTime;
        total += countedStart.secsTo(countedEnd);
      }
    } else {
      // The nested walk clears the found list, so the outer walk's list is saved and put back.
      const QList<CDVRScheduleType*> found = m_PreviouslyFoundScheduleList;
      total += UncoveredTime(s, bContinuous, bMotion, days[day], afterDay[day]);
      m_PreviouslyFoundScheduleList = found;
      // The nested walk ends with this schedule selected again, the outer cursor.
      cursor = s;
    }
  }
  return total;
}

// Time covered by several types counts once, with continuous before motion before alarm. With
// continuous 00:00 to 08:00, motion 06:00 to 10:00 and alarm 09:00 to 12:00, one day gives 8 hours
// continuous and 2 + 2 hours of events. Without bIncludeContinuous, continuous schedules neither
// count nor cover. An unknown camera leaves both totals at 0.
void CDVRScheduleTab::GetScheduleWeeklyTotals(const QString& strCameraUID, bool bIncludeContinuous,
                                              int& nContinuousTotals, int& nEventTotals) {
  nContinuousTotals = 0;
  nEventTotals = 0;
  EnsureInitialised();
  const CDVRCameraSchedule* noted = GetCurrentCamera();
  const QString notedUid = noted != nullptr ? noted->m_strCameraUID : QString();
  if (!SetCurrentCamera(strCameraUID)) return;
  if (bIncludeContinuous) nContinuousTotals = GetScheduleTypeTotals(0, true, false);
  nEventTotals = GetScheduleTypeTotals(1, bIncludeContinuous, false) +
                 GetScheduleTypeTotals(2, bIncludeContinuous, true);
  RestoreCamera(notedUid);
}

bool CDVRScheduleTab::Is24HoursSchedule(const QString& strCameraUID) {
  EnsureInitialised();
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    for (CDVRCameraSchedule* camera : std::as_const(recorder->m_CameraUIDList)) {
      // The first record with this identifier decides; an unknown camera gives false.
      if (camera->m_strCameraUID != strCameraUID) continue;
      if (!CheckForRecordingEveryDay(camera)) return false;
      for (const QString& day : std::as_const(m_WeeklyNames)) {
        if (!CheckForAllDayRecording(camera, day + QLatin1String(m_strScheduleFrame))) return false;
      }
      return true;
    }
  }
  return false;
}

bool CDVRScheduleTab::CheckForRecordingEveryDay(CDVRCameraSchedule* pCameraItem) const {
  if (pCameraItem == nullptr || pCameraItem->m_ScheduleList.isEmpty()) return false;
  for (const QString& day : m_WeeklyNames) {
    const QString strip = day + QLatin1String(m_strScheduleFrame);
    bool found = false;
    // A schedule the user just deleted records nothing.
    for (const CDVRScheduleType* s : std::as_const(pCameraItem->m_ScheduleList))
      found = found || (!s->m_bDeleted && s->m_strDay == strip);
    if (!found) return false;
  }
  return true;
}

// True when the day's schedules, of whatever type, run without a gap from midnight to the day's
// end.
bool CDVRScheduleTab::CheckForAllDayRecording(CDVRCameraSchedule* pCameraItem, const QString& strDay) const {
  if (pCameraItem == nullptr) return false;
  QList<const CDVRScheduleType*> day;
  for (const CDVRScheduleType* s : std::as_const(pCameraItem->m_ScheduleList)) {
    if (!s->m_bDeleted && s->m_strDay == strDay) day.append(s);
  }
  for (const CDVRScheduleType* s : day) {
    if (s->m_StartTime == kMidnight && ReachesDayEnd(s->m_EndTime)) return true;
  }
  QTime chainEnd;
  bool started = false;
  for (const CDVRScheduleType* s : day) {
    if (s->m_StartTime == kMidnight) {
      // Which of several midnight schedules is taken does not matter: a longer one starts inside
      // the chain and extends it in a later pass.
      chainEnd = s->m_EndTime;
      started = true;
      break;
    }
  }
  if (!started) return false;
  // Each pass extends the chain by one schedule that starts inside it; the chain only grows, so
  // the passes end.
  for (;;) {
    bool extended = false;
    for (const CDVRScheduleType* s : day) {
      // A schedule that starts exactly at the chain's end still continues it: 00:00 to 08:00,
      // 08:00 to 16:00 and 16:00 to 23:59 pass, while a last one from 16:01 breaks the chain.
      if (s->m_StartTime <= chainEnd && chainEnd < s->m_EndTime) {
        chainEnd = s->m_EndTime;
        extended = true;
        if (ReachesDayEnd(chainEnd)) return true;
        break;
      }
    }
    if (!extended) return false;
  }
}

// ---- Day list, day menu, clearing, deleting and copying ----

QString CDVRScheduleTab::CachedText(QString& cache, const char* key) {
  // An empty answer is not kept, so the text is asked for again next time.
  if (cache.isEmpty())
    cache = SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text"));
  return cache;
}

void CDVRScheduleTab::DayComboBoxSlot() {
  const QString frame = GetSelectedWeekDay() + QLatin1String(m_strScheduleFrame);
  if (Strip(frame) == nullptr) return;
  SelectWeeklyFrame(frame);
  if (m_pDayComboBox == nullptr) return;
  const int day = m_pDayComboBox->currentIndex();
  // When the day has no schedule of the chosen type, nothing stays selected and the editors keep
  // their times, so the next edit makes a schedule on this day.
  ResetAllCurrentScheduleFlag();
  m_PreviouslyFoundScheduleList.clear();
  int mode = 2;
  if (m_pContinuousButton != nullptr && m_pContinuousButton->isChecked()) {
    mode = 0;
  } else if (m_pMotionButton != nullptr && m_pMotionButton->isChecked()) {
    mode = 1;
  }
  // The search wraps to other days; a schedule found there is not the chosen day's.
  CDVRScheduleType* found = FindNextSchedule(kMidnight, day, mode);
  if (found != nullptr && DayIndex(found->m_strDay) == day) SelectSchedule(found, true);
  DrawSchedules();
}

void CDVRScheduleTab::WeeklyBtnSlot() {
  // The day is read from the sending button, so a call that does not come from a button does
  // nothing.
  auto* button = qobject_cast<QPushButton*>(sender());
  if (button == nullptr) return;
  // The button's name is the day's name plus a suffix of eight characters.
  const QString day = button->objectName().left(button->objectName().size() - 8);
  const QString frame = day + QLatin1String(m_strScheduleFrame);
  if (Strip(frame) != nullptr) {
    SelectWeeklyFrame(frame);
    SelectDayComboBox(frame);
    if (m_pDayComboBox != nullptr) {
      ResetAllCurrentScheduleFlag();
      m_PreviouslyFoundScheduleList.clear();
      // The search wraps to other days; selecting another day's schedule would move the day list,
      // and the menu's clear and copy, which act on the day list's day, to that day.
      CDVRScheduleType* found = FindNextSchedule(kMidnight, m_pDayComboBox->currentIndex(), -1);
      if (found != nullptr && found->m_strDay == frame) SelectSchedule(found, true);
    }
    DrawSchedules();
  }
  const QPoint at = button->mapToGlobal(QPoint(button->width(), 0));
  // Both menus are built on first use and kept. The copy menu's ids are the day indexes 0 to 6,
  // with 7 for all days, as CopyToSlot reads them.
  if (m_pBtnContextMenu == nullptr) {
    auto* menu = new ZtPopupMenu(m_pScheduleDlg, "WeeklyButtonPopup");
    LMXStyle::customFont(menu);
    menu->clear();
    disconnect(menu, nullptr, nullptr, nullptr);
    menu->insertItem(CachedText(m_strCMClearDayTr, m_strCMClearDay), this, SLOT(ClearDaySchedules()));
    auto* copy = new ZtPopupMenu(m_pScheduleDlg, "WeeklyDayPopup");
    LMXStyle::customFont(copy);
    QString* const cache[] = {&m_strMondayTr, &m_strTuesdayTr,  &m_strWednesdayTr, &m_strThursdayTr,
                              &m_strFridayTr, &m_strSaturdayTr, &m_strSundayTr,    &m_strAllDaysTr};
    static const char* const kKeys[] = {m_strMonday, m_strTuesday,  m_strWednesday, m_strThursday,
                                        m_strFriday, m_strSaturday, m_strSunday,    m_strAllDays};
    for (int id = 0; id < 8; ++id)
      copy->insertItem(CachedText(*cache[id], kKeys[id]), this, SLOT(CopyToSlot(int)), QKeySequence(), id);
    menu->insertItem(CachedText(m_strCMCopyToTr, m_strCMCopyTo), copy);
    m_pBtnContextMenu = menu;
    m_pDayCopyMenu = copy;
  }
  const int own = DayIndex(frame);
  // A copy onto the same day would double its schedules, so that item is disabled. Set anew each
  // time, because the menu serves all seven buttons.
  for (int id = 0; id < 7; ++id) m_pDayCopyMenu->setItemEnabled(id, id != own);
  m_pBtnContextMenu->popup(at);
}

void CDVRScheduleTab::ClearDaySchedules() {
  const QString frame = GetSelectedWeekDay() + QLatin1String(m_strScheduleFrame);
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr) return;
  for (int i = static_cast<int>(camera->m_ScheduleList.size()) - 1; i >= 0; --i) {
    CDVRScheduleType* s = camera->m_ScheduleList.at(i);
    if (s->m_strDay != frame || s->m_bDeleted) continue;
    // Only marked, since the recorder may still hold the schedule's entries.
    s->m_bDeleted = true;
    ScheduleChangedSlot();
  }
  if (QFrame* strip = Strip(frame)) strip->update();
}

void CDVRScheduleTab::ClearButtonSlot() {
  if (CDVRCameraSchedule* camera = GetCurrentCamera()) {
    // All are marked deleted before the editors are reset. With no selection left, the 00:00
    // written below cannot get into a schedule's times.
    for (CDVRScheduleType* s : std::as_const(camera->m_ScheduleList)) {
      if (s->m_bDeleted) continue;
      s->m_bDeleted = true;
      ScheduleChangedSlot();
    }
  }
  // Set, the flag keeps the editors' change slots from making a schedule of the 00:00 written.
  m_bClearFlag = true;
  m_pCurrentRect = QRect();
  m_pCurrentRectShadow1.clear();
  m_pCurrentRectShadow2.clear();
  if (m_pStartTime != nullptr) m_pStartTime->setTime(kMidnight);
  if (m_pEndTime != nullptr) m_pEndTime->setTime(kMidnight);
  UpdateStrips();
  m_bClearFlag = false;
}

void CDVRScheduleTab::DeleteSelectedSchedule() {
  CDVRScheduleType* selected = GetSelectedSchedule();
  if (selected == nullptr) return;
  m_PreviouslyFoundScheduleList.clear();
  // Searched before the deletion, because the search starts from the selected schedule. If there
  // is no other, nothing is selected afterwards.
  CDVRScheduleType* next = FindNextSchedule();
  selected->m_bDeleted = true;
  ScheduleChangedSlot();
  if (QFrame* strip = Strip(selected->m_strDay)) strip->update();
  if (next != nullptr) SelectSchedule(next, true);
}

void CDVRScheduleTab::DeleteButtonSlot() { DeleteSelectedSchedule(); }

void CDVRScheduleTab::AppendCopy(const CDVRScheduleType* source, const QString& day) {
  auto* copy = new CDVRScheduleType(source);
  // A copy is new to the recorder: the source's entries stay the source's.
  copy->ClearEntries();
  copy->m_strEntryGroup.clear();
  copy->m_strDay = day;
  // The current camera is used without a test, so callers check it first.
  GetCurrentCamera()->AppendSchedule(copy);
}

void CDVRScheduleTab::CopyToSlot(int nIndex) {
  const QString source = GetSelectedWeekDay() + QLatin1String(m_strScheduleFrame);
  CDVRCameraSchedule* camera = GetCurrentCamera();
  if (camera == nullptr) return;
  // Only what was there before: copies appended here are not copied again.
  const int n = static_cast<int>(camera->m_ScheduleList.size());
  const int days = static_cast<int>(m_WeeklyNames.size());
  // One past the last day stands for every day but the source: with seven days, ids 0 to 6 name a
  // day and 7 means all the others.
  const bool everyDay = nIndex == days;
  if (nIndex >= 0 && (nIndex < days || (everyDay && n > 0))) {
    for (int i = 0; i < n; ++i) {
      const CDVRScheduleType* s = camera->m_ScheduleList.at(i);
      if (s->m_bDeleted || s->m_strDay != source) continue;
      for (int d = 0; d < days; ++d) {
        const QString target = m_WeeklyNames.at(d) + QLatin1String(m_strScheduleFrame);
        // For a single target only that day passes. The source day is left out only in the copy to
        // all days; for a single day the menu keeps it from being chosen.
        if (everyDay ? target == source : d != nIndex) continue;
        AppendCopy(s, target);
        ScheduleChangedSlot();
      }
    }
  }
  UpdateStrips();
}

void CDVRScheduleTab::CopyScheduleToSlot(int nIndex) {
  // The ids begin at 5 here: 5 is Monday, 11 is Sunday and 12 means every day but the chosen one.
  // Unlike CopyToSlot, only the selected schedule is copied.
  const int d = nIndex - 5;
  const QString source = GetSelectedWeekDay() + QLatin1String(m_strScheduleFrame);
  const CDVRScheduleType* selected = GetSelectedSchedule();
  if (selected == nullptr || GetCurrentCamera() == nullptr) return;
  const int days = static_cast<int>(m_WeeklyNames.size());
  if (d >= 0 && d < days) {
    AppendCopy(selected, m_WeeklyNames.at(d) + QLatin1String(m_strScheduleFrame));
    ScheduleChangedSlot();
  } else if (d == days && days > 0) {
    for (const QString& name : std::as_const(m_WeeklyNames)) {
      const QString target = name + QLatin1String(m_strScheduleFrame);
      if (target == source) continue;
      AppendCopy(selected, target);
      ScheduleChangedSlot();
    }
  }
  UpdateStrips();
}

void CDVRScheduleTab::CopyScheduleToButtonSlot() {
  const CDVRCameraSchedule* current = GetCurrentCamera();
  const CDVRScheduleComboItem* recorder = GetCurrentDVR();
  if (current == nullptr || recorder == nullptr) return;
  // Identifiers are noted rather than pointers, because the records may be replaced while the
  // dialog is open.
  const QString currentUid = current->m_strCameraUID;
  const QString recorderUid = recorder->m_strDVRUID;
  QStringList chosen;
  if (!m_pScheduleSelectionDlg.Initialize(m_pScheduleDlg, recorderUid, currentUid, chosen) ||
      chosen.isEmpty())
    return;
  // The dialog ran an event loop, in which notices may have changed the records. A camera may be
  // listed under more than one recorder: the source is the one under the recorder shown.
  current = nullptr;
  for (const CDVRScheduleComboItem* r : std::as_const(m_DVRUIDList)) {
    if (r->m_strDVRUID != recorderUid) continue;
    for (const CDVRCameraSchedule* c : r->m_CameraUIDList) {
      if (c->m_strCameraUID == currentUid) current = c;
    }
  }
  if (current == nullptr) return;
  for (CDVRScheduleComboItem* r : std::as_const(m_DVRUIDList)) {
    // Marking the target's own schedules deleted is a change too: without it an empty week copied
    // onto a camera would leave Apply off and its old schedules on the recorder.
    bool changed = false;
    for (CDVRCameraSchedule* target : std::as_const(r->m_CameraUIDList)) {
      // The source is never its own target; its schedules would be marked deleted before they
      // could be copied.
      if (target == current || !chosen.contains(target->m_strCameraUID)) continue;
      for (CDVRScheduleType* s : std::as_const(target->m_ScheduleList)) {
        if (s->m_bDeleted) continue;
        s->m_bDeleted = true;
        changed = true;
      }
      for (const CDVRScheduleType* s : current->m_ScheduleList) {
        if (s->m_bDeleted) continue;
        auto* copy = new CDVRScheduleType(s);
        // The copies are new to the target camera, so the entries of the source's schedules do not
        // go with them.
        copy->ClearEntries();
        target->AppendSchedule(copy);
        changed = true;
      }
    }
    if (changed) ScheduleChangedSlot();
  }
}
