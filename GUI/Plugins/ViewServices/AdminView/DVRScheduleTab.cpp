// DVRScheduleTab.cpp: the schedule page's construction, form binding and deferred set-up, its
// recorder and camera lists with the device notices, and the recording page that holds it.
#include "DVRScheduleTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "AdminPluginLin.h"
#include "AdminVirtualZtHelpers.h"
#include "AdminVirtualZtTab.h"
#include "ListViewItem.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/GuiEvents.h"
#include "System/GuiRecordingScheduleAg.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

// Shows recorders and their cameras in two combo boxes and keeps a record list behind each:
// m_DVRUIDList for the recorders and, in each recorder's record, m_CameraUIDList. A combo position
// is used as the index into its list, so both must change together. Set-up has two stages: the
// form is loaded first, and EnsureInitialised binds its widgets and fills the lists when the init
// event arrives. Device callbacks post events that customEvent turns into notices, handled at once
// or held while a save walks the records. The recording page nests this page and a storage page in
// one tab widget.
const char* const CDVRScheduleTab::m_strScheduleUI = "fDVRScheduleDlg.ui";
const char* const CDVRScheduleTab::kCompactScheduleUI = "fDVRScheduleDlgCompact.ui";
const char* const CDVRScheduleTab::m_strScheduleDlg = "DVRScheduleDlg";
const char* const CDVRScheduleTab::m_strMon = "mon";
const char* const CDVRScheduleTab::m_strTues = "tues";
const char* const CDVRScheduleTab::m_strWed = "wed";
const char* const CDVRScheduleTab::m_strThurs = "thurs";
const char* const CDVRScheduleTab::m_strFri = "fri";
const char* const CDVRScheduleTab::m_strSat = "sat";
const char* const CDVRScheduleTab::m_strSun = "sun";
// A suffix that follows a day prefix to give a widget's object name: "mon" + "Frame" is
// "monFrame". The caption and button suffixes below work the same way, so the names must match the
// form.
const char* const CDVRScheduleTab::m_strScheduleFrame = "Frame";
const char* const CDVRScheduleTab::m_strWeeklyLabel = "Label";
const char* const CDVRScheduleTab::m_strScheduleBtn = "PopupBtn";
const char* const CDVRScheduleTab::m_strTimeLine = "line";
const char* const CDVRScheduleTab::m_strTimeLabel = "timeLabel";
const char* const CDVRScheduleTab::m_strNVRGB = "nvrGB";
const char* const CDVRScheduleTab::m_strNVRLabel = "nvrOfflineLabel";
const char* const CDVRScheduleTab::m_strDVRComboBox = "dvrComboBox";
const char* const CDVRScheduleTab::m_strCameraCombo = "cameraCombBox";
const char* const CDVRScheduleTab::m_strDayComboBox = "dayComboBox";
const char* const CDVRScheduleTab::m_strStartTime = "startTime";
const char* const CDVRScheduleTab::m_strEndTime = "endTime";
const char* const CDVRScheduleTab::m_strCopyScheduleBtn = "copyScheduleBtn";
const char* const CDVRScheduleTab::m_strClearBtn = "clearScheduleBtn";
const char* const CDVRScheduleTab::m_strDeleteScheduleBtn = "deleteScheduleBtn";
const char* const CDVRScheduleTab::m_strReloadBtn = "reloadSchedulesButton";
const char* const CDVRScheduleTab::m_strRecordingLabel = "recordingLabel";
const char* const CDVRScheduleTab::m_strDayLabel = "dayLabel";
const char* const CDVRScheduleTab::m_strContinuousButton = "ContinuousButton";
const char* const CDVRScheduleTab::m_strMotionButton = "MotionButton";
const char* const CDVRScheduleTab::m_strAlarmButton = "AlarmButton";
const char* const CDVRScheduleTab::m_strScheduleGB = "scheduleGB";
const char* const CDVRScheduleTab::m_strContinuousSchedule = "Continuous ";
const char* const CDVRScheduleTab::m_strMotionSchedule = "Motion ";
const char* const CDVRScheduleTab::m_strAlarmSchedule = "Alarm ";
const char* const CDVRScheduleTab::m_strSaveQues = "RS_SAVE";
const char* const CDVRScheduleTab::m_strCMClearDay = "CM_CLEAR_DAY";
const char* const CDVRScheduleTab::m_strCMCopyTo = "CM_COPY_SCHEDULES_TO";
const char* const CDVRScheduleTab::m_strMonday = "MONDAY_TEXT";
const char* const CDVRScheduleTab::m_strTuesday = "TUESDAY_TEXT";
const char* const CDVRScheduleTab::m_strWednesday = "WEDNESDAY_TEXT";
const char* const CDVRScheduleTab::m_strThursday = "THURSDAY_TEXT";
const char* const CDVRScheduleTab::m_strFriday = "FRIDAY_TEXT";
const char* const CDVRScheduleTab::m_strSaturday = "SATURDAY_TEXT";
const char* const CDVRScheduleTab::m_strSunday = "SUNDAY_TEXT";
const char* const CDVRScheduleTab::m_strAllDays = "ALL_TEXT";
const char* const CDVRScheduleTab::m_strDeleteSchedule = "CM_DELETE_SCHEDULE";
const char* const CDVRScheduleTab::m_strConvertAllDay = "DVR_ALLDAY_SCHEDULE";
const char* const CDVRScheduleTab::m_strCopyScheduleTo = "CM_COPY_SCHEDULE_TO";
const char* const CDVRScheduleTab::m_strModifyScheduleType = "CM_MODIFY_SCHEDULE_TYPE";
const char* const CDVRScheduleTab::m_strTypeC = "CM_SCHEDULE_TYPE_C";
const char* const CDVRScheduleTab::m_strTypeM = "CM_SCHEDULE_TYPE_M";
const char* const CDVRScheduleTab::m_strTypeA = "CM_SCHEDULE_TYPE_A";
const char* const CDVRScheduleTab::m_strProgressUI = "fDVRProgressDlg.ui";
const char* const CDVRScheduleTab::m_strProgressDlg = "DVRProgressDlg";
const char* const CDVRScheduleTab::m_strPleaseWait = "APPLYING_SCHEDULES_WAIT";
const char* const CDVRScheduleTab::kAddEntryRight =
    "urn:schemas-varno-com#action#NetworkVideoRecorder#RecordingSchedule#AddScheduleEntry";
