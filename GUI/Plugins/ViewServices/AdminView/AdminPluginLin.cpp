// AdminPluginLin.cpp: the administration dialog: loading, tabs by right, Apply, OK, Cancel, the
// check of the tab left and the camera given back on closing.
#include "AdminPluginLin.h"
#include "ConfigureIPCameraThread.h"

#include "AdminCommon.h"
#include "AdminPlugin.h"

#include "System/DataStore.h"
#include "System/InfoBar.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

// InitializeDlg starts from this form and replaces it with one of the next two when the helper
// reports NTSC or PAL.
const char* const CAdminPluginLin::m_strAdminUI = "LMXAdminDlg.ui";
const char* const CAdminPluginLin::m_strAdminUINTSC = "LMXAdminDlgNTSC.ui";
const char* const CAdminPluginLin::m_strAdminUIPAL = "LMXAdminDlgPAL.ui";
const char* const CAdminPluginLin::m_strOKButton = "AdminOkButton";
const char* const CAdminPluginLin::m_strCancelBtn = "cancelButton";
const char* const CAdminPluginLin::m_strVkpBtn = "vkpBtn";
const char* const CAdminPluginLin::m_strAdminApplyBtn = "adminApplyBtn";
const char* const CAdminPluginLin::pszLoadingString = "ADMIN_LOADING_SETUP";

// InitializeTabs asks the session store for these rights. Without one, its page is not built,
// except for the monitor wall right, whose absence only makes the monitor page read-only. The text
// has to match the store's spelling exactly.
const char* const CAdminPluginLin::kSysRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgGet";
const char* const CAdminPluginLin::kScheduleRight =
    "urn:schemas-varno-com#action#NetworkVideoRecorder#RecordingSchedule#QuerySchedule";
const char* const CAdminPluginLin::kMonitorWallRight =
    "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration";
const char* const CAdminPluginLin::kUserRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#UserAndRole#UserGetAll";
const char* const CAdminPluginLin::kSysLogRight =
    "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#Query";

const char* const CAdminPluginLin::kDevicesPlugin = "AdminDevicePlugin";

// One list guards four pages: cameras, alarms, relays and devices. It is handed whole to
// HasListAccess, which decides how the entries combine.
QStringList CAdminPluginLin::DeviceListRight() {
  return {QStringLiteral(
              "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue"),
          QStringLiteral("urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"),
          QStringLiteral("urn:schemas-varno-com#action#Camera#MotionDetection#GetEnabled"),
          QStringLiteral("urn:schemas-varno-com#action#Camera#AudioOutput#GetConfiguration"),
          QStringLiteral("urn:schemas-varno-com#action#Alarm#AlarmControl#GetConfiguration"),
          QStringLiteral("urn:schemas-varno-com#action#Relay#RelayControl#GetConfiguration")};
}

