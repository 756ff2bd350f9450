// Register.cpp: the entry of the wireless device's presentation address agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/WirelessConfigurationAgent.h"

ZT_AGENT_ENTRY_GUARDED(WirelessConfiguration, CWirelessConfigurationAgent,
                       WIRELESS_CONFIGURATION::SERVICE_VERSION)