const QColor CDVRScheduleTab::kMotionColor(0, 174, 255);

const char* const RECORDINGTAB_UI_FILENAME_VGA = "fDVRScheduleDlgLocal.ui";
const char* const RECORDINGTAB_UI_FILENAME_NTSC = "fDVRScheduleDlgLocalNTSC.ui";
const char* const RECORDINGTAB_UI_FILENAME_PAL = "fDVRScheduleDlgLocalPAL.ui";

namespace {
constexpr const char* kScheduleAgent = "GuiRecordingScheduleAg";
constexpr const char* kRecorderKind = "COnlineNVRDeviceObj";
constexpr const char* kSomethingWrong = "Something went wrong";

template <class T>
T* Child(IZtUIBase* ui, QWidget* page, const char* name) {
  // The result is null both when the form has no such child and when the child is of another
  // class. Callers therefore test each widget before using it, and a form may leave some of them
  // out.
  return qobject_cast<T*>(ui->SlotGetChildObject(page, QLatin1String(name)));
}
}  // namespace

// The corners (0,0) and (-1,-1) describe an empty rectangle: width and height are -1 - 0 + 1 = 0.
// The day prefixes run from Monday to Sunday, and the binding code builds the widget names from
// them.
CDVRScheduleTab::CDVRScheduleTab()
    : m_pCurrentRect(QPoint(0, 0), QPoint(-1, -1)),
      m_WeeklyNames{QLatin1String(m_strMon),   QLatin1String(m_strTues), QLatin1String(m_strWed),
                    QLatin1String(m_strThurs), QLatin1String(m_strFri),  QLatin1String(m_strSat),
                    QLatin1String(m_strSun)} {}

// The page owns the recorder records through plain pointers in the list, so they are deleted here;
// the list itself would free only the pointers.
CDVRScheduleTab::~CDVRScheduleTab() {
  qDeleteAll(m_DVRUIDList);
  m_DVRUIDList.clear();
}

// First stage of set-up: loads the form and adds it as a tab, leaving nearly all child widgets
// unbound until the overload without arguments runs. A second call returns the page already made.
// Null means that there was no tab widget or that no form could be loaded.
QWidget* CDVRScheduleTab::InitScheduleTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn) {
  if (m_pScheduleDlg != nullptr) return m_pScheduleDlg;
  if (pTabWidget == nullptr) return nullptr;
  // The administration dialogs of the NTSC and PAL monitors are 704 wide: their page draws the
  // same grid smaller, so that the editing area stays in view.
  const int format = CDataStore::Instance()->GetVideoOutputFormat();
  // Formats 1 to 4 take the compact form first; 0, 5 and other values go straight to the standard
  // one.
  const bool compact = format >= 1 && format <= 4;
  const auto load = [&](const char* form) {
    return SlotLoadDialog(QLatin1String(form), pTabWidget, QLatin1String(m_strScheduleDlg),
                          QStringLiteral("admin"), QString(), QString());
  };
  // Without the smaller form the standard one still gives a page.
  QWidget* page = compact ? load(kCompactScheduleUI) : nullptr;
  if (page == nullptr) page = load(m_strScheduleUI);
  if (page == nullptr) return nullptr;
  // The member is set after a successful load, so a failed attempt leaves it null and a later call
  // can try again.
  m_pScheduleDlg = page;
  pTabWidget->addTab(page, page->windowTitle());
  page->installEventFilter(this);
  // The label starts hidden; EnableNVRGroupBox later shows either it or the group box, depending
  // on whether a recorder is listed.
  m_pNVRLabel = Child<QLabel>(this, page, m_strNVRLabel);
  if (m_pNVRLabel != nullptr) m_pNVRLabel->hide();
  m_pApplyBtn = pApplyBtn;
  return page;
}

