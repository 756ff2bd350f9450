// AdminScheduleTab.cpp: the recording-schedule tab: its page, its lazy set-up, the query of every
// online recorder through the recording-schedule agent, the merging of what they report by name and
// the display of the chosen schedule.
#include "AdminScheduleTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "ListViewItem.h"

#include "System/DataStore.h"
#include "System/DMAbstractSlots.h"
#include "System/GuiRecordingScheduleAg.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ScheduleDateTimeDlg.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleTreeItem.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"
#include "System/ZtAutoRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QColor>
#include <QCoreApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

// Fills one tab of the administration view with recording schedules and turns edits made there
// back into schedule objects. The page's first Show event posts an initialising event; its handler
// binds the widgets and runs a load, which asks each online recorder for its schedules. Each
// reported item passes through AddScheduleFromNVR, which either merges it into a listed schedule
// or makes it a new row. Choosing a row makes InitControls copy that schedule into the detail
// lists, and AddScheduleEntry reads those lists back into an item. The lists hold copies, so
// m_pCurSchedule stays as it was while they are edited. The validation methods at the end
// therefore compare what is on screen with the other schedules held in m_pScheduleItemList.
const char* const CAdminScheduleTab::m_strScheduleTab = "AdminScheduleDlg";
// This one right decides about editing: without it InitScheduleTab() disables the attribute boxes
// and hides both the add and the delete button.
const char* const CAdminScheduleTab::kAddScheduleRight =
    "urn:schemas-varno-com#action#NetworkVideoRecorder#RecordingSchedule#AddScheduleEntry";

