// GetDeviceAgentAsync.cpp: the device-agent look-up sink and its reply event.
#include "System/GetDeviceAgentAsync.h"

#include "System/DeviceAgent.h"

#include <QCoreApplication>
#include <QMutexLocker>

CGetDeviceAgentAsyncEvent::CGetDeviceAgentAsyncEvent(unsigned uniqueId, bool success, DeviceAgent* agent)
    : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kDeviceAgentReply)),
      m_uniqueId(uniqueId),
      m_success(success),
      m_agent(agent) {}

CGetDeviceAgentAsyncEvent::~CGetDeviceAgentAsyncEvent() {
  if (m_agent != nullptr) m_agent->Release(-1);
}

DeviceAgent* CGetDeviceAgentAsyncEvent::TakeAgent() {
  DeviceAgent* agent = m_agent;
  m_agent = nullptr;
  return agent;
}

void CGetDeviceAgentAsync::SetResponseObject(QObject* receiver) {
  QMutexLocker lock(&m_mutex);
  m_receiver = receiver;
}

void CGetDeviceAgentAsync::SetUniqueId(unsigned uniqueId) {
  QMutexLocker lock(&m_mutex);
  m_uniqueId = uniqueId;
}

unsigned CGetDeviceAgentAsync::GetUniqueId() const {
  QMutexLocker lock(&m_mutex);
  return m_uniqueId;
}

E_RESULT CGetDeviceAgentAsync::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IDeviceAgentAsync::Guid()) && !iid.IsEmpty()) {
    *out = static_cast<IDeviceAgentAsync*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void CGetDeviceAgentAsync::OnGetDeviceAgentAsync(const char* /*udn*/, DeviceAgent* agent) {
  Post(agent != nullptr, agent);
}

void CGetDeviceAgentAsync::OnGetDeviceAgentError(const char* /*udn*/, CRkException& /*error*/) {
  Post(false, nullptr);
}

void CGetDeviceAgentAsync::Post(bool success, DeviceAgent* agent) {
  // Under the lock, so that a receiver that detaches itself and goes is never posted to afterwards.
  QMutexLocker lock(&m_mutex);
  if (m_receiver == nullptr) return;
  if (agent != nullptr) agent->AddRef(1);
  QCoreApplication::postEvent(m_receiver, new CGetDeviceAgentAsyncEvent(m_uniqueId, success, agent));
}
