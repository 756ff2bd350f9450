// Register.cpp: the entry of the AudioOutput agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/AudioOutputAgent.h"

ZT_AGENT_ENTRY(AudioOutput, AudioOutputAgent, AUDIO::OUTPUT_SERVICE_VERSION)
