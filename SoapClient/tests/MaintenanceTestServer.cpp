// The services behind the event, log and maintenance proxies as a caller meets them: fixed answers, a
// record of every call with its SOAP action, and a scripted fault when a test asks for one.
#include "ztmntH.h"

#include "MaintenanceTestServer.h"
#include "SoapTestServer.h"

#include <mutex>

namespace soaptest {

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::string g_script;

// Records the call with its action; answers the scripted fault when there is one.
int Answer(struct soap* context, const std::string& call) {
  std::string script;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.push_back(call + " @" + (context->action != nullptr ? context->action : ""));
    script = g_script;
  }
  if (script.empty()) return SOAP_OK;
  if (script == kForeignBody) return SendForeignBody(context);
  return soap_receiver_fault(context, "Refused", script.c_str());
}

std::string* Text(struct soap* context, const char* text) {
  auto* value = ztmnt::soap_new_std__string(context);
  *value = text;
  return value;
}

template <class T>
T* Value(struct soap* context, T value) {
  T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
  *p = value;
  return p;
}

template <class T>
std::string Shown(const T* value) {
  return value == nullptr ? "-" : std::to_string(*value);
}
std::string Shown(const std::string* value) { return value == nullptr ? "-" : *value; }

}  // namespace

std::vector<std::string> MaintenanceCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ScriptMaintenance(const std::string& script) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_script = script;
}

int ServeMaintenance(struct soap* context) { return ztmnt::soap_serve(context); }

}  // namespace soaptest

namespace ztmnt {

using soaptest::Answer;
using soaptest::Shown;
using soaptest::Text;
using soaptest::Value;

// Event arbitration.

int __EventArbitration__SubscribeToEvent(struct soap* context, _EventArbitration__SubscribeToEvent* request,
                                         _EventArbitration__SubscribeToEventResponse& response) {
  response.arbiterSubscriptionID = Text(context, "sub-17");
  return Answer(context, "SubscribeToEvent " + Shown(request->callbackURL) + " " + Shown(request->eventURI) +
                             " " + Shown(request->duration) + " " + Shown(request->guaranteedDelivery));
}

int __EventArbitration__UnsubscribeFromEvent(struct soap* context,
                                             _EventArbitration__UnsubscribeFromEvent* request,
                                             _EventArbitration__UnsubscribeFromEventResponse&) {
  return Answer(context, "UnsubscribeFromEvent " + Shown(request->arbiterSubscriptionID));
}

int __EventArbitration__RenewSubscription(struct soap* context, _EventArbitration__RenewSubscription* request,
                                          _EventArbitration__RenewSubscriptionResponse&) {
  return Answer(
      context, "RenewSubscription " + Shown(request->duration) + " " + Shown(request->arbiterSubscriptionID));
}

// System log.

int __SystemLog__Query(struct soap* context, _SystemLog__Query* request,
                       _SystemLog__QueryResponse& response) {
  response.queryResults = soap_new_SystemLog__LogQueryResults(context);
  response.queryResults->pageHeader = soap_new_SystemLog__PageHeader(context);
  response.queryResults->pageHeader->ID = "q-1";
  response.queryResults->pageHeader->totalEntries = Value(context, 1);
  response.queryResults->messages = soap_new_SystemLog__Messages(context);
  response.queryResults->messages->logMessage = soap_new_SystemLog__LogMessage(context);
  response.queryResults->messages->logMessage->fileId = Text(context, "Msg");
  response.queryResults->messages->logMessage->identifier = Value(context, 2.5);
  const bool users = request->logQuery != nullptr && request->logQuery->users != nullptr;
  return Answer(context, "Query " +
                             (request->logQuery != nullptr ? request->logQuery->logID : std::string("-")) +
                             " " + (users ? request->logQuery->users->userName : std::string("-")));
}

int __SystemLog__Log(struct soap* context, _SystemLog__Log* request, _SystemLog__LogResponse& response) {
  response.logId = "log-9";
  const bool message = request->logEntry != nullptr && request->logEntry->logMessage != nullptr;
  return Answer(context,
                "Log " + (request->logEntry != nullptr ? request->logEntry->userName : std::string("-")) +
                    " " + (message ? Shown(request->logEntry->logMessage->identifier) : std::string("-")));
}

}  // namespace ztmnt

