// SystemLoggerConfig.cpp: the system log's settings read through the system log agent, which the
// factory hands out by name and which is reached through its engine part.
#include "System/Factory.h"
#include "System/GuiSystemLogAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

bool COnlineSystemLoggerDeviceObj::LoadDeviceCfg() {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(STR_SYSTEMLOG_AGENT, &plugin) != 1 || plugin == nullptr)
    return false;
  CZtAutoRef<IZtPlugin> held(plugin, 0);
  // A plug-in under the agent's name that is not the agent counts as no agent.
  IGuiSystemLogAg* agent = AsSystemLogAgent(plugin);
  LogSettings read;
  if (agent == nullptr || !agent->GetConfiguration(this, read.prunePeriod, read.pruneRecord, read.maxLog,
                                                   read.maxQuery, read.logLevel))
    return false;
  SetLogSettings(read);
  SetConfigRead(true);
  return true;
}