namespace {
// The form is narrower than the names of all its pages, and lower than its tallest page: the
// dialog widens by what the tab bar lacks and grows by what the tallest page lacks, as far as the
// screen allows, instead of the bar hiding its last tabs behind scroll arrows and a page laying its
// fields over one another. The form's own minimum size rules the dialog's, so the dialog is resized
// itself.
void FitDialogToTabs(QTabWidget* tabs) {
  const QTabBar* bar = tabs->tabBar();
  if (bar->count() == 0) return;
  QWidget* window = tabs->window();
  // Measured in the style sheet's font, and the room around the tab widget from a dialog laid out
  // down to it.
  window->ensurePolished();
  // Built from the window inwards by prepending each parent, because an inner layout can only be
  // worked out once the outer one has given it its size.
  QList<QWidget*> chain;
  for (QWidget* w = tabs->parentWidget(); w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
    chain.prepend(w);
  for (QWidget* w : chain)
    if (w->layout() != nullptr) w->layout()->activate();
  // The room the bar needs to show every tab, plus the tab widget's frame on both sides.
  const int wanted =
      bar->sizeHint().width() + 2 * tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
  // Whatever surrounds the tab widget is kept: with a window of 800, a tab widget of 760 and 900
  // wanted, the result is 800 + 900 - 760 = 940.
  int width = window->width() + wanted - tabs->width();
  int height = window->height() + tabs->minimumSizeHint().height() - tabs->height();
  if (const QScreen* screen = window->screen(); screen != nullptr) {
    const QRect room = screen->availableGeometry();
    // The limit is for the window with its frame, so the frame's share is taken off: 1024
    // available and a frame adding 8 leave at most 1016.
    width = std::min(width, room.width() - (window->frameGeometry().width() - window->width()));
    height = std::min(height, room.height() - (window->frameGeometry().height() - window->height()));
  }
  // Only ever grows the dialog; a screen limit below the present size leaves that size as it is.
  window->resize(std::max(width, window->width()), std::max(height, window->height()));
}

const char kSetupIcon[] = "Packages/Resources/24x24Icons/setup_24x24.png";

// The blank pointer of the loading is taken back on every way out, exceptions included.
class BlankCursor {
 public:
  // Qt keeps override cursors on a stack, so each one set needs exactly one restore; copying is
  // forbidden for that reason.
  BlankCursor() { QApplication::setOverrideCursor(QCursor(Qt::BlankCursor)); }
  ~BlankCursor() { QApplication::restoreOverrideCursor(); }
  BlankCursor(const BlankCursor&) = delete;
  BlankCursor& operator=(const BlankCursor&) = delete;
};

// The loading bar is closed on every way out as well.
class InfoBarCloser {
 public:
  // Holds the address of the id, not its value, because ShowAdminDlg creates the bar after this
  // guard is set up.
  explicit InfoBarCloser(int* id) : m_id(id) {}
  ~InfoBarCloser() { Close(); }
  InfoBarCloser(const InfoBarCloser&) = delete;
  InfoBarCloser& operator=(const InfoBarCloser&) = delete;
  // The id is reset once the bar is closed, so an explicit call followed by the destructor closes
  // it only once.
  void Close() {
    if (*m_id != LMXInfoBar::INVALID_INFO_BAR_ID) LMXInfoBar::close(*m_id);
    *m_id = LMXInfoBar::INVALID_INFO_BAR_ID;
  }

 private:
  int* m_id;
};

// The UDN the current tile shows, empty when there is no tile or it shows nothing.
QString ShownUdn(IZtMediaWidget* tile) {
  if (tile == nullptr) return QString();
  if (COnlineDeviceObj* device = tile->GetDevice()) return device->GetUDN();
  return QString();
}

}  // namespace

QWidget* CAdminPluginMain::GetTabWidget() { return m_pTabWidget; }

// The bar listens only when its parent is a QTabWidget; with another parent it is never connected
// and no check runs.
CTabBar::CTabBar(QWidget* parent) : QTabBar(parent) {
  if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
    connect(tabs, &QTabWidget::currentChanged, this, &CTabBar::OnTabChanged);
  }
}

void CTabBar::OnTabChanged(int index) {
  // Fetched on the first tab change and kept. If the factory has no such plug-in, the tab changes
  // without a check.
  if (m_pAdminPlugin.IsEmpty() != 0) m_pAdminPlugin = AdminGetPlugin("AdminPlugin");
  if (m_pAdminPlugin.IsEmpty() != 0) return;
  QWidget* tabs = parentWidget();
  // Painting is held back during the check and must be switched on again below, or the tab widget
  // would stay frozen.
  if (tabs != nullptr) tabs->setUpdatesEnabled(false);
  // The check's answer changes nothing here: the tab chosen stays current.
  static_cast<void>(AdminCheckToSaveTab(&*m_pAdminPlugin, index));
  if (tabs != nullptr) tabs->setUpdatesEnabled(true);
}

CTabWidget::CTabWidget(QWidget* parent, const char* name) : QTabWidget(parent) {
  setObjectName(QString::fromLatin1(name));
}

CAdminPluginLin::CAdminPluginLin()
    : m_LMXAdminPluginHelper(nullptr), m_InfoBar(LMXInfoBar::INVALID_INFO_BAR_ID) {
  m_LMXAdminPluginHelper.setParent(this);
}

CAdminPluginLin::~CAdminPluginLin() {
  // Has to come first: it silences eventFilter and keeps DestroyDialog from creating a new weekly
  // tab during destruction.
  m_bDestroying = true;
  // The IP cameras' configuration runs end with the dialog that started them.
  CConfigureIPCameraThread::StopAll();
  DestroyDialog();
}

// Empty when nobody is logged in, so a logout also counts as a change when compared with the login
// the tabs were built for.
QString CAdminPluginLin::CurrentLogin() {
  CDataStore* store = CDataStore::Instance();
  return store->IsLoggedIn() ? store->GetPreferences()->GetUserID() : QString();
}

