// Register.cpp: the entry of the event-logging agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/EventLoggingAgent.h"

ZT_AGENT_ENTRY_RK_ONLY(EventLogging, EventLoggingAgent, EVENT_LOGGING::SERVICE_VERSION)
