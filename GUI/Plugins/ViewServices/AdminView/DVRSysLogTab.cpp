// DVRSysLogTab.cpp: the system-log page's forms, time range, filters, query and its progress.
#include "DVRSysLogTab.h"

#include "AdminCommon.h"
#include "GuiSystemLogAg.h"
#include "ListViewItem.h"
#include "RecorderTabCommon.h"

#include "System/ConsolePlugins.h"
#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/GuiMessages.h"
#include "System/GuiEvents.h"
#include "System/GuiSystemLogAgAdmin.h"
#include "System/LMXStyle.h"
#include "System/LogQuery.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/ZtAutoRef.h"
#include "System/ZtIsoText.h"
#include "System/ZtMsgCache.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QAbstractItemModel>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <iterator>

using namespace recordertabs;

// The object name given both to the tab page and to the stand-alone window, whichever of the two
// this object has loaded.
const char* const CDVRSysLogTab::m_strLogDlg = "DVRSysLogDlg";
const char* const CDVRSysLogTab::m_strLogUI = "fDVRSysLogDlg.ui";
// InitializeDlg loads this form for the stand-alone window, while the tab page uses the one above.
// InitLogTab looks for the same child names in both and does without those it cannot find.
const char* const CDVRSysLogTab::m_strStandAloneUI = "fLMXLogDlg.ui";
const char* const CDVRSysLogTab::m_strDetailsUI = "SysLogDetails.ui";
const char* const CDVRSysLogTab::m_strDetailsDlg = "SysLogDetailsDlg";
const char* const CDVRSysLogTab::kQueryRight = "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#Query";
// FillMessage names this catalogue when it rebuilds an alarm-input message around the input's
// name.
const char* const CDVRSysLogTab::kAlarmCatalogue = "System/MsgZtAlarm";

namespace {

constexpr const char* kAppIcon = "Packages/Resources/AppIcon.png";
constexpr const char* kQueryButtonStyle =
    " QPushButton {border: 2px solid blue;}  QPushButton:focus {outline: none; border:2px solid #ffff96;}";
// The device kinds of the device-type filter, by the box's index; index 0 is every kind.
constexpr const char* kDeviceTypeKeys[] = {nullptr,       "ALARM_ARRAY",        "CAMERA", "NVR", "ENCODER",
                                           "RELAY_ARRAY", "VIRTUAL_ALARM_ARRAY"};

// These casts are not checked at run time, so the plugin passed in must be the one fetched under
// the matching name.
HIDManager* AsHidManager(IZtPlugin* plugin) { return static_cast<HIDManager*>(plugin); }

CDUIMessageBox* AsMessageBox(IZtPlugin* plugin) { return static_cast<CDUIMessageBox*>(plugin); }

// The local date-time of two editors; invalid when either is.
QDateTime Joined(const QDateEdit* date, const QTimeEdit* time) {
  if (date == nullptr || time == nullptr) return QDateTime();
  // Qt::UTC only keeps the editors' fields from being shifted by the computer's zone. The value is
  // still local time until ConvertToUTC has converted it.
  return QDateTime(date->date(), time->time(), Qt::UTC);
}

// The user's display format split into its date and time parts, for a pair of editors.
void ApplyDisplayFormat(QDateEdit* date, QTimeEdit* time) {
  CDataStore::Instance()->SetUpDateTimeEdits(date, time);
}

}  // namespace

// The events registered for here arrive in customEvent; the destructor unregisters with the same
// event type.
CDVRSysLogTab::CDVRSysLogTab() { CMsgStack::Instance()->Register(this, ZtGuiEvent::kSystemDeviceChanged); }

// Unregisters first so that no device event is sent to an object being taken apart, then lets the
// agent prepare before its reference is released.
CDVRSysLogTab::~CDVRSysLogTab() {
  CMsgStack::Instance()->Unregister(this, ZtGuiEvent::kSystemDeviceChanged);
  if (m_pGuiSysLogAg != nullptr) {
    if (IGuiSystemLogAgAdmin* agent = AsSystemLogAgentAdmin(m_pGuiSysLogAg)) agent->PrepFinalRelease();
    m_pGuiSysLogAg->Release(-1);
    m_pGuiSysLogAg = nullptr;
  }
  delete m_pMsgCache;
  delete m_Map;
  delete m_pSysLogDetailsDlg.data();
  // A tab page belongs to its tab widget, which deletes it. Only the window loaded by
  // InitializeDlg is this object's to delete.
  if (m_bOwnsDialog) delete m_pSysLogDlg.data();
}

