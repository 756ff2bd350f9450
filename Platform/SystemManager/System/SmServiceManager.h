// SmServiceManager.h: the system manager's service manager: hands the core's managers to its plug-ins.
#ifndef ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H
#define ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H

#include "SmDeviceExport.h"
#include "System/ServiceManager.h"

#include <memory>
#include <utility>
#include <vector>

namespace sm {

class SmDeviceAlive;
class SmKeyStore;
class SmLocator;
class SmRegistry;
class SmScriptControlManager;
class SmScripts;
class SmRegistryQueries;
class SmStore;
class SmSystemLog;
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
  /// The device-alive reports lent to the registry service (set before the device runs).
  void SetDeviceAlive(std::shared_ptr<SmDeviceAlive> alive);
  /// Lends `manager` under `iid` as well (set before the device runs).
  void Lend(const CRkGuid& iid, std::shared_ptr<void> manager);
  /// The system log lent to the system-log service and to the managers that log.
  void SetSystemLog(std::shared_ptr<SmSystemLog> log);
  /// The scripts, lent to the scripting schedule and, as its script control
  /// manager, to the ScriptControl service.
  void SetScripts(std::shared_ptr<SmScripts> scripts);
  /// The registry's listings and removals lent to the registry service (set before the device runs).
  void SetQueries(std::shared_ptr<SmRegistryQueries> queries);
  /// The administration of users, roles, tokens and permissions beside them.
  void SetUserAdmin(std::shared_ptr<SmUserAdmin> admin);

 private:
  std::shared_ptr<SmStore> m_store;
  std::shared_ptr<SmKeyStore> m_keys;
  std::shared_ptr<SmLocator> m_locator;
  std::shared_ptr<SmRegistry> m_registry;
  std::shared_ptr<SmUsers> m_users;
  std::shared_ptr<SmDeviceAlive> m_alive;
  std::vector<std::pair<CRkGuid, std::shared_ptr<void>>> m_lent;
  std::shared_ptr<SmSystemLog> m_systemLog;
  std::shared_ptr<SmScripts> m_scripts;
  std::unique_ptr<SmScriptControlManager> m_scriptControl;
  std::shared_ptr<SmRegistryQueries> m_queries;
  std::shared_ptr<SmUserAdmin> m_userAdmin;
};

}  // namespace sm

#endif
