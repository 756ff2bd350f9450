// TimeSearchDialog.cpp: the time-search dialog: its form and timeline, showing and hiding it, the
// camera list and the search of the chosen camera, the button sets, the information bar and the
// event timer.
#include "TimeSearchPlugin.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/OstrelDevice.h"
#include "System/InfoBar.h"
#include "System/LMXDateTimeRangeDialog.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtTrans.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

// Asked once in Initialize with no device, so it covers the operator as a whole; the search right
// is asked in getCameraNames for one camera at a time, by its UDN.
constexpr const char* kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";
constexpr const char* kSearchRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";
constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
constexpr const char* kRecorderClass = "COnlineNVRDeviceObj";
constexpr const char* kTranslationBase = "dui_timedateconfig";
// Marks a scratch name already paired with its device, so that equal names pair with distinct ones.
constexpr const char* kProcessed = "___PROCESSED___";
constexpr int kInfoBarPriority = 20;
constexpr int kMaxCameraListItems = 6;
// An event's type number is all that FilterTail goes by before it casts the event to
// CKBOneAxisEvent, so no other event class may use this number.
constexpr int kConsoleAxisEvent = 1925;
// The console keys' light codes: '+', '-' and Enter, then each button's own.
constexpr unsigned char kLightOnCode = 7;
// Indexed by UI_BUTTON like the name and key tables. Buttons that share a key share a code too, so
// the key's light looks the same whichever of them is showing.
constexpr unsigned char kButtonLight[CTimeSearchView::UI_BUTTON_COUNT] = {6, 6, 3, 3, 3, 2, 2, 1, 4, 4};
constexpr unsigned char kBrightness = 175;

// Entry i names the frame in the form that gets a legend box of type kLegendTypes[i], so both
// arrays and m_pLegendBox must keep the same length and order.
const char* const kLegendFrames[] = {"legendContinuousFrame", "legendMotionFrame", "legendAlarmFrame",
                                     "legendManualFrame",     "legendMarkedFrame", "legendLockedFrame"};
// Continuous, motion, alarm, manual, marked, and the lock icon.
const int kLegendTypes[] = {0, 1, 2, 3, 4, -1};

// No device gives a null string, which equals neither class name, so callers can compare the
// result without testing the pointer first.
QString ClassOf(const COnlineDeviceObj* device) {
  return device != nullptr ? CDataStore::Instance()->GetDeviceObjClassName(device) : QString();
}

// A key without a translation is shown as it stands, so a message never turns up blank for lack of
// a text.
QString Translated(const QString& key) {
  QString text;
  return CZtTrans::Instance()->GetText(key, &text) ? text : key;
}

}  // namespace

// All the button tables here are indexed by UI_BUTTON. A new button needs an entry at the same
// position in each of them, and in kButtonLight and the handler list in Initialize.
const char* const CTimeSearchView::m_strButton[UI_BUTTON_COUNT] = {
    "buttonExport", "buttonEnhanced", "buttonLock",  "buttonUnlock",  "buttonMark",
    "buttonPlay",   "buttonSnapshot", "buttonClose", "buttonMore_Up", "buttonMore_Down"};
// A box holds a button together with its label. The button sets are switched by showing and hiding
// boxes, and the box is what tells whether a button is on screen.
const char* const CTimeSearchView::m_strButtonBox[UI_BUTTON_COUNT] = {
    "buttonExportBox", "buttonEnhancedBox", "buttonLockBox",  "buttonUnlockBox",  "buttonMarkBox",
    "buttonPlayBox",   "buttonSnapshotBox", "buttonCloseBox", "buttonMore_UpBox", "buttonMore_DownBox"};
const char* const CTimeSearchView::m_strButtonLabel[UI_BUTTON_COUNT] = {
    "buttonExportLabel",  "buttonEnhancedLabel", "buttonLockLabel",     "buttonUnlockLabel",
    "buttonMarkLabel",    "buttonPlayLabel",     "buttonSnapshotLabel", "buttonCloseLabel",
    "buttonMore_UpLabel", "buttonMore_DownLabel"};
// Several buttons share a key because they are not on screen together: F2 is Lock or Unlock in the
// first set and Mark in the second. eventFilter takes the first one whose box is not hidden.
const int CTimeSearchView::m_buttonKey[UI_BUTTON_COUNT] = {Qt::Key_F1, Qt::Key_F1, Qt::Key_F2, Qt::Key_F2,
                                                           Qt::Key_F2, Qt::Key_F3, Qt::Key_F3, Qt::Key_F4,
                                                           Qt::Key_M,  Qt::Key_M};
// The console key that UpdateStatus lights for each button. It matches m_buttonKey except for the
// two More buttons, which use F19 here.
const int CTimeSearchView::m_buttonOstrelKey[UI_BUTTON_COUNT] = {
    Qt::Key_F1, Qt::Key_F1, Qt::Key_F2, Qt::Key_F2,  Qt::Key_F2,
    Qt::Key_F3, Qt::Key_F3, Qt::Key_F4, Qt::Key_F19, Qt::Key_F19};

// The order matters: first the maker is withdrawn and the query cancelled, then the legend boxes
// go, and last the dialog, which takes its child widgets and the event timer with it.
CTimeSearchView::~CTimeSearchView() {
  // Made dialogs would run this library's code: none may be made once it is handed back.
  LMXDateTimeRangeDialog::SetMaker({});
  if (m_pSearchGraph != nullptr) {
    m_pSearchGraph->removeEventFilter(this);
    // Its query thread would post to a model that goes with the dialog.
    m_pSearchGraph->CancelQuery();
  }
  // The boxes were made on frames of the form, so they are deleted while those frames still exist.
  for (CZtSearchDisplayLegendBox*& box : m_pLegendBox) {
    delete box;
    box = nullptr;
  }
  delete m_pTimeDateDlg;
  m_pTimeDateDlg = nullptr;
}

