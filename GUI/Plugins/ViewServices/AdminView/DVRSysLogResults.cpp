// DVRSysLogResults.cpp: the system-log page's rows (local time, kind, device, catalogue text) and
// the details view of one row.
#include "DVRSysLogTab.h"

#include "AdminCommon.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/LMXStyle.h"
#include "System/LogEntry.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtIsoText.h"
#include "System/ZtMsgCache.h"
#include "System/ZtMsgDeprecated.h"

#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <string>

using namespace recordertabs;

namespace {

// FillMessage picks one of the first five pictures for column 1 by the entry's service;
// SetExceptionEntry uses the last.
constexpr const char* kDiagnosticIcon = "Packages/Resources/Alarms/alarm_diag_16x16.png";
constexpr const char* kAlarmIcon = "Packages/Resources/Alarms/alarm_16x16.png";
constexpr const char* kMotionIcon = "Packages/Resources/Alarms/alarm_motion_16x16.png";
constexpr const char* kAnalyticIcon = "Packages/Resources/Alarms/alarm_analytic_16x16.png";
constexpr const char* kMessageIcon = "Packages/Resources/16x16TabStatusIcons/syslog_messages_16x16.png";
constexpr const char* kExceptionIcon = "Packages/Resources/16x16TabStatusIcons/syslog_exceptions_16x16.png";

// A picture that cannot be found gives a null icon, so the row still shows its kind as text.
QIcon CachedIcon(const char* path) {
  QPixmap pixmap;
  if (!CUtility::GetCachedPixmapFullPath(QLatin1String(path), pixmap)) return QIcon();
  return QIcon(pixmap);
}

// The wall-clock fields of an ISO text, kept in Qt::UTC so that the computer's own zone (and its
// gaps and repeats) never moves them; invalid for anything else.
QDateTime Wall(const QString& iso) {
  // The text is read by position: ten characters of date, a T at index 10, then eight characters
  // of time from index 11, which makes 19 the shortest text accepted. Anything after that, such as
  // a fraction or a Z, is dropped.
  const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
  const QTime time = QTime::fromString(iso.mid(11, 8), Qt::ISODate);
  // The size is tested before at(10), which must not be called with an index past the end of the
  // text.
  if (!date.isValid() || !time.isValid() || iso.size() < 19 || iso.at(10) != QLatin1Char('T'))
    return QDateTime();
  return QDateTime(date, time, Qt::UTC);
}

// The role of the time column that keeps the entry's UTC text: the time shown is written again from
// it when the formats change.
constexpr int kUtcRole = Qt::UserRole + 1;

// The entry at UTC `utc` as the page shows its time (local, in the display format, with the zone
// label) in `display`, and its local ISO text, by which the hidden first column sorts, in `sortKey`;
// false when `utc` does not convert. Framework exceptions reach the caller.
bool LocalTimeTexts(const QString& utc, QString* display, QString* sortKey) {
  CDataStore* store = CDataStore::Instance();
  const QDateTime utcTime = Wall(utc);
  QDateTime local;
  // A text that does not parse skips the conversion, so it ends in the same false as a failed
  // conversion, with both outputs left as they were.
  if (utcTime.isValid()) CUtility::ConvertFromUTC(utcTime, &local);
  if (!local.isValid()) return false;
  *display = local.toString(store->GetDateTimeFormat());
  // The hour that repeats when daylight saving ends shows the same wall time twice: the first pass
  // is still daylight time and carries that zone, which the wall time alone would not give.
  if (CUtility::FirstHourDST_UTC(utc)) {
    *display = CUtility::AddTimeZoneToStr(local, *display, static_cast<short>(store->GetBias()),
                                          static_cast<short>(store->GetDstOffset()), true);
  } else {
    *display = CUtility::AddTimeZoneToStr(local, *display);
  }
  *sortKey = ZtIsoText(local);
  return true;
}

// Whether a service type names `type`, with or without its version.
bool SameService(const QString& urn, const QString& type) {
  // Without this test an empty service type would equal a type that has not been filled in yet.
  if (type.isEmpty() || urn.isEmpty()) return false;
  // Both sides lose their version before the second comparison, so a device that announces another
  // version of the service still matches.
  return urn == type || CUtility::RemoveTypeVersionNum(urn) == CUtility::RemoveTypeVersionNum(type);
}

// Without a cache the text is empty. Otherwise it is whatever the catalogue put into the string,
// read as UTF-8.
QString Text(CZtMsgCache* cache, const CZtMsgDeprecated& message) {
  if (cache == nullptr) return QString();
  std::string text;
  cache->Get(text, message);
  return QString::fromUtf8(text.c_str());
}

}  // namespace

