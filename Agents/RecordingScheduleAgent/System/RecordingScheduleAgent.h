// RecordingScheduleAgent.h: the client of a recorder's RecordingSchedule service: its schedule entries,
// channels and active recordings.
#ifndef ZT_AGENTS_RECORDINGSCHEDULEAGENT_H
#define ZT_AGENTS_RECORDINGSCHEDULEAGENT_H

#include "System/IRecordingScheduleAgent.h"
#include "System/ServiceAgent.h"

#include <memory>
#include <string>

namespace AgentCommon {
class OwnFactory;
}

namespace RECORDING_SCHEDULE {

constexpr const char* SERVICE_TYPE = "RecordingSchedule";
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
constexpr const char* PAR_NAME_GROUP_ID = "groupID";
constexpr const char* PAR_NAME_SCHEDULE_QUERY = "scheduleQuery";
constexpr const char* PAR_NAME_RECORD_SCHEDULE = "recordSchedule";
constexpr const char* PAR_NAME_CHANNELS_USED = "channelsUsed";
constexpr const char* PAR_NAME_NUM_CHANNELS = "numChannels";
constexpr const char* PAR_NAME_URI_LIST = "uriList";
constexpr const char* PAR_NAME_RECORDING_INFO_LIST = "recordingInfoList";

constexpr int OBJECT_ID_SCHEDULE_ENTRY = 90;
constexpr int OBJECT_ID_RECORD_SCHEDULE = 120;

}  // namespace RECORDING_SCHEDULE

/// The agent of "urn:schemas-varno-com:service:RecordingSchedule:2"
/// (plug-in "RecordingScheduleAgent.so", entry "NewRecordingSchedule"; it
/// speaks the lower of 2 and the asked version). Class table: the 49
/// operations of ServiceAgent, then the sixteen action methods in the order
/// of IRecordingScheduleAgent.
///
/// Every call sends through the base with the caller's user id and the
/// caller's time-out, unchanged; the asynchronous forms add "asyncId" last
/// and send nothing while the agent is not started. Entry numbers are read
/// as 32-bit unsigned decimal and channel counts as 32-bit signed decimal,
/// as the C library's conversions read them on a 32-bit device. Sink
/// callbacks: see IRecordingScheduleAsync.
class RecordingScheduleAgent : public ServiceAgent, public IRecordingScheduleAgent {
 public:
  RecordingScheduleAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  ~RecordingScheduleAgent() override;
  RecordingScheduleAgent(const RecordingScheduleAgent&) = delete;
  RecordingScheduleAgent& operator=(const RecordingScheduleAgent&) = delete;

  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void Start() override;
  void Stop() override;
  /// -7 0x23007537 (" IRecordingScheduleAsync", " recordingSchedulePtr") for
  /// a sink without IRecordingScheduleAsync; then the base's checks.
  void SetControlAsync(IZentorr* sink) override;
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void AddScheduleEntryAsync(ScheduleEntry* entry, int timeout) override;
  void AddScheduleEntrySync(ScheduleEntry* entry, unsigned int* entryNumber, int timeout) override;
  void ModifyScheduleEntryAsync(ScheduleEntry* entry, int timeout) override;
  void ModifyScheduleEntrySync(ScheduleEntry* entry, unsigned int* entryNumber, int timeout) override;
  void DeleteScheduleEntryAsync(unsigned int entryNumber, int timeout) override;
  void DeleteScheduleEntrySync(unsigned int entryNumber, int timeout) override;
  void DeleteScheduleEntryGroupAsync(std::string groupID, int timeout) override;
  void DeleteScheduleEntryGroupSync(std::string groupID, int timeout) override;
  void DeleteAllScheduleEntriesAsync(int timeout) override;
  void DeleteAllScheduleEntriesSync(int timeout) override;
  void QueryScheduleAsync(ScheduleQuery* query, int timeout) override;
  void QueryScheduleSync(ScheduleQuery* query, RecordSchedule* schedule, int timeout) override;
  void GetChannelsUsedAsync(int timeout) override;
  void GetChannelsUsedSync(int* channelsUsed, int* numChannels, int timeout) override;
  void GetActiveRecordingsAsync(StringList& uriList, int timeout) override;
  void GetActiveRecordingsSync(StringList& uriList, RecordingInfoList& recordings, int timeout) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