// Second stage: binds the widgets, connects the slots and fills the record lists. Recorders must
// come before cameras, because AddCameraToDVRList files a camera under a recorder record and gives
// up when there is none.
void CDVRScheduleTab::InitScheduleTab() {
  QWidget* page = m_pScheduleDlg;
  if (page == nullptr) return;
  m_pNVRGB = Child<QGroupBox>(this, page, m_strNVRGB);
  m_pDVRComboBox = Child<QComboBox>(this, page, m_strDVRComboBox);
  if (m_pDVRComboBox != nullptr) {
    // activated is emitted when the operator picks an entry, not when code sets the index. Filling
    // the box therefore runs no slot, and code that changes the recorder has to call the handler
    // itself.
    connect(m_pDVRComboBox, SIGNAL(activated(int)), this, SLOT(DVRChangedSlot()));
    InitDVRComboBox();
  }
  m_pCameraCombo = Child<QComboBox>(this, page, m_strCameraCombo);
  if (m_pCameraCombo != nullptr) {
    connect(m_pCameraCombo, SIGNAL(activated(int)), this, SLOT(CameraComboBoxSlot()));
    // Cameras go into the recorder records here; the camera box gets its entries from
    // FillCameraCombo, for one recorder at a time.
    InitCameraList();
  }
  m_pDayComboBox = Child<QComboBox>(this, page, m_strDayComboBox);
  if (m_pDayComboBox != nullptr)
    connect(m_pDayComboBox, SIGNAL(activated(int)), this, SLOT(DayComboBoxSlot()));
  m_pStartTime = Child<QTimeEdit>(this, page, m_strStartTime);
  // Unlike activated, timeChanged is also emitted when code sets a different time, so the two time
  // slots run for changes that the operator did not make.
  if (m_pStartTime != nullptr) connect(m_pStartTime, SIGNAL(timeChanged(QTime)), this, SLOT(StartTimeSlot()));
  m_pEndTime = Child<QTimeEdit>(this, page, m_strEndTime);
  if (m_pEndTime != nullptr) connect(m_pEndTime, SIGNAL(timeChanged(QTime)), this, SLOT(EndTimeSlot()));
  m_pCopyScheduleBtn = Child<QPushButton>(this, page, m_strCopyScheduleBtn);
  if (m_pCopyScheduleBtn != nullptr)
    connect(m_pCopyScheduleBtn, SIGNAL(clicked()), this, SLOT(CopyScheduleToButtonSlot()));
  if (auto* clear = Child<QPushButton>(this, page, m_strClearBtn))
    connect(clear, SIGNAL(clicked()), this, SLOT(ClearButtonSlot()));
  if (auto* remove = Child<QPushButton>(this, page, m_strDeleteScheduleBtn))
    connect(remove, SIGNAL(clicked()), this, SLOT(DeleteButtonSlot()));
  if (auto* reload = Child<QPushButton>(this, page, m_strReloadBtn))
    connect(reload, SIGNAL(clicked()), this, SLOT(ReloadButtonSlot()));
  m_pRecordingLabel = Child<QLabel>(this, page, m_strRecordingLabel);
  m_pDayLabel = Child<QLabel>(this, page, m_strDayLabel);
  m_pContinuousButton = Child<QRadioButton>(this, page, m_strContinuousButton);
  if (m_pContinuousButton != nullptr)
    connect(m_pContinuousButton, SIGNAL(clicked()), this, SLOT(ContinuousRecordingMode()));
  m_pMotionButton = Child<QRadioButton>(this, page, m_strMotionButton);
  if (m_pMotionButton != nullptr)
    connect(m_pMotionButton, SIGNAL(clicked()), this, SLOT(MotionRecordingMode()));
  m_pAlarmButton = Child<QRadioButton>(this, page, m_strAlarmButton);
  if (m_pAlarmButton != nullptr) connect(m_pAlarmButton, SIGNAL(clicked()), this, SLOT(AlarmRecordingMode()));
  m_pScheduleGB = Child<QGroupBox>(this, page, m_strScheduleGB);
  // Each day may have a strip, a caption and a button, found by composed name and kept in maps
  // under that name. For "tues" the names are "tuesFrame", "tuesLabel" and "tuesPopupBtn". A
  // missing widget simply has no entry in its map.
  for (const QString& day : std::as_const(m_WeeklyNames)) {
    if (auto* strip =
            Child<QFrame>(this, page, (day + QLatin1String(m_strScheduleFrame)).toLatin1().constData())) {
      m_ScheduleFrame.insert(strip->objectName(), strip);
      strip->installEventFilter(this);
    }
    if (auto* caption =
            Child<QLabel>(this, page, (day + QLatin1String(m_strWeeklyLabel)).toLatin1().constData()))
      m_WeeklyLabel.insert(caption->objectName(), caption);
    if (auto* button =
            Child<QPushButton>(this, page, (day + QLatin1String(m_strScheduleBtn)).toLatin1().constData())) {
      m_ScheduleBtn.insert(button->objectName(), button);
      button->installEventFilter(this);
      connect(button, SIGNAL(clicked()), this, SLOT(WeeklyBtnSlot()));
    }
  }
  // Both ends of the day have a line, which makes 25 names from "line00" to "line24". The
  // two-digit padding is part of the name: hour 7 is "line07".
  for (int hour = 0; hour <= 24; ++hour) {
    const QString name =
        QLatin1String(m_strTimeLine) + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    if (auto* line = Child<QWidget>(this, page, name.toLatin1().constData())) m_TimeLine.insert(name, line);
  }
  for (int hour = 1; hour <= 12; ++hour) {
    const QString name = QLatin1String(m_strTimeLabel) + CUtility::PrependZero(QString::number(hour));
    if (auto* label = Child<QLabel>(this, page, name.toLatin1().constData())) m_TimeLabel.insert(name, label);
  }
  SetTimeLabels();
  // Without the right to add entries the whole group is disabled. DVRChangedHandler enables the
  // group again on each change of recorder, so it has to test the same right.
  if (m_pScheduleGB != nullptr)
    m_pScheduleGB->setEnabled(CDataStore::Instance()->CheckAccess(QLatin1String(kAddEntryRight)));
  DrawGraphLines();
}

