// ServiceManager.cpp: the service-manager base: its binding, registry, hooks and what it passes to its
// device.
#include "System/ServiceManager.h"

#include "HostSupport.h"
#include "System/RkException.h"
#include "System/RkServiceBase.h"
#include "System/SocketUtil.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <cstring>

using namespace zthost;

namespace {

constexpr const char* kManagerSrc = "Source/ServiceManager";

/// Logs `e` through the manager; a foreign exception as -21 or -6.
template <class F>
void Logged(ServiceManager& manager, unsigned line, F&& body) {
  try {
    body();
  } catch (CRkException& e) {
    manager.LogException(e);
  } catch (std::exception&) {
    CRkException e = RkMakeException<0x03007532>(-21, kMsgGen, line, kManagerSrc);
    manager.LogException(e);
  } catch (...) {
    CRkException e = RkMakeException<0x03007532>(-6, kMsgGen, line, kManagerSrc);
    manager.LogException(e);
  }
}

}  // namespace

UpnpDeviceDescription ServiceManager::s_masterDoc;

ServiceManager::ServiceManager() : m_owner(nullptr), m_deviceIndex(-1), m_active(0) {}

ServiceManager::~ServiceManager() {
  try {
    // This class's own Free: the derived parts are gone by now.
    ServiceManager::Free();
  } catch (...) {
  }
}

E_RESULT ServiceManager::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  if (id == 0) return ZT_RESULT::kInvalidArgument;
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  return QueryInterface(iid, out);
}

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
  Guard(kManagerSrc, __LINE__, [&] {
    if (device == nullptr) RkThrowInvalidArg("device", "ServiceManager::Create", __LINE__, kManagerSrc);
    CZtMutexAutoLock lock(m_serviceMap.GetLock(), 1);
    // The description as the device was built from it, not the runtime
    // copy, which drops the devices that failed.
    if (s_masterDoc.IsEmpty() != 0) s_masterDoc.CreateFromFile(device->GetDescription().c_str());
    m_deviceUDN = s_masterDoc.GetDeviceUDN(element);
    m_deviceIndex = s_masterDoc.GetDeviceIndex(m_deviceUDN.c_str());
    m_serviceMap = s_masterDoc.GetServiceMap(m_deviceUDN.c_str());
    m_owner = device;
    device->RegisterInterface(IRunStatus::kInterfaceId, this);
    SetActive(0);
  });
}

void ServiceManager::Free() {
  try {
    CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
    m_serviceBases.Clear();
  } catch (...) {
  }
  try {
    SetActive(0);
  } catch (...) {
  }
}

template <class F>
void ServiceManager::WithServiceBase(ZentorrService* service, F&& call) {
  if (service == nullptr) return;
  try {
    const std::string id = service->GetServiceID();
    CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
    CRkServiceBase* base = nullptr;
    if (m_serviceBases.HasKey(id, base) != 0 && base != nullptr) call(base);
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
  }
}

void ServiceManager::OnServicePreStart(ZentorrService* service) {
  WithServiceBase(service, [](CRkServiceBase* base) { base->Create(); });
}

void ServiceManager::OnServicePostStart(ZentorrService* service) {
  WithServiceBase(service, [](CRkServiceBase* base) { base->Start(); });
}

void ServiceManager::OnServicePostStop(ZentorrService* service) {
  WithServiceBase(service, [](CRkServiceBase* base) { base->Stop(); });
}

void ServiceManager::OnDevicePostStop(ZentorrDevice* device) {
  if (device == nullptr) return;
  try {
    ZentorrDevice* owner = GetOwner();
    if (owner == nullptr) return;
    try {
      if (device == owner) {
        CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
        for (auto it = m_serviceBases.First(); it != m_serviceBases.Last(); ++it) {
          if (it->second != nullptr) it->second->Stop();
        }
      }
    } catch (...) {
      owner->Release(-1);
      throw;
    }
    owner->Release(-1);
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
  }
}

void ServiceManager::OnSubscriptionRequest(ZentorrService* service, UpnpSubscriptionRequest& request) {
  if (service == nullptr)
    RkThrowInvalidArg("servicePtr", "ServiceManager::SubscriptionRequest", __LINE__, kManagerSrc);
  UpnpEventNotification notification;
  notification.Create();
  const std::string id = service->GetServiceID();
  CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
  CRkServiceBase* base = nullptr;
  if (m_serviceBases.HasKey(id, base) == 0 || base == nullptr) return;
  base->EventSubscription(notification);
  const std::string sid = request.GetSID();
  service->AcceptSubscription(sid.c_str(), notification);
}

int ServiceManager::RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* agent) {
  return m_owner != nullptr ? m_owner->RegisterInterface(id, agent) : -9;
}

int ServiceManager::RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) {
  return m_owner != nullptr ? m_owner->RegisterInterface(iid, agent) : -9;
}

int ServiceManager::UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) {
  return m_owner != nullptr ? m_owner->UnregisterInterface(iid, agent) : -9;
}

