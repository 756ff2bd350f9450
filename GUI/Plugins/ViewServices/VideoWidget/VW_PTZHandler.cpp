// VW_PTZHandler.cpp: the PTZ camera input: keys, mouse, wheel and console input into the wanted
// state, the send timer's pacing and the commands of each send turn.
#include "VW_PTZHandler.h"

#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiInputEvents.h"
#include "System/GuiLensCtrlAg.h"
#include "System/GuiPositioningCtrlAg.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";
// The encoder whose commands must come further apart.
constexpr const char* kSlowEncoderModel = "EXN520T";

// Command units.
constexpr int kPanMax = 140;
constexpr int kTiltMax = 44;
constexpr int kZoomMax = 3;
// Where the console reports the joystick and its jog and zoom axes.
constexpr int kConsoleAxisMax = 1023;
constexpr int kWheelNotch = 120;

// Zoom codes of the lens agent.
constexpr RK_UINT16 kZoomStop = 0;
constexpr RK_UINT16 kZoomNegative = 1;
constexpr RK_UINT16 kZoomPositive = 2;

// The console's one-axis event: its zoom axis and its jog axis.
constexpr int kZoomAxis = 2;
constexpr int kJogAxis = 1;

struct Speeds {
  int pan;
  int tilt;
  int zoom;
};

Speeds SpeedsOf(const CKBDState& s) {
  return {s.GetX(-kPanMax, kPanMax), s.GetY(-kTiltMax, kTiltMax), s.GetZ(-kZoomMax, kZoomMax)};
}

// A stop count that still asks for repeats.
bool Repeating(int count) { return count >= 1 && count <= CVW_PTZHandler::kStopRepeats; }

bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsZoomKey(int key) { return key == Qt::Key_PageUp || key == Qt::Key_PageDown; }

QTimer* MakeTimer(QObject* owner, const char* name, int intervalMs, bool singleShot) {
  auto* timer = new QTimer(owner);
  timer->setObjectName(QLatin1String(name));
  timer->setInterval(intervalMs);
  timer->setSingleShot(singleShot);
  return timer;
}

void LogFailure(const char* text) { CMsgLogger::Instance()->LogText(QLatin1String(text), 0); }

}  // namespace

CVW_PTZHandler::CVW_PTZHandler() {
  m_startPTZ.setSingleShot(true);
  m_startPTZ.setInterval(kReadyDelayMs);
}

CVW_PTZHandler::~CVW_PTZHandler() {
  ReleaseAgents();
  for (QTimer** timer : {&m_tWheelTimer, &m_tPosTimer, &m_tKeyPTZTimer}) {
    if (*timer == nullptr) continue;
    (*timer)->stop();
    delete *timer;
    *timer = nullptr;
  }
  m_startPTZ.stop();
}

void CVW_PTZHandler::InitPTZHandler() {
  if (m_tPosTimer != nullptr) return;
  m_tWheelTimer = MakeTimer(this, "WheelRunDelay", kWheelRunMs, true);
  m_tPosTimer = MakeTimer(this, "UPnPPositionDelay", kSendPeriodMs, false);
  // The period bounds the command rate: a coarse timer may fire a few per cent early.
  m_tPosTimer->setTimerType(Qt::PreciseTimer);
  m_tKeyPTZTimer = MakeTimer(this, "KeyPTZDelay", kKeyStopDelayMs, true);
  connect(m_tPosTimer, &QTimer::timeout, this, &CVW_PTZHandler::SendPositionMessage);
  connect(&m_startPTZ, &QTimer::timeout, this, &CVW_PTZHandler::EnablePtz);
  connect(m_tKeyPTZTimer, &QTimer::timeout, this, &CVW_PTZHandler::StopPTZ);
  connect(m_tWheelTimer, &QTimer::timeout, this, &CVW_PTZHandler::StopWheelZoom);
}

void CVW_PTZHandler::InitVideoWidgetPTZFlag(COnlineDeviceObj* device) {
  m_bPTZEnabled = device != nullptr &&
                  CDataStore::Instance()->CheckAccess(QLatin1String(kPositioningRight),
                                                      QLatin1String(kDeviceUdnAttribute), device->GetUdn());
}

