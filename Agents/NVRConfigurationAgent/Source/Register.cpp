// Register.cpp: the entry of the NVR configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/NVRConfigurationAgent.h"

ZT_AGENT_ENTRY(NVRConfiguration, NVRConfigurationAgent, NVR_CONFIGURATION::NC_VERSION)
