// IScriptingScheduleAgent.h: what callers ask of a device's ScriptingSchedule service agent.
#ifndef ZT_AGENTS_ISCRIPTINGSCHEDULEAGENT_H
#define ZT_AGENTS_ISCRIPTINGSCHEDULEAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>

class IZentorr;
class ScriptSchedule;
class ScriptScheduleEntry;
class ScriptScheduleQuery;
class ZentorrFactory;

/// The agent of "urn:schemas-varno-com:service:ScriptingSchedule:1"
/// (integer interface id 3240): the schedule of the scripts a device runs.
/// Every request waits at most 15 s; entry identifiers are the service's
/// own texts. Failures are CRkException.
class IScriptingScheduleAgent {
 public:
  enum : int { kInterfaceId = 3240 };
  virtual ~IScriptingScheduleAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  /// The value-types factory with one reference for the caller, or null.
  virtual ZentorrFactory* GetFactory() = 0;
  virtual void AddScheduleEntryAsync(ScriptScheduleEntry* entry) = 0;
  /// "AddScheduleEntry": the service's identifier of the new entry ("" when
  /// the reply names none).
  virtual std::string AddScheduleEntrySync(ScriptScheduleEntry* entry) = 0;
  virtual void ModifyScheduleEntryAsync(ScriptScheduleEntry* entry) = 0;
  virtual std::string ModifyScheduleEntrySync(ScriptScheduleEntry* entry) = 0;
  virtual void DeleteScheduleEntryAsync(std::string entryId) = 0;
  virtual void DeleteScheduleEntrySync(std::string entryId) = 0;
  virtual void DeleteAllScheduleEntriesAsync() = 0;
  virtual void DeleteAllScheduleEntriesSync() = 0;
  virtual void QueryScheduleAsync(ScriptScheduleQuery* query) = 0;
  virtual void QueryScheduleSync(ScriptScheduleQuery* query, ScriptSchedule* schedule) = 0;

  /// 799548F5-7078-444f-8646-B705C4053969
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