namespace ztmnt {

// Script control.

int __ScriptControl__BeginScript(struct soap* context, _ScriptControl__BeginScript* request,
                                 _ScriptControl__BeginScriptResponse&) {
  return Answer(context, "BeginScript " + request->scriptName);
}

int __ScriptControl__EndScript(struct soap* context, _ScriptControl__EndScript* request,
                               _ScriptControl__EndScriptResponse&) {
  return Answer(context, "EndScript " + request->scriptName);
}

int __ScriptControl__CancelScript(struct soap* context, _ScriptControl__CancelScript* request,
                                  _ScriptControl__CancelScriptResponse&) {
  return Answer(context, "CancelScript " + request->scriptName);
}

int __ScriptControl__DeleteScript(struct soap* context, _ScriptControl__DeleteScript* request,
                                  _ScriptControl__DeleteScriptResponse&) {
  return Answer(context, "DeleteScript " + request->scriptName);
}

int __ScriptControl__QueryScripts(struct soap* context, _ScriptControl__QueryScripts* request,
                                  _ScriptControl__QueryScriptsResponse& response) {
  response.scriptList = soap_new_ScriptControl__ScriptList(context);
  response.scriptList->scripts = soap_new_ScriptControl__Scripts(context);
  auto* script = soap_new_ScriptControl__Script(context);
  script->name = "tour";
  script->id = 4;
  script->owner = "7";
  script->pids = soap_new_ScriptControl__Pids(context);
  script->pids->pid = {"100", "101"};
  response.scriptList->scripts->script.push_back(script);
  response.scriptList->queryId = soap_new__ScriptControl__ScriptList_queryId(context);
  response.scriptList->queryId->__item = "q-5";
  response.scriptList->queryId->timeout = Value(context, 30);
  const bool owner = request->scriptQuery != nullptr && request->scriptQuery->owner != nullptr;
  return Answer(context,
                "QueryScripts owner=" + (owner ? Shown(request->scriptQuery->owner) : std::string("-")));
}

int __ScriptControl__ExecuteScript(struct soap* context, _ScriptControl__ExecuteScript* request,
                                   _ScriptControl__ExecuteScriptResponse& response) {
  response.pid = 100;
  return Answer(context, "ExecuteScript " + request->scriptName);
}

int __ScriptControl__HaltScript(struct soap* context, _ScriptControl__HaltScript* request,
                                _ScriptControl__HaltScriptResponse&) {
  return Answer(context, "HaltScript " + Shown(request->scriptName) + " " + Shown(request->pid));
}

int __ScriptControl__UploadScript(struct soap* context, _ScriptControl__UploadScript* request,
                                  _ScriptControl__UploadScriptResponse& response) {
  response.scriptId = 4;
  return Answer(context, "UploadScript " + request->scriptName + " " + request->scriptURL + " " +
                             std::to_string(request->timeOut) + " " + std::to_string(request->overWrite));
}

int __ScriptControl__DownloadScript(struct soap* context, _ScriptControl__DownloadScript* request,
                                    _ScriptControl__DownloadScriptResponse& response) {
  response.scriptURL = "http://127.0.0.1/scripts/tour";
  response.timeOut = 20;
  return Answer(context, "DownloadScript " + request->scriptName);
}

int __ScriptControl__SetScriptOwner(struct soap* context, _ScriptControl__SetScriptOwner* request,
                                    _ScriptControl__SetScriptOwnerResponse&) {
  return Answer(context, "SetScriptOwner " + request->scriptName + " " + std::to_string(request->userId));
}

int __ScriptControl__QueryActions(struct soap* context, _ScriptControl__QueryActions* request,
                                  _ScriptControl__QueryActionsResponse& response) {
  response.scriptActionList = soap_new_ScriptControl__ScriptActionList(context);
  response.scriptActionList->actions = soap_new_ScriptControl__ScriptActions(context);
  auto* action = soap_new_ScriptControl__ScriptAction(context);
  action->name = Text(context, "GotoPreset");
  action->arguments = soap_new_ScriptControl__Arguments(context);
  auto* argument = soap_new_ScriptControl__Argument(context);
  argument->name = "preset";
  argument->id = 1;
  argument->value = "3";
  action->arguments->argument.push_back(argument);
  response.scriptActionList->actions->scriptActions.push_back(action);
  const bool list = request->scriptActionList != nullptr;
  return Answer(context,
                "QueryActions " + (list ? Shown(request->scriptActionList->queryId) : std::string("-")));
}

// Software update.

int __SoftwareUpdate__Update(struct soap* context, _SoftwareUpdate__Update* request,
                             _SoftwareUpdate__UpdateResponse& response) {
  response.updating = 1;
  return Answer(context, "Update " + request->modelName + " " + request->manifestURL + " " +
                             request->updateURL + " " + std::to_string(request->backoffInterval));
}

int __SoftwareUpdate__GetModules(struct soap* context, _SoftwareUpdate__GetModules*,
                                 _SoftwareUpdate__GetModulesResponse& response) {
  response.moduleCatalog = soap_new_SoftwareUpdate__ModuleCatalog(context);
  response.moduleCatalog->modules = soap_strdup(context, "<module name=\"app\" version=\"2.1\"/>");
  response.moduleCatalog->modelName = "DX4000";
  response.moduleCatalog->packageVersion = "2.1";
  return Answer(context, "GetModules");
}

// Diagnostic reporting.

int __DiagnosticReporting__GetRkDiagnostics(struct soap* context,
                                            _DiagnosticReporting__GetRkDiagnostics* request,
                                            _DiagnosticReporting__GetRkDiagnosticsResponse& response) {
  std::string asked;
  if (request->rkDiagQuery != nullptr && request->rkDiagQuery->entries != nullptr) {
    for (const auto& entry : request->rkDiagQuery->entries->entry)
      asked += " " + entry.__item + "/" + Shown(entry.context);
  }
  response.rkDiagnostics = soap_new_DiagnosticReporting__rkDiagnostics(context);
  response.rkDiagnostics->rkDiag = {"fan=ok", "disk=warn"};
  return Answer(context, "GetRkDiagnostics" + asked);
}

}  // namespace ztmnt

