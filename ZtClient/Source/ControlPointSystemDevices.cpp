// ControlPointSystemDevices.cpp: the system-device records: announcements, alive and bye-bye steps,
// time-outs, the search for missing ones, the system cache, and the status agents told of them.
#include "System/ZentorrControlPoint.h"

#include "Source/AliveWorkers.h"
#include "Source/ClientSupport.h"
#include "Source/LocatorSync.h"
#include "System/DeviceAgent.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IEventArbitrationAgent.h"
#include "System/ISystemDeviceStatus.h"
#include "System/ISystemStatus.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <pthread.h>

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

using namespace ZtClientDetail;

namespace {
constexpr const char* kSrc = "Source/ZentorrControlPoint";
constexpr const char* kDeviceRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kArbitrationServiceType = "urn:schemas-varno-com:service:EventArbitration:1";
// Port argument of the search for system devices.
constexpr unsigned short kSystemSearchPort = 2901;

// Alive steps of one kind run one at a time: an announcement and a search answer of one arrival,
// on two threads, would otherwise both pass the check before either took the record, and both
// tell the status agents. Recursive, as a status agent may search from its callback on the
// step's own thread; that search then finds the kind online.
std::recursive_mutex g_aliveSteps[ZentorrControlPoint::MAX_SYSTEM_DEVICES];
// The arrivals of each kind, counted as its record comes online; under the record's lock.
unsigned g_arrivals[ZentorrControlPoint::MAX_SYSTEM_DEVICES];

int KindOf(const ZentorrControlPoint::SYSDEVICE_INFO* record) {
  return static_cast<int>(record - ZentorrControlPoint::sysDeviceInfo);
}

std::string CTimeNow() {
  const time_t now = std::time(nullptr);
  char text[32] = {};
  // ctime's text, which ends in a newline.
  if (ctime_r(&now, text) == nullptr) return std::string();
  return text;
}
}  // namespace

int ZentorrControlPoint::IsSysDeviceAlive(const char* deviceType, SYSDEVICE_INFO** record) {
  if (deviceType == nullptr) return 0;
  SYSDEVICE_INFO* found = nullptr;
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    if (!m_sysCache.HasKey(deviceType, found) || found == nullptr) return 0;
  }
  if (record != nullptr) *record = found;
  CZtMutexAutoLock lock(&found->lock);
  return found->alive != 0 ? 1 : 0;
}

void ZentorrControlPoint::AddStatusAgent(ISystemStatus* agent) {
  CZtMutexAutoLock lock(m_statusAgents.GetLock());
  m_statusAgents.Push(agent);
  if (agent != nullptr) ForwardOnlineStatus(agent);
}

void ZentorrControlPoint::RemoveStatusAgent(ISystemStatus* agent) {
  CZtMutexAutoLock lock(m_statusAgents.GetLock());
  m_statusAgents.Remove(agent);
  m_statusHeard.erase(agent);
}

void ZentorrControlPoint::ClearStatusAgents() {
  CZtMutexAutoLock lock(m_statusAgents.GetLock());
  m_statusAgents.Clear();
  m_statusHeard.clear();
}

bool ZentorrControlPoint::StillToHear(ISystemStatus* agent, int kind, unsigned arrival) {
  // Kept as the arrival plus one: a new agent's zeros have heard nothing.
  unsigned& heard = m_statusHeard[agent][static_cast<std::size_t>(kind)];
  if (heard == arrival + 1) return false;
  heard = arrival + 1;
  return true;
}

namespace {

// The UDN, location and arrival of kind `i` when it is online in `cp`'s cache.
bool OnlineKind(ZentorrControlPoint& cp, int i, std::string& udn, std::string& location,
                unsigned* arrival = nullptr) {
  ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
  if (cp.IsSysDeviceAlive(ZentorrControlPoint::sysDeviceInfo[i].deviceType.c_str(), &record) == 0)
    return false;
  CZtMutexAutoLock lock(&record->lock);
  udn = record->udn;
  location = record->location;
  if (arrival != nullptr) *arrival = g_arrivals[KindOf(record)];
  return true;
}

}  // namespace

