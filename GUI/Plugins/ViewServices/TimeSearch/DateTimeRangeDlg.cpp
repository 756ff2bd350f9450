// DateTimeRangeDlg.cpp: the range dialog.
#include "DateTimeRangeDlg.h"

#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/OstrelKeys.h"
#include "System/WidgetMap.h"

#include <QDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace LMXDateTimeRangeUI {
// Runs a modal dialog in which an operator edits a start and an end date-time, six number fields
// each, and hands both back with an accepted or cancelled result. The fields themselves hold the
// values: the setters write into them and the getters parse them again. Build must succeed before
// anything else has an effect, and the constructor triggers it through the setters. From the first
// Show on, a text change in a field runs durationChanged, which rewrites fields until the range
// fits its bounds. Keys and the jog wheel arrive through eventFilter, which steps a field or
// closes the dialog.
const char* const UIFileName = "LMXDateTimeRange.ui";
const char* const ID_DIALOG = "LMXDateTimeRangeDialog";
const char* const ID_OKAY_BUTTON = "BtnOkay";
const char* const ID_CANCEL_BUTTON = "BtnCancel";
const char* const ID_START_MONTH_TEXT = "TxtStartMonth";
const char* const ID_START_DAY_TEXT = "TxtStartDay";
const char* const ID_START_YEAR_TEXT = "TxtStartYear";
const char* const ID_START_HOUR_TEXT = "TxtStartHour";
const char* const ID_START_MINUTE_TEXT = "TxtStartMinute";
const char* const ID_START_SECOND_TEXT = "TxtStartSecond";
const char* const ID_END_MONTH_TEXT = "TxtEndMonth";
const char* const ID_END_DAY_TEXT = "TxtEndDay";
const char* const ID_END_YEAR_TEXT = "TxtEndYear";
const char* const ID_END_HOUR_TEXT = "TxtEndHour";
const char* const ID_END_MINUTE_TEXT = "TxtEndMinute";
const char* const ID_END_SECOND_TEXT = "TxtEndSecond";
const char* const ID_DURATION_LABEL = "LblDuration";
const char* const ID_TITLE_LABEL = "title";
}  // namespace LMXDateTimeRangeUI

namespace {

// Ahead of the rules so that an invalid date (31 February, a field that is no number) counts as
// lying before every bound rather than equal to it, which QDateTime's differences would answer.
bool Before(const QDateTime& x, const QDateTime& y) {
  // An invalid x lies before a valid y but not before another invalid one. Otherwise the calendar
  // day decides first, and the seconds count only within the same day. As secsTo drops fractions,
  // a field that shows a bound without its milliseconds does not count as before that bound.
  if (!x.isValid()) return y.isValid();
  const qint64 days = y.daysTo(x);
  return days < 0 || (days == 0 && y.secsTo(x) < 0);
}

// Bounds every correction loop: each pass moves one side onto a valid bound, so a handful ends
// any edit; the figure only guards against bounds set invalid by a caller.
constexpr int kMaxRulePasses = 8;

constexpr unsigned char kLightOn = 7;

}  // namespace

CDateTimeRangeDlg::CDateTimeRangeDlg(QWidget* parent) : ZtDlgBase(parent) {
  const QDateTime now = QDateTime::currentDateTime();
  m_MinDateTime = now.addYears(-50);
  m_MaxDateTime = now.addYears(50);
  // 360000 seconds are 100 hours, the same as the initial m_MaxSeconds, so the first range just
  // fits. The change signals are not connected yet, so these writes start no correction.
  setStartDateTime(now.addSecs(-360000));
  setEndDateTime(now);
}

CDateTimeRangeDlg::~CDateTimeRangeDlg() {
  // The form is parentless; its fields' signals reach this object until it goes.
  QDialog* dialog = dialogPtr();
  // Cleared ahead of the delete, so that code run while the form is torn down does not find it
  // through m_pDlg. The validators are children of the dialog and go with it.
  m_pDlg = nullptr;
  delete dialog;
}

