// Register.cpp: the entry of the monitor configuration GUI agent, a new instance per request.
#include "System/GuiMonitorCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiMonitorCfgAg is per-client");

namespace {

// The agent with the per-request frame: the class-wide count keeps the library loaded while any
// instance lives. The engine and the views read and write through the interfaces the agent's class
// derives from.
class CGuiMonitorCfgAgPlugin final : public ZtPerRequestPlugin<CGuiMonitorCfgAgPlugin, CGuiMonitorCfgAg> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_MONITORCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(CGuiMonitorCfgAgPlugin)