namespace ztmnt {

// Recording schedule.

int __RecordingSchedule__AddScheduleEntry(struct soap* context, _RecordingSchedule__AddScheduleEntry* request,
                                          _RecordingSchedule__AddScheduleEntryResponse& response) {
  response.entryNumber = 12;
  const bool event = request->scheduleQuery != nullptr;
  return Answer(context, "AddScheduleEntry " + (event ? request->scheduleQuery->eventURI : std::string("-")));
}

int __RecordingSchedule__DeleteAllScheduleEntries(struct soap* context,
                                                  _RecordingSchedule__DeleteAllScheduleEntries*,
                                                  _RecordingSchedule__DeleteAllScheduleEntriesResponse&) {
  return Answer(context, "DeleteAllScheduleEntries");
}

int __RecordingSchedule__DeleteScheduleEntry(struct soap* context,
                                             _RecordingSchedule__DeleteScheduleEntry* request,
                                             _RecordingSchedule__DeleteScheduleEntryResponse&) {
  return Answer(context, "DeleteScheduleEntry " + std::to_string(request->entryNumber));
}

int __RecordingSchedule__DeleteScheduleEntryGroup(struct soap* context,
                                                  _RecordingSchedule__DeleteScheduleEntryGroup* request,
                                                  _RecordingSchedule__DeleteScheduleEntryGroupResponse&) {
  return Answer(context, "DeleteScheduleEntryGroup " + request->group);
}

int __RecordingSchedule__GetActiveSessionIds(struct soap* context, _RecordingSchedule__GetActiveSessionIds*,
                                             _RecordingSchedule__GetActiveSessionIdsResponse& response) {
  response.sessionIds = soap_new_RecordingSchedule__Sessions(context);
  response.sessionIds->session = {"s-1", "s-2"};
  return Answer(context, "GetActiveSessionIds");
}

int __RecordingSchedule__GetActiveSessions(struct soap* context, _RecordingSchedule__GetActiveSessions*,
                                           _RecordingSchedule__GetActiveSessionsResponse& response) {
  response.activeSessions = 2;
  response.maxSessions = 16;
  return Answer(context, "GetActiveSessions");
}

int __RecordingSchedule__GetChannelsUsed(struct soap* context, _RecordingSchedule__GetChannelsUsed*,
                                         _RecordingSchedule__GetChannelsUsedResponse& response) {
  response.channels = soap_new_RecordingSchedule__Channels(context);
  response.channels->channel = {1, 4};
  return Answer(context, "GetChannelsUsed");
}

int __RecordingSchedule__GetSessionParameters(struct soap* context,
                                              _RecordingSchedule__GetSessionParameters* request,
                                              _RecordingSchedule__GetSessionParametersResponse& response) {
  response.streamParameters = soap_new_RecordingSchedule__StreamParameters(context);
  response.streamParameters->preAlarmDurationInManualRecord = 5;
  response.streamParameters->streamSession = soap_new_RecordingSchedule__StreamSession(context);
  response.streamParameters->streamSession->iFrameOnly = 1;
  response.streamParameters->streamSession->secsPerIFrame = 4000000000U;
  response.streamParameters->streamSession->deletionPriority = "high";
  return Answer(context, "GetSessionParameters " + request->sessionId);
}

int __RecordingSchedule__ModifyScheduleEntry(struct soap* context,
                                             _RecordingSchedule__ModifyScheduleEntry* request,
                                             _RecordingSchedule__ModifyScheduleEntryResponse&) {
  const bool event = request->scheduleEntry != nullptr;
  return Answer(context,
                "ModifyScheduleEntry " + (event ? request->scheduleEntry->eventType : std::string("-")));
}

int __RecordingSchedule__QuerySchedule(struct soap* context, _RecordingSchedule__QuerySchedule* request,
                                       _RecordingSchedule__QueryScheduleResponse& response) {
  for (int number = 1; number <= 3; ++number) {
    auto* entry = soap_new_RecordingSchedule__ScheduleEntry(context);
    entry->entryNumber = Value(context, number);
    entry->scheduleType = Value(context, number == 2 ? RecordingSchedule__ScheduleType__Redundant
                                                     : RecordingSchedule__ScheduleType__Regular);
    response.scheduleEntrys.push_back(entry);
  }
  const bool group = request->scheduleEntry != nullptr && request->scheduleEntry->entryGroup != nullptr;
  return Answer(context, "QuerySchedule " + (group ? *request->scheduleEntry->entryGroup : std::string("-")));
}

}  // namespace ztmnt

