// Register.cpp: the entry of the recording-schedule GUI agent.
#include "GuiRecordingScheduleAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 0, "GuiRecordingScheduleAg is process-wide");

ZT_GUI_PLUGIN_ENTRY(CGuiRecordingScheduleAg)
