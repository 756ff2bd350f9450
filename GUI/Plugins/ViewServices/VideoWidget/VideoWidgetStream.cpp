// VideoWidgetStream.cpp: the stream's connect and teardown: the connect of the chosen stream, the
// AV stream stopped, a half-made connection undone, the periodic reconnection, the set-current
// timer and the text that describes the stream. The rest is not built yet: each of those
// operations does nothing and answers its failure value.
#include "AudioOutputMedia.h"
#include "VideoWidget.h"
#include "VideoWidgetAsync.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiVideoOutputStream.h"
#include "System/MRUList.h"
#include "System/MediaEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

#include <QMessageBox>

#include <cmath>
#include <iostream>

namespace {

// The longest description of a stream the tile hands out.
constexpr int kVideoInfoMaxChars = 255;

/// The frame rate as a whole number, fractions dropped; a rate the device reports that no whole
/// number holds (negative, not a number, too large) shows as 0.
int WholeFrameRate(double rate) {
  if (!(rate >= 0.0 && rate < 2147483647.0)) return 0;
  return static_cast<int>(rate);
}

}  // namespace

int CVideoWidget::s_reconnectIntervalForTestsMs = 0;
int CVideoWidget::s_setCurrentDelayForTestsMs = 0;

void CVideoWidget::SetTestPeriods(int reconnectMs, int setCurrentMs) {
  s_reconnectIntervalForTestsMs = reconnectMs > 0 ? reconnectMs : 0;
  s_setCurrentDelayForTestsMs = setCurrentMs > 0 ? setCurrentMs : 0;
}

int CVideoWidget::ReconnectIntervalMs() {
  constexpr int kReconnectEveryMs = 30000;
  return s_reconnectIntervalForTestsMs > 0 ? s_reconnectIntervalForTestsMs : kReconnectEveryMs;
}

int CVideoWidget::SetCurrentDelayMs() {
  constexpr int kSetCurrentAfterMs = 500;
  return s_setCurrentDelayForTestsMs > 0 ? s_setCurrentDelayForTestsMs : kSetCurrentAfterMs;
}

void CVideoWidget::ShowStopped() {
  SetVideoState(VIDEO_STATE_STOPPED);
  m_VWMetaData.SetLastPlaySpeed(0.0F);
  m_VWMetaData.SetConnected(false);
  {
    QMutexLocker overlay(&m_MutexOverlay);
    CVW_Overlays* labels = GetOverlays();
    labels->SetCameraLabel(QString());
    labels->SetDateTimeLabel(QString());
    labels->SetRecordingLabels(CVW_Overlays::NONE, 0);
  }
  InitBackground();
}

void CVideoWidget::DropDeviceObject() {
  IZtMediaWidget::SetDevice(nullptr);
  if (CanBeCurrentMediaWidget() && !GetCameraViewerState())
    CDataStore::Instance()->GetMRUList()->UpdateMRUList();
  delete m_pAudioDevice;
  m_pAudioDevice = nullptr;
  // No tile of this module creates a playback control bar: there is none to delete.
}

void CVideoWidget::RebuildFromDeviceAgent() {
  CleanUp();
  if (m_pAVStream.IsEmpty() || !m_pAVStream->HasPipelineType(AVPLAYER::AUDIO))
    InitAudio(m_pDeviceAgent.Raw());
  InitNetVideo(m_pDeviceAgent.Raw());
  InitAgents();
}

