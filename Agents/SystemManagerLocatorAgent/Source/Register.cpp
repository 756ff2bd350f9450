// Register.cpp: the entry of the system-manager locator agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/DmLocatorServiceAgent.h"

ZT_AGENT_ENTRY(SystemManagerLocator, DmLocatorServiceAgent, LOCATOR_SERVICE::SERVICE_VERSION)
