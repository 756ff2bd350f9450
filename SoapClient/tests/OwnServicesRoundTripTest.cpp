// Round trips of the framework configuration, software update, script, diagnostic, recording schedule and
// NVR configuration proxies against our own services: SimDevice with the service plug-ins and their
// simulated managers, started by the test on loopback in a private network. Each call's outcome is pinned,
// refusals included: the runtime's of a plain request, and the services' where their messages and the
// proxies' disagree.
#include "ChildProcess.h"
#include "DiagnosticReportingProxy.h"
#include "NVRConfigurationProxy.h"
#include "RecordingScheduleProxy.h"
#include "ScriptControlProxy.h"
#include "SimLayouts.h"
#include "SoapTestSupport.h"
#include "SoftwareUpdateProxy.h"
#include "VarnoConfigurationProxy.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using soaptest::Text;
using soaptest::Value;

// The runtime's first port, free in a network of the test's own.
constexpr unsigned short kPort = 49152;
constexpr const char* kModel = "PeerModel";

struct Service {
  const char* name;
  const char* version;
};
constexpr Service kServices[] = {{"VarnoConfiguration", "1"}, {"SoftwareUpdate", "1"},
                                 {"ScriptControl", "1"},      {"DiagnosticReporting", "1"},
                                 {"RecordingSchedule", "2"},  {"NVRConfiguration", "1"}};

// The device of the six services, each at the control path its proxy's default endpoint names.
std::string Description() {
  std::string services;
  for (const Service& s : kServices) {
    const std::string id = std::string("urn:varno-com:serviceId:") + s.name + "-1";
    services += std::string("<service><serviceType>urn:schemas-varno-com:service:") + s.name + ":" +
                s.version + "</serviceType><serviceId>" + id +
                "</serviceId><SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/" + s.name +
                "-1</controlURL><eventSubURL>/event/" + id + "</eventSubURL></service>";
  }
  return std::string(
             "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
             "<major>1</major><minor>0</minor></specVersion><device><deviceType>"
             "urn:schemas-varno-com:device:SoapPeer:1</deviceType><friendlyName>SOAP peer</friendlyName>"
             "<manufacturer>Varno</manufacturer><modelName>") +
         kModel + "</modelName><modelNumber>7</modelNumber><UDN>uuid:soap-peer</UDN><serviceList>" +
         services + "</serviceList></device></root>\n";
}