// Runs the second stage once. Pending events are processed first, and they may lead back here:
// m_bInitialising turns such a nested call away, while m_nProcessingEvents makes DVRChangedSlot
// ignore a pick made in that time.
void CDVRScheduleTab::EnsureInitialised() {
  if (m_bInit || m_bInitialising) return;
  m_bInitialising = true;
  ++m_nProcessingEvents;
  QCoreApplication::processEvents();
  --m_nProcessingEvents;
  if (!m_bInit) {
    InitScheduleTab();
    LoadScheduleButtonSlot();
    // Set last, because the device callbacks ignore devices until it is true. Until then the lists
    // are still being built from the store.
    m_bInit = true;
  }
  m_bInitialising = false;
}

// Unsaved edits are dropped by going back to the backup; without edits, or without an Apply
// button, nothing is reloaded.
void CDVRScheduleTab::CleanUpSelections() {
  if (m_pApplyBtn != nullptr && m_bDirtyFlag) LoadFromBackup();
}

// Gives every listed camera three sample entries: type 0 on Monday from 2:00 to 4:00, type 1 on
// Wednesday from 4:00 to 13:00 and type 2 on Friday from 14:00 to 18:00. The day is stored as the
// strip's object name, not as the bare prefix.
void CDVRScheduleTab::InitScheduleForTesting() {
  struct Sample {
    const char* day;
    int mode;
    int from;
    int to;
  };
  static const Sample kSamples[] = {{"monFrame", 0, 2, 4}, {"wedFrame", 1, 4, 13}, {"friFrame", 2, 14, 18}};
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    for (CDVRCameraSchedule* camera : std::as_const(recorder->m_CameraUIDList)) {
      for (const Sample& s : kSamples) {
        auto* schedule = new CDVRScheduleType();
        schedule->m_strDay = QLatin1String(s.day);
        schedule->m_nRecordingType = s.mode;
        schedule->m_StartTime = QTime(s.from, 0);
        schedule->m_EndTime = QTime(s.to, 0);
        camera->AppendSchedule(schedule);
      }
    }
  }
}

void CDVRScheduleTab::customEvent(QEvent* event) {
  if (!CUtility::IsRunning()) return;
  const int type = static_cast<int>(event->type());
  if (type == ZtGuiEvent::kAdminInitTab) {
    EnsureInitialised();
  } else if (type == ZtGuiEvent::kAdminDeviceAddedRemoved || type == ZtDeviceEvent::kDeviceModified) {
    // The fields are copied out because Qt deletes a posted event after delivery, while the notice
    // may have to wait in m_heldNotices.
    DeviceNotice notice;
    notice.type = type;
    if (type == ZtGuiEvent::kAdminDeviceAddedRemoved) {
      // The event's type number is what justifies the cast: an event posted with this number must
      // be a CUpdateViewServices, and one of the modified type a CDeviceModified.
      auto* update = static_cast<CUpdateViewServices*>(event);
      notice.udn = update->m_strUdn;
      notice.added = update->m_bAdded;
      notice.className = update->m_strClassName;
    } else {
      notice.udn = static_cast<CDeviceModified*>(event)->m_strUdn;
    }
    // A notice can delete records or shift their positions, which would pull them from under a
    // save that is walking them. It waits until the last walk has ended.
    if (m_nSaveWalks > 0) {
      m_heldNotices.append(notice);
    } else {
      HandleDeviceNotice(notice);
    }
  }
}

void CDVRScheduleTab::HandleDeviceNotice(const DeviceNotice& notice) {
  // The notice carries the device's UDN and kind: the object may have gone since it was posted.
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(notice.udn);
  if (notice.type == ZtDeviceEvent::kDeviceModified) {
    ModifyDeviceInComboBox(device);
  } else if (notice.added) {
    AddDeviceToComboBox(device);
  } else if (m_pDVRComboBox != nullptr && m_pCameraCombo != nullptr) {
    // The class name carried by the notice decides first, since a removed device may no longer be
    // found in the store. Asking the device itself covers a notice whose name matches neither
    // kind.
    if (notice.className == QLatin1String(recordertabs::kCameraKind) || IsCamera(device)) {
      RemoveCameraByUdn(notice.udn);
    } else if (notice.className == QLatin1String(kRecorderKind) || IsRecorder(device)) {
      RemoveDVRByUdn(notice.udn);
    }
  }
}

// Counts one save walk out. Walks can nest: with two running, the first call brings the count to 1
// and returns, and the second releases the notices. The queued call lets the code that ended the
// walk return before any record changes.
void CDVRScheduleTab::EndSaveWalk() {
  if (--m_nSaveWalks > 0 || m_heldNotices.isEmpty()) return;
  QMetaObject::invokeMethod(this, "HandleHeldNotices", Qt::QueuedConnection);
}

void CDVRScheduleTab::HandleHeldNotices() {
  // A save started meanwhile holds the rest again.
  while (m_nSaveWalks == 0 && !m_heldNotices.isEmpty()) HandleDeviceNotice(m_heldNotices.takeFirst());
}

// ---- Recorder and camera lists ----

bool CDVRScheduleTab::IsRecorder(COnlineDeviceObj* device) {
  return recordertabs::IsKind(device, kRecorderKind);
}

bool CDVRScheduleTab::IsCamera(COnlineDeviceObj* device) {
  return recordertabs::IsKind(device, recordertabs::kCameraKind);
}

// A camera belongs to a recorder if it shares the recorder's address or names the recorder's UDN.
// Either is enough, so one camera can belong to two recorders, one by address and one by name. An
// empty recorder address is not compared, or it would match every camera without an address.
bool CDVRScheduleTab::BelongsTo(COnlineDeviceObj* camera, const CDVRScheduleComboItem* recorder) {
  if (camera == nullptr || recorder == nullptr) return false;
  if (!recorder->m_strDVRIP.isEmpty() && camera->GetIPAddress() == recorder->m_strDVRIP) return true;
  // The recorder a camera names is kept as its "SYS_NvrAssoc" attribute; the object's own field is
  // read too where a caller filled it.
  QString nvr = camera->GetAttribute(QStringLiteral("SYS_NvrAssoc"));
  if (nvr.isEmpty()) nvr = camera->GetNVRUdn();
  return !nvr.isEmpty() && nvr == recorder->m_strDVRUID;
}