void CVW_PTZHandler::InitAgents(COnlineDeviceObj* device) {
  ReleaseAgents();
  if (device == nullptr) return;
  // Each agent is asked for on its own: a factory that gives one and not the other leaves the
  // other's commands skipped. `as` finds the agent on the plug-in; a plug-in that is not one is
  // given back.
  auto obtain = [this, device](const char* name, auto as, IZtPlugin*& held) -> decltype(as(nullptr)) {
    IZtPlugin* plugin = nullptr;
    try {
      plugin = CFactory::Instance()->GetPlugin(name);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      return nullptr;
    }
    if (plugin == nullptr) return nullptr;
    auto* agent = as(plugin);
    if (agent == nullptr) {
      plugin->Release(-1);
      return nullptr;
    }
    agent->SetDevice(device);
    // The tile's device agent serves this one too; only an agent of the agents' base can take it.
    if (auto* base = dynamic_cast<CGuiBaseAg*>(plugin); base != nullptr && m_pVideoWidget != nullptr)
      m_pVideoWidget->SetDeviceAgentPtr(base);
    held = plugin;
    return agent;
  };
  m_LensCtrl = obtain(STR_LENSCTRL_AGENT, AsLensCtrlAgent, m_pLensPlugin);
  if (m_bPTZEnabled && tile_device::IsPTZCamera(device))
    m_PositioningCtrl = obtain(STR_POSITIONINGCTRL_AGENT, AsPositioningCtrlAgent, m_pPositioningPlugin);
}

void CVW_PTZHandler::ReleaseAgents() {
  if (m_LensCtrl != nullptr) {
    IGuiLensCtrlAg* lens = m_LensCtrl;
    IZtPlugin* plugin = m_pLensPlugin;
    m_LensCtrl = nullptr;
    m_pLensPlugin = nullptr;
    lens->PrepFinalRelease();
    plugin->Release(-1);
  }
  if (m_PositioningCtrl != nullptr) {
    IGuiPositioningCtrlAg* positioning = m_PositioningCtrl;
    IZtPlugin* plugin = m_pPositioningPlugin;
    m_PositioningCtrl = nullptr;
    m_pPositioningPlugin = nullptr;
    positioning->PrepFinalRelease();
    plugin->Release(-1);
  }
}

bool CVW_PTZHandler::MayWorkLens(COnlineDeviceObj* device) {
  return device != nullptr &&
         CDataStore::Instance()->CheckAccess(QLatin1String(kLensRight), QLatin1String(kDeviceUdnAttribute),
                                             device->GetUdn());
}

IGuiLensCtrlAg* CVW_PTZHandler::LensFor(COnlineDeviceObj* device) {
  return m_LensCtrl != nullptr && MayWorkLens(device) ? m_LensCtrl : nullptr;
}

// ---- Input ----

bool CVW_PTZHandler::keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* device) {
  if (e == nullptr || m_pVideoWidget == nullptr) return false;
  if (!m_pVideoWidget->GetCameraViewerState() && !m_pVideoWidget->CanBeCurrentMediaWidget()) return false;
  const int key = e->key();
  if (IsArrowKey(key)) {
    KeyMove(key);
    e->accept();
    return true;
  }
  if (!IsZoomKey(key) || !tile_device::IsPTZCamera(device)) return false;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens == nullptr) return false;
  lens->ZoomAsync(key == Qt::Key_PageUp ? kZoomPositive : kZoomNegative);
  e->accept();
  return true;
}

bool CVW_PTZHandler::keyReleaseEventHandler(QKeyEvent* e, COnlineDeviceObj* device) {
  if (e == nullptr) return false;
  const int key = e->key();
  if (IsArrowKey(key)) {
    // A held key repeats press and release; each press stops this timer again, so the camera
    // keeps moving until the key has been up for the whole delay.
    if (m_tKeyPTZTimer != nullptr) m_tKeyPTZTimer->start();
    e->accept();
    return true;
  }
  if (!IsZoomKey(key) || !tile_device::IsPTZCamera(device)) return false;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens == nullptr) return false;
  lens->ZoomAsync(kZoomStop);
  if (m_pVideoWidget != nullptr) m_pVideoWidget->SetVideoWidgetCursor();
  e->accept();
  return true;
}