void ZentorrControlPoint::ForwardOnlineStatus(ISystemStatus* agent) {
  typedef void (ISystemStatus::*Alive)(const char*, const char*);
  static const Alive alive[MAX_SYSTEM_DEVICES] = {&ISystemStatus::OnDmAlive, &ISystemStatus::OnArbiterAlive,
                                                  &ISystemStatus::OnSystemLogAlive,
                                                  &ISystemStatus::OnScriptManagerAlive};
  // An arrival whose step has set the record but still waits for the status agents' lock is
  // heard here; its handler passes this agent by.
  int kind = 0;
  for (const Alive call : alive) {
    std::string udn;
    std::string location;
    unsigned arrival = 0;
    if (OnlineKind(*this, kind, udn, location, &arrival) && StillToHear(agent, kind, arrival))
      (agent->*call)(udn.c_str(), location.c_str());
    ++kind;
  }
}

void ZentorrControlPoint::ForwardOnlineStatus(ISystemDeviceStatus* listener) {
  try {
    for (int i = 0; i < MAX_SYSTEM_DEVICES; ++i) {
      std::string udn;
      std::string location;
      if (OnlineKind(*this, i, udn, location)) {
        listener->OnSystemDeviceAlive(sysDeviceInfo[i].deviceType.c_str(), udn.c_str(), location.c_str());
      }
    }
  } catch (...) {
  }
}

// ---- the status of the system devices ------------------------------------------------------

void ZentorrControlPoint::SendSystemDeviceStatus(int online, const char* deviceType, const char* udn,
                                                 const char* location) {
  if (deviceType == nullptr || udn == nullptr || location == nullptr)
    RkThrowInvalidArg("Invalid Args", "ZentorrControlPoint::SendSystemDeviceStatus", __LINE__, kSrc);
  try {
    CZtMutexAutoLock lock(statusAgents.GetLock());
    for (unsigned i = 0; i < statusAgents.Size(); ++i) {
      void* face = nullptr;
      if (statusAgents[i]->QueryInterface(ISystemDeviceStatus::kInterfaceId, &face) != ZT_RESULT::kOk ||
          face == nullptr)
        continue;
      ISystemDeviceStatus* listener = static_cast<ISystemDeviceStatus*>(face);
      if (online != 0) {
        listener->OnSystemDeviceAlive(deviceType, udn, location);
      } else {
        listener->OnSystemDeviceByeBye(deviceType, udn, location);
      }
    }
  } catch (...) {
  }
}

namespace {

typedef void (ISystemStatus::*AliveCall)(const char*, const char*);
typedef void (ISystemStatus::*ByeByeCall)();

struct RecordCopy {
  std::string type;
  std::string udn;
  std::string location;
  int alive = 0;
  int kind = 0;
  unsigned arrival = 0;
};

RecordCopy CopyOf(ZentorrControlPoint::SYSDEVICE_INFO* record) {
  CZtMutexAutoLock lock(&record->lock);
  RecordCopy copy;
  copy.type = record->deviceType;
  copy.udn = record->udn;
  copy.location = record->location;
  copy.alive = record->alive;
  copy.kind = KindOf(record);
  copy.arrival = g_arrivals[copy.kind];
  return copy;
}

}  // namespace

// The per-kind handlers, each under the status-agent list's lock for its
// whole run: the status agents, then every system-device status interface.
#define ZT_SYSDEVICE_HANDLERS(Alive, ByeBye)                                                        \
  void ZentorrControlPoint::Alive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {                \
    CZtMutexAutoLock lock(cp->m_statusAgents.GetLock());                                            \
    const RecordCopy copy = CopyOf(record);                                                         \
    for (unsigned i = 0; i < cp->m_statusAgents.Size(); ++i) {                                      \
      ISystemStatus* agent = cp->m_statusAgents[i];                                                 \
      if (cp->StillToHear(agent, copy.kind, copy.arrival))                                          \
        agent->Alive(copy.udn.c_str(), copy.location.c_str());                                      \
    }                                                                                               \
    SendSystemDeviceStatus(copy.alive, copy.type.c_str(), copy.udn.c_str(), copy.location.c_str()); \
    AliveExtra(cp, record);                                                                         \
  }                                                                                                 \
  void ZentorrControlPoint::ByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {               \
    CZtMutexAutoLock lock(cp->m_statusAgents.GetLock());                                            \
    const RecordCopy copy = CopyOf(record);                                                         \
    for (unsigned i = 0; i < cp->m_statusAgents.Size(); ++i) cp->m_statusAgents[i]->ByeBye();       \
    SendSystemDeviceStatus(copy.alive, copy.type.c_str(), copy.udn.c_str(), copy.location.c_str()); \
  }

