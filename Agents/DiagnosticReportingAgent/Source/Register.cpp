// Register.cpp: the entry of the diagnostic-reporting agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/DiagnosticReportingAgent.h"

ZT_AGENT_ENTRY(DiagnosticReporting, DiagnosticReportingAgent, DIAGNOSTIC_REPORTING::SERVICE_VERSION)
