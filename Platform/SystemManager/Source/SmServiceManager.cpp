// SmServiceManager.cpp: the system manager's service manager.
#include "System/SmServiceManager.h"

#include "System/SmKeyStore.h"
#include "System/SmLocator.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/SmUserAdmin.h"
#include "System/SmUsers.h"
#include "System/ZtResult.h"

#include <utility>

namespace sm {

SmServiceManager::SmServiceManager(std::shared_ptr<SmStore> store, std::shared_ptr<SmKeyStore> keys,
                                   std::shared_ptr<SmLocator> locator, std::shared_ptr<SmRegistry> registry)
    : m_store(std::move(store)),
      m_keys(std::move(keys)),
      m_locator(std::move(locator)),
      m_registry(std::move(registry)) {}

SmServiceManager::~SmServiceManager() = default;

void SmServiceManager::SetUsers(std::shared_ptr<SmUsers> users) { m_users = std::move(users); }

void SmServiceManager::SetUserAdmin(std::shared_ptr<SmUserAdmin> admin) { m_userAdmin = std::move(admin); }

E_RESULT SmServiceManager::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (m_keys && iid.IsEqual(SmKeyStore::Guid())) {
    *out = m_keys.get();
    return ZT_RESULT::kOk;
  }
  if (m_users && iid.IsEqual(SmUsers::Guid())) {
    *out = m_users.get();
    return ZT_RESULT::kOk;
  }
  if (m_userAdmin && iid.IsEqual(SmUserAdmin::Guid())) {
    *out = m_userAdmin.get();
    return ZT_RESULT::kOk;
  }
  if (m_locator && iid.IsEqual(SmLocator::Guid())) {
    *out = m_locator.get();
    return ZT_RESULT::kOk;
  }
  if (m_registry && iid.IsEqual(SmRegistry::Guid())) {
    *out = m_registry.get();
    return ZT_RESULT::kOk;
  }
  return ServiceManager::QueryInterface(iid, out);
}

}  // namespace sm