void CVW_PTZHandler::KeyMove(int key) {
  if (m_tKeyPTZTimer != nullptr) m_tKeyPTZTimer->stop();
  ksNew = ksLastPos;
  const int w = m_pVideoWidget->width();
  const int h = m_pVideoWidget->height();
  switch (key) {
    case Qt::Key_Left:
      ksNew.SetX(1, 0, w);
      ksNew.SetY(0, CKBDState::kDefaultMin, CKBDState::kDefaultMax);
      break;
    case Qt::Key_Right:
      ksNew.SetX(w - 1, 0, w);
      ksNew.SetY(0, CKBDState::kDefaultMin, CKBDState::kDefaultMax);
      break;
    case Qt::Key_Up:
      ksNew.SetX(0, CKBDState::kDefaultMin, CKBDState::kDefaultMax);
      ksNew.SetY(h - 1, 0, h);
      break;
    default:
      ksNew.SetX(0, CKBDState::kDefaultMin, CKBDState::kDefaultMax);
      ksNew.SetY(1, 0, h);
      break;
  }
  NotifyDevice();
}

void CVW_PTZHandler::mousePressEventHandler(QMouseEvent* /*e*/) {
  // A press may start a gesture of another kind: steering waits until the press has lasted.
  m_bPTZReady = false;
  m_startPTZ.start();
}

void CVW_PTZHandler::SetPanTiltFromScreen(int xPan, int yTilt, COnlineDeviceObj* device) {
  if (m_pVideoWidget == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  if (!m_bPTZReady || !tile_device::IsCamera(device)) return;
  const int w = m_pVideoWidget->width();
  const int h = m_pVideoWidget->height();
  const int x = xPan <= 0 ? 0 : std::min(xPan, w);
  const int y = yTilt <= 0 ? 0 : std::min(yTilt, h);
  ksNew.SetX(x, 0, w);
  ksNew.SetY(h - y, 0, h);
  NotifyDevice();
  QApplication::restoreOverrideCursor();
  CDataStore::Instance()->SetPTZDragCursor(m_pVideoWidget);
}

bool CVW_PTZHandler::wheelEventHandler(QWheelEvent* e, COnlineDeviceObj* device) {
  if (e == nullptr || m_LensCtrl == nullptr || !tile_device::IsPTZCamera(device) || m_tWheelTimer == nullptr)
    return false;
  const int delta = e->angleDelta().y();
  const int old = m_iZWheelPos;
  m_iZWheelPos = std::clamp(delta / kWheelNotch, -kZoomMax, kZoomMax);
  if (m_tWheelTimer->isActive() && (m_iZWheelPos > 0) != (old > 0)) {
    // The wheel turned back: the zoom stops at once.
    m_tWheelTimer->stop();
    m_iZWheelPos = 0;
    ksNew.SetZ(0, -kZoomMax, kZoomMax);
  } else {
    // A first notch starts the zoom, one more the same way keeps it running.
    m_tWheelTimer->start();
  }
  NotifyDevice();
  QApplication::restoreOverrideCursor();
  CDataStore::Instance()->SetWheelCursor(m_pVideoWidget, delta);
  e->accept();
  return true;
}

void CVW_PTZHandler::focusOutEventHandler(QFocusEvent* /*e*/) {
  m_bAlwaysSendPTZ = true;
  ksNew.ClearAll();
  SendPositionMessage();
  ksLastPos.ClearAll();
  // The stop just sent asks for its repeats like any other; a send timer left idle would never
  // send them.
  if (Repeating(m_nPosZeroCount) || Repeating(m_nZoomStopCount)) StartSendTimer();
}

void CVW_PTZHandler::customEventHandler(QEvent* e) {
  if (e == nullptr) return;
  switch (static_cast<int>(e->type())) {
    case ZtGuiEvent::kJoystick: {
      if (m_pVideoWidget == nullptr) return;
      const FRAME_COLOR_MODE mode = m_pVideoWidget->GetFrameColorMode();
      if (mode != FRAME_COLOR_MODE_PTZ && mode != FRAME_COLOR_MODE_RECORDING) return;
      const auto* stick = static_cast<const CKBTwoAxisEvent*>(e);
      ksNew.SetX(stick->x_value, -kConsoleAxisMax, kConsoleAxisMax);
      ksNew.SetY(stick->y_value, -kConsoleAxisMax, kConsoleAxisMax);
      NotifyDevice();
      return;
    }
    case ZtGuiEvent::kJogShuttle: {
      const auto* axis = static_cast<const CKBOneAxisEvent*>(e);
      if (axis->axis == kZoomAxis) {
        ksNew.SetZ(axis->value, -kConsoleAxisMax, kConsoleAxisMax);
      } else if (axis->axis == kJogAxis) {
        ksNew.SetU(axis->value, -kConsoleAxisMax, kConsoleAxisMax);
      } else {
        return;
      }
      NotifyDevice();
      return;
    }
    case CConsoleEvent::kType: {
      // The configuration-update event has the same number and carries no keyboard state.
      const auto* console = dynamic_cast<const CConsoleEvent*>(e);
      if (console == nullptr) return;
      ksNew = console->ksData;
      NotifyDevice();
      return;
    }
    default:
      return;
  }
}

// ---- Commands the tile forwards ----

void CVW_PTZHandler::StopPTZ() {
  ksNew.SetX(0, CKBDState::kDefaultMin, CKBDState::kDefaultMax);
  ksNew.SetY(0, CKBDState::kDefaultMin, CKBDState::kDefaultMax);
  m_bAlwaysSendPTZ = true;
  NotifyDevice();
}

void CVW_PTZHandler::StopWheelZoom() {
  m_iZWheelPos = 0;
  ksNew.SetZ(0, -kZoomMax, kZoomMax);
  NotifyDevice();
  if (m_pVideoWidget != nullptr) m_pVideoWidget->SetVideoWidgetCursor();
}

void CVW_PTZHandler::EnablePtz() { m_bPTZReady = true; }

void CVW_PTZHandler::Focus(int nearFarStop) {
  COnlineDeviceObj* device = m_pVideoWidget != nullptr ? m_pVideoWidget->GetDevice() : nullptr;
  if (device == nullptr || device->GetState() != ONLINE) return;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens != nullptr && !lens->FocusAsync(static_cast<RK_UINT16>(nearFarStop)))
    LogFailure("Error returned from FocusAsync");
}

