// SmServiceManager.cpp: the system manager's service manager.
#include "System/SmServiceManager.h"

#include "System/SmKeyStore.h"
#include "System/SmLocator.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/ZtResult.h"

#include <utility>

namespace sm {

// Answers an interface query from its own list of lent managers first and leaves other ids to the
// base class. The constructor fills that list with the key store, the locator and the registry,
// and the list shares ownership, so a pointer handed out stays good while this object lives.
SmServiceManager::SmServiceManager(std::shared_ptr<SmStore> store, std::shared_ptr<SmKeyStore> keys,
                                   std::shared_ptr<SmLocator> locator, std::shared_ptr<SmRegistry> registry)
    : m_store(std::move(store)) {
  Lend(SmKeyStore::Guid(), std::move(keys));
  Lend(SmLocator::Guid(), std::move(locator));
  Lend(SmRegistry::Guid(), std::move(registry));
}

SmServiceManager::~SmServiceManager() = default;

void SmServiceManager::Lend(const CRkGuid& iid, std::shared_ptr<void> manager) {
  // A null manager is not listed; its id then goes on to the base class instead of yielding kOk
  // with a null pointer.
  if (manager) m_lent.emplace_back(iid, std::move(manager));
}

E_RESULT SmServiceManager::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  for (const auto& lent : m_lent) {
    if (iid.IsEqual(lent.first)) {
      *out = lent.second.get();
      return ZT_RESULT::kOk;
    }
  }
  return ServiceManager::QueryInterface(iid, out);
}

}  // namespace sm