namespace {

void AliveExtra(ZentorrControlPoint* cp, ZentorrControlPoint::SYSDEVICE_INFO* record) {
  CZtMutexAutoLock lock(&record->lock);
  if (record->deviceAgent == nullptr) return;
  DeviceAgent* device = static_cast<DeviceAgent*>(record->deviceAgent);
  if (record == &ZentorrControlPoint::sysDeviceInfo[0]) {
    // The registry also answers the key look-ups of the security.
    CZtAutoRef<ServiceAgent> registry(device->GetServiceAgent(kDeviceRegistryType), 0);
    if (!registry.IsEmpty()) ZentorrControlPoint::security.SetServiceAgent(registry.Raw());
  } else if (record == &ZentorrControlPoint::sysDeviceInfo[1]) {
    CZtAutoRef<ServiceAgent> arbitration(device->GetServiceAgent(kArbitrationServiceType), 0);
    void* face = nullptr;
    if (!arbitration.IsEmpty() &&
        arbitration->QueryInterface(IEventArbitrationAgent::kInterfaceId, &face) == ZT_RESULT::kOk &&
        face != nullptr)
      static_cast<IEventArbitrationAgent*>(face)->SetIEventPtr(static_cast<IEvent*>(cp));
  }
}

}  // namespace

ZT_SYSDEVICE_HANDLERS(OnDmAlive, OnDmByeBye)
ZT_SYSDEVICE_HANDLERS(OnArbiterAlive, OnArbiterByeBye)
ZT_SYSDEVICE_HANDLERS(OnSystemLogAlive, OnSystemLogByeBye)
ZT_SYSDEVICE_HANDLERS(OnScriptManagerAlive, OnScriptManagerByeBye)
#undef ZT_SYSDEVICE_HANDLERS

// ---- alive and bye-bye steps ---------------------------------------------------------------

void ZentorrControlPoint::OnSysDeviceAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    bool wasAlive = false;
    IZentorr* old = nullptr;
    std::string udn;
    std::string location;
    {
      // On an alive worker, a stop under way leaves the record as it is,
      // before the download and after it.
      AliveChange change;
      if (!change.Open()) return;
      CZtMutexAutoLock lock(&record->lock);
      wasAlive = record->alive != 0;
      if (record->deviceAgent != nullptr) {
        record->alive = 0;
        old = record->deviceAgent;
        record->deviceAgent = nullptr;
      }
      record->lastLookup = 0;
      udn = record->udn;
      location = record->location;
    }
    // The old agent goes before the new one is asked for.
    if (old != nullptr) old->Release(-1);
    DeviceAgent* agent = nullptr;
    try {
      agent = cp->GetDeviceAgent(udn.c_str(), location.c_str());
    } catch (const CRkException&) {
      AliveChange change;
      if (wasAlive && change.Open()) OnSysDeviceByeBye(cp, record);
      throw;
    }
    AliveChange change;
    if (!change.Open()) {
      agent->Release(-1);
      return;
    }
    SYSDEVICE_INFO::HANDLER handler = nullptr;
    IZentorr* replaced = nullptr;
    {
      CZtMutexAutoLock lock(&record->lock);
      // Announcements come on several SDK threads: an alive step that ran
      // meanwhile left its agent here, which this one replaces.
      replaced = record->deviceAgent;
      record->deviceAgent = agent;
      record->alive = 1;
      ++g_arrivals[KindOf(record)];
      handler = record->onAlive;
    }
    if (replaced != nullptr) replaced->Release(-1);
    if (handler != nullptr) handler(cp, record);
    ZtOS::ZtWriteLog(6, "%s Online(%s, %s, %s)", record->deviceType.c_str(), udn.c_str(), location.c_str(),
                     CTimeNow().c_str());
  });
}

