// Register.cpp: the entry of the decoder-display configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/TXRConfigurationAgent.h"

ZT_AGENT_ENTRY(WXRConfiguration, TXRConfigurationAgent, TXR_CONFIGURATION::TXR_VERSION)
