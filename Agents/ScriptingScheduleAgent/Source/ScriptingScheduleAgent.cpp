// ScriptingScheduleAgent.cpp: the scripting-schedule agent's actions, sink check and reply dispatch.
#include "System/ScriptingScheduleAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IScriptingScheduleAsync.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ScriptScheduleQuery.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace SCRIPTING_SCHEDULE;

namespace {

constexpr const char* kSrc = "Source/ScriptingScheduleAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools, asynchronous method first; each
// method uses one line for both foreign cases.
constexpr unsigned kLineSetControlAsync = 116;
constexpr unsigned kLineAddAsync = 159;
constexpr unsigned kLineAddSync = 179;
constexpr unsigned kLineModifyAsync = 197;
constexpr unsigned kLineModifySync = 216;
constexpr unsigned kLineDeleteAsync = 234;
constexpr unsigned kLineDeleteSync = 249;
constexpr unsigned kLineAllAsync = 266;
constexpr unsigned kLineAllSync = 280;
constexpr unsigned kLineQueryAsync = 298;
constexpr unsigned kLineQuerySync = 315;

void AddEntry(UpnpActionRequest& request, ScriptScheduleEntry* entry) {
  request.AddRequestArgument(PAR_NAME_SCRIPT_SCHEDULE_ENTRY, XmlOf(entry));
}

/// Adding and modifying send the same and read the identifier back.
std::string EntrySync(ScriptingScheduleAgent& agent, const char* action, ScriptScheduleEntry* entry) {
  AgentRequest request(agent, action);
  AddEntry(*request, entry);
  SendBaseSync(agent, *request, kTimeout);
  std::string entryId;
  request->GetResponseArgument(PAR_NAME_ENTRY_ID, entryId);
  return entryId;
}

void EntryAsync(ScriptingScheduleAgent& agent, const char* action, ScriptScheduleEntry* entry) {
  AgentRequest request(agent, action);
  AddEntry(*request, entry);
  SendBaseAsync(agent, *request, kTimeout);
}

}  // namespace

ScriptingScheduleAgent::ScriptingScheduleAgent(DeviceAgent* owner, const char* domain, const char* type,
                                               const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

ScriptingScheduleAgent::~ScriptingScheduleAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT ScriptingScheduleAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IScriptingScheduleAgent::Guid(), static_cast<IScriptingScheduleAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void ScriptingScheduleAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void ScriptingScheduleAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* ScriptingScheduleAgent::GetFactory() { return m_factory->Hold(); }

void ScriptingScheduleAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IScriptingScheduleAsync::Guid(), "ScriptingScheduleAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void ScriptingScheduleAgent::AddScheduleEntryAsync(ScriptScheduleEntry* entry) {
  Rethrow(kSrc, kLineAddAsync, [&] { EntryAsync(*this, ACT_NAME_ADD_SCHEDULE_ENTRY, entry); });
}

std::string ScriptingScheduleAgent::AddScheduleEntrySync(ScriptScheduleEntry* entry) {
  std::string entryId;
  Rethrow(kSrc, kLineAddSync, [&] { entryId = EntrySync(*this, ACT_NAME_ADD_SCHEDULE_ENTRY, entry); });
  return entryId;
}

void ScriptingScheduleAgent::ModifyScheduleEntryAsync(ScriptScheduleEntry* entry) {
  Rethrow(kSrc, kLineModifyAsync, [&] { EntryAsync(*this, ACT_NAME_MODIFY_SCHEDULE_ENTRY, entry); });
}

std::string ScriptingScheduleAgent::ModifyScheduleEntrySync(ScriptScheduleEntry* entry) {
  std::string entryId;
  Rethrow(kSrc, kLineModifySync, [&] { entryId = EntrySync(*this, ACT_NAME_MODIFY_SCHEDULE_ENTRY, entry); });
  return entryId;
}

