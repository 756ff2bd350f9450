// DeviceVariables.cpp: the process's system variables, its status agents and the system-shutdown notice.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/ISystemStatus.h"
#include "System/SystemAgents.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace zthost;

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Agent;

/// The device's own variables: their handlers act on them, agents never hear them.
bool OwnVariable(const std::string& name) {
  return name == "SYS_CFG_SecMode" || name == "SYS_CFG_KeySeq" || name == "SYS_CFG_PermSeq" ||
         name == "SYS_CFG_UPnPStartup" || name == "SYS_CFG_UPnPRenewal";
}

unsigned int Number(const char* value) { return static_cast<unsigned int>(std::strtol(value, nullptr, 10)); }

/// Calls `call` with each agent of `list` that answers `id`.
template <class I, class F>
void EachAgent(MutexVector<Agent*>& list, F&& call) {
  CZtMutexAutoLock lock(list.GetLock(), 1);
  for (auto it = list.First(); it != list.Last(); ++it) {
    void* part = nullptr;
    if ((*it)->QueryInterface(I::kInterfaceId, &part) < 0 || part == nullptr) continue;
    call(static_cast<I*>(part));
  }
}

/// GMT offset and the DST offset in force, read under the configuration's lock.
void TimeZone(int& gmt, int& dst) {
  gmt = 0;
  dst = 0;
  VarnoConfig* config = ZentorrDevice::configPtr;
  if (config == nullptr) return;
  CZtMutexAutoLock lock(config->GetLock(), 1);
  gmt = config->GetGmtOffset();
  dst = ZentorrDevice::CheckDstOffset(config->GetDstChangeTime(), config->GetDstOffset());
}

}  // namespace

void ZentorrDevice::RegisterSystemVariable(const char* name) {
  if (name == nullptr) return;
  CZtMutexAutoLock lock(systemVariables.GetLock(), 1);
  if (systemVariables.HasKey(name) == 0) systemVariables.SetKeyValue(name, std::string());
}

void ZentorrDevice::RemoveSystemVariable(const char* name) {
  if (name == nullptr) return;
  CZtMutexAutoLock lock(systemVariables.GetLock(), 1);
  systemVariables.RemoveKey(name);
}

void ZentorrDevice::UpdateSystemVariable(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return;
  CZtMutexAutoLock lock(systemVariables.GetLock(), 1);
  std::string stored;
  if (systemVariables.HasKey(name, stored) == 0 || stored == value) return;
  systemVariables.SetKeyValue(name, value);
  const std::string key(name);
  if (key == "SYS_CFG_SecMode") {
    SecurityModeUpdate(Number(value));
  } else if (key == "SYS_CFG_NtpAddr") {
    NtpServerUpdate(value);
  } else if (key == "SYS_CFG_KeySeq") {
    ResetPublicKeyCache();
  } else if (key == "SYS_CFG_PermSeq") {
    ResetPermissionsCache();
  } else if (key == "SYS_CFG_UPnPStartup") {
    StartupIntervalUpdate(Number(value));
  } else if (key == "SYS_CFG_UPnPRenewal") {
    RenewIntervalUpdate(Number(value));
  } else if (key == "SYS_CFG_TzInfo") {
    TimeZoneUpdate(value);
  } else {
    SystemVariableUpdate(name, value);
  }
}

void ZentorrDevice::SystemVariableUpdate(const char* name, const char* value) {
  {
    CZtMutexAutoLock lock(statusAgents.GetLock(), 1);
    for (auto it = statusAgents.First(); it != statusAgents.Last(); ++it)
      (*it)->OnSystemVariableUpdate(name, value);
  }
  EachAgent<ISystemVariable>(systemVariableAgents,
                             [&](ISystemVariable* agent) { agent->OnSystemVariableUpdate(name, value); });
}

void ZentorrDevice::ForwardSystemVariables(ISystemStatus* agent) {
  if (agent == nullptr) return;
  CZtMutexAutoLock lock(systemVariables.GetLock(), 1);
  for (auto it = systemVariables.First(); it != systemVariables.Last(); ++it) {
    if (it->second.empty() || OwnVariable(it->first)) continue;
    if (it->first == "SYS_CFG_NtpAddr") {
      agent->OnNtpServerUpdate(it->second.c_str());
    } else if (it->first == "SYS_CFG_TzInfo") {
      int gmt = 0;
      int dst = 0;
      TimeZone(gmt, dst);
      agent->OnTimeZoneUpdate(gmt, dst);
    } else {
      agent->OnSystemVariableUpdate(it->first.c_str(), it->second.c_str());
    }
  }
}

void ZentorrDevice::ForwardSystemVariables() {
  CZtMutexAutoLock lock(systemVariables.GetLock(), 1);
  for (auto it = systemVariables.First(); it != systemVariables.Last(); ++it) {
    if (it->second.empty() || OwnVariable(it->first)) continue;
    const char* name = it->first.c_str();
    const char* value = it->second.c_str();
    if (it->first == "SYS_CFG_NtpAddr") {
      EachAgent<ITimeServer>(timeServerAgents, [&](ITimeServer* agent) { agent->OnNtpServerUpdate(value); });
    } else if (it->first == "SYS_CFG_TzInfo") {
      int gmt = 0;
      int dst = 0;
      TimeZone(gmt, dst);
      EachAgent<ITimeServer>(timeServerAgents,
                             [&](ITimeServer* agent) { agent->OnTimeZoneUpdate(&gmt, &dst); });
    } else {
      EachAgent<ISystemVariable>(systemVariableAgents,
                                 [&](ISystemVariable* agent) { agent->OnSystemVariableUpdate(name, value); });
    }
  }
}

void ZentorrDevice::AddStatusAgent(ISystemStatus* agent) {
  if (controlPtr == nullptr)
    RkThrowNullArg("controlPtr", "ZentorrDevice::AddStatusAgent", __LINE__, kDeviceSrc);
  {
    CZtMutexAutoLock lock(statusAgents.GetLock(), 1);
    statusAgents.Push(agent);
  }
  controlPtr->AddStatusAgent(agent);
  ForwardSystemVariables(agent);
}

void ZentorrDevice::RemoveStatusAgent(ISystemStatus* agent) {
  if (controlPtr == nullptr)
    RkThrowNullArg("controlPtr", "ZentorrDevice::RemoveStatusAgent", __LINE__, kDeviceSrc);
  {
    CZtMutexAutoLock lock(statusAgents.GetLock(), 1);
    statusAgents.Remove(agent);
  }
  controlPtr->RemoveStatusAgent(agent);
}

void ZentorrDevice::SendSystemShutdown() {
  Guard(kDeviceSrc, __LINE__, [&] {
    CZtMutexAutoLock statusLock(statusAgents.GetLock(), 1);
    for (auto it = statusAgents.First(); it != statusAgents.Last(); ++it) (*it)->OnSystemShutdown();
    EachAgent<ISystemShutdown>(systemShutdownAgents,
                               [](ISystemShutdown* agent) { agent->OnSystemShutdown(); });
  });
}
