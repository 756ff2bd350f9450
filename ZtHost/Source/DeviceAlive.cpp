// DeviceAlive.cpp: the device-alive reports to the system manager's device registry, and the bye-bye.
//
// The registry calls are synchronous (up to 60 s each) and run on the device
// timer's thread: while one waits, the polling of system commands and the
// daylight-saving timer wait too.
#include "System/ZentorrDevice.h"

#include "HostRandom.h"
#include "HostSupport.h"
#include "System/DeviceAgent.h"
#include "System/DmdRenewal.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/ServiceAgent.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMutex.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtOS.h"

#include <ctime>
#include <new>
#include <string>

using namespace zthost;

namespace {

constexpr const char* kSystemManagerType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr unsigned int kMaxRenewal = 65535;
// The retries of a report that did not register the device: the first after a few seconds, then
// each twice as long, never longer than a minute. Until the registry holds it, no console lists
// the device, and its alarms go unheard.
constexpr long kFirstRegistrationRetry = 2;
constexpr long kLongestRegistrationRetry = 60;

/// The system manager's device agent and its registry agent, each with the
/// reference the control point handed out.
struct Registry {
  CZtAutoRef<DeviceAgent> device;
  CZtAutoRef<ServiceAgent> service;
};

void FindRegistry(ZentorrControlPoint* controlPoint, Registry& registry) {
  if (controlPoint == nullptr) return;
  registry.device.RawPtrAssign(controlPoint->GetDeviceAgent(kSystemManagerType, 2), 0);
  if (registry.device.IsEmpty()) return;
  registry.service.RawPtrAssign(registry.device->GetServiceAgent(kRegistryType), 0);
}

/// The registry interface of the agent, or null.
IDmDeviceRegistryServiceAgent* RegistryInterface(Registry& registry) {
  if (registry.service.IsEmpty()) return nullptr;
  void* part = nullptr;
  if (registry.service->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, &part) != 1)
    return nullptr;
  return static_cast<IDmDeviceRegistryServiceAgent*>(part);
}

/// The registration is 16 bits wide on the wire: longer intervals are
/// reported, and kept, as the widest one.
unsigned int Renewal(unsigned int interval) { return interval > kMaxRenewal ? kMaxRenewal : interval; }

/// The next try of a report that did not register the device: between
/// half the retry span and all of it, so that devices refused together
/// come back apart.
long RegistrationRetry(int reports) {
  const long span = ZentorrDevice::RegistrationRetrySpan(reports);
  return span - static_cast<long>(RandomBelow(static_cast<unsigned int>(span / 2 + 1)));
}

/// The spread before a registration lapses: 1 for small latencies, else 0
/// to a quarter of the latency.
long Spread(unsigned int latency) { return latency <= 3 ? 1 : static_cast<long>(RandomBelow(latency / 4)); }

template <class T>
CZtAutoRef<T> Created(ZentorrFactory* factory, int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (factory != nullptr) {
    factory->CreateObject(objectId, &object);
  } else {
    ZentorrLoader::LoadClass(objectId, &object, 1);
  }
  CZtAutoRef<T> held;
  held.RawPtrAssign(static_cast<T*>(object), 0);
  if (held.IsEmpty()) RkThrowNullArg("object", "ZentorrDevice::OnDeviceAlive", __LINE__, kDeviceSrc);
  return held;
}

}  // namespace

long ZentorrDevice::DeviceAliveSpan(unsigned int interval0, unsigned int latency0, unsigned int interval1,
                                    unsigned int latency1) {
  const long d0 = static_cast<long>(Renewal(interval0)) - static_cast<long>(latency0);
  const long d1 = static_cast<long>(Renewal(interval1)) - static_cast<long>(latency1);
  return d0 < d1 ? d0 - Spread(latency0) : d1 - Spread(latency1);
}

long ZentorrDevice::RegistrationRetrySpan(int reports) {
  long span = kFirstRegistrationRetry;
  for (int i = 1; i < reports && span < kLongestRegistrationRetry; ++i) span *= 2;
  return span < kLongestRegistrationRetry ? span : kLongestRegistrationRetry;
}

