// DateTimeDialog.cpp: the date and time dialog.
#include "DateTimeDialog.h"

#include "OptionsCommon.h"
#include "OptionsSystem.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDomDocument>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>
#include <cstdio>

namespace {

// Sets the system clock, the time zone and the display formats from one dialog. The first
// Initialize loads the form and setupControls fills it from the zone table, the clock and the
// preferences file; later calls only read the clock and the formats again. The time in m_timeInfo,
// the system zone and the _prev formats are the baselines of the OK steps, so a part that was not
// changed writes nothing. OK handles the zone, then the clock, then the formats. Both OK and
// Cancel go through hideDlg, which returns the zone lists to the system zone.
const QString kPreferencesFile = QStringLiteral("Packages/Global_Preferences.xml");

// Selects the entry that equals the text, case included. Without such an entry the current
// selection stays, so callers set a fallback index first where they need one.
void SelectText(QComboBox* box, const QString& text) {
  const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) box->setCurrentIndex(at);
}

}  // namespace

LMXDateTimeConfigDlg::LMXDateTimeConfigDlg(QWidget* parent)
    : ZtDlgBase(parent), m_tzInfo(std::make_unique<ZtTimeZone>(OptionsSystem::Paths().zoneDirectory)) {
  // The first Initialize does not read the clock itself, so setupControls shows the time taken
  // here.
  readClock();
}

LMXDateTimeConfigDlg::~LMXDateTimeConfigDlg() = default;

// Takes the local time into m_timeInfo, which is both what showClock displays and what setDate
// compares the fields with. A new reading must therefore be followed by showClock, or an untouched
// dialog would look edited.
void LMXDateTimeConfigDlg::readClock() {
  m_rawTime = std::time(nullptr);
  localtime_r(&m_rawTime, &m_timeInfo);
}

RK_BOOL LMXDateTimeConfigDlg::Initialize() {
  if (isSet() == 0) {
    // Override cursors stack in Qt, so this one needs its restore on both outcomes of the load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray form("LMXDtConfig");
    QByteArray name("duiDateTimeTZDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    // When the form does not load, the control pointers stay null and isSet() stays 0, so the next
    // call tries the load again. The answer is 1 in that case too.
    if (isSet() != 0) {
      CUtility::ResizeDlg(m_pDlg);
      setupControls();
    }
    QApplication::restoreOverrideCursor();
  } else {
    // A dialog kept between showings would otherwise offer the time of its first showing.
    readClock();
    showClock();
  }
  LoadDateTimeFormat();
  return 1;
}

// Runs once per loaded form. Each control the form lacks stays null and is skipped here, and the
// other methods test for null in the same way.
void LMXDateTimeConfigDlg::setupControls() {
  // Decides twice: it greys the controls at the end of this method, and it makes handleOkButton
  // skip all writing.
  m_mayChange = OptionsCommon::MayChangeSettings();
  LoadAndMapTimeZonesToRegions();
  LoadDateTimeFormat();
  m_pTimeFormatBox = getComboBoxPtr("comboTimeFormat");
  m_pDateFormatBox = getComboBoxPtr("comboDateFormat");
  if (m_pTimeFormatBox != nullptr) {
    // The activated signal comes only from a user's choice, not from setCurrentIndex. That is why
    // this method calls DateTimeFormatChanged itself further down, and why selectSystemRegion
    // calls TimeZoneRegionChanged.
    QObject::connect(m_pTimeFormatBox, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { DateTimeFormatChanged(); });
    m_pTimeFormatBox->setCurrentIndex(std::max(m_timeFormat, 0));
    m_pMap.add(m_pTimeFormatBox, 0, 0);
  }
  if (m_pDateFormatBox != nullptr) {
    QObject::connect(m_pDateFormatBox, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { DateTimeFormatChanged(); });
    // An index the combo does not have leaves it without a selection.
    m_pDateFormatBox->setCurrentIndex(m_dateFormat < m_pDateFormatBox->count() ? std::max(m_dateFormat, 0)
                                                                               : -1);
    m_pMap.add(m_pDateFormatBox, 0, 1);
  }
  m_pGroupBoxSystemClock = getGroupBoxPtr("groupBoxSystemClock");
  m_pComboTimeZone2 = getComboBoxPtr("comboTimeZoneRegion");
  m_pComboTimeZone = getComboBoxPtr("comboTimeZone");
  m_pDateEditSystemTime = qobject_cast<QTimeEdit*>(getItemPtr("dateEditSystemTime"));
  m_pDateEditSystemDate = qobject_cast<QDateEdit*>(getItemPtr("dateEditSystemDate"));
  if (m_pComboTimeZone2 != nullptr) {
    QObject::connect(m_pComboTimeZone2, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { TimeZoneRegionChanged(); });
    m_pMap.add(m_pComboTimeZone2, 1, 0);
  }
  if (m_pComboTimeZone != nullptr) m_pMap.add(m_pComboTimeZone, 1, 1);
  if (m_pDateEditSystemTime != nullptr) m_pMap.add(m_pDateEditSystemTime, 2, 0);
  if (m_pDateEditSystemDate != nullptr) m_pMap.add(m_pDateEditSystemDate, 3, 0);
  m_pOkButton = getButtonPtr("okButton");
  m_pCancelButton = getButtonPtr("cancelButton");
  int column = 0;
  for (QPushButton* button : {m_pOkButton, m_pCancelButton}) {
    if (button != nullptr) {
      // A QDialog can press an auto-default button when Enter is typed in another field; turning
      // this off keeps Enter there from closing the dialog through these buttons.
      button->setAutoDefault(false);
      button->installEventFilter(this);
      m_pMap.add(button, 4, column);
    }
    // Counted for a missing button too, so Cancel keeps column 1 of the widget map even when the
    // form has no OK button.
    ++column;
  }
  if (m_pOkButton != nullptr) {
    QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOkButton(); });
    m_pOkButton->setFocus();
  }
  if (m_pCancelButton != nullptr) {
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
  }
  for (QComboBox* box : {m_pComboTimeZone2, m_pComboTimeZone}) {
    if (box == nullptr) continue;
    box->setMaxVisibleItems(10);
    // Drops entries that came with the form. It has to precede fillRegions, which only appends.
    box->clear();
  }
  fillRegions();
  DateTimeFormatChanged();
  showClock();
  // OK and Cancel are not in this list: a user without the right can still read the settings and
  // close the dialog.
  const QList<QWidget*> controls = {m_pTimeFormatBox,     m_pDateFormatBox, m_pGroupBoxSystemClock,
                                    m_pComboTimeZone2,    m_pComboTimeZone, m_pDateEditSystemTime,
                                    m_pDateEditSystemDate};
  for (QWidget* control : controls) {
    if (control != nullptr) control->setEnabled(m_mayChange);
  }
  OptionsCommon::KeepCornersRound(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  addWidgetMap(&m_pMap);
  installMappedWidgets(this);
  m_pDlg->installEventFilter(this);
}