void CDateTimeRangeDlg::initializeUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return;
  m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase));
}

// Setters and Show call this freely: after a success it returns at once, so filters and button
// connections are installed a single time. After a failure the controls are looked up again on the
// next call, but a form that did load is not loaded twice.
bool CDateTimeRangeDlg::Build() {
  using namespace LMXDateTimeRangeUI;
  if (m_ControlsInitialized) return true;
  if (dialogPtr() == nullptr) {
    auto* file = reinterpret_cast<RK_BUFFER>(const_cast<char*>(UIFileName));
    auto* name = reinterpret_cast<RK_BUFFER>(const_cast<char*>(ID_DIALOG));
    ZtDlgBase::Initialize(file, name, QStringLiteral("engine"), QString(), 1);
  }
  if (dialogPtr() == nullptr) return false;
  QPushButton* okay = getButtonPtr(ID_OKAY_BUTTON);
  QPushButton* cancel = getButtonPtr(ID_CANCEL_BUTTON);
  // The order must follow the enum Part, as Read, Write and the validator table index the same
  // arrays by it.
  const char* const startNames[PartCount] = {ID_START_DAY_TEXT,  ID_START_MONTH_TEXT,  ID_START_YEAR_TEXT,
                                             ID_START_HOUR_TEXT, ID_START_MINUTE_TEXT, ID_START_SECOND_TEXT};
  const char* const endNames[PartCount] = {ID_END_DAY_TEXT,  ID_END_MONTH_TEXT,  ID_END_YEAR_TEXT,
                                           ID_END_HOUR_TEXT, ID_END_MINUTE_TEXT, ID_END_SECOND_TEXT};
  // Collected in locals first, so that an incomplete form leaves the member pointers null.
  QLineEdit* start[PartCount];
  QLineEdit* end[PartCount];
  bool complete = okay != nullptr && cancel != nullptr;
  for (int i = 0; i < PartCount; ++i) {
    start[i] = getEditPtr(startNames[i]);
    end[i] = getEditPtr(endNames[i]);
    complete = complete && start[i] != nullptr && end[i] != nullptr;
  }
  QLabel* duration = getLabelPtr(ID_DURATION_LABEL);
  // A form short of a control is not used at all: the dialog then shows nothing and answers
  // cancelled, rather than half working.
  if (!complete || duration == nullptr) return false;

  setupKeypad();
  QDialog* dialog = dialogPtr();
  m_MonthValidator = new QIntValidator(1, 12, dialog);
  // The day may reach 31 in any month. A combination such as 31 April passes here and is caught by
  // durationChanged, where the whole date is invalid.
  m_DayValidator = new QIntValidator(1, 31, dialog);
  m_YearValidator = new QIntValidator(1900, 2500, dialog);
  m_HourValidator = new QIntValidator(0, 23, dialog);
  m_MinSecValidator = new QIntValidator(0, 59, dialog);
  QIntValidator* const validators[PartCount] = {m_DayValidator,  m_MonthValidator,  m_YearValidator,
                                                m_HourValidator, m_MinSecValidator, m_MinSecValidator};

  m_OkayButton = okay;
  m_CancelButton = cancel;
  for (QPushButton* button : {okay, cancel}) button->installEventFilter(this);
  QObject::connect(okay, &QPushButton::clicked, this, [this] { acceptDialog(); });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelDialog(); });
  for (int i = 0; i < PartCount; ++i) {
    m_Start[i] = start[i];
    m_End[i] = end[i];
    for (QLineEdit* field : {start[i], end[i]}) {
      field->setValidator(validators[i]);
      field->installEventFilter(this);
    }
  }
  m_Start[Minute]->setFocus(Qt::OtherFocusReason);
  // Colours normally change on focus events; this gives fields that have not had one yet their
  // proper look.
  for (int i = 0; i < PartCount; ++i) {
    updateLineEditBorder(m_Start[i]);
    updateLineEditBorder(m_End[i]);
  }
  m_DurationLabel = duration;
  m_DurationLabel->clear();
  // The title label is optional: it is not part of the completeness check, so its users test it
  // for null.
  m_Title = getLabelPtr(ID_TITLE_LABEL);
  // Set last, because the getters and durationChanged take it as proof that the field and label
  // pointers are usable.
  m_ControlsInitialized = true;
  return true;
}