void CAdminPluginLin::DestroyDialog() {
  // The members are cleared before the widget is deleted at the end, so code that runs during the
  // deletion finds no dialog instead of a half-destroyed one. Without a dialog the final delete
  // does nothing.
  QWidget* dialog = m_pAdminDlg;
  m_pAdminDlg = nullptr;
  m_pTabWidget = nullptr;
  m_pApplyBtn = nullptr;
  m_pCancelButton = nullptr;
  m_pDlg = nullptr;
  m_pLastTouchedObject = nullptr;
  m_nPreviousTabIndex = 0;
  // The users tab's page goes with the dialog; the next dialog asks the plug-in again.
  m_UserTab = nullptr;
  m_DeviceTab = nullptr;
  if (!m_bDestroying) m_pWeeklyTab = std::make_unique<CDVRScheduleTab>();
  delete dialog;
}

// Replaces the pages inside the existing dialog after a change of login, where DestroyDialog would
// throw the dialog away. m_pTabWidget must not be null; ShowAdminDlg tests it before the call.
void CAdminPluginLin::RebuildTabs() {
  m_strBuiltForLogin = CurrentLogin();
  // The devices tab binds its page, the Apply button and its panels' widgets once for the process:
  // its page and the dialog around it stay, out of sight, while every other page goes.
  QWidget* devices = DevicesPage();
  // Stays set unless InitializeTabs below builds the system page again for the new user.
  m_sysPageGone = true;
  {
    // Without the block, each removal could emit currentChanged and send CheckToSaveTab to pages
    // that are just being deleted.
    const QSignalBlocker quiet(m_pTabWidget);
    while (m_pTabWidget->count() > 0) {
      // The index is always 0 because removing a tab moves the others down.
      QWidget* page = m_pTabWidget->widget(0);
      m_pTabWidget->removeTab(0);
      if (page == devices) {
        page->hide();
        // As a child of the dialog the page stays alive and DevicesPage can still find it by name;
        // InitializeTabs adds it again if the new user holds the rights.
        page->setParent(m_pAdminDlg);
        continue;
      }
      // removeTab only takes the page out of the tab widget, so it has to be deleted here.
      delete page;
    }
  }
  m_pLastTouchedObject = nullptr;
  m_nPreviousTabIndex = 0;
  m_UserTab = nullptr;
  m_pWeeklyTab = std::make_unique<CDVRScheduleTab>();
  // InitializeTabs hides a tab widget that ends up empty, so it may still be hidden from an
  // earlier user.
  m_pTabWidget->show();
  InitializeTabs();
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
  m_pTabWidget->setCurrentIndex(0);
}

bool CAdminPluginLin::SysPageShown() {
  return m_pTabWidget != nullptr &&
         m_pTabWidget->findChild<QWidget*>(m_LMXSysConfigTab.GetTabName()) != nullptr;
}

// Null without the devices plug-in or the dialog. It searches the whole dialog, not just the tab
// widget, so a page set aside by RebuildTabs is found too.
QWidget* CAdminPluginLin::DevicesPage() {
  if (m_DeviceTab.IsEmpty() != 0 || m_pAdminDlg == nullptr) return nullptr;
  return m_pAdminDlg->findChild<QWidget*>(m_DeviceTab->GetTabName());
}

