// VideoWidgetAsync.cpp: the tile's reply sink. The replies' handling is not built yet: nothing is
// posted.
#include "VideoWidgetAsync.h"

#include <QMutexLocker>

CVideoWidgetAsync::CVideoWidgetAsync(QObject* receiver) : m_receiver(receiver) {}

CVideoWidgetAsync::~CVideoWidgetAsync() = default;

void CVideoWidgetAsync::SetAsyncId(RK_UINT32 id) {
  QMutexLocker lock(&m_mutex);
  m_asyncId = id;
}
RK_UINT32 CVideoWidgetAsync::GetAsyncId() {
  QMutexLocker lock(&m_mutex);
  return m_asyncId;
}
void CVideoWidgetAsync::SetSessionId(const QString& sessionId) {
  QMutexLocker lock(&m_mutex);
  m_sessionId = sessionId;
}
QString CVideoWidgetAsync::GetSessionId() {
  QMutexLocker lock(&m_mutex);
  return m_sessionId;
}
void CVideoWidgetAsync::SetConnected(bool bConnected) {
  QMutexLocker lock(&m_mutex);
  m_bConnected = bConnected;
}
bool CVideoWidgetAsync::IsConnected() {
  QMutexLocker lock(&m_mutex);
  return m_bConnected;
}

void CVideoWidgetAsync::OnQueryAsync(StreamCatalog* /*catalog*/) {}
void CVideoWidgetAsync::OnConnectAsync(StreamParameters* /*parameters*/) {}
void CVideoWidgetAsync::OnActionError(UpnpActionResponse& /*response*/, CRkException& /*error*/) {}