// Numbers are written without leading zeros, and milliseconds are lost: 9:05:07.800 becomes 9, 5
// and 7 and reads back as 9:05:07.
void CDateTimeRangeDlg::Write(QLineEdit* const* fields, const QDateTime& value) {
  const QDate date = value.date();
  const QTime time = value.time();
  const int parts[PartCount] = {date.day(),  date.month(),  date.year(),
                                time.hour(), time.minute(), time.second()};
  for (int i = 0; i < PartCount; ++i) fields[i]->setText(QString::number(parts[i], 10));
}

QDateTime CDateTimeRangeDlg::Read(QLineEdit* const* fields) {
  int parts[PartCount];
  // Text that is no number gives 0. An empty day, month or year therefore makes the date invalid,
  // while an empty hour, minute or second simply means zero.
  for (int i = 0; i < PartCount; ++i) parts[i] = fields[i]->text().toInt(nullptr, 10);
  return QDateTime(QDate(parts[Year], parts[Month], parts[Day]),
                   QTime(parts[Hour], parts[Minute], parts[Second], 0), Qt::LocalTime);
}

void CDateTimeRangeDlg::setStartDateTime(const QDateTime& start) {
  if (!Build()) return;
  Write(m_Start, start);
}

void CDateTimeRangeDlg::setEndDateTime(const QDateTime& end) {
  if (!Build()) return;
  Write(m_End, end);
}

// Cancelling does not restore the fields, so after a cancelled Show this still answers the edited
// value; callers need the result of Show to tell.
QDateTime CDateTimeRangeDlg::startDateTime() const {
  if (!m_ControlsInitialized) return QDateTime::currentDateTime();
  return Read(m_Start);
}

QDateTime CDateTimeRangeDlg::endDateTime() const {
  if (!m_ControlsInitialized) return QDateTime::currentDateTime();
  return Read(m_End);
}

void CDateTimeRangeDlg::setTitle(const QString& title) {
  if (m_Title != nullptr) m_Title->setText(title);
}

QString CDateTimeRangeDlg::title() const { return m_Title != nullptr ? m_Title->text() : QString(); }

void CDateTimeRangeDlg::initializeValidation() {
  if (!m_ControlsInitialized) return;
  const int order[PartCount] = {Month, Day, Year, Hour, Minute, Second};
  for (QLineEdit* const* fields : {m_Start, m_End}) {
    for (int part : order) {
      // Show comes here on each run; the unique connection keeps a second run from calling
      // durationChanged twice per change.
      QObject::connect(fields[part], &QLineEdit::textChanged, this, &CDateTimeRangeDlg::durationChanged,
                       Qt::UniqueConnection);
    }
  }
}

