// Register.cpp: the entry of the recording-schedule agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/RecordingScheduleAgent.h"

ZT_AGENT_ENTRY(RecordingSchedule, RecordingScheduleAgent, RECORDING_SCHEDULE::SERVICE_VERSION)
