// MonitorFormatDialog.cpp: the monitor resolution dialog.
#include "MonitorFormatDialog.h"

#include "OptionsCommon.h"
#include "OptionsSystem.h"
#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Each dialog copies these when it is constructed.
LMXMonitorFormatConfigDlg::Delays g_delays;

constexpr const char* kStoreScript = "Scripts/dui_store_resolutions";
constexpr unsigned char kBrightness = 175;
constexpr int kJogShuttleUnit = 529;
constexpr const char* kListNames[] = {"listMonitor1", "listMonitor2"};
constexpr const char* kLabelNames[] = {"lblMonitor1", "lblMonitor2"};

// The translation of `key`; `fallback` when there is none, so that the countdown shows its count.
QString TextOr(const char* key, const QString& fallback) {
  const QString text = OptionsCommon::Tr(QLatin1String(key));
  return text == QLatin1String(key) ? fallback : text;
}

// The text still holds its %1; refreshCounter puts the seconds in.
QString CountdownText() {
  return TextOr("MONITOR_RES_CHANGE",
                QStringLiteral("Keep the new resolution? Without an answer it is reverted in %1 seconds."));
}

}  // namespace

// Affects only dialogs made afterwards, so it has to be called before the constructor runs.
void LMXMonitorFormatConfigDlg::SetDelays(const Delays& delays) { g_delays = delays; }

LMXMonitorFormatConfigDlg::LMXMonitorFormatConfigDlg(QWidget* parent)
    : ZtDlgBase(parent), m_delays(g_delays) {}

// The confirmation dialog is loaded without a parent, so nothing else would delete it.
LMXMonitorFormatConfigDlg::~LMXMonitorFormatConfigDlg() { delete m_pMonResChangeDlg; }

// Loads the form and wires its controls only once, but reads the texts on each call. False means
// the form did not load, and then m_pDlg must not be used.
bool LMXMonitorFormatConfigDlg::Initialize() {
  if (isSet() == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray form("LMXMonitorFormatConfig");
    QByteArray name("lmxMonitorFormatDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() != 0) initializeControls();
    // Restored before the failure return below, since each override cursor needs its own restore
    // or the wait cursor would stay.
    QApplication::restoreOverrideCursor();
    if (isSet() == 0) return false;
  }
  msg1 = OptionsCommon::Tr(QStringLiteral("MONITOR_RES_CHANGE_TITLE"));
  msg2 = CountdownText();
  msg3 = OptionsCommon::Tr(QStringLiteral("DLG_OK"));
  msg4 = OptionsCommon::Tr(QStringLiteral("DLG_CANCEL"));
  CUtility::ResizeDlg(m_pDlg);
  return true;
}

void LMXMonitorFormatConfigDlg::initializeControls() {
  m_pCancelButton = getButtonPtr("cancelButton");
  m_pOkButton = getButtonPtr("okButton");
  if (m_pCancelButton != nullptr) {
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
    m_pCancelButton->installEventFilter(this);
    m_pMap.add(m_pCancelButton, 4, 1);
  }
  if (m_pOkButton != nullptr) {
    QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOkButton(); });
    m_pOkButton->installEventFilter(this);
    m_pMap.add(m_pOkButton, 4, 0);
  }
  // The lists take the places (0, 0) and (1, 0) in the navigation map, and the buttons above (4,
  // 0) and (4, 1). A control missing from the form is left out.
  for (int i = 0; i < 2; ++i) {
    m_list[i] = getComboBoxPtr(kListNames[i]);
    m_pOutputLabels[i] = getLabelPtr(kLabelNames[i]);
    if (m_list[i] != nullptr) m_pMap.add(m_list[i], i, 0);
  }
  m_pOkTimer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): a child of the dialog object
  m_pOkTimer->setSingleShot(true);
  QObject::connect(m_pOkTimer, &QTimer::timeout, this, [this] { handleOkButtonTimeout(); });
  m_pTimer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): a child of the dialog object
  QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { refreshCounter(); });
  // This timer and the countdown timer repeat, unlike the OK timer, so their handlers have to stop
  // them.
  m_pReloadTimer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): a child of the dialog object
  QObject::connect(m_pReloadTimer, &QTimer::timeout, this, [this] { reloadTimeout(); });
  disableSecondScreenAlone();
  for (int i = 0; i < kScreens; ++i) getMonitorRes(i);
  LMXStyle::setColorPalette(m_pDlg, 1);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  LMXStyle::roundCorners(m_pDlg);
  addWidgetMap(&m_pMap);
  installMappedWidgets(this);
  m_pDlg->installEventFilter(this);
  CUtility::ResizeDlg(m_pDlg);
}

