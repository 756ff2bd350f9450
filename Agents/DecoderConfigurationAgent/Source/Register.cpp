// Register.cpp: the entry of the Decoder configuration agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/DecoderConfigurationAgent.h"

ZT_AGENT_ENTRY(DecoderConfiguration, DecoderConfigurationAgent, DECODER_CONFIGURATION::SERVICE_VERSION)
