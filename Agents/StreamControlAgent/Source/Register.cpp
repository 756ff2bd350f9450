// Register.cpp: the entry of the stream control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/StreamControlAgent.h"

ZT_AGENT_ENTRY(StreamControl, StreamControlAgent, STREAM_CONTROL::SC_VERSION)
