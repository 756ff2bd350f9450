// Register.cpp: the entry of the event arbitration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/EventArbitrationAgent.h"

ZT_AGENT_ENTRY(EventArbitration, EventArbitrationAgent, EVENT_ARBITER::EA_VERSION)
