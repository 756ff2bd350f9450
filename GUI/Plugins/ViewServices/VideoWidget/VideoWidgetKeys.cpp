// VideoWidgetKeys.cpp: the tile's keys: the order in which its companions see a key, the console
// model's key table, the keys handed on to the main window, the lens and PTZ-lock keys of the
// current tile's camera, the playback keys with their time jumps and frame steps, and the retries
// of a seek-and-play. GUI thread.
#include "VideoWidget.h"

#include "VideoWidgetDeviceKinds.h"
#include "VideoWidgetMainView.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/GuiMenuCtrlAg.h"
#include "System/DUICamCtrlPlugin.h"
#include "System/MainViewNeighbours.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZtIsoText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";
constexpr const char* kCamCtrlViewService = "VSrvDUICamCtrlPlugin";
constexpr const char* kScriptControlService = "urn:schemas-varno-com:service:ScriptControl:1";
/// A camera whose palette can be chosen offers this service.
constexpr const char* kImagingService = "ImagingConfiguration";
constexpr int kWheelNotch = 120;
constexpr int kPaletteCount = 3;

/// The jump keys and their lengths in seconds.
struct Jump {
  int key;
  int seconds;
};
constexpr Jump kJumps[] = {{Qt::Key_A, -3600}, {Qt::Key_S, -1800}, {Qt::Key_D, -60},  {Qt::Key_F, -30},
                           {Qt::Key_G, 30},    {Qt::Key_H, 60},    {Qt::Key_J, 1800}, {Qt::Key_K, 3600}};

bool IsSelectKey(int key) { return key == Qt::Key_Z || key == Qt::Key_Return || key == Qt::Key_Enter; }

/// The keys the recorder model's console hands to the main window.
bool IsRecorderForwardKey(int key) {
  switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F19:
    case Qt::Key_M:
      return true;
    default:
      return IsSelectKey(key);
  }
}

/// The device of the tile the operator's commands act on, which need not be this one.
COnlineDeviceObj* CurrentTileDevice() {
  IZtMediaWidget* current = CDataStore::Instance()->GetCurrentMediaWidget();
  return current != nullptr ? current->GetDevice() : nullptr;
}

bool MayWorkLens(const COnlineDeviceObj* device) {
  return device != nullptr &&
         CDataStore::Instance()->CheckAccess(QLatin1String(CVW_PTZHandler::kLensRight),
                                             QLatin1String(kDeviceUdnAttribute), device->GetUdn());
}

bool IsThermalCamera(const COnlineDeviceObj* device) {
  return tile_device::IsCamera(device) && tile_device::OffersService(device, kImagingService);
}

/// One reference on a plug-in for the length of one use, given back however the use ends.
class PluginRef {
 public:
  explicit PluginRef(const char* name) : m_plugin(CFactory::Instance()->GetPlugin(name)) {}
  ~PluginRef() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  PluginRef(const PluginRef&) = delete;
  PluginRef& operator=(const PluginRef&) = delete;
  IZtPlugin* get() const { return m_plugin; }

 private:
  IZtPlugin* m_plugin;
};

// The camera control's interface has no out-of-line function: the tile has its type information. A
// plug-in under its name that is not one counts as none.
CDUICamCtrlPlugin* AsCamCtrl(IZtPlugin* plugin) { return dynamic_cast<CDUICamCtrlPlugin*>(plugin); }

}  // namespace

// ---- Key press ----

void CVideoWidget::keyPressEvent(QKeyEvent* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  // Unless someone takes it, the key goes on to the tile's parent.
  e->ignore();
  COnlineDeviceObj* device = GetDevice();
  if (!m_VWDZoom.HandleKeyPressEvent(e, device)) m_VWPTZHandler.keyPressEventHandler(e, device);
  // The menu's number entry sees a digit before the console's table does.
  m_VWMenu.LMX_keyPressEventHandler(e, device);
  ConsoleKeyPress(e);
  // In PTZ control the keys steer this camera: none of them may reach the workspace.
  if (m_VWMetaData.GetFrameColorMode() == FRAME_COLOR_MODE_PTZ) e->accept();
}

void CVideoWidget::ConsoleKeyPress(QKeyEvent* e) {
  const int key = e->key();
  if (CUtility::GetDeviceModel() == RDX2200) {
    if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
      // The recorder's console has no lens keys: in PTZ control "+" and "-" zoom as the wheel does.
      if (m_VWMetaData.GetFrameColorMode() != FRAME_COLOR_MODE_PTZ) return;
      QWheelEvent wheel(QPointF(0, 0), QPointF(0, 0), QPoint(),
                        QPoint(0, key == Qt::Key_Plus ? kWheelNotch : -kWheelNotch), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      wheelEvent(&wheel);
      e->accept();
    } else if (IsRecorderForwardKey(key)) {
      ForwardKeyToMainWindow(e);
    }
    return;
  }
  if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
    HandleKeyLens(key == Qt::Key_Minus);
    e->accept();
  } else if (IsSelectKey(key)) {
    ForwardKeyToMainWindow(e);
  } else if (key == Qt::Key_F26) {
    HandleKeyAux();
    e->accept();
  }
}

