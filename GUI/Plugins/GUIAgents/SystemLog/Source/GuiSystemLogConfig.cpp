// GuiSystemLogConfig.cpp: the settings of one device's system-log service: read, written and reset
// synchronously on the caller's thread, through the device binding of the GUI agent base.
#include "GuiSystemLogAg.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/ISystemLogAgent.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/SystemLogConfig.h"

#include <QDebug>

namespace {

constexpr int kSystemLogConfigId = 920;

// A new configuration with one reference for the caller, or null.
SystemLogConfig* NewConfig() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(kSystemLogConfigId, &object, 1);
  return static_cast<SystemLogConfig*>(object);
}

// The service's whole configuration with one reference for the caller; throws as the action.
SystemLogConfig* ReadConfig(ISystemLogAgent* log) {
  SystemLogConfig* config = NewConfig();
  if (config == nullptr) return nullptr;
  try {
    log->GetConfigurationSync(config);
  } catch (...) {
    config->Release(-1);
    throw;
  }
  return config;
}

struct ConfigRef {
  SystemLogConfig* p = nullptr;
  ~ConfigRef() {
    if (p != nullptr) p->Release(-1);
  }
};

// The five values the GUI owns, written into a configuration read from the service, so that its
// database descriptions and query limit go back as the service holds them.
void SetFive(SystemLogConfig* config, unsigned int nPrunePeriod, unsigned int nPruneRecord,
             unsigned int nMaxLog, unsigned int nMaxQuery, unsigned int nLogLevel) {
  config->SetPrunePeriod(nPrunePeriod);
  config->SetPruneRecord(nPruneRecord);
  config->SetMaxLog(nMaxLog);
  config->SetMaxQue(nMaxQuery);
  config->SetLogLevel(nLogLevel);
}

}  // namespace

bool CGuiSystemLogAg::Bind(COnlineDeviceObj* pDevice, ServiceAgent** service) {
  *service = nullptr;
  SetDevice(pDevice);
  SetAgent();
  DeviceAgent* device = GetDeviceAgentPtr();
  if (device == nullptr) return false;
  *service = device->GetServiceAgent(GetSystemLogService().toLatin1().constData());
  if (*service == nullptr) return false;
  if (SystemLogPart(*service) == nullptr) {
    (*service)->Release(-1);
    *service = nullptr;
    return false;
  }
  StampUser(*service);
  return true;
}

bool CGuiSystemLogAg::GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod,
                                unsigned int& nPruneRecord, unsigned int& nMaxLog, unsigned int& nMaxQuery,
                                unsigned int& nLogLevel) {
  ISystemLogAgent* log = SystemLogPart(pAgent);
  if (log == nullptr) return false;
  ConfigRef config;
  try {
    config.p = ReadConfig(log);
    if (config.p == nullptr) return false;
    nPrunePeriod = config.p->GetPrunePeriod();
    nPruneRecord = config.p->GetPruneRecord();
    nMaxLog = config.p->GetMaxLog();
    nMaxQuery = config.p->GetMaxQue();
    nLogLevel = config.p->GetLogLevel();
    return true;
  } catch (const CRkException& e) {
    qDebug("CGuiSystemLogAg::GetConfiguration Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

bool CGuiSystemLogAg::GetConfiguration(COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod,
                                       unsigned int& nPruneRecord, unsigned int& nMaxLog,
                                       unsigned int& nMaxQuery, unsigned int& nLogLevel) {
  ServiceAgent* service = nullptr;
  bool ok = false;
  try {
    if (Bind(pDevice, &service))
      ok = GetConfig(service, pDevice, nPrunePeriod, nPruneRecord, nMaxLog, nMaxQuery, nLogLevel);
  } catch (const CRkException& e) {
    qDebug("CGuiSystemLogAg::GetConfiguration Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
    ok = false;
  }
  if (service != nullptr) service->Release(-1);
  return ok;
}

bool CGuiSystemLogAg::SendConfiguration(COnlineDeviceObj* pDevice, unsigned int nPrunePeriod,
                                        unsigned int nPruneRecord, unsigned int nMaxLog,
                                        unsigned int nMaxQuery, unsigned int nLogLevel) {
  ServiceAgent* service = nullptr;
  bool ok = false;
  try {
    if (Bind(pDevice, &service)) {
      ISystemLogAgent* log = SystemLogPart(service);
      ConfigRef config;
      config.p = ReadConfig(log);
      if (config.p != nullptr) {
        SetFive(config.p, nPrunePeriod, nPruneRecord, nMaxLog, nMaxQuery, nLogLevel);
        log->SetConfigurationSync(config.p);
        ok = true;
      }
    }
  } catch (const CRkException& e) {
    qDebug("CGuiSystemLogAg::SendConfiguration Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
    ok = false;
  }
  if (service != nullptr) service->Release(-1);
  return ok;
}

bool CGuiSystemLogAg::RestoreDefaults(COnlineDeviceObj* pDevice, unsigned int& nPrunePeriod,
                                      unsigned int& nPruneRecord, unsigned int& nMaxLog,
                                      unsigned int& nMaxQuery, unsigned int& nLogLevel) {
  ServiceAgent* service = nullptr;
  bool ok = false;
  try {
    if (Bind(pDevice, &service)) {
      ISystemLogAgent* log = SystemLogPart(service);
      // The reset is the service's whole configuration; what the GUI does not own goes back.
      ConfigRef before;
      before.p = ReadConfig(log);
      if (before.p != nullptr) {
        log->ResetConfigurationSync();
        unsigned int period = 0, record = 0, maxLog = 0, maxQuery = 0, level = 0;
        if (GetConfig(service, pDevice, period, record, maxLog, maxQuery, level)) {
          SetFive(before.p, period, record, maxLog, maxQuery, level);
          log->SetConfigurationSync(before.p);
          nPrunePeriod = period;
          nPruneRecord = record;
          nMaxLog = maxLog;
          nMaxQuery = maxQuery;
          nLogLevel = level;
          ok = true;
        }
      }
    }
  } catch (const CRkException& e) {
    qDebug("CGuiSystemLogAg::RestoreDefaults Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
    ok = false;
  }
  if (service != nullptr) service->Release(-1);
  return ok;
}
