// MainViewNumberEntry.cpp: the keypad's number (typed in the options' number-entry window and handed
// back with the key that ended it), a number followed by a function key as a camera script, and the
// handlers of the single-purpose keys: record, live, plus and minus, cycle layout, quick export, help,
// menu, camera, monitor, iris, focus and auxiliary.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RemoteUiMonitor.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QMutexLocker>

#include <cstdio>

namespace {

constexpr const char* kScriptService = "urn:schemas-varno-com:service:ScriptControl:1";
constexpr const char* kLensToken = "urn:schemas-varno-com#action#Camera#LensControl#Zoom";
// The number that, ended with F2, opens the camera's own on-screen menu instead of a preset.
constexpr int kCameraMenuNumber = 95;
constexpr int kMaxVolume = 100;

/// Runs `f`; a framework exception goes to the message logger, any other is dropped with the key.
template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a key that failed is dropped like a busy one
  }
}

/// The command lock, tried once and never waited for; the key that finds it busy waits for it to be
/// free (TakeAfterCommandLock). It is let go at the end unless the handler gave it up and could
/// not take it again.
class CommandLock {
 public:
  explicit CommandLock(QMutex& mutex) : m_mutex(mutex), m_held(mutex.tryLock()) {}
  ~CommandLock() {
    if (m_held) m_mutex.unlock();
  }
  CommandLock(const CommandLock&) = delete;
  CommandLock& operator=(const CommandLock&) = delete;
  bool Held() const { return m_held; }
  /// Lets the lock go around a call that takes it itself.
  void Release() {
    if (m_held) m_mutex.unlock();
    m_held = false;
  }
  void TryAgain() {
    if (!m_held) m_held = m_mutex.tryLock();
  }

 private:
  QMutex& m_mutex;
  bool m_held;
};

/// A plug-in got by name, given back when the holder goes.
template <class T>
class Neighbour {
 public:
  explicit Neighbour(const char* name) : m_plugin(CFactory::Instance()->GetPlugin(name)) {}
  ~Neighbour() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  Neighbour(const Neighbour&) = delete;
  Neighbour& operator=(const Neighbour&) = delete;
  T* operator->() const { return static_cast<T*>(m_plugin); }
  explicit operator bool() const { return m_plugin != nullptr; }

 private:
  IZtPlugin* m_plugin;
};

IVideoTile* CurrentTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget()); }

bool IsCamera(const COnlineDeviceObj* device) {
  return CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String("COnlineCameraDeviceObj");
}

/// The lens feedback dialog for the current tile's camera, when the user may work its lens.
void ShowLensFeedback(bool focus) {
  IVideoTile* tile = CurrentTile();
  COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
  if (device == nullptr || !CDataStore::Instance()->CheckAccess(
                               QString::fromLatin1(kLensToken),
                               QString::fromLatin1(mainview::kDeviceUdnAttribute), device->GetUdn())) {
    return;
  }
  Neighbour<CDUICamCtrlPlugin> control("VSrvDUICamCtrlPlugin");
  if (control) control->ShowFeedbackDlg(focus);
}

void ActivateMainWidget() {
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) return;
  main->activateWindow();
  main->setFocus(Qt::OtherFocusReason);
}

// How often a key kept for the command lock looks for it to be free.
constexpr int kKeysAfterLockPollMs = 20;

}  // namespace

bool CDUIMainWindowPlugin::TakeAfterCommandLock(std::function<void()> handler) {
  if (m_keysAfterLock.size() >= kKeysAfterLock) return true;
  m_keysAfterLock.push_back(std::move(handler));
  if (m_pKeysAfterLockTimer == nullptr) {
    m_pKeysAfterLockTimer = new QTimer(this);
    m_pKeysAfterLockTimer->setInterval(kKeysAfterLockPollMs);
    connect(m_pKeysAfterLockTimer, &QTimer::timeout, this, [this] { RunKeysAfterCommandLock(); });
  }
  if (!m_pKeysAfterLockTimer->isActive()) m_pKeysAfterLockTimer->start();
  return true;
}

void CDUIMainWindowPlugin::RunKeysAfterCommandLock() {
  // The lock's holder may be further up this very thread, in an event loop of its own: only a
  // free lock lets the keys run, each in the order pressed.
  if (!m_eventMutex.tryLock()) return;
  m_eventMutex.unlock();
  if (m_pKeysAfterLockTimer != nullptr) m_pKeysAfterLockTimer->stop();
  std::deque<std::function<void()>> keys;
  keys.swap(m_keysAfterLock);
  for (std::function<void()>& key : keys) key();
}

bool CDUIMainWindowPlugin::NumberPressed(int number) {
  // Without a current tile a digit opens nothing, and a waiting number is not cancelled either.
  if (CDataStore::Instance()->GetCurrentMediaWidget() == nullptr) return false;
  QMutexLocker lock(&m_mainWindowMutex);
  if (number < 0) {
    NumberEntered(-1);
    return false;
  }
  bool opened = false;
  Guarded([&] {
    Neighbour<LMXOptionsPI> options("LMXOptions");
    if (!options) return;
    m_nNumberEntered = -2;
    options->ShowNumberEntryWindow(number, true, CUtility::MainWidget());
    opened = true;
  });
  return opened;
}

