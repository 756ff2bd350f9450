// DeviceAgents.cpp: the device's run-status agents and the registration of agents under their interfaces.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/IRunStatus.h"
#include "System/ISystemStatus.h"
#include "System/LoggableEvent.h"
#include "System/LoggableParameter.h"
#include "System/ServiceManager.h"
#include "System/SystemAgents.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrService.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace zthost;

namespace {

void Call(IRunStatus* agent, unsigned int selector, void* context) {
  ZentorrDevice* device = static_cast<ZentorrDevice*>(context);
  ZentorrService* service = static_cast<ZentorrService*>(context);
  switch (selector) {
    case ZentorrDevice::RS_DEVICE_PRE_START:
      agent->OnDevicePreStart(device);
      break;
    case ZentorrDevice::RS_DEVICE_POST_START:
      agent->OnDevicePostStart(device);
      break;
    case ZentorrDevice::RS_DEVICE_PRE_STOP:
      agent->OnDevicePreStop(device);
      break;
    case ZentorrDevice::RS_DEVICE_POST_STOP:
      agent->OnDevicePostStop(device);
      break;
    case ZentorrDevice::RS_SERVICE_PRE_START:
      agent->OnServicePreStart(service);
      break;
    case ZentorrDevice::RS_SERVICE_POST_START:
      agent->OnServicePostStart(service);
      break;
    case ZentorrDevice::RS_SERVICE_PRE_STOP:
      agent->OnServicePreStop(service);
      break;
    case ZentorrDevice::RS_SERVICE_POST_STOP:
      agent->OnServicePostStop(service);
      break;
    case ZentorrDevice::RS_CP_PRE_START:
      agent->OnControlPointPreStart(device);
      break;
    case ZentorrDevice::RS_CP_POST_START:
      agent->OnControlPointPostStart(device);
      break;
    case ZentorrDevice::RS_CP_PRE_STOP:
      agent->OnControlPointPreStop(device);
      break;
    case ZentorrDevice::RS_CP_POST_STOP:
      agent->OnControlPointPostStop(device);
      break;
    case ZentorrDevice::RS_FULLY_STARTED:
      agent->OnFullyStarted(device);
      break;
    case ZentorrDevice::RS_FULLY_STOPPED:
      agent->OnFullyStopped(device);
      break;
    default:
      break;
  }
}

bool KnownSelector(unsigned int selector) {
  return selector >= ZentorrDevice::RS_DEVICE_PRE_START && selector <= ZentorrDevice::RS_FULLY_STOPPED &&
         selector % 10 == 0;
}

typedef Zentorr<DynamicRef<MultiLock>> Agent;
typedef MutexVector<Agent*> AgentList;

constexpr const char* kEventReportingType = "urn:schemas-varno-com:service:EventReporting:1";

/// 045D6A19-8425-405e-8088-39CFBA022DE6
CRkGuid LoggableEventNotificationGuid() {
  static const CRkGuid guid("045D6A19-8425-405e-8088-39CFBA022DE6");
  return guid;
}

/// A new "rootUdn"/"parentUdn" parameter, or null when the class is missing.
LoggableParameter* NewParameter(const char* name, const std::string& value) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (ZentorrLoader::LoadClass(LoggableParameter::Guid(), &object, 0) != 1 || object == nullptr) {
    if (object != nullptr) object->Release(-1);
    return nullptr;
  }
  LoggableParameter* parameter = static_cast<LoggableParameter*>(object);
  try {
    parameter->Create(-1, name, value.c_str(), static_cast<LoggableParameter::_LPARAM_TYPE>(0));
  } catch (...) {
    parameter->Release(-1);
    return nullptr;
  }
  return parameter;
}

/// Adds the parameter to `event`; false when it could not be made.
bool AddParameter(LoggableEvent* event, const char* name, const std::string& value) {
  LoggableParameter* parameter = NewParameter(name, value);
  if (parameter == nullptr) return false;
  try {
    event->AddParameter(parameter);
  } catch (...) {
    parameter->Release(-1);
    return false;
  }
  parameter->Release(-1);
  return true;
}

}  // namespace

