// Register.cpp: the entry of the diagnostic reporting GUI agent, a new instance per request.
#include "GuiDiagnosticReportingAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiDiagnosticReportingAg is per-client");

ZT_GUI_PLUGIN_ENTRY(CGuiDiagnosticReportingAg)
