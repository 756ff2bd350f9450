// Register.cpp: the entry of the system log agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/SystemLogAgent.h"

ZT_AGENT_ENTRY(SystemLog, SystemLogAgent, SYSTEM_LOG::SERVICE_VERSION)