int ZentorrDevice::SendRunStatus(unsigned int statusCode, void* context) {
  if (context == nullptr) return 0;
  // The scan starts again from the top after each agent and skips those
  // served, so an agent that registers or withdraws agents from its hook (on
  // this thread: the lock is recursive) neither hides one nor gets two calls.
  CZtMutexAutoLock lock(runStatusAgents.GetLock(), 1);
  std::vector<Agent*> served;
  int result = 0;
  size_t position = 0;
  while (position < runStatusAgents.Size()) {
    Agent* agent = runStatusAgents[static_cast<unsigned>(position)];
    if (std::find(served.begin(), served.end(), agent) != served.end()) {
      ++position;
      continue;
    }
    served.push_back(agent);
    position = 0;
    void* part = nullptr;
    if (agent->QueryInterface(IRunStatus::kInterfaceId, &part) < 0 || part == nullptr) continue;
    if (KnownSelector(statusCode)) {
      Call(static_cast<IRunStatus*>(part), statusCode, context);
      result = 1;
    } else {
      result = 0;
    }
  }
  return result;
}

int ZentorrDevice::SendControlPointRunStatus(unsigned int statusCode, void* context) {
  if (statusCode != RS_CP_PRE_START && statusCode != RS_CP_POST_START && statusCode != RS_CP_PRE_STOP &&
      statusCode != RS_CP_POST_STOP) {
    return 0;
  }
  {
    CZtMutexAutoLock lock(m_devices.GetLock(), 1);
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
      if (it->second != nullptr) it->second->SendControlPointRunStatus(statusCode, it->second);
    }
  }
  return SendRunStatus(statusCode, context);
}

void ZentorrDevice::SignalDeviceStarted() {
  Guard(kDeviceSrc, __LINE__, [&] {
    LoggableEvent* event = NewStateEvent(1, m_udn, GetURN(), nullptr);
    if (event == nullptr) {
      ZtOS::ZtWriteLog(3, "Failure to create online event");
    } else {
      ZentorrDevice* root = rootPtr != nullptr ? rootPtr : this;
      if (!AddParameter(event, "rootUdn", root->m_udn))
        ZtOS::ZtWriteLog(3, "Failure to add root device to online event");
      const std::string parent = m_owner != nullptr ? m_owner->m_udn : m_udn;
      if (!AddParameter(event, "parentUdn", parent))
        ZtOS::ZtWriteLog(3, "Failure to add parent device to online event");
      try {
        QueueEvent(event);
      } catch (...) {
        event->Release(-1);
        throw;
      }
      event->Release(-1);
    }
    {
      CZtMutexAutoLock lock(m_services.GetLock(), 1);
      for (auto it = m_services.First(); it != m_services.Last(); ++it) {
        ZentorrService* service = it->second;
        if (service == nullptr) continue;
        SendRunStatus(RS_SERVICE_POST_START, service);
        const std::string serviceUrn = service->GetURN();
        LoggableEvent* online = NewStateEvent(1, m_udn, GetURN(), serviceUrn.c_str());
        if (online == nullptr) {
          ZtOS::ZtWriteLog(3, "Failure to create %s service online event", service->GetServiceID().c_str());
          continue;
        }
        try {
          QueueEvent(online);
        } catch (...) {
          online->Release(-1);
          throw;
        }
        online->Release(-1);
      }
    }
    {
      CZtMutexAutoLock lock(m_devices.GetLock(), 1);
      for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
        if (it->second != nullptr) it->second->SignalDeviceStarted();
      }
    }
    OnDeviceStarted();
    SendRunStatus(RS_DEVICE_POST_START, this);
  });
}

void ZentorrDevice::SignalDeviceStopped() {
  Guard(kDeviceSrc, __LINE__, [&] {
    {
      CZtMutexAutoLock lock(m_services.GetLock(), 1);
      for (auto it = m_services.First(); it != m_services.Last(); ++it) {
        if (it->second != nullptr) SendRunStatus(RS_SERVICE_POST_STOP, it->second);
      }
    }
    {
      CZtMutexAutoLock lock(m_devices.GetLock(), 1);
      for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
        if (it->second != nullptr) it->second->SignalDeviceStopped();
      }
      OnDeviceStopped();
      SendRunStatus(RS_DEVICE_POST_STOP, this);
      ClearAllInterfaceAgents();
    }
    if (IsRoot() != 0) SendRunStatus(RS_FULLY_STOPPED, this);
  });
}

void ZentorrDevice::OnDeviceStarted() {}
void ZentorrDevice::OnDeviceStopped() {}