void ZentorrControlPoint::OnSysDeviceByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    IZentorr* agent = nullptr;
    std::string udn;
    std::string location;
    SYSDEVICE_INFO::HANDLER handler = nullptr;
    {
      CZtMutexAutoLock lock(&record->lock);
      record->alive = 0;
      agent = record->deviceAgent;
      record->deviceAgent = nullptr;
      udn = record->udn;
      location = record->location;
      handler = record->onByeBye;
    }
    CZtAutoRef<IZentorr> held(agent, 0);
    auto forget = [&] {
      CZtMutexAutoLock lock(&record->lock);
      record->udn.clear();
      record->location.clear();
      record->lastLookup = 0;
    };
    try {
      if (handler != nullptr) handler(cp, record);
      ZtOS::ZtWriteLog(6, "%s Offline(%s, %s, %s)", record->deviceType.c_str(), udn.c_str(), location.c_str(),
                       CTimeNow().c_str());
    } catch (...) {
      forget();
      throw;
    }
    forget();
  });
}

// ---- announcements ---------------------------------------------------------------------------

void ZentorrControlPoint::ReachRegistry(CZtAutoRef<DeviceAgent>& device, CZtAutoRef<ServiceAgent>& service,
                                        void** registry) {
  device = GetDeviceAgent(kSystemManagerType, 2u);
  service = device->GetServiceAgent(kDeviceRegistryType);
  *registry = nullptr;
  if (service.IsEmpty() ||
      service->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, registry) != ZT_RESULT::kOk ||
      *registry == nullptr)
    ThrowNoInterface("IDmDeviceRegistryServiceAgent", "clientPtr", __LINE__, kSrc);
}

bool ZentorrControlPoint::RegistryAccepts(const std::string& udn) {
  SYSDEVICE_INFO* manager = nullptr;
  if (IsSysDeviceAlive(kSystemManagerType, &manager) == 0) return true;
  // An announcement names itself: while the system manager is there, only
  // a device its registry holds usable is taken.
  try {
    CZtAutoRef<DeviceAgent> device;
    CZtAutoRef<ServiceAgent> service;
    void* face = nullptr;
    ReachRegistry(device, service, &face);
    DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state = DM_DEVICE_REGISTRY_SERVICE::DM_US_INVALID;
    static_cast<IDmDeviceRegistryServiceAgent*>(face)->GetDeviceStateSync(udn, &state);
    if (state == DM_DEVICE_REGISTRY_SERVICE::DM_US_ONLINE) return true;
    ZtOS::ZtWriteLog(4, "The system device %s is not usable in the registry (state %d); ignored", udn.c_str(),
                     static_cast<int>(state));
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(4, e);
  }
  return false;
}

namespace {

// Whether an announcement of `udn` at `location` brings the locked `record`
// online: the first device of an offline kind, or the online one at a new
// location. The system manager comes only through its locator or its address.
bool Takes(const ZentorrControlPoint::SYSDEVICE_INFO* record, const std::string& udn,
           const std::string& location) {
  if (record->alive == 0) return record != &ZentorrControlPoint::sysDeviceInfo[0];
  return record->udn == udn && record->location != location;
}

}  // namespace

void ZentorrControlPoint::AnnounceSystemDevice(UpnpDiscovery& discovery) {
  const std::string urn = discovery.GetURN();
  SYSDEVICE_INFO* record = nullptr;
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    if (!m_sysCache.HasKey(urn, record) || record == nullptr) return;
  }
  const std::string udn = discovery.GetDeviceUDN();
  const std::string location = discovery.GetLocation();
  {
    CZtMutexAutoLock lock(&record->lock);
    // Every announcement of the type moves the expiry, another device's too.
    if (record->expiry != -1) record->expiry = static_cast<RK_INT32>(Now() + discovery.GetExpiration());
    if (!Takes(record, udn, location)) return;
  }
  TakeAnnouncement(record, false, udn, location);
}