// Types are compared without their version, so devices that announce different versions of one
// type are all found. An unknown key gives an empty list.
QList<COnlineDeviceObj*> CDVRScheduleTab::OnlineOfKey(const char* key) const {
  QList<COnlineDeviceObj*> devices;
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QLatin1String(key));
  if (type.isEmpty()) return devices;
  const QString bare = CUtility::TypeWithoutVersion(type);
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  // One step of the walk at a time under the list lock; nothing else is asked while it is held.
  for (;;) {
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    COnlineDeviceObj* device = it.current();
    if (device == nullptr) break;
    ++it;
    if (device->GetState() == ONLINE && CUtility::TypeWithoutVersion(device->GetDeviceType()) == bare)
      devices.append(device);
  }
  return devices;
}

// Finds the first position whose name is not less than the new one; the names must already be
// sorted. In "Attic", "Door", "Yard" the name "Gate" goes to 2, "Zoo" to 3, and a second "Door" to
// 1, before the first. The comparison is case-sensitive, so "attic" goes after "Yard". An empty
// list gives 0.
int CDVRScheduleTab::SortedPosition(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i) {
    if (!(names.at(i) < name)) return i;
  }
  return static_cast<int>(names.size());
}

void CDVRScheduleTab::RefreshCombo(QComboBox* combo) {
  if (combo == nullptr) return;
  // The list sizes itself after its entries only when told its font again.
  combo->setFont(combo->font());
  combo->updateGeometry();
}

// Rebuilds the recorder box and the records from the store, dropping the camera lists held by the
// old records. Callers that still need cameras must fill them in again, as InitScheduleTab does
// with InitCameraList.
void CDVRScheduleTab::InitDVRComboBox() {
  if (m_pDVRComboBox == nullptr) return;
  m_pDVRComboBox->clear();
  qDeleteAll(m_DVRUIDList);
  m_DVRUIDList.clear();
  for (COnlineDeviceObj* device : OnlineOfKey("NVR")) {
    QStringList names;
    for (const CDVRScheduleComboItem* r : std::as_const(m_DVRUIDList)) names.append(r->m_strDVRName);
    // The same position is used for the box entry and for the record, which keeps a box index
    // valid as an index into m_DVRUIDList.
    const int at = SortedPosition(names, device->GetDeviceName());
    m_pDVRComboBox->insertItem(at, device->GetDeviceName());
    auto* record = new CDVRScheduleComboItem();
    record->m_strDVRUID = device->GetUDN();
    record->m_strDVRName = device->GetDeviceName();
    record->m_strDVRIP = device->GetIPAddress();
    m_DVRUIDList.insert(at, record);
  }
  RefreshCombo(m_pDVRComboBox);
  // With no recorder listed the box stays at index -1, which GetCurrentDVR answers with null.
  m_pDVRComboBox->setCurrentIndex(0);
}

// Lists a recorder that came online, files the online cameras that belong to it and asks the agent
// for its schedules.
void CDVRScheduleTab::AddDVRToComboBox(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDVRComboBox == nullptr) return;
  QStringList names;
  for (const CDVRScheduleComboItem* r : std::as_const(m_DVRUIDList)) names.append(r->m_strDVRName);
  const int at = SortedPosition(names, device->GetDeviceName());
  m_pDVRComboBox->insertItem(at, device->GetDeviceName());
  auto* record = new CDVRScheduleComboItem();
  record->m_strDVRUID = device->GetUDN();
  record->m_strDVRName = device->GetDeviceName();
  record->m_strDVRIP = device->GetIPAddress();
  m_DVRUIDList.insert(at, record);
  // The shown recorder keeps its place when one is listed before it.
  if (m_nDVRIndex >= at) ++m_nDVRIndex;
  RefreshCombo(m_pDVRComboBox);
  // Cameras may have been reported before their recorder, when there was no record to file them
  // under. They are collected now; one that is already listed is not added twice.
  for (COnlineDeviceObj* camera : OnlineOfKey("CAMERA")) {
    if (!recordertabs::CameraDisabled(camera) && BelongsTo(camera, record)) AddCameraToDVRList(camera);
  }
  CAdminPluginAs<IGuiRecordingScheduleAg> agent;
  agent = AdminGetPlugin(kScheduleAgent);
  if (agent.IsEmpty() == 0) {
    // A failed query is logged and goes no further: the recorder stays listed, and the group box
    // is still updated below.
    try {
      agent->QueryEntireSchedule(record->m_strDVRName, record->m_strDVRUID, QStringLiteral("AdminPlugin"));
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      qDebug() << "GuiRecordingScheduleAg::QueryEntireSchedule Failed";
    }
  }
  EnableNVRGroupBox();
}

void CDVRScheduleTab::InitCameraList() {
  for (COnlineDeviceObj* camera : OnlineOfKey("CAMERA")) {
    if (!recordertabs::CameraDisabled(camera)) AddCameraToDVRList(camera);
  }
}

