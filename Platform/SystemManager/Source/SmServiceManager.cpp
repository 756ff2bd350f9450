// SmServiceManager.cpp: the system manager's service manager.
#include "System/SmServiceManager.h"

#include "System/SmDeviceAlive.h"
#include "System/SmKeyStore.h"
#include "System/SmLocator.h"
#include "System/SmRegistry.h"
#include "System/SmScriptControlManager.h"
#include "System/SmScripts.h"
#include "System/SmRegistryQueries.h"
#include "System/SmStore.h"
#include "System/SmSystemLog.h"
#include "System/SmUserAdmin.h"
#include "System/SmUsers.h"
#include "System/ZtResult.h"

#include <utility>

namespace sm {

// Answers interface queries by GUID with raw pointers to managers that it keeps alive itself. The
// constructor takes the basic ones and the setters add the others; a named manager that was not
// set is skipped by its null test. QueryInterface tries them in a fixed order and hands an
// unmatched GUID to the base ServiceManager. The store is held too, but is reached through Store
// and not by a query.
SmServiceManager::SmServiceManager(std::shared_ptr<SmStore> store, std::shared_ptr<SmKeyStore> keys,
                                   std::shared_ptr<SmLocator> locator, std::shared_ptr<SmRegistry> registry)
    : m_store(std::move(store)),
      m_keys(std::move(keys)),
      m_locator(std::move(locator)),
      m_registry(std::move(registry)) {}

// Defined here because the unique_ptr to SmScriptControlManager needs the complete type to destroy
// it, and the header only declares that class.
SmServiceManager::~SmServiceManager() = default;

void SmServiceManager::SetUsers(std::shared_ptr<SmUsers> users) { m_users = std::move(users); }

void SmServiceManager::SetDeviceAlive(std::shared_ptr<SmDeviceAlive> alive) { m_alive = std::move(alive); }
// Appends without looking for the same iid, so of two managers lent under one GUID the earlier is
// the one handed out.
void SmServiceManager::Lend(const CRkGuid& iid, std::shared_ptr<void> manager) {
  m_lent.emplace_back(iid, std::move(manager));
}

void SmServiceManager::SetSystemLog(std::shared_ptr<SmSystemLog> log) { m_systemLog = std::move(log); }

void SmServiceManager::SetScripts(std::shared_ptr<SmScripts> scripts) {
  // Must come before the move below, which leaves scripts empty.
  m_scriptControl = std::make_unique<SmScriptControlManager>(scripts);
  m_scripts = std::move(scripts);
}

void SmServiceManager::SetQueries(std::shared_ptr<SmRegistryQueries> queries) {
  m_queries = std::move(queries);
}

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
  if (m_alive && iid.IsEqual(SmDeviceAlive::Guid())) {
    *out = m_alive.get();
    return ZT_RESULT::kOk;
  }
  for (const auto& lent : m_lent) {
    if (iid.IsEqual(lent.first)) {
      *out = lent.second.get();
      return ZT_RESULT::kOk;
    }
  }
  if (m_systemLog && iid.IsEqual(SmSystemLog::Guid())) {
    *out = m_systemLog.get();
    return ZT_RESULT::kOk;
  }
  if (m_scripts && iid.IsEqual(SmScripts::Guid())) {
    *out = m_scripts.get();
    return ZT_RESULT::kOk;
  }
  // The pointer leaves without its type, so it is cast to the interface first: a caller that casts
  // it back to IScriptControlManager needs that base's address, which may differ from the object's
  // own.
  if (m_scriptControl && iid.IsEqual(IScriptControlManager::Guid())) {
    *out = static_cast<IScriptControlManager*>(m_scriptControl.get());
    return ZT_RESULT::kOk;
  }
  if (m_queries && iid.IsEqual(SmRegistryQueries::Guid())) {
    *out = m_queries.get();
    return ZT_RESULT::kOk;
  }
  return ServiceManager::QueryInterface(iid, out);
}

}  // namespace sm
