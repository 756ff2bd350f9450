// StorageControlSimulation.h: a simulated storage manager and storage device for collecting recorded media.
#ifndef ZT_DEVICEMANAGERS_STORAGECONTROLSIMULATION_H
#define ZT_DEVICEMANAGERS_STORAGECONTROLSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IMVSControlManager.h"
#include "System/IQVRControlManager.h"
#include "System/Simulation.h"

#include <string>
#include <vector>

namespace devsim {

/// A storage manager: keeps every storage report and every collection
/// request (in its XML form) it receives, in order.
class DEVICEMANAGERS_EXPORT MVSControlSimulation : public Simulation, public IMVSControlManager {
 public:
  struct Report {
    std::string device;
    RK_UINT32 status = 0;
    RK_UINT32 retention = 0;
  };
  struct State {
    std::vector<Report> reports;
    std::vector<std::string> collectRequests;
  };
  State Get() const;

  CRkGuid InterfaceGuid() const override { return IMVSControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IMVSControlManager*>(this); }

  int ReportStorageStatus(ZentorrService* service, const char* device, RK_UINT32 status,
                          RK_UINT32 retention) override;
  int RequestCollect(ZentorrService* service, CCollectRequest* request) override;

 private:
  State m_state;
};

/// A storage device: keeps the device assignments, revocations and
/// collection windows it receives (XML forms, in order) and answers Collect
/// with the status a test set, counting the collections.
class DEVICEMANAGERS_EXPORT QVRControlSimulation : public Simulation, public IQVRControlManager {
 public:
  struct State {
    std::vector<std::string> assignments;
    std::vector<std::string> revocations;
    std::vector<std::string> windows;
    RK_UINT32 status = 0;
    unsigned collections = 0;
  };
  State Get() const;
  void SetStatus(RK_UINT32 status);

  CRkGuid InterfaceGuid() const override { return IQVRControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IQVRControlManager*>(this); }

  int AssignDevices(ZentorrService* service, CZtNameValueSet* devicePairs) override;
  int RevokeDevices(ZentorrService* service, StringList* devices) override;
  int Collect(ZentorrService* service, RK_UINT32& status, void* reserved) override;
  int SetCollectionWindow(ZentorrService* service, CCollectWindow* window) override;

 private:
  State m_state;
};

}  // namespace devsim

#endif
