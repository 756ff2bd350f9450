// VideoWidgetAsync.cpp: the tile's reply sink: the agent's replies become events posted to the tile,
// stamped with the tile's transaction number.
#include "VideoWidgetAsync.h"

#include "VidOutEvents.h"

#include "System/MediaEvents.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtAutoRef.h"

#include <QMutexLocker>

#include <new>

CVideoWidgetAsync::CVideoWidgetAsync(QObject* receiver) : m_receiver(receiver) {}

CVideoWidgetAsync::~CVideoWidgetAsync() = default;

void CVideoWidgetAsync::SetAsyncId(RK_UINT32 id) {
  QMutexLocker lock(&m_mutex);
  // A new transaction: nothing of it is connected yet.
  m_asyncId = id;
  m_bConnected = false;
  m_sessionId.clear();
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

void CVideoWidgetAsync::OnQueryAsync(StreamCatalog* catalog) {
  if (catalog == nullptr) return;
  try {
    QMutexLocker lock(&m_mutex);
    if (m_receiver.isNull()) return;
    auto* event = new (std::nothrow) CVidOutQuery(catalog, m_asyncId);
    if (event != nullptr) ZtMediaEvents::Post(m_receiver.data(), event);
  } catch (...) {
    // A reply that cannot be told is dropped; the tile's query times out as a failure would.
  }
}

void CVideoWidgetAsync::OnConnectAsync(StreamParameters* parameters) {
  if (parameters == nullptr) return;
  try {
    QMutexLocker lock(&m_mutex);
    m_bConnected = true;
    m_sessionId = QString::fromStdString(parameters->GetSessionId());
    // The granted stream waits paused until the tile's player starts it.
    CZtAutoRef<StreamSession> session(parameters->GetStreamSession(), 0);
    if (!session.IsEmpty()) {
      session->SetStreamState("PAUSED");
      parameters->SetStreamSession(session.Raw());
    }
    if (m_receiver.isNull()) return;
    auto* event = new (std::nothrow) CVidOutConnect(parameters, m_asyncId);
    if (event != nullptr) ZtMediaEvents::Post(m_receiver.data(), event);
  } catch (...) {
    // As above: dropped.
  }
}

void CVideoWidgetAsync::OnActionError(UpnpActionResponse& response, CRkException& /*error*/) {
  try {
    QMutexLocker lock(&m_mutex);
    if (m_receiver.isNull()) return;
    // Only the action's name goes: the response and the exception stay the agent's.
    auto* event =
        new (std::nothrow) CActionFailed(m_asyncId, QString::fromStdString(response.GetActionName()));
    if (event != nullptr) ZtMediaEvents::Post(m_receiver.data(), event);
  } catch (...) {
    // As above: dropped.
  }
}
