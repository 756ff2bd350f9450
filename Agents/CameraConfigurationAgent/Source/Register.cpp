// Register.cpp: the entry of the camera configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/CameraConfigurationAgent.h"

ZT_AGENT_ENTRY(CameraConfiguration, CameraConfigurationAgent, CAMERA_CONFIGURATION::SERVICE_VERSION)