void ZentorrDevice::OnDeviceAliveEntry(unsigned int /*id*/, void* context) {
  ZentorrDevice* device = static_cast<ZentorrDevice*>(context);
  if (device != nullptr) device->OnDeviceAlive();
}

void ZentorrDevice::SendDeviceAlive(IDmDeviceRegistryServiceAgent* registry, CDmdRenewal* renewal,
                                    CZtObjListPageReq* pageReq, int* eResult) {
  CZtAutoRef<CDmdAttrPage> page;
  page.RawPtrAssign(new CDmdAttrPage(), 0);
  registry->DeviceAlive2Sync(renewal, pageReq, page.operator->(), eResult);
  bFirstAd = 0;
  for (;;) {
    // Items go from the last to the first, each released once applied.
    while (page->Empty() == 0) {
      CDmdAttr* item = page->Pop();
      if (item == nullptr) continue;
      try {
        UpdateSystemVariable(item->GetName().c_str(), item->GetValue().c_str());
      } catch (...) {
        item->Release(-1);
        throw;
      }
      item->Release(-1);
    }
    CZtObjListPageResp* response = page->GetPageResp();
    if (response == nullptr || pageReq == nullptr) break;
    *pageReq = *response;
    page->Clear();
    registry->GetPageSync(pageReq, page.operator->());
    // An answer without a page ends the paging instead of asking again.
    if (page->Empty() != 0 && page->GetPageResp() == nullptr) break;
  }
}

void ZentorrDevice::OnDeviceAlive() {
  unsigned int interval0 = 1800;
  unsigned int latency0 = 60;
  int synced0 = 0;
  int eResult = -1;
  try {
    if (configPtr == nullptr)
      RkThrowNullArg("configPtr", "ZentorrDevice::OnDeviceAlive", __LINE__, kDeviceSrc);
    {
      CZtMutexAutoLock lock(configPtr->GetLock(), 1);
      interval0 = configPtr->GetRenewInterval();
      latency0 = configPtr->GetRenewLatency();
      synced0 = configPtr->IsSynced();
    }
    CZtAutoRef<ZentorrFactory> factory;
    factory.RawPtrAssign(GetFactory(), 0);
    CZtAutoRef<CZtObjListPageReq> pageReq = Created<CZtObjListPageReq>(factory.operator->(), 660);
    Registry registry;
    FindRegistry(controlPtr, registry);
    CZtAutoRef<CDmdRenewal> renewal = Created<CDmdRenewal>(factory.operator->(), 1000);
    {
      CZtMutexAutoLock lock(systemVariables.GetLock(), 1);
      CDmdRenewal::QueryList& query = renewal->GetSysCfgQueryList();
      query.Clear();
      for (auto it = systemVariables.First(); it != systemVariables.Last(); ++it) {
        CDmdStr* name = query.Push(nullptr);
        if (name != nullptr) name->SetValue(it->first);
      }
    }
    renewal->SetUdn(m_udn);
    renewal->SetDevDescUrl(runtimeLocation);
    renewal->SetTimeout(static_cast<unsigned short>(Renewal(interval0)));
    renewal->SetFlags(4, ~0u);
    if (synced0 == 0) renewal->SetFlags(2, ~0u);
    if (bFirstAd != 0) renewal->SetFlags(1, ~0u);
    if (registry.service.IsEmpty())
      RkThrowNullArg("servicePtr", "ZentorrDevice::OnDeviceAlive", __LINE__, kDeviceSrc);
    IDmDeviceRegistryServiceAgent* agent = RegistryInterface(registry);
    if (agent == nullptr) RkThrow<0x23007537>(-1, kMsgGen, __LINE__, kDeviceSrc, "ZentorrDevice", "pService");
    SendDeviceAlive(agent, renewal.operator->(), pageReq.operator->(), &eResult);
    if (eResult == 1) aliveTaken.store(true);

    CZtMutexAutoLock lock(configPtr->GetLock(), 1);
    if (eResult == 1 && synced0 == 0) {
      configPtr->SetSynced(1);
      WriteVarnoConfig(configPtr);
    }
    long span = 0;
    if (aliveTaken.load()) {
      span =
          DeviceAliveSpan(interval0, latency0, configPtr->GetRenewInterval(), configPtr->GetRenewLatency());
    } else {
      span = RegistrationRetry(aliveUntaken.fetch_add(1) + 1);
      ZtOS::ZtWriteLog(6, "The system manager did not take the device's report (%d); it goes again in %ld s",
                       eResult, span);
    }
    eventTimer.EtSetFireTime(1, static_cast<long>(time(nullptr)) + span);
    return;
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
  }
  // A failed report of a registered device is not tried again early: the
  // next comes after the normal span, or after about four minutes when the
  // configuration fails. One that has not registered the device yet comes
  // again within seconds.
  try {
    if (configPtr == nullptr)
      RkThrowNullArg("configPtr", "ZentorrDevice::OnDeviceAlive", __LINE__, kDeviceSrc);
    // Taken, even when applying the answer failed afterwards.
    if (eResult == 1) aliveTaken.store(true);
    CZtMutexAutoLock lock(configPtr->GetLock(), 1);
    if (eResult == 1) {
      configPtr->SetSynced(1);
      WriteVarnoConfig(configPtr);
    }
    const unsigned int interval = Renewal(configPtr->GetRenewInterval());
    const unsigned int latency = configPtr->GetRenewLatency();
    const long span = aliveTaken.load()
                          ? static_cast<long>(interval) - static_cast<long>(latency) - Spread(latency)
                          : RegistrationRetry(aliveUntaken.fetch_add(1) + 1);
    eventTimer.EtSetFireTime(1, static_cast<long>(time(nullptr)) + span);
  } catch (...) {
    try {
      throw;
    } catch (CRkException& e) {
      LogException(e);
    } catch (...) {
    }
    eventTimer.EtSetFireTime(1, static_cast<long>(time(nullptr)) + 240 - static_cast<long>(RandomBelow(15)));
  }
}

