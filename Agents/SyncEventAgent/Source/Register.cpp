// Register.cpp: the entry of the sync-event agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/SyncEventAgent.h"

ZT_AGENT_ENTRY(SyncEvent, SyncEventAgent, SYNC_EVENT::SERVICE_VERSION)