// Loads the page into the administration dialog without touching its controls. They are set up
// later: the page's first Show event makes eventFilter post an init event, and customEvent then
// runs the InitLogTab without arguments. A repeated call returns the page already loaded.
QWidget* CDVRSysLogTab::InitLogTab(QTabWidget* tabs, QPushButton* applyButton) {
  Report(QStringLiteral("tab:DVRSysLogDlg:init"));
  if (m_pSysLogDlg != nullptr) return m_pSysLogDlg;
  if (tabs == nullptr) return nullptr;
  QWidget* page = SlotLoadDialog(QLatin1String(m_strLogUI), tabs, QLatin1String(m_strLogDlg),
                                 QStringLiteral("admin"), QString(), QString());
  if (page == nullptr) return nullptr;
  page->setObjectName(QLatin1String(m_strLogDlg));
  const QString title = page->windowTitle().isEmpty() ? QLatin1String(m_strLogDlg) : page->windowTitle();
  // addTab makes the page a child of the tab widget, which from then on owns it.
  tabs->addTab(page, title);
  page->installEventFilter(this);
  m_pSysLogDlg = page;
  m_pApplyBtn = applyButton;
  return page;
}

// Opens the log as a window of its own. The first call builds it; each call, the first included,
// applies the display formats and brings the window to the front.
void CDVRSysLogTab::InitializeDlg() {
  Report(QStringLiteral("tab:DVRSysLogDlg:dialog"));
  if (m_pSysLogDlg == nullptr) {
    QWidget* dialog = SlotLoadDialog(QLatin1String(m_strStandAloneUI), nullptr, QLatin1String(m_strLogDlg),
                                     QStringLiteral("admin"), QString(), QString());
    if (dialog == nullptr) return;
    dialog->setObjectName(QLatin1String(m_strLogDlg));
    QPixmap icon;
    if (CUtility::GetCachedPixmapFullPath(QLatin1String(kAppIcon), icon)) dialog->setWindowIcon(QIcon(icon));
    // Must be set before InitLogTab below, which returns at once while this member is null.
    m_pSysLogDlg = dialog;
    // Makes the destructor delete the window and lets F4 close it.
    m_bOwnsDialog = true;
    dialog->installEventFilter(this);
    InitLogTab();
    LoadDetails();
    m_pCloseBtn = qobject_cast<QPushButton*>(SlotGetChildObject(dialog, QStringLiteral("closeBtn")));
    if (m_pCloseBtn != nullptr) {
      connect(m_pCloseBtn, &QPushButton::clicked, this, &CDVRSysLogTab::CloseBtnSlot);
      m_pCloseBtn->installEventFilter(this);
    }
    // Comes after InitLogTab, which is where the query button is looked up.
    if (m_pQueryBtn != nullptr) m_pQueryBtn->setStyleSheet(QLatin1String(kQueryButtonStyle));
  }
  ApplyDisplayFormat(m_pStartDate, m_pStartTime);
  ApplyDisplayFormat(m_pStopDate, m_pStopTime);
  setKeyboardLightsOnEnter();
  CUtility::ResizeDlg(m_pSysLogDlg);
  m_pSysLogDlg->raise();
  m_pSysLogDlg->show();
  m_pSysLogDlg->activateWindow();
  LMXStyle::setWidgetOpacity(m_pSysLogDlg, 0);
}