void CDUIMainWindowPlugin::NumberEntered(int number) {
  QMutexLocker lock(&m_mainWindowMutex);
  m_nNumberEntered = number;
}

void CDUIMainWindowPlugin::HandleNumberAndKey(int number, int scriptKey, bool bVolume) {
  // Only -1 means a cancelled entry, but no other negative is a typed number either: taken as one,
  // -2 would keep the window's state open and the key lights unrefreshed.
  if (number < 0 || scriptKey == Qt::Key_Escape) {
    NumberEntered(-1);
    return;
  }
  NumberEntered(number);
  if (bVolume) {
    handleKeyAux(nullptr);
  } else if (IsSpecialKey(scriptKey)) {
    HandleSpecialKey(scriptKey);
  } else {
    handleNumEnteredDynamicKeyPress(scriptKey);
  }
}

bool CDUIMainWindowPlugin::handleNumEnteredDynamicKeyPress(int eventKey) {
  const int n = m_nNumberEntered;
  Guarded([&] {
    if (n < 0) return;
    Neighbour<CSrvScriptCtrl> script(kScriptService);
    IVideoTile* tile = CurrentTile();
    COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
    if (!script || device == nullptr || script->IsScriptableDevice(device) < 0) return;
    switch (eventKey) {
      case Qt::Key_F1:
        if (n == 0) {
          script->StopPattern();
        } else {
          script->ExecPattern(n);
        }
        break;
      case Qt::Key_F2:
        if (n == 0) {
          script->StopPreset();
        } else if (n == kCameraMenuNumber) {
          // The hand-over owns the event; from the GUI thread it is queued, never waited for.
          auto* menu = new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_CAMERAMENU);
          menu->SetBoard(0);
          menu->SetActiveChannel(0);
          PostUpnpEvent(menu);
        } else {
          script->ExecPreset(n);
        }
        break;
      case Qt::Key_F3:
        if (n == 0) {
          script->StopScan();
        } else {
          script->ExecScan(n);
        }
        break;
      case Qt::Key_F4:
      case Ostrel::Key_Aux:
        script->ExecuteScript(QStringLiteral("AUXON%1").arg(n));
        break;
      default:
        break;
    }
  });
  NumberEntered(-1);
  return true;
}

bool CDUIMainWindowPlugin::handleKeyRecord() {
  Guarded([this] { RecordButtonPressed(); });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyLive() {
  Guarded([this] { LiveButtonPressed(); });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyPlus() {
  bool result = false;
  Guarded([&] { result = StartNextCameraNumber(true); });
  return result;
}

bool CDUIMainWindowPlugin::handleKeyMinus() {
  bool result = false;
  Guarded([&] { result = StartNextCameraNumber(false); });
  return result;
}

bool CDUIMainWindowPlugin::handleKeyCycleLayout() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyCycleLayout(); });
  bool result = false;
  Guarded([&] { result = handleKeyCycleLayoutNoLock(); });
  return result;
}

bool CDUIMainWindowPlugin::handleKeyCycleLayoutNoLock() {
  const int current = CurrentLayout();
  ModeButtonPressed(current >= 4 ? 1 : current + 1);
  return true;
}

bool CDUIMainWindowPlugin::handleKeyQuickExport() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyQuickExport(); });
  bool result = false;
  Guarded([&] { result = handleKeyQuickExportNoLock(); });
  return result;
}

bool CDUIMainWindowPlugin::handleKeyQuickExportNoLock() {
  if (CDataStore::Instance()->GetCurrentMediaWidget() == nullptr ||
      !CDataStore::Instance()->CheckAccess(QString::fromLatin1(mainview::kExportToken))) {
    return true;
  }
  Neighbour<CVSrvDUIExportPlugin> exporter("VSrvDUIExportPlugin");
  if (exporter) exporter->ShowQuickExportDialog();
  return true;
}

