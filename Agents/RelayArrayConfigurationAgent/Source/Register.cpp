// Register.cpp: the entry of the relay array configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/RelayArrayConfigurationAgent.h"

ZT_AGENT_ENTRY(RelayArrayConfiguration, RelayArrayConfigurationAgent,
               RELAY_ARRAY_CONFIGURATION::RELAY_VERSION)
