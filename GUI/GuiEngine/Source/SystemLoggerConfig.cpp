// SystemLoggerConfig.cpp: the system log's settings read through the system log agent, which the
// factory hands out by name (its class lives in its own module: reached through its table only).
#include "GuiSystemLogAg.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

bool COnlineSystemLoggerDeviceObj::LoadDeviceCfg() {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(STR_SYSTEMLOG_AGENT, &plugin) != 1 || plugin == nullptr)
    return false;
  CZtAutoRef<IZtPlugin> agent(plugin, 0);
  LogSettings read;
  if (!AsSystemLogAg(&*agent)->GetConfiguration(this, read.prunePeriod, read.pruneRecord, read.maxLog,
                                                read.maxQuery, read.logLevel))
    return false;
  SetLogSettings(read);
  SetConfigRead(true);
  return true;
}
