// FakeControlPoint.cpp: the "ZentorrControlPoint" of the positioning and lens agents' tests: device
// agents come from the test host (its PtzAgentTestDeviceAgent()).
#include "ControlPtPlugin.h"
#include "System/DeviceAgent.h"

#include <QString>

#include <dlfcn.h>

namespace {

class FakeControlPointBase : public IZtPlugin, public ZentorrControlPoint {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return CRefCnt::AddRef(n); }
};

class FakeControlPoint : public ZtProcessWidePlugin<FakeControlPoint, FakeControlPointBase> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_CTRLPOINT_PLUGIN); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  DeviceAgent* GetDeviceAgent(const char* udn, const char* location) override {
    using HostFn = DeviceAgent* (*)(const char*, const char*);
    auto host = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "PtzAgentTestDeviceAgent"));
    return host != nullptr ? host(udn, location) : nullptr;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeControlPoint)
