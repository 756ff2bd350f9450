// BenchControlPoint.cpp: the "ZentorrControlPoint" of the GUI agents' bench roads: device agents come
// from the control point the test host names (its GuiAgentBenchControlPoint()); each request is
// reported through the host's GuiFixtureHook ("cp:GetDeviceAgent <udn> <location>").
#include "BenchControlPoint.h"
#include "FixtureControlPoint.h"
#include "System/DeviceAgent.h"

#include <dlfcn.h>
#include <string>

namespace {

class BenchControlPoint : public guiagenttest::FixtureControlPoint<BenchControlPoint> {
 public:
  DeviceAgent* GetDeviceAgent(const char* udn, const char* location) override {
    guiagenttest::FixtureHook(std::string("cp:GetDeviceAgent ") + udn + " " + location);
    auto host = reinterpret_cast<guiagenttest::BenchControlPointFn>(
        dlsym(RTLD_DEFAULT, guiagenttest::kBenchControlPoint));
    ZentorrControlPoint* real = host != nullptr ? host() : nullptr;
    return real != nullptr ? real->GetDeviceAgent(udn, location) : nullptr;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(BenchControlPoint)
