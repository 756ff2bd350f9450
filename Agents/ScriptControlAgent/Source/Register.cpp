// Register.cpp: the entry of the script control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/ScriptControlAgent.h"

ZT_AGENT_ENTRY(ScriptControl, ScriptControlAgent, SCRIPT_CONTROL::SERVICE_VERSION)
