// DeviceConfig.cpp: the device's "Varno" configuration, its defaults, and the handlers of the system
// configuration.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "RkHALManager.h"
#include "System/ISystemStatus.h"
#include "System/SystemAgents.h"
#include "UpnpSdk.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <cctype>
#include <cstdint>
#include <ctime>
#include <string>

using namespace zthost;

namespace {

constexpr const char* kConfigFile = "Private/Config.xml";
constexpr const char* kDefConfigFile = "Private/DefConfig.xml";
constexpr const char* kVarnoSection = "Varno";

/// A ZentorrConfig for one read or write; released by the holder.
CZtAutoRef<ZentorrConfig> NewConfigFile() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(870, &object, 1);
  CZtAutoRef<ZentorrConfig> file;
  file.RawPtrAssign(static_cast<ZentorrConfig*>(object), 0);
  return file;
}

/// A host name or an IP literal; nothing else is taken for an NTP server.
bool IsHostOrAddress(const std::string& text) {
  if (text.empty() || text.size() > 253 || text[0] == '-' || text[0] == '.') return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) == 0 && c != '.' && c != '-' && c != ':') return false;
  }
  return true;
}

}  // namespace

int ZentorrDevice::CheckDstOffset(int changeTime, int dstOffset) {
  // 64 bits, so that the absolute value of the most negative time and the
  // comparison with the clock never overflow.
  const int64_t change = changeTime;
  const int64_t at = change < 0 ? -change : change;
  const int64_t now = static_cast<int64_t>(time(nullptr));
  if (change > 0) return now < at ? 0 : dstOffset;
  if (change == 0) return dstOffset;
  return now < at ? dstOffset : 0;
}

void ZentorrDevice::InitializeVarnoConfig() {
  // A device made without a control point (tests, tools) creates the value
  // through the loader.
  ZentorrFactory* factory = controlPtr != nullptr ? GetFactory() : nullptr;
  CZtAutoRef<ZentorrFactory> keepFactory;
  keepFactory.RawPtrAssign(factory, 0);
  if (configPtr == nullptr) {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    if (factory != nullptr) {
      factory->CreateObject(880, &object);
    } else {
      ZentorrLoader::LoadClass(880, &object, 1);
    }
    configPtr = static_cast<VarnoConfig*>(object);
  }
  if (configPtr == nullptr)
    RkThrowNullArg("configPtr", "ZentorrDevice::InitializeVarnoConfig", __LINE__, kDeviceSrc);
  ReadVarnoConfig(configPtr);
  if (CheckDefaultVarnoConfig(configPtr) != 0) WriteVarnoConfig(configPtr);

  UpdateSystemVariable("SYS_CFG_UPnPRenewal", std::to_string(configPtr->GetRenewInterval()).c_str());
  UpdateSystemVariable("SYS_CFG_UPnPStartup", std::to_string(configPtr->GetStartupInterval()).c_str());

  // The SDK takes these only before it is initialised: later changes apply
  // at the next start of the process.
  unsigned int minThreads = 0;
  unsigned int maxThreads = 0;
  unsigned int jobsPerThread = 0;
  unsigned int idle = 0;
  configPtr->GetThreadPool(&minThreads, &maxThreads, &jobsPerThread, &idle);
  UpnpSetRenewLatency(static_cast<int>(configPtr->GetRenewLatency()));
  UpnpSetThreadPoolParams(static_cast<int>(minThreads), static_cast<int>(maxThreads),
                          static_cast<int>(jobsPerThread), static_cast<int>(idle));
  UpnpSetSsdpTTL(static_cast<int>(configPtr->GetSsdpTTL()));

  const std::string ntp = configPtr->GetNtpAddress();
  if (!ntp.empty()) {
    ntpAddress = ntp;
    UpdateSystemVariable("SYS_CFG_NtpAddr", ntp.c_str());
  }
  if (configPtr->GetDstChangeTime() != -1) {
    TimeZoneUpdate(configPtr->GetGmtOffset(),
                   CheckDstOffset(configPtr->GetDstChangeTime(), configPtr->GetDstOffset()));
    UpdateSystemVariable("SYS_CFG_TzInfo", configPtr->GetDstTimeValue().c_str());
  }
  const std::string sm = configPtr->GetSmIpAddr();
  if (!sm.empty() && controlPtr != nullptr) controlPtr->SetPreassignedSmIpAddr(sm.c_str());
}

void ZentorrDevice::ReadVarnoConfig(VarnoConfig* config) {
  if (config == nullptr) return;
  CZtAutoRef<ZentorrConfig> file = NewConfigFile();
  if (file->GetConfiguration(kVarnoSection, config, kConfigFile) != 0) return;
  file->ToFile(kConfigFile);
  CZtMutexAutoLock lock(config->GetLock(), 1);
  config->SetDefault(1);
  file->SetConfiguration(kVarnoSection, config, kConfigFile);
}

