// ToolbarView.cpp: the toolbar's construction, loading, showing and hiding, and its messages.
#include "ToolbarView.h"

#include "ToolbarInternal.h"

#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ToolbarNeighbours.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/XAutoRepeat.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtTrans.h"
#include "VideoWidgetDeviceKinds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <atomic>

// Builds the toolbar dialog from a form file, slides it in and out through an animator, and puts
// up message boxes. Initialize has to come first: it loads the dialog and wires the pages through
// AddConnections, and the show, hide, focus and exit methods do nothing while the dialog pointer
// is null. Keyboard auto-repeat follows visibility, off while the toolbar is shown and on again
// once it is hidden or closed. The page index outlives hiding, so the toolbar reopens on the page
// it was left on. The small helpers in the toolbar namespace put questions about rights, device
// model and translation to the shared singletons.
const char* CToolbarView::m_strDUIToolbarUI = "fDUI_Toolbar.ui";
const char* const CToolbarView::m_strDVR1ToolbarUI = "fDVR1_Toolbar.ui";
const char* const CToolbarView::m_strDUIToolbarName = "DUIToolbar";
const char* const CToolbarView::m_strToolbarWidgetStack = "toolbarWidgetStack";

namespace {

// One flag for the whole process, read by the static Sleep and Wait, so setting it through one
// toolbar object affects every caller.
std::atomic<bool> g_skipWaits{false};

}  // namespace

namespace toolbar {

IVideoTile* ActiveTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget()); }

bool Granted(const char* token) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token), QString(), QString());
}

bool GrantedList(std::initializer_list<const char*> tokens) {
  QStringList list;
  for (const char* t : tokens) list << QString::fromLatin1(t);
  return CDataStore::Instance()->HasListAccess(list);
}

bool GrantedList(const QStringList& tokens) { return CDataStore::Instance()->HasListAccess(tokens); }

bool IsConsole() { return CUtility::GetDeviceModel() == LMX2600; }
bool IsRecorder() { return CUtility::GetDeviceModel() == RDX2200; }

// Three tokens on most models; on the recorder kSetPosition makes a fourth, so the list must be
// built at run time.
QStringList ActionsRights() {
  QStringList list{QString::fromLatin1(kRelayArrayTrigger), QString::fromLatin1(kRelayTrigger),
                   QString::fromLatin1(kExecuteScript)};
  if (IsRecorder()) list << QString::fromLatin1(kSetPosition);
  return list;
}

QStringList SearchRights() {
  QStringList list{QString::fromLatin1(kSearchPlayback), QString::fromLatin1(kExport)};
  if (IsConsole()) list << QString::fromLatin1(kSystemLogQuery);
  return list;
}

// Either right is enough: a user who may only read the configuration passes too.
bool SysCfgGranted() { return Granted(kSysCfgSet) || Granted(kSysCfgGet); }

// An unknown key comes back unchanged, so callers can pass plain text as well as a key.
QString Translate(const QString& key) {
  QString text;
  if (CZtTrans::Instance()->GetText(key, &text)) return text;
  return key;
}

}  // namespace toolbar

using namespace toolbar;

CToolbarView::CToolbarView() = default;

// The plugin dialog is given back with Release, while the filter and painter made here are
// deleted. m_pEventFilter is left out because the toolbar dialog is its QObject parent and deletes
// it.
CToolbarView::~CToolbarView() {
  if (m_pTimeDateSetDlg != nullptr) m_pTimeDateSetDlg->Release(-1);
  m_pTimeDateSetDlg = nullptr;
  delete m_pNativeCameraMenusEventFilter;
  m_pNativeCameraMenusEventFilter = nullptr;
  delete m_pTrailPainter;
  m_pTrailPainter = nullptr;
}

void CToolbarView::SkipWaitsForTests(bool skip) { g_skipWaits.store(skip); }

// Calls must come in pairs on one thread: the mutex is not recursive, so a second hold from the
// same thread would block forever, and Qt requires the locking thread to unlock.
void CToolbarView::HoldActionLockForTests(bool hold) {
  if (hold)
    m_lock.lock();
  else
    m_lock.unlock();
}