// The cache object is created once and initialised again on each call, so a pointer to it stays
// good when the language changes. The destructor deletes it.
void CDVRSysLogTab::InitMsgCache(const QString& language) {
  if (m_pMsgCache == nullptr) m_pMsgCache = new CZtMsgCache();
  const QByteArray code = CUtility::GetLanguageCC(language).toLatin1();
  // A language without a code is passed on as a null pointer, not as an empty string. The byte
  // array is a named local because the pointer reads from its buffer during the call.
  m_pMsgCache->Init("Messages", code.isEmpty() ? nullptr : code.constData());
}

// SetResults calls this for every entry and AddFilters for every query, so it only fills members
// that are still empty, and a repeated call costs little more than the tests.
void CDVRSysLogTab::GetTranslations() {
  CDataStore* store = CDataStore::Instance();
  if (m_pMsgCache == nullptr) InitMsgCache(store->GetPreferences()->GetUserLanguage());
  const struct {
    QString* text;
    const char* key;
  } texts[] = {{&m_strExceptionTr, "ADMIN_SYSLOG_EXCEPTION"},
               {&m_strMessageTr, "ADMIN_SYSLOG_MESSAGE"},
               {&m_strDiagnosticAlarmTr, "ADMIN_SYSLOG_DIAGNOSTIC_ALARM"},
               {&m_strAlarmTr, "ADMIN_SYSLOG_ALARM"},
               {&m_strMotionAlarmTr, "ADMIN_SYSLOG_MOTION_ALARM"},
               {&m_strAnalyticAlarmTr, "ADMIN_SYSLOG_VIDEOANALYTIC_ALARM"}};
  for (const auto& t : texts) {
    if (t.text->isEmpty()) *t.text = Label(this, t.key);
  }
  // A type the store's table does not name is the one the devices announce.
  const struct {
    QString* type;
    const char* name;
    const char* announced;
  } services[] = {
      {&m_strDiagnosticReportingType, "DiagnosticReporting",
       "urn:schemas-varno-com:service:DiagnosticReporting:1"},
      {&m_strAlarmType, "AlarmControl", "urn:schemas-varno-com:service:AlarmControl:1"},
      {&m_strAlarmArrayType, "AlarmArrayConfiguration",
       "urn:schemas-varno-com:service:AlarmArrayConfiguration:1"},
      {&m_strMotionAlarmType, "MotionDetection", "urn:schemas-varno-com:service:MotionDetection:1"},
      {&m_strAnalyticAlarmType, "Quellmark", "urn:schemas-varno-com:service:VideoAnalytics:1"}};
  for (const auto& s : services) {
    if (!s.type->isEmpty()) continue;
    // The lookup writes straight into the member, and one that succeeds with an empty type counts
    // as a failure. An empty type must not remain: FillMessage compares with ==, so it would match
    // an entry that carries no service.
    if (!store->GetServiceInfo(QLatin1String(s.name), s.type, nullptr) || s.type->isEmpty())
      *s.type = QLatin1String(s.announced);
  }
}