// With one screen the second list is greyed but remains in the form. Nothing in this class enables
// it again.
void LMXMonitorFormatConfigDlg::disableSecondScreenAlone() {
  if (CMonitorDisplay::GetScreenCount() != 1) return;
  if (m_pOutputLabels[1] != nullptr) m_pOutputLabels[1]->setEnabled(false);
  if (m_list[1] != nullptr) m_list[1]->setEnabled(false);
}

// Refills the lists each time, so a choice left behind by Cancel is dropped and the configured
// resolution is selected again. The result is 0 whether or not the form loaded.
int LMXMonitorFormatConfigDlg::Show() {
  if (!Initialize()) return 0;
  disableSecondScreenAlone();
  for (int i = 0; i < kScreens; ++i) getMonitorRes(i);
  CUtility::ResizeDlg(m_pDlg);
  m_pDlg->show();
  m_pDlg->raise();
  m_pDlg->activateWindow();
  return 0;
}

// The number of leading screens that have both a display and a list, so callers may use m_list
// below this count without a null check. With two screens but no first list the result is 0, not
// 1.
int LMXMonitorFormatConfigDlg::listedScreens() const {
  const int screens = std::min(CMonitorDisplay::GetScreenCount(), static_cast<int>(kScreens));
  int listed = 0;
  while (listed < screens && m_list[listed] != nullptr) ++listed;
  return listed;
}

// Keeps the offered order unchanged, because the position in the list is later handed to
// SetResolution as the index of the mode.
void LMXMonitorFormatConfigDlg::getMonitorRes(int screen) {
  QComboBox* list = List(screen);
  if (list == nullptr) return;
  list->clear();
  try {
    const QStringList offered = CMonitorDisplay::GetMonitorRes(screen);
    const QString current = CMonitorDisplay::ReadMonitorRes(screen);
    int match = -1;
    for (int i = 0; i < offered.size(); ++i) {
      if (offered[i] == current) match = i;
    }
    list->addItems(offered);
    // Without a match the combo box stays on its first entry, which it selects by itself when
    // items are added to an empty list.
    if (match != -1) list->setCurrentIndex(match);
  } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): the list stays as far as it was filled
  }
}

// Replaces the file of this screen, for example Configuration/screen0, with the resolution on a
// single line. The path is relative to the working directory.
bool LMXMonitorFormatConfigDlg::setDefaultRes(int screen, const QString& res) {
  QFile file(QStringLiteral("Configuration/screen%1").arg(screen));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(res.toUtf8() + '\n');
  return true;
}

void LMXMonitorFormatConfigDlg::handleOkButton() {
  // A second OK while the first waits is the same OK.
  if (m_pOkTimer == nullptr || m_pOkTimer->isActive()) return;
  // The work happens in handleOkButtonTimeout once control is back in the event loop and the delay
  // has passed.
  m_pOkTimer->start(m_delays.okMs);
}

