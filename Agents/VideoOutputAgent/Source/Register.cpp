// Register.cpp: the entry of the VideoOutput agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/VideoOutputAgent.h"

ZT_AGENT_ENTRY(VideoOutput, VideoOutputAgent, VIDEO::OUTPUT_SERVICE_VERSION)