void CVW_PTZHandler::Iris(int openCloseStop) {
  COnlineDeviceObj* device = m_pVideoWidget != nullptr ? m_pVideoWidget->GetDevice() : nullptr;
  if (device == nullptr || device->GetState() != ONLINE) return;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens != nullptr && !lens->IrisAsync(static_cast<RK_UINT16>(openCloseStop)))
    LogFailure("Error returned from IrisAsync");
}

void CVW_PTZHandler::SetCameraAutoFocus(bool on, COnlineDeviceObj* device) {
  if (device == nullptr || device->GetState() != ONLINE) return;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens != nullptr && !lens->AutoFocusAsync(on)) LogFailure("Error returned from AutoFocusAsync");
}

void CVW_PTZHandler::SetCameraAutoIris(bool on, COnlineDeviceObj* device) {
  if (device == nullptr || device->GetState() != ONLINE) return;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens != nullptr && !lens->AutoIrisAsync(on)) LogFailure("Error returned from AutoIrisAsync");
}

// ---- Pacing and sending ----

void CVW_PTZHandler::NotifyDevice() {
  if (m_pVideoWidget == nullptr || m_pVideoWidget->GetDevice() == nullptr || m_tPosTimer == nullptr) return;
  const Speeds last = SpeedsOf(ksLastPos);
  const Speeds wanted = SpeedsOf(ksNew);
  const bool panTiltDiffers = last.pan != wanted.pan || last.tilt != wanted.tilt;
  const bool zoomDiffers = last.zoom != wanted.zoom;
  if (!panTiltDiffers && !zoomDiffers) {
    if (!m_tPosTimer->isActive()) StartSendTimer();
    return;
  }
  // Stops are told by the raw values at their rest positions, not by the command units.
  const bool stop =
      (panTiltDiffers && ksNew.GetX() == ksNew.GetXZero() && ksNew.GetY() == ksNew.GetYZero()) ||
      (zoomDiffers && ksNew.GetZ() == ksNew.GetZZero());
  if (stop) {
    m_tPosTimer->stop();
  } else if (m_tPosTimer->isActive()) {
    // The next turn sends the newest input.
    return;
  }
  SendPositionMessage();
  StartSendTimer();
}

int CVW_PTZHandler::SendPeriod() const {
  if (Repeating(m_nZoomStopCount) || Repeating(m_nPosZeroCount)) return kStopRepeatPeriodMs;
  const COnlineDeviceObj* device = m_pVideoWidget != nullptr ? m_pVideoWidget->GetDevice() : nullptr;
  if (tile_device::ModelNumber(device) == QLatin1String(kSlowEncoderModel) ||
      tile_device::ModelName(device) == QLatin1String(kSlowEncoderModel))
    return kSlowEncoderPeriodMs;
  return kSendPeriodMs;
}

