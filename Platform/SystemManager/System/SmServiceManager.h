// SmServiceManager.h: the system manager's service manager: hands the core's managers to its plug-ins.
#ifndef ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H
#define ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H

#include "SmDeviceExport.h"
#include "System/ServiceManager.h"

#include <memory>

namespace sm {

class SmKeyStore;
class SmLocator;
class SmRegistry;
class SmStore;
class SmUserAdmin;
class SmUsers;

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

  /// The users and roles lent to the user-and-role service (set before the device runs).
  void SetUsers(std::shared_ptr<SmUsers> users);
  /// The administration of users, roles, tokens and permissions beside them.
  void SetUserAdmin(std::shared_ptr<SmUserAdmin> admin);

 private:
  std::shared_ptr<SmStore> m_store;
  std::shared_ptr<SmKeyStore> m_keys;
  std::shared_ptr<SmLocator> m_locator;
  std::shared_ptr<SmRegistry> m_registry;
  std::shared_ptr<SmUsers> m_users;
  std::shared_ptr<SmUserAdmin> m_userAdmin;
};

}  // namespace sm

#endif