// Finds a named widget of the form. The result is null when there is no form, no such child or a
// child of another type, and so each use of a stored widget is guarded.
template <class T>
T* CTimeSearchView::Child(const char* name) {
  if (m_pTimeDateDlg == nullptr) return nullptr;
  return qobject_cast<T*>(SlotGetChildObject(m_pTimeDateDlg, QString::fromLatin1(name)));
}

// Builds the form, the timeline and the connections between them. If the form cannot be loaded,
// m_pTimeDateDlg stays null, the other methods do nothing with the dialog, and a later call tries
// again.
void CTimeSearchView::Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) {
  // Built once: device notices and SetQuickSearchFlag may ask again.
  if (m_pTimeDateDlg != nullptr) return;
  QWidget* form = SlotLoadDialog(QString::fromLatin1(m_strDUITimeDateUI), nullptr,
                                 QString::fromLatin1(m_strDUITimeDateCofig),
                                 QString::fromLatin1(kTranslationBase), QString(), QString());
  m_pTimeDateDlg = qobject_cast<QDialog*>(form);
  if (m_pTimeDateDlg == nullptr) {
    // The loaded widget is no QDialog, or there is none. Nobody else holds it here, so it is
    // deleted; deleting null does nothing.
    delete form;
    return;
  }
  QDialog* dialog = m_pTimeDateDlg;
  QPalette palette = dialog->palette();
  // The dialog's background role can be something other than Window, so both get the colour.
  // setAutoFillBackground makes Qt paint it.
  palette.setBrush(QPalette::All, dialog->backgroundRole(), QBrush(QColor(30, 95, 191)));
  palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(30, 95, 191)));
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
  CUtility::ReparentDlg(nullptr, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), true);

  m_pTimeDateFrame = Child<QFrame>(m_strTimeDateFrame);
  // The timeline is added through this frame's layout further down, so the frame must have one by
  // then. Zero margins let the timeline fill the frame.
  if (m_pTimeDateFrame != nullptr && m_pTimeDateFrame->layout() == nullptr) {
    auto* frameLayout = new QHBoxLayout(m_pTimeDateFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
  }

  for (int i = 0; i < UI_BUTTON_COUNT; ++i) {
    m_pButtonBox[i] = Child<QWidget>(m_strButtonBox[i]);
    m_pButtonLabel[i] = Child<QLabel>(m_strButtonLabel[i]);
    m_pButton[i] = Child<QPushButton>(m_strButton[i]);
    if (m_pButton[i] != nullptr) m_pButton[i]->installEventFilter(this);
  }
  const bool mayExport =
      CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight), QString(), QString());
  if (m_pButton[UI_BUTTON_EXPORT] != nullptr) {
    // Without the right the click is left unconnected as well as the button hidden. F1 looks at
    // the box, which can still be showing, so a key press may reach the hidden button and must
    // find no handler.
    if (mayExport) {
      connect(m_pButton[UI_BUTTON_EXPORT], &QPushButton::clicked, this, &CTimeSearchView::handleButtonExport);
    } else {
      // The box stays with the button sets; only the button and its label go.
      m_pButton[UI_BUTTON_EXPORT]->hide();
      if (m_pButtonLabel[UI_BUTTON_EXPORT] != nullptr) m_pButtonLabel[UI_BUTTON_EXPORT]->hide();
    }
  }
  using Slot = void (CTimeSearchView::*)();
  // In UI_BUTTON order. Export's entry is null because its connection depends on the right checked
  // above, and the loop below starts after it.
  const Slot handlers[UI_BUTTON_COUNT] = {nullptr,
                                          &CTimeSearchView::handleButtonEnhanced,
                                          &CTimeSearchView::handleButtonLock,
                                          &CTimeSearchView::handleButtonUnlock,
                                          &CTimeSearchView::handleButtonMark,
                                          &CTimeSearchView::handleButtonPlay,
                                          &CTimeSearchView::handleButtonSnapshot,
                                          &CTimeSearchView::handleButtonClose,
                                          &CTimeSearchView::handleButtonMore_Up,
                                          &CTimeSearchView::handleButtonMore_Down};
  for (int i = UI_BUTTON_ENHANCED; i < UI_BUTTON_COUNT; ++i)
    if (m_pButton[i] != nullptr) connect(m_pButton[i], &QPushButton::clicked, this, handlers[i]);

  m_pCameraFilterList = Child<QComboBox>(m_strCameraFilterList);
  if (m_pCameraFilterList != nullptr) m_pCameraFilterList->setMaxVisibleItems(kMaxCameraListItems);
  m_pDateEdit = Child<QDateEdit>(m_strDateEdit);
  m_pTimeEdit = Child<QTimeEdit>(m_strTimeEdit);
  SetUpEdits();

  // A repeating timer: it ticks until eventTimerFired has used up the tries and stops it. The
  // dialog is its parent and deletes it.
  m_pEventTimer = new QTimer(dialog);
  connect(m_pEventTimer, &QTimer::timeout, this, &CTimeSearchView::eventTimerFired);

  if (m_pTimeDateFrame != nullptr) {
    m_pSearchGraph = new CZtSearchDisplay(m_pTimeDateFrame);
    m_pTimeDateFrame->layout()->addWidget(m_pSearchGraph);
  }
  // Kept for the handleNav methods, which look up the neighbour of the focused widget in it.
  m_pChildControls = CDUIWidgetMapper::GetUINavigationTable(dialog);

  // The edits and the timeline drive each other: an edit moves the timeline, and DateTimeChanged
  // comes back to UpdateDateTimeEdits. The circle ends there, since an edit that already shows the
  // value is not set again.
  if (m_pSearchGraph != nullptr) {
    if (m_pTimeEdit != nullptr)
      connect(m_pTimeEdit, &QTimeEdit::timeChanged, m_pSearchGraph, &CZtSearchDisplay::UpdateTime);
    if (m_pDateEdit != nullptr)
      connect(m_pDateEdit, &QDateEdit::dateChanged, m_pSearchGraph, &CZtSearchDisplay::UpdateDate);
    connect(m_pSearchGraph, &CZtSearchDisplay::DateTimeChanged, this, &CTimeSearchView::UpdateDateTimeEdits);
    connect(m_pSearchGraph->GetData(), &CZtSearchData::NewSearchResults, this,
            &CTimeSearchView::OnNewSearchResults);
    // The timeline reports only changes: the edits start at its instant rather than at the form's.
    UpdateDateTimeEdits(m_pSearchGraph->GetSelectedTime(), false);
  }
  if (m_pCameraFilterList != nullptr) {
    // The activated signal comes from a choice by the user, not from setCurrentIndex or a refill.
    // UpdateCameras and updateSearch can therefore rebuild the list without starting the timer
    // behind CameraListSlot.
    connect(m_pCameraFilterList, qOverload<int>(&QComboBox::activated), this,
            &CTimeSearchView::CameraListSlot);
    m_pCameraFilterList->addItems(getCameraNames());
  }

  // A grid of ten columns: the camera list takes columns 0 to 4, the time 5 to 7 and the date 8
  // and 9; the timeline spans the next row, and each button has one column of the last.
  m_pMap = std::make_unique<WidgetMap>();
  if (m_pCameraFilterList != nullptr) m_pMap->add(m_pCameraFilterList, 0, 0, 1, 5);
  if (m_pTimeEdit != nullptr) m_pMap->add(m_pTimeEdit, 0, 5, 1, 3);
  if (m_pDateEdit != nullptr) m_pMap->add(m_pDateEdit, 0, 8, 1, 2);
  if (m_pSearchGraph != nullptr) m_pMap->add(m_pSearchGraph, 1, 0, 1, 10);
  for (int i = 0; i < UI_BUTTON_COUNT; ++i)
    if (m_pButton[i] != nullptr) m_pMap->add(m_pButton[i], 2, i, 1, 1);
  // m_pMap stays the owner and just the raw pointer is handed on, so the map has to live as long
  // as it is in use.
  addWidgetMap(m_pMap.get());
  // Done once the timeline has been made, so that it is already among the dialog's children.
  LMXEventFilter::install(this, dialog);
  LMXEventFilter::installChildren(this, dialog);

  LMXStyle::roundCorners(dialog);
  LMXStyle::setWidgetOpacity(dialog, LMXStyle::Opaque);
  LMXStyle::setChildColorPalettes(dialog, LMXStyle::Translucent);

  // A form without one of the frames leaves that legend out; the others are still made.
  for (size_t i = 0; i < m_pLegendBox.size(); ++i) {
    auto* frame = Child<QFrame>(kLegendFrames[i]);
    if (frame == nullptr) continue;
    m_pLegendBox[i] = new CZtSearchDisplayLegendBox(frame, kLegendTypes[i]);
    m_pLegendBox[i]->setGeometry(frame->rect());
  }

  handleButtonMore(true);
  // Has an effect only if building the form has left it visible; otherwise it returns at once and
  // emits no signal.
  HideDlg();
}

