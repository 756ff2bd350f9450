// ResponseAgent.cpp: forwards the completions of a service agent's requests while the agent is attached.
#include "Source/ResponseAgent.h"

#include "System/ZtMutex.h"

ResponseAgent::ResponseAgent(IResponse* target) : m_target(target) { ZtMutex::InitRecursive(m_targetLock); }

ResponseAgent::~ResponseAgent() { pthread_mutex_destroy(&m_targetLock); }

E_RESULT ResponseAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IResponse::Guid())) {
    *out = static_cast<IResponse*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void ResponseAgent::OnActionResponse(UpnpActionResponse& response) {
  CZtMutexAutoLock lock(&m_targetLock);
  if (m_target != nullptr) m_target->OnActionResponse(response);
}

void ResponseAgent::OnSubscriptionResponse(UpnpSubscriptionResponse& response) {
  CZtMutexAutoLock lock(&m_targetLock);
  if (m_target != nullptr) m_target->OnSubscriptionResponse(response);
}

void ResponseAgent::OnCancellationResponse(UpnpSubscriptionResponse& response) {
  CZtMutexAutoLock lock(&m_targetLock);
  if (m_target != nullptr) m_target->OnCancellationResponse(response);
}

void ResponseAgent::Detach() {
  CZtMutexAutoLock lock(&m_targetLock);
  m_target = nullptr;
}
