// Register.cpp: the entry of the alarm relay configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/AlarmRelayConfigurationAgent.h"

ZT_AGENT_ENTRY(AlarmRelayConfiguration, AlarmRelayConfigurationAgent,
               ALARM_RELAY_CONFIGURATION::SERVICE_VERSION)
