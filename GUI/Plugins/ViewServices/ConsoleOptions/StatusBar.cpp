// StatusBar.cpp: the status bar.
#include "StatusBar.h"

#include "OptionsCommon.h"
#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/MonitorDisplay.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"

#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

LMXStatusBarDlg::LMXStatusBarDlg(QWidget* parent) : LMXStatusBar(parent) {}

LMXStatusBarDlg::~LMXStatusBarDlg() {
  delete m_timer;
  m_timer = nullptr;
  delete m_displaytimer;
  m_displaytimer = nullptr;
}

RK_BOOL LMXStatusBarDlg::Initialize() {
  if (isSet() != 0) return 1;
  const bool usual = m_statusBarType == EXPORTSTATUSBAR;
  QByteArray form(usual ? "LMXStatusBar" : "LMXMsgStatusBar");
  QByteArray name("lmxStatusBar");
  ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                        QStringLiteral("lmx_opts"), QString(), 0);
  if (isSet() == 0) return 0;
  m_lblStatus = getLabelPtr("lblStatus");
  if (usual) {
    m_lblDateTime = getLabelPtr("lblDateTime");
    m_lblCamera = getLabelPtr("lblCameraName");
  } else if (m_lblStatus != nullptr) {
    m_lblStatus->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  m_pDlg->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
  if (screen != nullptr) Place(screen->geometry());
  if (usual) {
    m_timer = new QTimer();  // NOLINT(cppcoreguidelines-owning-memory): deleted with the bar
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { timerHandler(); });
  }
  // The panel grows and shrinks with its labels' texts, which the main window sets while it shows.
  OptionsCommon::KeepCornersRound(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  return 1;
}

void LMXStatusBarDlg::Place(const QRect& screen) {
  const int width = m_pDlg->width();
  m_pDlg->move((screen.left() + screen.right()) / 2 - width / 2, screen.bottom() - kAboveBottom);
}

int LMXStatusBarDlg::Show() {
  if (m_fShowing || m_pDlg == nullptr) return 1;
  // The texts first: showing lays the panel out to their width, and it is centred by that width.
  if (m_statusBarType == EXPORTSTATUSBAR) {
    if (m_timer != nullptr && !m_timer->isActive()) m_timer->start(kRefreshMs);
    updateDateTime();
    updateCameraName();
  }
  const QSize size = CMonitorDisplay::GetScreenSize(0);
  m_pDlg->raise();
  m_pDlg->setVisible(true);
  Place(QRect(QPoint(0, 0), size));
  m_fShowing = true;
  return 1;
}

RK_BOOL LMXStatusBarDlg::Hide() {
  if (m_pDlg == nullptr) return 1;
  m_pDlg->setVisible(false);
  if ((m_statusTextFlag & kClearOnHide) != 0 && m_lblStatus != nullptr) m_lblStatus->clear();
  m_fShowing = false;
  if (m_timer != nullptr) m_timer->stop();
  if (m_displaytimer != nullptr) m_displaytimer->stop();
  QWidget* main = CUtility::MainWidget();
  if (main != nullptr) {
    main->activateWindow();
    main->setFocus(Qt::OtherFocusReason);
  }
  return 1;
}

RK_BOOL LMXStatusBarDlg::ToggleVisibility() {
  if (m_fShowing) {
    Hide();
  } else {
    Show();
  }
  return IsShowing();
}

void LMXStatusBarDlg::SetLMXStatusBarDisplayTime(long milliseconds) {
  m_displaytime = milliseconds;
  if (milliseconds <= 0) return;
  if (m_displaytimer == nullptr) {
    m_displaytimer = new QTimer();  // NOLINT(cppcoreguidelines-owning-memory): deleted with the bar
    QObject::connect(m_displaytimer, &QTimer::timeout, this, [this] { timerDisplayHandler(); });
  }
  if (!m_displaytimer->isActive()) m_displaytimer->start(static_cast<int>(milliseconds));
}

E_RESULT LMXStatusBarDlg::SetDevice(COnlineDeviceObj* device) {
  m_pCurrentDevice = device;
  updateCameraName();
  return 1;
}

E_RESULT LMXStatusBarDlg::SetStatusText(QString& text, LMXStatusTextOptions options) {
  if (m_lblStatus != nullptr) {
    if (m_lblStatus->isHidden()) m_lblStatus->show();
    m_lblStatus->setText(text);
  }
  m_statusTextFlag = options;
  return 1;
}

E_RESULT LMXStatusBarDlg::ShowControl(LMXStatusBarCtrls control) {
  if ((control & kStatusText) != 0 && m_lblStatus != nullptr && m_lblStatus->isHidden()) m_lblStatus->show();
  return 1;
}

E_RESULT LMXStatusBarDlg::HideControl(LMXStatusBarCtrls control) {
  if ((control & kStatusText) != 0 && m_lblStatus != nullptr && !m_lblStatus->isHidden()) m_lblStatus->hide();
  return 1;
}

void LMXStatusBarDlg::updateDateTime() {
  if (m_lblDateTime == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  if (m_pCurrentDevice != nullptr) {
    IZtMediaWidget* widget = store->GetCurrentMediaWidget();
    if (widget != nullptr) {
      const QString frameTime = widget->GetCurrentFrameTimeString();
      if (!frameTime.isEmpty()) {
        m_lblDateTime->setText(frameTime);
        return;
      }
    }
  }
  m_lblDateTime->setText(QDateTime::currentDateTime().toString(store->GetDateTimeFormat()) +
                         QStringLiteral("  Local"));
}

void LMXStatusBarDlg::updateCameraName() {
  if (m_lblCamera == nullptr) return;
  if (m_pCurrentDevice == nullptr) {
    m_lblCamera->clear();
    return;
  }
  // The installation's devices carry their name in the registry's attribute, which GetName
  // falls back to; the bare attribute alone left the operator with a UDN.
  QString text = m_pCurrentDevice->GetName();
  if (text.isEmpty()) text = m_pCurrentDevice->GetUdn();
  if (CDataStore::Instance()->GetDeviceObjClassName(m_pCurrentDevice) ==
      QLatin1String("COnlineCameraDeviceObj")) {
    bool ok = false;
    const int number = m_pCurrentDevice->GetAttribute(QStringLiteral("SYS_CameraNumber")).toInt(&ok);
    if (ok && number > 0) text += QStringLiteral("  [%1]").arg(number);
  }
  m_lblCamera->setText(text);
}
