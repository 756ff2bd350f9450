// Register.cpp: the entry of the positioning control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/PositioningControlAgent.h"

ZT_AGENT_ENTRY(PositioningControl, PositioningControlAgent, POSITIONING_CONTROL::SERVICE_VERSION)