// Shows the existing dialog when it fits the current login, gives it new tabs when it does not,
// and loads it when there is none. It also records the camera and recording state that CloseDlg
// later gives back.
void CAdminPluginLin::ShowAdminDlg() {
  m_InfoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
  BlankCursor cursor;
  InfoBarCloser infoBar(&m_InfoBar);
  try {
    const QString loading = SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(pszLoadingString),
                                            QStringLiteral("text"));
    CDataStore* store = CDataStore::Instance();
    if (CUtility::IsRunning()) {
      m_InfoBar = LMXInfoBar::createInfoBar(0, loading, 80, 180);
      // Lets the bar be painted before the slow loading begins.
      QCoreApplication::processEvents();
      // Rights follow the user: a dialog built for another login (or before a logout) is not shown.
      if (m_pAdminDlg != nullptr && m_strBuiltForLogin != CurrentLogin()) {
        // If the tabs were built for "user1" and that user has logged out, the comparison is
        // "user1" against an empty string and the tabs are rebuilt. A dialog without a tab widget
        // is destroyed instead, and the last branch below loads a new one.
        if (m_pTabWidget != nullptr) {
          RebuildTabs();
        } else {
          DestroyDialog();
        }
      }
      // A reused dialog starts like a new one: first tab, nothing to apply, system page freshly
      // loaded.
      if (m_pAdminDlg != nullptr && m_pTabWidget != nullptr) {
        if (SysPageShown()) m_LMXSysConfigTab.Load();
        if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
        m_pTabWidget->setCurrentIndex(0);
      } else if (m_pAdminDlg == nullptr) {
        InitializeDlg(CUtility::MainWidget());
      }
      if (m_pAdminDlg != nullptr) {
        // A form without the tab frame is still shown; only a tab widget with no pages leads to
        // the no-permission message.
        if (m_pTabWidget == nullptr || m_pTabWidget->count() > 0) {
          m_pAdminDlg->show();
          m_pAdminDlg->raise();
          if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centres the dialog in the free area: from 0 to 1919 and 800 wide, the left edge is
            // 1919 / 2 - 400 = 559 in whole numbers.
            m_pAdminDlg->move((area.left() + area.right()) / 2 - m_pAdminDlg->width() / 2,
                              (area.top() + area.bottom()) / 2 - m_pAdminDlg->height() / 2);
          }
          if (m_LMXAdminPluginHelper.videoFormat() == LMXAdminPluginHelper::VGA)
            LMXStyle::roundCorners(m_pAdminDlg);
          if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
          updateButtons();
        } else {
          // Looked up once and then kept for later calls.
          if (m_strAdminNoPermTr.isEmpty()) {
            m_strAdminNoPermTr = SlotGetResource(
                QStringLiteral("Labels"), QString::fromLatin1(m_strAdminNoPerm), QStringLiteral("text"));
          }
          ZtMessageBox::information(nullptr, QStringLiteral("Ostrel"), m_strAdminNoPermTr, 1024);
        }
        IZtMediaWidget* tile = store->GetCurrentVideoWidget();
        m_LastSelectedCameraUDN = ShownUdn(tile);
        // CloseDlg resumes recording only if this was true when the dialog opened.
        m_LastSelectedCameraIsRecording = tile != nullptr && tile->IsRecording();
        infoBar.Close();
      }
    }
    // Runs even when the application is not running. An empty tile leaves the camera remembered
    // earlier untouched.
    const QString shown = ShownUdn(store->GetCurrentVideoWidget());
    if (!shown.isEmpty()) m_LastSelectedCameraUDN = shown;
  } catch (...) {
    // Showing the dialog never fails its caller; the guards above put the pointer and bar back.
  }
}

void CAdminPluginLin::InitializeDlg(QWidget* /*mainWidget*/) {
  // Keeps a second call from loading another form and connecting the buttons twice.
  if (m_pAdminDlg != nullptr) return;
  const char* form = m_strAdminUI;
  if (m_LMXAdminPluginHelper.videoFormat() == LMXAdminPluginHelper::NTSC) form = m_strAdminUINTSC;
  if (m_LMXAdminPluginHelper.videoFormat() == LMXAdminPluginHelper::PAL) form = m_strAdminUIPAL;
  m_pAdminDlg = SlotLoadDialog(QString::fromLatin1(form), nullptr, QString::fromLatin1(m_strAdminDlg),
                               QStringLiteral("admin"), QString(), QString());
  if (m_pAdminDlg == nullptr) return;
  m_strBuiltForLogin = CurrentLogin();
  m_nPreviousTabIndex = 0;
  // Compares the exact class name, so a class derived from QDialog leaves m_pDlg unset.
  if (qstrcmp(m_pAdminDlg->metaObject()->className(), "QDialog") == 0)
    m_pDlg = static_cast<QDialog*>(m_pAdminDlg);
  // Without this frame m_pTabWidget stays null: InitializeTabs then returns at once, and OK closes
  // the dialog without saving.
  if (auto* frame = m_pAdminDlg->findChild<QWidget*>(QString::fromLatin1(m_strTabWidgetFrame))) {
    frame->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pTabWidget = new CTabWidget(frame, m_strTabWidget);
    // QTabWidget requires its tab bar to be replaced before any page is added, so this comes well
    // ahead of InitializeTabs.
    m_pTabWidget->SetTabBar(new CTabBar(m_pTabWidget));
    layout->addWidget(m_pTabWidget);
  }
  if (auto* ok = m_pAdminDlg->findChild<QPushButton*>(QString::fromLatin1(m_strOKButton))) {
    connect(ok, &QPushButton::clicked, this, &CAdminPluginLin::AdminOKSlot);
    ok->installEventFilter(this);
  }
  if (auto* vkp = m_pAdminDlg->findChild<QPushButton*>(QString::fromLatin1(m_strVkpBtn))) {
    connect(vkp, &QPushButton::clicked, this, &CAdminPluginLin::VkpButtonSlot);
    vkp->installEventFilter(this);
  }
  m_pCancelButton = m_pAdminDlg->findChild<QPushButton*>(QString::fromLatin1(m_strCancelBtn));
  if (m_pCancelButton != nullptr) {
    connect(m_pCancelButton, &QPushButton::clicked, this, &CAdminPluginLin::CancelButtonSlot);
    m_pCancelButton->installEventFilter(this);
  }
  // Has to be found before InitializeTabs, which hands this button to the pages.
  m_pApplyBtn = m_pAdminDlg->findChild<QPushButton*>(QString::fromLatin1(m_strAdminApplyBtn));
  if (m_pApplyBtn != nullptr) {
    connect(m_pApplyBtn, &QPushButton::clicked, this, &CAdminPluginLin::ApplyButtonSlot);
    m_pApplyBtn->installEventFilter(this);
    m_pApplyBtn->setEnabled(false);
    updateButtons();
  }
  // The dialog itself is watched too: eventFilter compares the watched object with it for Close,
  // WindowActivate and Ctrl+Tab.
  m_pAdminDlg->installEventFilter(this);
  InitializeTabs();
  CUtility::ReparentDlg(nullptr, m_pAdminDlg, QString::fromLatin1(kSetupIcon), false);
  LMXStyle::setColorPalette(m_pAdminDlg, 1);
  LMXStyle::setChildColorPalettes(m_pAdminDlg, 1);
  // Disabled again after the pages are built, so the dialog opens with nothing to apply whatever
  // their loading did to the button.
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
  updateButtons();
}