// Finds and wires the controls. Each is looked up only while its member is null, because this can
// run twice in the stand-alone window: once from InitializeDlg and again through the init event
// posted on the first Show. The second run must not connect a signal twice or put the dates back.
void CDVRSysLogTab::InitLogTab() {
  if (m_pSysLogDlg == nullptr) return;
  QWidget* dialog = m_pSysLogDlg;
  const auto child = [this, dialog](const char* name) {
    return SlotGetChildObject(dialog, QLatin1String(name));
  };
  // Read once, so that the start and stop editors are set from the same instant.
  const QDateTime now = CUtility::Now();
  if (m_pStartDate == nullptr) {
    m_pStartDate = qobject_cast<QDateEdit*>(child("sysStartDate"));
    if (m_pStartDate != nullptr) {
      // Set before the signal is connected, so this first value does not go through StartDateSlot.
      m_pStartDate->setDate(now.date());
      connect(m_pStartDate, &QDateEdit::dateChanged, this, &CDVRSysLogTab::StartDateSlot);
    }
  }
  if (m_pStartTime == nullptr) {
    m_pStartTime = qobject_cast<QTimeEdit*>(child("sysStartTime"));
    if (m_pStartTime != nullptr) {
      // An hour back from now; before one in the morning that hour began the day before.
      const QDateTime start = now.addSecs(-3600);
      m_pStartTime->setTime(start.time());
      // At 00:20 the start is 23:20, the dates differ and the start date moves back a day; at
      // 14:20 it is 13:20 and the date stays.
      if (m_pStartDate != nullptr && start.date() != now.date()) m_pStartDate->setDate(start.date());
      connect(m_pStartTime, &QTimeEdit::timeChanged, this, &CDVRSysLogTab::StartTimeSlot);
    }
    ApplyDisplayFormat(m_pStartDate, m_pStartTime);
  }
  if (m_pStopDate == nullptr) {
    m_pStopDate = qobject_cast<QDateEdit*>(child("sysStopDate"));
    if (m_pStopDate != nullptr) m_pStopDate->setDate(now.date());
  }
  if (m_pStopTime == nullptr) {
    m_pStopTime = qobject_cast<QTimeEdit*>(child("sysStopTime"));
    if (m_pStopTime != nullptr) m_pStopTime->setTime(now.time());
    ApplyDisplayFormat(m_pStopDate, m_pStopTime);
  }
  if (m_pQueryBtn == nullptr) {
    m_pQueryBtn = qobject_cast<QPushButton*>(child("queryBtn"));
    if (m_pQueryBtn != nullptr) {
      connect(m_pQueryBtn, &QPushButton::clicked, this, &CDVRSysLogTab::QueryBtnSlot);
      // Both texts are needed before the first query, because QueryBtnSlot tells a running query
      // from an idle page by the text on the button.
      if (m_strCancelBtnTxTr.isEmpty()) m_strCancelBtnTxTr = Label(this, "DLG_CANCEL");
      if (m_strSysLogBtnTxTr.isEmpty()) m_strSysLogBtnTxTr = Label(this, "SYSTEM_LOG_BUTTON");
      m_pQueryBtn->setText(m_strSysLogBtnTxTr);
      m_pQueryBtn->setFocus();
    }
  }
  // Loops over the addresses of the members, so that the body can assign the member itself and
  // choose the child's name by which address it holds.
  for (QComboBox** box : {&m_pServiceFilterCB, &m_pDeviceTypeFilterCB}) {
    if (*box != nullptr) continue;
    *box = qobject_cast<QComboBox*>(
        child(box == &m_pServiceFilterCB ? "serviceFilterCB" : "deviceTypeFilterCB"));
    if (*box == nullptr) continue;
    (*box)->setFont((*box)->font());
    (*box)->updateGeometry();
  }
  if (m_pPrintBtn == nullptr) m_pPrintBtn = qobject_cast<QPushButton*>(child("printBtn"));
  if (m_pExportBtn == nullptr) m_pExportBtn = qobject_cast<QPushButton*>(child("sysLogExportBtn"));
  if (m_pProgressBar == nullptr) m_pProgressBar = qobject_cast<QProgressBar*>(child("progressBar"));
  if (m_pProgressSearchTx == nullptr) m_pProgressSearchTx = qobject_cast<QLabel*>(child("lblSearching"));
  if (m_pProgressCompleteTx == nullptr) m_pProgressCompleteTx = qobject_cast<QLabel*>(child("lblComplete"));
  if (m_pProgressCancelingTx == nullptr)
    m_pProgressCancelingTx = qobject_cast<QLabel*>(child("lblCanceling"));
  if (m_pProgressCanceledTx == nullptr) m_pProgressCanceledTx = qobject_cast<QLabel*>(child("lblCanceled"));
  // The bar and the labels appear only once a query runs.
  for (QWidget* hidden : std::initializer_list<QWidget*>{m_pPrintBtn, m_pExportBtn, m_pProgressBar,
                                                         m_pProgressSearchTx, m_pProgressCompleteTx,
                                                         m_pProgressCancelingTx, m_pProgressCanceledTx}) {
    if (hidden != nullptr) hidden->hide();
  }
  if (m_pDetailsBtn == nullptr) {
    m_pDetailsBtn = qobject_cast<QPushButton*>(child("detailsBtn"));
    if (m_pDetailsBtn != nullptr) {
      connect(m_pDetailsBtn, &QPushButton::clicked, this, &CDVRSysLogTab::ShowDetails);
      // Stays disabled until SetResults receives an entry it has room for.
      m_pDetailsBtn->setEnabled(false);
    }
  }
  if (m_pResultsList == nullptr) {
    m_pResultsList = qobject_cast<QTreeWidget*>(child("resultsListView"));
    if (m_pResultsList != nullptr) {
      // The hidden first column holds the local ISO time, so ascending order on it lists the
      // oldest entry first.
      m_pResultsList->setSortingEnabled(true);
      m_pResultsList->sortByColumn(0, Qt::AscendingOrder);
      m_pResultsList->setColumnHidden(0, true);
      // At least the whole of a date and time, its AM or PM and its zone included.
      m_pResultsList->setColumnWidth(
          2, std::max(200, CDataStore::Instance()->DateTimeColumnWidth(m_pResultsList->fontMetrics(), true)));
      m_pResultsList->setColumnWidth(3, 220);
      m_pResultsList->setColumnWidth(4, 300);
      // The signal's item and column are not needed: the double click has made the row current,
      // and ShowDetails reads the current row.
      connect(m_pResultsList, &QTreeWidget::itemDoubleClicked, this, [this] { ShowDetails(); });
      // The entries listed before a change of the formats, and the editors, read as those after it.
      CDataStore::Instance()->WhenFormatsChange(this, [this, list = QPointer<QTreeWidget>(m_pResultsList)] {
        // The editors live in the list's dialog.
        if (list.isNull()) return;
        ApplyDisplayFormat(m_pStartDate, m_pStartTime);
        ApplyDisplayFormat(m_pStopDate, m_pStopTime);
        RewriteTimes();
      });
      // Connected only here, where the list is first found; a second set of connections would
      // count every child row twice.
      CountChildRows();
    }
  }
  LMXStyle::setChildColorPalettes(dialog, 1);
  RoundCorners(dialog);
  LMXStyle::setWidgetOpacity(dialog, 0);
  dialog->installEventFilter(this);
  // Lets eventFilter see the focus changes and keys of the controls too. Installing the same
  // filter again is harmless, since Qt keeps a single entry for it.
  for (QWidget* watched : std::initializer_list<QWidget*>{
           m_pStartDate, m_pStartTime, m_pStopDate, m_pStopTime, m_pServiceFilterCB, m_pDeviceTypeFilterCB,
           m_pQueryBtn, m_pResultsList, m_pCloseBtn}) {
    if (watched != nullptr) watched->installEventFilter(this);
  }
  // The map is built once and deleted in the destructor. Controls the form lacks are left out of
  // it.
  if (m_Map == nullptr) {
    m_Map = new WidgetMap();
    // Each cell gives row, column and the spans. The stop time at row 1, column 1 spans two
    // columns, so it covers columns 1 and 2 and also lies beneath the query button, which sits at
    // row 0, column 2.
    const struct {
      QWidget* widget;
      int row, column, rowSpan, columnSpan;
    } cells[] = {{m_pStartDate, 0, 0, 1, 1},       {m_pStartTime, 0, 1, 1, 1},
                 {m_pQueryBtn, 0, 2, 1, 1},        {m_pStopDate, 1, 0, 1, 1},
                 {m_pStopTime, 1, 1, 1, 2},        {m_pDeviceTypeFilterCB, 2, 0, 1, 1},
                 {m_pServiceFilterCB, 2, 1, 1, 1}, {m_pResultsList, 3, 0, 1, 2},
                 {m_pDetailsBtn, 4, 0, 1, 1},      {m_pCloseBtn, 4, 1, 1, 1}};
    for (const auto& cell : cells) {
      if (cell.widget != nullptr)
        m_Map->add(cell.widget, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    addWidgetMap(m_Map);
    installMappedWidgets(this);
  }
}

// The page has no settings to store. This method and the check below only report the call and
// return what Answer gives them.
bool CDVRSysLogTab::SaveSysLogProperties() {
  Report(QStringLiteral("tab:DVRSysLogDlg:save"));
  return Answer(QStringLiteral("save DVRSysLogDlg"), true);
}

bool CDVRSysLogTab::CheckToSaveSysLogProperties(bool reload) {
  Report(QStringLiteral("tab:DVRSysLogDlg:check ") + QString::number(reload ? 1 : 0));
  return Answer(QStringLiteral("check DVRSysLogDlg"), true);
}

// Nothing is undone here or in the clean-up below: the dates, filters and rows stay as they are.
void CDVRSysLogTab::CancelSelections() { Report(QStringLiteral("tab:DVRSysLogDlg:cancel")); }

void CDVRSysLogTab::CleanUpSelections() { Report(QStringLiteral("tab:DVRSysLogDlg:cleanup")); }

// Keeps the stop date from falling before the start date. With the stop on the 10th, a start on
// the 12th moves the stop to the 12th; a start on the 5th leaves the stop alone and only lowers
// its earliest date to the 5th.
void CDVRSysLogTab::StartDateSlot(const QDate& date) {
  if (m_pStopDate == nullptr) return;
  if (m_pStopDate->date() < date) m_pStopDate->setDate(date);
  m_pStopDate->setMinimumDate(date);
}

// Raises the stop time to the start time at most, never beyond it. On a single day the two are
// then equal, which ValidateDateTime still refuses until the stop is moved on.
void CDVRSysLogTab::StartTimeSlot(const QTime& time) {
  if (m_pStopTime == nullptr) return;
  if (m_pStopTime->time() < time) m_pStopTime->setTime(time);
}

// Decides whether the four editors give a usable range, and otherwise puts the focus on the bad
// date or explains the error. QueryBtnSlot calls it before it clears anything.
bool CDVRSysLogTab::ValidateDateTime() {
  if (m_pStartDate == nullptr || m_pStopDate == nullptr || m_pStartTime == nullptr || m_pStopTime == nullptr)
    return false;
  if (!CUtility::CheckForValidDate(m_pStartDate->date())) {
    m_pStartDate->setFocus();
    return false;
  }
  if (!CUtility::CheckForValidDate(m_pStopDate->date())) {
    m_pStopDate->setFocus();
    return false;
  }
  // With different days the times play no part: 22:00 to 06:00 the next day is a good range.
  if (m_pStartDate->date() < m_pStopDate->date()) return true;
  // Strictly less, so a range of no length is refused: 10:00 to 10:00 on one day fails and 10:00
  // to 10:01 passes.
  if (m_pStartDate->date() == m_pStopDate->date() && m_pStartTime->time() < m_pStopTime->time()) return true;
  if (m_strInvalidDateErTr.isEmpty()) m_strInvalidDateErTr = Label(this, "INVALID_DATE_ER");
  if (m_strStartDateErTr.isEmpty()) m_strStartDateErTr = Label(this, "START_DATE_ER");
  if (m_strTimeFrameErTitleTr.isEmpty()) m_strTimeFrameErTitleTr = Label(this, "TIME_FRAME_ERROR_TITLE");
  DisplayMsg(m_strTimeFrameErTitleTr, m_strInvalidDateErTr + QLatin1Char('\n') + m_strStartDateErTr,
             m_pSysLogDlg);
  return false;
}

void CDVRSysLogTab::DisplayMsg(const QString& title, const QString& text, QWidget* parent) {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("CDUIMessageBox"), 0);
  // Without the plugin the message is simply not shown.
  if (plugin.IsEmpty() != 0) return;
  CDUIMessageBox* box = AsMessageBox(&*plugin);
  box->SetParentWidget(parent);
  box->SetMessage(title, text);
}

// Fetches the agent when it is first needed and keeps it until the destructor releases it. The
// result can be null, so callers test it.
IGuiSystemLogAgAdmin* CDVRSysLogTab::Agent() {
  if (m_pGuiSysLogAg == nullptr) m_pGuiSysLogAg = AdminGetPlugin(STR_SYSTEMLOG_AGENT);
  return AsSystemLogAgentAdmin(m_pGuiSysLogAg);
}

// Shows one progress label and hides the others. A null argument hides all of them, which also
// happens when the form lacks the label asked for.
void CDVRSysLogTab::ShowOnly(QLabel* shown) {
  for (QLabel* label :
       {m_pProgressSearchTx, m_pProgressCompleteTx, m_pProgressCancelingTx, m_pProgressCanceledTx}) {
    if (label == nullptr) continue;
    label->setVisible(label == shown);
  }
}

// The text is more than a caption: with the cancel text on the button, the next press stops the
// query instead of starting one.
void CDVRSysLogTab::SetQueryButton(bool cancel) {
  if (m_pQueryBtn == nullptr) return;
  m_pQueryBtn->setText(cancel ? m_strCancelBtnTxTr : m_strSysLogBtnTxTr);
}

// One button starts and stops the query, and the keypad's menu key comes here as well through
// onMenuPressed. The first block handles stopping; the rest checks the range, clears the list and
// hands a new query to the agent.
void CDVRSysLogTab::QueryBtnSlot() {
  // The cancel text must not be empty, or a button without text would be taken for a running
  // query.
  if (m_pQueryBtn != nullptr && m_pQueryBtn->isEnabled() && !m_strCancelBtnTxTr.isEmpty() &&
      m_pQueryBtn->text() == m_strCancelBtnTxTr) {
    // Uses the stored agent directly, so cancelling never creates one. This only asks it to stop;
    // EndResult or CancelComplete enables the button again.
    if (IGuiSystemLogAgAdmin* agent = AsSystemLogAgentAdmin(m_pGuiSysLogAg)) agent->SetContinueFlag(false);
    // Stays disabled until the agent reports the query ended: a new query would be refused.
    m_pQueryBtn->setEnabled(false);
    // The start text returns at once, so from here on it is the disabled state alone that holds
    // off the next query.
    SetQueryButton(false);
    if (m_pProgressBar != nullptr) m_pProgressBar->hide();
    ShowOnly(m_pProgressCancelingTx);
    return;
  }
  // Disabled while a stopped query ends: the keypad's menu key must not start the next one early.
  if (m_pQueryBtn != nullptr && !m_pQueryBtn->isEnabled()) return;
  // Checked before the list is cleared, so a bad range leaves the earlier results in place.
  if (!ValidateDateTime()) return;
  // Declared outside the try block so that the release at the end is reached after an exception as
  // well.
  LogQuery* query = nullptr;
  try {
    if (m_pResultsList != nullptr) m_pResultsList->clear();
    IGuiSystemLogAgAdmin* agent = Agent();
    if (agent != nullptr) {
      query = new LogQuery();
      const QDateTime start = Joined(m_pStartDate, m_pStartTime);
      const QDateTime stop = Joined(m_pStopDate, m_pStopTime);
      QDateTime startUtc;
      QDateTime stopUtc;
      if (start.isValid() && stop.isValid()) {
        CUtility::ConvertToUTC(start, &startUtc, true);
        CUtility::ConvertToUTC(stop, &stopUtc, true);
      }
      // Both ends stay invalid when either editor's value is, and then no query is sent.
      if (startUtc.isValid() && stopUtc.isValid()) {
        const QByteArray from = ZtIsoText(startUtc).toLatin1();
        const QByteArray to = ZtIsoText(stopUtc).toLatin1();
        query->SetTimeRange(from.constData(), to.constData());
        AddFilters(query);
        // Switched off before the agent can deliver entries, since rows would otherwise move while
        // SetResults fills them. EndResult and CancelComplete switch it on again, as do the
        // refusal and the exception below.
        if (m_pResultsList != nullptr) m_pResultsList->setSortingEnabled(false);
        if (agent->QuerySystemLog(query, this)) {
          SetQueryButton(true);
          if (m_pQueryBtn != nullptr) m_pQueryBtn->setEnabled(true);
          if (m_pProgressBar != nullptr) {
            // A maximum of 0 makes the bar a busy indicator; it shows a share once
            // SetProgressTotal gives the number of entries.
            m_pProgressBar->setMaximum(0);
            m_pProgressBar->setValue(0);
            m_pProgressBar->show();
          }
          ShowOnly(m_pProgressSearchTx);
        } else {
          // A refused query brings no closing call, so the sorting and the progress display are
          // put back here.
          if (m_pResultsList != nullptr) m_pResultsList->setSortingEnabled(true);
          if (m_pProgressBar != nullptr) m_pProgressBar->hide();
          ShowOnly(nullptr);
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->DisplayException(e, admincommon::Caption());
    if (m_pResultsList != nullptr) m_pResultsList->setSortingEnabled(true);
  }
  EnableButtons();
  // Gives up the reference held since the query was created, whether it was accepted, refused or
  // interrupted by an exception.
  if (query != nullptr) query->Release(-1);
}

// Adds at most one device type and one service type to the query. A filter box that is missing or
// left at its first entry adds nothing.
void CDVRSysLogTab::AddFilters(LogQuery* query) {
  if (query == nullptr) return;
  // Fills the service types used below, which are still empty if no entry or query has come
  // before.
  GetTranslations();
  CDataStore* store = CDataStore::Instance();
  const int type = m_pDeviceTypeFilterCB != nullptr ? m_pDeviceTypeFilterCB->currentIndex() : 0;
  // The index leads into kDeviceTypeKeys: 2 gives "CAMERA". Index 0, the -1 of a box without a
  // selection and anything past the table add no filter.
  if (type >= 1 && type < static_cast<int>(std::size(kDeviceTypeKeys))) {
    const QByteArray urn = store->GetDeviceTypeByKey(QLatin1String(kDeviceTypeKeys[type])).toUtf8();
    query->AddDeviceType(urn.constData());
  }
  const int service = m_pServiceFilterCB != nullptr ? m_pServiceFilterCB->currentIndex() : 0;
  // Entry 1 limits the query to alarm arrays and entry 2 to diagnostic reports.
  if (service == 1 || service == 2) {
    const QByteArray urn = (service == 1 ? m_strAlarmArrayType : m_strDiagnosticReportingType).toUtf8();
    query->AddServiceType(urn.constData());
  }
}

// Counts top-level rows and their direct children, nothing deeper. SetResults compares the sum
// with the row limit.
int CDVRSysLogTab::GetNumOfItems() const {
  if (m_pResultsList == nullptr) return 0;
  return m_pResultsList->topLevelItemCount() + m_nChildRows;
}

// Every entry asks for the number of rows; walking 10,000 rows for each would make a full list
// quadratic. The children of the top-level rows are counted as the list's model adds and drops them.
void CDVRSysLogTab::CountChildRows() {
  QAbstractItemModel* model = m_pResultsList->model();
  // True for the index of a top-level row. An invalid index stands for the root of the list, so
  // rows added there are not children.
  const auto topLevel = [](const QModelIndex& parent) {
    return parent.isValid() && !parent.parent().isValid();
  };
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this, topLevel](const QModelIndex& parent, int first, int last) {
            // Both ends are included: first 3 and last 5 add three rows.
            if (topLevel(parent)) m_nChildRows += last - first + 1;
          });
  // The signal sent before removal is used because the rows are still in the model and can be
  // asked for their children.
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this, model, topLevel](const QModelIndex& parent, int first, int last) {
            if (topLevel(parent)) {
              m_nChildRows -= last - first + 1;
            } else if (!parent.isValid()) {
              // Removing top-level rows takes their children along without a signal for each, so
              // they are subtracted here.
              for (int row = first; row <= last; ++row) m_nChildRows -= model->rowCount(model->index(row, 0));
            }
          });
  // Clearing the list resets the model instead of removing rows one by one, so the count has to
  // start again from zero.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { m_nChildRows = 0; });
}

