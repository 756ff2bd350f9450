// Register.cpp: the entry of the Encoder configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/EncoderConfigurationAgent.h"

ZT_AGENT_ENTRY(EncoderConfiguration, EncoderConfigurationAgent, ENCODER_CONFIGURATION::SERVICE_VERSION)
