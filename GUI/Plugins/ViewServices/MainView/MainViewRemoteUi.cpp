// MainViewRemoteUi.cpp: the remote-UI actions of the console's own device: their hand-over from the
// UPnP threads to the GUI thread, their dispatch there, the identify overlay and the playback and
// digital-zoom commands on one tile.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MsgLogger.h"
#include "System/RemoteUiMonitor.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <exception>

namespace {

void RealSleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

std::atomic<mainview::RemoteUiSleepFn> g_sleep{&RealSleep};

void Sleep(int ms) { g_sleep.load()(ms); }

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

/// A remote text read as a decimal integer, 0 when it is none.
int Number(const QString& text) { return text.toInt(nullptr, 10); }

}  // namespace

namespace mainview {

void SetRemoteUiSleepForTests(RemoteUiSleepFn sleep) { g_sleep.store(sleep != nullptr ? sleep : &RealSleep); }

}  // namespace mainview

namespace {

/// Polls the processed flag at most kRemoteUiPolls times; true at its first true reading.
bool WaitProcessed(const std::atomic<bool>& processed) {
  for (int i = 0; i < mainview::kRemoteUiPolls; ++i) {
    if (processed.load()) return true;
    Sleep(mainview::kRemoteUiPollMs);
  }
  return false;
}

/// Marks the event the poster waits for as processed, with its result, however the handler leaves:
/// a handler that throws must not hold the next poster up.
class ProcessedGuard {
 public:
  ProcessedGuard(CDUIMainWindowPlugin* view, const QEvent* event) : m_view(view), m_event(event) {}
  ProcessedGuard(const ProcessedGuard&) = delete;
  ProcessedGuard& operator=(const ProcessedGuard&) = delete;
  ~ProcessedGuard() {
    QMutexLocker lock(&m_view->m_eventProcessedMutex);
    // Events posted from the GUI thread, and one whose poster gave up before a newer one was
    // handed over, leave the flag of the event waited for alone.
    if (m_view->m_pPendingEvent != m_event) return;
    m_view->m_pPendingEvent = nullptr;
    m_view->m_nEventResult = result;
    m_view->m_bEventProcessed.store(true);
  }

  ZT_REMOTEUI_RESULT result = ZT_REMOTEUI_HANDLED;

 private:
  CDUIMainWindowPlugin* m_view;
  const QEvent* m_event;
};

}  // namespace

ZT_REMOTEUI_RESULT CDUIMainWindowPlugin::PostUpnpEvent(CRemoteUiMonitor* pEvent) {
  if (pEvent == nullptr) return ZT_REMOTEUI_DROPPED;
  // The GUI thread would wait for itself: its event is handled when its loop comes back.
  if (OnGuiThread()) {
    QCoreApplication::postEvent(this, pEvent);
    return ZT_REMOTEUI_QUEUED;
  }
  QMutexLocker post(&m_postMutex);
  WaitProcessed(m_bEventProcessed);
  {
    QMutexLocker lock(&m_eventProcessedMutex);
    m_bEventProcessed.store(false);
    m_pPendingEvent = pEvent;
    m_nEventResult = ZT_REMOTEUI_TIMED_OUT;
  }
  QCoreApplication::postEvent(this, pEvent);
  if (!WaitProcessed(m_bEventProcessed)) return ZT_REMOTEUI_TIMED_OUT;
  QMutexLocker lock(&m_eventProcessedMutex);
  return m_nEventResult;
}

