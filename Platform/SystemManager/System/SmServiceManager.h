// SmServiceManager.h: the system manager's service manager: hands the store and managers to its plug-ins.
#ifndef ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H
#define ZT_SYSTEMMANAGER_SMSERVICEMANAGER_H

#include "SmDeviceExport.h"
#include "System/ServiceManager.h"

#include <memory>

namespace sm {

class SmStore;

/// The service manager of every device of the system manager's tree; the
/// plug-ins ask it for the managers of the core library.
class SMDEVICE_EXPORT SmServiceManager : public ServiceManager {
 public:
  explicit SmServiceManager(std::shared_ptr<SmStore> store);
  ~SmServiceManager() override;

  /// The store, shared with the managers.
  const std::shared_ptr<SmStore>& Store() const { return m_store; }

 private:
  std::shared_ptr<SmStore> m_store;
};

}  // namespace sm

#endif