// Printing and exporting the list are not offered.
void CDVRSysLogTab::EnableButtons() {
  if (m_pPrintBtn != nullptr) m_pPrintBtn->setEnabled(false);
  if (m_pExportBtn != nullptr) m_pExportBtn->setEnabled(false);
}

// Follows the system-log device going on and off line, as customEvent reports it. Only the list is
// affected; the query button is not.
void CDVRSysLogTab::EnableSyslogDlg(bool enable) {
  if (m_pResultsList != nullptr) m_pResultsList->setEnabled(enable);
}

// Ends the busy indicator: after a total of 200, the 50 entries counted by SetResults show as a
// quarter.
void CDVRSysLogTab::SetProgressTotal(int total) {
  if (m_pProgressBar != nullptr) m_pProgressBar->setMaximum(total);
}

// Closes a query: it reports an empty result, then returns the button, the progress display and
// the sorting to their idle state.
void CDVRSysLogTab::EndResult() {
  if (m_pResultsList != nullptr && m_pResultsList->topLevelItemCount() == 0) {
    // Done before the notice, so that the message is not shown under a wait cursor.
    QApplication::restoreOverrideCursor();
    CMsgLogger::Instance()->DisplayMessage(CatalogueText(MSG_INFO_SYSLOG_NO_ENTRIES_0, {}),
                                           admincommon::Caption());
    if (m_pDetailsBtn != nullptr) m_pDetailsBtn->setEnabled(false);
  }
  if (m_pQueryBtn != nullptr) m_pQueryBtn->setEnabled(true);
  SetQueryButton(false);
  if (m_pProgressBar != nullptr) m_pProgressBar->hide();
  ShowOnly(m_pProgressCompleteTx);
  // Turning sorting on again sorts the whole list once, instead of on each arriving row.
  if (m_pResultsList != nullptr) m_pResultsList->setSortingEnabled(true);
  EnableButtons();
  // Called after the rows are in, because whether there are any decides the F1 light.
  setKeyboardLightsOnEnter();
}

