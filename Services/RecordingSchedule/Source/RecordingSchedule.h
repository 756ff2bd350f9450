// RecordingSchedule.h: the recording schedule service: schedule entries and recording load through the
// device's manager.
#ifndef ZT_SERVICES_RECORDINGSCHEDULE_H
#define ZT_SERVICES_RECORDINGSCHEDULE_H

#include "System/ZentorrService.h"

namespace RECORDING_SCHEDULE {
constexpr const char* SERVICE_NAME = "RecordingSchedule";
constexpr const char* SERVICE_VERSION = "2";
constexpr const char* ACT_NAME_ADD_SCHEDULE_ENTRY = "AddScheduleEntry";
constexpr const char* ACT_NAME_MODIFY_SCHEDULE_ENTRY = "ModifyScheduleEntry";
constexpr const char* ACT_NAME_DELETE_SCHEDULE_ENTRY = "DeleteScheduleEntry";
constexpr const char* ACT_NAME_DELETE_SCHEDULE_ENTRY_GROUP = "DeleteScheduleEntryGroup";
constexpr const char* ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES = "DeleteAllScheduleEntries";
constexpr const char* ACT_NAME_QUERY_SCHEDULE = "QuerySchedule";
constexpr const char* ACT_NAME_GET_CHANNELS_USED = "GetChannelsUsed";
constexpr const char* ACT_NAME_GET_ACTIVE_RECORDINGS = "GetActiveRecordings";
constexpr const char* PAR_NAME_SCHEDULE_ENTRY = "scheduleEntry";
constexpr const char* PAR_NAME_ENTRY_NUMBER = "entryNumber";
constexpr const char* PAR_NAME_ENTRY_GROUP = "groupID";
constexpr const char* PAR_NAME_SCHEDULE_QUERY = "scheduleQuery";
constexpr const char* PAR_NAME_RECORD_SCHEDULE = "recordSchedule";
constexpr const char* PAR_NAME_CHANNELS_USED = "channelsUsed";
constexpr const char* PAR_NAME_NUM_CHANNELS = "numChannels";
constexpr const char* PAR_NAME_URI_LIST = "uriList";
constexpr const char* PAR_NAME_RECORDING_INFO_LIST = "recordingInfoList";
}  // namespace RECORDING_SCHEDULE

class RecordingSchedule : public ZentorrService {
 public:
  explicit RecordingSchedule(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
