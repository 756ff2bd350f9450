// Register.cpp: the entry of the VideoInput agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/VideoInputAgent.h"

ZT_AGENT_ENTRY(VideoInput, VideoInputAgent, VIDEO::INPUT_SERVICE_VERSION)