bool CDUIMainWindowPlugin::handleKeyHelp() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyHelp(); });
  Guarded([] {
    Neighbour<LMXOptionsPI> options("LMXOptions");
    if (!options) return;
    options->ShowDVRHelpDlgs(10);
    ActivateMainWidget();
  });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyLMenuRMenu() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyLMenuRMenu(); });
  QMutexLocker lock(&m_mainWindowMutex);
  Guarded([] {
    Neighbour<CDUIToolbarPlugin> toolbar("DUIToolbar");
    if (toolbar) toolbar->ToogleVisibility();
  });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyCamera() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyCamera(); });
  QMutexLocker lock(&m_mainWindowMutex);
  Guarded([this] {
    const int n = m_nNumberEntered;
    if (n >= 0) {
      if (n == 0) {
        StopStreaming(nullptr);
      } else {
        StartCameraNumber(n);
      }
      NumberPressed(-1);
      return;
    }
    Neighbour<CVSrvDUICamListViewPlugin> list("VSrvDUICamListViewPlugin");
    if (!list) return;
    CDataStore* store = CDataStore::Instance();
    IVideoTile* tile = CurrentTile();
    COnlineDeviceObj* device = nullptr;
    if (tile != nullptr) {
      device = tile->GetDevice();
      if (device == nullptr && !tile->MediaWidget()->GetUdn().isEmpty())
        device = store->GetOnlineDeviceObj(tile->MediaWidget()->GetUdn());
    }
    ShowStatusBar(false);
    list->ShowDlg();
    // A recording plays back on the tile: the list shows the camera it was recorded from.
    if (device != nullptr && GetFrameColorMode() == FRAME_COLOR_MODE_PLAYBACK) {
      COnlineDeviceObj* camera = getCameraDevice(device);
      if (camera != nullptr && camera->GetState() == ONLINE) device = camera;
    }
    list->SelectDevice(device);
  });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyMonitor() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyMonitor(); });
  Guarded([&] {
    const int n = m_nNumberEntered;
    if (n >= 0) {
      auto found = m_MonitorIndex.constFind(n);
      if (found == m_MonitorIndex.constEnd()) {
        LoadMonitorIDs(true);
        found = m_MonitorIndex.constFind(n);
      }
      if (found != m_MonitorIndex.constEnd() && found.value() >= 0 && found.value() <= 255) {
        const int before = m_nNavCurrIndex;
        if (!MoveToMonitor(m_nNavCurrIndex, found.value(), TOP_LEFT)) {
          QMutexLocker lock(&m_mainWindowMutex);
          m_nNavCurrIndex = before;
          CDataStore::Instance()->SetCurrentBoard(before);
        }
        SetCurrentMediaWidget(true);
      }
      NumberPressed(-1);
      return;
    }
    const int index = m_nNavCurrIndex;
    if (index == 0 || index == 1) {
      const QString unnamed = QStringLiteral("<Monitor %1>").arg(index + 1);
      if (m_MonitorWall[index].strMonitorName == unnamed) LoadMonitorIDs(true);
      const QString name = m_MonitorWall[index].strMonitorName;
      std::printf("monitor name = %s\n", qPrintable(name));
      std::fflush(stdout);
      Identify(index, name.toStdString());
    } else if (index >= 2 && index <= 255) {
      COnlineDeviceObj* device = nullptr;
      IGuiMonitorCfgAg* agent = GetMonitorConfigAgent(QString(), &device);
      if (agent != nullptr && device != nullptr) {
        command.Release();
        agent->Identify(QString());
        command.TryAgain();
      }
    }
  });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyIris() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyIris(); });
  Guarded([] { ShowLensFeedback(false); });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyFocus() {
  CommandLock command(m_eventMutex);
  if (!command.Held()) return TakeAfterCommandLock([this] { handleKeyFocus(); });
  Guarded([] { ShowLensFeedback(true); });
  return true;
}

bool CDUIMainWindowPlugin::handleKeyAux(QKeyEvent* keyEvent) {
  CommandLock command(m_eventMutex);
  if (!command.Held()) {
    // The event is gone by the time the lock is free: its key is kept.
    const int key = keyEvent != nullptr ? keyEvent->key() : 0;
    return TakeAfterCommandLock([this, key] {
      QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
      handleKeyAux(key != 0 ? &copy : nullptr);
    });
  }
  QMutexLocker lock(&m_mainWindowMutex);
  Guarded([&] {
    int n = m_nNumberEntered;
    if (n >= 0) {
      if (m_nVideoMode == VIDEO_MODE_UI) {
        // The number is a volume.
        if (n > kMaxVolume) {
          n = kMaxVolume;
          m_nNumberEntered = n;
        }
        SetVolume(n, false);
        NumberEntered(-1);
      } else if (n == 1 && keyEvent != nullptr) {
        // In a raw mode only 1 runs a script (the auxiliary one); any other number stays entered.
        handleNumEnteredDynamicKeyPress(keyEvent->key());
      }
      return;
    }
    Neighbour<LMXOptionsPI> options("LMXOptions");
    LMXStatusBar* bar = options ? options->GetStatusBarPtr() : nullptr;
    if (bar == nullptr) return;
    IVideoTile* tile = CurrentTile();
    COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
    if (device != nullptr && m_nVideoMode == VIDEO_MODE_RAW_CONTROL &&
        CUtility::IsPTZServiceAvail(false) == 1 && IsCamera(device) &&
        tile_device::CameraType(device) != tile_device::FIXED) {
      const QString udn = device->GetUdn();
      Neighbour<CSrvScriptCtrl> script(kScriptService);
      setVideoMode(VIDEO_MODE_UI, nullptr);
      command.Release();
      SetVideoControlMode(false, true);
      if (script) script->LockSpecTime(udn);
      command.TryAgain();
      return;
    }
    LoadMonitorIDs(false);
    bar->SetDevice(getCameraDevice(device));
    options->ToggleStatusBar();
  });
  return true;
}
