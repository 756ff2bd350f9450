// Register.cpp: the entry of the scripting-schedule agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/ScriptingScheduleAgent.h"

ZT_AGENT_ENTRY(ScriptingSchedule, ScriptingScheduleAgent, SCRIPTING_SCHEDULE::SERVICE_VERSION)
