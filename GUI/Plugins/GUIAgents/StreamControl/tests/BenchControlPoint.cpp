// BenchControlPoint.cpp: the "ZentorrControlPoint" of the stream control agent's tests: device agents come
// from the control point of the bench device that the test host runs (its StreamRoadControlPoint()).
#include "ControlPtPlugin.h"
#include "System/DeviceAgent.h"

#include <QString>

#include <dlfcn.h>

namespace {

class BenchControlPointBase : public IZtPlugin, public ZentorrControlPoint {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return CRefCnt::AddRef(n); }
};

class BenchControlPoint : public ZtProcessWidePlugin<BenchControlPoint, BenchControlPointBase> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_CTRLPOINT_PLUGIN); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  DeviceAgent* GetDeviceAgent(const char* udn, const char* location) override {
    using HostFn = ZentorrControlPoint* (*)();
    auto host = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "StreamRoadControlPoint"));
    ZentorrControlPoint* real = host != nullptr ? host() : nullptr;
    return real != nullptr ? real->GetDeviceAgent(udn, location) : nullptr;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(BenchControlPoint)
