// Register.cpp: the entry of the video analytics agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/VideoAnalyticsAgent.h"

ZT_AGENT_ENTRY(VideoAnalytics, VideoAnalyticsAgent, VIDEO_ANALYTICS::SERVICE_VERSION)
