// SearchGraphTab.cpp: building the quick search into the main window's dock, its preferences and
// toggles, starting a camera's quick search, the console keyboard, and the device notices.
#include "SearchGraphTab.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/Utility.h"
#include "System/ZtSpinBox.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtTabWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace {

constexpr const char* kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";
constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
constexpr const char* kRecorderClass = "COnlineNVRDeviceObj";
constexpr const char* kDockName = "quickSearchDockWidget";
constexpr const char* kFrameName = "quickSearch";
constexpr const char* kTranslationBase = "searchgraphtab";
constexpr const char* kSearchTabName = "searchTab";

// The console keyboard's controls, fixed by its input handling.
constexpr int kButtonDown = 30;
constexpr int kButtonUp = 31;
constexpr int kButtonEnter = 15;
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisZ = 3;

/// Posted to the main widget after the form hides itself in the console style.
constexpr int kResetKeyBoardEvent = 1898;
/// A device came; the tab posts it to itself (nothing handles it).
constexpr int kUpdateViewServicesEvent = 1916;

class CUpdateViewServices : public QEvent {
 public:
  CUpdateViewServices(COnlineDeviceObj* device, bool added)
      : QEvent(static_cast<QEvent::Type>(kUpdateViewServicesEvent)), m_device(device), m_added(added) {}
  COnlineDeviceObj* m_device;
  bool m_added;
};

// The session's two preferences live here; the timelines are told the auto-play one.
std::atomic<int> g_autoQuickSearchOff{0};
std::atomic<int> g_autoPlayOff{0};

// One deflection of the stick gives one key, whichever tab sees it; a 0 on any axis re-arms it.
bool bSent = false;

QString ClassOf(const COnlineDeviceObj* device) {
  return device != nullptr ? CDataStore::Instance()->GetDeviceObjClassName(device) : QString();
}

void PostKey(QObject* to, int key, Qt::KeyboardModifiers modifiers) {
  QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers, QString()));
}

/// The listed camera with the operator's `number`, or null.
COnlineDeviceObj* CameraByNumber(int number) {
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* listMutex = store->GetOnlineListMutex();
  ZtOnlineListLocker held(listMutex);
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  for (COnlineDeviceObj* device = it.toFirst(); device != nullptr; device = ++it) {
    if (device->GetState() == DS_DELETED || ClassOf(device) != QLatin1String(kCameraClass)) continue;
    if (static_cast<COnlineCameraDeviceObj*>(device)->GetCameraNumber() == number) return device;
  }
  return nullptr;
}

/// The session store's device test: only a device it lists, not deleted, is searched.
bool IsValidDevice(COnlineDeviceObj* device) {
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker held(store->GetOnlineListMutex());
  COnlineDeviceObj* listed = store->FindOnlineDevice(device->GetUdn());
  return listed != nullptr && listed->GetState() != DS_DELETED;
}

}  // namespace

int CSearchGraphTab::GetAutoQuickSearchOff() { return g_autoQuickSearchOff.load(); }

void CSearchGraphTab::SetAutoQuickSearchOff(int off) { g_autoQuickSearchOff.store(off); }

int CSearchGraphTab::GetAutoPlayOff() { return g_autoPlayOff.load(); }

void CSearchGraphTab::SetAutoPlayOff(int off) {
  g_autoPlayOff.store(off);
  CZtSearchDisplay::SetAutoPlayOff(off);
}

CSearchGraphTab::CSearchGraphTab() { setObjectName(QStringLiteral("SearchGraphTab")); }

CSearchGraphTab::~CSearchGraphTab() {
  // The plug-in may go, and its library with it, while the timeline's query still runs.
  if (m_pSearchGraph != nullptr) m_pSearchGraph->CancelQuery();
  // The timeline outlives the tab in the main window's tree: it must not keep the copy deleted here.
  if (m_pSearchGraph != nullptr && m_pSearchGraph->GetDevice() == m_deviceCopy.get())
    m_pSearchGraph->SetDevice(nullptr);
}

