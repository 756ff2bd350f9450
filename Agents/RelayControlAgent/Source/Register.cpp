// Register.cpp: the entry of the relay control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/RelayControlAgent.h"

ZT_AGENT_ENTRY(RelayControl, RelayControlAgent, RELAY_CONTROL::SERVICE_VERSION)
