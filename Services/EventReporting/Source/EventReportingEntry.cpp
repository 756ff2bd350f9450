// EventReportingEntry.cpp: the service's entry, which the device runtime's loader calls by the service type.
#include "EventReporting.h"
#include "System/ServiceFrame.h"
#include "System/ZtPluginEntry.h"

ZT_PLUGIN_ENTRY int NewEventReporting(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, eventreporting::EventReporting>(
      owner, urn, out, eventreporting::EventReporting::kType, eventreporting::EventReporting::kVersion);
}