void ZentorrControlPoint::TakeAnnouncement(SYSDEVICE_INFO* record, bool locator, const std::string& udn,
                                           const std::string& location) {
  if (!InSdkCallback()) {
    RunAliveStep(record, locator, udn, location);
    return;
  }
  // A dead peer would hold the SDK's thread for its whole time-out, and the
  // dispatch holds the discovery agents' lock meanwhile: every other
  // announcement, search answer and stop would wait for it.
  AliveJob job;
  job.kind = record;
  job.locator = locator;
  job.udn = udn;
  job.location = location;
  m_alive->Post(std::move(job));
}

void ZentorrControlPoint::RunAliveStep(SYSDEVICE_INFO* record, bool locator, const std::string& udn,
                                       const std::string& location) {
  if (locator) {
    RunLocatorRoad(udn, location);
    return;
  }
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    if (!m_sysCache.HasKey(record->deviceType)) return;
  }
  std::lock_guard<std::recursive_mutex> step(g_aliveSteps[KindOf(record)]);
  {
    CZtMutexAutoLock lock(&record->lock);
    if (!Takes(record, udn, location)) return;
  }
  if (!RegistryAccepts(udn)) return;
  {
    AliveChange change;
    if (!change.Open()) return;
    CZtMutexAutoLock lock(&record->lock);
    record->udn = udn;
    record->location = location;
  }
  OnSysDeviceAlive(this, record);
  m_eventTimer.EtSetFireTime(1, 0);
}

void ZentorrControlPoint::WithdrawSystemDevice(UpnpDiscovery& discovery) {
  SYSDEVICE_INFO* record = nullptr;
  if (IsSysDeviceAlive(discovery.GetURN().c_str(), &record) == 0) return;
  std::string udn;
  {
    CZtMutexAutoLock lock(&record->lock);
    udn = record->udn;
  }
  if (udn == discovery.GetDeviceUDN()) OnSysDeviceByeBye(this, record);
}

// ---- time-outs and the search for missing devices ----------------------------------------------

void ZentorrControlPoint::OnSysDeviceTimeout() {
  try {
    const long now = Now();
    bool pending = false;
    RK_UINT32 earliest = 0;
    for (int i = 0; i < MAX_SYSTEM_DEVICES; ++i) {
      SYSDEVICE_INFO* record = &sysDeviceInfo[i];
      CZtMutexAutoLock lock(&record->lock);
      if (record->alive == 0 || record->expiry == -1) continue;
      if (now >= static_cast<long>(record->expiry)) {
        lock.Unlock();
        OnSysDeviceByeBye(this, record);
        continue;
      }
      const RK_UINT32 expiry = static_cast<RK_UINT32>(record->expiry);
      if (!pending || expiry < earliest) earliest = expiry;
      pending = true;
    }
    if (pending) {
      m_eventTimer.EtSetFireTime(1, static_cast<long>(earliest));
    } else {
      // Nothing left to time out: idle until an alive step fires it again.
      m_eventTimer.EtDisable(1);
    }
  } catch (CRkException& e) {
    LogException(e);
  } catch (...) {
  }
}

void ZentorrControlPoint::OnSysDeviceTimeoutEntry(unsigned int id, void* context) {
  if (context != nullptr) static_cast<ZentorrControlPoint*>(context)->OnSysDeviceTimeout();
}

void ZentorrControlPoint::OnSearchSystemDevices() {
  std::vector<std::string> missing;
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    for (auto it = m_sysCache.First(); it != m_sysCache.Last(); ++it) {
      SYSDEVICE_INFO* record = it->second;
      if (record == nullptr || record == &sysDeviceInfo[0]) continue;
      CZtMutexAutoLock recordLock(&record->lock);
      if (record->alive == 0) missing.push_back(it->first);
    }
  }
  for (const std::string& type : missing) {
    if (m_stopping.load() != 0) break;
    try {
      SearchSystemDevice(type.c_str(), 2);
    } catch (const CRkException& e) {
      std::string text;
      e.ToStr("exception", text);
      ZtOS::ZtWriteLog(6, "Failed to Find System Device (%s).  Exception: %s", type.c_str(), text.c_str());
    } catch (...) {
    }
  }
  // Once per start.
  m_eventTimer.EtDisable(2);
}

