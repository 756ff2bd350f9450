// Register.cpp: the entry of the lens control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/LensControlAgent.h"

ZT_AGENT_ENTRY(LensControl, LensControlAgent, LENS_CONTROL::SERVICE_VERSION)