void CToolbarView::Sleep(int milliseconds) {
  if (!g_skipWaits.load()) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Runs a nested event loop until the timer fires, so other slots and events can run before this
// returns. Callers must not assume that state is unchanged afterwards; Sleep, by contrast, blocks
// the thread and delivers nothing.
void CToolbarView::Wait(int milliseconds) {
  if (g_skipWaits.load()) return;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(milliseconds);
  loop.exec();
}

// Gives null for a missing dialog, a missing child or a child that is no widget, so callers test
// the result.
QWidget* CToolbarView::Child(const char* name) {
  if (m_pMainToolbar == nullptr) return nullptr;
  return qobject_cast<QWidget*>(SlotGetChildObject(m_pMainToolbar, QString::fromLatin1(name)));
}

void CToolbarView::Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) {
  m_strDUIToolbarUI = CUtility::GetDeviceModel() == RDX2200 ? m_strDVR1ToolbarUI : "fDUI_Toolbar.ui";
  qDebug("CDUIToolbarPlugin::m_strDUIToolbarUI %s\n", m_strDUIToolbarUI);
  m_strLanguageTr =
      SlotGetResource(QStringLiteral("Labels"), QStringLiteral("LANGUAGE"), QStringLiteral("text"));
  m_pMainToolbar = qobject_cast<QDialog*>(SlotLoadDialog(
      QString::fromLatin1(m_strDUIToolbarUI), nullptr, QString::fromLatin1(m_strDUIToolbarName),
      QStringLiteral("dui_toolbar"), QString(), QString()));
  // Without a dialog no page is wired and the stack pointer stays null; later calls rely on their
  // own null checks.
  if (m_pMainToolbar == nullptr) return;
  LMXStyle::setWidgetOpacity(m_pMainToolbar, 0);
  LMXStyle::setChildColorPalettes(m_pMainToolbar, 0);
  CUtility::ReparentDlg(nullptr, m_pMainToolbar, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  m_pMainToolbar->resize(CMonitorDisplay::GetScreenSize(0).width(), m_pMainToolbar->height());
  QPalette palette = m_pMainToolbar->palette();
  palette.setBrush(QPalette::All, m_pMainToolbar->backgroundRole(), QBrush(QPixmap()));
  m_pMainToolbar->setPalette(palette);
  LMXStyle::roundCorners(m_pMainToolbar);
  LMXStyle::setWidgetOpacity(m_pMainToolbar, 0);
  m_pEventFilter = new CDUIToolbarEventFilter(m_pMainToolbar);
  m_pMainToolbar->installEventFilter(m_pEventFilter);
  m_pTimeDateSetDlg = nullptr;
  try {
    CFactory::Instance()->GetPlugin("VSrvDUITimeDateConfigPlugin", &m_pTimeDateSetDlg);
  } catch (const CRkException& e) {
    // The pointer may have been filled before the exception, so it is released and cleared here;
    // otherwise the destructor would release it a second time. The toolbar carries on without this
    // dialog.
    if (m_pTimeDateSetDlg != nullptr) m_pTimeDateSetDlg->Release(-1);
    m_pTimeDateSetDlg = nullptr;
    CMsgLogger::Instance()->LogException(e, 1);
  }
  AddConnections();
  m_pTrailPainter = new QPainter();
  // Starts the breadcrumb with the icon of page 0, if that page has an entry in the map.
  if (m_pTrailMap.contains(0)) m_pTrailIconList.append(m_pTrailMap.value(0).trailIcon());
  if (QWidget* first = Child(kCtrlCamBtn)) first->setFocus(Qt::OtherFocusReason);
  HideDlg();
}

void CToolbarView::AddConnections() {
  m_pToolbarWidgetStack = m_pMainToolbar == nullptr
                              ? nullptr
                              : qobject_cast<QStackedWidget*>(SlotGetChildObject(
                                    m_pMainToolbar, QString::fromLatin1(m_strToolbarWidgetStack)));
  configurePg0();
  configurePg1();
  configurePg2();
  configurePg3();
  configurePg4();
  configurePg5();
  configurePg6();
  configurePg7();
  configurePg8();
  configurePg9();
  configurePg10();
  configurePg11();
  NameSoftKeys();
}

void CToolbarView::ShowDlg() {
  if (m_pMainToolbar == nullptr) return;
  // Paired with the switch back on in HideDlg and ExitMainWindow; a new way of closing the toolbar
  // needs the same call.
  setX11AutoRepeat(false);
  // With no active tile the iris, focus and polarity state stays as the last call left it.
  if (IVideoTile* tile = ActiveTile()) {
    COnlineDeviceObj* device = tile->GetDevice();
    const bool controllable =
        device != nullptr &&
        CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(tile_device::kCameraKind) &&
        Granted(kSetPosition);
    // At most one of the two flags is set. A camera with the position right gives (false, true) if
    // it offers the imaging service and (true, false) if not; any other device, or a missing
    // right, gives (false, false).
    if (controllable) {
      if (tile_device::OffersService(device, kImagingService))
        DisplayIrisFocusPolarity(false, true);
      else
        DisplayIrisFocusPolarity(true, false);
    } else {
      DisplayIrisFocusPolarity(false, false);
    }
  }
  m_bHideToolbar = false;
  m_pMainToolbar->resize(CMonitorDisplay::GetScreenSize(0).width(), m_pMainToolbar->height());
  m_pMainToolbar->activateWindow();
  if (m_pToolbarWidgetStack != nullptr) m_pToolbarWidgetStack->setCurrentIndex(m_nCurrentPage);
  // The animator is told its dialog and edge before Show, which takes no arguments.
  m_animator.Dialog(m_pMainToolbar);
  m_animator.Alignment(DialogAnimator::Top);
  m_animator.Show();
  DrawTrailIcon();
}

void CToolbarView::HideDlg() {
  if (m_pMainToolbar == nullptr) return;
  m_bHideToolbar = true;
  m_animator.Dialog(m_pMainToolbar);
  m_animator.Hide();
  setX11AutoRepeat(true);
}

void CToolbarView::ToogleVisibility() {
  // Decided by the dialog's real visibility, not by m_bHideToolbar.
  if (m_pMainToolbar == nullptr || !m_pMainToolbar->isVisible()) {
    ShowDlg();
    return;
  }
  QWidget* main = CUtility::MainWidget();
  HideDlg();
  if (main != nullptr) {
    // The event is only queued and Qt owns it from here; the main widget receives it after the
    // activation and focus calls below.
    if (CDataStore::Instance()->GetPreferences()->IsDUIStyle())
      QCoreApplication::postEvent(main, new CResetKeyBoardEvent());
    main->activateWindow();
    main->setFocus(Qt::OtherFocusReason);
  }
}

void CToolbarView::SetToolbarFocus() {
  if (m_pMainToolbar != nullptr) m_pMainToolbar->setFocus(Qt::OtherFocusReason);
}

void CToolbarView::ExitMainWindow(QWidget* /*mainWindow*/) {
  // Closes directly instead of through HideDlg, so auto-repeat has to be restored here.
  if (m_pMainToolbar != nullptr) {
    m_pMainToolbar->close();
    setX11AutoRepeat(true);
  }
}

namespace {

// The console message box over `parent`, for one message.
void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  // Starts as null so that a failed lookup can be detected; the message is then dropped silently.
  CDUIMessageBox* box = nullptr;
  CFactory::Instance()->GetPlugin("CDUIMessageBox", &box);
  if (box == nullptr) return;
  box->SetParentWidget(parent);
  box->SetMessage(title, text);
  box->Release(-1);
}

}  // namespace

