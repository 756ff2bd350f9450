// Register.cpp: the entry of the gateway device's presentation address agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/GatewayConfigurationAgent.h"

ZT_AGENT_ENTRY_GUARDED(GatewayConfiguration, GatewayConfigurationAgent,
                       GATEWAY_CONFIGURATION::SERVICE_VERSION)
