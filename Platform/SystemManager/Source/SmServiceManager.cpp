// SmServiceManager.cpp: the system manager's service manager.
#include "System/SmServiceManager.h"

#include "System/SmStore.h"

#include <utility>

namespace sm {

SmServiceManager::SmServiceManager(std::shared_ptr<SmStore> store) : m_store(std::move(store)) {}

SmServiceManager::~SmServiceManager() = default;

}  // namespace sm
