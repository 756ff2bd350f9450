// IRecordingScheduleAgent.h: what callers ask of a recorder's RecordingSchedule service agent.
#ifndef ZT_AGENTS_IRECORDINGSCHEDULEAGENT_H
#define ZT_AGENTS_IRECORDINGSCHEDULEAGENT_H

#include "System/InterfaceIds.h"
#include "System/RecordingInfo.h"
#include "System/RkGuid.h"
#include "System/ZtObjList.h"

#include <string>

class IZentorr;
class RecordSchedule;
class ScheduleEntry;
class ScheduleQuery;
class StringList;
class ZentorrFactory;

/// The recordings active for a list of output URIs, items made by class
/// GUID through the library map.
typedef CZtObjList<RecordingInfo, ZT_OBJ_LIST::COlLoadClassAlloc<RecordingInfo>> RecordingInfoList;

/// The agent of "urn:schemas-varno-com:service:RecordingSchedule:2"
/// (integer interface id 3210). Every action method takes the caller's
/// time-out in seconds last. Failures are CRkException.
class IRecordingScheduleAgent {
 public:
  enum : int { kInterfaceId = 3210 };
  virtual ~IRecordingScheduleAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  /// The value-types factory with one reference for the caller, or null.
  virtual ZentorrFactory* GetFactory() = 0;
  virtual void AddScheduleEntryAsync(ScheduleEntry* entry, int timeout) = 0;
  /// "AddScheduleEntry": the recorder's number for the new entry.
  virtual void AddScheduleEntrySync(ScheduleEntry* entry, unsigned int* entryNumber, int timeout) = 0;
  virtual void ModifyScheduleEntryAsync(ScheduleEntry* entry, int timeout) = 0;
  virtual void ModifyScheduleEntrySync(ScheduleEntry* entry, unsigned int* entryNumber, int timeout) = 0;
  virtual void DeleteScheduleEntryAsync(unsigned int entryNumber, int timeout) = 0;
  virtual void DeleteScheduleEntrySync(unsigned int entryNumber, int timeout) = 0;
  virtual void DeleteScheduleEntryGroupAsync(std::string groupID, int timeout) = 0;
  virtual void DeleteScheduleEntryGroupSync(std::string groupID, int timeout) = 0;
  virtual void DeleteAllScheduleEntriesAsync(int timeout) = 0;
  virtual void DeleteAllScheduleEntriesSync(int timeout) = 0;
  virtual void QueryScheduleAsync(ScheduleQuery* query, int timeout) = 0;
  virtual void QueryScheduleSync(ScheduleQuery* query, RecordSchedule* schedule, int timeout) = 0;
  virtual void GetChannelsUsedAsync(int timeout) = 0;
  virtual void GetChannelsUsedSync(int* channelsUsed, int* numChannels, int timeout) = 0;
  virtual void GetActiveRecordingsAsync(StringList& uriList, int timeout) = 0;
  virtual void GetActiveRecordingsSync(StringList& uriList, RecordingInfoList& recordings, int timeout) = 0;

  /// 3E8D18CA-6C0E-463b-A84D-2909A35897FB
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
