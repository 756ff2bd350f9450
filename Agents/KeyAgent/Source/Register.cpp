// Register.cpp: the entry of the key agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/DmKeyServiceAgent.h"

ZT_AGENT_ENTRY(Key, DmKeyServiceAgent, KEY_SERVICE::SERVICE_VERSION)