void LMXDateTimeConfigDlg::showClock() {
  if (m_pDateEditSystemDate != nullptr) {
    // std::tm counts years from 1900 and months from 0, while QDate takes the plain numbers:
    // tm_year 124 and tm_mon 2 show as March 2024.
    m_pDateEditSystemDate->setDate(
        QDate(m_timeInfo.tm_year + 1900, m_timeInfo.tm_mon + 1, m_timeInfo.tm_mday));
  }
  if (m_pDateEditSystemTime != nullptr) {
    m_pDateEditSystemTime->setTime(QTime(m_timeInfo.tm_hour, m_timeInfo.tm_min, m_timeInfo.tm_sec));
  }
}

// Builds the table that both combos are filled from: a region as the key, its zones as the value.
// A table with entries is kept, an empty one is tried again at the next call.
void LMXDateTimeConfigDlg::LoadAndMapTimeZonesToRegions() {
  if (!m_mapTimeZonesToRegion.isEmpty()) return;
  try {
    ZtAddToRegionMap(ZtZoneTableNames(OptionsSystem::Paths().zoneDirectory), &m_mapTimeZonesToRegion);
  } catch (const CRkException& e) {
    // Without the zone table the dialog offers no zone to change to.
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // A system zone that the table does not list (one of the zone files only, such as "UTC") is
  // offered too: otherwise the lists open on another zone, and an OK that changed nothing would
  // ask for a reboot and could move the console to that zone.
  const QString system = ZtTimeZone(OptionsSystem::Paths().zoneDirectory).Get();
  if (system.isEmpty()) return;
  // The system zone is split by the same helper as the table, into a map of its own, and then
  // merged. The contains test keeps a zone that the table already lists from appearing twice.
  ZtRegionMap own;
  ZtAddToRegionMap(QStringList{system}, &own);
  for (auto it = own.cbegin(); it != own.cend(); ++it) {
    QList<QByteArray>& zones = m_mapTimeZonesToRegion[it.key()];
    for (const QByteArray& zone : it.value()) {
      if (!zones.contains(zone)) zones.append(zone);
    }
  }
}

// Asks for the zone through a new ZtTimeZone at each call, so that callers compare with the
// setting as it is now and not as it was when the dialog opened.
void LMXDateTimeConfigDlg::GetSystemTimeZone(QByteArray& region, QByteArray& zone) {
  ZtTimeZone current(OptionsSystem::Paths().zoneDirectory);
  m_strTZ = current.Get();
  ZtSplitZone(m_strTZ, &region, &zone);
}

void LMXDateTimeConfigDlg::fillRegions() {
  if (m_pComboTimeZone2 == nullptr) return;
  for (auto it = m_mapTimeZonesToRegion.cbegin(); it != m_mapTimeZonesToRegion.cend(); ++it) {
    m_pComboTimeZone2->addItem(QString::fromUtf8(it.key()));
  }
  // The first region is the fallback if the system zone's region is not in the list.
  m_pComboTimeZone2->setCurrentIndex(0);
  selectSystemRegion();
}

void LMXDateTimeConfigDlg::selectSystemRegion() {
  QByteArray region;
  QByteArray zone;
  GetSystemTimeZone(region, zone);
  if (m_pComboTimeZone2 != nullptr) SelectText(m_pComboTimeZone2, QString::fromUtf8(region));
  TimeZoneRegionChanged();
}

// Refills the zone combo for the region shown. It reads the combo rather than taking an argument,
// so it serves a user's choice and the programmatic selections alike.
void LMXDateTimeConfigDlg::TimeZoneRegionChanged() {
  if (m_pComboTimeZone2 == nullptr || m_pComboTimeZone == nullptr) return;
  QString region = m_pComboTimeZone2->currentText();
  // No selected region means the first one in the list; with an empty table there is nothing to
  // show.
  if (region.isEmpty()) {
    if (m_mapTimeZonesToRegion.isEmpty()) return;
    region = m_pComboTimeZone2->itemText(0);
  }
  LoadAndMapTimeZonesToRegions();
  QByteArray systemRegion;
  QByteArray systemZone;
  GetSystemTimeZone(systemRegion, systemZone);
  auto it = m_mapTimeZonesToRegion.find(region.toUtf8());
  // Tested before the clear, so an unknown region leaves the zone list as it was.
  if (it == m_mapTimeZonesToRegion.end()) return;
  m_pComboTimeZone->clear();
  std::sort(it->begin(), it->end());
  for (const QByteArray& zone : *it) m_pComboTimeZone->addItem(QString::fromUtf8(zone));
  // The first zone in sorted order is the fallback. With Europe/Berlin as the system zone, showing
  // Europe selects Berlin, while a region without a Berlin entry stays on its first zone.
  m_pComboTimeZone->setCurrentIndex(0);
  SelectText(m_pComboTimeZone, QString::fromUtf8(systemZone));
}

bool LMXDateTimeConfigDlg::isTimeZoneDifferent() {
  QByteArray region;
  QByteArray zone;
  GetSystemTimeZone(region, zone);
  // A missing combo counts as empty text, which differs from any named system region or zone;
  // setTimeZone therefore tests the combos again before it uses them.
  const QString shownRegion = m_pComboTimeZone2 != nullptr ? m_pComboTimeZone2->currentText() : QString();
  const QString shownZone = m_pComboTimeZone != nullptr ? m_pComboTimeZone->currentText() : QString();
  return shownRegion != QString::fromUtf8(region) || shownZone != QString::fromUtf8(zone);
}

// True only when a new zone was written and the reboot was requested. An unchanged zone, an empty
// choice, a declined question and a failed write all give false.
bool LMXDateTimeConfigDlg::setTimeZone() {
  if (!isTimeZoneDifferent() || !m_tzInfo) return false;
  if (m_pComboTimeZone2 == nullptr || m_pComboTimeZone == nullptr ||
      m_pComboTimeZone->currentText().isEmpty()) {
    return false;
  }
  // The question comes first; only its reboot answer writes the zone, and only a written zone
  // reboots.
  const int answer = ZtMessageBox::information(
      nullptr, OptionsCommon::Tr(QStringLiteral("ADMIN_REBOOT_TITLE")),
      OptionsCommon::Tr(QStringLiteral("TIMEZONE_CHANGED")), OptionsCommon::Tr(QStringLiteral("DLG_REBOOT")),
      OptionsCommon::Tr(QStringLiteral("DLG_UNDO")), QString(), 0, -1);
  if (answer != OptionsCommon::kFirstButton) return false;
  // Joins the two lists into the zone's full name: region "Europe" and zone "Berlin" give
  // "Europe/Berlin".
  QString name = m_pComboTimeZone2->currentText() + QLatin1Char('/') + m_pComboTimeZone->currentText();
  if (!m_tzInfo->Set(name)) {
    OptionsCommon::ShowChangeFailed(QStringLiteral("TIMEZONE_CHANGE_FAILED"),
                                    QStringLiteral("The time zone %1 could not be set.").arg(name));
    return false;
  }
  OptionsCommon::LogRebootAndExit();
  return true;
}

// Puts the year after the minutes and the seconds behind a dot, the order that the date program
// reads. 5 March 2024, 14:07:09 becomes "030514072024.09".
QString LMXDateTimeConfigDlg::DateArgument(const std::tm& time) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%04d.%02d", time.tm_mon + 1, time.tm_mday, time.tm_hour,
                time.tm_min, time.tm_year + 1900, time.tm_sec);
  return QString::fromLatin1(text);
}

