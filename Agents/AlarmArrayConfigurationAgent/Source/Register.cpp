// Register.cpp: the entry of the alarm array configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/AlarmArrayConfigurationAgent.h"

ZT_AGENT_ENTRY(AlarmArrayConfiguration, AlarmArrayConfigurationAgent,
               ALARM_ARRAY_CONFIGURATION::ALARM_VERSION)
