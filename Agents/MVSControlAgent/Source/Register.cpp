// Register.cpp: the entry of the storage manager control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/MVSControlAgent.h"

ZT_AGENT_ENTRY(MVSControl, MVSControlAgent, MVS_CONTROL::MVSC_VERSION)