// Files the camera under each recorder it belongs to, sorted by name. The result is the position
// of the last insertion, or -1 when nothing was inserted. Meeting the camera's UDN in a list ends
// the walk, so a repeated notice adds no second record.
int CDVRScheduleTab::AddCameraToDVRList(COnlineDeviceObj* camera) {
  if (camera == nullptr || m_DVRUIDList.isEmpty()) return -1;
  int result = -1;
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    if (!BelongsTo(camera, recorder)) continue;
    QStringList names;
    for (const CDVRCameraSchedule* c : std::as_const(recorder->m_CameraUIDList)) {
      if (c->m_strCameraUID == camera->GetUDN()) return result;
      names.append(c->m_strCameraName);
    }
    const int at = SortedPosition(names, camera->GetDeviceName());
    auto* record = new CDVRCameraSchedule();
    record->m_strCameraUID = camera->GetUDN();
    record->m_strCameraName = camera->GetDeviceName();
    record->m_bMotionEnabled = adminvz::OffersService(camera, "MotionDetection");
    // A camera at the recorder's own address is not counted as an IP camera; one with an address
    // of its own is.
    record->m_bIPCamera = camera->GetIPAddress() != recorder->m_strDVRIP;
    recorder->m_CameraUIDList.insert(at, record);
    result = at;
  }
  return result;
}

// The record is made for any matching recorder, but the camera box changes only when the shown
// recorder is one of them. A position of -1 means there is no new entry to show. The camera's
// schedule is queried in either case.
void CDVRScheduleTab::AddCameraToComboBox(COnlineDeviceObj* camera) {
  if (camera == nullptr) return;
  const int pos = AddCameraToDVRList(camera);
  CDVRScheduleComboItem* current = GetCurrentDVR();
  if (current != nullptr && BelongsTo(camera, current) && m_pCameraCombo != nullptr) {
    if (pos >= 0) m_pCameraCombo->insertItem(pos, camera->GetDeviceName());
    RefreshCombo(m_pCameraCombo);
  }
  QueryCameraSchedule(camera->GetUDN(), false);
}

void CDVRScheduleTab::AddDeviceToComboBox(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDVRComboBox == nullptr || m_pCameraCombo == nullptr) return;
  if (IsCamera(device)) {
    if (!recordertabs::CameraDisabled(device)) AddCameraToComboBox(device);
  } else if (IsRecorder(device)) {
    AddDVRToComboBox(device);
  }
}

void CDVRScheduleTab::ModifyDeviceInComboBox(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDVRComboBox == nullptr || m_pCameraCombo == nullptr) return;
  if (IsCamera(device)) {
    ModifyCameraInComboBox(device);
  } else if (IsRecorder(device)) {
    ModifyDVRInComboBox(device);
  }
}

// Renames a listed recorder in place. Its position does not change, so m_nDVRIndex and the box's
// current index go on naming the same recorder; the new name is not sorted in again.
void CDVRScheduleTab::ModifyDVRInComboBox(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDVRComboBox == nullptr) return;
  for (int j = 0; j < m_DVRUIDList.size(); ++j) {
    if (m_DVRUIDList.at(j)->m_strDVRUID != device->GetUDN()) continue;
    // The box and the record list are out of step here, and writing by position could rename the
    // wrong entry, so the change is logged and dropped.
    if (j >= m_pDVRComboBox->count()) {
      qDebug() << kSomethingWrong;
      return;
    }
    m_DVRUIDList.at(j)->m_strDVRName = device->GetDeviceName();
    m_pDVRComboBox->setItemText(j, device->GetDeviceName());
    RefreshCombo(m_pDVRComboBox);
    return;
  }
  // The store reports a device that went offline as modified too: it is not listed again.
  if (device->GetState() == ONLINE) AddDeviceToComboBox(device);
}

void CDVRScheduleTab::ModifyCameraInComboBox(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  // A camera that has been switched off is taken out of the lists, just as if it had gone.
  // Switched on again, it is no longer found below and is added as new if it is online.
  if (recordertabs::CameraDisabled(device)) {
    RemoveDeviceFromComboBox(device);
    return;
  }
  CDVRScheduleComboItem* current = GetCurrentDVR();
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    for (int i = 0; i < recorder->m_CameraUIDList.size(); ++i) {
      CDVRCameraSchedule* record = recorder->m_CameraUIDList.at(i);
      if (record->m_strCameraUID != device->GetUDN()) continue;
      record->m_strCameraName = device->GetDeviceName();
      // The record is renamed under any recorder, but the camera box shows one recorder's cameras,
      // so its text is changed only for that one.
      if (recorder == current && m_pCameraCombo != nullptr) {
        if (i >= m_pCameraCombo->count()) {
          qDebug() << kSomethingWrong;
          return;
        }
        m_pCameraCombo->setItemText(i, record->m_strCameraName);
        RefreshCombo(m_pCameraCombo);
      }
      EnabledMotionSchedules(device, record);
      return;
    }
  }
  if (device->GetState() == ONLINE) AddDeviceToComboBox(device);
}

void CDVRScheduleTab::RemoveDeviceFromComboBox(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDVRComboBox == nullptr || m_pCameraCombo == nullptr) return;
  if (IsCamera(device)) {
    RemoveCameraFromComboBox(device);
  } else if (IsRecorder(device)) {
    RemoveDVRFromComboBox(device);
  }
}

void CDVRScheduleTab::RemoveDVRFromComboBox(COnlineDeviceObj* device) {
  if (device != nullptr) RemoveDVRByUdn(device->GetUDN());
}

void CDVRScheduleTab::RemoveCameraFromComboBox(COnlineDeviceObj* device) {
  if (device != nullptr) RemoveCameraByUdn(device->GetUDN());
}

