// NotScriptAgent.cpp: an agent "GuiScriptManagerAg" without the script manager agent's part, which
// the script selection dialog must take for no agent; it reports its construction through the
// host's GuiFixtureHook.
#include "System/GuiBaseAg.h"
#include "System/GuiScriptManagerAg.h"

#include <dlfcn.h>

namespace {

void Hook(const char* event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event);
}

class NotScriptAgent : public ZtProcessWidePlugin<NotScriptAgent, CGuiBaseAg> {
 public:
  NotScriptAgent() { Hook("notsm:ctor"); }
  QString GetPluginName() override { return QLatin1String(STR_SCRIPTMANAGER_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(NotScriptAgent)