namespace {
constexpr const char* kScheduleAgent = "GuiRecordingScheduleAg";
constexpr const char* kRecorderKind = "COnlineNVRDeviceObj";
constexpr const char* kDateTimeEditor = "ScheduleDateTimeDlg";

// Yields null both when the page has no child of that name and when the child is of another widget
// class. That is why the widget members are tested before use throughout this tab.
template <class T>
T* Child(IZtUIBase* ui, QObject* page, const char* name) {
  return qobject_cast<T*>(ui->SlotGetChildObject(page, QString::fromLatin1(name)));
}

// A held camera and a new one are one when their identifiers match and the held one's non-empty
// group, or else its non-empty location, is the new one's too.
bool SameCamera(const CCameraEntry* held, const CCameraEntry* other) {
  // The identifier alone does not decide: the same camera listed under two groups, or under a
  // group and a location, counts as two entries. An entry with neither group nor location matches
  // nothing, not even one with the same identifier.
  if (held->GetUID() != other->GetUID()) return false;
  if (!held->GetGroup().isEmpty() && held->GetGroup() == other->GetGroup()) return true;
  return !held->GetLocation().isEmpty() && held->GetLocation() == other->GetLocation();
}

// Events are one when they have the same number (at least one) of alarms and each alarm of one
// matches an alarm of the other by identifier and index, in any order.
bool SameEvent(const CEventEntry* a, const CEventEntry* b) {
  // Events without alarms never count as the same, so CheckEventInList adds each of them as an
  // event of its own. As an example, alarms (A, 1), (B, 2) match (B, 2), (A, 1), but not (A, 1),
  // (B, 3).
  const int n = a->GetNumAlarmEntries();
  if (n < 1 || n != b->GetNumAlarmEntries()) return false;
  for (int i = 0; i < n; ++i) {
    const CAlarmEntry* alarm = a->GetAlarmEntry(i);
    bool found = false;
    for (int j = 0; j < n && !found; ++j) {
      const CAlarmEntry* other = b->GetAlarmEntry(j);
      found = other->GetUID() == alarm->GetUID() && other->GetIndex() == alarm->GetIndex();
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

CAdminScheduleTab::CAdminScheduleTab() = default;

CAdminScheduleTab::~CAdminScheduleTab() {
  // The pointers and the name index refer to schedule items, so they are emptied before the list
  // that holds the items.
  m_pCurSchedule = nullptr;
  m_pCopiedSchedule = nullptr;
  m_nameIndex.clear();
  m_pScheduleItemList.clear();
}

QString CAdminScheduleTab::Tr(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

// Looks the text up on first use only. The checks that show messages can thus run whether or not
// InitScheduleTab() has already filled the same member. A lookup that gives an empty text is not
// remembered and is tried again on the next call.
QString CAdminScheduleTab::TrOnce(QString& cache, const char* key) {
  if (cache.isEmpty()) cache = Tr(key);
  return cache;
}

// Creates the page and little more; the widgets are bound later by the overload without
// parameters, once the page is shown. Calling it again while the page exists returns that page and
// ignores both arguments. A null result means that there was no tab widget or that the dialog
// could not be loaded.
QWidget* CAdminScheduleTab::InitScheduleTab(QTabWidget* tabs, QPushButton* applyButton) {
  Report(QStringLiteral("tab:AdminScheduleDlg:init"));
  if (m_pScheduleDlg != nullptr) return m_pScheduleDlg;
  // Reached only without a page, so members left over from an earlier page are dropped here before
  // the new one is bound.
  CheckPage();
  if (tabs == nullptr) return nullptr;
  QWidget* page =
      SlotLoadDialog(QStringLiteral("fAdminScheduleDlg.ui"), tabs, QString::fromLatin1(m_strScheduleTab),
                     QStringLiteral("admin"), QString(), QString());
  if (page == nullptr) return nullptr;
  page->setObjectName(QString::fromLatin1(m_strScheduleTab));
  m_pScheduleDlg = page;
  tabs->addTab(page, page->windowIcon(), page->windowTitle());
  // The filter is what starts the lazy set-up: eventFilter waits for this page's Show event.
  page->installEventFilter(this);
  // The redundant-recording widgets are looked up already here, so that they are hidden before
  // InitScheduleTab() runs; that method relies on m_pSelectAllRedundantCamCB having been set.
  m_pRedundantRecFrame = Child<QFrame>(this, page, "redundantRecFrame");
  if (m_pRedundantRecFrame != nullptr) m_pRedundantRecFrame->hide();
  m_pSelectAllRedundantCamCB = Child<QCheckBox>(this, page, "selectAllRedundantCamCB");
  if (m_pSelectAllRedundantCamCB != nullptr) m_pSelectAllRedundantCamCB->hide();
  m_pApplyBtn = applyButton;
  return page;
}

// A missing page together with a remembered list or Apply button means that the page existed once
// and is gone. The other widget pointers are then stale too, so entry points that can run after
// that call this first.
void CAdminScheduleTab::CheckPage() {
  if (m_pScheduleDlg == nullptr && (m_pScheduleListView != nullptr || m_pApplyBtn != nullptr)) ForgetPage();
}

// Returns the tab to its state before the first page. The widget pointers are only set to null,
// not deleted, because the widgets belonged to the page. Clearing m_bInit lets the next page's
// Show event start the set-up again.
void CAdminScheduleTab::ForgetPage() {
  m_pCurSchedule = nullptr;
  m_pCopiedSchedule = nullptr;
  m_pCurTreeItem = nullptr;
  m_nameIndex.clear();
  m_pScheduleItemList.clear();
  m_bInit = false;
  m_pScheduleAttrBox = nullptr;
  for (QGroupBox*& box : m_pScheduleCfgBox) box = nullptr;
  m_pScheduleListView = nullptr;
  m_pScheduleNameEdit = nullptr;
  m_pLoadScheduleBtn = m_pAddScheduleBtn = m_pDeleteScheduleBtn = nullptr;
  m_pAddDTBtn = m_pAddCameraBtn = m_pAddCameraGrpBtn = m_pAddEventBtn = nullptr;
  m_pApplyBtn = nullptr;
  m_pDTList = m_pCameraList = m_pCameraGrpList = m_pEventList = nullptr;
  m_pSelectAllCamCB = m_pSelectAllRedundantCamCB = nullptr;
  m_pCamerasBox = nullptr;
  m_pRedundantRecFrame = nullptr;
  m_pRedundantRecCB = nullptr;
  // The menus went with the page's widgets; the next user's rights decide the next ones.
  delete m_pScheduleContextMenu;
  delete m_pBtnContextMenu;
}

// Binds the page's widgets, loads the texts and applies the user's rights. customEvent calls it
// once per page, guarded by m_bInit, and must do so before LoadScheduleButtonSlot, which uses the
// list and the texts set here.
void CAdminScheduleTab::InitScheduleTab() {
  CheckPage();
  QWidget* page = m_pScheduleDlg;
  if (page == nullptr) return;
  m_strSaveQuesTr = Tr("ADMIN_SAVE_SCHEDULE");
  m_strEmptyNameTr = Tr("ADMIN_ER_SCHEDULE_NAME");
  m_strDuplicateNameTr = Tr("ADMIN_WR_SCHEDULE_NAME");
  m_strWarnCameraListTr = Tr("RS_WARN_DUP_CAM");
  m_strWarnSaveTr = Tr("RS_WARN_SAVE");
  m_strWarnNoCamerasTr = Tr("RS_WARN_NOCAMERAS");
  m_strAddScheduleTr = Tr("ADMIN_ADD_SCHEDULE");
  m_strAddScheduleCapTr = Tr("ADMIN_ADD_SCHEDULE_CAP");
  m_strScheduleDeleteTr = Tr("ADMIN_DELETE_SCHEDULE");
  m_strReLoadScheduleTr = Tr("ADMIN_RELOAD_SCHEDULE_BUTTON");
  m_strNoDateTimeTr = Tr("RS_WARN_NO_DT");
  m_strCopyOfTr = Tr("COPY_OF");
  m_strPasteSettingsNameTr = Tr("ADMIN_PASTE_SCHEDULE");
  m_strPrimaryRecHeaderTr = Tr("SCHEDULES_HEADER");
  m_strRedundantRecHeaderTr = Tr("REDUNDANT_REC_HDR");

  if (m_pScheduleListView == nullptr) {
    m_pScheduleListView = Child<QTreeWidget>(this, page, "scheduleList");
    if (m_pScheduleListView != nullptr) {
      m_pScheduleListView->headerItem()->setText(0, m_strPrimaryRecHeaderTr);
      m_pScheduleListView->installEventFilter(this);
      m_pScheduleListView->setSortingEnabled(true);
      m_pScheduleListView->sortByColumn(0, Qt::AscendingOrder);
      // A click on another row fires both signals, first the change of current row and then the
      // click. The second call does no harm, since InitControls returns at once when the item is
      // already m_pCurSchedule. The click signal is still needed for a row that is current already
      // but whose schedule is not shown.
      connect(m_pScheduleListView, &QTreeWidget::currentItemChanged, this,
              [this](QTreeWidgetItem* row, QTreeWidgetItem*) { ScheduleListViewCurrentChgd(row); });
      connect(m_pScheduleListView, &QTreeWidget::itemClicked, this,
              [this](QTreeWidgetItem* row, int) { ScheduleListViewCurrentChgd(row); });
      // Rows are editable in place, and a rename reaches the tab through this signal.
      connect(m_pScheduleListView, &QTreeWidget::itemChanged, this,
              &CAdminScheduleTab::ScheduleListViewRenamed);
    }
  }
  if (m_pScheduleNameEdit == nullptr) {
    m_pScheduleNameEdit = Child<QLineEdit>(this, page, "scheduleNameEdit");
    if (m_pScheduleNameEdit != nullptr)
      connect(m_pScheduleNameEdit, &QLineEdit::textChanged, this, &CAdminScheduleTab::ScheduleNameTextChged);
  }

  m_pDTList = Child<QTreeWidget>(this, page, "assignedDTList");
  if (m_pDTList != nullptr) {
    const char* const headers[] = {"START_DATE", "STOP_DATE", "START_TIME", "STOP_TIME",
                                   "RECURRENCE_PATTERN"};
    // The order of these five columns must agree with the column numbers that InitDateTimeEntries
    // writes: 0 and 1 for the dates, 2 and 3 for the times, 4 for the recurrence.
    for (int c = 0; c < 5; ++c) m_pDTList->headerItem()->setText(c, Tr(headers[c]));
    m_pDTList->installEventFilter(this);
    if (m_pDTList->header() != nullptr)
      connect(m_pDTList, &QTreeWidget::itemDoubleClicked, this, &CAdminScheduleTab::DTListViewDClickSlot);
  }
  // Holds the address of the member rather than its value, so that one loop can both store the
  // widget it finds and set it up.
  struct Assigned {
    QTreeWidget** list;
    const char* name;
    const char* header;
  };
  const Assigned assigned[] = {{&m_pCameraList, "assignedCameraList", "CAMERAS_HEADER"},
                               {&m_pCameraGrpList, "assignedCameraGrpList", "CAMERA_GROUPS_HEADER"},
                               {&m_pEventList, "assignedEventList", "EVENT_HEADER"}};
  for (const Assigned& a : assigned) {
    *a.list = Child<QTreeWidget>(this, page, a.name);
    if (*a.list == nullptr) continue;
    (*a.list)->headerItem()->setText(0, Tr(a.header));
    (*a.list)->installEventFilter(this);
    (*a.list)->setSortingEnabled(true);
    (*a.list)->sortByColumn(0, Qt::AscendingOrder);
    (*a.list)->header()->hide();
  }
  if (m_pEventList != nullptr)
    connect(m_pEventList, &QTreeWidget::itemDoubleClicked, this, &CAdminScheduleTab::EventListViewDClickSlot);
  if (m_pCameraList != nullptr)
    connect(m_pCameraList, &QTreeWidget::itemDoubleClicked, this,
            &CAdminScheduleTab::CameraListViewDClickSlot);
  if (m_pCameraGrpList != nullptr)
    connect(m_pCameraGrpList, &QTreeWidget::itemDoubleClicked, this,
            &CAdminScheduleTab::CameraGrpListViewDClickSlot);

  m_pLoadScheduleBtn = Child<QPushButton>(this, page, "loadScheduleBtn");
  if (m_pLoadScheduleBtn != nullptr)
    connect(m_pLoadScheduleBtn, &QPushButton::clicked, this, [this] { LoadScheduleButtonSlot(); });
  m_pAddDTBtn = Child<QPushButton>(this, page, "addDTButton");
  m_pAddCameraBtn = Child<QPushButton>(this, page, "addCameraButton");
  m_pAddCameraGrpBtn = Child<QPushButton>(this, page, "addGroupButton");
  m_pAddEventBtn = Child<QPushButton>(this, page, "addEventButton");
  // The context-menu methods are overloaded; the member-pointer type of this array picks the
  // versions without parameters, while eventFilter calls those that take a row and a position.
  const std::pair<QPushButton*, void (CAdminScheduleTab::*)()> addButtons[] = {
      {m_pAddDTBtn, &CAdminScheduleTab::DTBtnContextMenu},
      {m_pAddCameraBtn, &CAdminScheduleTab::CameraBtnContextMenu},
      {m_pAddCameraGrpBtn, &CAdminScheduleTab::CameraGrpBtnContextMenu},
      {m_pAddEventBtn, &CAdminScheduleTab::EventBtnContextMenu}};
  for (const auto& [button, slot] : addButtons) {
    // The slot is captured by an initialiser because C++17 does not let a lambda capture a
    // structured binding directly.
    if (button != nullptr)
      connect(button, &QPushButton::clicked, this, [this, slot = slot] { (this->*slot)(); });
  }
  m_pAddScheduleBtn = Child<QPushButton>(this, page, "addScheduleBtn");
  if (m_pAddScheduleBtn != nullptr) {
    // Adding stays disabled until LoadScheduleButtonSlot has run, so that a new schedule is not
    // made before the existing ones were asked for.
    m_pAddScheduleBtn->setEnabled(false);
    connect(m_pAddScheduleBtn, &QPushButton::clicked, this, [this] { AddScheduleButtonSlot(); });
  }
  m_pDeleteScheduleBtn = Child<QPushButton>(this, page, "deleteScheduleBtn");
  if (m_pDeleteScheduleBtn != nullptr) {
    m_pDeleteScheduleBtn->setEnabled(false);
    connect(m_pDeleteScheduleBtn, &QPushButton::clicked, this, [this] { DeleteScheduleButtonSlot(); });
  }
  m_pSelectAllCamCB = Child<QCheckBox>(this, page, "selectAllCamCB");
  if (m_pSelectAllCamCB != nullptr)
    connect(m_pSelectAllCamCB, &QCheckBox::clicked, this, [this] { SelectAllCameraCBSlot(); });
  m_pCamerasBox = Child<QGroupBox>(this, page, "camerasBox");
  m_pRedundantRecCB = Child<QComboBox>(this, page, "redundantRecCB");
  // Primary and redundant schedules are not shown together, so switching the kind runs a complete
  // reload, including the check for unsaved changes.
  if (m_pRedundantRecCB != nullptr)
    connect(m_pRedundantRecCB, &QComboBox::currentIndexChanged, this,
            [this](int) { LoadScheduleButtonSlot(); });
  if (m_pSelectAllRedundantCamCB != nullptr)
    connect(m_pSelectAllRedundantCamCB, &QCheckBox::clicked, this, [this] { SelectAllCameraCBSlot(); });
  m_pScheduleAttrBox = Child<QGroupBox>(this, page, "scheduleAttributeBox");
  const char* const boxes[] = {"scheduleCfgBox1", "scheduleCfgBox2", "scheduleCfgBox3", "scheduleCfgBox4",
                               "scheduleCfgBox5"};
  for (int i = 0; i < 5; ++i) m_pScheduleCfgBox[i] = Child<QGroupBox>(this, page, boxes[i]);

  CDataStore* store = CDataStore::Instance();
  const QString right = QString::fromLatin1(kAddScheduleRight);
  // The boxes are disabled rather than hidden, which keeps the schedules readable for users who
  // may not change them. DTListViewDClickSlot asks the first box for its state, so this setting
  // also blocks editing by double click.
  if (!store->CheckAccess(right, QString(), QString())) {
    if (m_pScheduleAttrBox != nullptr) m_pScheduleAttrBox->setEnabled(false);
    for (QGroupBox* box : m_pScheduleCfgBox) {
      if (box != nullptr) box->setEnabled(false);
    }
    if (m_pAddScheduleBtn != nullptr) m_pAddScheduleBtn->hide();
  }
  if (!store->CheckAccess(right, QString(), QString()) && m_pDeleteScheduleBtn != nullptr)
    m_pDeleteScheduleBtn->hide();
}

// Reloads everything from the recorders. The check for unsaved changes comes first, and when it
// returns false nothing on the page has been touched. The controls are emptied before the list,
// because InitScheduleListView drops the items they were showing.
void CAdminScheduleTab::LoadScheduleButtonSlot() {
  if (!CheckToSaveScheduleProperties(false)) return;
  InitRedundantRecCtrls();
  InitControls(nullptr, true);
  if (m_pLoadScheduleBtn != nullptr) m_pLoadScheduleBtn->setText(m_strReLoadScheduleTr);
  if (m_pAddScheduleBtn != nullptr) m_pAddScheduleBtn->setEnabled(true);
  InitScheduleListView();
}

bool CAdminScheduleTab::IsRedundantRecordingSelected() const {
  // A combo box that is missing or hidden means primary recording, whatever its index. Index 1 is
  // the redundant choice.
  if (m_pRedundantRecCB == nullptr || m_pRedundantRecCB->isHidden()) return false;
  return m_pRedundantRecCB->currentIndex() == 1;
}

bool CAdminScheduleTab::IsRedundantRecordingAvail() const {
  // The engine's camera objects carry no redundant recorder yet, so no camera offers one.
  return false;
}

// Shows either the primary or the redundant set of controls. While IsRedundantRecordingAvail
// returns false, the frame is hidden, so the else branch runs and the header reads as primary.
void CAdminScheduleTab::InitRedundantRecCtrls() {
  if (m_pRedundantRecFrame == nullptr || m_pRedundantRecCB == nullptr) return;
  m_pRedundantRecFrame->setHidden(!IsRedundantRecordingAvail());
  QString header;
  if (!m_pRedundantRecFrame->isHidden() && IsRedundantRecordingSelected()) {
    if (m_pScheduleCfgBox[4] != nullptr) m_pScheduleCfgBox[4]->hide();
    if (m_pSelectAllCamCB != nullptr) m_pSelectAllCamCB->hide();
    header = m_strRedundantRecHeaderTr;
  } else {
    if (m_pSelectAllRedundantCamCB != nullptr) m_pSelectAllRedundantCamCB->hide();
    if (m_pScheduleCfgBox[4] != nullptr) m_pScheduleCfgBox[4]->show();
    if (m_pSelectAllCamCB != nullptr) m_pSelectAllCamCB->show();
    header = m_strPrimaryRecHeaderTr;
  }
  if (m_pScheduleListView != nullptr) m_pScheduleListView->headerItem()->setText(0, header);
}

// Walks the online recorders, with index as the cursor: on entry the first position to look at, on
// return the position after the one found. With online recorders at positions 1 and 3 of four
// devices, a start at 0 gives device 1 and index 2, then device 3 and index 4, then null. A
// negative index starts at 0.
COnlineDeviceObj* CAdminScheduleTab::GetNVRDevice(int& index) {
  CDataStore* store = CDataStore::Instance();
  // The lock covers a single search only. It is released before the caller queries the recorder,
  // so the device list is not locked while the agent works.
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  const int count = static_cast<int>(store->m_onlineDeviceList.count());
  for (int i = index < 0 ? 0 : index; i < count; ++i) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
    // Empty slots and devices of another class are passed over, as are recorders in any state
    // other than ONLINE.
    if (device == nullptr) continue;
    if (store->GetDeviceObjClassName(device) == QLatin1String(kRecorderKind) &&
        device->GetDeviceState() == ONLINE) {
      index = i + 1;
      return device;
    }
  }
  index = count;
  return nullptr;
}

// Empties the list and fills it again from the recorders. It adds no rows itself: they appear
// through AddScheduleFromNVR while the queries run.
void CAdminScheduleTab::InitScheduleListView() {
  if (m_pScheduleListView == nullptr) return;
  if (m_pDeleteScheduleBtn != nullptr) m_pDeleteScheduleBtn->setEnabled(false);
  // The row pointer is cleared before the tree deletes its rows, and the schedule pointers and the
  // index before the item list is emptied, so that none of them outlives its target.
  m_pCurTreeItem = nullptr;
  m_pScheduleListView->clear();
  m_pCurSchedule = nullptr;
  m_pCopiedSchedule = nullptr;
  m_nameIndex.clear();
  m_pScheduleItemList.clear();
  CAdminPluginAs<IGuiRecordingScheduleAg> agent;
  agent = AdminGetPlugin(kScheduleAgent);
  if (agent.IsEmpty() != 0) return;
  try {
    // The flag must be set before the first query. AddScheduleFromNVR applies the same choice
    // again to each item that comes back.
    agent->SetRedundantFlag(IsRedundantRecordingSelected());
    int index = 0;
    // The agent hands the items back through the plug-in while each query runs, so only the
    // recorders are walked here, never the schedule list.
    for (COnlineDeviceObj* recorder = GetNVRDevice(index); recorder != nullptr;
         recorder = GetNVRDevice(index)) {
      // The try block surrounds the whole loop, so an exception from one recorder ends the walk;
      // rows added up to then stay in the list.
      const QString udn = recorder->GetUDN();
      agent->QueryEntireSchedule(QString(), udn, QStringLiteral("AdminPlugin"));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    qDebug() << "GuiRecordingScheduleAg::QueryEntireSchedule Failed";
  }
}

// Takes over the item in every case: it is deleted when rejected or merged, and otherwise goes
// into m_pScheduleItemList. A caller must not touch it afterwards. When two recorders both report
// "Night", the first report creates the row and the second only adds its entries, cameras and
// events to that schedule.
void CAdminScheduleTab::AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) {
  if (item == nullptr) return;
  CheckPage();
  Report(QStringLiteral("tab:AdminScheduleDlg:add ") + item->GetName() + QStringLiteral(" ") +
         QString::number(motionOnly ? 1 : 0));
  const bool redundant = IsRedundantRecordingSelected();
  // Items without a date-time entry are dropped here, which is what allows CheckDateTimeInfo to
  // read entry 0 without asking. A schedule type other than Regular or Redundant passes in both
  // modes.
  if (item->GetNumDateTimeEntries() == 0 ||
      (item->GetScheduleType() == ScheduleEntry::Regular && redundant) ||
      (item->GetScheduleType() == ScheduleEntry::Redundant && !redundant)) {
    delete item;
    return;
  }
  const QString name = item->GetName();
  CScheduleItem* listed = m_nameIndex.value(name, nullptr);
  // The index is only a shortcut. A listed schedule can have been renamed since it was entered, so
  // a hit counts only if its present name still agrees. Otherwise the whole list is searched, and
  // a find refreshes the index.
  if (listed == nullptr || listed->GetName() != name) {
    listed = nullptr;
    for (int i = 0; i < m_pScheduleItemList.count() && listed == nullptr; ++i) {
      if (m_pScheduleItemList.at(i)->GetName() == name) listed = m_pScheduleItemList.at(i);
    }
  }
  if (listed != nullptr) {
    m_nameIndex.insert(name, listed);
    // A false result means that CheckDateTimeInfo has already merged the report, so nothing may be
    // added a second time.
    if (CheckDateTimeInfo(listed, item)) {
      AddScheduleItemDateTime(listed, item);
      AddScheduleItemCameras(listed, item);
    }
    // Deleting is possible here because date-time entries were moved out of the item, while
    // cameras and events were copied.
    delete item;
    return;
  }
  m_pScheduleItemList.append(item);
  m_nameIndex.insert(name, item);
  AddScheduleToListView(item, item->GetName());
}

// Compares only the first date-time entry of the report with the listed ones. On a match the
// report's recorder entry moves to the listed entry, the cameras and events are merged, and false
// tells the caller that the work is done. True means that the times are new to this schedule. So
// the same time reported by two recorders is kept once, with both recorders noted on it.
bool CAdminScheduleTab::CheckDateTimeInfo(CScheduleItem* listed, CScheduleItem* added) {
  CScheduleEntry* entry = added->GetDateTimeEntry(0);
  for (int i = 0; i < listed->GetNumDateTimeEntries(); ++i) {
    CScheduleEntry* mine = listed->GetDateTimeEntry(i);
    if (!mine->IsSameEntry(entry)) continue;
    if (entry->GetNumNVREntries() > 0) mine->AddNVREntry(entry->TakeNVREntry(0));
    AddScheduleItemCameras(listed, added);
    return false;
  }
  return true;
}

// Moves the entries instead of copying them. Taking entry 0 shortens the source each time, which
// is what ends the loop, and leaves the report without date-time entries.
void CAdminScheduleTab::AddScheduleItemDateTime(CScheduleItem* listed, CScheduleItem* added) {
  while (added->GetNumDateTimeEntries() > 0) listed->AddDateTimeEntry(added->TakeDateTimeEntry(0));
}

void CAdminScheduleTab::AddScheduleItemCameras(CScheduleItem* listed, CScheduleItem* added) {
  for (int i = 0; i < added->GetNumCameraEntries(); ++i) {
    CCameraEntry* camera = added->GetCameraEntry(i);
    // A copy is stored because the reported item, and its cameras with it, is deleted after the
    // merge.
    if (CheckCameraInList(listed, camera)) listed->AddCameraEntry(new CCameraEntry(*camera));
  }
  for (int i = 0; i < added->GetNumEventEntries(); ++i) CheckEventInList(listed, added->GetEventEntry(i));
}

// Note the sense of the result: true means that the camera is not yet in the list and may be
// added. Null arguments give false, so nothing is added for them.
bool CAdminScheduleTab::CheckCameraInList(CScheduleItem* item, CCameraEntry* camera) {
  if (item == nullptr || camera == nullptr) return false;
  for (int i = 0; i < item->GetNumCameraEntries(); ++i) {
    if (SameCamera(item->GetCameraEntry(i), camera)) return false;
  }
  return true;
}

// Merges one reported event. Without a counterpart the complete event is copied; with one, only
// the cameras it lacks are added, followed by the reporting recorder's entry. An event with alarm
// "door" and camera 1, reported again with cameras 1 and 2, ends as one event with both cameras.
void CAdminScheduleTab::CheckEventInList(CScheduleItem* item, CEventEntry* event) {
  if (item == nullptr || event == nullptr) return;
  CEventEntry* same = nullptr;
  for (int i = 0; i < item->GetNumEventEntries() && same == nullptr; ++i) {
    if (SameEvent(item->GetEventEntry(i), event)) same = item->GetEventEntry(i);
  }
  if (same == nullptr) {
    item->AddEventEntry(new CEventEntry(*event));
    return;
  }
  for (int i = 0; i < event->GetNumCameraEntries(); ++i) {
    const CCameraEntry* camera = event->GetCameraEntry(i);
    bool known = false;
    for (int j = 0; j < same->GetNumCameraEntries() && !known; ++j)
      known = SameCamera(same->GetCameraEntry(j), camera);
    if (!known) same->AddCameraEntry(new CCameraEntry(*camera));
  }
  // A report carries its own recorder's entry first.
  if (event->GetNumNVREntries() > 0) same->AddNVREntry(new CNVREntry(*event->GetNVREntry(0)));
}

QTreeWidgetItem* CAdminScheduleTab::AddScheduleToListView(CScheduleItem* item, QString name) {
  if (m_pScheduleListView == nullptr) return nullptr;
  auto* row = new CScheduleTreeItem(m_pScheduleListView, name, item, false);
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  return row;
}

// Finds the schedule of a row, or of the current row when none is given. The result is null if
// there is no row or if nothing in the list fits.
CScheduleItem* CAdminScheduleTab::GetSelectedScheduleItem(QTreeWidgetItem* row) {
  if (row == nullptr && m_pScheduleListView != nullptr) row = m_pScheduleListView->currentItem();
  if (row == nullptr) return nullptr;
  // A row names its schedule itself; its text may already be an edited one.
  if (const auto* own = dynamic_cast<const CScheduleTreeItem*>(row)) {
    // The row's pointer is compared by address with the items in the list and is not followed, so
    // a pointer to an item no longer listed does no harm. The name is used only after that has
    // failed.
    for (int i = 0; i < m_pScheduleItemList.count(); ++i) {
      if (m_pScheduleItemList.at(i) == own->GetScheduleItem()) return own->GetScheduleItem();
    }
  }
  const QString text = row->text(0);
  for (int i = 0; i < m_pScheduleItemList.count(); ++i) {
    if (m_pScheduleItemList.at(i)->GetName() == text) return m_pScheduleItemList.at(i);
  }
  return nullptr;
}

// Shows the schedule of the new row. A null row, as when the tree is being emptied, changes only
// the delete button and leaves m_pCurTreeItem alone.
void CAdminScheduleTab::ScheduleListViewCurrentChgd(QTreeWidgetItem* row) {
  if (row != nullptr) {
    if (InitControls(GetSelectedScheduleItem(row), true)) {
      row->setSelected(true);
      m_pCurTreeItem = row;
    } else {
      // InitControls refused the change, so the former row has to become current again. This is
      // posted rather than done here, because the tree is still in the middle of signalling its
      // own change. customEvent then restores m_pCurTreeItem, and the signal this causes ends
      // early, since that schedule is still m_pCurSchedule.
      QCoreApplication::postEvent(this, new CUpdateListViewItem(m_pCurTreeItem));
    }
  }
  EnableDeleteButton(row);
}

void CAdminScheduleTab::ScheduleListViewMouseClicked(int button, QTreeWidgetItem* row, QPoint, int) {
  // The value 1 corresponds to Qt::LeftButton; other buttons only refresh the delete button.
  if (row != nullptr && (row->flags() & Qt::ItemIsSelectable) && button == 1)
    ScheduleListViewCurrentChgd(row);
  EnableDeleteButton(row);
}

void CAdminScheduleTab::EnableDeleteButton(QTreeWidgetItem* row) {
  if (m_pDeleteScheduleBtn == nullptr) return;
  // Looks at m_pCurSchedule, not at the row's own schedule, so it has to be called after
  // InitControls has switched schedules. A default schedule cannot be deleted.
  const bool enable = row != nullptr && (row->flags() & Qt::ItemIsSelectable) &&
                      (m_pCurSchedule == nullptr || !m_pCurSchedule->IsDVRDefaultSchedule());
  m_pDeleteScheduleBtn->setEnabled(enable);
}

void CAdminScheduleTab::ClearDetailLists() {
  for (QTreeWidget* list : {m_pDTList, m_pCameraList, m_pCameraGrpList, m_pEventList}) {
    if (list != nullptr) list->clear();
  }
  for (QCheckBox* box : {m_pSelectAllCamCB, m_pSelectAllRedundantCamCB}) {
    if (box != nullptr) box->setChecked(false);
  }
}

void CAdminScheduleTab::SetControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_pSelectAllCamCB, m_pSelectAllRedundantCamCB, m_pScheduleNameEdit, m_pAddDTBtn, m_pAddCameraBtn,
           m_pAddCameraGrpBtn, m_pAddEventBtn, m_pDTList, m_pCameraList, m_pCameraGrpList, m_pEventList}) {
    if (w != nullptr) w->setEnabled(enabled);
  }
}

// Shows a schedule, or empties and disables the controls for null. With save set, the schedule
// already shown is left alone and unsaved changes are asked about first; without it, the lists are
// refilled unconditionally. False means that there is no list or that the switch was refused, and
// then the old schedule is still shown.
bool CAdminScheduleTab::InitControls(CScheduleItem* item, bool save) {
  if (m_pScheduleListView == nullptr) return false;
  if (item != nullptr) {
    if (save) {
      if (item == m_pCurSchedule) return true;
      if (!CheckToSaveScheduleProperties(false)) return false;
    }
    ClearDetailLists();
    InitAssignedCameras(item);
    InitDateTimeEntries(item);
    InitAssignedEvents(item);
    // Set before the name field is written, because setText fires textChanged at once and
    // ScheduleNameTextChged should find the new schedule as the current one.
    m_pCurSchedule = item;
    if (m_pScheduleNameEdit != nullptr) m_pScheduleNameEdit->setText(item->GetName());
  } else {
    m_pCurSchedule = nullptr;
    m_pCurTreeItem = nullptr;
    if (m_pScheduleNameEdit != nullptr) m_pScheduleNameEdit->clear();
    ClearDetailLists();
  }
  SetControlsEnabled(item != nullptr);
  EnableDeleteButton(m_pScheduleListView->currentItem());
  SelectAllCameraCBSlot();
  // This must stay last: SelectAllCameraCBSlot, and possibly the name field's signal, count as a
  // modification and enable Apply. Here the button gets its real state: enabled only for a
  // schedule without an identifier that was shown with save set.
  if (m_pApplyBtn != nullptr)
    m_pApplyBtn->setEnabled(m_pCurSchedule != nullptr && m_pCurSchedule->GetUID().isEmpty() && save);
  return true;
}

namespace {
// Stands for all cameras in place of a list. AddScheduleEntry writes it when the select-all choice
// applies, and InitAssignedCameras answers it by ticking the boxes instead of adding rows.
constexpr const char* kAllCameras = "*";
constexpr const char* kAlarmIcon = "Packages/Resources/Alarms/alarm_16x16.png";

void SetRowIcon(QTreeWidgetItem* row, const QString& pixmapName) {
  QPixmap pixmap;
  // When no pixmap is found, the row simply keeps the icon it has.
  if (CUtility::GetCachedPixmapFullPath(pixmapName, pixmap)) row->setIcon(0, QIcon(pixmap));
}

// A camera of a list row: one chosen through its group (`group`), whose location is the group's
// name, or one chosen by location.
CCameraEntry* CameraOfRow(const CListViewItem* row, bool group) {
  // The caller owns the new entry; the callers in this file pass it straight on to AddCameraEntry.
  auto* camera = new CCameraEntry();
  camera->SetUID(row->GetUID());
  camera->SetName(row->text(0));
  // The row has just one location field for both cases. For a camera below a group it must already
  // hold the group's name, which InitAssignedEvents and AddScheduleEntry take care of.
  if (group) {
    camera->SetGroup(row->GetLocation());
  } else {
    camera->SetLocation(row->GetLocation());
  }
  camera->SetPixmap(row->GetPixmap());
  camera->SetNVRUID(row->GetNVR());
  camera->SetDuration(row->GetDuration());
  camera->SetScript(row->GetScriptID());
  camera->SetPreAlarm(row->GetPreAlarmDuration());
  return camera;
}

// An event of an event-list row: its alarms, its recorder entries and the cameras below it (a
// group row's cameras carry the group).
CEventEntry* EventOfRow(CListViewItem* row) {
  auto* event = new CEventEntry();
  for (int i = 0; i < row->GetAlarmUIDCount(); ++i) {
    event->AddAlarmEntry(new CAlarmEntry(row->GetAlarmUID(i), row->GetAlarmName(i), row->GetAlarmLocation(i),
                                         row->GetPixmap(), row->GetAlarmType(i), row->GetAlarmIndex(i),
                                         row->GetCameraMotionServiceFlag(i)));
  }
  for (int i = 0; i < row->NumNVREntry(); ++i) event->AddNVREntry(new CNVREntry(*row->GetNVREntry(i)));
  for (int i = 0; i < row->childCount(); ++i) {
    auto* child = dynamic_cast<CListViewItem*>(row->child(i));
    if (child == nullptr) continue;
    // Only two levels are read: cameras directly below the event, and cameras below a group row.
    // The group row itself gives no camera entry.
    if (child->IsGroupItem()) {
      for (int j = 0; j < child->childCount(); ++j) {
        if (auto* camera = dynamic_cast<CListViewItem*>(child->child(j)))
          event->AddCameraEntry(CameraOfRow(camera, true));
      }
    } else {
      event->AddCameraEntry(CameraOfRow(child, false));
    }
  }
  return event;
}
}  // namespace

// Copies onto the row the values that CameraOfRow reads back, apart from identifier, name and
// location, which the callers set. A value added to one of the two methods is lost on saving
// unless the other gets it too.
void CAdminScheduleTab::InitCameraProperties(QTreeWidgetItem* row, CCameraEntry* camera) {
  auto* item = dynamic_cast<CListViewItem*>(row);
  if (item == nullptr || camera == nullptr) return;
  item->SetPixmap(camera->GetPixmap());
  SetRowIcon(item, camera->GetPixmap());
  item->SetNVR(camera->GetNVRUID());
  item->SetDuration(camera->GetDuration());
  item->SetScriptID(camera->GetScript());
  item->SetPreAlarmDuration(camera->GetPreAlarm());
}

void CAdminScheduleTab::InitAssignedCameras(CScheduleItem* item) {
  if (item == nullptr || m_pCameraList == nullptr || m_pCameraGrpList == nullptr) return;
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("ListViewPairHndlr"), 0);
  if (plugin.IsEmpty() != 0) return;
  CListViewPairHndlr* pairs = AdminNeighbour<CListViewPairHndlr>(&*plugin);
  try {
    for (int i = 0; i < item->GetNumCameraEntries(); ++i) {
      CCameraEntry* camera = item->GetCameraEntry(i);
      // With the all-cameras entry the list is not needed, so the remaining entries are not even
      // looked at.
      if (camera->GetUID() == QLatin1String(kAllCameras)) {
        for (QCheckBox* box : {m_pSelectAllCamCB, m_pSelectAllRedundantCamCB}) {
          if (box != nullptr) box->setChecked(true);
        }
        break;
      }
      // A group takes precedence over a location, so a camera that has both appears in the group
      // list only.
      QTreeWidgetItem* folder =
          !camera->GetGroup().isEmpty()
              ? pairs->InsertListViewFolder(m_pCameraGrpList, camera->GetGroup())
              : pairs->InitLocationFolders(m_pCameraList, camera->GetLocation(), nullptr);
      if (folder == nullptr) continue;
      auto* row = new CListViewItem(folder, camera->GetName(), camera->GetUID(), -1);
      InitCameraProperties(row, camera);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Builds one row for each event, with its cameras, and their groups where they have one, as child
// rows. EventOfRow reads the same structure back when saving, so the two have to change together.
void CAdminScheduleTab::InitAssignedEvents(CScheduleItem* item) {
  if (item == nullptr || m_pEventList == nullptr) return;
  for (int e = 0; e < item->GetNumEventEntries(); ++e) {
    CEventEntry* event = item->GetEventEntry(e);
    auto* row = new CListViewItem(m_pEventList, QString());
    QStringList names;
    for (int a = 0; a < event->GetNumAlarmEntries(); ++a) {
      const CAlarmEntry* alarm = event->GetAlarmEntry(a);
      names.append(alarm->GetName());
      // The alarm values go into parallel lists on the row, and EventOfRow reads them back by a
      // common position. Each alarm therefore has to add one value to every one of them.
      row->AddAlarmUID(alarm->GetUID());
      row->AddAlarmLocation(alarm->GetLocation());
      row->AddAlarmName(alarm->GetName());
      row->AddAlarmType(alarm->GetType());
      row->AddAlarmIndex(alarm->GetIndex());
      row->AddCameraMotionServiceFlag(alarm->IsCameraMotionService());
      row->SetPixmap(QString::fromLatin1(kAlarmIcon));
      SetRowIcon(row, row->GetPixmap());
    }
    for (int n = 0; n < event->GetNumNVREntries(); ++n) {
      const CNVREntry* nvr = event->GetNVREntry(n);
      row->AddNVREntry(new CNVREntry(nvr->GetUID(), nvr->GetEntryNum(), true));
    }
    // The row is labelled with all its alarms; an event with alarms "Door" and "Gate" reads "Door,
    // Gate".
    row->setText(0, names.join(QStringLiteral(", ")));
    for (int c = 0; c < event->GetNumCameraEntries(); ++c) {
      CCameraEntry* camera = event->GetCameraEntry(c);
      // The single row for all cameras replaces the individual ones, so the loop ends here.
      if (camera->GetUID() == QLatin1String(kAllCameras)) {
        auto* all =
            new CListViewItem(row, TrOnce(m_strAllCamerasTr, "RS_ALL_CAMERAS"), camera->GetUID(), false, -1);
        InitCameraProperties(all, camera);
        break;
      }
      CListViewItem* parent = row;
      QString location = camera->GetLocation();
      if (!camera->GetGroup().isEmpty()) {
        CListViewItem* group = nullptr;
        // Looks for a row already made for this group, so that cameras 1 and 2 of group "Lobby"
        // share one row instead of getting one each.
        for (int k = 0; k < row->childCount() && group == nullptr; ++k) {
          if (row->child(k)->text(0) == camera->GetGroup())
            group = dynamic_cast<CListViewItem*>(row->child(k));
        }
        if (group == nullptr) group = new CListViewItem(row, camera->GetGroup(), camera->GetUID(), true, -1);
        parent = group;
        // The group's name replaces the location on the row, because CameraOfRow takes the group
        // from there when the event is saved.
        location = camera->GetGroup();
      }
      auto* cameraRow = new CListViewItem(parent, camera->GetName(), camera->GetUID(), -1);
      cameraRow->SetLocation(location);
      InitCameraProperties(cameraRow, camera);
    }
  }
}

// The counterpart of InitControls: adds copies of everything in the detail lists to the given
// item. It only adds and removes nothing, so whatever the item held before remains.
void CAdminScheduleTab::AddScheduleEntry(CScheduleItem* item) {
  if (item == nullptr) return;
  for (int i = 0; m_pDTList != nullptr && i < m_pDTList->topLevelItemCount(); ++i) {
    auto* row = dynamic_cast<CDTListViewItem*>(m_pDTList->topLevelItem(i));
    if (row != nullptr && row->GetScheduleEntry() != nullptr)
      item->AddDateTimeEntry(new CScheduleEntry(*row->GetScheduleEntry()));
  }
  // A select-all box that is missing or hidden counts as ticked, so without redundant recording
  // the all-cameras entry is stored in that case. ValidateCameraLists uses the same condition and
  // must keep in step.
  const bool primaryBoxOff =
      m_pSelectAllCamCB != nullptr && !m_pSelectAllCamCB->isHidden() && !m_pSelectAllCamCB->isChecked();
  if (IsRedundantRecordingSelected() || primaryBoxOff) {
    for (int g = 0; m_pCameraGrpList != nullptr && g < m_pCameraGrpList->topLevelItemCount(); ++g) {
      QTreeWidgetItem* folder = m_pCameraGrpList->topLevelItem(g);
      if (folder == nullptr) continue;
      // A group folder's location is its group's name.
      const auto* listed = dynamic_cast<CListViewItem*>(folder);
      const QString group = listed != nullptr ? listed->GetLocation() : folder->text(0);
      for (int c = 0; c < folder->childCount(); ++c) {
        auto* camera = dynamic_cast<CListViewItem*>(folder->child(c));
        if (camera == nullptr) continue;
        // Written to the row first because CameraOfRow reads the group from the row's location.
        camera->SetLocation(group);
        item->AddCameraEntry(CameraOfRow(camera, true));
      }
    }
    SaveCameraItems(item, m_pCameraList);
  } else {
    auto* all = new CCameraEntry();
    all->SetUID(QString::fromLatin1(kAllCameras));
    item->AddCameraEntry(all);
  }
  for (int e = 0; m_pEventList != nullptr && e < m_pEventList->topLevelItemCount(); ++e) {
    if (auto* row = dynamic_cast<CListViewItem*>(m_pEventList->topLevelItem(e)))
      item->AddEventEntry(EventOfRow(row));
  }
}

// m_strLocations is the shared stack of folder names for the recursion. It is emptied before the
// walk so that no old path gets in front of the new one, and afterwards so that none is left
// behind.
void CAdminScheduleTab::SaveCameraItems(CScheduleItem* item, QTreeWidget* cameraList) {
  m_strLocations.clear();
  if (cameraList != nullptr && cameraList->topLevelItemCount() > 0)
    RecurseCameraListItems(item, cameraList->topLevelItem(0));
  m_strLocations.clear();
}

// Walks one level of the camera tree from the given row and calls itself for each folder. For a
// camera under "Building" and "Floor 1" the stack holds those two names, and their joined form
// becomes its location. Without the DMAbstract plug-in the location is left empty.
void CAdminScheduleTab::RecurseCameraListItems(CScheduleItem* item, QTreeWidgetItem* first) {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("DMAbstract"), 0);
  IDMAbstract* dm = plugin.IsEmpty() != 0 ? nullptr : AdminNeighbour<IDMAbstract>(&*plugin);
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (row->childCount() > 0) {
      // The name pushed here is removed at the end of the nested call, not in this loop, so each
      // push must be followed by exactly one recursion.
      m_strLocations.append(row->text(0));
      RecurseCameraListItems(item, row->child(0));
      continue;
    }
    auto* camera = dynamic_cast<CListViewItem*>(row);
    if (camera == nullptr) continue;
    camera->SetLocation(dm != nullptr ? dm->ConvertStringListToString(m_strLocations) : QString());
    item->AddCameraEntry(CameraOfRow(camera, false));
  }
  // Removes the folder name that the calling level pushed. The outermost call has no such name and
  // finds the stack empty, which is why that is tested.
  if (!m_strLocations.isEmpty()) m_strLocations.removeLast();
}

// Tells whether a camera below the given rows has one of the identifiers, and stops at the first
// hit. Folder rows are searched but not compared themselves.
bool CAdminScheduleTab::RecurseCameraItemsForUIDs(QStringList* uids, QTreeWidgetItem* first) {
  if (uids == nullptr) return false;
  for (QTreeWidgetItem* row = first; row != nullptr; row = CUtility::GetNextItem(row)) {
    if (row->childCount() > 0) {
      if (RecurseCameraItemsForUIDs(uids, row->child(0))) return true;
      continue;
    }
    auto* camera = dynamic_cast<CListViewItem*>(row);
    if (camera != nullptr && uids->contains(camera->GetUID())) return true;
  }
  return false;
}

namespace {
// Gives a date in the system's short format. An empty or unreadable text gives an empty string,
// which InitDateTimeEntries takes as having no end date.
QString ShortDate(const QString& iso) {
  const QDate date = QDate::fromString(iso, Qt::ISODate);
  return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
}
QString ShortTime(const QString& iso) {
  const QTime time = QTime::fromString(iso, Qt::ISODate);
  return time.isValid() ? QLocale::system().toString(time, QLocale::ShortFormat) : QString();
}
}  // namespace

// Describes the repetition in words: weekdays take precedence, then months, and an entry with
// neither gives an empty text. The names and patterns come from the date-time editor plug-in.
QString CAdminScheduleTab::RecurrenceText(IScheduleDateTimeDlg* editor, const CScheduleEntry* entry) {
  if (entry->GetNumDaysOfWeek() > 0) {
    static const char* const kDays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                        "thursday", "friday", "saturday"};
    QString text;
    for (int i = 0; i < entry->GetNumDaysOfWeek(); ++i) {
      // The stored day is put into lower case before the comparison, so "Monday" and "monday" both
      // give the translated name.
      const QString day = entry->GetDayOfWeek(i).toLower();
      int match = -1;
      for (int d = 0; d < 7 && match < 0; ++d) {
        if (day == QLatin1String(kDays[d])) match = d;
      }
      QString name;
      switch (match) {
        case 0:
          name = editor->GetSundayTr();
          break;
        case 1:
          name = editor->GetMondayTr();
          break;
        case 2:
          name = editor->GetTuesdayTr();
          break;
        case 3:
          name = editor->GetWednesdayTr();
          break;
        case 4:
          name = editor->GetThursdayTr();
          break;
        case 5:
          name = editor->GetFridayTr();
          break;
        case 6:
          name = editor->GetSaturdayTr();
          break;
        default:
          // Inside the switch this continues the surrounding loop, so an unknown day adds neither
          // a name nor a space.
          continue;
      }
      text += name + QLatin1Char(' ');
    }
    return text;
  }
  // Several months are shown as an interval in months: four stored months give 12 / 4, thus every
  // 3 months, and twelve give every month. A single month is shown as a yearly date. The day comes
  // from the first stored day of the month.
  const int months = entry->GetNumMonths();
  if (months >= 2)
    return editor->GetMonthlyFormatTr().arg(entry->GetDayOfMonth(0), QString::number(12 / months));
  if (months == 1)
    return editor->GetYearlyFormatTr().arg(editor->GetMonthTr(entry->GetMonth(0)), entry->GetDayOfMonth(0));
  return QString();
}

