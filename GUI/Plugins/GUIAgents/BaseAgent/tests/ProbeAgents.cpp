// ProbeAgents.cpp: the frame's probe agents; construction and destruction are reported through
// the host's GuiFixtureHook ("ctor:<name>", "dtor:<name>").
#include "ProbeAgent.h"

#include <dlfcn.h>
#include <string>

namespace {

// Looks the hook up by name at run time, so the plug-in needs no link to the host; in a process
// without the hook the event is silently dropped.
void Hook(const char* event, const char* name) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  // The joined text is a temporary that lives only until the call returns, so the hook must copy
  // what it keeps.
  if (fn != nullptr) fn((std::string(event) + ":" + name).c_str());
}

#if ZT_GUI_AGENT_PER_CLIENT
// ZT_GUI_AGENT_PER_CLIENT picks one of the two classes per build, so each library holds a single
// probe.
class CGuiProbeClientAg : public ZtPerRequestPlugin<CGuiProbeClientAg, IProbeAgent> {
 public:
  CGuiProbeClientAg() { Hook("ctor", "GuiProbeClientAg"); }
  ~CGuiProbeClientAg() override { Hook("dtor", "GuiProbeClientAg"); }
  QString GetPluginName() override { return QStringLiteral("GuiProbeClientAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ClassCount() override { return GetNonSingletonRefCntPtr()->RefCnt(); }
};
using Probe = CGuiProbeClientAg;
#else
class CGuiProbeProcessAg : public ZtProcessWidePlugin<CGuiProbeProcessAg, IProbeAgent> {
 public:
  CGuiProbeProcessAg() { Hook("ctor", "GuiProbeProcessAg"); }
  ~CGuiProbeProcessAg() override { Hook("dtor", "GuiProbeProcessAg"); }
  QString GetPluginName() override { return QStringLiteral("GuiProbeProcessAg"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ClassCount() override { return -1; }
};
using Probe = CGuiProbeProcessAg;
#endif

}  // namespace

// Both branches define the alias Probe, which lets one entry line serve either class.
ZT_GUI_PLUGIN_ENTRY(Probe)
