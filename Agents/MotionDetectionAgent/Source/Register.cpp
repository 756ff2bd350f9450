// Register.cpp: the entry of the motion detection agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/MotionDetectionAgent.h"

ZT_AGENT_ENTRY(MotionDetection, MotionDetectionAgent, MOTION_DETECTION::SERVICE_VERSION)