// Works from the UDN alone, because the device object may already be gone. An unknown UDN changes
// nothing.
void CDVRScheduleTab::RemoveDVRByUdn(const QString& udn) {
  if (m_pDVRComboBox == nullptr) return;
  int j = -1;
  for (int i = 0; i < m_DVRUIDList.size(); ++i) {
    if (m_DVRUIDList.at(i)->m_strDVRUID == udn) {
      j = i;
      break;
    }
  }
  if (j < 0) return;
  if (j >= m_pDVRComboBox->count()) {
    qDebug() << kSomethingWrong;
    return;
  }
  // Read before removeItem, which can change the box's current index and would spoil the
  // comparison with j below.
  const int current = m_pDVRComboBox->currentIndex();
  m_pDVRComboBox->removeItem(j);
  // Emptied before the record is deleted, so that no search result from that recorder's schedules
  // outlives it.
  m_PreviouslyFoundScheduleList.clear();
  delete m_DVRUIDList.takeAt(j);
  // The shown recorder is remembered by position: one removed before it moves it up by one.
  if (m_nDVRIndex > j) --m_nDVRIndex;
  // When the shown recorder goes, its unsaved edits go with it: the flag is cleared before
  // DVRChangedSlot, which passes through the save question. The slot is called directly because
  // setCurrentIndex does not emit activated.
  if (j == current) {
    m_pDVRComboBox->setCurrentIndex(0);
    if (m_pApplyBtn != nullptr) {
      m_bDirtyFlag = false;
      m_pApplyBtn->setEnabled(false);
    }
    DVRChangedSlot();
  }
  EnableNVRGroupBox();
}

// Walks all recorders rather than stopping at the first hit, because a camera can be filed under
// more than one.
void CDVRScheduleTab::RemoveCameraByUdn(const QString& udn) {
  CDVRScheduleComboItem* current = GetCurrentDVR();
  for (CDVRScheduleComboItem* recorder : std::as_const(m_DVRUIDList)) {
    int i = -1;
    for (int k = 0; k < recorder->m_CameraUIDList.size(); ++k) {
      if (recorder->m_CameraUIDList.at(k)->m_strCameraUID == udn) {
        i = k;
        break;
      }
    }
    if (i < 0) continue;
    m_PreviouslyFoundScheduleList.clear();
    // For the shown recorder the box entry and the record are removed together to keep their
    // positions equal. For another recorder the box holds no entry of this camera, and only the
    // record goes.
    if (recorder == current && m_pCameraCombo != nullptr) {
      if (i >= m_pCameraCombo->count()) {
        qDebug() << kSomethingWrong;
        continue;
      }
      const int shown = m_pCameraCombo->currentIndex();
      m_pCameraCombo->removeItem(i);
      delete recorder->m_CameraUIDList.takeAt(i);
      if (i == shown) m_pCameraCombo->setCurrentIndex(0);
    } else {
      delete recorder->m_CameraUIDList.takeAt(i);
    }
  }
}

// Null when nothing is selected (index -1) or the position has no record, so callers must test the
// result.
CDVRScheduleComboItem* CDVRScheduleTab::GetCurrentDVR() const {
  if (m_pDVRComboBox == nullptr) return nullptr;
  const int index = m_pDVRComboBox->currentIndex();
  return index >= 0 && index < m_DVRUIDList.size() ? m_DVRUIDList.at(index) : nullptr;
}

// The camera box's index is read against the shown recorder's list. It names the right camera only
// while the box holds that recorder's cameras, so FillCameraCombo has to follow a change of
// recorder.
CDVRCameraSchedule* CDVRScheduleTab::GetCurrentCamera() const {
  CDVRScheduleComboItem* recorder = GetCurrentDVR();
  if (recorder == nullptr || m_pCameraCombo == nullptr) return nullptr;
  const int index = m_pCameraCombo->currentIndex();
  return index >= 0 && index < recorder->m_CameraUIDList.size() ? recorder->m_CameraUIDList.at(index)
                                                                : nullptr;
}

// An index outside the recorder list, such as -1 for an empty box, leaves the camera box empty.
void CDVRScheduleTab::FillCameraCombo(int index) {
  if (m_pCameraCombo == nullptr) return;
  m_pCameraCombo->clear();
  if (index >= 0 && index < m_DVRUIDList.size()) {
    const CDVRScheduleComboItem* recorder = m_DVRUIDList.at(index);
    for (int i = 0; i < recorder->m_CameraUIDList.size(); ++i)
      m_pCameraCombo->insertItem(i, recorder->m_CameraUIDList.at(i)->m_strCameraName);
  }
  RefreshCombo(m_pCameraCombo);
}

