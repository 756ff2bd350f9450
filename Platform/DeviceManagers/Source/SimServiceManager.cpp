// SimServiceManager.cpp: the service manager of simulated devices.
#include "System/SimServiceManager.h"

#include "System/ZtResult.h"

namespace devsim {

SimServiceManager::SimServiceManager() = default;
SimServiceManager::~SimServiceManager() = default;

// Attached simulations are looked up first, so one can stand in front of an interface the base
// also answers. The pointer goes out without a reference.
E_RESULT SimServiceManager::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  {
    std::lock_guard<std::mutex> held(m_simLock);
    auto found = m_simulations.find(iid.ToStr());
    if (found != m_simulations.end()) {
      *out = found->second->InterfaceView();
      return ZT_RESULT::kOk;
    }
  }
  // Reached with m_simLock released, so the base's work is not done under it.
  return ServiceManager::QueryInterface(iid, out);
}

void SimServiceManager::Attach(const std::shared_ptr<Simulation>& simulation) {
  if (!simulation) return;
  std::lock_guard<std::mutex> held(m_simLock);
  m_simulations[simulation->InterfaceGuid().ToStr()] = simulation;
}

// Drops this map's share only. A pointer handed out earlier stays valid just as long as someone
// else holds the simulation.
void SimServiceManager::Detach(const CRkGuid& iid) {
  std::lock_guard<std::mutex> held(m_simLock);
  m_simulations.erase(iid.ToStr());
}

}  // namespace devsim