void CVideoWidget::CleanUpPartialConnect(int bShowMessage) {
  QMutexLocker lock(&m_deviceMutex);
  m_VWMetaData.SetPlaybackMode(false);
  {
    QMutexLocker overlay(&m_MutexOverlay);
    GetOverlays()->HideConnectingMsg();
  }
  ShowStopped();
  m_ReconfigureUpdatedFlags = 0;
  if (!m_pAVStream.IsEmpty()) {
    // The stream was never counted in the workspace: it leaves its group and goes.
    try {
      m_pAVStream->Disconnect();
    } catch (...) {
      // Its last reference ends its pipelines anyway.
    }
    m_pAVStream.Clear();
  }
  if (m_pAudioOutputMedia != nullptr) m_pAudioOutputMedia->Stop();

  DropDeviceObject();

  if (bShowMessage == 0) return;
  QString text;
  try {
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"),
                                          QStringLiteral("MAX_RECORDED_PERFORMANCE_WARNING"),
                                          QStringLiteral("text"), &text, QStringLiteral("Resources"));
  } catch (const CRkException&) {
    text.clear();
  }
  text = text.arg(m_VWWorkspaceHandler.GetStreamCount(kStreamRecorded));
  ZtMessageBox::warning(static_cast<QLabel*>(this), QStringLiteral("Ostrel"), text, QMessageBox::Ok);
}

bool CVideoWidget::InitAgents() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  m_VWPTZHandler.InitAgents(device);
  return m_VWMenu.InitAgents(device);
}

void CVideoWidget::StopStreaming() {
  QMutexLocker streamingLock(&m_startStreamingMutex);
  QMutexLocker lock(&m_deviceMutex);
  if (m_bRestoreVWMetaData == 0) m_VWExport.StopExport(true);
  if (!m_pAVStream.IsEmpty()) {
    m_VWDZoom.StopStreaming();
    m_VWZOI.StopStreaming();
    COnlineDeviceObj* device = GetDevice();
    try {
      _StopSyncGroup();
      _RemoveStreamFromSyncGroup();
      _DisconnectSyncGroup();
    } catch (...) {
      // The group and the player tear down what they can; the tile's teardown goes on.
    }
    m_VWWorkspaceHandler.DecStreamCount(device != nullptr && tile_device::IsRecorder(device) ? kStreamRecorded
                                                                                             : kStreamLive);
    try {
      if (!_pAVSyncGroup.IsEmpty()) _pAVSyncGroup->LeaveAll();
      m_pAVStream->Stop();
    } catch (...) {
      // The stream goes anyway: its pipelines end with its last reference.
    }
    m_pAVStream.Clear();
    HideRenderSurface();
  }
  ShowStopped();
}

