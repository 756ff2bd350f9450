// IScriptingScheduleAsync.h: the result sink of the scripting-schedule agent's asynchronous actions.
#ifndef ZT_AGENTS_ISCRIPTINGSCHEDULEASYNC_H
#define ZT_AGENTS_ISCRIPTINGSCHEDULEASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>

class ScriptSchedule;
class ScriptScheduleEntry;

/// One callback per action (integer interface id 710); failures go to the
/// sink's IControlAsync. Entries and schedules are the agent's, released
/// after the call; strings are copies.
class IScriptingScheduleAsync {
 public:
  enum : int { kInterfaceId = 710 };
  virtual ~IScriptingScheduleAsync() {}
  /// The entry as it was sent, the service's identifier for it, and the
  /// control URL of the service that answered.
  virtual void OnAddScheduleEntryAsync(ScriptScheduleEntry* entry, std::string entryId,
                                       std::string controlURL) = 0;
  virtual void OnModifyScheduleEntryAsync(ScriptScheduleEntry* entry, std::string entryId,
                                          std::string controlURL) = 0;
  virtual void OnDeleteScheduleEntryAsync() = 0;
  virtual void OnDeleteAllScheduleEntriesAsync() = 0;
  virtual void OnQueryScheduleAsync(ScriptSchedule* schedule) = 0;

  /// 0FA7C33C-9283-4f08-9451-E34CB1A398EB
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
