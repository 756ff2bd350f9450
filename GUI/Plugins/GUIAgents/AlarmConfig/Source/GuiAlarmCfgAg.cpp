// GuiAlarmCfgAg.cpp: alarm input configurations through the AlarmControl and AlarmArrayConfiguration
// services.
#include "GuiAlarmCfgAg.h"

#include "System/AlarmArrayConfigurationAgent.h"
#include "System/AlarmConfig.h"
#include "System/AlarmControlAgent.h"
#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/GuiAgentService.h"
#include "System/InterfaceIds.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QDebug>

using ZtGuiAgentBase::BindServiceAgent;

namespace {

constexpr int kAlarmConfigId = 360;
constexpr int kAlarmStatesId = 990;

template <class T>
T* NewValue(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (ZentorrLoader::LoadClass(objectId, &object, 0) < 0) return nullptr;
  return static_cast<T*>(object);
}

// The dialog edits only these four fields; the rest (severity, physical input, combined event)
// must travel back as the device holds them, so the caller fills `config` from the device first.
void ApplyEdited(AlarmConfig* config, RK_INT32 polarity, RK_BOOL enabled, RK_INT32 supervised,
                 RK_UINT32 dwellTime) {
  config->SetPolarity(static_cast<ALARM::ALARM_POLARITY>(polarity));
  config->SetEnabled(enabled);
  config->SetSupervised(static_cast<ALARM::ALARM_SUPERVISED>(supervised));
  config->SetDwellTime(static_cast<int>(dwellTime));
}

// The service agents hold no interface of their own for these calls: they are reached through
// their class's table.
AlarmControlAgent* AsAlarmControl(ServiceAgent* agent) { return static_cast<AlarmControlAgent*>(agent); }
AlarmArrayConfigurationAgent* AsAlarmArray(ServiceAgent* agent) {
  return static_cast<AlarmArrayConfigurationAgent*>(agent);
}

void Failed(const char* line, const CRkException& e) {
  qDebug("%s", line);
  CMsgLogger::Instance()->LogException(e, 1);
}

}  // namespace

