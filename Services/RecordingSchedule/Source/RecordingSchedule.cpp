// RecordingSchedule.cpp: the recording schedule service and its entry.
#include "RecordingSchedule.h"

#include "System/IRecordingScheduleManager.h"
#include "System/MediaNames.h"
#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/RkStrToNum.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/ServiceFrame.h"
#include "System/StreamParameters.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <string>

using namespace RECORDING_SCHEDULE;

namespace {

constexpr const char* kSource = "Source/RecordingSchedule";
constexpr const char* kFunction = "RecordingSchedule::OnActionRequest";
constexpr unsigned kLineNoServiceManager = 95;
constexpr unsigned kLineNoManager = 101;
constexpr unsigned kLineAddEntry = 110;
constexpr unsigned kLineModifyEntry = 124;
constexpr unsigned kLineGroup = 139;
constexpr unsigned kLineQuery = 154;
constexpr unsigned kLineSessionId = 193;
constexpr unsigned kLineUriList = 208;
constexpr unsigned kLineSubscription = 227;
constexpr int kScheduleEntryId = 90;
constexpr int kScheduleQueryId = 110;
constexpr int kRecordScheduleId = 120;
constexpr int kStringListId = 330;

}  // namespace

RecordingSchedule::RecordingSchedule(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int RecordingSchedule::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IRecordingScheduleManager*>(
      svcframe::QueryManager(scope.Get(), IRecordingScheduleManager::kInterfaceId,
                             "IRecordingScheduleManager", kSource, kLineNoManager));
  const auto text = [&request](const char* name, unsigned line) {
    return svcframe::RequiredText(request, name, kFunction, line, kSource);
  };
  if (action == ACT_NAME_ADD_SCHEDULE_ENTRY || action == ACT_NAME_MODIFY_SCHEDULE_ENTRY) {
    const bool add = action == ACT_NAME_ADD_SCHEDULE_ENTRY;
    svcframe::ValueObject entry(kScheduleEntryId);
    entry.Read(request, PAR_NAME_SCHEDULE_ENTRY, kFunction, add ? kLineAddEntry : kLineModifyEntry, kSource);
    RK_UINT32 number = 0;
    if (add) {
      manager->AddScheduleEntry(this, entry.As<ScheduleEntry>(), number);
    } else {
      manager->ModifyScheduleEntry(this, entry.As<ScheduleEntry>(), number);
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_ENTRY_NUMBER, ZENTORR::ToStdStr(number).c_str());
  } else if (action == ACT_NAME_DELETE_SCHEDULE_ENTRY) {
    RK_UINT32 number = request.GetReqUint32(PAR_NAME_ENTRY_NUMBER, nullptr);
    manager->DeleteScheduleEntry(this, number);
  } else if (action == ACT_NAME_DELETE_SCHEDULE_ENTRY_GROUP) {
    manager->DeleteScheduleEntryGroup(this, text(PAR_NAME_ENTRY_GROUP, kLineGroup));
  } else if (action == ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES) {
    manager->DeleteAllScheduleEntries(this);
  } else if (action == ACT_NAME_QUERY_SCHEDULE) {
    svcframe::ValueObject query(kScheduleQueryId);
    svcframe::ValueObject schedule(kRecordScheduleId);
    query.Read(request, PAR_NAME_SCHEDULE_QUERY, kFunction, kLineQuery, kSource);
    manager->QuerySchedule(this, query.As<ScheduleQuery>(), schedule.As<RecordSchedule>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_RECORD_SCHEDULE, schedule.Xml());
  } else if (action == ACT_NAME_GET_CHANNELS_USED || action == MEDIA::ACT_NAME_GET_ACTIVE_SESSIONS) {
    const bool channels = action == ACT_NAME_GET_CHANNELS_USED;
    RK_UINT32 inUse = 0;
    RK_UINT32 limit = 0;
    if (channels) {
      manager->GetChannelsUsed(this, inUse, limit);
    } else {
      manager->GetActiveSessions(this, inUse, limit);
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument(channels ? PAR_NAME_CHANNELS_USED : MEDIA::PAR_NAME_ACTIVE_SESSIONS,
                                ZENTORR::ToStdStr(inUse).c_str());
    request.AddResponseArgument(channels ? PAR_NAME_NUM_CHANNELS : MEDIA::PAR_NAME_MAX_SESSIONS,
                                ZENTORR::ToStdStr(limit).c_str());
  } else if (action == MEDIA::ACT_NAME_GET_ACTIVE_SESSION_IDS) {
    svcframe::ValueObject ids(kStringListId);
    manager->GetActiveSessionIds(this, ids.As<StringList>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(MEDIA::PAR_NAME_SESSION_IDS, ids.Xml());
  } else if (action == MEDIA::ACT_NAME_GET_SESSION_PARAMETERS) {
    const std::string session = text(MEDIA::PAR_NAME_SESSION_ID, kLineSessionId);
    svcframe::ValueObject parameters(StreamParameters::Guid());
    manager->GetSessionParameters(this, session.c_str(), parameters.As<StreamParameters>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(MEDIA::PAR_NAME_STREAM_PARAMETERS, parameters.Xml());
  } else if (action == ACT_NAME_GET_ACTIVE_RECORDINGS) {
    // The list first: its items come from the loader as the manager adds them.
    svcframe::ValueObject recordings(new RecordingInfoList(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG));
    svcframe::ValueObject uris(kStringListId);
    uris.Read(request, PAR_NAME_URI_LIST, kFunction, kLineUriList, kSource);
    manager->GetActiveRecordings(this, uris.As<StringList>(), recordings.As<RecordingInfoList>());
    svcframe::Respond(request, *this);
    // One "item" element per recording, made in the response's document.
    request.AddResponseArgument(PAR_NAME_RECORDING_INFO_LIST, recordings.Xml());
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int RecordingSchedule::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewRecordingSchedule(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, RecordingSchedule>(owner, urn, out, SERVICE_NAME,
                                                                 SERVICE_VERSION);
}
