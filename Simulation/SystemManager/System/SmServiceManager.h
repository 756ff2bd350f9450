// SmServiceManager.h: the system manager's service manager: hands the core's managers to its plug-ins.
#ifndef ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H
#define ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H

#include "SmDeviceExport.h"
#include "System/ServiceManager.h"

#include <memory>
#include <utility>
#include <vector>

namespace sm {

class SmKeyStore;
class SmLocator;
class SmRegistry;
class SmStore;

/// The service manager of every device of the system manager's tree: the
/// plug-ins ask it, by GUID, for the managers of the core library, which it
/// lends without a reference (they live as long as the device).
class SMDEVICE_EXPORT SmServiceManager : public ServiceManager {
 public:
  SmServiceManager(std::shared_ptr<SmStore> store, std::shared_ptr<SmKeyStore> keys,
                   std::shared_ptr<SmLocator> locator, std::shared_ptr<SmRegistry> registry);
  ~SmServiceManager() override;

  using ServiceManager::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  const std::shared_ptr<SmStore>& Store() const { return m_store; }

  /// Lends `manager` under `iid` as well (set before the device runs): the
  /// plug-in that asks for `iid` gets this very pointer, so an interface is
  /// lent as a pointer of the interface's type. A null one lends nothing.
  void Lend(const CRkGuid& iid, std::shared_ptr<void> manager);

 private:
  std::shared_ptr<SmStore> m_store;
  std::vector<std::pair<CRkGuid, std::shared_ptr<void>>> m_lent;
};

}  // namespace sm

#endif