// Start is settled first because the end is then measured against it. After a write the pass
// restarts and reads the fields anew. With 360000 seconds allowed, 1 June 0:00 to 10 June 0:00 is
// 777600 seconds, so the end becomes 5 June 4:00; the next pass finds 360000 and stops.
void CDateTimeRangeDlg::durationChanged() {
  if (!m_ControlsInitialized || m_Correcting) return;
  m_Correcting = true;
  qint64 length = 0;
  for (int pass = 0; pass < kMaxRulePasses; ++pass) {
    const QDateTime start = Read(m_Start);
    if (Before(start, m_MinDateTime)) {
      Write(m_Start, m_MinDateTime);
      continue;
    }
    if (Before(m_MaxDateTime, start)) {
      Write(m_Start, m_MaxDateTime);
      continue;
    }
    const QDateTime end = Read(m_End);
    // An invalid end slips past this test, since Qt answers 0 for differences with an invalid
    // date, and is handled by the length below.
    if (Before(m_MaxDateTime, end)) {
      Write(m_End, m_MaxDateTime);
      continue;
    }
    // An end that is no date lies before the start: it becomes the start, as an earlier end does.
    length = end.isValid() ? start.secsTo(end) : -1;
    if (length < 0) {
      Write(m_End, start);
      continue;
    }
    if (length > m_MaxSeconds) {
      Write(m_End, start.addSecs(m_MaxSeconds));
      continue;
    }
    break;
  }
  m_Correcting = false;
  // 7205 seconds split into 2, 0 and 5. Parts of zero are left out, so only hours and seconds are
  // shown, and an empty range leaves the label blank.
  const qint64 parts[3] = {length / 3600, (length % 3600) / 60, length % 60};
  const char* const keys[3] = {"HOURS", "MINUTES", "SECONDS"};
  QString text;
  for (int i = 0; i < 3; ++i) {
    if (parts[i] <= 0) continue;
    text += QString::number(parts[i], 10) + QLatin1Char(' ') +
            SlotGetResource(QStringLiteral("Labels"), QLatin1String(keys[i]), QStringLiteral("text")) +
            QLatin1Char(' ');
  }
  m_DurationLabel->setText(text);
}

int CDateTimeRangeDlg::Show() {
  // A window closed without either button must not answer an earlier acceptance.
  m_InternalResult = 0;
  if (!Build()) return 0;
  initializeValidation();
  // Values set before the signals were connected have not met the rules yet, and the label is
  // still empty.
  durationChanged();
  ZtDlgBase::Show(true);
  return m_InternalResult;
}

void CDateTimeRangeDlg::Close(int result) {
  // Stored before closing, as Show returns this value once the modal run ends.
  m_InternalResult = result;
  if (dialogPtr() != nullptr) dialogPtr()->close();
}

void CDateTimeRangeDlg::acceptDialog() { Close(1); }

void CDateTimeRangeDlg::cancelDialog() { Close(0); }

void CDateTimeRangeDlg::setupKeypad() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
  // Without the plug-in the keys stay unlit, but the dialog works all the same.
  if (plugin == nullptr) return;
  auto* hid = static_cast<HIDManager*>(plugin);
  for (int key :
       {0x01000047, 0x01000048, static_cast<int>('+'), static_cast<int>('-'), static_cast<int>(Qt::Key_F4),
        static_cast<int>(Qt::Key_F3), static_cast<int>(Qt::Key_Enter)}) {
    hid->SetLightOn(static_cast<Ostrel::KeyType>(key), kLightOn, false);
  }
  hid->Apply();
  plugin->Release(-1);
}

void CDateTimeRangeDlg::updateLineEditBorder(QLineEdit* edit) {
  if (edit == nullptr) return;
  QPalette palette = edit->palette();
  const QColor paper(249, 249, 249);
  const bool focused = edit->hasFocus();
  const QColor frame = focused ? QColor(255, 255, 0) : paper;
  // All three groups get the same colours, so a field looks alike when its window is inactive or
  // disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setBrush(group, QPalette::Base, QBrush(focused ? QColor(0, 0, 0) : paper));
    palette.setBrush(group, QPalette::Text, QBrush(focused ? paper : QColor(0, 0, 0)));
    for (auto role : {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
      palette.setBrush(group, role, QBrush(frame));
    // A field gaining focus has its whole text selected; giving the selection the field's own
    // colours keeps it from standing out.
    if (focused) {
      palette.setBrush(group, QPalette::Highlight, QBrush(QColor(0, 0, 0)));
      palette.setBrush(group, QPalette::HighlightedText, QBrush(paper));
    }
  }
  edit->setPalette(palette);
}

// Wraps within the field without carrying into the next one: minute 59 becomes 0 and the hour
// stays. Without a validator it stops at 99. The new text triggers the range rules like typed
// input.
void CDateTimeRangeDlg::incrementEditField(QWidget* widget) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (edit == nullptr) return;
  const auto* validator = qobject_cast<const QIntValidator*>(edit->validator());
  const int top = validator != nullptr ? validator->top() : 99;
  const int value = edit->text().toInt(nullptr, 10);
  if (value < top)
    edit->setText(QString::number(value + 1, 10));
  else if (validator != nullptr)
    edit->setText(QString::number(validator->bottom(), 10));
}

