// ValueTypeTable.cpp: the classes of the value types library, their object ids and allocators.
#include "ValueTypeTable.h"

#include "System/AlarmConfig.h"
#include "System/AlarmRelayConfig.h"
#include "System/AlarmStates.h"
#include "System/AlarmStatesComparator.h"
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/CameraConfig.h"
#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/CommSettings.h"
#include "System/DecoderConfig.h"
#include "System/DiagnosticState.h"
#include "System/DmMulticastConfig.h"
#include "System/DmMulticastLease.h"
#include "System/DmUpnpAttributes.h"
#include "System/DmUpnpDbIds.h"
#include "System/DmUpnpDeviceUdns.h"
#include "System/DmUpnpRoleSvcPermissions.h"
#include "System/DmUpnpRoleUsers.h"
#include "System/DmUpnpRoles.h"
#include "System/DmUpnpServiceIds.h"
#include "System/DmUpnpStateDelta.h"
#include "System/DmUpnpUserRoles.h"
#include "System/DmUpnpUserSvcPermissions.h"
#include "System/DmdAttr.h"
#include "System/DmdDbId.h"
#include "System/DmdKey.h"
#include "System/DmdPerm.h"
#include "System/DmdPermTokenPriority.h"
#include "System/DmdPermTokenSet.h"
#include "System/DmdPswd.h"
#include "System/DmdQueryStr.h"
#include "System/DmdRenewal.h"
#include "System/DmdRole.h"
#include "System/DmdStr.h"
#include "System/DmdTimeZoneId.h"
#include "System/DmdUpnpDvcInfo.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/DmdUpnpSvcInfo.h"
#include "System/DmdUser.h"
#include "System/EncoderConfig.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/EventReportingConfig.h"
#include "System/EventRouterConfig.h"
#include "System/EventVideoConfig.h"
#include "System/EventsRequest.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/LoggableEvent.h"
#include "System/LoggableParameter.h"
#include "System/MDConfig.h"
#include "System/MDRegion.h"
#include "System/MDRegionList.h"
#include "System/MDSettings.h"
#include "System/ModuleCatalog.h"
#include "System/ModuleInfo.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/OfficerTour.h"
#include "System/OfficerTourStep.h"
#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"
#include "System/RkTimeZone.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ScheduleVideoOutput.h"
#include "System/ScriptAction.h"
#include "System/ScriptActionList.h"
#include "System/ScriptArgument.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ScriptScheduleQuery.h"
#include "System/SecurityConfig.h"
#include "System/StringList.h"
#include "System/SystemLogConfig.h"
#include "System/SystemLogDatabase.h"
#include "System/Types/DmdPermToken.h"
#include "System/UIConfig.h"
#include "System/UpnpConfig.h"
#include "System/VarnoConfig.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZentorrConfig.h"
#include "System/ZtObjListPageResp.h"
#include "System/ZtScheduleItem.h"

