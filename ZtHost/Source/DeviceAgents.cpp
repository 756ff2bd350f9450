// DeviceAgents.cpp: the device's run-status agents and the registration of agents under their interfaces.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/IRunStatus.h"
#include "System/ServiceManager.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrService.h"
#include "System/ZtOS.h"

#include <vector>

using namespace zthost;

namespace {

void Call(IRunStatus* agent, int selector, ZentorrDevice* device, ZentorrService* service) {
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

}  // namespace

int ZentorrDevice::SendRunStatus(int selector, ZentorrService* service) {
  // The walk holds the agent list's recursive lock, so an agent may
  // register or withdraw others from its hook on the same thread.
  CZtMutexAutoLock lock(runStatusAgents.GetLock(), 1);
  std::vector<Zentorr<DynamicRef<MultiLock>>*> agents(runStatusAgents.First(), runStatusAgents.Last());
  int told = 0;
  for (Zentorr<DynamicRef<MultiLock>>* object : agents) {
    void* part = nullptr;
    if (object->QueryInterface(IRunStatus::Guid(), &part) != 1 || part == nullptr) continue;
    Call(static_cast<IRunStatus*>(part), selector, this, service);
    ++told;
  }
  return told;
}

void ZentorrDevice::SignalDeviceStarted() {
  SendRunStatus(RS_DEVICE_POST_START, nullptr);
  {
    CZtMutexAutoLock lock(m_services.GetLock(), 1);
    for (auto it = m_services.First(); it != m_services.Last(); ++it) {
      SendRunStatus(RS_SERVICE_POST_START, it->second);
    }
  }
  {
    CZtMutexAutoLock lock(m_devices.GetLock(), 1);
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) it->second->SignalDeviceStarted();
  }
  OnDeviceStarted();
}

void ZentorrDevice::SignalDeviceStopped() {
  SendRunStatus(RS_DEVICE_POST_STOP, nullptr);
  {
    CZtMutexAutoLock lock(m_services.GetLock(), 1);
    for (auto it = m_services.First(); it != m_services.Last(); ++it) {
      SendRunStatus(RS_SERVICE_POST_STOP, it->second);
    }
  }
  {
    CZtMutexAutoLock lock(m_devices.GetLock(), 1);
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) it->second->SignalDeviceStopped();
  }
  if (IsRoot() != 0) SendRunStatus(RS_FULLY_STOPPED, nullptr);
  OnDeviceStopped();
}

void ZentorrDevice::OnDeviceStarted() {}
void ZentorrDevice::OnDeviceStopped() {}

int ZentorrDevice::RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) {
  try {
    if (iid.IsEmpty()) return -7;
    if (agent == nullptr) return -9;
    if (iid.IsEqual(IRunStatus::Guid())) {
      CZtMutexAutoLock lock(runStatusAgents.GetLock(), 1);
      if (runStatusAgents.HasValue(agent) != 0) return 0;
      agent->AddRef(1);
      runStatusAgents.Push(agent);
      return 1;
    }
    if (iid.IsEqual(ISystemDeviceStatus::Guid()) || iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(40))) {
      if (controlPtr == nullptr) return -20;
      return controlPtr->RegisterInterface(iid, agent);
    }
    return -7;
  } catch (...) {
    return -1;
  }
}

int ZentorrDevice::UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) {
  try {
    if (iid.IsEmpty()) return -7;
    if (agent == nullptr) return -9;
    if (iid.IsEqual(IRunStatus::Guid())) {
      CZtMutexAutoLock lock(runStatusAgents.GetLock(), 1);
      if (runStatusAgents.HasValue(agent) == 0) return 0;
      runStatusAgents.Remove(agent);
      agent->Release(-1);
      return 1;
    }
    if (iid.IsEqual(ISystemDeviceStatus::Guid()) || iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(40))) {
      if (controlPtr == nullptr) return -20;
      return controlPtr->UnregisterInterface(iid, agent);
    }
    return -7;
  } catch (...) {
    return -1;
  }
}

int ZentorrDevice::RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* agent) {
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  return iid.IsEmpty() ? -7 : RegisterInterface(iid, agent);
}

int ZentorrDevice::UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* agent) {
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  return iid.IsEmpty() ? -7 : UnregisterInterface(iid, agent);
}

void ZentorrDevice::ClearAllInterfaceAgents() {
  CZtMutexAutoLock lock(runStatusAgents.GetLock(), 1);
  while (runStatusAgents.Empty() == 0) {
    Zentorr<DynamicRef<MultiLock>>* agent = runStatusAgents.Pop();
    if (agent != nullptr) agent->Release(-1);
  }
}