void CDateTimeRangeDlg::decrementEditField(QWidget* widget) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (edit == nullptr) return;
  const auto* validator = qobject_cast<const QIntValidator*>(edit->validator());
  const int bottom = validator != nullptr ? validator->bottom() : 0;
  const int value = edit->text().toInt(nullptr, 10);
  // A value at or below the bottom wraps to the top: month 1 becomes 12, and so does an empty
  // month, which reads as 0.
  if (bottom < value)
    edit->setText(QString::number(value - 1, 10));
  else if (validator != nullptr)
    edit->setText(QString::number(validator->top(), 10));
}

bool CDateTimeRangeDlg::MoveFocus(QObject* object, bool right) {
  if (dialogPtr() == nullptr) return true;
  const ZtPtrList<QWidget> table = m_pChildControls;
  QWidget* next = right ? CDUIWidgetMapper::FindRightWidget(dialogPtr(), object, table)
                        : CDUIWidgetMapper::FindLeftWidget(dialogPtr(), object, table);
  // With no neighbour on that side the focus stays, and the key still counts as handled.
  if (next != nullptr) next->setFocus(Qt::OtherFocusReason);
  return true;
}

bool CDateTimeRangeDlg::handleNavLeft(QObject* object) { return MoveFocus(object, false); }

bool CDateTimeRangeDlg::handleNavRight(QObject* object) { return MoveFocus(object, true); }

bool CDateTimeRangeDlg::eventFilter(QObject* object, QEvent* event) {
  // Null when the event belongs to a button; stepping keys are then swallowed without effect.
  auto* edit = qobject_cast<QLineEdit*>(object);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == '+' || key == 0x02000000) {
        if (edit != nullptr) incrementEditField(edit);
        return true;
      }
      if (key == '-' || key == 0x04000000) {
        if (edit != nullptr) decrementEditField(edit);
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (object == m_OkayButton && object != nullptr)
          acceptDialog();
        else if (object == m_CancelButton && object != nullptr)
          cancelDialog();
        // Enter on a field is swallowed too, so it cannot reach the dialog and press a default
        // button.
        return true;
      }
      if (key == Qt::Key_F4) {
        cancelDialog();
        return true;
      }
      if (key == Qt::Key_F3) {
        acceptDialog();
        return true;
      }
      // Digits and the rest go on to the field, limited by its validator, so the operator may
      // also type a value; the base routing sees them first for navigation.
      return ZtDlgBase::eventFilter(object, event);
    }
    case QEvent::FocusIn:
      if (edit != nullptr) {
        // With everything selected, the first typed digit replaces the old value.
        edit->selectAll();
        updateLineEditBorder(edit);
      }
      // False lets the field carry out its own focus handling as well.
      return false;
    case QEvent::FocusOut:
      if (edit != nullptr) updateLineEditBorder(edit);
      return false;
    default:
      break;
  }
  // An event type of the application's own, not a QEvent enumerator, hence the comparison as int
  // outside the switch.
  if (static_cast<int>(event->type()) == ZtGuiEvent::kJogShuttle) {
    const auto* axis = static_cast<CKBOneAxisEvent*>(event);
    if (axis->axis == CKBOneAxisEvent::Jog && edit != nullptr) {
      // Only the sign counts: a value of 5 moves the field by one step, not five.
      if (axis->value > 0)
        incrementEditField(edit);
      else if (axis->value < 0)
        decrementEditField(edit);
    }
    return true;
  }
  return ZtDlgBase::eventFilter(object, event);
}