// The operator's formats, again at each showing: they may have changed since.
void CTimeSearchView::SetUpEdits() {
  for (QWidget* edit : {static_cast<QWidget*>(m_pDateEdit), static_cast<QWidget*>(m_pTimeEdit)}) {
    if (edit == nullptr) continue;
    edit->setFont(edit->font());
    // Tells the layout that the edit's preferred size may have changed.
    edit->updateGeometry();
  }
  CDataStore::Instance()->SetUpDateTimeEdits(m_pDateEdit, m_pTimeEdit);
}

// Runs the dialog modally: exec returns once the dialog is hidden. Focus, edits, messages and
// lights are therefore set up before it, since a line after exec would wait until the dialog has
// closed.
void CTimeSearchView::ShowDlg(bool bShowSearchStatus) {
  if (m_pTimeDateDlg == nullptr) return;
  if (m_pSearchGraph != nullptr) {
    m_pSearchGraph->setFocus(Qt::OtherFocusReason);
    m_pSearchGraph->MarkCancel();
  }
  SetUpEdits();
  // OnNewSearchResults disables the list while a search runs, and HideDlg cancels the query. A
  // cancelled search may have left the list disabled, so each showing starts with it usable.
  if (m_pCameraFilterList != nullptr) m_pCameraFilterList->setEnabled(true);
  m_bCameraListHadFocus = false;
  if (bShowSearchStatus) infoBar(QStringLiteral("VIDEO_SEARCH_STATUS"), ARG_NONE, 300.0F);
  UpdateStatus();
  CUtility::ResizeDlg(m_pTimeDateDlg);
  m_playbackSinceLastTimeChange = false;
  // Another run is under way (a caller of a caller): the dialog is up already, and a second exec
  // on it would only nest.
  if (m_pTimeDateDlg->isVisible()) return;
  m_pTimeDateDlg->exec();
}