template <class T>
T* CSearchGraphTab::Child(const char* name) {
  if (m_pQuickSearch == nullptr) return nullptr;
  return qobject_cast<T*>(SlotGetChildObject(m_pQuickSearch, QString::fromLatin1(name)));
}

void CSearchGraphTab::CreateSearchTab(QWidget* mainWidget, QWidget* tabWidget) {
  if (tabWidget != nullptr &&
      QLatin1String(tabWidget->metaObject()->className()) == QLatin1String("CZtTabWidget")) {
    m_pTabWidget = static_cast<CZtTabWidget*>(tabWidget);
    connect(m_pTabWidget, &CZtTabWidget::currentChanged, this, &CSearchGraphTab::TabChanged,
            Qt::UniqueConnection);
  }
  if (mainWidget == nullptr ||
      QLatin1String(mainWidget->metaObject()->className()) != QLatin1String("QMainWindow"))
    return;
  m_pMainWidget = mainWidget;
  mainWidget->installEventFilter(this);
  m_pQuickSearchFrame = mainWidget->findChild<QWidget*>(QLatin1String(kFrameName));
  if (m_pQuickSearchFrame == nullptr) return;
  // Built once: a second call finds the form in place.
  if (m_pQuickSearch != nullptr) return;
  m_pQuickSearch = SlotLoadDialog(QString::fromLatin1(m_strQuickSearchDlgUI), mainWidget,
                                  QString::fromLatin1(m_strQuickSearchDlgName),
                                  QString::fromLatin1(kTranslationBase), QString(), QString());
  if (m_pQuickSearch == nullptr) return;
  m_pQuickSearch->setParent(m_pQuickSearchFrame);
  m_pQuickSearch->installEventFilter(this);
  // The alarm tab may have put its page into the frame first: the form goes below it, in the same
  // layout, rather than taking the page's place.
  auto* frameLayout = qobject_cast<QBoxLayout*>(m_pQuickSearchFrame->layout());
  if (frameLayout == nullptr) {
    delete m_pQuickSearchFrame->layout();
    frameLayout = new QVBoxLayout(m_pQuickSearchFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
  }
  frameLayout->addWidget(m_pQuickSearch);
  m_pQuickSearch->show();
  m_pQuickSearchFrame->show();

  m_pSearchBox = Child<QWidget>(m_strSearchBox);
  if (m_pSearchBox == nullptr) return;
  delete m_pSearchBox->layout();
  auto* graphLayout = new QHBoxLayout(m_pSearchBox);
  graphLayout->setContentsMargins(0, 0, 0, 0);
  graphLayout->setSpacing(0);
  m_pSearchGraph = new CZtSearchDisplay(m_pSearchBox);
  graphLayout->addWidget(m_pSearchGraph);
  connect(m_pSearchGraph, &CZtSearchDisplay::NewDevice, this, &CSearchGraphTab::UpdateDisplayName);
  connect(m_pSearchGraph, &CZtSearchDisplay::ScaleChanged, this, &CSearchGraphTab::UpdateZoomButtons);
  if (m_pPlayBtnTimer == nullptr) {
    m_pPlayBtnTimer = new QTimer(this);
    connect(m_pPlayBtnTimer, &QTimer::timeout, this, &CSearchGraphTab::PlayBtnTimerSlot);
  }

  m_pPlay = Child<QPushButton>(m_strPlayBtn);
  if (m_pPlay != nullptr) connect(m_pPlay, &QPushButton::clicked, this, &CSearchGraphTab::SlotPlayClicked);
  if (auto* exportMgr = Child<QPushButton>(m_strExportMgrBtn)) {
    connect(exportMgr, &QPushButton::clicked, this, &CSearchGraphTab::SlotExportMgr);
    if (!CDataStore::Instance()->CheckAccess(QLatin1String(kExportRight), QString(), QString()))
      exportMgr->hide();
  }
  m_pExport = Child<QPushButton>(m_strExportBtn);
  if (m_pExport != nullptr) m_pExport->hide();
  m_pZoomIn = Child<QPushButton>(m_strZoomInBtn);
  if (m_pZoomIn != nullptr)
    connect(m_pZoomIn, &QPushButton::clicked, m_pSearchGraph, &CZtSearchDisplay::ZoomIn);
  m_pZoomOut = Child<QPushButton>(m_strZoomOutBtn);
  if (m_pZoomOut != nullptr)
    connect(m_pZoomOut, &QPushButton::clicked, m_pSearchGraph, &CZtSearchDisplay::ZoomOut);
  m_pCameraLabel = Child<QLabel>(m_strCameraLabel);
  m_pPrevResultBtn = Child<QPushButton>(m_strPrevResultBtn);
  if (m_pPrevResultBtn != nullptr)
    connect(m_pPrevResultBtn, &QPushButton::clicked, this, &CSearchGraphTab::PrevResultBtnClicked);
  m_pNextResultBtn = Child<QPushButton>(m_strNextResultBtn);
  if (m_pNextResultBtn != nullptr)
    connect(m_pNextResultBtn, &QPushButton::clicked, this, &CSearchGraphTab::NextResultBtnClicked);
  m_pAutoQSBtn = Child<QPushButton>(m_strAutoQSBtn);
  if (m_pAutoQSBtn != nullptr)
    connect(m_pAutoQSBtn, &QPushButton::clicked, this, &CSearchGraphTab::AutoQuickSearchBtnClicked);
  m_pRefreshQSBtn = Child<QPushButton>(m_strRefreshQSBtn);
  if (m_pRefreshQSBtn != nullptr)
    connect(m_pRefreshQSBtn, &QPushButton::clicked, this, &CSearchGraphTab::RefreshBtnClicked);
  m_pAutoPlayBtn = Child<QPushButton>(m_strAutoPlayBtn);
  if (m_pAutoPlayBtn != nullptr)
    connect(m_pAutoPlayBtn, &QPushButton::clicked, this, &CSearchGraphTab::AutoPlayBtnClicked);
  if (auto* formBox = Child<QSpinBox>(m_strCameraNumSB)) {
    // The keypad handling of the dialog bases knows the console's box by its class.
    m_pCameraNumSB = new CZtSpinBox(formBox, m_strCameraNumSB);
    connect(m_pCameraNumSB, &QSpinBox::valueChanged, this, &CSearchGraphTab::CameraNumChanged);
    m_pCameraNumSB->installEventFilter(this);
  }
  for (QPushButton* button : {m_pPlay.data(), m_pExport.data(), m_pZoomIn.data(), m_pZoomOut.data()}) {
    if (button != nullptr) button->installEventFilter(this);
  }
  m_pSearchGraph->SetPrevNextResultBtn(m_pPrevResultBtn, m_pNextResultBtn);

  const auto tip = [this](QString& text, const char* key) {
    if (text.isEmpty())
      text = SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
  };
  tip(m_strDisableAQSTxtTr, m_strDisableAQSTxt);
  tip(m_strEnableAQSTxtTr, m_strEnableAQSTxt);
  tip(m_strDisableAPlayTxtTr, m_strDisableAPlayTxt);
  tip(m_strEnableAPlayTxtTr, m_strEnableAPlayTxt);

  LoadPreferences();
  ShowAutoQuickSearch();
  ShowAutoPlay();

  m_pCloseBtn = Child<QPushButton>(m_strCloseButton);
  if (m_pCloseBtn != nullptr) {
    m_pCloseBtn->installEventFilter(this);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &CSearchGraphTab::CloseDUIDlgSlot);
  }
}

