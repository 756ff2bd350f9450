// VideoWidgetStream.cpp: the stream's connect and teardown: the connect of the chosen stream, the
// AV stream stopped, the agents released. The rest is not built yet: each of those operations does
// nothing and answers its failure value.
#include "VideoWidget.h"
#include "VideoWidgetAsync.h"
#include "VideoWidgetDeviceKinds.h"

#include "GuiStreamControlAg.h"
#include "GuiVideoOutputAg.h"

#include "System/MediaEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"

void CVideoWidget::CleanUpPartialConnect(int /*bReleaseAgents*/) {}
bool CVideoWidget::InitAgents() { return false; }
void CVideoWidget::StopStreaming() {
  QMutexLocker streamingLock(&m_startStreamingMutex);
  QMutexLocker lock(&m_deviceMutex);
  if (!m_pAVStream.IsEmpty()) {
    COnlineDeviceObj* device = GetDevice();
    m_VWWorkspaceHandler.DecStreamCount(device != nullptr && tile_device::IsRecorder(device) ? kStreamRecorded
                                                                                             : kStreamLive);
    try {
      m_pAVStream->Stop();
    } catch (const CRkException&) {
      // The stream goes anyway: its pipelines end with its last reference.
    }
    m_pAVStream.Clear();
    HideRenderSurface();
  }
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
bool CVideoWidget::CreateSrvVideoOutput() { return false; }
QString CVideoWidget::GetVideoInfo() { return QString(); }
bool CVideoWidget::RequestFrameBeSent(QObject* /*receiver*/) { return false; }
void CVideoWidget::PostAvStreamCreatedMsg(AVPLAYER::MEDIA_TYPE /*type*/) {}
void CVideoWidget::PostReconfigureMsgToExportManager() {}
void CVideoWidget::ReconnectTimerSlot() {}
void CVideoWidget::SetCurrentSyncSlot() {}