// Hiding also ends the exec in ShowDlg, so whoever waits in GetTimeDate goes on. The early return
// for a hidden dialog means one showing emits at most one hiding signal.
void CTimeSearchView::HideDlg(bool emit_hiding) {
  if (m_pTimeDateDlg == nullptr || !m_pTimeDateDlg->isVisible()) return;
  infoBar(QString(), ARG_NONE, 0.0F);
  m_pTimeDateDlg->hide();
  SetQuickSearchFlag(false);
  if (m_pSearchGraph != nullptr) {
    m_pSearchGraph->SetSearchUnupdateStatus(true);
    // Cancelled after the dialog is hidden: a late notice then finds it invisible, and
    // OnNewSearchResults puts up no message.
    m_pSearchGraph->CancelQuery();
  }
  if (!emit_hiding) return;
  // isStartTime is what the latest GetTimeDate call asked for, and it decides which of the two
  // signals goes out.
  if (isStartTime)
    emit HidingStartTime();
  else
    emit HidingStopTime();
}

void CTimeSearchView::ToggleVisibility() {
  if (m_pTimeDateDlg != nullptr && m_pTimeDateDlg->isVisible())
    HideDlg();
  else
    ShowDlg(true);
}

// May be called before the form exists, and then builds it. If a form was built but has no
// timeline, Initialize returns at once and the flag is dropped.
void CTimeSearchView::SetQuickSearchFlag(bool quick) {
  if (m_pSearchGraph == nullptr) Initialize(nullptr, nullptr);
  if (m_pSearchGraph != nullptr) m_pSearchGraph->SetQuickSearchFlag(quick);
}

// Brings the dialog back without the search message. Unless the dialog is already up, the handler
// does not return until it is closed again.
void CTimeSearchView::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) == kShowAgainEvent) ShowDlg(false);
}

// Shows the dialog and waits for it to close. An invalid QDateTime means that no time was chosen,
// so callers must test the result.
QDateTime CTimeSearchView::GetTimeDate(bool isStart, bool searchNVRs) {
  isStartTime = isStart;
  // Nothing sets the flag today; it is kept so that a chosen time is handed back once, not twice.
  const auto chosen = [this]() -> QDateTime {
    const bool got = m_bGotTime;
    m_bGotTime = false;
    if (!got || m_pSearchGraph == nullptr) return QDateTime();
    return m_pSearchGraph->GetSelectedTime();
  };
  // A time that is already waiting is handed out without showing the dialog.
  if (m_bGotTime) return chosen();
  if (m_pTimeDateDlg == nullptr) return chosen();
  // Loads the timeline with no single device. If that fails, the dialog is not shown at all.
  if (searchNVRs && m_pSearchGraph != nullptr) {
    m_pSearchGraph->GetData()->ClearConstraints();
    if (!m_pSearchGraph->LoadDevice(nullptr)) return chosen();
  }
  // Set before ShowDlg, which blocks: the buttons that need a finished search are then disabled
  // from the first moment the dialog is seen.
  setLoadingDataFlag(true);
  updateSearch();
  ShowDlg(true);
  return chosen();
}

// Rebuilds two lists that run in parallel: row i of the camera list shows m_deviceNameList[i], and
// m_deviceUIDList[i] is that camera's UDN. Whoever refills the combo box must do it from this
// result, or rows and devices drift apart.
QStringList CTimeSearchView::getCameraNames() {
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  m_deviceNameList.clear();
  m_deviceUIDList.clear();
  QStringList names;
  QStringList udns;
  {
    // The list must not change during the walk. Names and UDNs are collected into local lists, so
    // no device pointer is needed once the lock is released.
    QMutexLocker<QRecursiveMutex> held(store->GetOnlineListMutex());
    for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device == nullptr || device->GetState() == DS_DELETED) continue;
      // When the store gives no type for cameras, this test is skipped and the class test below
      // decides alone.
      if (!type.isEmpty() && !device->GetDeviceType().startsWith(type)) continue;
      if (ClassOf(device) != QLatin1String(kCameraClass) || device->IsDisabled()) continue;
      // Only what the operator may search is offered: the timeline would query it all the same.
      if (!store->CheckAccess(QString::fromLatin1(kSearchRight), QString::fromLatin1(kDeviceUdnAttribute),
                              device->GetUdn()))
        continue;
      names << device->GetName();
      udns << device->GetUdn();
    }
  }
  m_deviceNameList = names;
  m_deviceNameList.sort(Qt::CaseSensitive);
  // Finds the UDN for each sorted name. With names Gate, Dock, Gate and UDNs a, b, c, the sorted
  // order is Dock, Gate, Gate: Dock gives b, the first Gate gives a and is marked, so the second
  // gives c. Unmarked, both would give a.
  for (const QString& name : std::as_const(m_deviceNameList)) {
    const qsizetype at = names.indexOf(name);
    m_deviceUIDList << udns.at(at);
    names[at] = QString::fromLatin1(kProcessed);
  }
  return m_deviceNameList;
}

// Refills the list and reloads the timeline. The row number is read first because clear() resets
// it; an empty list has row -1, which becomes 0 so that the first camera to appear is selected.
void CTimeSearchView::UpdateCameras() {
  // Before the form is built there is no list to refill.
  if (m_pCameraFilterList == nullptr) return;
  const int row = m_pCameraFilterList->currentIndex();
  m_pCameraFilterList->clear();
  m_pCameraFilterList->addItems(getCameraNames());
  m_pCameraFilterList->setCurrentIndex(std::max(row, 0));
  // The value -1 means the selected row, without search messages: a device notice was not asked
  // for by the user.
  CameraLoadSearch(-1);
}

// The device itself is not looked at. One change can shift the sorted rows and the UDNs paired
// with them, so each notice rebuilds the whole list.
void CTimeSearchView::DeviceOnline(COnlineDeviceObj* /*device*/) { UpdateCameras(); }

void CTimeSearchView::DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) {
  UpdateCameras();
}

void CTimeSearchView::DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) { UpdateCameras(); }