void ZentorrDevice::UpdateAvailable() {
  try {
    int flag = 1;
    int agreed = 1;
    CZtMutexAutoLock statusLock(statusAgents.GetLock(), 1);
    for (auto it = statusAgents.First(); it != statusAgents.Last(); ++it) {
      (*it)->OnSoftwareUpdate(&flag);
      agreed &= flag;
    }
    CZtMutexAutoLock shutdownLock(systemShutdownAgents.GetLock(), 1);
    for (auto it = systemShutdownAgents.First(); it != systemShutdownAgents.Last(); ++it) {
      void* part = nullptr;
      if ((*it)->QueryInterface(ISystemShutdown::kInterfaceId, &part) < 0 || part == nullptr) continue;
      static_cast<ISystemShutdown*>(part)->OnSoftwareUpdate(&flag);
      agreed &= flag;
    }
    // The agents are asked; the shutdown takes the run's exit handshake,
    // which the run holds while it takes the agents' locks.
    shutdownLock.Unlock();
    statusLock.Unlock();
    if (agreed == 1) {
      SignalUpdateAvailable();
    } else {
      ZtOS::ZtWriteLog(6, "ZentorrDevice: Shutdown not required for software update.");
    }
  } catch (...) {
    // An agent that cannot answer does not keep the update from being installed.
    SignalUpdateAvailable();
    Guard(kDeviceSrc, __LINE__, [] { throw; });
  }
}

void ZentorrDevice::SignalUpdateAvailable() {
  ZtOS::ZtWriteLog(6, "ZentorrDevice: Shutting down to install a software update...");
  SetExitCode(20);
  Shutdown(15);
}

// ---- the agent registry ---------------------------------------------------------
namespace {

/// The process-wide list of a list interface, or null.
AgentList* ProcessList(const CRkGuid& iid) {
  if (iid.IsEqual(ISystemVariable::Guid())) return &ZentorrDevice::systemVariableAgents;
  if (iid.IsEqual(ISystemShutdown::Guid())) return &ZentorrDevice::systemShutdownAgents;
  if (iid.IsEqual(ITimeServer::Guid())) return &ZentorrDevice::timeServerAgents;
  if (iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(5020))) return &ZentorrDevice::diagnosticAgents;
  return nullptr;
}

bool PassedToControlPoint(const CRkGuid& iid) {
  return iid.IsEqual(ISystemDeviceStatus::Guid()) || iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(40));
}

/// The numbered interfaces the control point keeps.
bool IsControlPointId(int id) { return id == 40 || id == 5000; }

/// The numbered interfaces held in an agent list.
bool IsListId(int id) { return id == 5010 || id == 5020 || id == 5030 || id == 5040 || id == 5050; }

/// The registry's answer when a step throws: the failure is logged and the caller sees -1.
template <class Body>
int Guarded(Body body) {
  try {
    return body();
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return -1;
  } catch (...) {
    return -1;
  }
}

/// 1 added, 0 already there.
int AddAgent(AgentList& list, Agent* agent) {
  CZtMutexAutoLock lock(list.GetLock(), 1);
  if (list.HasValue(agent) != 0) return 0;
  list.Push(agent);
  agent->AddRef(1);
  return 1;
}

/// 1 removed, 0 not there.
int RemoveAgent(AgentList& list, Agent* agent) {
  CZtMutexAutoLock lock(list.GetLock(), 1);
  if (list.HasValue(agent) == 0) return 0;
  list.Remove(agent);
  agent->Release(-1);
  return 1;
}

}  // namespace

AgentList* ZentorrDevice::AgentListOf(const CRkGuid& iid) {
  if (iid.IsEqual(IRunStatus::Guid())) return &runStatusAgents;
  return ProcessList(iid);
}

int ZentorrDevice::AddListAgent(const CRkGuid& iid, Agent* agent) {
  AgentList* list = AgentListOf(iid);
  if (AddAgent(*list, agent) == 0) return 0;
  // The variables are forwarded with the list released: the variable table
  // is always locked before an agent list.
  if (iid.IsEqual(ITimeServer::Guid()) || iid.IsEqual(ISystemVariable::Guid())) ForwardSystemVariables();
  return 1;
}