void CSearchGraphTab::LoadPreferences() {
  CDataStore* store = CDataStore::Instance();
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("DMAbstract");
    if (plugin != nullptr) {
      auto* dm = static_cast<IDMAbstract*>(plugin);
      const QString user = store->GetPreferences()->GetUserName();
      QString value;
      dm->GetUserAttributeValue(user, QStringLiteral("auto_quicksearch"), &value);
      if (!value.isEmpty()) SetAutoQuickSearchOff(value.toInt());
      value.clear();
      dm->GetUserAttributeValue(user, QStringLiteral("auto_play"), &value);
      if (!value.isEmpty()) SetAutoPlayOff(value.toInt());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

void CSearchGraphTab::SetToggle(QPushButton* button, bool on, const char* onIcon, const char* offIcon,
                                const QString& onTip, const QString& offTip) {
  if (button == nullptr) return;
  button->setChecked(on);
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(on ? onIcon : offIcon), pixmap);
  button->setIcon(QIcon(pixmap));
  button->setIconSize(pixmap.size());
  button->setToolTip(on ? onTip : offTip);
}

// On, the tooltip offers to switch it off, and the other way round.
void CSearchGraphTab::ShowAutoQuickSearch() {
  SetToggle(m_pAutoQSBtn, GetAutoQuickSearchOff() == 0, ENABLE_AUTO_QUICKSEARCH_PNG,
            DISABLE_AUTO_QUICKSEARCH_PNG, m_strDisableAQSTxtTr, m_strEnableAQSTxtTr);
}

void CSearchGraphTab::ShowAutoPlay() {
  SetToggle(m_pAutoPlayBtn, GetAutoPlayOff() == 0, ENABLE_AUTO_PLAY_PNG, DISABLE_AUTO_PLAY_PNG,
            m_strDisableAPlayTxtTr, m_strEnableAPlayTxtTr);
}

void CSearchGraphTab::AutoQuickSearchBtnClicked() {
  if (m_pAutoQSBtn == nullptr) return;
  SetAutoQuickSearchOff(m_pAutoQSBtn->isChecked() ? 0 : 1);
  ShowAutoQuickSearch();
}

void CSearchGraphTab::AutoPlayBtnClicked() {
  if (m_pAutoPlayBtn == nullptr) return;
  SetAutoPlayOff(m_pAutoPlayBtn->isChecked() ? 0 : 1);
  ShowAutoPlay();
}

void CSearchGraphTab::DisableAutoPlayBtn() {
  if (m_pAutoPlayBtn == nullptr || !m_pAutoPlayBtn->isChecked()) return;
  SetAutoPlayOff(1);
  ShowAutoPlay();
}

void CSearchGraphTab::PrevResultBtnClicked() {
  if (m_pSearchGraph != nullptr) m_pSearchGraph->PrevResultBtnClicked();
  DisableAutoPlayBtn();
}

void CSearchGraphTab::NextResultBtnClicked() {
  if (m_pSearchGraph != nullptr) m_pSearchGraph->NextResultBtnClicked();
  DisableAutoPlayBtn();
}

void CSearchGraphTab::StartQuickSearch(COnlineDeviceObj* device) {
  if (device == nullptr || m_pSearchGraph == nullptr) return;
  if (!IsValidDevice(device)) return;
  if (GetAutoQuickSearchOff() != 0) return;
  COnlineDeviceObj* current = m_pSearchGraph->GetDevice();
  if (m_bQuickSearchOff) return;
  if (current != nullptr && current->GetUdn() == device->GetUdn()) return;
  if (!CDataStore::Instance()->CheckAccess(QLatin1String(IZtMediaWidget::kSearchPlaybackToken),
                                           QLatin1String(IZtMediaWidget::kDeviceUdnAttribute),
                                           device->GetUdn()))
    return;
  m_pSearchGraph->ReleaseDevice(false);
  m_pSearchGraph->SetDevice(nullptr);
  m_deviceCopy.reset(device->Clone());
  m_pSearchGraph->SetDevice(m_deviceCopy.get());
  QueryShownCamera();
  RaiseDock();
}

void CSearchGraphTab::QueryShownCamera() {
  m_pSearchGraph->SetAutoStartFlag(true);
  m_pSearchGraph->InitDevice(false);
  m_pSearchGraph->SetAutoStartFlag(false);
}

void CSearchGraphTab::RaiseDock() {
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr || (main->windowState() & Qt::WindowFullScreen) != 0) return;
  auto* dock = main->findChild<QDockWidget*>(QLatin1String(kDockName));
  if (dock == nullptr || (!dock->isFloating() && dock->isHidden())) return;
  dock->show();
  dock->raise();
}