void CDUIMainWindowPlugin::customEvent(QEvent* e) {
  if (e == nullptr || e->type() != CRemoteUiMonitor::kType) {
    QObject::customEvent(e);
    return;
  }
  ProcessedGuard guard(this, e);
  if (!CUtility::IsRunning() || !CUtility::GetDevicesLoadedFlag()) {
    guard.result = ZT_REMOTEUI_DROPPED;
    return;
  }
  auto* event = static_cast<CRemoteUiMonitor*>(e);
  try {
    const int board = event->GetBoard();
    const int channel = event->GetActiveChannel();
    if (m_bDebugBorder || m_bDebugRemote || m_bDebugRemoteAll) {
      std::printf("REMOTE_UI_MONITOR: [Board %d, Channel %d, Action %s, UserID=%s, UCN=%s] %s\n", board,
                  channel, GetActionString(event->GetAction()).toLatin1().constData(),
                  event->GetUserID().toLatin1().constData(), event->GetUCN().toLatin1().constData(),
                  QDateTime::currentDateTime().toString(Qt::TextDate).toLatin1().constData());
      std::fflush(stdout);
    }
    IVideoTile* tile = GetVideoWidget(board, channel);
    if (tile == nullptr) tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());

    switch (event->GetAction()) {
      case CRemoteUiMonitor::ZT_REMOTEUI_IDENTIFY:
        Identify(board, event->GetDisplayTx().toUtf8().toStdString());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SETMONITORLAYOUT:
        SetMonitorLayout(board, event->GetLayout(), true);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SETACTIVECHANNEL:
        SetActiveChannel(board, channel, event->GetFocus(), true);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SETMONITORCONFIG:
        // The configuration's reference goes with it; the event keeps none.
        SetMonitorConfiguration(board, event->TakeMonitorConfig());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SETCHANNELCONFIG:
        SetChannelConfiguration(board, event->TakeChannelConfig());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_CLEARALERT:
        ClearAlertText(tile);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SETVOLUME:
        SetVolume(event->GetVolume(), true);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_CONNECT: {
        // The operator's own right is checked again when the stream starts; the requester's is
        // checked here, for the user the request came from.
        const QString udn = event->GetDeviceUID();
        if (!CDataStore::Instance()->CheckAccessForUser(
                event->GetUserID(), QString::fromLatin1(mainview::kLiveToken),
                QString::fromLatin1(mainview::kDeviceUdnAttribute), udn)) {
          guard.result = ZT_REMOTEUI_REFUSED;
          break;
        }
        StartStreaming(udn.toLatin1().toStdString(), false, true, tile);
        break;
      }
      case CRemoteUiMonitor::ZT_REMOTEUI_DISCONNECT:
        StopStreaming(tile);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_FRAMEREV:
        RemoteUiFrameRev(tile);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_FRAMEFWD:
        RemoteUiFrameFwd(tile);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SEEK:
        RemoteUiSeek(tile, event->GetSeekTime());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_REVERSE:
        RemoteUiReverse(tile, event->GetReverseSpeed());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_PAUSE:
        RemoteUiPause(tile);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_PLAY:
        RemoteUiPlay(tile, event->GetPlaySpeed());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SEEKEVENT:
        RemoteUiSeekEvent(tile, event->GetNextEventFlag());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_SHIFTZOOM:
        RemoteUiShiftZoom(tile, event->GetShiftZoomX(), event->GetShiftZoomY());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_ZOOM:
        RemoteUiZoom(tile, event->GetZoomDirection());
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_RESETMONITORCONFIG:
        ResetConfiguration(board);
        break;
      case CRemoteUiMonitor::ZT_REMOTEUI_CAMERAMENU: {
        IZtPlugin* toolbar = nullptr;
        try {
          toolbar = CFactory::Instance()->GetPlugin("DUIToolbar");
          if (toolbar != nullptr) static_cast<CDUIToolbarPlugin*>(toolbar)->EnterCameraMenu();
        } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): the menu stays shut
        }
        if (toolbar != nullptr) toolbar->Release(-1);
        break;
      }
      case CRemoteUiMonitor::ZT_REMOTEUI_RECALL:
        LiveButtonPressed();
        break;
      default:
        // Overlay updates are the tiles' and alarms are not the main view's; unknown values do nothing.
        break;
    }
  } catch (...) {
    std::printf("CDUIMainWindowPlugin::customEvent() caught exception\n");
    std::fflush(stdout);
    guard.result = ZT_REMOTEUI_DROPPED;
  }
}

