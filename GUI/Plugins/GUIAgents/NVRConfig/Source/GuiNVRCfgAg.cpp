// GuiNVRCfgAg.cpp: a recorder's storage configuration through its NVR configuration and storage-node
// information services.
#include "GuiNVRCfgAg.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/GuiAgentService.h"
#include "System/INVRConfigurationAgent.h"
#include "System/IQVRInformationAgent.h"
#include "System/MediaEnums.h"
#include "System/MsgLogger.h"
#include "System/NVRConfig.h"
#include "System/Preferences.h"
#include "System/QVRInfo.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QDebug>

using ZtGuiAgentBase::BindServiceAgent;

namespace {

// NewNVRConfig casts whatever the loader makes for this number to NVRConfig without a check, so
// the id and the cast type have to change together.
constexpr int kNVRConfigId = 370;
constexpr RK_UINT32 kHoursPerDay = 24;

// A new, empty NVRConfig from the loader (one reference for the caller), or null.
NVRConfig* NewNVRConfig() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (ZentorrLoader::LoadClass(kNVRConfigId, &object, 0) < 0) return nullptr;
  return static_cast<NVRConfig*>(object);
}

// Same contract as NewNVRConfig, but the class is looked up by its GUID. A negative loader result
// becomes null, so the caller tests the object before it uses it.
QVRInfo* NewQVRInfo() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (ZentorrLoader::LoadClass(QVRInfo::Guid(), &object, 0) < 0) return nullptr;
  return static_cast<QVRInfo*>(object);
}

// Accepts a null agent, so callers can hand over the result of a bind untested: one null check on
// the part covers both an unbound device and an agent without this interface. Callers keep the
// agent in a CZtAutoRef while they use the part and do not release the part themselves.
INVRConfigurationAgent* NVRPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(INVRConfigurationAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<INVRConfigurationAgent*>(part);
}

// The storage-node counterpart of NVRPart, with the same null handling; GetHDCapacity uses it.
IQVRInformationAgent* QVRPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IQVRInformationAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<IQVRInformationAgent*>(part);
}

// The estimated storage time in days, as the retention limits that are not set show it: the
// hours read as a signed count, and anything below a whole day counts as one day.
RK_UINT32 EstimatedDays(RK_UINT32 hours) {
  // 0x80000000 hours turns negative here and so ends as 1 day instead of a huge count.
  const int signedHours = static_cast<int>(hours);
  if (signedHours <= static_cast<int>(kHoursPerDay) - 1) return 1;
  // The division drops the started day: 47 hours give 1, 48 give 2 and 100 give 4.
  return static_cast<RK_UINT32>(signedHours / static_cast<int>(kHoursPerDay));
}

// A failed call: its debug line, the exception logged and the device's message shown, the
// configuration's when `configuration`; false for the caller to return.
bool Failed(CGuiNVRCfgAg* self, COnlineDeviceObj* device, const char* line, const CRkException& e,
            bool configuration) {
  // The text goes in as an argument, not as the format, so a percent sign in it would be printed
  // as it is.
  qDebug("%s", line);
  CMsgLogger::Instance()->LogException(e, 1);
  if (configuration) {
    self->DisplayCfgMessageLog(device);
  } else {
    self->DisplayMessageLog(device);
  }
  return false;
}

// One retention limit: set when its days are not 0, else shown with the estimated days.
void ReadLimit(NVRConfig* config, MEDIA::DELETION_PRIORITY priority, RK_UINT32 estimatedDays, RK_BOOL& set,
               RK_UINT32& days) {
  // A stored 0 means "not set", so no separate flag exists on the recorder's side. With an
  // estimate of 2 days, a stored 9 yields set = 1 and days = 9, while a stored 0 yields set = 0
  // and days = 2.
  const RK_UINT32 limit = config->GetStorageDaysForPriority(priority);
  set = limit != 0 ? 1 : 0;
  days = limit != 0 ? limit : estimatedDays;
}

}  // namespace

