// DeviceMembers.cpp: an array's members loaded through the configuration agents, which the factory
// hands out by name (their classes live in their own modules: reached through their tables only).
#include "GuiAlarmCfgAg.h"
#include "GuiRelayCfgAg.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

#include <functional>

namespace {

// One member object per entry, of the array's UDN. The agents report no names or locations of the
// members: the dialogs name them after the array.
template <class Kind>
QList<std::shared_ptr<COnlineDeviceObj>> Members(const COnlineDeviceObj& array, int count) {
  QList<std::shared_ptr<COnlineDeviceObj>> members;
  for (int i = 0; i < count; ++i)
    members.append(std::make_shared<Kind>(array.GetUdn(), array.GetUdn(), ZtStringMap(), ZtStringMap()));
  return members;
}

IZtPlugin* Agent(const char* name) {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(name, &plugin) != 1) return nullptr;
  return plugin;
}

}  // namespace

bool COnlineDeviceObj::LoadRelays() {
  CZtAutoRef<IZtPlugin> agent(Agent(STR_RELAYCFG_AGENT), 0);
  if (agent.IsEmpty() != 0) return false;
  QList<unsigned int> period, cycles, pulses, mode;
  QList<int> output;
  if (!AsRelayCfgAg(&*agent)->GetArrayConfiguration(this, period, cycles, pulses, mode, output)) return false;
  SetRelayObjects(Members<COnlineRelayDeviceObj>(*this, static_cast<int>(output.size())));
  SetMembersLoaded(true);
  return true;
}

bool COnlineDeviceObj::LoadAlarms(bool reload) {
  if (GetMembersLoaded() && !reload) return true;
  CZtAutoRef<IZtPlugin> agent(Agent(STR_ALARMCFG_AGENT), 0);
  if (agent.IsEmpty() != 0) return false;
  QList<int> polarity, enabled, supervised, input;
  QList<unsigned int> dwell;
  if (!AsAlarmCfgAg(&*agent)->GetArrayConfiguration(this, polarity, enabled, supervised, dwell, input, false))
    return false;
  SetAlarmObjects(Members<COnlineAlarmDeviceObj>(*this, static_cast<int>(input.size())));
  SetMembersLoaded(true);
  return true;
}