void CVideoWidget::ForwardKeyToMainWindow(QKeyEvent* e) {
  tile_main_view::WithMainView([this, e](QObject* view) {
    SetAsFocusVideo(false);
    QMetaObject::invokeMethod(view, "SetVideoControlMode", Qt::DirectConnection, Q_ARG(bool, false),
                              Q_ARG(bool, true));
    const int key = e->key();
    QWidget* mainWidget = CUtility::MainWidget();
    if (CUtility::GetDeviceModel() == RDX2200 && !IsSelectKey(key) && mainWidget != nullptr) {
      // The main window acts on the key as if it had come to it; a console keyboard's key keeps
      // the id of the keyboard that produced it.
      const auto* console = dynamic_cast<const ZtExtendedKeyEvent*>(e);
      QKeyEvent* copy = nullptr;
      if ((e->modifiers() & Qt::MetaModifier) != 0 && console != nullptr) {
        copy = new ZtExtendedKeyEvent(QEvent::KeyPress, key, e->modifiers() & Qt::KeyboardModifierMask,
                                      console->GetDeviceID());
      } else {
        copy = new QKeyEvent(e->type(), key, e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
        copy->setAccepted(e->isAccepted());
      }
      QCoreApplication::postEvent(mainWidget, copy);
    }
    e->accept();
  });
}

bool CVideoWidget::HandleKeyLens(bool bFocus) {
  COnlineDeviceObj* device = CurrentTileDevice();
  if (device == nullptr || !MayWorkLens(device)) return false;
  try {
    if (IsThermalCamera(device)) {
      // Iris steps the palette forward, focus back, round the three.
      int& polarity = m_VWMenu.m_nPolarity;
      polarity =
          ((polarity + (bFocus ? kPaletteCount - 1 : 1)) % kPaletteCount + kPaletteCount) % kPaletteCount;
      CUtility::SetColorPalette(device, polarity);
      return false;
    }
    PluginRef camCtrl(kCamCtrlViewService);
    CDUICamCtrlPlugin* control = AsCamCtrl(camCtrl.get());
    if (control == nullptr) return false;
    // The dialog takes the keyboard: the main window leaves its raw control of the tile.
    tile_main_view::LeaveVideoControl(this);
    control->ShowFeedbackDlg(bFocus);
    return true;
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
    return false;
  }
}

bool CVideoWidget::HandleKeyAux() {
  COnlineDeviceObj* device = CurrentTileDevice();
  if (device == nullptr || !MayWorkLens(device) || !tile_device::IsPTZCamera(device)) return false;
  try {
    // Asked last: the lock service's answer may take a network round trip.
    if (CUtility::IsPTZServiceAvail(false) != 1) return false;
    PluginRef script(kScriptControlService);
    CSrvScriptCtrl* service = AsSrvScriptCtrl(script.get());
    if (service == nullptr) return false;
    tile_main_view::LeaveVideoControl(this);
    service->LockSpecTime(device->GetUdn());
    return true;
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
    return false;
  }
}

// ---- Key release ----

void CVideoWidget::keyReleaseEvent(QKeyEvent* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (m_VWZOI.GetZOIMode()) {
    // The zone editor has the keyboard.
    e->accept();
    return;
  }
  COnlineDeviceObj* device = GetDevice();
  MenuKeyRelease(e, device);
  // Recording (R) and export (X) are the export's.
  m_VWExport.keyReleaseEventHandler(e, device, m_pVideoPlaybackControl);
  PlaybackKeyRelease(e, device);
  // A released arrow or zoom key must always stop the camera, whatever took the key before.
  m_VWPTZHandler.keyReleaseEventHandler(e, device);
}

void CVideoWidget::MenuKeyRelease(QKeyEvent* e, COnlineDeviceObj* device) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // Escape first leaves an extended view; only a tile shown normally steps back in its
      // camera's own menu.
      if (m_VWWorkspaceHandler.ExitExtendedViewSlot()) return;
      if (m_VWMenu.m_menuControl != nullptr && tile_device::IsCamera(device)) {
        m_VWMenu.m_menuControl->escape();
        e->accept();
      }
      return;
    case Qt::Key_M:
      ShowPresetDlg(e, device);
      return;
    case Qt::Key_L:
      if (device == nullptr) return;
      // In PTZ control the key is the operator's, not a request to leave the recording.
      if (m_VWMetaData.GetFrameColorMode() != FRAME_COLOR_MODE_PTZ) m_VWMenu.GoToLiveSlot();
      e->accept();
      return;
    default:
      return;
  }
}