void ZentorrDevice::WriteVarnoConfig(VarnoConfig* config) {
  if (config == nullptr) return;
  CZtAutoRef<ZentorrConfig> file = NewConfigFile();
  file->SetConfiguration(kVarnoSection, config, kConfigFile);
}

int ZentorrDevice::CheckDefaultVarnoConfig(VarnoConfig* config) {
  int result = 0;
  if (config == nullptr) return 0;
  try {
    if (config->IsDefault() != 0) {
      CZtAutoRef<ZentorrConfig> file = NewConfigFile();
      if (file->GetConfiguration(modelName.c_str(), config, kDefConfigFile) != 0) result = 1;
    }
    CZtMutexAutoLock lock(config->GetLock(), 1);
    // Each value is compared with its own reading only: the interval's
    // setter may move the latency, which alone is no reason to write.
    const unsigned int interval = config->GetRenewInterval();
    config->SetRenewInterval(interval);
    if (config->GetRenewInterval() != interval) result = 1;
    const unsigned int latency = config->GetRenewLatency();
    config->SetRenewLatency(latency);
    if (config->GetRenewLatency() != latency) result = 1;
    const unsigned int watchdog = config->GetShutdownWatchdogTimeout();
    config->SetShutdownWatchdogTimeout(watchdog);
    if (config->GetShutdownWatchdogTimeout() != watchdog) result = 1;
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Could Not Set default VarnoConfig values for %s", modelName.c_str());
  }
  return result;
}

VarnoConfig* ZentorrDevice::GetVarnoConfig() {
  VarnoConfig* config = configPtr;
  if (config != nullptr) config->AddRef(1);
  return config;
}

void ZentorrDevice::SetVarnoConfig(VarnoConfig* config) {
  Guard(kDeviceSrc, __LINE__, [&] {
    if (config == nullptr)
      RkThrowInvalidArg("configPtr", "ZentorrDevice::SetVarnoConfig", __LINE__, kDeviceSrc);
    if (config != configPtr) {
      if (configPtr != nullptr) configPtr->Release(-1);
      configPtr = config;
    }
    WriteVarnoConfig(config);
  });
}

void ZentorrDevice::ReloadConfiguration() {
  Guard(kDeviceSrc, __LINE__, [&] {
    int flag = 1;
    int agreed = 1;
    CZtMutexAutoLock statusLock(statusAgents.GetLock(), 1);
    for (auto it = statusAgents.First(); it != statusAgents.Last(); ++it) {
      (*it)->OnReloadConfiguration(&flag);
      agreed &= flag;
    }
    CZtMutexAutoLock shutdownLock(systemShutdownAgents.GetLock(), 1);
    for (auto it = systemShutdownAgents.First(); it != systemShutdownAgents.Last(); ++it) {
      void* part = nullptr;
      if ((*it)->QueryInterface(ISystemShutdown::kInterfaceId, &part) < 0 || part == nullptr) continue;
      static_cast<ISystemShutdown*>(part)->OnReloadConfiguration(&flag);
      agreed &= flag;
    }
    // The agents are asked; the shutdown takes the run's exit handshake,
    // which the run holds while it takes the agents' locks.
    shutdownLock.Unlock();
    statusLock.Unlock();
    if (agreed == 1) {
      SetExitCode(10);
      Shutdown(15);
    }
  });
}

void ZentorrDevice::SecurityModeUpdate(unsigned int mode) {
  ZentorrSecurity* security = GetSecurity();
  if (security == nullptr) return;
  if (security->GetMode() != mode) {
    security->Enable(mode);
    security->ToFile(kConfigFile, "security", 0);
  }
}

void ZentorrDevice::ResetPublicKeyCache() {
  ZentorrSecurity* security = GetSecurity();
  if (security != nullptr) security->ClearCache(0);
}

void ZentorrDevice::RenewIntervalUpdate(unsigned int seconds) {
  if (configPtr == nullptr) return;
  CZtMutexAutoLock lock(configPtr->GetLock(), 1);
  if (configPtr->GetRenewInterval() == seconds) return;
  configPtr->SetRenewInterval(seconds);
  WriteVarnoConfig(configPtr);
}

void ZentorrDevice::StartupIntervalUpdate(unsigned int seconds) {
  if (configPtr == nullptr) return;
  CZtMutexAutoLock lock(configPtr->GetLock(), 1);
  if (configPtr->GetStartupInterval() == seconds) return;
  configPtr->SetStartupInterval(seconds, 0);
  WriteVarnoConfig(configPtr);
}

