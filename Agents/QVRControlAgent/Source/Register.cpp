// Register.cpp: the entry of the storage device control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/QVRControlAgent.h"

ZT_AGENT_ENTRY(QVRControl, QVRControlAgent, QVR_CONTROL::NC_VERSION)