bool CVideoWidget::ConnectToDevice() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr) return false;
  if (GetPlaybackMode() || IsSyncPlaybackRunning()) {
    // A recorded span is connected afresh: the recorder hands out its own transport and session.
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    CZtAutoRef<StreamSession> session;
    if (!params.IsEmpty()) session = params->GetStreamSession();
    if (!session.IsEmpty()) {
      session->SetTransportURL("");
      session->SetSessionId("");
      params->SetStreamSession(session.Raw());
    }
  }
  SetIFrameOnlyFlag();
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty() || m_pVideoOutAg == nullptr) return false;
  // The reply reaches the tile as 1901 through its sink; a failure as 1930.
  m_pVideoOutAg->ConnectAsync(params.Raw(), m_pAsyncHandler);
  return true;
}
bool CVideoWidget::CreateSrvVideoOutput() {
  if (m_pSrvVideoOutput != nullptr) return true;
  try {
    // The tile only holds the service plug-in for its lifetime and gives it back: it is kept by
    // the address the factory hands out, never used through its own class.
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("urn:schemas-varno-com:service:VideoOutput:1");
    m_pSrvVideoOutput = reinterpret_cast<CSrvVideoOutput*>(plugin);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return m_pSrvVideoOutput != nullptr;
}

QString CVideoWidget::GetVideoInfo() {
  QMutexLocker lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr) return QString();
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  if (params.IsEmpty()) return QString();

  // The device's own texts go in as arguments only, never as part of the format.
  unsigned int bitRate = 0;
  int frameRate = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  QString format;
  QString resolution;
  CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
  if (!quality.IsEmpty()) {
    bitRate = quality->GetBitRate();
    frameRate = WholeFrameRate(quality->GetFrameRate());
    format = QString::fromStdString(quality->GetMediaFormat());
    resolution = QString::fromStdString(quality->GetResolutionName());
    width = quality->GetResolutionWidth();
    height = quality->GetResolutionHeight();
  } else {
    resolution = QString::fromStdString(params->GetResolution(&height, &width));
    double rate = 0.0;
    params->GetFramerate(&rate);
    frameRate = WholeFrameRate(rate);
  }

  double shownRate = bitRate;
  const char* unit = "bps";
  if (bitRate >= 1000000U) {
    shownRate = bitRate / 1000000.0;
    unit = "Mbps";
  } else if (bitRate >= 1000U) {
    shownRate = bitRate / 1000.0;
    unit = "kbps";
  }
  const QByteArray name = resolution.toUtf8();
  const QByteArray sizeSuffix = name.isEmpty() ? QByteArray() : QByteArray(" (") + name + ')';
  const QByteArray nameSuffix = name.isEmpty() ? QByteArray() : QByteArray(",  ") + name;
  const QByteArray formatSuffix = format.isEmpty() ? QByteArray() : QByteArray(",  ") + format.toUtf8();
  const bool sized = width != 0 && height != 0;
  const bool rated = bitRate > 0;
  QString text;
  if (sized && rated) {
    text = QString::asprintf("%d fps,  %dx%d%s,  %.2f %s%s", frameRate, static_cast<int>(width),
                             static_cast<int>(height), sizeSuffix.constData(), shownRate, unit,
                             formatSuffix.constData());
  } else if (sized) {
    text = QString::asprintf("%d fps,  %dx%d%s%s", frameRate, static_cast<int>(width),
                             static_cast<int>(height), sizeSuffix.constData(), formatSuffix.constData());
  } else if (rated) {
    text = QString::asprintf("%d fps%s,  %.2f %s%s", frameRate, nameSuffix.constData(), shownRate, unit,
                             formatSuffix.constData());
  } else {
    text = QString::asprintf("%d fps%s%s", frameRate, nameSuffix.constData(), formatSuffix.constData());
  }
  if (text.size() > kVideoInfoMaxChars) text.truncate(kVideoInfoMaxChars);
  return text;
}
bool CVideoWidget::RequestFrameBeSent(QObject* /*receiver*/) { return false; }
void CVideoWidget::PostAvStreamCreatedMsg(AVPLAYER::MEDIA_TYPE /*type*/) {}
void CVideoWidget::PostReconfigureMsgToExportManager() {}
void CVideoWidget::ReconnectTimerSlot() {
  QMutexLocker lock(&m_deviceMutex);
  try {
    // The copies kept at the failure stand for the device while the tile has none.
    if (GetDevice() == nullptr && m_pReconnectVideoDeviceCopy != nullptr)
      IZtMediaWidget::SetNewDevice(m_pReconnectVideoDeviceCopy, false);
    if (m_pAudioDevice == nullptr && m_pReconnectAudioDeviceCopy != nullptr)
      m_pAudioDevice = m_pReconnectAudioDeviceCopy->Clone();
    _CleanUpReconnectDeviceCopy();
    if (GetDevice() == nullptr || m_pDeviceAgent.IsEmpty()) return;
    RebuildFromDeviceAgent();
  } catch (...) {
    std::cout << "CVideoWidget::ReconnectTimerSlot() caught exception" << std::endl;
  }
}

void CVideoWidget::SetCurrentSyncSlot() {
  try {
    // A tile made without a parent plays sound only: it never joins its group for this.
    if (!IsCurrent() || objectName() == QLatin1String("VideoWidget")) return;
    _Sync(0, 1);
  } catch (...) {
    std::cout << "CVideoWidget::SetCurrentSyncSlot() caught exception" << std::endl;
  }
}