// The search waits for kCameraTicks ticks, and another choice starts the wait again. Someone
// stepping quickly through the list thus causes one search, for the row selected when the wait
// ends.
void CTimeSearchView::CameraListSlot(int /*index*/) { startEventTimer(TIMER_EVENT_CAMERA, kCameraTicks); }

// Searches the camera of a row. A valid index is used as given; any other value means the selected
// row. Of those, -1 also silences the messages in OnNewSearchResults, while -2, used by the timer,
// keeps them.
void CTimeSearchView::CameraLoadSearch(int index) {
  m_bHideStatusInfo = index == -1;
  if (index < 0 || index >= m_deviceUIDList.size())
    index = m_pCameraFilterList != nullptr ? m_pCameraFilterList->currentIndex() : -1;
  // Reached with an empty list or no selection; the timeline keeps what it has.
  if (index < 0 || index >= m_deviceUIDList.size()) return;
  try {
    CDataStore* store = CDataStore::Instance();
    // Held over both the lookup and the load, so that the list cannot change while the device
    // found in it is in use.
    QMutexLocker<QRecursiveMutex> held(store->GetOnlineListMutex());
    COnlineDeviceObj* device = store->FindOnlineDevice(m_deviceUIDList.at(index));
    if (device == nullptr || m_pSearchGraph == nullptr) return;
    // Limits set for an earlier search must not narrow the one for this camera.
    m_pSearchGraph->GetData()->ClearConstraints();
    m_pSearchGraph->SetSearchUnupdateStatus(true);
    m_pCurrentDevice = device;
    m_pSearchGraph->LoadDevice(device);
    setLoadingDataFlag(true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Refills the list and selects the camera of the current media tile. With no such camera it falls
// back to the first row.
void CTimeSearchView::updateSearch() {
  if (m_pTimeDateDlg == nullptr || m_pSearchGraph == nullptr || m_pCameraFilterList == nullptr) return;
  m_pCameraFilterList->clear();
  m_pCameraFilterList->addItems(getCameraNames());
  m_pCameraFilterList->adjustSize();
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* tile = store->GetCurrentMediaWidget();
  COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
  QString cameraName;
  bool haveCamera = false;
  if (device != nullptr && ClassOf(device) == QLatin1String(kRecorderClass)) {
    // A recorder's tile shows a camera's recording: the camera is its stream's source.
    if (StreamParameters* parameters = device->GetStreamParameters()) {
      std::string udn;
      std::string service;
      parameters->GetSourceURI(udn, service);
      // The parameters are released as soon as the source is read; the two strings are this
      // function's own.
      parameters->Release(-1);
      QMutexLocker<QRecursiveMutex> held(store->GetOnlineListMutex());
      if (COnlineDeviceObj* camera = store->FindOnlineDevice(QString::fromStdString(udn))) {
        cameraName = camera->GetName();
        haveCamera = true;
      }
    }
  } else if (device != nullptr) {
    cameraName = device->GetName();
    haveCamera = true;
  }
  if (haveCamera) {
    // A camera that is not offered, for example because the operator may not search it, is not
    // found: indexOf gives -1 and no row is selected.
    m_pCameraFilterList->setCurrentIndex(static_cast<int>(m_deviceNameList.indexOf(cameraName)));
    return;
  }
  // With an empty list this does nothing, as CameraLoadSearch finds no valid row.
  CameraLoadSearch(0);
}

// Called while a search runs, with done false, and again at its end. It locks the camera list
// meanwhile, updates the buttons and keeps the information bar in step.
void CTimeSearchView::OnNewSearchResults(bool done, int count) {
  // Acts on a change of state only. A disabled widget loses the focus, so reading hasFocus again
  // at a second progress notice would overwrite the remembered true with false, and the focus
  // would not be given back.
  if (m_pCameraFilterList != nullptr && done != m_pCameraFilterList->isEnabled()) {
    if (!done) {
      m_bCameraListHadFocus = m_pCameraFilterList->hasFocus();
      m_pCameraFilterList->setEnabled(false);
    } else {
      m_pCameraFilterList->setEnabled(true);
      if (m_bCameraListHadFocus) {
        m_pCameraFilterList->setFocus(Qt::OtherFocusReason);
        m_bCameraListHadFocus = false;
      }
    }
  }
  // A notice with count 0 leaves the loading flag as it was.
  if (count != 0) setLoadingDataFlag(!done);
  if (m_bHideStatusInfo || m_pTimeDateDlg == nullptr || !m_pTimeDateDlg->isVisible()) {
    infoBar(QString(), ARG_NONE, 0.0F);
    // The block set by TIMER_EVENT_LOAD is lifted by the final notice and not before, so the
    // message on the bar survives the whole silent reload.
    if (done) m_bBlockInfoBarUpdates = false;
    return;
  }
  if (!done) {
    infoBar(QStringLiteral("VIDEO_SEARCH_STATUS"), ARG_NONE, 300.0F);
    return;
  }
  if (count != 0)
    infoBar(QStringLiteral("VIDEO_SEARCH_DONE"), ARG_NONE, 1.0F);
  else
    infoBar(QStringLiteral("LMX_NO_RESULTS"), ARG_NONE, 2.5F);
  // Cleared after the message above, so a blocked bar ignores that one too and keeps its text.
  m_bBlockInfoBarUpdates = false;
}

// Replaces the bar's message, or closes it when msg is null. Calls made while updates are blocked
// are dropped, not kept for later.
void CTimeSearchView::infoBar(const QString& msg, ARG_TYPE argType, float timeOutFactor) {
  if (m_bBlockInfoBarUpdates) return;
  if (msg.isNull()) {
    if (m_infoBar != LMXInfoBar::INVALID_INFO_BAR_ID) LMXInfoBar::close(m_infoBar);
    m_infoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
    return;
  }
  m_infoBarMsg = msg;
  QString text = Translated(msg);
  // Longer texts stay longer: 20 characters get the minimum of 3, and 50 characters get 5. The
  // factor then scales this and the fraction is cut: 3 with factor 2.5 gives 7, and with factor
  // 300 it gives 900, enough to last until the next message.
  double seconds = std::max(3.0, 0.1 * static_cast<double>(text.length()));
  if (argType == ARG_DATETIME) {
    if (m_pSearchGraph != nullptr) {
      // The timeline's instant is in UTC; the operator reads it in local time and in the
      // configured format.
      const QDateTime local = m_pSearchGraph->GetSelectedTimeUTC().toLocalTime();
      text = text.arg(local.toString(CDataStore::Instance()->GetDateTimeFormat()), 0, QLatin1Char(' '));
    }
    seconds *= 2.5;
  }
  // One entry per dialog: the new text takes the old one's place.
  if (m_infoBar != LMXInfoBar::INVALID_INFO_BAR_ID) LMXInfoBar::close(m_infoBar);
  m_infoBar = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, text, kInfoBarPriority,
                                        static_cast<int>(seconds * static_cast<double>(timeOutFactor)));
}

// A hidden button is disabled as well. UpdateStatus relies on this: of the buttons that share a
// key, the one not showing does not light it.
void CTimeSearchView::setButtonState(UI_BUTTON button, bool show, bool enable) {
  if (m_pButtonBox[button] != nullptr) m_pButtonBox[button]->setVisible(show);
  if (m_pButton[button] != nullptr) m_pButton[button]->setEnabled(show && enable);
}

// Sets both button sets from the current state. Close belongs to neither set and is not touched.
void CTimeSearchView::displayButtons() {
  if (m_pSearchGraph == nullptr) return;
  // Lock and Unlock take turns in one place. Inside a locked interval Unlock is shown, except
  // while marking, when Lock stays.
  const bool showLock = m_pSearchGraph->isMarking() || !m_bInLockedInterval;
  QDateTime slider = m_pSearchGraph->GetSelectedTimeUTC();
  // Play and Mark depend on a recorded interval at the selected instant rather than on the search
  // being finished, so they can be used while results are still coming in.
  const bool haveVideo = m_pSearchGraph->GetData()->GetIntervalUTC(slider) != nullptr;
  const bool first = m_bShowFirstButtonSet;
  const bool idle = !m_bLoadingData;
  setButtonState(UI_BUTTON_EXPORT, first, idle);
  setButtonState(UI_BUTTON_LOCK, showLock && first, idle);
  setButtonState(UI_BUTTON_UNLOCK, !showLock && first, idle);
  setButtonState(UI_BUTTON_PLAY, first, haveVideo);
  setButtonState(UI_BUTTON_MORE_DOWN, first, true);
  setButtonState(UI_BUTTON_ENHANCED, !first, idle);
  setButtonState(UI_BUTTON_MARK, !first, haveVideo);
  setButtonState(UI_BUTTON_SNAPSHOT, !first, true);
  setButtonState(UI_BUTTON_MORE_UP, !first, true);
  // Comes last because the console lights follow the enabled states set above.
  UpdateStatus();
}

// Updates the buttons at once: Export, Lock, Unlock and Enhanced are enabled only while nothing is
// loading.
void CTimeSearchView::setLoadingDataFlag(bool loading) {
  m_bLoadingData = loading;
  displayButtons();
}

void CTimeSearchView::handleButtonMore(bool showFirstSet) {
  m_bShowFirstButtonSet = showFirstSet;
  displayButtons();
  // The More button just pressed disappears with its set, so the focus moves to the one that is
  // now showing.
  if (!activateButtonIfVisible(UI_BUTTON_MORE_DOWN)) activateButtonIfVisible(UI_BUTTON_MORE_UP);
  if (m_pSearchGraph != nullptr) m_pSearchGraph->MarkCancel();
}

// Tests isHidden rather than isVisible: a box that was told to show counts even while the dialog
// itself is not up, as when Initialize picks the first set.
bool CTimeSearchView::activateButtonIfVisible(UI_BUTTON button) {
  if (m_pButtonBox[button] == nullptr || m_pButtonBox[button]->isHidden()) return false;
  if (m_pButton[button] != nullptr) m_pButton[button]->setFocus(Qt::OtherFocusReason);
  return true;
}

void CTimeSearchView::UpdateDateTimeEdits(const QDateTime& newDateTime, bool inLockedInterval) {
  if (m_pTimeEdit != nullptr && m_pTimeEdit->time() != newDateTime.time())
    m_pTimeEdit->setTime(newDateTime.time());
  if (m_pDateEdit != nullptr && m_pDateEdit->date() != newDateTime.date())
    m_pDateEdit->setDate(newDateTime.date());
  // Stored before displayButtons, which chooses between Lock and Unlock by it.
  m_bInLockedInterval = inLockedInterval;
  displayButtons();
}

// There is one timer and one pending event: a new event replaces the one still waiting, and its
// first tick comes a full period from now.
void CTimeSearchView::startEventTimer(TIMER_EVENT event, int tries) {
  m_timerEventType = event;
  m_timerEventTries = tries;
  if (m_pEventTimer != nullptr) m_pEventTimer->start(kTimerPeriodMs);
}

// Counts down first, so an event started with 3 tries sees 2, 1 and 0. Mark and snapshot run their
// handler at each tick; load and camera wait for the last one.
void CTimeSearchView::eventTimerFired() {
  --m_timerEventTries;
  switch (m_timerEventType) {
    case TIMER_EVENT_MARK:
      // Lifts an earlier block, so that messages put up by the handler are not dropped.
      m_bBlockInfoBarUpdates = false;
      handleTimerMark();
      break;
    case TIMER_EVENT_SNAPSHOT:
      handleTimerSnapshot();
      break;
    case TIMER_EVENT_LOAD:
      if (m_timerEventTries <= 0) {
        // Must precede the load: the notices it brings would otherwise close the message now on
        // the bar. OnNewSearchResults lifts the block when the search is done.
        m_bBlockInfoBarUpdates = true;
        CameraLoadSearch(-1);
      }
      break;
    case TIMER_EVENT_CAMERA:
      if (m_timerEventTries <= 0) CameraLoadSearch(-2);
      break;
    default:
      m_timerEventTries = 0;
      break;
  }
  // Tested after the switch, so a handler that starts a new event with tries left keeps the timer
  // running for it.
  if (m_timerEventTries <= 0) {
    if (m_pEventTimer != nullptr) m_pEventTimer->stop();
    m_timerEventType = TIMER_EVENT_NONE;
  }
}

// Clearing the flag makes a waiting GetTimeDate return an invalid time. The dialog is up when its
// button is clicked, so the toggle hides it.
void CTimeSearchView::handleButtonClose() {
  m_bGotTime = false;
  infoBar(QString(), ARG_NONE, 0.0F);
  ToggleVisibility();
}

// Buttons missing from the form are null entries in m_pButton; without the null test, a null
// object would match one of them.
bool CTimeSearchView::IsButton(const QObject* object) const {
  return object != nullptr && std::find(m_pButton.begin(), m_pButton.end(), object) != m_pButton.end();
}

// True means that the key is used up. For a hidden box it is false, and eventFilter goes on to the
// next button with the same key.
bool CTimeSearchView::clickButtonIfVisible(UI_BUTTON button) {
  if (m_pButtonBox[button] == nullptr || m_pButtonBox[button]->isHidden()) return false;
  fireButtonClickEvent(m_pButton[button]);
  return true;
}

// Rewrites the console lights from the button states: everything off, then the fixed keys, then
// the key of each enabled button, and finally Apply. It does nothing when the HIDManager plugin is
// not there.
void CTimeSearchView::UpdateStatus() {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
  if (plugin == nullptr) return;
  auto* hid = static_cast<HIDManager*>(plugin);
  try {
    for (RK_UINT16 light :
         {static_cast<RK_UINT16>(Ostrel::JogPadOff), static_cast<RK_UINT16>(Ostrel::NumPadOff),
          static_cast<RK_UINT16>(Ostrel::JoyPadOff)})
      hid->ApplyLightTemplate(light);
    for (int key : {static_cast<int>('+'), static_cast<int>('-'), static_cast<int>(Ostrel::Key_Enter)})
      hid->SetLightOn(static_cast<Ostrel::KeyType>(key), kLightOnCode, false);
    // Cleared first, so that a key whose buttons are all disabled does not keep its earlier light.
    for (int key : {Ostrel::Key_Help, Ostrel::Key_Aux, Ostrel::Key_F1, Ostrel::Key_F2, Ostrel::Key_F3,
                    Ostrel::Key_F4, Ostrel::Key_LMenu})
      hid->SetLightOn(static_cast<Ostrel::KeyType>(key), 0, false);
    for (int i = 0; i < UI_BUTTON_COUNT; ++i) {
      if (m_pButton[i] == nullptr || !m_pButton[i]->isEnabled()) continue;
      hid->SetLightOn(static_cast<Ostrel::KeyType>(m_buttonOstrelKey[i]), kButtonLight[i], false);
    }
    hid->SetDeviceBrightness(kBrightness, -1);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Stands after the catch, so the reference is given back when a CRkException cut the work short,
  // too.
  plugin->Release(-1);
}

// Sees the events of the dialog and its children. Focus changes repaint the highlight, Shift with
// an arrow moves the focus, and F1 to F4 click buttons. What is not used up here goes on to
// LMXEventFilter, either directly or through FilterTail.
bool CTimeSearchView::eventFilter(QObject* object, QEvent* event) {
  // While the program is not running, events pass through without touching the widgets.
  if (!CUtility::IsRunning()) return false;
  const int type = static_cast<int>(event->type());
  if (type == QEvent::FocusIn) return handleNavFocusIn(object) || LMXEventFilter::filter(object, event, true);
  if (type == QEvent::FocusOut)
    return handleNavFocusOut(object) || LMXEventFilter::filter(object, event, true);
  if (type == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    // An exact match: with Ctrl or Alt held as well, the arrows are not taken for navigation.
    if (key->modifiers() == Qt::ShiftModifier) {
      bool done = false;
      if (code == Qt::Key_Left) done = handleNavLeft(object);
      if (code == Qt::Key_Up) done = handleNavUp(object);
      if (code == Qt::Key_Right) done = handleNavRight(object);
      if (code == Qt::Key_Down) done = handleNavDown(object);
      if (done) return true;
      return FilterTail(object, event);
    }
    // Both menu keys are treated as one from here on.
    if (code == Ostrel::Key_LMenu) code = Ostrel::Key_RMenu;
    if (code == Qt::Key_Less || code == Qt::Key_Greater || code == Qt::Key_Comma || code == Qt::Key_Period) {
      if (m_pSearchGraph == nullptr) return FilterTail(object, event);
      QKeyEvent step(QEvent::KeyPress, code, key->modifiers(), key->text());
      QCoreApplication::sendEvent(m_pSearchGraph, &step);
      return true;
    }
    if (code == Ostrel::Key_RMenu || (code >= Qt::Key_F1 && code <= Qt::Key_F4)) {
      // With the second set showing, F1 passes over Export, whose box is hidden, and clicks
      // Enhanced. If no button takes the key, it goes to FilterTail.
      for (int i = 0; i < UI_BUTTON_COUNT; ++i)
        if (m_buttonKey[i] == code && clickButtonIfVisible(static_cast<UI_BUTTON>(i))) return true;
    }
    return FilterTail(object, event);
  }
  if (type == kConsoleAxisEvent) return FilterTail(object, event);
  return LMXEventFilter::filter(object, event, true);
}

// Adds the console's jog and shuttle handling for drop-down lists, then passes the event on to
// LMXEventFilter in every case.
bool CTimeSearchView::FilterTail(QObject* object, QEvent* event) {
  // Compares the exact class name, so a class derived from QComboBox does not count; the cast
  // below rests on this test.
  const bool combo = QLatin1String(object->metaObject()->className()) == QLatin1String("QComboBox");
  if (static_cast<int>(event->type()) == kConsoleAxisEvent) {
    const auto* step = static_cast<CKBOneAxisEvent*>(event);
    if (combo && step->value > 0) {
      static_cast<QComboBox*>(object)->showPopup();
      // The open list hears the jog too, so that turning back closes it.
      if (QObject* view = LMXEventFilter::FindChildOfType(object, "QComboBoxListView"))
        view->installEventFilter(this);
    } else if (step->value < 0) {
      // The object may be the open list rather than the combo box, so the box is looked for among
      // its parents.
      if (auto* open = qobject_cast<QComboBox*>(LMXEventFilter::FindParentOfType(object, "QComboBox")))
        open->hidePopup();
    }
    if (!combo && m_pSearchGraph != nullptr && m_pSearchGraph->hasFocus() &&
        step->axis == CKBOneAxisEvent::Jog)
      m_playbackSinceLastTimeChange = false;
  }
  return LMXEventFilter::filter(object, event, true);
}

// From a button, the jog leads to the timeline in either direction; from any other widget,
// LMXEventFilter decides.
bool CTimeSearchView::onJogUp(QObject* object) {
  if (IsButton(object) && m_pSearchGraph != nullptr) {
    m_pSearchGraph->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return LMXEventFilter::onJogUp(object);
}

bool CTimeSearchView::onJogDown(QObject* object) {
  if (IsButton(object) && m_pSearchGraph != nullptr) {
    m_pSearchGraph->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return LMXEventFilter::onJogDown(object);
}

// On the timeline the shuttle zooms. On a button it just moves the focus there, so it takes a
// second movement to zoom.
bool CTimeSearchView::onShuttleDown(QObject* object) {
  if (m_pSearchGraph != nullptr && object == m_pSearchGraph)
    m_pSearchGraph->ZoomIn();
  else if (m_pSearchGraph != nullptr && IsButton(object))
    m_pSearchGraph->setFocus(Qt::OtherFocusReason);
  else
    LMXEventFilter::onShuttleDown(object);
  return true;
}

bool CTimeSearchView::onShuttleUp(QObject* object) {
  if (m_pSearchGraph != nullptr && object == m_pSearchGraph) {
    m_pSearchGraph->ZoomOut();
    return true;
  }
  if (m_pSearchGraph != nullptr && IsButton(object)) {
    m_pSearchGraph->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return LMXEventFilter::onShuttleUp(object);
}

// True even without a neighbour: at the edge of the form the key is still used up and does not
// reach the widget, where Shift with an arrow could extend a selection.
bool CTimeSearchView::Navigate(QObject* /*object*/, QWidget* to) {
  if (to != nullptr) to->setFocus(Qt::OtherFocusReason);
  return true;
}

// This and the three methods below differ only in the direction they look up in the navigation
// table.
bool CTimeSearchView::handleNavLeft(QObject* object) {
  return Navigate(object, CDUIWidgetMapper::FindLeftWidget(m_pTimeDateDlg, object, m_pChildControls));
}

bool CTimeSearchView::handleNavRight(QObject* object) {
  return Navigate(object, CDUIWidgetMapper::FindRightWidget(m_pTimeDateDlg, object, m_pChildControls));
}

bool CTimeSearchView::handleNavUp(QObject* object) {
  return Navigate(object, CDUIWidgetMapper::FindTopWidget(m_pTimeDateDlg, object, m_pChildControls));
}

bool CTimeSearchView::handleNavDown(QObject* object) {
  return Navigate(object, CDUIWidgetMapper::FindBottomWidget(m_pTimeDateDlg, object, m_pChildControls));
}

namespace {
// Colours the frame around the widget, not the widget. An object that is no widget, or whose
// parent is no QFrame, is left alone.
void PaintFrame(QObject* object, const QColor& colour) {
  auto* widget = qobject_cast<QWidget*>(object);
  auto* frame = widget != nullptr ? qobject_cast<QFrame*>(widget->parentWidget()) : nullptr;
  if (frame != nullptr) LMXStyle::setColor(frame, frame->foregroundRole(), colour);
}
}  // namespace

// Returns false so that eventFilter still passes the focus event to LMXEventFilter. Buttons have
// their own highlight; other widgets get a yellow frame.
bool CTimeSearchView::handleNavFocusIn(QObject* object) {
  if (auto* button = qobject_cast<QPushButton*>(object))
    TooglePushButtonFocus(button);
  else
    PaintFrame(object, QColor(255, 255, 0));
  UpdateStatus();
  return false;
}

// Undoes the highlight by setting the frame to a near-white, and again returns false to let the
// event go on.
bool CTimeSearchView::handleNavFocusOut(QObject* object) {
  if (auto* button = qobject_cast<QPushButton*>(object))
    TooglePushButtonFocus(button);
  else
    PaintFrame(object, QColor(255, 250, 250));
  return false;
}