// Selects a camera by UID, changing the recorder if needed. Only the boxes are set: no activated
// signal results, so neither the save question nor CameraComboBoxSlot runs from here. False means
// that the UID is not listed or a box is missing.
bool CDVRScheduleTab::SetCurrentCamera(const QString& strCameraUID) {
  for (int r = 0; r < m_DVRUIDList.size(); ++r) {
    const CDVRScheduleComboItem* recorder = m_DVRUIDList.at(r);
    for (int i = 0; i < recorder->m_CameraUIDList.size(); ++i) {
      if (recorder->m_CameraUIDList.at(i)->m_strCameraUID != strCameraUID) continue;
      if (m_pDVRComboBox == nullptr || m_pCameraCombo == nullptr) return false;
      // The camera list holds the current recorder's cameras only: a camera of another recorder is
      // reached by showing that recorder's cameras, or the position would name another camera.
      if (m_pDVRComboBox->currentIndex() != r) {
        m_pDVRComboBox->setCurrentIndex(r);
        FillCameraCombo(r);
      }
      m_pCameraCombo->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

void CDVRScheduleTab::DVRChangedSlot() {
  if (m_nProcessingEvents > 0) return;
  DVRChangedHandler(true);
}

void CDVRScheduleTab::DVRChangedHandler(bool bSave) {
  if (m_pDVRComboBox == nullptr || m_pCameraCombo == nullptr) return;
  // Whatever the answer, the recorder picked is shown.
  if (bSave) CheckToSaveScheduleProperties(true, m_nDVRIndex);
  m_nDVRIndex = m_pDVRComboBox->currentIndex();
  FillCameraCombo(m_nDVRIndex);
  // Setting the index by code runs no slot, hence the direct call that follows to load the first
  // camera's schedules.
  m_pCameraCombo->setCurrentIndex(0);
  CameraComboBoxSlot();
  if (m_pScheduleGB != nullptr)
    m_pScheduleGB->setEnabled(m_pCameraCombo->count() > 0 &&
                              CDataStore::Instance()->CheckAccess(QLatin1String(kAddEntryRight)));
}

// Brings the page over to the current camera. The flags and the list of schedules already found
// are reset first, so that FindNextSchedule starts afresh rather than going on from the previous
// camera. Then come the selection, the strips, the recording types the camera allows and the
// drawing. With no camera, an empty UID is passed on.
void CDVRScheduleTab::CameraComboBoxSlot() {
  ResetAllCurrentScheduleFlag();
  m_PreviouslyFoundScheduleList.clear();
  SelectSchedule(FindNextSchedule(), true);
  UpdateStrips();
  const CDVRCameraSchedule* camera = GetCurrentCamera();
  const QString uid = camera != nullptr ? camera->m_strCameraUID : QString();
  EnableAlarmRecordingType(uid);
  EnableMotionRecordingType(uid);
  DrawSchedules();
}

// Shows exactly one of the two: the group box while a recorder is listed, the label otherwise.
void CDVRScheduleTab::EnableNVRGroupBox() {
  if (m_pNVRGB == nullptr || m_pNVRLabel == nullptr) return;
  const bool any = !m_DVRUIDList.isEmpty();
  m_pNVRGB->setVisible(any);
  m_pNVRLabel->setVisible(!any);
}

// Posts an event instead of touching the lists: postEvent may be called from any thread, and
// customEvent then runs in the page's own. Devices reported before set-up is complete are ignored,
// as set-up reads the online devices from the store.
void CDVRScheduleTab::DeviceOnline(COnlineDeviceObj* device) {
  if (m_pCameraCombo == nullptr || device == nullptr || !m_bInit || !CUtility::IsRunning()) return;
  if (!IsCamera(device) && !IsRecorder(device)) return;
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, true));
}

// The event is built while the device object still exists; by the time it is handled, the UDN and
// class name it carries may be all that is left.
void CDVRScheduleTab::DeviceOffline(COnlineDeviceObj* device, bool /*bDelete*/) {
  if (m_pCameraCombo == nullptr || device == nullptr || !m_bInit || !CUtility::IsRunning()) return;
  if (!IsCamera(device) && !IsRecorder(device)) return;
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, false));
}

void CDVRScheduleTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (m_pCameraCombo == nullptr || device == nullptr || !m_bInit || !CUtility::IsRunning()) return;
  if (!IsCamera(device) && !IsRecorder(device)) return;
  QCoreApplication::postEvent(this, new CDeviceModified(device, state));
}

// A change to the list as a whole names no single device, so everything is reloaded, provided the
// change concerns cameras, recorders or all types.
void CDVRScheduleTab::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  if (m_pCameraCombo == nullptr || !m_bInit) return;
  if (type == ZT_ALL_TYPES || type == ZT_CAMERA_TYPE || type == ZT_NVR_TYPE) LoadScheduleButtonSlot();
}

// ---- The recording page ----

const char* const CDVRStorageTab::kPageName = "Storage Tab";
const char* const CDVRRecordingTab::kTabName = "Recording Tab";
const char* const CDVRRecordingTab::kIcon =
    "Packages/Resources/16x16TabStatusIcons/recordSchedules_16x16.png";

// A repeated call returns the page already made. Without a tab widget and without an earlier page
// the result is null.
QWidget* CDVRStorageTab::InitStorageTab(QTabWidget* pTabWidget, QPushButton* /*pApplyBtn*/) {
  if (m_pPage != nullptr || pTabWidget == nullptr) return m_pPage;
  auto* page = new QWidget(pTabWidget);
  page->setObjectName(QLatin1String(kPageName));
  pTabWidget->addTab(page, QLatin1String(kPageName));
  m_pPage = page;
  return page;
}

// Nests a tab widget of its own in the given one, with the schedule page first and the storage
// page second. Both are handed the same Apply button. The schedule page has only its form at this
// point; its lists are filled when the init event reaches it.
QWidget* CDVRRecordingTab::InitScheduleTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn) {
  if (pTabWidget == nullptr) return nullptr;
  m_strTabName = QLatin1String(kTabName);
  auto* tabs = new CTabWidget(pTabWidget, kTabName);
  tabs->SetTabBar(new CTabBar(tabs));
  m_ScheduleTab.InitScheduleTab(tabs, pApplyBtn);
  m_StorageTab.InitStorageTab(tabs, pApplyBtn);
  QPixmap icon;
  CUtility::GetCachedPixmapFullPath(QLatin1String(kIcon), icon);
  pTabWidget->addTab(tabs, QIcon(icon), recordertabs::TrLabel("RECORDING_TAB"));
  return tabs;
}
