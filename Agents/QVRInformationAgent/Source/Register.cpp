// Register.cpp: the entry of the QVR information agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/QVRInformationAgent.h"

ZT_AGENT_ENTRY(QVRInformation, QVRInformationAgent, QVR_INFORMATION::gkVersion)
