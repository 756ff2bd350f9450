// MonitorIdentifyView.cpp: building, placing, showing and hiding the identification windows.
#include "MonitorIdentifyView.h"

#include "System/DataStore.h"
#include "System/MonitorDisplay.h"
#include "System/Preferences.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMutexLocker>
#include <QScreen>

const char* const CMonitorIdentifyView::m_strDUIMonitorIdentifyUI = "DUI_MonitorIdentify.ui";
const char* const CMonitorIdentifyView::m_strDUIMonitorIdentifyName = "DuiMonitorIdentify";
const char* const CMonitorIdentifyView::m_strMonitorIDFrame = "MonitorIDFrame";
const char* const CMonitorIdentifyView::m_strMonitorIDLabel = "MonitorIDLabel";

namespace {
QString Latin(const char* text) { return QString::fromLatin1(text); }
}  // namespace

CMonitorIdentifyView::CMonitorIdentifyView() = default;

// The windows are the main windows' children and go with them; a cursor still pushed for a window
// that shows is taken off so that the application's stack is left as it was found.
CMonitorIdentifyView::~CMonitorIdentifyView() {
  for (bool& pushed : m_bCursorPushed) {
    if (pushed && QGuiApplication::instance() != nullptr) QGuiApplication::restoreOverrideCursor();
    pushed = false;
  }
}

void CMonitorIdentifyView::Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) {
  QMutexLocker init(&m_InitMutex);
  qDebug("  ****  Inside CDUIMonitorIdentify::Initialize() ****");
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QString language = CDataStore::Instance()->GetPreferences()->GetUserLanguage();
  for (int screen = 0; screen < screens.size() && screen < kMonitors; ++screen) {
    QWidget* parent = CDataStore::Instance()->GetScreenWindow(screen);
    auto* window = qobject_cast<QDialog*>(SlotLoadDialog(Latin(m_strDUIMonitorIdentifyUI), parent,
                                                         Latin(m_strDUIMonitorIdentifyName), QString(),
                                                         language, QString()));
    if (window == nullptr) continue;
    window->setObjectName(Latin(m_strDUIMonitorIdentifyName));
    const QRect area = screens.at(screen)->geometry();
    qDebug("  QApp-desktop()-screenGeometry return a rect of:");
    qDebug("      {%d, %d x %d, %d}", area.left(), area.top(), area.width(), area.height());
    const QSize size = window->size();
    window->setParent(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                  Qt::WindowStaysOnTopHint);
    // The main window may not have a native window yet, and without one the child would open on the
    // first screen.
    window->setScreen(screens.at(screen));
    window->move((area.left() + area.right()) / 2 - size.width() / 2,
                 (area.top() + area.bottom()) / 2 - size.height() / 2);
    m_pMonitorID[screen] = window;
    m_pMonitorIDFrame[screen] = qobject_cast<QFrame*>(SlotGetChildObject(window, Latin(m_strMonitorIDFrame)));
    m_pMonitorIDLabel[screen] = qobject_cast<QLabel*>(SlotGetChildObject(window, Latin(m_strMonitorIDLabel)));
    // A window shown without a text of its own (a console monitor the registry gives no name) still
    // tells which monitor it is on: the form's word with the monitor's number.
    if (QLabel* label = m_pMonitorIDLabel[screen])
      label->setText(QStringLiteral("%1 %2").arg(label->text()).arg(screen + 1).trimmed());
    HideDlg(screen);
  }
}

void CMonitorIdentifyView::ShowDlg(int monitor, QString text) {
  QMutexLocker display(&m_DisplayMutex);
  if (!Known(monitor) || m_pMonitorID[monitor] == nullptr) return;
  qDebug("   ****  Inside CDUIMonitorIdentify::ShowDlg()  ****");
  QDialog* window = m_pMonitorID[monitor];
  if (!text.isEmpty() && m_pMonitorIDLabel[monitor] != nullptr) m_pMonitorIDLabel[monitor]->setText(text);
  if (!window->isHidden()) {
    window->raise();
    return;
  }
  if (!m_bCursorPushed[monitor]) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_bCursorPushed[monitor] = true;
  }
  CUtility::ResizeDlg(window);
  window->show();
  // A longer text widens the window only when its layout next runs: let it run now, so that the
  // window is centred with the size it shows.
  if (window->layout() != nullptr) window->layout()->activate();
  // Measured from the monitor's own origin, which is the desktop's for a screen of its own.
  const QRect rect = CMonitorDisplay::GetScreenRect(monitor);
  const QSize size = CMonitorDisplay::GetScreenSize(monitor);
  window->move(rect.left() + size.width() / 2 - window->width() / 2,
               rect.top() + size.height() / 2 - window->height() / 2);
}

void CMonitorIdentifyView::HideDlg(int monitor) {
  QMutexLocker display(&m_DisplayMutex);
  if (!Known(monitor) || m_pMonitorID[monitor] == nullptr) return;
  if (m_pMonitorID[monitor]->isVisible()) m_pMonitorID[monitor]->hide();
  if (m_bCursorPushed[monitor] && m_pMonitorID[monitor]->isHidden()) {
    QGuiApplication::restoreOverrideCursor();
    m_bCursorPushed[monitor] = false;
  }
}

bool CMonitorIdentifyView::Visible(int monitor) {
  QMutexLocker display(&m_DisplayMutex);
  return Known(monitor) && m_pMonitorID[monitor] != nullptr && m_pMonitorID[monitor]->isVisible();
}

void CMonitorIdentifyView::ToggleVisibility(int monitor) {
  if (Visible(monitor))
    HideDlg(monitor);
  else
    ShowDlg(monitor, QString());
}