namespace ZT_VALUE_TYPES {

namespace {

// Registration order is fixed; each class is added here, in its place, by
// the change that brings the class. The class GUIDs come from the classes.
const ZT_TYPES::TypeRow kRows[] = {
    ZT_TYPE_ROW(AlarmConfig, 360),
    ZT_TYPE_ROW(AlarmRelayConfig, 940),
    ZT_TYPE_ROW(AlarmStates, 990),
    ZT_TYPE_ROW(AlarmStatesComparator, 10000990),
    ZT_TYPE_ROW(AxisLimits, 140),
    ZT_TYPE_ROW(AxisParameters, 130),
    ZT_TYPE_ROW(CameraConfig, 390),
    ZT_TYPE_ROW(CDmdAttr, 530),
    ZT_TYPE_ROW(CDmdDbId, 750),
    ZT_TYPE_ROW(CDmdKey, 950),
    ZT_TYPE_ROW(CDmdPerm, 550),
    ZT_TYPE_ROW(CDmdPermToken, 580),
    ZT_TYPE_ROW(CDmdPermTokenPriority, 850),
    ZT_TYPE_ROW(CDmdPermTokenSet, 590),
    ZT_TYPE_ROW(CDmdPswd, 560),
    ZT_TYPE_ROW(CDmdQueryStr, 910),
    ZT_TYPE_ROW(CDmdRenewal, 1000),
    ZT_TYPE_ROW(CDmdRole, 570),
    ZT_TYPE_ROW(CDmdStr, 770),
    ZT_TYPE_ROW(CDmdTimeZoneId, 1330),
    ZT_TYPE_ROW(CDmdUpnpDvcInfo, 890),
    ZT_TYPE_ROW(CDmdUpnpDvcQuery, 900),
    ZT_TYPE_ROW(CDmdUpnpSvcInfo, 780),
    ZT_TYPE_ROW(CDmdUser, 600),
    ZT_TYPE_ROW(CDmUpnpAttributes, 240),
    ZT_TYPE_ROW(CDmUpnpDbIds, 250),
    ZT_TYPE_ROW(CDmUpnpDeviceUdns, 260),
    ZT_TYPE_ROW(CDmUpnpRoles, 270),
    ZT_TYPE_ROW(CDmUpnpRoleSvcPermissions, 280),
    ZT_TYPE_ROW(CDmUpnpRoleUsers, 290),
    ZT_TYPE_ROW(CDmUpnpServiceIds, 300),
    ZT_TYPE_ROW(CDmUpnpStateDelta, 350),
    ZT_TYPE_ROW(CDmUpnpUserRoles, 310),
    ZT_TYPE_ROW(CDmUpnpUserSvcPermissions, 320),
    ZT_TYPE_ROW(CZtObjListPageReq, 660),
    ZT_TYPE_ROW(CZtObjListPageResp, 670),
    ZT_TYPE_ROW(CombinedEventCatalog, 170),
    ZT_TYPE_ROW(CombinedEventEntry, 150),
    ZT_TYPE_ROW(CombinedEventQuery, 160),
    ZT_TYPE_ROW(CommSettings, 1170),
    ZT_TYPE_ROW(CRkTimeZone, 1310),       // implemented by the runtime, created through this library
    ZT_TYPE_ROW(CRkDstTransition, 1320),  // implemented by the runtime, created through this library
    ZT_TYPE_ROW(DecoderConfig, 500),
    ZT_TYPE_ROW(DiagnosticState, 410),
    ZT_TYPE_ROW(DmMulticastConfig, 620),
    ZT_TYPE_ROW(DmMulticastLease, 610),
    ZT_TYPE_ROW(EncoderConfig, 490),
    ZT_TYPE_ROW(EventEntry, 100),
    ZT_TYPE_ROW(EventProperty, 420),
    ZT_TYPE_ROW(EventReportingConfig, 0),
    ZT_TYPE_ROW(EventsRequest, 0),
    ZT_TYPE_ROW(EventRouterConfig, 0),
    ZT_TYPE_ROW(EventVideoConfig, 430),
    ZT_TYPE_ROW(ZentorrConfig, 870),
    ZT_TYPE_ROW(ExportedPrivateKey, 50),
    ZT_TYPE_ROW(ExportedPublicKey, 40),
    ZT_TYPE_ROW(ZtScheduleItem, 690),
    ZT_TYPE_ROW(ZtScheduleItemCatalog, 700),
    ZT_TYPE_ROW(LogEntry, 520),  // implemented by the framework runtime, created through this library
    ZT_TYPE_ROW(LoggableEvent, 0),
    ZT_TYPE_ROW(LoggableParameter, 0),
    ZT_TYPE_ROW(LogQuery, 510),
    ZT_TYPE_ROW(MDConfig, 970),
    ZT_TYPE_ROW(MDRegion, 60),
    ZT_TYPE_ROW(MDRegionList, 70),
    ZT_TYPE_ROW(MDSettings, 1240),
    ZT_TYPE_ROW(ModuleCatalog, 480),
    ZT_TYPE_ROW(ModuleInfo, 470),
    ZT_TYPE_ROW(MonitorChannelConfig, 460),
    ZT_TYPE_ROW(MonitorConfig, 440),
    ZT_TYPE_ROW(OfficerTour, 0),
    ZT_TYPE_ROW(OfficerTourStep, 0),
    ZT_TYPE_ROW(VarnoConfig, 880),
    ZT_TYPE_ROW(RecordingInfo, 0),
    ZT_TYPE_ROW(RecordSchedule, 120),
    ZT_TYPE_ROW(RelayConfig, 380),
    ZT_TYPE_ROW(RelayStates, 1030),
    ZT_TYPE_ROW(ScheduleEntry, 90),
    ZT_TYPE_ROW(ScheduleQuery, 110),
    ZT_TYPE_ROW(ScheduleVideoOutput, 80),
    ZT_TYPE_ROW(ScriptAction, 790),
    ZT_TYPE_ROW(ScriptActionList, 800),
    ZT_TYPE_ROW(ScriptArgument, 810),
    ZT_TYPE_ROW(ScriptList, 720),
    ZT_TYPE_ROW(ScriptListObj, 710),
    ZT_TYPE_ROW(ScriptSchedule, 820),
    ZT_TYPE_ROW(ScriptScheduleEntry, 830),
    ZT_TYPE_ROW(ScriptScheduleQuery, 840),
    ZT_TYPE_ROW(ScriptQuery, 740),
    ZT_TYPE_ROW(SecurityConfig, 1060),
    ZT_TYPE_ROW(StringList, 330),
    ZT_TYPE_ROW(SystemLogConfig, 920),
    ZT_TYPE_ROW(SystemLogDatabase, 930),
    ZT_TYPE_ROW(UIConfig, 680),
    ZT_TYPE_ROW(UpnpConfig, 400),
};

}  // namespace

ZT_TYPES::TypeTable ValueTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

namespace {

const ComparatorRow kComparatorRows[] = {
    {&AlarmStates::Guid, &ZT_TYPES::RegisterComparator<AlarmStates, AlarmStatesComparator>},
};

}  // namespace

const ComparatorRow* ComparatorRows(std::size_t* count) {
  *count = sizeof(kComparatorRows) / sizeof(kComparatorRows[0]);
  return kComparatorRows;
}

}  // namespace ZT_VALUE_TYPES