// The types' library map, with the simulated hardware manager that the diagnostic service asks for.
std::string Libmap() {
  std::ifstream in(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml");
  std::stringstream text;
  text << in.rdbuf();
  std::string map = text.str();
  const std::string::size_type end = map.rfind("</libmap>");
  if (end == std::string::npos) return "";
  return map.insert(end, siminstall::kSimHalRow);
}

// Whether the device answers for its description: it registers that once its services have started (a
// device that requires signed messages refuses the unsigned request with 403 instead).
bool Described(unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET /Device.xml HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[512];
      ssize_t n = 0;
      while (reply.size() < 16 && (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return reply.rfind("HTTP/1.1 200", 0) == 0 || reply.rfind("HTTP/1.1 403", 0) == 0;
}

// The text between the first open in text and the close after it ("" when either is missing).
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::string::size_type start = text.find(open);
  if (start == std::string::npos) return "";
  const std::string::size_type end = text.find(close, start + open.size());
  return end == std::string::npos ? "" : text.substr(start + open.size(), end - start - open.size());
}

// What a call came back with: "0", or the code and the fault string, then, for the runtime's UPnP error,
// its code and description (a thrown result by its number: the rest of it names a log entry).
std::string Outcome(struct soap* proxy, int code) {
  if (code == SOAP_OK) return "0";
  std::string text = std::to_string(code);
  const char* const fault = soap_fault_string(proxy);
  if (fault != nullptr) text += std::string(" ") + fault;
  const char* const detail = soap_fault_detail(proxy);
  if (detail == nullptr) return text;
  const std::string upnp(detail);
  const std::string description = Between(upnp, "<errorDescription>", "</errorDescription>");
  const std::string thrown = Between(description, "&lt;eResult&gt;", "&lt;/eResult&gt;");
  return text + " " + Between(upnp, "<errorCode>", "</errorCode>") + " " +
         (thrown.empty() ? description : "eResult " + thrown);
}

struct Case {
  const char* name;
  std::function<std::string()> call;  // the outcome, and what the reply held
  std::string expected;
};

/// SimDevice with the six services and the simulations of the script, schedule and NVR managers, in a
/// device directory of its own, started on loopback with `environment` added; Up() once it answers.
class OwnDevice {
 public:
  explicit OwnDevice(const std::vector<std::string>& environment) {
    if (system("ip link set lo up") != 0) return;
    const std::string map = Libmap();
    if (map.empty()) return;
    m_dir.Write("Private/Libmap.xml", map);
    m_dir.Write("Public/Device.xml", Description());
    std::vector<std::string> env = environment;
    // A configured system manager that nobody answers: the start waits for none.
    env.emplace_back("VARNO_SM_NET_CONFIG=127.0.0.1:9");
    m_device = std::make_unique<servicestest::ChildProcess>(
        std::vector<std::string>{ZT_SIMDEVICE, "Public/Device.xml", "127.0.0.1", "schedule", "script", "nvr"},
        env, m_dir.Path());
    for (int i = 0; i < 600 && m_device->Started() && !m_up; ++i) {
      m_up = Described(kPort);
      if (!m_up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool Up() const { return m_up; }
  static std::string Url(const char* service) {
    return "http://127.0.0.1:" + std::to_string(kPort) + "/control/" + service + "-1";
  }

 private:
  zttest::TempDir m_dir{"soapdev"};
  std::unique_ptr<servicestest::ChildProcess> m_device;
  bool m_up = false;
};

// A bare "userID" header, as the proxies write it.
void InstallUser(struct soap* proxy, const char* user) {
  auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(proxy, sizeof(SOAP_ENV__Header)));
  header->userID = soap_strdup(proxy, user);
  header->frameworkHeader = false;
  proxy->header = header;
}

// Run inside a network namespace of its own, where the device may own the runtime's first port. Every
// operation of the six proxies that leaves the device running, in an order that finds what the earlier
// ones made; each outcome pinned.
TEST(OwnServicesTest, InsidePrivateNetwork) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by TheProxiesMeetOurOwnDevice";
  OwnDevice device({});
  ASSERT_TRUE(device.Up()) << "the device did not start";

  const std::string varnoUrl = OwnDevice::Url("VarnoConfiguration");
  VarnoConfigurationProxy varno;
  varno.soap_endpoint = varnoUrl.c_str();
  const std::string updateUrl = OwnDevice::Url("SoftwareUpdate");
  SoftwareUpdateProxy update;
  update.soap_endpoint = updateUrl.c_str();
  const std::string scriptUrl = OwnDevice::Url("ScriptControl");
  ScriptControlProxy script;
  script.soap_endpoint = scriptUrl.c_str();
  const std::string diagnosticUrl = OwnDevice::Url("DiagnosticReporting");
  DiagnosticReportingProxy diagnostics;
  diagnostics.soap_endpoint = diagnosticUrl.c_str();
  const std::string scheduleUrl = OwnDevice::Url("RecordingSchedule");
  RecordingScheduleProxy schedule;
  schedule.soap_endpoint = scheduleUrl.c_str();
  const std::string nvrUrl = OwnDevice::Url("NVRConfiguration");
  NVRConfigurationProxy nvr;
  nvr.soap_endpoint = nvrUrl.c_str();
  int pid = 0;  // the script's process, as ExecuteScript answers it
  const auto named = [](auto* request, const char* name) {
    request->scriptName = name;
    return request;
  };

  const std::vector<Case> cases = {
      {"VarnoConfiguration GetModelName",
       [&] {
         auto* r = soap_new__VarnoConfiguration__GetModelNameResponse(&varno);
         const std::string outcome =
             Outcome(&varno, varno.GetModelName(soap_new__VarnoConfiguration__GetModelName(&varno), r));
         return outcome + " " + r->modelName;
       },
       "0 PeerModel"},
      {"VarnoConfiguration GetModelNumber",
       [&] {
         auto* r = soap_new__VarnoConfiguration__GetModelNumberResponse(&varno);
         const std::string outcome =
             Outcome(&varno, varno.GetModelNumber(soap_new__VarnoConfiguration__GetModelNumber(&varno), r));
         return outcome + " " + r->modelNumber;
       },
       "0 7"},
      {"VarnoConfiguration GetLocation",
       [&] {
         auto* r = soap_new__VarnoConfiguration__GetLocationResponse(&varno);
         const std::string outcome =
             Outcome(&varno, varno.GetLocation(soap_new__VarnoConfiguration__GetLocation(&varno), r));
         return outcome + " " + r->location;
       },
       "0 http://127.0.0.1:49152/Device.xml"},
      {"VarnoConfiguration IsRegistered",
       [&] {
         auto* r = soap_new__VarnoConfiguration__IsRegisteredResponse(&varno);
         const std::string outcome =
             Outcome(&varno, varno.IsRegistered(soap_new__VarnoConfiguration__IsRegistered(&varno), r));
         return outcome + " " + std::to_string(r->isRegistered);
       },
       "0 0"},
      // The service writes "shutdownWatchdogTimeout" as seconds (600) and "dstChangeTime" as -1, where the
      // proxy reads booleans: the reply is refused as a type mismatch.
      {"VarnoConfiguration GetConfiguration",
       [&] {
         auto* r = soap_new__VarnoConfiguration__GetConfigurationResponse(&varno);
         return Outcome(&varno,
                        varno.GetConfiguration(soap_new__VarnoConfiguration__GetConfiguration(&varno), r));
       },
       "4"},
      // A configuration addressed to another model changes nothing; the device's own would reload and end
      // the run, as would Restart, ResetSynced and ResetSecurity for it.
      {"VarnoConfiguration SetConfiguration of another model",
       [&] {
         auto* r = soap_new__VarnoConfiguration__SetConfiguration(&varno);
         r->modelName = "OtherModel";
         r->varnoConfig = soap_new_VarnoConfiguration__VarnoConfig(&varno);
         r->varnoConfig->renewInterval = 1800;
         return Outcome(&varno, varno.SetConfiguration(
                                    r, soap_new__VarnoConfiguration__SetConfigurationResponse(&varno)));
       },
       "0"},
      // The proxy's four-part action version is no integer to the service, which refuses it (-15).
      {"VarnoConfiguration SetDescription",
       [&] {
         auto* r = soap_new__VarnoConfiguration__SetDescription(&varno);
         r->location = "http://127.0.0.1:9/description.xml";
         r->actionVersion = "1.0.0.1";
         return Outcome(
             &varno, varno.SetDescription(r, soap_new__VarnoConfiguration__SetDescriptionResponse(&varno)));
       },
       "12 UPnPError 500 eResult -15"},
      {"VarnoConfiguration ResetConfiguration",
       [&] {
         return Outcome(&varno, varno.ResetConfiguration(
                                    soap_new__VarnoConfiguration__ResetConfiguration(&varno),
                                    soap_new__VarnoConfiguration__ResetConfigurationResponse(&varno)));
       },
       "0"},
      {"VarnoConfiguration Restart of another model",
       [&] {
         auto* r = soap_new__VarnoConfiguration__Restart(&varno);
         r->modelName = "OtherModel";
         return Outcome(&varno, varno.Restart(r, soap_new__VarnoConfiguration__RestartResponse(&varno)));
       },
       "0"},
      {"VarnoConfiguration ResetSynced of another model",
       [&] {
         auto* r = soap_new__VarnoConfiguration__ResetSynced(&varno);
         r->modelName = "OtherModel";
         return Outcome(&varno,
                        varno.ResetSynced(r, soap_new__VarnoConfiguration__ResetSyncedResponse(&varno)));
       },
       "0"},
      {"VarnoConfiguration ResetSecurity of another model",
       [&] {
         auto* r = soap_new__VarnoConfiguration__ResetSecurity(&varno);
         r->modelName = "OtherModel";
         return Outcome(&varno,
                        varno.ResetSecurity(r, soap_new__VarnoConfiguration__ResetSecurityResponse(&varno)));
       },
       "0"},
      // The service's catalog carries no model name or package version: those stay empty.
      {"SoftwareUpdate GetModules",
       [&] {
         auto* r = soap_new__SoftwareUpdate__GetModulesResponse(&update);
         const std::string outcome =
             Outcome(&update, update.GetModules(soap_new__SoftwareUpdate__GetModules(&update), r));
         if (r->moduleCatalog == nullptr) return outcome + " none";
         return outcome + " [" + (r->moduleCatalog->modules != nullptr ? r->moduleCatalog->modules : "-") +
                "] [" + r->moduleCatalog->modelName + "] " + r->moduleCatalog->resultURL;
       },
       "0 [] [] http://127.0.0.1:49152/Manifest.xml"},
      // The service's own refusal of an update for another model (-1); its own model would start a download.
      {"SoftwareUpdate Update of another model",
       [&] {
         auto* r = soap_new__SoftwareUpdate__Update(&update);
         r->modelName = "OtherModel";
         r->manifestURL = "http://127.0.0.1:9/Manifest.xml";
         r->updateURL = "http://127.0.0.1:9/";
         r->backoffInterval = 1;
         return Outcome(&update, update.Update(r, soap_new__SoftwareUpdate__UpdateResponse(&update)));
       },
       "12 UPnPError 500 eResult -1"},
      // The runtime empties the unverified user id of the bare header: the script's owner is login 0, not 7.
      {"ScriptControl BeginScript under a bare user id",
       [&] {
         InstallUser(&script, "7");
         const int code = script.BeginScript(named(soap_new__ScriptControl__BeginScript(&script), "tour"),
                                             soap_new__ScriptControl__BeginScriptResponse(&script));
         script.header = nullptr;
         return Outcome(&script, code);
       },
       "0"},
      {"ScriptControl QueryScripts",
       [&] {
         auto* r = soap_new__ScriptControl__QueryScripts(&script);
         r->scriptQuery = soap_new_ScriptControl__ScriptQuery(&script);
         r->scriptQuery->name = Text(&script, "tour");
         r->scriptQuery->maxEntries = Value(&script, 20);
         auto* answer = soap_new__ScriptControl__QueryScriptsResponse(&script);
         const std::string outcome = Outcome(&script, script.QueryScripts(r, answer));
         if (answer->scriptList == nullptr || answer->scriptList->scripts == nullptr)
           return outcome + " none";
         std::string found;
         for (const auto* s : answer->scriptList->scripts->script)
           found += " " + s->name + " owner " + s->owner;
         return outcome + found;
       },
       "0 tour owner 0"},
      {"ScriptControl CancelScript",
       [&] {
         return Outcome(&script,
                        script.CancelScript(named(soap_new__ScriptControl__CancelScript(&script), "tour"),
                                            soap_new__ScriptControl__CancelScriptResponse(&script)));
       },
       "0"},
      {"ScriptControl UploadScript",
       [&] {
         auto* r = named(soap_new__ScriptControl__UploadScript(&script), "patrol");
         r->scriptURL = "http://127.0.0.1:9/patrol.js";
         r->timeOut = 5;
         r->overWrite = 1;
         auto* answer = soap_new__ScriptControl__UploadScriptResponse(&script);
         const std::string outcome = Outcome(&script, script.UploadScript(r, answer));
         return outcome + " id " + std::to_string(answer->scriptId);
       },
       "0 id 2"},
      {"ScriptControl EndScript",
       [&] {
         return Outcome(&script,
                        script.EndScript(named(soap_new__ScriptControl__EndScript(&script), "patrol"),
                                         soap_new__ScriptControl__EndScriptResponse(&script)));
       },
       "0"},
      {"ScriptControl DownloadScript",
       [&] {
         auto* answer = soap_new__ScriptControl__DownloadScriptResponse(&script);
         const std::string outcome =
             Outcome(&script, script.DownloadScript(
                                  named(soap_new__ScriptControl__DownloadScript(&script), "patrol"), answer));
         return outcome + " " + answer->scriptURL + " " + std::to_string(answer->timeOut);
       },
       "0 http://127.0.0.1:9/patrol.js 5"},
      {"ScriptControl SetScriptOwner",
       [&] {
         auto* r = named(soap_new__ScriptControl__SetScriptOwner(&script), "patrol");
         r->userId = 7;
         return Outcome(&script,
                        script.SetScriptOwner(r, soap_new__ScriptControl__SetScriptOwnerResponse(&script)));
       },
       "0"},
      {"ScriptControl ExecuteScript",
       [&] {
         auto* answer = soap_new__ScriptControl__ExecuteScriptResponse(&script);
         const std::string outcome = Outcome(
             &script,
             script.ExecuteScript(named(soap_new__ScriptControl__ExecuteScript(&script), "patrol"), answer));
         pid = answer->pid;
         return outcome + " pid " + std::to_string(pid);
       },
       "0 pid 100"},
      {"ScriptControl HaltScript",
       [&] {
         auto* r = soap_new__ScriptControl__HaltScript(&script);
         r->scriptName = Text(&script, "patrol");
         r->pid = Value(&script, pid);
         return Outcome(&script, script.HaltScript(r, soap_new__ScriptControl__HaltScriptResponse(&script)));
       },
       "0"},
      {"ScriptControl QueryActions",
       [&] {
         auto* r = soap_new__ScriptControl__QueryActions(&script);
         r->scriptActionList = soap_new_ScriptControl__ScriptActionList(&script);
         r->scriptActionList->actions = soap_new_ScriptControl__ScriptActions(&script);
         r->scriptActionList->maxEntries = Value(&script, 10);
         auto* answer = soap_new__ScriptControl__QueryActionsResponse(&script);
         return Outcome(&script, script.QueryActions(r, answer));
       },
       "0"},
      {"ScriptControl DeleteScript",
       [&] {
         return Outcome(&script,
                        script.DeleteScript(named(soap_new__ScriptControl__DeleteScript(&script), "patrol"),
                                            soap_new__ScriptControl__DeleteScriptResponse(&script)));
       },
       "0"},
      {"DiagnosticReporting GetRkDiagnostics",
       [&] {
         auto* r = soap_new__DiagnosticReporting__GetRkDiagnostics(&diagnostics);
         r->rkDiagQuery = soap_new_DiagnosticReporting__RKDiagQuery(&diagnostics);
         r->rkDiagQuery->entries = soap_new_DiagnosticReporting__RequestEntries(&diagnostics);
         r->rkDiagQuery->entries->entry.resize(1);
         r->rkDiagQuery->entries->entry[0].context = Text(&diagnostics, "");
         auto* answer = soap_new__DiagnosticReporting__GetRkDiagnosticsResponse(&diagnostics);
         const std::string outcome = Outcome(&diagnostics, diagnostics.GetRkDiagnostics(r, answer));
         return outcome + " " +
                (answer->rkDiagnostics != nullptr ? std::to_string(answer->rkDiagnostics->rkDiag.size())
                                                  : "-");
       },
       "0 0"},
      // The service's query needs a "context" on every entry, which the proxy writes only when set (-7).
      {"DiagnosticReporting GetRkDiagnostics, an entry without a context",
       [&] {
         auto* r = soap_new__DiagnosticReporting__GetRkDiagnostics(&diagnostics);
         r->rkDiagQuery = soap_new_DiagnosticReporting__RKDiagQuery(&diagnostics);
         r->rkDiagQuery->entries = soap_new_DiagnosticReporting__RequestEntries(&diagnostics);
         r->rkDiagQuery->entries->entry.resize(1);
         r->rkDiagQuery->entries->entry[0].__item = "fan";
         auto* answer = soap_new__DiagnosticReporting__GetRkDiagnosticsResponse(&diagnostics);
         const std::string outcome = Outcome(&diagnostics, diagnostics.GetRkDiagnostics(r, answer));
         return outcome + " " +
                (answer->rkDiagnostics != nullptr ? std::to_string(answer->rkDiagnostics->rkDiag.size())
                                                  : "-");
       },
       "12 UPnPError 500 eResult -7 -"},
      // The proxy sends the event as "scheduleQuery", the service reads "scheduleEntry" (-7).
      {"RecordingSchedule AddScheduleEntry",
       [&] {
         auto* r = soap_new__RecordingSchedule__AddScheduleEntry(&schedule);
         r->scheduleQuery = soap_new_RecordingSchedule__ScheduleEvent(&schedule);
         r->scheduleQuery->eventURI = "urn:varno-com:event:Motion";
         r->scheduleQuery->eventType = "motion";
         auto* answer = soap_new__RecordingSchedule__AddScheduleEntryResponse(&schedule);
         return Outcome(&schedule, schedule.AddScheduleEntry(r, answer));
       },
       "12 UPnPError 500 eResult -7"},
      // The proxy's "scheduleEntry" is an event; the service reads a whole entry from it and refuses (-7).
      {"RecordingSchedule ModifyScheduleEntry",
       [&] {
         auto* r = soap_new__RecordingSchedule__ModifyScheduleEntry(&schedule);
         r->scheduleEntry = soap_new_RecordingSchedule__ScheduleEvent(&schedule);
         r->scheduleEntry->eventURI = "urn:varno-com:event:Alarm";
         r->scheduleEntry->eventType = "alarm";
         return Outcome(&schedule,
                        schedule.ModifyScheduleEntry(
                            r, soap_new__RecordingSchedule__ModifyScheduleEntryResponse(&schedule)));
       },
       "12 UPnPError 500 eResult -7"},
      // The proxy sends the query as "scheduleEntry", the service reads "scheduleQuery" (-7).
      {"RecordingSchedule QuerySchedule",
       [&] {
         auto* r = soap_new__RecordingSchedule__QuerySchedule(&schedule);
         r->scheduleEntry = soap_new_RecordingSchedule__ScheduleQuery(&schedule);
         r->scheduleEntry->maxEntries = Value(&schedule, 10);
         auto* answer = soap_new__RecordingSchedule__QueryScheduleResponse(&schedule);
         return Outcome(&schedule, schedule.QuerySchedule(r, answer));
       },
       "12 UPnPError 500 eResult -7"},
      // No entry 1: nothing could be added (the simulation's refusal, -7).
      {"RecordingSchedule DeleteScheduleEntry",
       [&] {
         auto* r = soap_new__RecordingSchedule__DeleteScheduleEntry(&schedule);
         r->entryNumber = 1;
         return Outcome(&schedule,
                        schedule.DeleteScheduleEntry(
                            r, soap_new__RecordingSchedule__DeleteScheduleEntryResponse(&schedule)));
       },
       "12 UPnPError 500 eResult -7"},
      // The proxy names the group "group", the service reads "groupID" (-7).
      {"RecordingSchedule DeleteScheduleEntryGroup",
       [&] {
         auto* r = soap_new__RecordingSchedule__DeleteScheduleEntryGroup(&schedule);
         r->group = "night";
         return Outcome(&schedule,
                        schedule.DeleteScheduleEntryGroup(
                            r, soap_new__RecordingSchedule__DeleteScheduleEntryGroupResponse(&schedule)));
       },
       "12 UPnPError 500 eResult -7"},
      {"RecordingSchedule DeleteAllScheduleEntries",
       [&] {
         return Outcome(&schedule,
                        schedule.DeleteAllScheduleEntries(
                            soap_new__RecordingSchedule__DeleteAllScheduleEntries(&schedule),
                            soap_new__RecordingSchedule__DeleteAllScheduleEntriesResponse(&schedule)));
       },
       "0"},
      // The four-part SOAP action of the schedule and NVR proxies is accepted.
      {"RecordingSchedule GetActiveSessions",
       [&] {
         auto* answer = soap_new__RecordingSchedule__GetActiveSessionsResponse(&schedule);
         const std::string outcome = Outcome(
             &schedule,
             schedule.GetActiveSessions(soap_new__RecordingSchedule__GetActiveSessions(&schedule), answer));
         return outcome + " " + std::to_string(answer->activeSessions) + "/" +
                std::to_string(answer->maxSessions);
       },
       "0 0/0"},
      {"RecordingSchedule GetActiveSessionIds",
       [&] {
         auto* answer = soap_new__RecordingSchedule__GetActiveSessionIdsResponse(&schedule);
         const std::string outcome =
             Outcome(&schedule, schedule.GetActiveSessionIds(
                                    soap_new__RecordingSchedule__GetActiveSessionIds(&schedule), answer));
         return outcome + (answer->sessionIds != nullptr
                               ? " " + std::to_string(answer->sessionIds->session.size())
                               : " none");
       },
       "0 0"},
      // The service answers "channelsUsed" and "numChannels"; the proxy finds no "channels".
      {"RecordingSchedule GetChannelsUsed",
       [&] {
         auto* answer = soap_new__RecordingSchedule__GetChannelsUsedResponse(&schedule);
         const std::string outcome = Outcome(
             &schedule,
             schedule.GetChannelsUsed(soap_new__RecordingSchedule__GetChannelsUsed(&schedule), answer));
         return outcome + (answer->channels != nullptr
                               ? " " + std::to_string(answer->channels->channel.size())
                               : " none");
       },
       "0 none"},
      // The simulation holds no session "s-1" (-7).
      {"RecordingSchedule GetSessionParameters",
       [&] {
         auto* r = soap_new__RecordingSchedule__GetSessionParameters(&schedule);
         r->sessionId = "s-1";
         auto* answer = soap_new__RecordingSchedule__GetSessionParametersResponse(&schedule);
         return Outcome(&schedule, schedule.GetSessionParameters(r, answer));
       },
       "12 UPnPError 500 eResult -7"},
      {"NVRConfiguration SetConfiguration",
       [&] {
         auto* r = soap_new__NVRConfiguration__SetConfiguration(&nvr);
         r->nvrConfig = soap_new_NVRConfiguration__NVRConfig(&nvr);
         r->nvrConfig->estimatedStorageTime = 720;
         r->nvrConfig->pruningEnabled = true;
         return Outcome(&nvr,
                        nvr.SetConfiguration(r, soap_new__NVRConfiguration__SetConfigurationResponse(&nvr)));
       },
       "0"},
      {"NVRConfiguration GetConfiguration",
       [&] {
         auto* answer = soap_new__NVRConfiguration__GetConfigurationResponse(&nvr);
         const std::string outcome = Outcome(&nvr, nvr.GetConfiguration(nullptr, answer));
         return outcome + (answer->nvrConfig != nullptr
                               ? " storage " + std::to_string(answer->nvrConfig->estimatedStorageTime)
                               : " none");
       },
       "0 storage 720"},
      // The service's action is "Identify", and it has no GetStats: both unknown to it.
      {"NVRConfiguration Identity",
       [&] {
         return Outcome(&nvr, nvr.Identity(soap_new__NVRConfiguration__Identity(&nvr),
                                           soap_new__NVRConfiguration__IdentityResponse(&nvr)));
       },
       "12 UPnPError 401 Invalid Action"},
      {"NVRConfiguration GetStats",
       [&] {
         return Outcome(&nvr, nvr.GetStats(soap_new__NVRConfiguration__GetStats(&nvr),
                                           soap_new__NVRConfiguration__GetStatsResponse(&nvr)));
       },
       "12 UPnPError 401 Invalid Action"},
      {"NVRConfiguration ResetConfiguration",
       [&] {
         return Outcome(&nvr,
                        nvr.ResetConfiguration(soap_new__NVRConfiguration__ResetConfiguration(&nvr),
                                               soap_new__NVRConfiguration__ResetConfigurationResponse(&nvr)));
       },
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.expected);
  }
}

// Run inside a network namespace of its own: a device that requires every message to be validated
// refuses the proxies' unsigned requests.
TEST(OwnServicesTest, UnsignedInsidePrivateNetwork) {
  if (!zttest::InPrivateNetwork())
    GTEST_SKIP() << "run by AnUnsignedRequestIsRefusedWhereValidationIsRequired";
  OwnDevice device({"VARNO_SECURITY_REQUIRED_MODE=1"});
  ASSERT_TRUE(device.Up()) << "the device did not start";
  const std::string url = OwnDevice::Url("VarnoConfiguration");
  VarnoConfigurationProxy varno;
  varno.soap_endpoint = url.c_str();
  auto* r = soap_new__VarnoConfiguration__GetModelNameResponse(&varno);
  EXPECT_EQ(Outcome(&varno, varno.GetModelName(soap_new__VarnoConfiguration__GetModelName(&varno), r)),
            "403 HTTP Error");
}

TEST(OwnServicesTest, AnUnsignedRequestIsRefusedWhereValidationIsRequired) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork("OwnServicesTest.UnsignedInsidePrivateNetwork", &output)) << output;
}

TEST(OwnServicesTest, TheProxiesMeetOurOwnDevice) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork("OwnServicesTest.InsidePrivateNetwork", &output)) << output;
}

}  // namespace