void CSearchGraphTab::CameraNumChanged() {
  if (m_pCameraNumSB == nullptr || m_bIgnoreCameraNumChange) return;
  COnlineDeviceObj* camera = CameraByNumber(m_pCameraNumSB->value());
  if (camera != nullptr) StartQuickSearch(camera);
}

void CSearchGraphTab::SetQuickSearchCameraNumFocus(int cameraNumber) {
  if (m_pCameraNumSB == nullptr) return;
  if (cameraNumber != -1) m_pCameraNumSB->setValue(cameraNumber);
  m_pCameraNumSB->setFocus(Qt::OtherFocusReason);
  if (QLineEdit* edit = m_pCameraNumSB->findChild<QLineEdit*>()) edit->end(false);
}

void CSearchGraphTab::UpdateDisplayName(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  QString name = device->GetName();
  if (name.size() > kMaxDisplayName)
    name = name.left(kNameHead) + QStringLiteral(" ... ") + name.right(kNameTail);
  if (m_pCameraLabel != nullptr) {
    m_pCameraLabel->setText(name);
    m_pCameraLabel->adjustSize();
  }
  if (m_pCameraNumSB != nullptr && ClassOf(device) == QLatin1String(kCameraClass)) {
    m_bIgnoreCameraNumChange = true;
    m_pCameraNumSB->setValue(static_cast<COnlineCameraDeviceObj*>(device)->GetCameraNumber());
    m_bIgnoreCameraNumChange = false;
  }
}