// Compares the choice with the configuration, switches the screens, asks for confirmation, then
// stores the change or goes back.
void LMXMonitorFormatConfigDlg::handleOkButtonTimeout() {
  if (m_pOkTimer != nullptr) m_pOkTimer->stop();
  try {
    const int n = listedScreens();
    bool changed = false;
    for (int i = 0; i < n; ++i) {
      QString configured = CMonitorDisplay::ReadMonitorRes(i);
      // A screen still on "default" is taken to use the first mode offered, and that is written
      // down at once. If the list begins with 1920x1080 and this is also the choice, nothing
      // counts as changed and no switch follows.
      if (configured == QLatin1String("default") && m_list[i]->count() > 0) {
        configured = m_list[i]->itemText(0);
        setDefaultRes(i, configured);
      }
      if (m_list[i]->currentText() != configured) changed = true;
    }
    // Nothing to switch: what is chosen is what is configured, now stored, and OK is done as Cancel is.
    if (!changed) {
      handleCancelButton();
      return;
    }
    // The lists are read again further down, so closing must only hide the form and not destroy
    // it.
    m_pDlg->close();
    // Every listed screen is switched, even if only one choice differs. The pause after each one
    // blocks the GUI thread.
    for (int j = 0; j < n; ++j) {
      CMonitorDisplay::SetResolution(j, m_list[j]->currentIndex(), m_list[j]->currentText());
      QThread::msleep(static_cast<unsigned long>(m_delays.afterSwitchMs));
    }
    // Returns only when the question is answered, has run out or could not be shown; anything but
    // 1 goes back to the configured modes.
    const int result = LoadResChangeDlg();
    if (result == 1) {
      const QString script =
          QFileInfo(OptionsSystem::DeviceFile(QLatin1String(kStoreScript))).absoluteFilePath();
      OptionsSystem::Runner()->run(script, QStringList());
      if (m_pTimer != nullptr) m_pTimer->stop();
      return;
    }
    // Going back relies on ReadMonitorRes still giving the old values, which is why the store
    // script runs only after acceptance.
    for (int k = 0; k < n; ++k) {
      const QString configured = CMonitorDisplay::ReadMonitorRes(k);
      // SetResolution needs the position as well as the text, so the configured mode is looked up
      // in the list.
      const int idx = m_list[k]->findText(configured, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (idx < 0) {
        // Nothing to go back to on this screen: it keeps what it has.
        CMsgLogger::Instance()->LogText(
            QStringLiteral(
                "Monitor resolution: screen %1 keeps its resolution, its configured %2 is not offered")
                .arg(k)
                .arg(configured),
            1);
        continue;
      }
      CMonitorDisplay::SetResolution(k, idx, m_list[k]->itemText(idx));
    }
    if (m_pTimer != nullptr) m_pTimer->stop();
    // LoadResChangeDlg has already started this timer. If it is still running, starting it again
    // counts the delay from the switch back; if it has fired, the main window reloads a second
    // time for the restored modes.
    if (m_pReloadTimer != nullptr) m_pReloadTimer->start(m_delays.reloadMs);
  } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): the change ends where it failed
  }
}