bool CDUIMainWindowPlugin::Identify(int boardNum, std::string displayName) {
  if (boardNum < 0 || boardNum > 1 || boardNum >= m_nNumLocalMonitors) return false;
  // A remote identification never holds the GUI thread up behind a long operation.
  if (!m_mainWindowMutex.tryLock()) return false;
  MonitorIdentifyInfo& info = m_MonitorIdentifyInfo[boardNum];
  bool shown = false;
  if (info.pMonitorIdDlg == nullptr) {
    IZtPlugin* plugin = nullptr;
    try {
      plugin = CFactory::Instance()->GetPlugin("VSrvDUIMonitorIdentifyPlugin");
      if (plugin != nullptr) {
        info.pMonitorIdDlg = static_cast<CDUIMonitorIdentify*>(plugin);
        ++m_nIdentifyMonitor;
        info.pMonitorIdDlg->ShowDlg(boardNum, QString::fromUtf8(displayName.c_str()));
        info.isVisible = true;
        info.timeVisible = 10;
        shown = true;
      }
    } catch (...) {
      // An overlay that failed to show is given back, so that the board can be identified again.
      if (info.pMonitorIdDlg != nullptr) {
        info.pMonitorIdDlg = nullptr;
        --m_nIdentifyMonitor;
      }
      if (plugin != nullptr) plugin->Release(-1);
    }
  }
  m_mainWindowMutex.unlock();
  return shown;
}

void CDUIMainWindowPlugin::ClearAlertText(IVideoTile* pVW) {
  if (pVW == nullptr) return;
  try {
    pVW->MediaWidget()->GetOverlays()->ClearAlertText();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CDUIMainWindowPlugin::RemoteUiFrameRev(IVideoTile* pVW) {
  if (pVW != nullptr) pVW->FrameRev();
}

void CDUIMainWindowPlugin::RemoteUiFrameFwd(IVideoTile* pVW) {
  if (pVW != nullptr) pVW->FrameFwd();
}

void CDUIMainWindowPlugin::RemoteUiSeek(IVideoTile* pVW, QString strSeekTime) {
  if (pVW != nullptr) pVW->SeekAndPlay(&strSeekTime);
}

void CDUIMainWindowPlugin::RemoteUiReverse(IVideoTile* pVW, float nSpeed) {
  if (pVW != nullptr) pVW->Reverse(nSpeed);
}

void CDUIMainWindowPlugin::RemoteUiPause(IVideoTile* pVW) {
  if (pVW != nullptr) pVW->Pause(false);
}

void CDUIMainWindowPlugin::RemoteUiPlay(IVideoTile* pVW, float nSpeed) {
  if (pVW == nullptr || !pVW->GetPlaybackMode()) return;
  // Normal speed from a trick mode plays again only after the tile has come to rest.
  if (nSpeed == 1.0F) {
    pVW->Pause(false);
    Sleep(500);
  }
  pVW->Play(nSpeed);
}

void CDUIMainWindowPlugin::RemoteUiSeekEvent(IVideoTile* pVW, bool bNextEvent) {
  if (pVW == nullptr) return;
  if (bNextEvent) {
    pVW->SeekNextEvent();
  } else {
    pVW->SeekPreviousEvent();
  }
}

void CDUIMainWindowPlugin::RemoteUiShiftZoom(IVideoTile* pVW, QString x, QString y) {
  if (pVW == nullptr) return;
  const int dx = Number(x);
  const int dy = Number(y);
  if (dx < 0) {
    for (int i = 0; i < -dx; ++i) pVW->DigitalZoomPanLeft();
  } else {
    for (int i = 0; i < dx; ++i) pVW->DigitalZoomPanRight();
  }
  if (dy < 0) {
    for (int i = 0; i < -dy; ++i) pVW->DigitalZoomPanUp();
  } else {
    for (int i = 0; i < dy; ++i) pVW->DigitalZoomPanDown();
  }
}

void CDUIMainWindowPlugin::RemoteUiZoom(IVideoTile* pVW, QString zoomDirection) {
  if (pVW == nullptr) return;
  const int n = Number(zoomDirection);
  if (n == 0) {
    if (pVW->GetDigitalZoomMode() && pVW->CanDigitalZoom()) {
      pVW->DigitalZoomMode();
      setVideoMode(VIDEO_MODE_RAW_ZOOM, nullptr);
    } else {
      pVW->DigitalZoomReset();
      setVideoMode(VIDEO_MODE_UI, nullptr);
    }
    return;
  }
  if (!pVW->GetDigitalZoomMode() && pVW->CanDigitalZoom()) {
    pVW->DigitalZoomMode();
    setVideoMode(VIDEO_MODE_RAW_ZOOM, nullptr);
  }
  if (!pVW->GetDigitalZoomMode()) return;
  for (int i = 0; i < n; ++i) pVW->DigitalZoomIn();
  for (int i = 0; i < -n; ++i) pVW->DigitalZoomOut();
}