void CToolbarView::DisplayTxtMessage(QString text, QWidget* parent) {
  ShowMessage(parent, QStringLiteral("Ostrel"), text);
}

// Only the title is translated; the text is shown as passed in.
void CToolbarView::DisplayTxtMessage(QString text, QWidget* parent, const QString& title) {
  ShowMessage(parent, Translate(title), text);
}

void CToolbarView::DisplayTxtMessage(QString text) { DisplayTxtMessage(text, nullptr); }

// Unlike the DisplayTxtMessage overloads, this translates both strings and places the box over the
// main widget.
void CToolbarView::displayMessage(const QString& messageID, const QString& title) {
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("CDUIMessageBox", &p) != 1 || p == nullptr) return;
  // Unchecked cast: it relies on the plugin name above yielding exactly this class.
  auto* box = static_cast<CDUIMessageBox*>(p);
  const QString message = Translate(messageID);
  const QString titleTr = Translate(title);
  box->SetParentWidget(CUtility::MainWidget());
  box->SetMessage(titleTr, message);
  box->Release(-1);
}

// Created on first use and then reused. It has no parent, so the toolbar owns it and callers must
// not delete it.
NativeCameraMenusEventFilter* CToolbarView::getNativeMenusEventFilter() {
  if (m_pNativeCameraMenusEventFilter == nullptr)
    m_pNativeCameraMenusEventFilter = new NativeCameraMenusEventFilter(nullptr);
  return m_pNativeCameraMenusEventFilter;
}
