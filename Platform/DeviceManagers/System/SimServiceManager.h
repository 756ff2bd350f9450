// SimServiceManager.h: a device's service manager that hands out simulated device managers.
#ifndef ZT_DEVICEMANAGERS_SIMSERVICEMANAGER_H
#define ZT_DEVICEMANAGERS_SIMSERVICEMANAGER_H

#include "DeviceManagersExport.h"
#include "System/ServiceManager.h"
#include "System/Simulation.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace devsim {

/// Holds the simulations given to it, each under its interface GUID, and
/// hands each out by interface id or GUID without a reference (the managers
/// live as long as the device); everything else it answers as the base.
/// A host attaches it to a root device with SetServiceManager.
class DEVICEMANAGERS_EXPORT SimServiceManager : public ServiceManager {
 public:
  SimServiceManager();
  ~SimServiceManager() override;

  using ServiceManager::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Adds `simulation` under its interface, replacing one there.
  void Attach(const std::shared_ptr<Simulation>& simulation);
  /// Takes the simulation of `iid` out; the next request finds none.
  void Detach(const CRkGuid& iid);

 private:
  std::mutex m_simLock;
  std::map<std::string, std::shared_ptr<Simulation>> m_simulations;
};

}  // namespace devsim

#endif