namespace ztmnt {

// NVR configuration.

int __NVRConfiguration__GetConfiguration(struct soap* context, _NVRConfiguration__GetConfiguration* request,
                                         _NVRConfiguration__GetConfigurationResponse& response) {
  response.nvrConfig = soap_new_NVRConfiguration__NVRConfig(context);
  response.nvrConfig->estimatedStorageTime = 720;
  response.nvrConfig->pruningEnabled = true;
  response.nvrConfig->associationList = soap_new_NVRConfiguration__Associations(context);
  response.nvrConfig->associationList->session = {"a-1"};
  std::string content = request->__mixed != nullptr ? request->__mixed : "";
  for (const char* any : request->__any) content += any != nullptr ? any : "";
  return Answer(context, "GetConfiguration " + content);
}

int __NVRConfiguration__Identity(struct soap* context, _NVRConfiguration__Identity*,
                                 _NVRConfiguration__IdentityResponse& response) {
  response.identity = "nvr-1";
  return Answer(context, "Identity");
}

int __NVRConfiguration__SetConfiguration(struct soap* context, _NVRConfiguration__SetConfiguration* request,
                                         _NVRConfiguration__SetConfigurationResponse&) {
  const bool config = request->nvrConfig != nullptr;
  return Answer(context,
                "SetConfiguration " + (config ? std::to_string(request->nvrConfig->pruningDelay) : "-"));
}

int __NVRConfiguration__ResetConfiguration(struct soap* context, _NVRConfiguration__ResetConfiguration*,
                                           _NVRConfiguration__ResetConfigurationResponse&) {
  return Answer(context, "ResetConfiguration");
}

int __NVRConfiguration__GetStats(struct soap* context, _NVRConfiguration__GetStats*,
                                 _NVRConfiguration__GetStatsResponse& response) {
  response.identity = soap_new_NVRConfiguration__NVRStats(context);
  response.identity->friendlyName = "Recorder";
  response.identity->uptime = 3600;
  response.identity->isArbiter = true;
  return Answer(context, "GetStats");
}

// Framework configuration.

int __VarnoConfiguration__GetLocation(struct soap* context, _VarnoConfiguration__GetLocation*,
                                      _VarnoConfiguration__GetLocationResponse& response) {
  response.location = "http://127.0.0.1:49152/description.xml";
  return Answer(context, "GetLocation");
}

int __VarnoConfiguration__SetDescription(struct soap* context, _VarnoConfiguration__SetDescription* request,
                                         _VarnoConfiguration__SetDescriptionResponse&) {
  return Answer(context, "SetDescription " + request->location + " " + request->actionVersion);
}

int __VarnoConfiguration__SetConfiguration(struct soap* context,
                                           _VarnoConfiguration__SetConfiguration* request,
                                           _VarnoConfiguration__SetConfigurationResponse&) {
  const bool ssdp = request->varnoConfig != nullptr && request->varnoConfig->ssdp != nullptr;
  return Answer(context, "SetConfiguration " + request->modelName + " ssdp.ttl=" +
                             (ssdp ? Shown(request->varnoConfig->ssdp->ttl) : std::string("-")));
}

int __VarnoConfiguration__ResetConfiguration(struct soap* context, _VarnoConfiguration__ResetConfiguration*,
                                             _VarnoConfiguration__ResetConfigurationResponse&) {
  return Answer(context, "ResetConfiguration");
}

int __VarnoConfiguration__Restart(struct soap* context, _VarnoConfiguration__Restart* request,
                                  _VarnoConfiguration__RestartResponse&) {
  return Answer(context, "Restart " + request->modelName);
}

int __VarnoConfiguration__GetConfiguration(struct soap* context, _VarnoConfiguration__GetConfiguration*,
                                           _VarnoConfiguration__GetConfigurationResponse& response) {
  response.varnoConfig = soap_new_VarnoConfiguration__VarnoConfig(context);
  response.varnoConfig->renewInterval = 1800;
  response.varnoConfig->shutdownWatchdogTimeout = true;
  response.varnoConfig->ssdp = soap_new_VarnoConfiguration__SSDP(context);
  response.varnoConfig->ssdp->__item = "239.255.255.250:1900";
  response.varnoConfig->ssdp->ttl = Value(context, 4);
  response.varnoConfig->ssdp->search = Value(context, false);
  return Answer(context, "GetConfiguration");
}

int __VarnoConfiguration__GetModelName(struct soap* context, _VarnoConfiguration__GetModelName*,
                                       _VarnoConfiguration__GetModelNameResponse& response) {
  response.modelName = "DX4000";
  return Answer(context, "GetModelName");
}

int __VarnoConfiguration__GetModelNumber(struct soap* context, _VarnoConfiguration__GetModelNumber*,
                                         _VarnoConfiguration__GetModelNumberResponse& response) {
  response.modelNumber = "4000-2";
  return Answer(context, "GetModelNumber");
}

int __VarnoConfiguration__ResetSecurity(struct soap* context, _VarnoConfiguration__ResetSecurity* request,
                                        _VarnoConfiguration__ResetSecurityResponse&) {
  return Answer(context, "ResetSecurity " + request->modelName);
}

int __VarnoConfiguration__ResetSynced(struct soap* context, _VarnoConfiguration__ResetSynced* request,
                                      _VarnoConfiguration__ResetSyncedResponse&) {
  return Answer(context, "ResetSynced " + request->modelName);
}

int __VarnoConfiguration__IsRegistered(struct soap* context, _VarnoConfiguration__IsRegistered*,
                                       _VarnoConfiguration__IsRegisteredResponse& response) {
  response.isRegistered = 1;
  return Answer(context, "IsRegistered");
}

}  // namespace ztmnt