void ZentorrControlPoint::OnSysDeviceSearchEntry(unsigned int id, void* context) {
  if (context != nullptr) static_cast<ZentorrControlPoint*>(context)->OnSearchSystemDevices();
}

void ZentorrControlPoint::SearchSystemDevice(const char* deviceType, unsigned int seconds) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (deviceType == nullptr)
      RkThrowInvalidArg("deviceType", "ZentorrControlPoint::SearchSystemDevice", __LINE__, kSrc);
    CZtMutexAutoLock lock(&m_locator->lock);
    SYSDEVICE_INFO* manager = nullptr;
    if (IsSysDeviceAlive(kSystemManagerType, &manager) != 0) {
      QueryRegistryForSysURL(deviceType, this);
    } else {
      SendSearch(deviceType, static_cast<int>(seconds), this, kSystemSearchPort);
    }
    // One wait without a predicate: the end of the search or the locator ends it.
    timespec deadline = {};
    deadline.tv_sec = static_cast<time_t>(Now() + static_cast<long>(seconds) + 2);
    if (m_stopping.load() == 0) pthread_cond_timedwait(&m_locator->cond, &m_locator->lock, &deadline);
  });
}

// ---- the system cache ------------------------------------------------------------------------

void ZentorrControlPoint::EnableSystemCache(const char* deviceType) {
  try {
    std::string search;
    {
      CZtMutexAutoLock lock(m_sysCache.GetLock());
      for (int i = 0; i < MAX_SYSTEM_DEVICES; ++i) {
        const std::string& type = sysDeviceInfo[i].deviceType;
        if (deviceType != nullptr ? type != deviceType : m_sysCache.HasKey(type) != 0) continue;
        if (m_sysCache.HasKey(type) != 0) return;
        m_sysCache.SetKeyValue(type, &sysDeviceInfo[i]);
        search = type;
        break;
      }
    }
    if (!search.empty() && IsActive() != 0) SearchSystemDevice(search.c_str(), 2);
  } catch (...) {
  }
}

void ZentorrControlPoint::DisableSystemCache(const char* deviceType) {
  try {
    std::vector<SYSDEVICE_INFO*> removed;
    {
      CZtMutexAutoLock lock(m_sysCache.GetLock());
      if (deviceType != nullptr) {
        SYSDEVICE_INFO* record = nullptr;
        if (!m_sysCache.HasKey(deviceType, record)) return;
        m_sysCache.RemoveKey(deviceType);
        removed.push_back(record);
      } else {
        for (auto it = m_sysCache.First(); it != m_sysCache.Last(); ++it) removed.push_back(it->second);
        m_sysCache.Clear();
      }
    }
    // Other control points of the process share the record: it stays as it
    // is, only this control point's listeners hear the kind is gone.
    for (SYSDEVICE_INFO* record : removed) {
      if (record == nullptr) continue;
      SYSDEVICE_INFO::HANDLER handler = nullptr;
      {
        CZtMutexAutoLock lock(&record->lock);
        if (record->alive != 0) handler = record->onByeBye;
      }
      if (handler != nullptr) handler(this, record);
    }
  } catch (...) {
  }
}

void ZentorrControlPoint::FreeSystemCache() {
  std::vector<SYSDEVICE_INFO*> online;
  {
    CZtMutexAutoLock lock(m_sysCache.GetLock());
    for (auto it = m_sysCache.First(); it != m_sysCache.Last(); ++it) {
      SYSDEVICE_INFO* record = it->second;
      if (record == nullptr) continue;
      CZtMutexAutoLock recordLock(&record->lock);
      if (record->alive != 0) online.push_back(record);
    }
  }
  for (SYSDEVICE_INFO* record : online) OnSysDeviceByeBye(this, record);
}
