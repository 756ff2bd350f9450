// Register.cpp: the entry of the AudioInput agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/AudioInputAgent.h"

ZT_AGENT_ENTRY(AudioInput, AudioInputAgent, AUDIO::INPUT_SERVICE_VERSION)