void CVW_PTZHandler::StartSendTimer() {
  if (m_tPosTimer != nullptr) m_tPosTimer->start(SendPeriod());
}

void CVW_PTZHandler::SendPositionMessage() {
  if (m_pVideoWidget == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  COnlineDeviceObj* device = m_pVideoWidget->GetDevice();
  if (device == nullptr || device->GetState() != ONLINE || !m_bPTZEnabled ||
      !tile_device::IsPTZCamera(device)) {
    if (m_tPosTimer != nullptr) m_tPosTimer->stop();
    return;
  }
  const bool wheelRuns = m_tWheelTimer != nullptr && m_tWheelTimer->isActive();
  if (wheelRuns) ksNew.SetZ(m_iZWheelPos, -kZoomMax, kZoomMax);
  if (ksNew == ksLastPos && !m_bAlwaysSendPTZ) {
    if (!wheelRuns && m_tPosTimer != nullptr) m_tPosTimer->stop();
    return;
  }
  const Speeds old = SpeedsOf(ksLastPos);
  const Speeds wanted = SpeedsOf(ksNew);
  // A turn that fails is tried again as it was: counts and flag as before it.
  const int zoomStops = m_nZoomStopCount;
  const int posStops = m_nPosZeroCount;
  const bool always = m_bAlwaysSendPTZ;
  m_bSendPosReliably = false;
  m_bAlwaysSendPTZ = false;
  try {
    SendZoom(device, old.zoom, wanted.zoom);
    SendPanTilt(old.pan, old.tilt, wanted.pan, wanted.tilt);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    m_nZoomStopCount = zoomStops;
    m_nPosZeroCount = posStops;
    m_bAlwaysSendPTZ = always;
    m_bSendPosReliably = false;
    return;
  }
  ksLastPos = ksNew;
  m_bSendPosReliably = false;
  // A turn that began or ended stop repeats, or moved again during them, keeps the running timer
  // at the period that now applies.
  if (m_tPosTimer != nullptr && m_tPosTimer->isActive() && m_tPosTimer->interval() != SendPeriod())
    StartSendTimer();
}

void CVW_PTZHandler::SendZoom(COnlineDeviceObj* device, int oldZoom, int newZoom) {
  if (m_LensCtrl == nullptr) return;
  const bool moves = newZoom != oldZoom && newZoom != 0;
  const bool stops = newZoom == 0 && (oldZoom != 0 || Repeating(m_nZoomStopCount));
  if (!moves && !stops) return;
  IGuiLensCtrlAg* lens = LensFor(device);
  if (lens == nullptr) return;
  if (moves) {
    m_nZoomStopCount = 0;
    lens->ZoomAsync(newZoom > 0 ? kZoomPositive : kZoomNegative);
    return;
  }
  ++m_nZoomStopCount;
  if (m_nZoomStopCount <= kStopRepeats) m_bAlwaysSendPTZ = true;
  lens->ZoomAsync(kZoomStop);
}

void CVW_PTZHandler::SendPanTilt(int oldPan, int oldTilt, int newPan, int newTilt) {
  if (m_PositioningCtrl == nullptr) return;
  const bool differs = newPan != oldPan || newTilt != oldTilt;
  const bool atZero = newPan == ksNew.GetXZero() && newTilt == ksNew.GetYZero();
  if (differs && !atZero) {
    m_nPosZeroCount = 0;
    m_PositioningCtrl->SetVelocityUDP(newPan, newTilt);
    return;
  }
  if (!atZero || (!differs && !Repeating(m_nPosZeroCount))) return;
  ++m_nPosZeroCount;
  if (m_nPosZeroCount <= kStopRepeats) m_bAlwaysSendPTZ = true;
  // Datagrams may be lost: every other stop goes acknowledged, as a framework action while the
  // lock service does not answer (through the service it is acknowledged anyway).
  m_bSendPosReliably = m_nPosZeroCount % 2 == 1;
  if (m_bSendPosReliably && CUtility::IsPTZServiceAvail(false) == 0) {
    m_PositioningCtrl->SetVelocityAsync(newPan, newTilt);
  } else {
    m_PositioningCtrl->SetVelocityUDP(newPan, newTilt);
  }
}
