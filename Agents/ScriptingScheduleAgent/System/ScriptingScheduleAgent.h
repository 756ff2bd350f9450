// ScriptingScheduleAgent.h: the client of a device's ScriptingSchedule service: the scripts it runs at set
// times or on events.
#ifndef ZT_AGENTS_SCRIPTINGSCHEDULEAGENT_H
#define ZT_AGENTS_SCRIPTINGSCHEDULEAGENT_H

#include "System/IScriptingScheduleAgent.h"
#include "System/ServiceAgent.h"

#include <memory>
#include <string>

namespace AgentCommon {
class OwnFactory;
}

namespace SCRIPTING_SCHEDULE {

constexpr const char* SERVICE_TYPE = "ScriptingSchedule";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_ADD_SCHEDULE_ENTRY = "AddScheduleEntry";
constexpr const char* ACT_NAME_MODIFY_SCHEDULE_ENTRY = "ModifyScheduleEntry";
constexpr const char* ACT_NAME_DELETE_SCHEDULE_ENTRY = "DeleteScheduleEntry";
constexpr const char* ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES = "DeleteAllScheduleEntries";
constexpr const char* ACT_NAME_QUERY_SCHEDULE = "QuerySchedule";

constexpr const char* PAR_NAME_SCRIPT_SCHEDULE_ENTRY = "scriptScheduleEntry";
constexpr const char* PAR_NAME_ENTRY_ID = "entryId";
constexpr const char* PAR_NAME_SCRIPT_SCHEDULE_QUERY = "scriptScheduleQuery";
constexpr const char* PAR_NAME_SCRIPT_SCHEDULE = "scriptSchedule";

constexpr int OBJECT_ID_SCRIPT_SCHEDULE_ENTRY = 830;
constexpr int OBJECT_ID_SCRIPT_SCHEDULE = 820;

}  // namespace SCRIPTING_SCHEDULE

/// The agent of "urn:schemas-varno-com:service:ScriptingSchedule:1"
/// (plug-in "ScriptingScheduleAgent.so", entry "NewScriptingSchedule").
/// Class table: the 49 operations of ServiceAgent, then the ten action
/// methods in the order of IScriptingScheduleAgent.
///
/// Every call sends through the base with the caller's user id and the
/// time-out 15 s; the asynchronous forms add "asyncId" last and send nothing
/// while the agent is not started. Sink callbacks: see
/// IScriptingScheduleAsync.
class ScriptingScheduleAgent : public ServiceAgent, public IScriptingScheduleAgent {
 public:
  ScriptingScheduleAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  ~ScriptingScheduleAgent() override;
  ScriptingScheduleAgent(const ScriptingScheduleAgent&) = delete;
  ScriptingScheduleAgent& operator=(const ScriptingScheduleAgent&) = delete;

  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void Start() override;
  void Stop() override;
  /// -7 0x23007530 ("zentorrPtr", "ScriptingScheduleAgent::SetControlAsync")
  /// for a sink without IScriptingScheduleAsync; then the base's checks.
  void SetControlAsync(IZentorr* sink) override;
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void AddScheduleEntryAsync(ScriptScheduleEntry* entry) override;
  std::string AddScheduleEntrySync(ScriptScheduleEntry* entry) override;
  void ModifyScheduleEntryAsync(ScriptScheduleEntry* entry) override;
  std::string ModifyScheduleEntrySync(ScriptScheduleEntry* entry) override;
  void DeleteScheduleEntryAsync(std::string entryId) override;
  void DeleteScheduleEntrySync(std::string entryId) override;
  void DeleteAllScheduleEntriesAsync() override;
  void DeleteAllScheduleEntriesSync() override;
  void QueryScheduleAsync(ScriptScheduleQuery* query) override;
  void QueryScheduleSync(ScriptScheduleQuery* query, ScriptSchedule* schedule) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