void CVideoWidget::ShowPresetDlg(QKeyEvent* e, COnlineDeviceObj* device) {
  if (device == nullptr) return;
  try {
    QString serviceType;
    if (!CDataStore::Instance()->GetServiceInfo(QStringLiteral("ScriptControl"), &serviceType, nullptr) ||
        serviceType.isEmpty() || !device->GetServices().contains(serviceType))
      return;
    PluginRef script(serviceType.toLatin1().constData());
    CSrvScriptCtrl* service = AsSrvScriptCtrl(script.get());
    if (service == nullptr) return;
    service->ShowPresetDlg(device->GetUdn());
    e->accept();
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
}

bool CVideoWidget::HasActivePlaybackControl() {
  return m_pVideoPlaybackControl != nullptr && !m_pVideoPlaybackControl->isHidden() &&
         m_pVideoPlaybackControl->isEnabled();
}

void CVideoWidget::PlaybackKeyRelease(QKeyEvent* e, COnlineDeviceObj* device) {
  const int key = e->key();
  for (const Jump& jump : kJumps) {
    if (jump.key != key) continue;
    JumpVideoAhead(jump.seconds);
    e->accept();
    return;
  }
  if (key != Qt::Key_O && key != Qt::Key_Y && key != Qt::Key_I && key != Qt::Key_T && key != Qt::Key_U)
    return;
  if (device == nullptr || !HasActivePlaybackControl()) return;
  if (key == Qt::Key_O) {
    FrameFwd();
  } else if (key == Qt::Key_Y) {
    FrameRev();
  } else {
    // The bar's own key actions; handed to it directly, so that an ignored key is not passed up
    // the widget tree to this tile again.
    static_cast<QObject*>(m_pVideoPlaybackControl)->event(e);
  }
  e->accept();
}

// ---- Time jumps, frame reverse and seek-and-play retries ----

void CVideoWidget::JumpVideoAhead(int nSeconds) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (GetDevice() == nullptr || !HasActivePlaybackControl()) return;
  QDateTime frameTime;
  if (!GetRenderFrameTime(frameTime) || !GetPlaybackMode() || !IsConnected()) return;
  const QDateTime target = frameTime.toUTC().addSecs(nSeconds);
  // The recorder reads the time without a zone, as UTC.
  QString text = ZtIsoText(target);
  if (!target.isValid() || text.isEmpty()) return;
  SeekAndPlay(&text);
}

void CVideoWidget::StepFramesBack(int frames) {
  m_VWMetaData.SetLastPlaySpeed(0.0F);
  GetOverlays()->SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0.0F);
  for (int i = 0; i < frames; ++i) _FrameRevSyncGroup();
  SetVideoState(VIDEO_STATE_EXP_PAUSED);
  // The still shown is dropped with the next frame time.
  m_bDestroyPausedPixmap = true;
}

void CVideoWidget::FrameRev() {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (!IsConnected()) return;
  try {
    if (GetPlaybackMode()) {
      if (m_pAVStream.IsEmpty()) return;
      if (IsSynced()) _UnSync(0);
      StepFramesBack(1);
      return;
    }
    // From live video: the recording starts where the live picture stands, paused two frames back.
    const int keptOffset = m_VWMetaData.GetLivePlaybackOffset();
    PausedSnapshot();
    if (PreparePlayback()) {
      Pause(false);
      SetNextVideoState(VIDEO_STATE_FRAMEREV);
      SwitchToPlayback(false);
      if (GetPlaybackMode() && IsConnected() && !m_pAVStream.IsEmpty()) {
        StepFramesBack(2);
        // Shown until the recording's first frame time drops it (StepFramesBack asks for that).
        ShowPausedLiveStill();
      }
    } else {
      Play(1.0F);
    }
    if (m_VWMetaData.GetLivePlaybackOffset() == 0) m_VWMetaData.SetLivePlaybackOffset(keptOffset);
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
}

void CVideoWidget::SeekAndPlayTimeout() {
  QMutexLocker<QRecursiveMutex> lock(&m_SeekAndPlayMutex);
  try {
    if (!GetPlaybackMode() || m_SeekAndPlayAttempts <= 0) {
      Play(1.0F);
      return;
    }
    const QDateTime current = GetCurrentFrameTime();
    const qint64 frameTime = current.isValid() ? current.toSecsSinceEpoch() : 0;
    if (frameTime == 0) {
      // No frame yet: the stream is asked to play and looked at again later.
      Play(1.0F);
      --m_SeekAndPlayAttempts;
      if (m_pSeekAndPlayTimer != nullptr) {
        m_pSeekAndPlayTimer->setSingleShot(true);
        m_pSeekAndPlayTimer->start(m_SeekAndPlayTimeout);
      }
      return;
    }
    if (std::llabs(frameTime - static_cast<qint64>(m_SeekAndPlayDestFrameTime)) > m_SeekAndPlayTolerance) {
      QString text =
          ZtIsoText(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(m_SeekAndPlayDestFrameTime), Qt::UTC));
      SeekAndPlay(&text);
      --m_SeekAndPlayAttempts;
      if (m_pSeekAndPlayTimer != nullptr) {
        m_pSeekAndPlayTimer->setSingleShot(true);
        m_pSeekAndPlayTimer->start(m_SeekAndPlayTimeout);
      }
      return;
    }
    Play(1.0F);
  } catch (...) {
    std::cout << "CVideoWidget::SeekAndPlayTimeout() caught exception" << std::endl;
  }
}