void ServiceManager::SetActive(int active) { m_active = active; }
int ServiceManager::IsActive() { return m_active; }
IZentorr* ServiceManager::GetHALClient() { return m_owner != nullptr ? m_owner->GetHALClient() : nullptr; }

CRkDiagStates* ServiceManager::GetDiagStates() {
  return m_owner != nullptr ? m_owner->GetDiagStates() : nullptr;
}

ZentorrControlPoint* ServiceManager::GetControlPoint() {
  return m_owner != nullptr ? m_owner->GetControlPoint() : nullptr;
}

void ServiceManager::RegisterSystemVariable(const char* name) {
  if (m_owner == nullptr) return;
  Guard(kManagerSrc, __LINE__, [&] { m_owner->RegisterSystemVariable(name); });
}

int ServiceManager::LogException(CRkException& exception) {
  if (m_owner != nullptr) return m_owner->LogException(exception);
  ZtOS::ZtWriteLog(4, exception);
  return 0;
}

void ServiceManager::LogMessage(CZtMsgDeprecated& message) {
  if (m_owner != nullptr) m_owner->LogMessage(message, nullptr, nullptr, nullptr, -1);
}

void ServiceManager::LogMessage(CRkText& text) {
  CZtMsgDeprecated converted;
  if (converted.Convert(&text) == 0) return;
  LogMessage(converted);
}

ZentorrSecurity* ServiceManager::GetSecurity() {
  return m_owner != nullptr ? m_owner->GetSecurity() : nullptr;
}

ZentorrPermissions* ServiceManager::GetPermissions() {
  return m_owner != nullptr ? m_owner->GetPermissions() : nullptr;
}

std::string ServiceManager::GetIPAddress(unsigned int* address) {
  if (m_owner == nullptr) return std::string();
  std::string host;
  Logged(*this, __LINE__, [&] {
    std::string port;
    std::string path;
    std::string found;
    SocketUtil::ParseURL(m_owner->GetURLBase(), found, port, path);
    if (address != nullptr) *address = SocketUtil::IpAddressLong(found);
    host = found;
  });
  return host;
}

void ServiceManager::QueueChange(const char* id, ZENTORR::DYNAMIC_UPNP_STATE state, int flag,
                                 const char* operation) {
  if (id == nullptr || *id == '\0') RkThrowNullArg("id", operation, __LINE__, kManagerSrc);
  if (GetDeviceUDN(nullptr, -1) == id) {
    // The manager's own device is enabled or disabled by its parent.
    ZentorrDevice* parent = m_owner->GetOwner();
    if (parent == nullptr) RkThrow<0x0300792C>(-1, kMsgUpnp, __LINE__, kManagerSrc);
    try {
      parent->AddDeviceServiceControlQ(id, state, flag);
    } catch (...) {
      parent->Release(-1);
      throw;
    }
    parent->Release(-1);
    return;
  }
  m_owner->AddDeviceServiceControlQ(id, state, flag);
}

void ServiceManager::AddDeviceServiceControlQ(const char* id, ZENTORR::DYNAMIC_UPNP_STATE state, int flag) {
  Guard(kManagerSrc, __LINE__,
        [&] { QueueChange(id, state, flag, "ServiceManager::AddDeviceServiceControlQ"); });
}

void ServiceManager::DeviceServiceControl(const char* id, ZENTORR::DYNAMIC_UPNP_STATE state) {
  Guard(kManagerSrc, __LINE__, [&] { QueueChange(id, state, 1, "ServiceManager::DeviceServiceControl"); });
}

int ServiceManager::QueueEvent(LoggableEvent* event) {
  // Without a device there is no queue to take the event.
  return m_owner != nullptr ? m_owner->QueueEvent(event) : -9;
}

ZentorrDevice* ServiceManager::GetOwner() {
  if (m_owner != nullptr) m_owner->AddRef(1);
  return m_owner;
}

int ServiceManager::GetDeviceElement(XMLElement& out, const char* udn) {
  int found = 0;
  Logged(*this, __LINE__, [&] {
    const std::string id = udn != nullptr ? std::string(udn) : GetDeviceUDN(nullptr, -1);
    found = s_masterDoc.GetDeviceByUDN(id.c_str(), out) == 1 ? 1 : 0;
  });
  return found;
}

int ServiceManager::SendEventNotification(const char* serviceName,
                                          std::map<const char*, const char*>& variables) {
  if (m_owner == nullptr || serviceName == nullptr || variables.empty()) return 0;
  int result = 0;
  Logged(*this, __LINE__, [&] {
    ZentorrService* service = m_owner->GetService(serviceName, 1, 1);
    if (service == nullptr) return;
    result = 1;
    try {
      UpnpEventNotification notification;
      notification.Create();
      for (const auto& entry : variables) {
        if (entry.first == nullptr || entry.second == nullptr) {
          result = 0;
          service->Release(-1);
          return;
        }
        notification.AddVariable(entry.first, entry.second);
      }
      service->SendEventNotification(notification);
    } catch (...) {
      service->Release(-1);
      throw;
    }
    service->Release(-1);
  });
  return result;
}