bool LMXDateTimeConfigDlg::setDate() {
  if (m_pDateEditSystemDate == nullptr || m_pDateEditSystemTime == nullptr) return false;
  try {
    const QDate date = m_pDateEditSystemDate->date();
    const QTime time = m_pDateEditSystemTime->time();
    // Compares with the time that was shown, not with the present time. If the dialog opens at
    // 10:00:00 and OK follows untouched at 10:05:00, all six parts still match and the clock is
    // not put back by five minutes.
    if (date.year() == m_timeInfo.tm_year + 1900 && date.month() == m_timeInfo.tm_mon + 1 &&
        date.day() == m_timeInfo.tm_mday && time.hour() == m_timeInfo.tm_hour &&
        time.minute() == m_timeInfo.tm_min && time.second() == m_timeInfo.tm_sec) {
      return false;
    }
    std::tm shown{};
    // The reverse of the shifts in showClock: 2024 is stored as 124 and March as 2.
    shown.tm_year = date.year() - 1900;
    shown.tm_mon = date.month() - 1;
    shown.tm_mday = date.day();
    shown.tm_hour = time.hour();
    shown.tm_min = time.minute();
    shown.tm_sec = time.second();
    const QString argument = DateArgument(shown);
    IOptionsCommandRunner* runner = OptionsSystem::Runner();
    // A valid argument has 12 digits, a dot and 2 digits, 15 characters in all; a five-digit year
    // would make 16 and is refused before anything runs. The chain stops at the first failure, so
    // the hardware clock is written only after the system clock was set.
    if (argument.size() != 15 ||
        runner->run(QLatin1String(OptionsSystem::kDateProgram), QStringList{argument}) != 0 ||
        runner->run(QLatin1String(OptionsSystem::kHwclockProgram),
                    QStringList{QStringLiteral("--systohc")}) != 0) {
      OptionsCommon::ShowChangeFailed(QStringLiteral("DATETIME_CHANGE_FAILED"),
                                      QStringLiteral("The date and time could not be set."));
      return false;
    }
    // The clock moved: what the dialog compares with next is the time just set.
    m_timeInfo = shown;
    OptionsCommon::AskReboot(QStringLiteral("DATETIME_CHANGED"));
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Turns the combo selections into format numbers and redraws both edits with them, without storing
// anything. SaveDateTimeFormat does that on OK.
void LMXDateTimeConfigDlg::DateTimeFormatChanged() {
  const int date = m_pDateFormatBox != nullptr ? m_pDateFormatBox->currentIndex() : -1;
  // Index 0 and 1 stand for themselves and everything else becomes 2, including the -1 of a
  // missing combo or of no selection. The time format likewise knows only 0 and 1, with 1 for the
  // rest.
  m_dateFormat = date == 0 || date == 1 ? date : 2;
  const int time = m_pTimeFormatBox != nullptr ? m_pTimeFormatBox->currentIndex() : -1;
  m_timeFormat = time == 0 ? 0 : 1;
  if (m_pDateEditSystemDate != nullptr)
    m_pDateEditSystemDate->setDisplayFormat(CDataStore::DateDisplayFormat(m_dateFormat));
  if (m_pDateEditSystemTime != nullptr)
    m_pDateEditSystemTime->setDisplayFormat(CDataStore::TimeDisplayFormat(m_timeFormat));
}

// Sets the current and the _prev value together, so a loaded format counts as unchanged. A file
// that cannot be opened or parsed, or an absent element, leaves the old values; text that is not a
// number reads as 0.
void LMXDateTimeConfigDlg::LoadDateTimeFormat() {
  QFile file(OptionsSystem::DeviceFile(kPreferencesFile));
  if (!file.open(QIODevice::ReadOnly)) return;
  QDomDocument doc(QStringLiteral("Global_Preferences"));
  if (!doc.setContent(&file)) return;
  for (QDomElement child = doc.documentElement().firstChildElement(); !child.isNull();
       child = child.nextSiblingElement()) {
    if (child.tagName() == QLatin1String("TimeFormat")) {
      m_timeFormat = m_timeFormat_prev = child.text().toInt();
    } else if (child.tagName() == QLatin1String("DateFormat")) {
      m_dateFormat = m_dateFormat_prev = child.text().toInt();
    }
  }
}

void LMXDateTimeConfigDlg::SaveDateTimeFormat() {
  if (m_dateFormat == m_dateFormat_prev && m_timeFormat == m_timeFormat_prev) return;
  try {
    // The running session takes the new formats before the file is touched, so they apply even if
    // the file cannot be written.
    CDataStore::Instance()->SetDateFormat(m_dateFormat);
    CDataStore::Instance()->SetTimeFormat(m_timeFormat);
    CZtAutoRef<IZtXmlParser> parser(static_cast<IZtXmlParser*>(CFactory::Instance()->GetPlugin("XMLParser")),
                                    0);
    if (parser.IsEmpty() != 0) return;
    const QString path = OptionsSystem::DeviceFile(kPreferencesFile);
    QDomDocument doc;
    parser->LoadFile(path, doc);
    QDomElement root = doc.documentElement();
    // A document without a root, as with a file that gave no content, gets a new one so that the
    // two values have a place to go.
    if (root.isNull()) {
      root = doc.createElement(QStringLiteral("Global_Preferences"));
      doc.appendChild(root);
    }
    parser->ChildText(root, QStringLiteral("DateFormat")).setData(QString::number(m_dateFormat));
    parser->ChildText(root, QStringLiteral("TimeFormat")).setData(QString::number(m_timeFormat));
    if (parser->WriteFile(path, doc.toString(1))) {
      // The baselines move only after a successful write; after a failed one the formats still
      // count as changed at the next OK.
      m_dateFormat_prev = m_dateFormat;
      m_timeFormat_prev = m_timeFormat;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void LMXDateTimeConfigDlg::handleOkButton() {
  // Without the right to change the settings OK only closes: nothing is written, nothing runs.
  if (m_mayChange) {
    // What the format combos show is what is stored, also when a showing reloaded other indices.
    DateTimeFormatChanged();
    setTimeZone();
    setDate();
    SaveDateTimeFormat();
  }
  // Comes after the writes because it reads the system zone again: a zone just written is then the
  // one selected.
  hideDlg();
  m_bExit = true;
  if (CDataStore::Instance()->GetExitCode() == OptionsCommon::kRebootExitCode) {
    QWidget* main = CUtility::MainWidget();
    if (main != nullptr) main->close();
  }
}

void LMXDateTimeConfigDlg::handleCancelButton() {
  hideDlg();
  m_bExit = true;
}

// Also undoes a zone choice that was cancelled or declined. Initialize refreshes the clock and the
// formats on later showings but not the zone lists, so without this the rejected zone would still
// be shown.
void LMXDateTimeConfigDlg::hideDlg() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  if (m_pComboTimeZone2 != nullptr) {
    QByteArray region;
    QByteArray zone;
    GetSystemTimeZone(region, zone);
    SelectText(m_pComboTimeZone2, QString::fromUtf8(region));
    TimeZoneRegionChanged();
  }
}

bool LMXDateTimeConfigDlg::handleF3Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pOkButton);
}

bool LMXDateTimeConfigDlg::handleF4Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pCancelButton);
}

bool LMXDateTimeConfigDlg::eventFilter(QObject* watched, QEvent* event) {
  return OptionsCommon::FilterOkCancelDialog(*this, *this, m_pDlg, m_pCancelButton, watched, event);
}