void CSearchGraphTab::RefreshBtnClicked() {
  if (m_pRefreshQSBtn == nullptr || m_pSearchGraph == nullptr || m_pSearchGraph->GetDevice() == nullptr)
    return;
  QueryShownCamera();
}

void CSearchGraphTab::UpdateZoomButtons(TIMESCALE scale) {
  if (m_pZoomOut != nullptr) m_pZoomOut->setEnabled(scale != TIMESCALE_YEARS);
  if (m_pZoomIn != nullptr) m_pZoomIn->setEnabled(scale != TIMESCALE_SECONDS);
}

void CSearchGraphTab::ShowDlg() {
  if (m_pQuickSearch != nullptr) m_pQuickSearch->show();
}

void CSearchGraphTab::HideDlg() {
  if (m_pQuickSearch == nullptr) return;
  m_pQuickSearch->hide();
  QWidget* main = CUtility::MainWidget();
  if (main != nullptr && CDataStore::Instance()->GetPreferences()->IsDUIStyle())
    QCoreApplication::postEvent(main, new QEvent(static_cast<QEvent::Type>(kResetKeyBoardEvent)));
}

void CSearchGraphTab::CloseDUIDlgSlot() { HideDlg(); }

void CSearchGraphTab::SetTabEnabledFlag() {
  if (m_pTabWidget != nullptr) static_cast<void>(CUtility::IsRunning());
}

void CSearchGraphTab::TabChanged(QWidget* widget) {
  if (widget != nullptr && widget->objectName() == QLatin1String(kSearchTabName)) ShowListView();
}

// The console never builds the view stack or its two buttons: both return at once there.
void CSearchGraphTab::ShowGraphView() {
  if (m_pSearchTab == nullptr) return;
  m_pSearchTab->setCurrentIndex(0);
}

void CSearchGraphTab::ShowListView() {
  if (m_pSearchTab == nullptr) return;
  m_pSearchTab->setCurrentIndex(1);
}

void CSearchGraphTab::SlotClearExportMarkers() {
  if (m_pSearchGraph != nullptr && m_pSearchGraph->GetData() != nullptr)
    m_pSearchGraph->GetData()->ClearExportIntervals();
}