void CAdminScheduleTab::InitDateTimeEntries(CScheduleItem* item) {
  if (m_pDTList == nullptr || item == nullptr) return;
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin(kDateTimeEditor), 0);
  if (plugin.IsEmpty() != 0) return;
  auto* editor = dynamic_cast<IScheduleDateTimeDlg*>(&*plugin);
  if (editor == nullptr) return;
  try {
    for (int i = 0; i < item->GetNumDateTimeEntries(); ++i) {
      const CScheduleEntry* entry = item->GetDateTimeEntry(i);
      // An entry flagged for deletion waits only for its recorders to delete it: listed again it
      // would come back, and be stored twice, with the next save.
      if (entry->GetDeleteFlag()) continue;
      // The row gets its own copy of the entry, so edits leave the schedule itself unchanged until
      // AddScheduleEntry reads the rows again.
      auto* row = new CDTListViewItem(m_pDTList, new CScheduleEntry(*entry));
      row->setText(0, ShortDate(entry->GetStartDate()));
      QString stop = ShortDate(entry->GetStopDate());
      if (stop.isEmpty()) stop = TrOnce(m_strNoEndDateTr, "RS_NO_END_DATE");
      row->setText(1, stop);
      // A missing time means the whole day, in agreement with CheckForTimeOverlap, which skips the
      // comparison of times for an entry without a start time.
      row->setText(2, entry->GetStartTime().isEmpty() ? TrOnce(m_strAllDayTr, "RS_ALL_DAY")
                                                      : ShortTime(entry->GetStartTime()));
      row->setText(3, entry->GetStopTime().isEmpty() ? TrOnce(m_strAllDayTr, "RS_ALL_DAY")
                                                     : ShortTime(entry->GetStopTime()));
      row->setText(4, RecurrenceText(editor, entry));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminScheduleTab::DTListViewDClickSlot(QTreeWidgetItem* row, int) {
  // A double click still reaches the list by way of its signal, so the right to edit is checked
  // through the box that InitScheduleTab() disables.
  if (m_pScheduleCfgBox[0] != nullptr && !m_pScheduleCfgBox[0]->isEnabled()) return;
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin(kDateTimeEditor), 0);
  if (plugin.IsEmpty() != 0) return;
  auto* editor = dynamic_cast<IScheduleDateTimeDlg*>(&*plugin);
  if (editor == nullptr) return;
  try {
    editor->EditEntries(row, m_pScheduleDlg, m_pDTList, m_pApplyBtn, 0, 0, 0);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
// Brings the camera area in line with the select-all boxes: with one ticked, the area is disabled
// and both camera lists are greyed. It runs on a click and also from InitControls. Since it ends
// by enabling Apply, InitControls sets that button again afterwards.
void CAdminScheduleTab::SelectAllCameraCBSlot() {
  // A hidden box does not count even when ticked, because ClearDetailLists and InitAssignedCameras
  // set both boxes alike, whichever of them is in use.
  auto ticked = [](const QCheckBox* box) { return box != nullptr && !box->isHidden() && box->isChecked(); };
  const bool all = ticked(m_pSelectAllCamCB) || ticked(m_pSelectAllRedundantCamCB);
  if (m_pCamerasBox != nullptr) m_pCamerasBox->setEnabled(!all);
  const QColor colour = all ? QColor(150, 147, 137) : QColor(0, 0, 0);
  for (QTreeWidget* list : {m_pCameraList, m_pCameraGrpList}) {
    if (list == nullptr) continue;
    QPalette palette = list->palette();
    palette.setColor(QPalette::All, list->foregroundRole(), colour);
    list->setPalette(palette);
  }
  ScheduleModified();
}

// Keeps only the latest request, as the list name, a space and the row's first column, or "-" when
// no row was hit.
void CAdminScheduleTab::NoteMenuRequest(const char* list, QTreeWidgetItem* row) {
  m_strLastMenuRequest =
      QString::fromLatin1(list) + QLatin1Char(' ') + (row != nullptr ? row->text(0) : QStringLiteral("-"));
}
// Leaves no schedule chosen and does not ask about unsaved changes, since InitControls asks only
// when it is given an item. Without an Apply button there is nothing to reset and the method
// returns.
void CAdminScheduleTab::CleanUpSelections() {
  CheckPage();
  Report(QStringLiteral("tab:AdminScheduleDlg:cleanup"));
  if (m_pApplyBtn == nullptr) return;
  m_pCurSchedule = nullptr;
  m_pCopiedSchedule = nullptr;
  InitControls(nullptr, true);
  if (m_pScheduleListView != nullptr) m_pScheduleListView->clearSelection();
}

void CAdminScheduleTab::ScheduleModified() {
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(true);
}

// Enables Apply for a schedule that has no identifier yet when the page is shown again. It never
// disables the button.
void CAdminScheduleTab::RefreshApply() {
  if (m_pApplyBtn != nullptr && m_pCurSchedule != nullptr && m_pCurSchedule->GetUID().isEmpty())
    m_pApplyBtn->setEnabled(true);
}

bool CAdminScheduleTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Show:
      if (watched == m_pScheduleDlg) {
        if (!m_bInit) {
          // The set-up is posted so that it runs after the Show event has been dealt with, instead
          // of holding up the page while the recorders are queried.
          QCoreApplication::postEvent(this, new CInitAdminTab());
        } else {
          RefreshApply();
        }
      }
      break;
    case QEvent::ContextMenu: {
      // The page itself is watched as well; it is not a tree, so its context-menu events drop out
      // here.
      auto* list = qobject_cast<QTreeWidget*>(watched);
      if (list == nullptr) break;
      auto* menu = static_cast<QContextMenuEvent*>(event);
      QTreeWidgetItem* row = admincommon::RowAt(list, menu);
      const QPoint global = menu->globalPos();
      if (list == m_pScheduleListView) {
        ScheduleListViewRClicked(row, global, 0);
      } else if (list == m_pDTList) {
        DTBtnContextMenu(row, global, 0);
      } else if (list == m_pCameraList) {
        CameraBtnContextMenu(row, global, 0);
      } else if (list == m_pCameraGrpList) {
        CameraGrpBtnContextMenu(row, global, 0);
      } else if (list == m_pEventList) {
        EventBtnContextMenu(row, global, 0);
      }
      break;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Escape is swallowed so that neither the page nor its lists react to it.
      if (key->key() == Qt::Key_Escape) return true;
      // The space bar loads the current row as a click would. The key is not consumed and still
      // reaches the list.
      if (key->key() == Qt::Key_Space && watched == m_pScheduleListView)
        ScheduleListViewCurrentChgd(m_pScheduleListView->currentItem());
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Handles the two events this tab posts to itself: the first set-up of the page and the return to
// the former row after a refused change.
void CAdminScheduleTab::customEvent(QEvent* event) {
  if (!CUtility::IsRunning()) return;
  const int type = static_cast<int>(event->type());
  if (type == ZtGuiEvent::kAdminInitTab) {
    if (m_bInit) return;
    // Delivers what is still queued before the long load. A second initialising event may be among
    // it and be handled inside this call, so m_bInit is checked once more; otherwise the page
    // would be set up twice.
    QCoreApplication::sendPostedEvents();
    if (m_bInit) return;
    InitScheduleTab();
    LoadScheduleButtonSlot();
    // Set only after the load has finished, so a Show event during the load can still post another
    // initialising event, which then ends at the first check.
    m_bInit = true;
  } else if (type == ZtGuiEvent::kAdminUpdateListViewItem) {
    // The event's own row is not used: what counts is the row remembered when this runs. A row
    // that no longer belongs to a tree is left alone.
    if (m_pCurTreeItem == nullptr || m_pCurTreeItem->treeWidget() == nullptr) return;
    m_pCurTreeItem->setSelected(true);
    m_pCurTreeItem->treeWidget()->setCurrentItem(m_pCurTreeItem);
  }
}

namespace {
using admincommon::Caption;
using admincommon::kNo;
using admincommon::kOk;
using admincommon::kYes;
}  // namespace

// Ignores case, unlike the merging in AddScheduleFromNVR: "Night" and "night" from recorders stay
// separate, but a user cannot give one while the other exists. The schedule being edited is passed
// as self so that it does not clash with its own name. A clash is reported to the user here, and
// the result is then true.
bool CAdminScheduleTab::CheckForDuplicateName(QString name, CScheduleItem* self) {
  const QString wanted = name.toLower();
  for (int i = 0; i < m_pScheduleItemList.count(); ++i) {
    CScheduleItem* other = m_pScheduleItemList.at(i);
    if (other == self || other->GetName().toLower() != wanted) continue;
    ZtMessageBox::warning(nullptr, Caption(), TrOnce(m_strDuplicateNameTr, "ADMIN_WR_SCHEDULE_NAME"), kOk);
    return true;
  }
  return false;
}

// Decides whether the camera choice may be saved, and shows the messages itself. An empty choice
// is refused outright. A camera that is in both a group and the location list is only questioned,
// and the user's Yes lets it pass.
bool CAdminScheduleTab::ValidateCameraLists() {
  // A missing list counts as empty, so the loops and the search below never touch a null list.
  auto rows = [](const QTreeWidget* list) { return list != nullptr ? list->topLevelItemCount() : 0; };
  const bool allCameras =
      !IsRedundantRecordingSelected() &&
      (m_pSelectAllCamCB == nullptr || m_pSelectAllCamCB->isHidden() || m_pSelectAllCamCB->isChecked());
  if (rows(m_pCameraGrpList) == 0 && rows(m_pCameraList) == 0 && rows(m_pEventList) == 0 && !allCameras) {
    ZtMessageBox::warning(nullptr, Caption(), TrOnce(m_strWarnNoCamerasTr, "RS_WARN_NOCAMERAS"), kOk);
    return false;
  }
  QStringList grouped;
  for (int g = 0; g < rows(m_pCameraGrpList); ++g) {
    QTreeWidgetItem* folder = m_pCameraGrpList->topLevelItem(g);
    for (int c = 0; c < folder->childCount(); ++c) {
      if (const auto* camera = dynamic_cast<const CListViewItem*>(folder->child(c)))
        grouped.append(camera->GetUID());
    }
  }
  if (!grouped.isEmpty() && rows(m_pCameraList) > 0 &&
      RecurseCameraItemsForUIDs(&grouped, m_pCameraList->topLevelItem(0))) {
    const QString text = TrOnce(m_strWarnCameraListTr, "RS_WARN_DUP_CAM") + QLatin1Char('\n') +
                         TrOnce(m_strWarnSaveTr, "RS_WARN_SAVE");
    return ZtMessageBox::warning(nullptr, Caption(), text, kYes, kNo) == kYes;
  }
  return true;
}

// Returns the first camera of a whose identifier also occurs in b, so that the caller can name it
// in its message, or null when they share none.
CCameraEntry* CAdminScheduleTab::CheckForCameraOverlap(CEventEntry* a, CEventEntry* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (int i = 0; i < a->GetNumCameraEntries(); ++i) {
    CCameraEntry* camera = a->GetCameraEntry(i);
    for (int j = 0; j < b->GetNumCameraEntries(); ++j) {
      if (camera->GetUID() == b->GetCameraEntry(j)->GetUID()) return camera;
    }
  }
  return nullptr;
}

// Returns true, after telling the user, when a camera would be recorded by events with different
// alarms. First the events on screen are compared with each other, then with those of every other
// schedule.
bool CAdminScheduleTab::CheckForAlarmOverlap(CScheduleItem* current) {
  if (m_pEventList == nullptr) return false;
  const int count = m_pEventList->topLevelItemCount();
  ZtAutoDeletePtrList<CEventEntry> events;
  for (int i = 0; i < count; ++i) {
    auto* row = dynamic_cast<CListViewItem*>(m_pEventList->topLevelItem(i));
    // Rows of another class get an empty event, so that the list has exactly count elements and
    // events.at(i) is valid for each row.
    events.append(row != nullptr ? EventOfRow(row) : new CEventEntry());
  }
  // Events are told apart by their first alarm only. Two events that both start with "door" may
  // share a camera; one with "door" and one with "gate" may not. Events without alarms give the
  // empty text and so count as equal to each other.
  auto firstAlarm = [](const CEventEntry* e) {
    return e->GetNumAlarmEntries() > 0 ? e->GetAlarmEntry(0)->GetUID() : QString();
  };
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      // No times are compared here, because all events of one schedule apply during the same
      // date-time entries.
      if (i == j || firstAlarm(events.at(i)) == firstAlarm(events.at(j))) continue;
      if (CCameraEntry* camera = CheckForCameraOverlap(events.at(i), events.at(j))) {
        const QString text = TrOnce(m_strAlarmOverlapTr, "ADMIN_ER_SCHEDULE_ALARM")
                                 .arg(camera->GetName(), 0, QLatin1Char(' ')) +
                             QLatin1Char('\n') + TrOnce(m_strAlarmOverlap2Tr, "ADMIN_ER_SCHEDULE_ALARM2");
        ZtMessageBox::information(nullptr, Caption(), text, kOk);
        return true;
      }
    }
  }
  for (int s = 0; s < m_pScheduleItemList.count(); ++s) {
    CScheduleItem* other = m_pScheduleItemList.at(s);
    // The stored form of the edited schedule is left out, since the events on screen stand for it.
    if (other == current) continue;
    for (int i = 0; i < count; ++i) {
      for (int f = 0; f < other->GetNumEventEntries(); ++f) {
        CEventEntry* theirs = other->GetEventEntry(f);
        if (firstAlarm(events.at(i)) == firstAlarm(theirs)) continue;
        CCameraEntry* camera = CheckForCameraOverlap(events.at(i), theirs);
        // Between two schedules a shared camera matters only if their times meet as well, so the
        // comparison of entries is made only after a camera was found.
        if (camera != nullptr && CheckForEntryOverlap(other)) {
          const QString text = TrOnce(m_strAlarmsOverlapTr, "ADMIN_ER_SCHEDULE_ALARMS")
                                   .arg(camera->GetName(), other->GetName());
          ZtMessageBox::information(nullptr, Caption(), text, kOk);
          return true;
        }
      }
    }
  }
  return false;
}

// Compares the date-time rows on screen, not the stored entries of the current schedule, with
// those of the other schedule. One meeting pair is enough. Entries flagged for deletion no longer
// count.
bool CAdminScheduleTab::CheckForEntryOverlap(CScheduleItem* other) {
  if (other == nullptr || m_pDTList == nullptr) return false;
  for (int i = 0; i < m_pDTList->topLevelItemCount(); ++i) {
    auto* row = dynamic_cast<CDTListViewItem*>(m_pDTList->topLevelItem(i));
    if (row == nullptr || row->GetScheduleEntry() == nullptr) continue;
    CScheduleEntry mine(*row->GetScheduleEntry());
    for (int j = 0; j < other->GetNumDateTimeEntries(); ++j) {
      CScheduleEntry* theirs = other->GetDateTimeEntry(j);
      if (!theirs->GetDeleteFlag() && CheckForDateOverlap(&mine, theirs)) return true;
    }
  }
  return false;
}

// First of three stages: dates, then times, then recurrence, each calling the next only if its own
// ranges meet. An entry without a stop date has no end, so the dates are not compared and the
// times decide. The limits are inclusive: 1 to 10 March and 10 to 20 March meet on the 10th.
bool CAdminScheduleTab::CheckForDateOverlap(CScheduleEntry* a, CScheduleEntry* b) {
  if (a->GetStopDate().isEmpty() || b->GetStopDate().isEmpty()) return CheckForTimeOverlap(a, b);
  const QDate aStart = QDate::fromString(a->GetStartDate(), Qt::ISODate);
  const QDate aStop = QDate::fromString(a->GetStopDate(), Qt::ISODate);
  const QDate bStart = QDate::fromString(b->GetStartDate(), Qt::ISODate);
  const QDate bStop = QDate::fromString(b->GetStopDate(), Qt::ISODate);
  // Two closed ranges meet when each starts no later than the other stops; a range that encloses
  // the other meets it too.
  if (aStart <= bStop && bStart <= aStop) return CheckForTimeOverlap(a, b);
  return false;
}

bool CAdminScheduleTab::CheckForTimeOverlap(CScheduleEntry* a, CScheduleEntry* b) {
  // An empty start time means all day, which meets any time, so only the recurrence is left to
  // decide.
  if (a->GetStartTime().isEmpty() || b->GetStartTime().isEmpty()) return CheckForRecurrenceOverlap(a, b);
  const QTime aStart = QTime::fromString(a->GetStartTime(), Qt::ISODate);
  const QTime aStop = QTime::fromString(a->GetStopTime(), Qt::ISODate);
  const QTime bStart = QTime::fromString(b->GetStartTime(), Qt::ISODate);
  const QTime bStop = QTime::fromString(b->GetStopTime(), Qt::ISODate);
  // A range whose stop comes before its start holds no time.
  if (aStop < aStart || bStop < bStart) return false;
  // Both limits belong to the range, so 08:00 to 12:00 and 12:00 to 14:00 meet at 12:00, while
  // 08:00 to 11:59 and 12:00 to 14:00 do not.
  if (aStart <= bStop && bStart <= aStop) return CheckForRecurrenceOverlap(a, b);
  return false;
}

// Last stage of the comparison. Two entries without any recurrence meet, as their dates and times
// already did. Otherwise one value shared within the weekdays, the months or the days of the month
// is enough: monday and friday meet friday. The texts are compared exactly, including case.
bool CAdminScheduleTab::CheckForRecurrenceOverlap(CScheduleEntry* a, CScheduleEntry* b) {
  auto none = [](const CScheduleEntry* e) {
    return e->GetNumDaysOfWeek() == 0 && e->GetNumMonths() == 0 && e->GetNumDaysOfMonth() == 0;
  };
  if (none(a) && none(b)) return true;
  auto meet = [](const QStringList& x, const QStringList& y) {
    for (const QString& v : x) {
      if (y.contains(v)) return true;
    }
    return false;
  };
  return meet(a->GetDaysOfWeek(), b->GetDaysOfWeek()) || meet(a->GetMonths(), b->GetMonths()) ||
         meet(a->GetDaysOfMonth(), b->GetDaysOfMonth());
}