// The idle state after a stopped query. Rows that had already arrived stay listed, and an empty
// list brings no notice.
void CDVRSysLogTab::CancelComplete() {
  if (m_pQueryBtn != nullptr) m_pQueryBtn->setEnabled(true);
  SetQueryButton(false);
  if (m_pProgressBar != nullptr) m_pProgressBar->hide();
  ShowOnly(m_pProgressCanceledTx);
  if (m_pResultsList != nullptr) m_pResultsList->setSortingEnabled(true);
  EnableButtons();
}

void CDVRSysLogTab::CloseBtnSlot() {
  if (m_pSysLogDlg == nullptr) return;
  CancelComplete();
  // Hidden, not destroyed: InitializeDlg shows the same window again with its rows and dates.
  m_pSysLogDlg->hide();
}

// Sees the events of the log page, the details window and the watched controls. It handles focus,
// the first Show and the keys F1 and F4 itself; whatever does not return in the switch goes on to
// filter().
bool CDVRSysLogTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  switch (event->type()) {
    case QEvent::FocusIn: {
      // While the details are open, focus landing on any watched control brings the details back
      // to the front.
      if (m_pSysLogDetailsDlg != nullptr && m_bDetailsActive) {
        m_pSysLogDetailsDlg->raise();
        m_pSysLogDetailsDlg->activateWindow();
        setKeyboardLight();
      } else {
        setKeyboardLightsOnEnter();
      }
      if (auto* button = qobject_cast<QPushButton*>(watched)) {
        TooglePushButtonFocus(button);
      } else if (watched->parent() != nullptr &&
                 watched->parent()->metaObject() == &QFrame::staticMetaObject) {
        // The condition compares the exact class, so a parent of a class derived from QFrame, such
        // as a QLabel, is not recoloured, and this cast is valid.
        auto* frame = static_cast<QFrame*>(watched->parent());
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
        frame->setPalette(palette);
      }
      // Returns false so that the control still receives its focus event.
      return false;
    }
    case QEvent::Show:
      if (m_bInit) break;
      // Posted instead of called, so the controls are set up from the event loop after this Show
      // event has been dealt with. Qt deletes the event once it is delivered.
      QCoreApplication::postEvent(this, new CInitAdminTab());
      setKeyboardLightsOnEnter();
      return true;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_F4) {
        // F4 closes the innermost window first: the details if they are showing, otherwise the
        // stand-alone log window.
        if (m_pSysLogDetailsDlg != nullptr && !m_pSysLogDetailsDlg->isHidden()) {
          AcceptDialog();
          return true;
        }
        // On the administration dialog's page F4 is the dialog's: closing would leave an empty tab.
        if (!m_bOwnsDialog) break;
        CloseBtnSlot();
        return true;
      }
      if (key == Qt::Key_F1) {
        ShowDetails();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return filter(watched, event, true);
}