bool CGuiAlarmCfgAg::GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_INT32& bPolarity,
                               RK_BOOL& bEnabled, RK_INT32& bSupervised, RK_UINT32& nDwellTime,
                               RK_INT32& nInput) {
  if (pAgent == nullptr) return false;
  try {
    CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
    if (!config.IsEmpty()) AsAlarmControl(pAgent)->GetConfigurationSync(config.Raw());
    if (config.IsEmpty()) return false;
    bPolarity = config->GetPolarity();
    bEnabled = config->GetEnabled();
    bSupervised = config->GetSupervised();
    nDwellTime = static_cast<RK_UINT32>(config->GetDwellTime());
    nInput = config->GetPhysicalInput();
    return true;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::GetConfiguration Failed", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::GetConfiguration(COnlineDeviceObj* pDevice, RK_INT32& bPolarity, RK_BOOL& bEnabled,
                                      RK_INT32& bSupervised, RK_UINT32& nDwellTime, RK_INT32& nInput) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    return GetConfig(agent.Raw(), pDevice, bPolarity, bEnabled, bSupervised, nDwellTime, nInput);
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::GetConfiguration Failed", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::RestoreDefaults(COnlineDeviceObj* pDevice, RK_INT32& bPolarity, RK_BOOL& bEnabled,
                                     RK_INT32& bSupervised, RK_UINT32& nDwellTime, RK_INT32& nInput) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    AsAlarmControl(agent.Raw())->ResetConfigurationSync();
    return GetConfig(agent.Raw(), pDevice, bPolarity, bEnabled, bSupervised, nDwellTime, nInput);
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::Restore Defaults Failed", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::SendConfiguration(COnlineDeviceObj* pDevice, RK_INT32 bPolarity, RK_BOOL bEnabled,
                                       RK_INT32 bSupervised, RK_UINT32 nDwellTime) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
    if (config.IsEmpty()) return false;
    AsAlarmControl(agent.Raw())->GetConfigurationSync(config.Raw());
    ApplyEdited(config.Raw(), bPolarity, bEnabled, bSupervised, nDwellTime);
    AsAlarmControl(agent.Raw())->SetConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::SendConfiguration Failed", e);
    DisplayMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::SendArrayConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nIndex, RK_INT32 bPolarity,
                                            RK_BOOL bEnabled, RK_INT32 bSupervised, RK_UINT32 nDwellTime) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
    if (config.IsEmpty()) return false;
    AsAlarmArray(agent.Raw())->GetConfigurationSync(static_cast<int>(nIndex), config.Raw());
    ApplyEdited(config.Raw(), bPolarity, bEnabled, bSupervised, nDwellTime);
    AsAlarmArray(agent.Raw())->SetConfigurationSync(static_cast<int>(nIndex), config.Raw());
    return true;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::SendArrayConfiguration Failed", e);
    DisplayMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::SendArrayConfiguration(COnlineDeviceObj* pDevice, QList<int> bPolarity,
                                            QList<int> bEnabled, QList<int> bSupervised,
                                            QList<unsigned int> nDwellTime) {
  if (pDevice == nullptr) return false;
  // Lists of different lengths would read past the shorter ones: nothing goes out.
  const qsizetype count = bPolarity.size();
  if (bEnabled.size() != count || bSupervised.size() != count || nDwellTime.size() != count) {
    qDebug("CGuiAlarmCfgAg::SendArrayConfiguration Failed");
    return false;
  }
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    for (qsizetype i = 0; i < count; ++i) {
      CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
      if (config.IsEmpty()) return false;
      AsAlarmArray(agent.Raw())->GetConfigurationSync(static_cast<int>(i), config.Raw());
      ApplyEdited(config.Raw(), bPolarity[i], bEnabled[i], bSupervised[i], nDwellTime[i]);
      AsAlarmArray(agent.Raw())->SetConfigurationSync(static_cast<int>(i), config.Raw());
    }
    return true;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::SendArrayConfiguration Failed", e);
    DisplayMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::GetArrayConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, QList<int>& bPolarity,
                                    QList<int>& bEnabled, QList<int>& bSupervised,
                                    QList<unsigned int>& nDwellTime, QList<int>& nInput, bool bWarnUser) {
  if (pAgent == nullptr) return false;
  try {
    AlarmArrayConfigurationAgent* array = AsAlarmArray(pAgent);
    unsigned int size = 0;
    array->GetArraySizeSync(&size);
    if (size == 0) return false;
    bool read = false;
    for (unsigned int i = 0; i < size; ++i) {
      CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
      if (config.IsEmpty()) continue;
      array->GetConfigurationSync(static_cast<int>(i), config.Raw());
      bPolarity.append(config->GetPolarity());
      bEnabled.append(config->GetEnabled());
      bSupervised.append(config->GetSupervised());
      nDwellTime.append(static_cast<unsigned int>(config->GetDwellTime()));
      // The array numbers its physical inputs from 0, the console from 1.
      nInput.append(config->GetPhysicalInput() + 1);
      read = true;
    }
    return read;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::GetArrayConfiguration Failed", e);
    if (bWarnUser) DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<int>& bPolarity,
                                           QList<int>& bEnabled, QList<int>& bSupervised,
                                           QList<unsigned int>& nDwellTime, QList<int>& nInput,
                                           bool bWarnUser) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    return GetArrayConfig(agent.Raw(), pDevice, bPolarity, bEnabled, bSupervised, nDwellTime, nInput,
                          bWarnUser);
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::GetArrayConfiguration Failed", e);
    if (bWarnUser) DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::RestoreArrayDefaults(COnlineDeviceObj* pDevice, QList<int>& bPolarity,
                                          QList<int>& bEnabled, QList<int>& bSupervised,
                                          QList<unsigned int>& nDwellTime, QList<int>& nInput) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    // -1: every input of the array.
    AsAlarmArray(agent.Raw())->ResetConfigurationSync(-1);
    return GetArrayConfig(agent.Raw(), pDevice, bPolarity, bEnabled, bSupervised, nDwellTime, nInput, true);
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::RestoreArray Defaults Failed", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::RestoreArrayDefaults(COnlineDeviceObj* pDevice, int nIndex, RK_INT32& bPolarity,
                                          RK_BOOL& bEnabled, RK_INT32& bSupervised, RK_UINT32& nDwellTime,
                                          RK_INT32& nInput) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    AlarmArrayConfigurationAgent* array = AsAlarmArray(agent.Raw());
    array->ResetConfigurationSync(nIndex);
    CZtAutoRef<AlarmConfig> config(NewValue<AlarmConfig>(kAlarmConfigId), 0);
    if (config.IsEmpty()) return false;
    array->GetConfigurationSync(nIndex, config.Raw());
    bPolarity = config->GetPolarity();
    bEnabled = config->GetEnabled();
    bSupervised = config->GetSupervised();
    nDwellTime = static_cast<RK_UINT32>(config->GetDwellTime());
    nInput = config->GetPhysicalInput() + 1;
    return true;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::RestoreArray Defaults Failed", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiAlarmCfgAg::GetArrayStates(COnlineDeviceObj* pDevice, QList<int>& states) {
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    CZtAutoRef<AlarmStates> all(NewValue<AlarmStates>(kAlarmStatesId), 0);
    if (all.IsEmpty()) return false;
    AsAlarmArray(agent.Raw())->GetAlarmStatesSync(all.Raw());
    const int length = all->GetLength();
    for (int i = 0; i < length; ++i) {
      AlarmStates::ALARM_STATE state = AlarmStates::INACTIVE;
      states.append(all->GetState(i, &state) != 0 ? state : -1);
    }
    return true;
  } catch (const CRkException& e) {
    Failed("CGuiAlarmCfgAg::GetArrayStates Failed", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

E_RESULT CGuiAlarmCfgAg::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // An id without a GUID names no interface of this object: answering with the agent would hand
  // the caller a table it did not ask for.
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  if (iid.IsEmpty()) {
    *out = nullptr;
    return ZT_RESULT::kNoInterface;
  }
  return QueryInterface(iid, out);
}