int ZentorrDevice::EventReportingRegistration(const CRkGuid& iid, Agent* agent, bool add) {
  ZentorrDevice* root = rootPtr != nullptr ? rootPtr : this;
  ZentorrService* reporting = root->GetService(kEventReportingType, 1, 0);
  if (reporting == nullptr) return -20;
  int result = -20;
  try {
    void* part = nullptr;
    if (reporting->QueryInterface(IInterfaceRegistration::Guid(), &part) == 1 && part != nullptr) {
      IInterfaceRegistration* registry = static_cast<IInterfaceRegistration*>(part);
      result = add ? registry->RegisterInterface(iid, agent) : registry->UnregisterInterface(iid, agent);
    }
  } catch (...) {
    reporting->Release(-1);
    throw;
  }
  reporting->Release(-1);
  return result;
}

int ZentorrDevice::RegisterInterface(const CRkGuid& iid, Agent* agent) {
  return Guarded([&] {
    if (iid.IsEmpty()) return -7;
    if (agent == nullptr) return -9;
    if (PassedToControlPoint(iid)) {
      return controlPtr != nullptr ? controlPtr->RegisterInterface(iid, agent) : 0;
    }
    if (AgentListOf(iid) != nullptr) {
      void* part = nullptr;
      if (agent->QueryInterface(iid, &part) < 0) return 0;
      return AddListAgent(iid, agent);
    }
    if (iid.IsEqual(LoggableEventNotificationGuid())) return EventReportingRegistration(iid, agent, true);
    return -7;
  });
}

int ZentorrDevice::RegisterInterface(int id, Agent* agent) {
  return Guarded([&] {
    if (agent == nullptr) return -9;
    if (IsControlPointId(id)) return controlPtr != nullptr ? controlPtr->RegisterInterface(id, agent) : 0;
    if (IsListId(id)) {
      void* part = nullptr;
      if (agent->QueryInterface(id, &part) < 0)
        RkThrowInvalidArg("interfacePtr", "ZentorrDevice::RegisterInterface", __LINE__, kDeviceSrc);
      return AddListAgent(ZENTORR::QiInterfaceIdToGuid(id), agent);
    }
    return -7;
  });
}

int ZentorrDevice::UnregisterInterface(const CRkGuid& iid, Agent* agent) {
  return Guarded([&] {
    if (iid.IsEmpty()) return -7;
    if (agent == nullptr) return -9;
    if (PassedToControlPoint(iid)) {
      return controlPtr != nullptr ? controlPtr->UnregisterInterface(iid, agent) : 0;
    }
    AgentList* list = AgentListOf(iid);
    if (list != nullptr) return RemoveAgent(*list, agent);
    if (iid.IsEqual(LoggableEventNotificationGuid())) return EventReportingRegistration(iid, agent, false);
    return -7;
  });
}

int ZentorrDevice::UnregisterInterface(int id, Agent* agent) {
  return Guarded([&] {
    if (agent == nullptr) return -9;
    if (IsControlPointId(id)) return controlPtr != nullptr ? controlPtr->UnregisterInterface(id, agent) : 0;
    if (IsListId(id)) return RemoveAgent(*AgentListOf(ZENTORR::QiInterfaceIdToGuid(id)), agent);
    return -7;
  });
}

void ZentorrDevice::ClearAllInterfaceAgents() {
  try {
    {
      CZtMutexAutoLock lock(runStatusAgents.GetLock(), 1);
      while (runStatusAgents.Empty() == 0) {
        if (UnregisterInterface(IRunStatus::Guid(), runStatusAgents[0]) != 1)
          runStatusAgents.PopFront()->Release(-1);
      }
    }
    if (IsRoot() == 0) return;
    const std::pair<AgentList*, CRkGuid> lists[] = {{&timeServerAgents, ITimeServer::Guid()},
                                                    {&systemShutdownAgents, ISystemShutdown::Guid()},
                                                    {&systemVariableAgents, ISystemVariable::Guid()},
                                                    {&diagnosticAgents, ZENTORR::QiInterfaceIdToGuid(5020)}};
    for (const auto& entry : lists) {
      CZtMutexAutoLock lock(entry.first->GetLock(), 1);
      while (entry.first->Empty() == 0) {
        // A derived registry that refuses the withdrawal must not hold the loop.
        if (UnregisterInterface(entry.second, (*entry.first)[0]) != 1) entry.first->PopFront()->Release(-1);
      }
    }
  } catch (...) {
  }
}
