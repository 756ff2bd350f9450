// VideoWidgetHandlers.cpp: the whole handlers the dispatch hands events to, of key and one-axis
// console input and playback.
#include "VideoWidget.h"
#include "VideoWidgetMainView.h"
#include "ZtRender.h"

#include "System/GuiInputEvents.h"
#include "System/RemoteUiMonitor.h"
#include "System/Utility.h"

#include "VideoWidgetMessages.h"
#include "VideoWidgetPlaybackEvents.h"

#include <QKeyEvent>

void CVideoWidget::HandleKeyPressEvent(QEvent* e) {
  if (e == nullptr || e->type() != QEvent::KeyPress) return;
  const int key = static_cast<QKeyEvent*>(e)->key();
  const char* operation = nullptr;
  switch (key) {
    case Qt::Key_P:
      operation = "PlayPauseButtonPressed";
      break;
    case Qt::Key_R:
      operation = "RecordButtonPressed";
      break;
    case Qt::Key_L:
      operation = "LiveButtonPressed";
      break;
    default:
      return;
  }
  tile_main_view::WithMainView(
      [operation](QObject* view) { QMetaObject::invokeMethod(view, operation, Qt::DirectConnection); });
}

void CVideoWidget::KBOneAxisHandler(QEvent* e) {
  if (e == nullptr || static_cast<int>(e->type()) != ZtGuiEvent::kJogShuttle) return;
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (m_VWDZoom.HandleEvent(e, GetDevice())) return;
  const auto* input = static_cast<CKBOneAxisEvent*>(e);
  if (m_VWMetaData.GetFrameColorMode() == FRAME_COLOR_MODE_PTZ) {
    // In PTZ control the console's wheels belong to the camera; only the console that runs on the
    // recorder hands its jog and shuttle back to playback, leaving PTZ control first.
    if (input->axis == CKBOneAxisEvent::Twist || CUtility::GetDeviceModel() != RDX2200) return;
    tile_main_view::LeaveVideoControl(this);
  }
  if (input->axis == CKBOneAxisEvent::Shuttle) {
    ShuttleUpdate(input->value);
  } else if (input->axis == CKBOneAxisEvent::Jog) {
    if (input->value < 0)
      FrameRev();
    else if (input->value > 0)
      FrameFwd();
  }
}

void CVideoWidget::HandleRemoteUIMonitorEvent(QEvent* e) {
  auto* monitor = static_cast<CRemoteUiMonitor*>(e);
  if (monitor == nullptr || monitor->GetAction() != CRemoteUiMonitor::ZT_REMOTEUI_UPDATEOVERLAYS) return;
  if (m_pOverlayRender == nullptr) return;
  m_pOverlayRender->UpdateOverlays();
  // A still picture is not drawn again by the stream: the renderer draws it with the new overlays.
  const VIDEO_STATE state = GetVideoState();
  if (state == VIDEO_STATE_PAUSED || state == VIDEO_STATE_EXP_PAUSED) m_pOverlayRender->Redraw();
}

void CVideoWidget::PlaybackSpeedChangeEvent(QEvent* e) {
  if (e == nullptr) return;
  const auto* change = static_cast<CPlaybackSpeedChanged*>(e);
  CVW_Overlays* labels = GetOverlays();
  labels->UpdateSpeedOverlay(change->m_bForward != 0, static_cast<int>(change->m_nNewSpeed), nullptr);
  if (change->m_state != PS_PLAY) {
    if (change->m_state < PS_PLAY || change->m_state > PS_FRAME_REVERSE) return;
    // Paused or stepping: the label shows the pause whatever speed came with it.
    labels->UpdateSpeedOverlay(change->m_bForward != 0, 0, nullptr);
  }
  // The tile never creates a playback control bar, which would be told here whether it plays and,
  // on a backwards change while its own speed is not positive, given the new speed.
}

void CVideoWidget::_VcrClickedHandler(QEvent* e) {
  if (e == nullptr) return;
  const auto* msg = static_cast<CGenericMsg*>(e);
  switch (msg->m_nValue) {
    case VCR_PAUSE:
      Pause();
      break;
    case VCR_PLAY:
    case VCR_FAST_FORWARD:
      Play(msg->m_fValue);
      break;
    case VCR_FAST_REVERSE:
      Reverse(msg->m_fValue);
      break;
    case VCR_FRAME_REVERSE:
      FrameRev();
      break;
    case VCR_FRAME_FORWARD:
      FrameFwd();
      break;
    case VCR_MARK:
      MarkVideo();
      break;
    case VCR_PREVIOUS_EVENT:
      SeekPreviousEvent();
      break;
    case VCR_NEXT_EVENT:
      SeekNextEvent();
      break;
    default:
      // The slow buttons and the rest are the control bar's own.
      break;
  }
}
