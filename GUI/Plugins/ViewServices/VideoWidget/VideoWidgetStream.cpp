// VideoWidgetStream.cpp: the stream connection, stream start, replies and reconfiguration.
// Not built yet: each operation does nothing and answers its failure value.
#include "VideoWidget.h"

void CVideoWidget::CleanUpPartialConnect(int /*bReleaseAgents*/) {}
bool CVideoWidget::InitAgents() { return false; }
void CVideoWidget::StopStreaming() {}
bool CVideoWidget::ConnectToDevice() { return false; }
bool CVideoWidget::CreateSrvVideoOutput() { return false; }
QString CVideoWidget::GetVideoInfo() { return QString(); }
bool CVideoWidget::RequestFrameBeSent(QObject* /*receiver*/) { return false; }
void CVideoWidget::PostAvStreamCreatedMsg(AVPLAYER::MEDIA_TYPE /*type*/) {}
void CVideoWidget::PostReconfigureMsgToExportManager() {}
void CVideoWidget::ReconnectTimerSlot() {}
void CVideoWidget::SetCurrentSyncSlot() {}
