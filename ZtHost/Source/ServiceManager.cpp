// ServiceManager.cpp: the service-manager base: its owner, its interfaces and the hooks it answers.
#include "System/ServiceManager.h"

#include "System/UpnpDeviceDescription.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZtMutex.h"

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

void ServiceManager::Create(ZentorrDevice* device, XMLElement& element) {
  m_owner = device;
  const std::string udn = UpnpDeviceDescription::GetSubElementValue(element, "UDN");
  UpnpDeviceDescription description;
  description.CreateFromFile(ZentorrDevice::runtimeDescription.c_str());
  MutexMap<std::string, std::string> services = description.GetServiceMap(udn.c_str());
  CZtMutexAutoLock lock(m_serviceMap.GetLock(), 1);
  m_serviceMap = services;
}

void ServiceManager::Free() {
  m_owner = nullptr;
  CZtMutexAutoLock lock(m_serviceMap.GetLock(), 1);
  m_serviceMap.Clear();
}

std::string ServiceManager::GetServiceId(const char* serviceType, const char* /*udn*/) {
  CZtMutexAutoLock lock(m_serviceMap.GetLock(), 1);
  std::string id;
  if (serviceType != nullptr) m_serviceMap.HasKey(serviceType, id);
  return id;
}

void ServiceManager::RegisterServiceBase(const std::string& serviceId, CRkServiceBase* base) {
  CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
  m_serviceBases.SetKeyValue(serviceId, base);
}

void ServiceManager::UnregisterServiceBase(const std::string& serviceId) {
  CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
  m_serviceBases.RemoveKey(serviceId);
}

CRkServiceBase* ServiceManager::GetServiceBase(const std::string& serviceId) {
  CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
  CRkServiceBase* base = nullptr;
  m_serviceBases.HasKey(serviceId, base);
  return base;
}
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
