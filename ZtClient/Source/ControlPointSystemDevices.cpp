// ControlPointSystemDevices.cpp: the system-device records as the control point reads them, and its status
// agents.
//
// The records are not taken online by anything yet: announcements of system
// devices, their time-outs and the search for missing ones are left as they
// arrive, so every record stays offline and the hooks below change nothing.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/ISystemDeviceStatus.h"
#include "System/ISystemStatus.h"
#include "System/ZtMutex.h"

#include <string>

using namespace ZtClientDetail;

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
}

void ZentorrControlPoint::ClearStatusAgents() {
  CZtMutexAutoLock lock(m_statusAgents.GetLock());
  m_statusAgents.Clear();
}

namespace {

// The UDN and location of kind `i` when it is online in `cp`'s cache.
bool OnlineKind(ZentorrControlPoint& cp, int i, std::string& udn, std::string& location) {
  ZentorrControlPoint::SYSDEVICE_INFO* record = nullptr;
  if (cp.IsSysDeviceAlive(ZentorrControlPoint::sysDeviceInfo[i].deviceType.c_str(), &record) == 0)
    return false;
  CZtMutexAutoLock lock(&record->lock);
  udn = record->udn;
  location = record->location;
  return true;
}

}  // namespace

void ZentorrControlPoint::ForwardOnlineStatus(ISystemStatus* agent) {
  typedef void (ISystemStatus::*Alive)(const char*, const char*);
  static const Alive alive[MAX_SYSTEM_DEVICES] = {&ISystemStatus::OnDmAlive, &ISystemStatus::OnArbiterAlive,
                                                  &ISystemStatus::OnSystemLogAlive,
                                                  &ISystemStatus::OnScriptManagerAlive};
  int kind = 0;
  for (const Alive call : alive) {
    std::string udn;
    std::string location;
    if (OnlineKind(*this, kind++, udn, location)) (agent->*call)(udn.c_str(), location.c_str());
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

void ZentorrControlPoint::FreeSystemCache() {}
void ZentorrControlPoint::EnableSystemCache(const char* deviceType) {}
void ZentorrControlPoint::DisableSystemCache(const char* deviceType) {}
void ZentorrControlPoint::SearchSystemDevice(const char* deviceType, unsigned int seconds) {}
void ZentorrControlPoint::AnnounceSystemDevice(UpnpDiscovery& discovery) {}
void ZentorrControlPoint::WithdrawSystemDevice(UpnpDiscovery& discovery) {}

void ZentorrControlPoint::OnSysDeviceTimeoutEntry(unsigned int id, void* context) {}

void ZentorrControlPoint::OnSysDeviceSearchEntry(unsigned int id, void* context) {
  // The search runs once per start.
  if (context != nullptr) static_cast<ZentorrControlPoint*>(context)->m_eventTimer.EtDisable(2);
}

void ZentorrControlPoint::OnDmAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnDmByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnArbiterAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnArbiterByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnSystemLogAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnSystemLogByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnScriptManagerAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
void ZentorrControlPoint::OnScriptManagerByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record) {}