void CDVRSysLogTab::customEvent(QEvent* event) {
  if (!CUtility::IsRunning()) return;
  const int type = static_cast<int>(event->type());
  if (type == ZtGuiEvent::kAdminInitTab) {
    if (m_bInit) return;
    // Set before processEvents, which can deliver another init event; that one must find the work
    // already claimed.
    m_bInit = true;
    QCoreApplication::processEvents();
    InitLogTab();
  } else if (type == ZtGuiEvent::kSystemDeviceChanged) {
    const auto* changed = static_cast<CSystemDeviceChanged*>(event);
    // The event is sent for other devices too, so only the system log's type changes the list.
    if (changed->m_type == SYSTEM_LOG_TYPE) EnableSyslogDlg(changed->m_bOnline != 0);
  }
}

// The menu key does what the button does, including the stop while a query runs.
bool CDVRSysLogTab::onMenuPressed(QObject* /*object*/) {
  QueryBtnSlot();
  return true;
}

bool CDVRSysLogTab::onF1Pressed(QObject* /*object*/) {
  ShowDetails();
  return true;
}

bool CDVRSysLogTab::onF4Pressed(QObject* /*object*/) {
  // On the administration dialog's page the key is reported as not handled, which leaves it to
  // others.
  if (!m_bOwnsDialog) return false;
  if (m_pSysLogDetailsDlg != nullptr) {
    CloseBtnSlot();
  } else {
    AcceptDialog();
  }
  return true;
}

// Sets the keypad for the log page. The template is applied first, the single keys are then set
// over it, and Apply comes last. The method does nothing without the HIDManager plugin.
void CDVRSysLogTab::setKeyboardLightsOnEnter() {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("HIDManager"), 0);
  if (plugin.IsEmpty() != 0) return;
  HIDManager* hid = AsHidManager(&*plugin);
  hid->ApplyLightTemplate(11);
  // F1 opens the details, so its light depends on the list having at least one row.
  const bool rows = m_pResultsList != nullptr && m_pResultsList->topLevelItemCount() > 0;
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F1), rows ? 6 : 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F2), 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 0, false);
  hid->SetLightOn(Ostrel::Key_Plus, 7, false);
  hid->SetLightOn(Ostrel::Key_Minus, 7, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_M), 4, false);
  hid->Apply();
}

// The keypad while the details are open: after the template, F1 to F3 are set to 0 and F4, which
// closes the details, keeps the value it has on the log page.
void CDVRSysLogTab::setKeyboardLight() {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("HIDManager"), 0);
  if (plugin.IsEmpty() != 0) return;
  HIDManager* hid = AsHidManager(&*plugin);
  hid->ApplyLightTemplate(11);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F1), 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F2), 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->Apply();
}