int LMXMonitorFormatConfigDlg::LoadResChangeDlg() {
  // The label and button pointers belong to the old dialog, so they are cleared with it; the F3
  // and F4 handlers and refreshCounter would otherwise reach deleted widgets.
  delete m_pMonResChangeDlg;
  m_pMonResChangeDlg = nullptr;
  m_pMsg = nullptr;
  m_pApplyResBtn = nullptr;
  m_pCancelResBtn = nullptr;
  QWidget* loaded =
      SlotLoadDialog(QStringLiteral("MonitorResChange.ui"), nullptr, QStringLiteral("MonitorResChangeDlg"),
                     QStringLiteral("monres_dlg"), QString(), QString());
  // Null when nothing was loaded and also when the form's top widget is not a dialog; in that
  // second case the widget still has to be deleted.
  m_pMonResChangeDlg = qobject_cast<QDialog*>(loaded);
  if (m_pMonResChangeDlg == nullptr) {
    delete loaded;
    // Nobody could confirm the change: it counts as rejected.
    m_Result = 0;
    if (m_pReloadTimer != nullptr) m_pReloadTimer->start(m_delays.reloadMs);
    return m_Result;
  }
  CUtility::ReparentDlg(nullptr, m_pMonResChangeDlg, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  LMXStyle::setChildColorPalettes(m_pMonResChangeDlg, 1);
  LMXStyle::roundCorners(m_pMonResChangeDlg);
  m_pMsg = m_pMonResChangeDlg->findChild<QLabel*>(QStringLiteral("msg"));
  m_pApplyResBtn = m_pMonResChangeDlg->findChild<QPushButton*>(QStringLiteral("applyResButton"));
  m_pCancelResBtn = m_pMonResChangeDlg->findChild<QPushButton*>(QStringLiteral("cancelResButton"));
  if (m_pApplyResBtn != nullptr) {
    m_pApplyResBtn->installEventFilter(this);
    QObject::connect(m_pApplyResBtn, &QPushButton::clicked, this, [this] { acceptDialog(); });
  }
  if (m_pCancelResBtn != nullptr) {
    m_pCancelResBtn->installEventFilter(this);
    QObject::connect(m_pCancelResBtn, &QPushButton::clicked, this, [this] { cancelDialog(); });
  }
  // Started before the question appears, so the main window can reload its modes while exec below
  // is still waiting.
  if (m_pReloadTimer != nullptr) m_pReloadTimer->start(m_delays.reloadMs);
  counter = kCountdown;
  int width = 0;
  int height = 0;
  const QByteArray first = m_list[0] != nullptr ? m_list[0]->currentText().toLatin1() : QByteArray();
  // NOLINTNEXTLINE(cert-err34-c): both numbers must match; the list holds only checked sizes
  if (std::sscanf(first.constData(), "%dx%d", &width, &height) == 2) {
    m_pMonResChangeDlg->move((width - 1) / 2 - m_pMonResChangeDlg->width() / 2,
                             (height - 1) / 2 - m_pMonResChangeDlg->height() / 2);
  }
  // Set before exec, so a dialog closed in some other way than its accept button counts as
  // rejected.
  m_Result = 0;
  // Has to start before exec, which blocks here while its own event loop delivers the ticks.
  if (m_pTimer != nullptr) m_pTimer->start(m_delays.countdownTickMs);
  m_pMonResChangeDlg->exec();
  if (m_pTimer != nullptr) m_pTimer->stop();
  return m_Result;
}

// Closing ends the exec in LoadResChangeDlg, which then returns this result.
void LMXMonitorFormatConfigDlg::acceptDialog() {
  m_Result = 1;
  if (m_pMonResChangeDlg != nullptr) m_pMonResChangeDlg->close();
}

void LMXMonitorFormatConfigDlg::cancelDialog() {
  m_Result = 0;
  if (m_pMonResChangeDlg != nullptr) m_pMonResChangeDlg->close();
}

// One tick of the countdown. From 2, the first tick shows "1"; the second reaches 0, stops the
// timer and rejects the change as the cancel button would.
void LMXMonitorFormatConfigDlg::refreshCounter() {
  --counter;
  if (counter <= 0) {
    counter = 0;
    if (m_pTimer != nullptr) m_pTimer->stop();
    cancelDialog();
  }
  msg2 = CountdownText();
  QString text = msg2;
  // The count is shown in quotation marks, so 9 appears as "9".
  text.replace(QLatin1String("%1"), QStringLiteral("\"%1\"").arg(counter));
  if (m_pMsg != nullptr) m_pMsg->setText(text);
}

void LMXMonitorFormatConfigDlg::reloadTimeout() {
  // The timer repeats, so without this the main window would reload at every interval.
  if (m_pReloadTimer != nullptr) m_pReloadTimer->stop();
  ++m_reloads;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("MainWindow");
    if (IDUIMainWindow* main = AsMainWindow(plugin)) main->ReloadModes();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Placed after the try block so that the plug-in is given back even when ReloadModes throws.
  if (plugin != nullptr) plugin->Release(-1);
}

// While the confirmation is on screen the key answers it; otherwise it presses OK in the main
// form. F4 is split the same way.
bool LMXMonitorFormatConfigDlg::handleF3Key(QObject* /*object*/) {
  if (m_pMonResChangeDlg != nullptr && m_pMonResChangeDlg->isVisible())
    return OptionsCommon::ClickButton(m_pApplyResBtn);
  return OptionsCommon::ClickButton(m_pOkButton);
}

bool LMXMonitorFormatConfigDlg::handleF4Key(QObject* /*object*/) {
  if (m_pMonResChangeDlg != nullptr && m_pMonResChangeDlg->isVisible())
    return OptionsCommon::ClickButton(m_pCancelResBtn);
  return OptionsCommon::ClickButton(m_pCancelButton);
}

// Also ends an OK that changed nothing. The form is only hidden, and Show uses it again.
void LMXMonitorFormatConfigDlg::handleCancelButton() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = true;
}

void LMXMonitorFormatConfigDlg::UpdateStatus() {
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("HIDManager");
    if (plugin == nullptr) return;
    auto* hid = static_cast<HIDManager*>(plugin);
    // The templates go first, so that the lights set for F3 and F4 afterwards are not overwritten
    // by them.
    for (RK_UINT16 id : {Ostrel::JoyPadOff, Ostrel::NumPadOff, Ostrel::JogPadOff})
      hid->ApplyLightTemplate(id);
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
    hid->SetDeviceBrightness(kBrightness, kJogShuttleUnit);
    hid->Apply();
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

// Its own keys, then the navigation filter alone: the base routing would light OK/Cancel on
// activation and take F1 and F2, which this dialog leaves dark.
bool LMXMonitorFormatConfigDlg::eventFilter(QObject* watched, QEvent* event) {
  // The lights are set again on every focus change, since another window may have altered them in
  // the meantime.
  if (event->type() == QEvent::FocusIn) UpdateStatus();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // F3 and F4 end here with the result of the click and never reach the navigation filter.
    if (key == Qt::Key_F3) return handleF3Key(watched);
    if (key == Qt::Key_F4) return handleF4Key(watched);
  }
  const bool consumed = filter(watched, event, true);
  // A consumed event may have moved the selection, so the form is repainted.
  if (consumed && m_pDlg != nullptr) m_pDlg->update();
  return consumed;
}
