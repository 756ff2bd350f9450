// Register.cpp: the entry of the combined event configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/CombinedEventConfigurationAgent.h"

ZT_AGENT_ENTRY(CombinedEventConfiguration, CombinedEventConfigurationAgent,
               COMBINED_EVENT_CONFIGURATION::SERVICE_VERSION)