void ScriptingScheduleAgent::DeleteScheduleEntryAsync(std::string entryId) {
  Rethrow(kSrc, kLineDeleteAsync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_SCHEDULE_ENTRY);
    request->AddRequestArgument(PAR_NAME_ENTRY_ID, entryId.c_str());
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void ScriptingScheduleAgent::DeleteScheduleEntrySync(std::string entryId) {
  Rethrow(kSrc, kLineDeleteSync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_SCHEDULE_ENTRY);
    request->AddRequestArgument(PAR_NAME_ENTRY_ID, entryId.c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void ScriptingScheduleAgent::DeleteAllScheduleEntriesAsync() {
  Rethrow(kSrc, kLineAllAsync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES);
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void ScriptingScheduleAgent::DeleteAllScheduleEntriesSync() {
  Rethrow(kSrc, kLineAllSync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES);
    SendBaseSync(*this, *request, kTimeout);
  });
}

void ScriptingScheduleAgent::QueryScheduleAsync(ScriptScheduleQuery* query) {
  Rethrow(kSrc, kLineQueryAsync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_SCHEDULE);
    request->AddRequestArgument(PAR_NAME_SCRIPT_SCHEDULE_QUERY, XmlOf(query));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void ScriptingScheduleAgent::QueryScheduleSync(ScriptScheduleQuery* query, ScriptSchedule* schedule) {
  Rethrow(kSrc, kLineQuerySync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_SCHEDULE);
    request->AddRequestArgument(PAR_NAME_SCRIPT_SCHEDULE_QUERY, XmlOf(query));
    SendBaseSync(*this, *request, kTimeout);
    if (schedule != nullptr) request->GetResponseArgument(PAR_NAME_SCRIPT_SCHEDULE, XmlOf(schedule));
  });
}

void ScriptingScheduleAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IScriptingScheduleAsync>(
      *this, GetAgentLock(), response, static_cast<int>(IScriptingScheduleAsync::kInterfaceId),
      [&](const std::string& action, IScriptingScheduleAsync* sink) {
        const bool adding = action == ACT_NAME_ADD_SCHEDULE_ENTRY;
        if (adding || action == ACT_NAME_MODIFY_SCHEDULE_ENTRY) {
          std::string entryId;
          std::string controlURL;
          response.GetResponseArgument(PAR_NAME_ENTRY_ID, entryId);
          response.GetControlURL(controlURL);
          ReplyValue value(m_factory->NewValue(OBJECT_ID_SCRIPT_SCHEDULE_ENTRY,
                                               "ScriptingScheduleAgent::OnActionResponse",
                                               adding ? kLineAddAsync : kLineModifyAsync, kSrc));
          ScriptScheduleEntry* entry = ValueAs<ScriptScheduleEntry>(value.Get());
          // The entry as it was sent, read back from the request.
          if (entry != nullptr) response.GetRequestArgument(PAR_NAME_SCRIPT_SCHEDULE_ENTRY, XmlOf(entry));
          if (adding) {
            sink->OnAddScheduleEntryAsync(entry, entryId, controlURL);
          } else {
            sink->OnModifyScheduleEntryAsync(entry, entryId, controlURL);
          }
        } else if (action == ACT_NAME_DELETE_SCHEDULE_ENTRY) {
          sink->OnDeleteScheduleEntryAsync();
        } else if (action == ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES) {
          sink->OnDeleteAllScheduleEntriesAsync();
        } else if (action == ACT_NAME_QUERY_SCHEDULE) {
          ReplyValue value(m_factory->NewValue(
              OBJECT_ID_SCRIPT_SCHEDULE, "ScriptingScheduleAgent::OnActionResponse", kLineQueryAsync, kSrc));
          ScriptSchedule* schedule = ValueAs<ScriptSchedule>(value.Get());
          if (schedule != nullptr) response.GetResponseArgument(PAR_NAME_SCRIPT_SCHEDULE, XmlOf(schedule));
          sink->OnQueryScheduleAsync(schedule);
        }
      });
}