void CAdminPluginLin::InstallPageFilters(QWidget* page) {
  // A page initialiser may give null, in which case there is nothing to watch.
  if (page != nullptr) m_LMXAdminPluginHelper.installEventFilters(page, true);
}

// Builds the pages the current user may see. It runs once for a new dialog and again from
// RebuildTabs, so the plug-in pages are fetched only if they are not already held.
void CAdminPluginLin::InitializeTabs() {
  if (m_pAdminDlg == nullptr || m_pTabWidget == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  // Each right is asked of the session store, which denies without a login or a device manager.
  auto holds = [&](const char* token) {
    // While m_bDmOnline is false every right counts as denied and the store is not asked.
    return m_bDmOnline && store->CheckAccess(QString::fromLatin1(token));
  };
  auto holdsDeviceList = [&] { return m_bDmOnline && store->HasListAccess(DeviceListRight()); };

  if (holds(kSysRight)) {
    if (QWidget* page = m_LMXSysConfigTab.InitializeTab(m_pTabWidget, m_pApplyBtn)) {
      // Cleared only when the page really exists; holding the right is not enough.
      m_sysPageGone = false;
      InstallPageFilters(page);
      m_LMXAdminPluginHelper.installWidgetMap(&m_LMXSysConfigTab);
    }
  }
  if (holdsDeviceList()) InstallPageFilters(m_DVRCameraTab.InitDeviceTab(m_pTabWidget, m_pApplyBtn));
  if (holds(kScheduleRight)) InstallPageFilters(m_ScheduleTab.InitScheduleTab(m_pTabWidget, m_pApplyBtn));
  if (holdsDeviceList()) InstallPageFilters(m_DVRAlarmArrayTab.InitDeviceTab(m_pTabWidget, m_pApplyBtn));
  if (holdsDeviceList()) InstallPageFilters(m_DVRRelayArrayTab.InitDeviceTab(m_pTabWidget, m_pApplyBtn));
  // Built whatever the user's rights are; the next line decides whether it can be edited.
  m_LMXMonitorTab.InitializeTab(m_pTabWidget, m_pApplyBtn);
  m_LMXMonitorTab.ReadOnly(!holds(kMonitorWallRight));
  InstallPageFilters(m_pTabWidget->findChild<QWidget*>(m_LMXMonitorTab.GetTabName()));
  if (holds(kUserRight)) {
    if (m_UserTab.IsEmpty() != 0) m_UserTab = AdminGetPlugin("AdminUserPlugin");
    if (m_UserTab.IsEmpty() == 0) InstallPageFilters(m_UserTab->InitUserTab(m_pTabWidget, m_pApplyBtn));
  }
  if (holds(kSysLogRight)) InstallPageFilters(m_DVRSysLogTab.InitLogTab(m_pTabWidget, m_pApplyBtn));
  if (holdsDeviceList()) {
    // RebuildTabs keeps this reference along with the page, while DestroyDialog and ExitMainWindow
    // drop both, so here it is fetched only for a new dialog or for the first user with the
    // rights.
    if (m_DeviceTab.IsEmpty() != 0) m_DeviceTab = AdminGetPlugin(kDevicesPlugin);
    QWidget* page =
        m_DeviceTab.IsEmpty() == 0 ? m_DeviceTab->InitDeviceTab(m_pTabWidget, m_pApplyBtn) : nullptr;
    // A page kept from the tabs of an earlier login comes back in its place.
    if (page != nullptr && m_pTabWidget->indexOf(page) < 0)
      m_pTabWidget->addTab(page, page->windowIcon(), page->windowTitle());
    InstallPageFilters(page);
  }
  if (holds(kScheduleRight)) InstallPageFilters(m_pWeeklyTab->InitScheduleTab(m_pTabWidget, m_pApplyBtn));
  for (int i = 0; i < m_pTabWidget->count(); ++i) m_pTabWidget->setTabIcon(i, QIcon());
  if (m_pTabWidget->count() == 0) m_pTabWidget->hide();
  // Comes last because the sizes depend on all the tabs being present and on their icons being
  // gone.
  FitDialogToTabs(m_pTabWidget);
}

// Without the plug-in no page can be the users page, and its name cannot be asked for.
bool CAdminPluginLin::IsUserTabPage(const QString& name) {
  return m_UserTab.IsEmpty() == 0 && name == m_UserTab->GetTabName();
}

bool CAdminPluginLin::IsDevicesPage(const QString& name) {
  return m_DeviceTab.IsEmpty() == 0 && name == m_DeviceTab->GetTabName();
}

// True means the dialog may close, and that includes having nothing to apply; AdminOKSlot relies
// on it. Only the current page is saved, since CheckToSaveTab deals with a page when it is left.
bool CAdminPluginLin::ApplyButtonSlot() {
  if (m_pAdminDlg == nullptr || m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() ||
      m_pTabWidget == nullptr || m_pTabWidget->currentWidget() == nullptr) {
    return true;
  }
  // The page's object name picks the tab object that saves it. A name none of the branches knows
  // counts as saved.
  const QString name = m_pTabWidget->currentWidget()->objectName();
  bool saved = true;
  if (name == m_LMXSysConfigTab.GetTabName()) {
    saved = m_LMXSysConfigTab.Save();
  } else if (name == m_LMXMonitorTab.GetTabName()) {
    saved = m_LMXMonitorTab.Save();
  } else if (name == QLatin1String(CDVRCameraTab::m_strCameraTab)) {
    saved = m_DVRCameraTab.SaveDeviceProperties();
  } else if (name == QLatin1String(CDVRAlarmArrayTab::m_strAlarmTab)) {
    saved = m_DVRAlarmArrayTab.SaveDeviceProperties();
  } else if (name == QLatin1String(CDVRRelayArrayTab::m_strRelayTab)) {
    saved = m_DVRRelayArrayTab.SaveDeviceProperties();
  } else if (IsUserTabPage(name)) {
    saved = m_UserTab->SaveUserProperties();
  } else if (name == QLatin1String(CAdminScheduleTab::m_strScheduleTab)) {
    saved = m_ScheduleTab.SaveScheduleProperties();
  } else if (name == QLatin1String(CDVRSysLogTab::m_strLogDlg)) {
    saved = m_DVRSysLogTab.SaveSysLogProperties();
  } else if (IsDevicesPage(name)) {
    saved = m_DeviceTab->SaveDeviceProperties();
  } else if (name == QLatin1String(CDVRScheduleTab::m_strScheduleDlg)) {
    saved = m_pWeeklyTab->SaveScheduleProperties(-1);
  }
  // After a failed save the Apply button stays enabled and the dialog stays open, so the user can
  // correct the entry and try again.
  if (!saved) return false;
  // The pointer is tested again because the members may have been cleared while the save ran.
  if (!m_IsClosing && m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
  updateButtons();
  return true;
}

// Asks the page just left whether its changes are settled. Going from tab 2 to tab 5, left is 2
// and 5 is remembered; the result is 5 if the page may be left, and 2 if it may not and is still
// there.
int CAdminPluginLin::CheckToSaveTab(int tabIndex) {
  const int left = m_nPreviousTabIndex;
  // A guarded pointer, since the page can be deleted while its check runs. An index outside the
  // tabs gives null, which means there is nothing to check.
  const QPointer<QWidget> page = m_pTabWidget != nullptr ? m_pTabWidget->widget(left) : nullptr;
  // Set before the check, so that a tab change happening during it already starts from the new
  // tab.
  m_nPreviousTabIndex = tabIndex;
  if (page.isNull()) return tabIndex;
  const QString name = page->objectName();
  bool mayLeave = true;
  if (name == m_LMXSysConfigTab.GetTabName()) {
    mayLeave = m_SysConfigTab.CheckToSaveSysConfigProperties(true);
  } else if (name == QLatin1String(CDVRCameraTab::m_strCameraTab)) {
    mayLeave = m_DVRCameraTab.CheckToSaveDeviceProperties(true);
  } else if (name == QLatin1String(CDVRAlarmArrayTab::m_strAlarmTab)) {
    mayLeave = m_DVRAlarmArrayTab.CheckToSaveDeviceProperties(true);
  } else if (name == QLatin1String(CDVRRelayArrayTab::m_strRelayTab)) {
    mayLeave = m_DVRRelayArrayTab.CheckToSaveDeviceProperties(true);
  } else if (IsUserTabPage(name)) {
    mayLeave = m_UserTab->CheckToSaveUserProperties(true);
  } else if (name == QLatin1String(CAdminScheduleTab::m_strScheduleTab)) {
    mayLeave = m_ScheduleTab.CheckToSaveScheduleProperties(true);
  } else if (name == QLatin1String(CDVRSysLogTab::m_strLogDlg)) {
    mayLeave = m_DVRSysLogTab.CheckToSaveSysLogProperties(true);
  } else if (IsDevicesPage(name)) {
    mayLeave = m_DeviceTab->CheckToSaveDeviceProperties(true);
  } else if (name == QLatin1String(CDVRScheduleTab::m_strScheduleDlg)) {
    mayLeave = m_pWeeklyTab->CheckToSaveScheduleProperties(true, -1);
  }
  if (mayLeave) return tabIndex;
  // The tab bar has already moved on; the index of the page left, while it still exists, tells a
  // caller where the unsaved changes are.
  return page.isNull() || m_pTabWidget == nullptr ? -1 : m_pTabWidget->indexOf(page);
}

void CAdminPluginLin::AdminOKSlot() {
  // A refused save keeps the dialog open.
  if (ApplyButtonSlot()) CloseDlg();
}

// Also serves the Escape key. Pending selections are dropped first, and then CloseDlg does the
// clean-up it shares with OK.
void CAdminPluginLin::CancelButtonSlot() {
  m_DVRCameraTab.GetCameraCtrls()->CancelSelections();
  m_DVRAlarmArrayTab.CancelSelections();
  m_DVRRelayArrayTab.CancelSelections();
  m_DVRSysLogTab.CancelSelections();
  if (m_DeviceTab.IsEmpty() == 0) m_DeviceTab->CancelSelections();
  CloseDlg();
}

// Ends a session with the dialog without destroying it: the pages drop their selections, the
// dialog is hidden for the next ShowAdminDlg, and the camera shown before is given back to the
// current tile.
void CAdminPluginLin::CloseDlg() {
  if (m_UserTab.IsEmpty() == 0) m_UserTab->CleanUpSelections();
  m_ScheduleTab.CleanUpSelections();
  // For the camera, alarm, relay and log pages, selections are cancelled before they are cleaned
  // up; keep that order.
  m_DVRCameraTab.GetCameraCtrls()->CancelSelections();
  m_DVRCameraTab.GetCameraCtrls()->CleanUpSelections();
  m_DVRAlarmArrayTab.CancelSelections();
  m_DVRAlarmArrayTab.CleanUpSelections(true);
  m_DVRRelayArrayTab.CancelSelections();
  m_DVRRelayArrayTab.CleanUpSelections(true);
  m_DVRSysLogTab.CancelSelections();
  m_DVRSysLogTab.CleanUpSelections();
  if (m_DeviceTab.IsEmpty() == 0) m_DeviceTab->CleanUpSelections(true);
  m_pWeeklyTab->CleanUpSelections();
  if (m_pAdminDlg != nullptr) m_pAdminDlg->hide();

  CDataStore* store = CDataStore::Instance();
  // Looked up afresh by UDN, because the device may have gone offline while the dialog was open.
  // If it is not found, the tile is left as it is.
  COnlineDeviceObj* device =
      m_LastSelectedCameraUDN.isEmpty() ? nullptr : store->FindOnlineDevice(m_LastSelectedCameraUDN);
  if (device == nullptr) return;
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("MainWindow"), 0);
  IDUIMainWindow* mainWindow = AsMainWindow(plugin.Raw());
  if (mainWindow == nullptr) return;
  try {
    IZtMediaWidget* tile = store->GetCurrentVideoWidget();
    // Streaming starts only when the tile shows something else, so a picture already running is
    // not interrupted.
    if (ShownUdn(tile) != m_LastSelectedCameraUDN) mainWindow->StartStreaming(device, true, false, nullptr);
    // Read again, as starting the stream may have changed which tile is current.
    tile = store->GetCurrentVideoWidget();
    // Presses the record button only if the camera was recording before and is not now.
    if (tile != nullptr && m_LastSelectedCameraIsRecording && !tile->IsRecording())
      mainWindow->RecordButtonPressed(true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CAdminPluginLin::ExitMainWindow(QWidget* /*parent*/) {
  if (m_pAdminDlg == nullptr) return;
  // The members are cleared before close(), so nothing uses the dialog while it goes.
  // WA_DeleteOnClose makes Qt delete it once the close is accepted, which is why there is no
  // delete here.
  QWidget* dialog = m_pAdminDlg;
  m_pAdminDlg = nullptr;
  m_pTabWidget = nullptr;
  m_pApplyBtn = nullptr;
  m_pCancelButton = nullptr;
  m_pDlg = nullptr;
  m_pLastTouchedObject = nullptr;
  // The page goes with the dialog, so the next InitializeTabs asks the factory for the plug-in
  // again.
  m_DeviceTab = nullptr;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->close();
}

void CAdminPluginLin::UpdateSysTabUserList() { m_LMXSysConfigTab.UpdateAutoLogin(); }
void CAdminPluginLin::UpdateEstimatedStorage(COnlineDeviceObj* recorder) {
  m_LMXSysConfigTab.UpdateEstimatedStorage(recorder);
}
void CAdminPluginLin::UpdateVideoFormat(QString /*format*/) {}
// Goes straight to the log tab object, so it does not need the administration dialog to be loaded.
void CAdminPluginLin::ShowSysLogDlg() { m_DVRSysLogTab.InitializeDlg(); }

// Notices are ignored while the application is not running. Otherwise the pages hear of the device
// first and the base class last, as in the other device methods below.
void CAdminPluginLin::DeviceOnline(COnlineDeviceObj* device) {
  if (!CUtility::IsRunning()) return;
  m_LMXMonitorTab.Load();
  m_DVRCameraTab.DeviceOnline(device);
  m_DVRAlarmArrayTab.DeviceOnline(device);
  m_DVRRelayArrayTab.DeviceOnline(device);
  m_pWeeklyTab->DeviceOnline(device);
  CAdminPluginMain::DeviceOnline(device);
}

void CAdminPluginLin::DeviceOffline(COnlineDeviceObj* device, bool deleted) {
  if (!CUtility::IsRunning()) return;
  m_LMXMonitorTab.Load();
  m_DVRCameraTab.DeviceOffline(device, deleted);
  m_DVRAlarmArrayTab.DeviceOffline(device, deleted);
  m_DVRRelayArrayTab.DeviceOffline(device, deleted);
  m_pWeeklyTab->DeviceOffline(device, deleted);
  CAdminPluginMain::DeviceOffline(device, deleted);
}

void CAdminPluginLin::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (!CUtility::IsRunning()) return;
  if (device != nullptr && device->GetClassName() == QLatin1String("COnlineCameraDeviceObj")) {
    // A disabled camera is taken out of the monitor model before the monitor page is loaded
    // further down; loading first would show the page as it was before the removal.
    if (admincommon::IsDisabled(device)) {
      DvrMonitorModel model;
      model.Load();
      model.RemoveDisabledCameras();
    }
  }
  m_DVRCameraTab.DeviceModified(device, state);
  m_DVRAlarmArrayTab.DeviceModified(device, state);
  m_DVRRelayArrayTab.DeviceModified(device, state);
  m_pWeeklyTab->DeviceModified(device, state);
  m_LMXMonitorTab.Load();
  CAdminPluginMain::DeviceModified(device, state);
}

// Only the weekly page and the base class take part here; the camera, alarm, relay and monitor
// pages are not told.
void CAdminPluginLin::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  if (!CUtility::IsRunning()) return;
  m_pWeeklyTab->DeviceListUpdated(type);
  CAdminPluginMain::DeviceListUpdated(type);
}

void CAdminPluginLin::AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) {
  // Both schedule pages ask under this plug-in's name and the items come back while the query
  // runs: while the weekly page asks, they are its own.
  if (item != nullptr && m_pWeeklyTab->IsAsking()) {
    m_pWeeklyTab->AddScheduleFromNVR(item, motionOnly);
    return;
  }
  // A null item also ends here, even while the weekly page is asking.
  CAdminPluginMain::AddScheduleFromNVR(item, motionOnly);
}