int ServiceManager::SendEventNotification(const char* serviceName, const char* variableName,
                                          IXMLSerializable* value) {
  if (m_owner == nullptr || serviceName == nullptr || variableName == nullptr || value == nullptr) return 0;
  int result = 0;
  Logged(*this, __LINE__, [&] {
    ZentorrService* service = m_owner->GetService(serviceName, 1, 1);
    if (service == nullptr) return;
    try {
      UpnpEventNotification notification;
      notification.Create();
      notification.AddVariable(variableName, value);
      service->SendEventNotification(notification);
    } catch (...) {
      service->Release(-1);
      throw;
    }
    service->Release(-1);
    result = 1;
  });
  return result;
}

int ServiceManager::SendEventNotification(const char* serviceName, const char* variableName,
                                          const char* value) {
  if (serviceName == nullptr || variableName == nullptr || value == nullptr) return 0;
  std::map<const char*, const char*> variables;
  variables[variableName] = value;
  return SendEventNotification(serviceName, variables);
}

int ServiceManager::SendActionRequest(UpnpActionRequest& request) {
  if (m_owner == nullptr) return -9;
  try {
    return m_owner->OnActionRequest(request);
  } catch (...) {
    return -6;
  }
}

std::string ServiceManager::GetDeviceUDN(const char* deviceType, int index) {
  return Guard(kManagerSrc, __LINE__, [&]() -> std::string {
    if (m_owner == nullptr) RkThrowNullArg("m_owner", "ServiceManager::GetDeviceUDN", __LINE__, kManagerSrc);
    if (deviceType == nullptr) return m_deviceUDN;
    if (s_masterDoc.IsEmpty() != 0)
      RkThrowNullArg("s_masterDOc", "ServiceManager::GetDeviceUDN", __LINE__, kManagerSrc);
    if (index == -1) return s_masterDoc.GetDeviceUDNByType(deviceType, m_deviceUDN.c_str());
    return s_masterDoc.GetDeviceUDNByTypeAndIndex(deviceType, index, m_deviceUDN.c_str());
  });
}

int ServiceManager::GetDeviceIndex(const char* udn) {
  if (udn == nullptr) return m_deviceIndex;
  return s_masterDoc.IsEmpty() != 0 ? -1 : s_masterDoc.GetDeviceIndex(udn);
}

std::string ServiceManager::GetServiceId(const char* serviceType, const char* udn) {
  return Guard(kManagerSrc, __LINE__, [&]() -> std::string {
    if (serviceType == nullptr)
      RkThrowInvalidArg("serviceType", "ServiceManager::GetServiceId", __LINE__, kManagerSrc);
    CZtMutexAutoLock lock(m_serviceMap.GetLock(), 1);
    std::string id;
    if (m_serviceMap.HasKey(serviceType, id) != 0) return id;
    const std::string device = udn != nullptr ? std::string(udn) : GetDeviceUDN(nullptr, -1);
    if (s_masterDoc.IsEmpty() != 0) return std::string();
    return s_masterDoc.GetServiceIDByType(serviceType, device.c_str());
  });
}

std::string ServiceManager::GetModelName() {
  if (m_owner == nullptr) RkThrowNullArg("m_owner", "ServiceManager::GetModelName", __LINE__, kManagerSrc);
  return m_owner->GetModelName();
}

std::string ServiceManager::GetModelNumber() {
  if (m_owner == nullptr) RkThrowNullArg("m_owner", "ServiceManager::GetModelNumber", __LINE__, kManagerSrc);
  return m_owner->GetModelNumber();
}

int ServiceManager::IsDeviceActive() { return m_owner != nullptr ? m_owner->IsActive() : 0; }

void ServiceManager::RegisterServiceBase(const char* serviceId, CRkServiceBase* service) {
  try {
    if (serviceId == nullptr)
      RkThrowInvalidArg("serviceId", "ServiceManager::RegisterServiceBase", __LINE__, kManagerSrc);
    if (service == nullptr)
      RkThrowInvalidArg("p_svc", "ServiceManager::RegisterServiceBase", __LINE__, kManagerSrc);
    CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
    m_serviceBases.SetKeyValue(serviceId, service);
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
    CRkException e = RkMakeException<0x03007532>(-6, kMsgGen, __LINE__, kManagerSrc);
    LogException(e);
  }
}

void ServiceManager::UnregisterServiceBase(const char* serviceId) {
  try {
    if (serviceId == nullptr)
      RkThrowInvalidArg("serviceId", "ServiceManager::UnregisterServiceBase", __LINE__, kManagerSrc);
    CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
    m_serviceBases.RemoveKey(serviceId);
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
    CRkException e = RkMakeException<0x03007532>(-6, kMsgGen, __LINE__, kManagerSrc);
    LogException(e);
  }
}

CRkServiceBase* ServiceManager::GetServiceBase(const std::string& serviceId) {
  CZtMutexAutoLock lock(m_serviceBases.GetLock(), 1);
  CRkServiceBase* base = nullptr;
  m_serviceBases.HasKey(serviceId, base);
  return base;
}
