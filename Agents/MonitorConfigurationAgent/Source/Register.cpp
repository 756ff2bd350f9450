// Register.cpp: the entry of the monitor configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/MonitorConfigurationAgent.h"

ZT_AGENT_ENTRY(MonitorConfiguration, MonitorConfigurationAgent, MONITOR_CONFIGURATION::SERVICE_VERSION)
