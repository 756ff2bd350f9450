// StorageControlSimulation.cpp: the simulated storage manager and storage device.
#include "System/StorageControlSimulation.h"

#include "System/CollectRequest.h"
#include "System/StringList.h"
#include "System/ZtNameValueSet.h"

namespace devsim {

MVSControlSimulation::State MVSControlSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

int MVSControlSimulation::ReportStorageStatus(ZentorrService* /*service*/, const char* device,
                                              RK_UINT32 status, RK_UINT32 retention) {
  const std::string name = device != nullptr ? device : "";
  Enter(1, {name, std::to_string(status), std::to_string(retention)});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.reports.push_back(Report{name, status, retention});
  return 1;
}

int MVSControlSimulation::RequestCollect(ZentorrService* /*service*/, CCollectRequest* request) {
  std::string xml = XmlOf(request);
  Enter(2, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.collectRequests.push_back(std::move(xml));
  return 1;
}

QVRControlSimulation::State QVRControlSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void QVRControlSimulation::SetStatus(RK_UINT32 status) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state.status = status;
}

int QVRControlSimulation::AssignDevices(ZentorrService* /*service*/, CZtNameValueSet* devicePairs) {
  std::string xml = XmlOf(devicePairs);
  Enter(1, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.assignments.push_back(std::move(xml));
  return 1;
}

int QVRControlSimulation::RevokeDevices(ZentorrService* /*service*/, StringList* devices) {
  std::string xml = XmlOf(devices);
  Enter(2, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.revocations.push_back(std::move(xml));
  return 1;
}

int QVRControlSimulation::Collect(ZentorrService* /*service*/, RK_UINT32& status, void* reserved) {
  Enter(3, {reserved == nullptr ? "null" : "set"});
  std::lock_guard<std::mutex> held(m_lock);
  ++m_state.collections;
  status = m_state.status;
  return 1;
}

int QVRControlSimulation::SetCollectionWindow(ZentorrService* /*service*/, CCollectWindow* window) {
  std::string xml = XmlOf(window);
  Enter(4, {xml});
  std::lock_guard<std::mutex> held(m_lock);
  m_state.windows.push_back(std::move(xml));
  return 1;
}

}  // namespace devsim