// The read shared by GetConfiguration and RestoreDefaults, on an agent the caller has already
// bound and keeps alive. It reports a CRkException itself and returns false, so the catch blocks
// of those two do not report the same failure again. On failure before the values are copied, the
// estimate is 0 and the other four outputs keep what the caller had in them.
bool CGuiNVRCfgAg::GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage,
                             bool& bPruneEnabled, RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo,
                             RK_UINT32& nDelLockedVideo) {
  nEstMinStorage = 0;
  if (pAgent == nullptr) return false;
  try {
    CZtAutoRef<NVRConfig> config(NewNVRConfig(), 0);
    INVRConfigurationAgent* nvr = NVRPart(pAgent);
    if (nvr == nullptr) return false;
    // The request is skipped when the loader gave no object, and the next line then returns false,
    // so the service is not handed a null configuration.
    if (!config.IsEmpty()) nvr->GetConfigurationSync(config.Raw());
    if (config.IsEmpty()) return false;
    nEstMinStorage = config->GetEstimatedStorageTime();
    bPruneEnabled = config->GetPruningEnabled() != 0;
    nPruneDelay = config->GetPruningDelay();
    nDelVideo = config->GetStorageDays();
    nDelLockedVideo = config->GetLockedStorageDays();
    return true;
  } catch (const CRkException& e) {
    return Failed(this, pDevice, "CGuiNVRCfgAg::GetConfiguration Failed", e, true);
  }
}

bool CGuiNVRCfgAg::GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage, bool& bPruneEnabled,
                                    RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo,
                                    RK_UINT32& nDelLockedVideo) {
  // Cleared before the bind, because GetConfig, which clears it too, is not reached when there is
  // no agent.
  nEstMinStorage = 0;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetNVRConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    return GetConfig(agent.Raw(), pDevice, nEstMinStorage, bPruneEnabled, nPruneDelay, nDelVideo,
                     nDelLockedVideo);
  } catch (const CRkException& e) {
    // Reached for exceptions from binding; those of the read end inside GetConfig.
    return Failed(this, pDevice, "CGuiNVRCfgAg::GetConfiguration Failed", e, true);
  }
}

// Resets the recorder, then reads it back through the same agent, so the outputs are the
// recorder's own values and not defaults assumed here. False can also mean that the reset went
// through and only the read failed. Unlike GetConfiguration, it leaves the estimate untouched when
// it fails before the read.
bool CGuiNVRCfgAg::RestoreDefaults(COnlineDeviceObj* pDevice, RK_UINT32& nEstMinStorage, bool& bPruneEnabled,
                                   RK_UINT32& nPruneDelay, RK_UINT32& nDelVideo, RK_UINT32& nDelLockedVideo) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetNVRConfigurationService()), 0);
    INVRConfigurationAgent* nvr = NVRPart(agent.Raw());
    if (nvr == nullptr) return false;
    nvr->ResetConfigurationSync();
    return GetConfig(agent.Raw(), pDevice, nEstMinStorage, bPruneEnabled, nPruneDelay, nDelVideo,
                     nDelLockedVideo);
  } catch (const CRkException& e) {
    return Failed(this, pDevice, "CGuiNVRCfgAg::RestoreDefaults Failed", e, true);
  }
}

bool CGuiNVRCfgAg::SendConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nEstMinStorage, bool bPruneEnabled,
                                     RK_UINT32 nPruneDelay, RK_UINT32 nDelVideo, RK_UINT32 nDelLockedVideo) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetNVRConfigurationService()), 0);
    INVRConfigurationAgent* nvr = NVRPart(agent.Raw());
    if (nvr == nullptr) return false;
    CZtAutoRef<NVRConfig> config(NewNVRConfig(), 0);
    if (config.IsEmpty()) return false;
    // Read first: the recorder's other fields (multicast, associations, limits) go back as they were.
    nvr->GetConfigurationSync(config.Raw());
    config->SetPruningEnabled(bPruneEnabled ? 1 : 0);
    config->SetPruningDelay(nPruneDelay);
    config->SetEstimatedStorageTime(nEstMinStorage);
    config->SetStorageDays(nDelVideo);
    config->SetLockedStorageDays(nDelLockedVideo);
    // Until this call only the local object has changed. If the earlier read throws, control never
    // gets here, so a half-filled configuration is not written.
    nvr->SetConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    // The command message is chosen for the whole operation, even when it was the preliminary read
    // that failed.
    return Failed(this, pDevice, "CGuiNVRCfgAg::SendConfiguration Failed", e, false);
  }
}

bool CGuiNVRCfgAg::Identify(COnlineDeviceObj* pDevice) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetNVRConfigurationService()), 0);
    INVRConfigurationAgent* nvr = NVRPart(agent.Raw());
    if (nvr == nullptr) return false;
    nvr->IdentifySync();
    return true;
  } catch (const CRkException& e) {
    return Failed(this, pDevice, "CGuiNVRCfgAg::Identify Failed", e, false);
  }
}

