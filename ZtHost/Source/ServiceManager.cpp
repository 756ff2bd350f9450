// ServiceManager.cpp: the service-manager base: its owner, its interfaces and the hooks it answers.
#include "System/ServiceManager.h"

#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"

ServiceManager::ServiceManager() : m_owner(nullptr) {}
ServiceManager::~ServiceManager() {}

E_RESULT ServiceManager::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IInterfaceRegistration::Guid())) {
    *out = static_cast<IInterfaceRegistration*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IRunStatus::Guid())) {
    *out = static_cast<IRunStatus*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

void ServiceManager::Create(ZentorrDevice* device, XMLElement& /*element*/) { m_owner = device; }
void ServiceManager::Free() { m_owner = nullptr; }
void ServiceManager::OnDevicePostStop(ZentorrDevice*) {}
void ServiceManager::OnServicePreStart(ZentorrService*) {}
void ServiceManager::OnServicePostStart(ZentorrService*) {}
void ServiceManager::OnServicePostStop(ZentorrService*) {}

int ServiceManager::RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) {
  return m_owner != nullptr ? m_owner->RegisterInterface(iid, agent) : -20;
}

int ServiceManager::UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) {
  return m_owner != nullptr ? m_owner->UnregisterInterface(iid, agent) : -20;
}