// Turns one log entry into one row: the time first, then the device, then the message or
// exception. Entries that cannot be dated are logged and not listed.
void CDVRSysLogTab::SetResults(LogEntry* entry) {
  if (entry == nullptr) return;
  // The holder is built before the next early return, so its destructor also runs for an entry
  // that the full list turns away.
  CZtAutoRef<LogEntry> held(entry, 0);
  // The list accepts rows up to the limit: with a limit of 10, the tenth entry finds 9 rows and
  // gets in, while the eleventh finds 10 and is dropped.
  if (m_pResultsList == nullptr || GetNumOfItems() > kMaxRows - 1) return;
  if (m_pDetailsBtn != nullptr) m_pDetailsBtn->setEnabled(true);
  GetTranslations();
  // Counted before the time is converted, so an entry rejected below still moves the bar towards
  // the total given to SetProgressTotal.
  if (m_pProgressBar != nullptr) m_pProgressBar->setValue(m_pProgressBar->value() + 1);
  const QString utc = QString::fromStdString(entry->GetTime());
  QString display;
  QString sortKey;
  try {
    if (!LocalTimeTexts(utc, &display, &sortKey)) {
      CMsgLogger::Instance()->LogText(
          CatalogueText(MSG_ERROR_CANNOT_CONVERT_FROM_UTC_0, {}) + QLatin1Char(' ') + utc, 1);
      return;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }
  // Created only once the time is known, so a failed conversion leaves no half-filled row. The
  // constructor appends the item to the list at once; QueryBtnSlot has turned sorting off, so the
  // row does not move while its columns are filled.
  auto* row = new QTreeWidgetItem(m_pResultsList);
  row->setText(2, display);
  row->setData(2, kUtcRole, utc);
  // ISO text compared as plain text falls in order of time, which a display format need not do.
  row->setText(0, sortKey);
  // The package is XML: read once for both columns that need it.
  CZtMsgDeprecated message;
  // A package that cannot be read is passed on as a null pointer, and the two fill methods then do
  // without its id and parameters.
  const bool hasMessage = entry->HasMessage() != 0 && entry->GetMsg(&message) != 0;
  FillDevice(entry, hasMessage ? &message : nullptr, row);
  // Asks HasMessage again instead of testing hasMessage: an entry whose package could not be read
  // still gets its kind and icon, and only its text stays blank.
  if (entry->HasMessage() != 0) FillMessage(entry, hasMessage ? &message : nullptr, row);
  // Runs after FillMessage, so for an entry with both a message and an exception the exception's
  // kind, icon and text are the ones that remain.
  if (entry->HasException() != 0) SetExceptionEntry(entry, row);
  // True only for the entry that fills the last place, because later ones return at the top. The
  // notice therefore appears once for each filling of the list, not once for each entry dropped.
  if (GetNumOfItems() > kMaxRows - 1)
    CMsgLogger::Instance()->DisplayMessage(CatalogueText(MSG_INFO_SYSLOG_LIST_FULL_0, {}),
                                           admincommon::Caption());
}

// Only column 2 is written. The sort key is computed along with it but thrown away, since it does
// not depend on the display format.
void CDVRSysLogTab::RewriteTimes() {
  if (m_pResultsList == nullptr) return;
  for (int i = 0; i < m_pResultsList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pResultsList->topLevelItem(i);
    QString display;
    QString sortKey;
    // The try block is inside the loop so that one row's exception does not keep the rows after it
    // from being rewritten.
    try {
      // A row converted once converts again; one that no longer does keeps what it showed.
      if (LocalTimeTexts(row->data(2, kUtcRole).toString(), &display, &sortKey)) row->setText(2, display);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}

// Finds the name of the alarm input that a message speaks of. On false, name is left untouched,
// and FillDevice counts on that to keep the device's own name.
bool CDVRSysLogTab::AlarmInputName(const QString& udn, unsigned int id, const char* param, QString* name) {
  if (id != kAlarmInputActive && id != kAlarmInputCleared) return false;
  CDataStore* store = CDataStore::Instance();
  // The device is a plain pointer into the online list, so the lock is held until the last use of
  // it. Both callers here end their own locked block before calling, so this path does not take
  // the mutex twice.
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  COnlineDeviceObj* device = store->FindOnlineDevice(udn);
  if (device == nullptr || !IsKind(device, kAlarmArrayKind)) return false;
  bool ok = false;
  // The parameter is a decimal index counted from zero: "2" means the third input. A null pointer
  // becomes an empty text, which fails to parse like any other non-number.
  const int index = QString::fromUtf8(param != nullptr ? param : "").toInt(&ok, 10);
  const QList<std::shared_ptr<COnlineDeviceObj>> inputs = device->GetAlarmObjects();
  if (!ok || index < 0 || index >= static_cast<int>(inputs.size()) || inputs.at(index) == nullptr)
    return false;
  *name = inputs.at(index)->GetDeviceName();
  return true;
}

// Reads the package itself, for a caller that has only the entry. SetResults has already read it
// and goes straight to FillDevice.
void CDVRSysLogTab::SetDeviceEntry(LogEntry* entry, QTreeWidgetItem* row) {
  CZtMsgDeprecated message;
  const bool hasMessage = entry->HasMessage() != 0 && entry->GetMsg(&message) != 0;
  FillDevice(entry, hasMessage ? &message : nullptr, row);
}

// Calls GetMsg without asking HasMessage first; when the read fails, FillMessage still writes the
// kind and icon.
void CDVRSysLogTab::SetMessageEntry(LogEntry* entry, QTreeWidgetItem* row) {
  CZtMsgDeprecated message;
  const bool hasMessage = entry->GetMsg(&message) != 0;
  FillMessage(entry, hasMessage ? &message : nullptr, row);
}

// Writes column 3: the UDN for a device that is not online, otherwise the device's name, or the
// input's name when an alarm array reports one of its inputs.
void CDVRSysLogTab::FillDevice(LogEntry* entry, const CZtMsgDeprecated* message, QTreeWidgetItem* row) {
  const QString udn = QString::fromStdString(entry->GetDeviceUDN());
  QString name;
  {
    CDataStore* store = CDataStore::Instance();
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    COnlineDeviceObj* device = store->FindOnlineDevice(udn);
    if (device == nullptr) {
      row->setText(3, udn);
      return;
    }
    // Copied while the list is locked, because the device pointer must not be used after this
    // block.
    name = device->GetDeviceName();
  }
  if (message != nullptr) AlarmInputName(udn, message->GetId(), message->GetParam(0), &name);
  row->setText(3, name);
}

// Writes the kind and icon from the entry's service, then the text from the package, if there is
// one.
void CDVRSysLogTab::FillMessage(LogEntry* entry, const CZtMsgDeprecated* read, QTreeWidgetItem* row) {
  const QString urn = QString::fromStdString(entry->GetServiceURN());
  QString kind = m_strMessageTr;
  const char* icon = kMessageIcon;
  // A service that matches none of these types keeps the plain message kind set above. Only the
  // analytic type is compared without regard to version; the others must match exactly.
  if (urn == m_strDiagnosticReportingType) {
    kind = m_strDiagnosticAlarmTr;
    icon = kDiagnosticIcon;
  } else if (urn == m_strAlarmType || urn == m_strAlarmArrayType) {
    kind = m_strAlarmTr;
    icon = kAlarmIcon;
  } else if (urn == m_strMotionAlarmType) {
    kind = m_strMotionAlarmTr;
    icon = kMotionIcon;
  } else if (SameService(urn, m_strAnalyticAlarmType)) {
    kind = m_strAnalyticAlarmTr;
    icon = kAnalyticIcon;
  }
  row->setText(1, kind);
  row->setIcon(1, CachedIcon(icon));
  if (read == nullptr) return;
  // A copy, because the alarm branch below replaces the parameters and the caller's package is
  // const.
  CZtMsgDeprecated message(*read);
  const unsigned int id = message.GetId();
  if (id == kAlarmInputActive || id == kAlarmInputCleared) {
    const QString udn = QString::fromStdString(entry->GetDeviceUDN());
    // The kind of device is established separately because a false from AlarmInputName can also
    // mean a bad index, and in that case the text must still be rebuilt.
    bool array = false;
    {
      CDataStore* store = CDataStore::Instance();
      ZtOnlineListLocker lock(store->GetDeviceListMutex());
      COnlineDeviceObj* device = store->FindOnlineDevice(udn);
      array = device != nullptr && IsKind(device, kAlarmArrayKind);
    }
    if (array) {
      // An index outside the inputs names no input: the text then carries an empty name.
      QString name;
      AlarmInputName(udn, id, message.GetParam(0), &name);
      const QByteArray utf8 = name.toUtf8();
      // Keeps the id but puts the input's name where the index was, so the catalogue text names
      // the input instead of giving its number.
      message.Set(kAlarmCatalogue, id, utf8.constData(), static_cast<const char*>(nullptr));
    }
  }
  row->setText(4, Text(m_pMsgCache, message));
}

void CDVRSysLogTab::SetExceptionEntry(LogEntry* entry, QTreeWidgetItem* row) {
  row->setText(1, m_strExceptionTr);
  row->setIcon(1, CachedIcon(kExceptionIcon));
  CZtExceptionDeprecated exception;
  // Zero means that no exception could be read. The text is cleared explicitly because FillMessage
  // may already have written one for the same entry.
  if (entry->GetException(&exception) == 0) {
    row->setText(4, QString());
    return;
  }
  row->setText(4, Text(m_pMsgCache, exception.GetMsg()));
}

// Builds the details window once; later calls return at once. It is loaded without a parent, so
// the destructor has to delete it.
void CDVRSysLogTab::LoadDetails() {
  if (m_pSysLogDetailsDlg != nullptr) return;
  QWidget* details = SlotLoadDialog(QLatin1String(m_strDetailsUI), nullptr, QLatin1String(m_strDetailsDlg),
                                    QStringLiteral("sysdetails_dlg"), QString(), QString());
  if (details == nullptr) return;
  details->setObjectName(QLatin1String(m_strDetailsDlg));
  // Set before the event filter is installed, because eventFilter reads this member.
  m_pSysLogDetailsDlg = details;
  details->installEventFilter(this);
  QPixmap icon;
  if (CUtility::GetCachedPixmapFullPath(QStringLiteral("Packages/Resources/AppIcon.png"), icon))
    details->setWindowIcon(QIcon(icon));
  RoundCorners(details);
  LMXStyle::setWidgetOpacity(details, 0);
  // Gives null when the form has no such child or it is not a label; ShowDetails skips those.
  const auto label = [this, details](const char* name) {
    return qobject_cast<QLabel*>(SlotGetChildObject(details, QLatin1String(name)));
  };
  m_pTypeMsg = label("typeMsg");
  m_pDeviceMsg = label("deviceMsg");
  m_pDateTimeMsg = label("dateTimeMsg");
  m_pInfoMsg = label("infoMsg");
  m_pOKBtn = qobject_cast<QPushButton*>(SlotGetChildObject(details, QStringLiteral("detailsOKBtn")));
  if (m_pOKBtn != nullptr) {
    connect(m_pOKBtn, &QPushButton::clicked, this, &CDVRSysLogTab::AcceptDialog);
    m_pOKBtn->installEventFilter(this);
  }
  HideDetails();
}

void CDVRSysLogTab::ShowDetails() {
  // Showing and activating windows can raise events that lead back here. Such a nested call gives
  // up instead of waiting for a lock that its own caller holds.
  if (!m_lock.tryLock()) return;
  if (m_pResultsList != nullptr) {
    // Set before the window is shown, so that eventFilter already treats the details as the active
    // window when focus events arrive.
    m_bDetailsActive = true;
    QTreeWidgetItem* row = m_pResultsList->currentItem();
    // With no current row the first one is shown, so the F1 key works before anything has been
    // selected.
    if (row == nullptr && m_pResultsList->topLevelItemCount() > 0) row = m_pResultsList->topLevelItem(0);
    if (row != nullptr && m_pSysLogDetailsDlg != nullptr) {
      const struct {
        QLabel* label;
        int column;
      } fields[] = {{m_pTypeMsg, 1}, {m_pDeviceMsg, 3}, {m_pDateTimeMsg, 2}, {m_pInfoMsg, 4}};
      for (const auto& f : fields) {
        if (f.label != nullptr) f.label->setText(row->text(f.column));
      }
      // The log page is out of sight while the details are open; AcceptDialog brings it back.
      if (m_pSysLogDlg != nullptr) m_pSysLogDlg->hide();
      setKeyboardLight();
      CUtility::ResizeDlg(m_pSysLogDetailsDlg);
      m_pSysLogDetailsDlg->raise();
      m_pSysLogDetailsDlg->show();
      m_pSysLogDetailsDlg->activateWindow();
      if (m_pOKBtn != nullptr) m_pOKBtn->setFocus();
    }
  }
  // The lock is released by hand, so a return added above this line would leave it held, and the
  // details could then be neither shown nor hidden by these two methods.
  m_lock.unlock();
}

// Hides the details without bringing the log page forward, which is why LoadDetails can use it to
// set the starting state.
void CDVRSysLogTab::HideDetails() {
  if (!m_lock.tryLock()) return;
  m_bDetailsActive = false;
  if (m_pSysLogDetailsDlg != nullptr) m_pSysLogDetailsDlg->hide();
  setKeyboardLightsOnEnter();
  m_lock.unlock();
}

void CDVRSysLogTab::AcceptDialog() {
  // Cleared before the page is raised below; otherwise the page's focus event would make
  // eventFilter bring the details to the front again.
  m_bDetailsActive = false;
  if (m_pSysLogDetailsDlg != nullptr) m_pSysLogDetailsDlg->hide();
  setKeyboardLightsOnEnter();
  if (m_pSysLogDlg == nullptr) return;
  m_pSysLogDlg->raise();
  m_pSysLogDlg->show();
  m_pSysLogDlg->activateWindow();
}
