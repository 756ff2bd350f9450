// IRecordingScheduleManager.h: what the recording schedule service asks of the device's schedule manager.
#ifndef ZT_SERVICES_IRECORDINGSCHEDULEMANAGER_H
#define ZT_SERVICES_IRECORDINGSCHEDULEMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ZtObjList.h"

#include <string>

class RecordingInfo;
class RecordSchedule;
class ScheduleEntry;
class ScheduleQuery;
class StreamParameters;
class StringList;
class ZentorrService;

/// The recordings' list the service makes for GetActiveRecordings: its
/// items come from the loader by the class GUID of `RecordingInfo`.
using RecordingInfoList = CZtObjList<RecordingInfo, ZT_OBJ_LIST::COlLoadClassAlloc<RecordingInfo>>;

/// The recording schedule of a recorder and its load. The order of the
/// operations is an interface between deliverables; value objects are the
/// service's, and outputs are set through references.
class IRecordingScheduleManager {
 public:
  enum : int { kInterfaceId = 1020 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IRecordingScheduleManager() {}
  virtual int AddScheduleEntry(ZentorrService* service, ScheduleEntry* entry, RK_UINT32& number) = 0;
  virtual int ModifyScheduleEntry(ZentorrService* service, ScheduleEntry* entry, RK_UINT32& number) = 0;
  virtual int DeleteScheduleEntry(ZentorrService* service, RK_UINT32& number) = 0;
  virtual int DeleteScheduleEntryGroup(ZentorrService* service, std::string group) = 0;
  virtual int DeleteAllScheduleEntries(ZentorrService* service) = 0;
  virtual int QuerySchedule(ZentorrService* service, ScheduleQuery* query, RecordSchedule* schedule) = 0;
  virtual int GetChannelsUsed(ZentorrService* service, RK_UINT32& used, RK_UINT32& count) = 0;
  virtual int GetActiveSessions(ZentorrService* service, RK_UINT32& active, RK_UINT32& max) = 0;
  virtual int GetActiveSessionIds(ZentorrService* service, StringList* ids) = 0;
  virtual int GetSessionParameters(ZentorrService* service, const char* sessionId,
                                   StreamParameters* parameters) = 0;
  virtual int GetActiveRecordings(ZentorrService* service, StringList* uris,
                                  RecordingInfoList* recordings) = 0;
};

#endif
