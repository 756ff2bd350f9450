// Register.cpp: the entry of the software update agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/SoftwareUpdateAgent.h"

ZT_AGENT_ENTRY(SoftwareUpdate, SoftwareUpdateAgent, SOFTWARE_UPDATE_AGENT::SERVICE_VERSION)
