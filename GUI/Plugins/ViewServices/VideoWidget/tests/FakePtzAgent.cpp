// FakePtzAgent.cpp: a stand-in of a PTZ GUI agent plug-in for the tile's PTZ tests, built once as
// "GuiPositioningCtrlAg" and once as "GuiLensCtrlAg" (FAKE_PTZ_AGENT_NAME). Its prototype holds
// nothing: each agent it hands out is made by the test host's VideoTilePtzHostAgent, which keeps
// and inspects it; a host without one, or that makes none, gets no agent.
#include "System/ZtPlugin.h"

#include <dlfcn.h>

#define FAKE_PTZ_STR2(x) #x
#define FAKE_PTZ_STR(x) FAKE_PTZ_STR2(x)

namespace {

constexpr const char* kName = FAKE_PTZ_STR(FAKE_PTZ_AGENT_NAME);

IZtPlugin* HostAgent() {
  using HostFn = IZtPlugin* (*)(const char*);
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTilePtzHostAgent"));
  return fn != nullptr ? fn(kName) : nullptr;
}

class FakePtzAgent : public ZtProcessWidePlugin<FakePtzAgent> {
 public:
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return HostAgent(); }
  QString GetPluginName() override { return QLatin1String(kName); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakePtzAgent)