namespace ztmnt {

// Stream discovery and recorder registration.

int __StreamDiscovery__StreamQuery(struct soap* context, _StreamDiscovery__StreamQuery*,
                                   _StreamDiscovery__StreamQueryResponse& response) {
  response.connectionList = soap_new_StreamDiscovery__ConnectionList(context);
  auto* rtsp = soap_new_StreamDiscovery__ConnectionURL(context);
  rtsp->address = "rtsp://127.0.0.1/live";
  rtsp->transmission = Text(context, "unicast");
  for (int id = 1; id <= 3; ++id) {
    auto* stream = soap_new_StreamDiscovery__StreamID(context);
    stream->type = "video";
    stream->id = id;
    rtsp->stream.push_back(stream);
  }
  auto* bare = soap_new_StreamDiscovery__ConnectionURL(context);
  bare->mimeType = Text(context, "video/mp2t");
  response.connectionList->connectionURL = {rtsp, bare};
  return Answer(context, "StreamQuery");
}

int __RDX2200Registration__Register(struct soap* context, _RDX2200Registration__Register* request,
                                    _RDX2200Registration__RegisterResponse&) {
  return Answer(context, "Register " + request->newCameraUdn + " " + request->smIpAddress + " " +
                             request->ntpAddress + " " + Shown(request->ssdpNotifyPort));
}

}  // namespace ztmnt