void ZentorrDevice::ForceFullSMSync() {
  Guard(kDeviceSrc, __LINE__, [&] {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(1000, &object, 1);
    CZtAutoRef<CDmdRenewal> renewal;
    renewal.RawPtrAssign(static_cast<CDmdRenewal*>(object), 0);
    if (renewal.IsEmpty())
      RkThrowNullArg("renewal", "ZentorrDevice::DeviceServiceControl", __LINE__, kDeviceSrc);
    Registry registry;
    FindRegistry(controlPtr, registry);
    const unsigned int interval = configPtr != nullptr ? configPtr->GetRenewInterval() : 1800;
    renewal->SetDevDescUrl(runtimeLocation);
    renewal->SetTimeout(static_cast<unsigned short>(Renewal(interval)));
    renewal->SetFlags(1 | 2 | 4 | 8, ~0u);
    ZentorrDevice* root = rootPtr != nullptr ? rootPtr : this;
    renewal->SetUdn(root->m_udn);
    if (registry.service.IsEmpty())
      RkThrowNullArg("bservicePtr", "ZentorrDevice::DeviceServiceControl", __LINE__, kDeviceSrc);
    IDmDeviceRegistryServiceAgent* agent = RegistryInterface(registry);
    if (agent == nullptr)
      RkThrow<0x23007537>(-1, kMsgGen, __LINE__, kDeviceSrc, "ZentorrDevice", "bservicePtr");
    int eResult = -1;
    agent->DeviceAlive2Sync(renewal.operator->(), nullptr, nullptr, &eResult);
    if (eResult == 1 && configPtr != nullptr) {
      CZtMutexAutoLock lock(configPtr->GetLock(), 1);
      if (configPtr->IsSynced() == 0) {
        configPtr->SetSynced(1);
        root->WriteVarnoConfig(configPtr);
      }
    }
  });
}

void ZentorrDevice::DeviceByeBye() {
  try {
    Registry registry;
    FindRegistry(controlPtr, registry);
    if (registry.service.IsEmpty())
      RkThrowNullArg("bservicePtr", "ZentorrDevice::DeviceByeBye", __LINE__, kDeviceSrc);
    IDmDeviceRegistryServiceAgent* agent = RegistryInterface(registry);
    if (agent != nullptr) agent->DeviceByeByeSync(m_udn);
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
  }
}
