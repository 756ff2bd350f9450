// Register.cpp: the entry of the alarm control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/AlarmControlAgent.h"

ZT_AGENT_ENTRY(AlarmControl, AlarmControlAgent, ALARM_CONTROL::SERVICE_VERSION)
