// SearchAgent.cpp: forwards a search's responses and end to a device agent until it is detached.
#include "Source/SearchAgent.h"

SearchAgent::SearchAgent(IDiscovery* target) : m_target(target), m_guard(CMrSwLock::PREFER_WRITERS, 10) {
  // Readers first: a forward must not wait behind the detach it races with
  // any longer than the forward already under way.
  m_guard.SetPreferenceMode(CMrSwLock::PREFER_READERS);
}

SearchAgent::~SearchAgent() {}

E_RESULT SearchAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IDiscovery::Guid())) {
    *out = static_cast<IDiscovery*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void SearchAgent::OnSearchResponse(UpnpDiscovery& discovery) {
  m_guard.LockRead();
  try {
    if (m_target != nullptr) m_target->OnSearchResponse(discovery);
  } catch (...) {
    m_guard.UnlockRead();
    throw;
  }
  m_guard.UnlockRead();
}

void SearchAgent::OnSearchComplete() {
  m_guard.LockRead();
  try {
    if (m_target != nullptr) m_target->OnSearchComplete();
  } catch (...) {
    m_guard.UnlockRead();
    throw;
  }
  m_guard.UnlockRead();
}

void SearchAgent::OnAlive(UpnpDiscovery& discovery) {}
void SearchAgent::OnByeBye(UpnpDiscovery& discovery) {}

void SearchAgent::Detach() {
  m_guard.LockWrite();
  m_target = nullptr;
  m_guard.UnlockWrite();
}