bool CSearchGraphTab::NumberBoxKeeps(const QKeyEvent& key) {
  // Shortcuts of the text in it: select all, copy, paste, undo.
  if ((key.modifiers() & Qt::ControlModifier) != 0) return true;
  const int k = key.key();
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return true;
  switch (k) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// The box takes the keys that type or edit a number. Any other ends the entry: the keyboard goes
// back to the main window, and the key goes on to it, so that the menu key, the soft keys and the
// rest act as they do without the box, unless it only ended the entry (Return, Enter, Escape),
// which the main window would take as its own command (Return toggles PTZ control).
bool CSearchGraphTab::NumberBoxKey(QKeyEvent* key) {
  if (NumberBoxKeeps(*key)) return false;
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr || m_pCameraNumSB == nullptr) return false;
  // A number typed but not yet taken is taken now, as the box does when it loses the keyboard.
  m_pCameraNumSB->interpretText();
  main->activateWindow();
  main->setFocus(Qt::OtherFocusReason);
  const int k = key->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
    key->accept();
    return true;
  }
  // The event itself, so that a console key keeps the device it came from.
  QCoreApplication::sendEvent(main, key);
  // Whatever the main window made of it, it is not passed up from the box as well: an ignored key
  // would climb the box's parents to the main window a second time.
  key->accept();
  return true;
}

bool CSearchGraphTab::eventFilter(QObject* object, QEvent* event) {
  const int type = event->type();
  if (type == QEvent::KeyPress && object == m_pCameraNumSB)
    return NumberBoxKey(static_cast<QKeyEvent*>(event));
  if (type == QEvent::KeyPress) return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    if (QLatin1String(object->metaObject()->className()) == QLatin1String("QPushButton"))
      TooglePushButtonFocus(static_cast<QPushButton*>(object));
    return false;
  }
  if (type == ZtGuiEvent::kConsoleButton) {
    const auto* button = static_cast<CGKBDBtnEvent*>(event);
    int key = 0;
    if (button->iControlID == kButtonDown)
      key = Qt::Key_Down;
    else if (button->iControlID == kButtonUp)
      key = Qt::Key_Up;
    else if (button->iControlID == kButtonEnter)
      key = Qt::Key_Enter;
    else
      return false;
    if (button->iValue == 1) PostKey(object, key, Qt::NoModifier);
    return true;
  }
  if (type == ZtGuiEvent::kConsoleAxis) {
    const auto* axis = static_cast<CGKBDAxisEvent*>(event);
    if (axis->axis != kAxisX && axis->axis != kAxisY && axis->axis != kAxisZ) return false;
    if (axis->value == 0) {
      bSent = false;
      return true;
    }
    // The vertical axis runs against the other two.
    const bool forward = axis->axis == kAxisY ? axis->value < 0 : axis->value > 0;
    if (!bSent) PostKey(object, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    bSent = true;
    return true;
  }
  return false;
}

void CSearchGraphTab::DeviceOnline(COnlineDeviceObj* device) {
  if (m_pSearchGraph == nullptr || device == nullptr) return;
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, true));
  if (m_pSearchGraph->GetData() != nullptr) m_pSearchGraph->GetData()->DeviceOnline(device);
}

void CSearchGraphTab::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  if (m_pSearchGraph == nullptr || device == nullptr) return;
  if (m_pSearchGraph->GetData() != nullptr) m_pSearchGraph->GetData()->DeviceOffline(device, deleted);
}

void CSearchGraphTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (state != MODIFIED_STATE_DM || device == nullptr) return;
  if (device->GetState() == ONLINE)
    DeviceOnline(device);
  else
    DeviceOffline(device, false);
}

void CSearchGraphTab::DeviceListUpdated(ZT_DEVICE_TYPES types) {
  if (types != ZT_ALL_TYPES && types != ZT_NVR_TYPE) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  try {
    {
      ZtOnlineListLocker held(listMutex);
      it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
      it->toFirst();
    }
    while (true) {
      // Each entry under the list mutex, handed on under it too; released between entries.
      ZtOnlineListLocker held(listMutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      if (device->GetState() != DS_DELETED && ClassOf(device) == QLatin1String(kRecorderClass))
        DeviceOnline(device);
      ++(*it);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  {
    // The iterator leaves the list's register under its mutex.
    ZtOnlineListLocker held(listMutex);
    it.reset();
  }
  QApplication::restoreOverrideCursor();
}