void ZentorrDevice::NtpServerUpdate(const char* address) {
  if (address == nullptr)
    RkThrowNullArg("ntpAddress", "ZentorrDevice::NtpServerUpdate()", __LINE__, kDeviceSrc);
  if (configPtr == nullptr) return;
  // The address comes from the network: only a host name or an IP literal
  // is passed on to the agents and the host's settings.
  if (*address != '\0' && !IsHostOrAddress(address)) {
    ZtOS::ZtWriteLog(3,
                     "ZentorrDevice: refusing an NTP server address that is not a host name or an address.");
    return;
  }
  CZtMutexAutoLock configLock(configPtr->GetLock(), 1);
  if (configPtr->GetNtpAddress() == address) return;
  configPtr->SetNtpAddress(address);
  ntpAddress = address;
  WriteVarnoConfig(configPtr);
  CZtMutexAutoLock statusLock(statusAgents.GetLock(), 1);
  for (auto it = statusAgents.First(); it != statusAgents.Last(); ++it) (*it)->OnNtpServerUpdate(address);
  CZtMutexAutoLock timeLock(timeServerAgents.GetLock(), 1);
  for (auto it = timeServerAgents.First(); it != timeServerAgents.Last(); ++it) {
    void* part = nullptr;
    if ((*it)->QueryInterface(ITimeServer::kInterfaceId, &part) < 0 || part == nullptr) continue;
    static_cast<ITimeServer*>(part)->OnNtpServerUpdate(address);
  }
  ZentorrDevice* root = rootPtr != nullptr ? rootPtr : this;
  if (root->m_hardwareManager.IsEmpty()) {
    ZtOS::ZtWriteLog(4, "No HAL Manager available to set the NTP address to be used on the system.");
    return;
  }
  CRkHALManager* hal = root->m_hardwareManager.operator->();
  if (hal->IsComponentLoaded("HcNetwork", nullptr) == 0 && hal->LoadComponent("HcNetwork", nullptr, 0) < 0)
    return;
  CZtAutoRef<IZentorr> keep;
  IHM_Network* network = hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 0);
  if (network == nullptr) {
    ZtOS::ZtWriteLog(4, "No HAL Network interface to use to set the NTP address for the system.");
    return;
  }
  network->SetNTPaddresses(address, std::string(), std::string());
}

void ZentorrDevice::TimeZoneUpdate(int gmtOffset, int dstOffset) {
  static int lastGmtOffset = -999999;
  static int lastDstOffset = -999999;
  if (gmtOffset == lastGmtOffset && dstOffset == lastDstOffset) return;
  lastGmtOffset = gmtOffset;
  lastDstOffset = dstOffset;
  {
    CZtMutexAutoLock statusLock(statusAgents.GetLock(), 1);
    for (auto it = statusAgents.First(); it != statusAgents.Last(); ++it)
      (*it)->OnTimeZoneUpdate(gmtOffset, dstOffset);
  }
  CZtMutexAutoLock timeLock(timeServerAgents.GetLock(), 1);
  for (auto it = timeServerAgents.First(); it != timeServerAgents.Last(); ++it) {
    void* part = nullptr;
    if ((*it)->QueryInterface(ITimeServer::kInterfaceId, &part) < 0 || part == nullptr) continue;
    static_cast<ITimeServer*>(part)->OnTimeZoneUpdate(&gmtOffset, &dstOffset);
  }
}

void ZentorrDevice::TimeZoneUpdate(const char* value) {
  if (value == nullptr || configPtr == nullptr) return;
  CZtMutexAutoLock lock(configPtr->GetLock(), 1);
  if (configPtr->GetDstTimeValue() == value) return;
  configPtr->SetDstTimeValue(value);
  WriteVarnoConfig(configPtr);
  const int change = configPtr->GetDstChangeTime();
  TimeZoneUpdate(configPtr->GetGmtOffset(), CheckDstOffset(change, configPtr->GetDstOffset()));
  const int64_t at = change < 0 ? -static_cast<int64_t>(change) : static_cast<int64_t>(change);
  if (at > static_cast<int64_t>(time(nullptr))) eventTimer.EtSetFireTime(3, static_cast<long>(at));
}

void ZentorrDevice::OnTimeZoneUpdateEntry(unsigned int /*id*/, void* context) {
  ZentorrDevice* device = static_cast<ZentorrDevice*>(context);
  if (device == nullptr || configPtr == nullptr) return;
  try {
    CZtMutexAutoLock lock(configPtr->GetLock(), 1);
    device->TimeZoneUpdate(configPtr->GetGmtOffset(),
                           CheckDstOffset(configPtr->GetDstChangeTime(), configPtr->GetDstOffset()));
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
}
