// Register.cpp: the entry of the Varno configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/VarnoConfigurationAgent.h"

ZT_AGENT_ENTRY(VarnoConfiguration, VarnoConfigurationAgent, VARNO_CONFIGURATION::SERVICE_VERSION)
