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
#include <vector>

namespace devsim {

/// Holds the simulations given to it, each under its interface GUID, and
/// hands each out by interface id or GUID without a reference (the managers
/// live as long as the device); everything else it answers as the base.
/// A host attaches it to a root device with SetServiceManager; an embedded
/// device gets one through the "New<Type>Manager" entry of its type's
/// library (NewForEmbedded).
class DEVICEMANAGERS_EXPORT SimServiceManager : public ServiceManager {
 public:
  SimServiceManager();
  ~SimServiceManager() override;

  using ServiceManager::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Binds to `device` as the base does, then registers an event object for
  /// each attached simulation with an evented service that the device
  /// carries: that service's subscribers get the simulation's state at once
  /// and after each change.
  void Create(ZentorrDevice* device, XMLElement& element) override;
  /// Withdraws the event objects (no event goes out afterwards), then as
  /// the base.
  void Free() override;

  /// Adds `simulation` under its interface, replacing one there.
  void Attach(const std::shared_ptr<Simulation>& simulation);
  /// The simulation attached under `iid`; null when none.
  std::shared_ptr<Simulation> Find(const CRkGuid& iid) const;
  /// Takes the simulation of `iid` out; the next request finds none.
  void Detach(const CRkGuid& iid);

  /// The managers that NewForEmbedded gives out from now on share the
  /// simulations of `source`: attached or detached there, attached or
  /// detached for them. Null: each has simulations of its own.
  static void ShareWithEmbedded(const SimServiceManager* source);
  /// A manager for an embedded device, with one reference.
  static SimServiceManager* NewForEmbedded();

 private:
  struct Table {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Simulation>> simulations;
  };
  explicit SimServiceManager(std::shared_ptr<Table> table);
  void DropEventSources();

  std::shared_ptr<Table> m_table;
  std::mutex m_sourceLock;
  std::vector<std::unique_ptr<CRkServiceBase>> m_sources;
};

}  // namespace devsim

#endif