// MEDIUM holds the continuous limit, LOCK the locked one and HIGH the alarm one;
// SetPrivacySettings uses the same mapping, and the two must stay in step. The outputs are written
// only after the recorder has answered.
bool CGuiNVRCfgAg::GetPrivacySettings(COnlineDeviceObj* pDevice, RK_UINT32& nOstrelStorDelay,
                                      RK_BOOL& bContinuous, RK_UINT32& nContinuous, RK_BOOL& bLocked,
                                      RK_UINT32& nLocked, RK_BOOL& bAlarm, RK_UINT32& nAlarm,
                                      RK_BOOL& bOstrelStorAlarm) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetNVRConfigurationService()), 0);
    INVRConfigurationAgent* nvr = NVRPart(agent.Raw());
    if (nvr == nullptr) return false;
    CZtAutoRef<NVRConfig> config(NewNVRConfig(), 0);
    if (config.IsEmpty()) return false;
    nvr->GetConfigurationSync(config.Raw());
    nOstrelStorDelay = config->GetPruningDelay();
    const RK_UINT32 estimatedDays = EstimatedDays(config->GetEstimatedStorageTime());
    ReadLimit(config.Raw(), MEDIA::MEDIUM, estimatedDays, bContinuous, nContinuous);
    ReadLimit(config.Raw(), MEDIA::LOCK, estimatedDays, bLocked, nLocked);
    ReadLimit(config.Raw(), MEDIA::HIGH, estimatedDays, bAlarm, nAlarm);
    // Only an exact HIGH counts as the alarm threshold; LOW, MEDIUM and DISCARD all read as 0.
    bOstrelStorAlarm = config->GetPruningThreshold() == static_cast<unsigned int>(MEDIA::HIGH) ? 1 : 0;
    return true;
  } catch (const CRkException& e) {
    return Failed(this, pDevice, "CGuiNVRCfgAg::GetPrivacySettings Failed", e, false);
  }
}

// Writes 0 for a limit whose flag is off, whatever days come with it. The estimated days that
// GetPrivacySettings shows for an unset limit can therefore be passed back without becoming a real
// limit. A limit switched on with 0 days reads back as unset.
bool CGuiNVRCfgAg::SetPrivacySettings(COnlineDeviceObj* pDevice, RK_UINT32 nOstrelStorDelay,
                                      RK_BOOL bContinuous, RK_UINT32 nContinuous, RK_BOOL bLocked,
                                      RK_UINT32 nLocked, RK_BOOL bAlarm, RK_UINT32 nAlarm,
                                      RK_BOOL bOstrelStorAlarm, RK_UINT32 nEstStorageTime) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetNVRConfigurationService()), 0);
    INVRConfigurationAgent* nvr = NVRPart(agent.Raw());
    if (nvr == nullptr) return false;
    CZtAutoRef<NVRConfig> config(NewNVRConfig(), 0);
    if (config.IsEmpty()) return false;
    nvr->GetConfigurationSync(config.Raw());
    config->SetPruningDelay(nOstrelStorDelay);
    // In hours, unlike the limits below: 480 makes GetPrivacySettings show unset limits as 20
    // days.
    config->SetEstimatedStorageTime(nEstStorageTime);
    config->SetStorageDaysForPriority(MEDIA::MEDIUM, bContinuous != 0 ? nContinuous : 0);
    config->SetStorageDaysForPriority(MEDIA::LOCK, bLocked != 0 ? nLocked : 0);
    config->SetStorageDaysForPriority(MEDIA::HIGH, bAlarm != 0 ? nAlarm : 0);
    // Always written: without the alarm flag the threshold drops back to continuous recordings.
    config->SetPruningThreshold(
        static_cast<unsigned int>(bOstrelStorAlarm != 0 ? MEDIA::HIGH : MEDIA::MEDIUM));
    nvr->SetConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    return Failed(this, pDevice, "CGuiNVRCfgAg::SetPrivacySettings Failed", e, false);
  }
}

// Asks the storage-node service instead of the configuration service. The output is written only
// on success, so after a false return it still holds the caller's value.
bool CGuiNVRCfgAg::GetHDCapacity(COnlineDeviceObj* pDevice, RK_UINT32& nTotalStorage) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetQVRInformation()), 0);
    IQVRInformationAgent* qvr = QVRPart(agent.Raw());
    if (qvr == nullptr) return false;
    CZtAutoRef<QVRInfo> info(NewQVRInfo(), 0);
    if (info.IsEmpty()) return false;
    // The object is passed by reference, which is why the empty check has to come before the
    // dereference.
    qvr->GetQVRInfoSync(*info.Raw());
    nTotalStorage = info->GetStorageCapacity();
    return true;
  } catch (const CRkException& e) {
    // Logs and shows the command message as Failed does, but without a debug line.
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
    return false;
  }
}
