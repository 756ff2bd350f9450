// HostTestCam.cpp: the tests' device library: a device class derived in another library, and a manager.
//
// The class overrides exactly what a device process's own class overrides,
// and has a second counted base it answers for, so that the tests see the
// table of virtual operations work across libraries.
#include "System/IRunStatus.h"
#include "System/ServiceManager.h"
#include "System/VarnoConfig.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZtOS.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <new>

namespace {

/// A second counted part, as a device process's class has one.
class CCamAgent : public Zentorr<DynamicRef<MultiLock>>, public RunStatusImpl {
 public:
  void OnFullyStarted(ZentorrDevice* device) override {
    ZtOS::ZtWriteLog(6, "cam fully started %s", device->GetDeviceUDN().c_str());
  }
};

class CHostTestCam : public ZentorrDevice, public CCamAgent {
 public:
  // One count for the whole object: these override both bases' entries.
  RK_INT32 AddRef(RK_INT32 delta) override { return ZentorrDevice::AddRef(delta); }
  RK_INT32 Release(RK_INT32 delta) override { return ZentorrDevice::Release(delta); }
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override {
    if (out != nullptr && id == IRunStatus::kInterfaceId) {
      *out = static_cast<IRunStatus*>(this);
      return ZT_RESULT::kOk;
    }
    return ZentorrDevice::QueryInterface(id, out);
  }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IRunStatus::Guid())) {
      *out = static_cast<IRunStatus*>(this);
      return ZT_RESULT::kOk;
    }
    return ZentorrDevice::QueryInterface(iid, out);
  }
  void Delete() override { delete this; }
  OBJECT_ID GetObjId() const override { return ZentorrDevice::GetObjId(); }
  CRkGuid ObjGuid() const override { return ZentorrDevice::ObjGuid(); }
  void InitializeVarnoConfig() override {
    ZentorrDevice::InitializeVarnoConfig();
    // No shut-down watchdog for this model.
    VarnoConfig* config = GetVarnoConfig();
    if (config != nullptr) {
      config->SetShutdownWatchdogTimeout(0);
      config->Release(-1);
    }
    ZtOS::ZtWriteLog(6, "cam config");
  }
  void InitializeControlPoint(const char* publicDirectory, const char* privateDirectory) override {
    ZtOS::ZtWriteLog(6, "cam control point");
    ZentorrDevice::InitializeControlPoint(publicDirectory, privateDirectory);
  }
  void SecurityModeUpdate(unsigned int mode) override { ZtOS::ZtWriteLog(6, "cam security %u", mode); }
};

class CHostTestCamManager : public ServiceManager {
 public:
  void Create(ZentorrDevice* device, XMLElement& element) override {
    ServiceManager::Create(device, element);
    ZtOS::ZtWriteLog(6, "cam manager create");
  }
};

}  // namespace

ZT_PLUGIN_ENTRY int NewHostTestCam(ZentorrDevice* /*owner*/, const char* /*urn*/, ZentorrDevice** out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = new (std::nothrow) CHostTestCam();
  return *out != nullptr ? 1 : ZT_RESULT::kAllocFailed;
}

ZT_PLUGIN_ENTRY int NewHostTestCamManager(ServiceManager** out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = new (std::nothrow) CHostTestCamManager();
  return *out != nullptr ? 1 : ZT_RESULT::kAllocFailed;
}
