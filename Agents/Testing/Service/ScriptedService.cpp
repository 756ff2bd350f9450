// ScriptedService.cpp: the device-side services of the agents' test bench, answering from the script board.
#include "System/RkException.h"
#include "System/ScriptBoard.h"
#include "System/ScriptedRegistry.h"
#include "System/UserAndRoleModel.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrService.h"
#include "System/ZentorrURN.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"
#include "UpnpSdk.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

// Each plug-in entry at the end hands its service type to one factory, which checks the URN and
// creates a service object that differs from the others only in that type. Each action request is
// turned into a record, put on the shared script board, and answered from the row the board
// returns. Two types can fall back on a stateful model when the board has nothing for them: the
// device registry and the user-and-role model. The record has to be complete before it goes to the
// board, because tests read it from there. Holding and delaying block the thread that handles the
// request, and only then is an error, an exception or a reply sent.
extern char** environ;

namespace {

// ---- fetching a URL argument during the action ---------------------------------------------

// Well under the agent's 15 s action time-out, so a fetch that hangs ends
// before the agent gives up on the action.
constexpr int kFetchSeconds = 5;
// 1 << 20 is 1048576 bytes. The SDK fetch uses it twice, as a bound given to the open call and as
// a check in its own read loop.
constexpr size_t kFetchMaxBytes = 1 << 20;

// The body at `url` through the SDK layer's HTTP client.
std::string FetchWithSdk(const std::string& url) {
  UpnpHttpGetBounds bounds = {kFetchMaxBytes, 2, kFetchSeconds, nullptr, nullptr};
  void* handle = nullptr;
  char* contentType = nullptr;
  int length = 0;
  int status = 0;
  const int opened = UpnpOpenHttpGetEx(url.c_str(), &handle, &contentType, &length, &status, &bounds);
  // With no open handle there is nothing to read or close. The SDK's error code takes the place of
  // the HTTP status, and the body stays empty.
  if (opened != UPNP_E_SUCCESS) return "sdk " + std::to_string(opened) + " ";
  std::string body;
  char chunk[4096];
  for (;;) {
    // The read call takes the buffer's capacity in this variable and gives back the bytes read, so
    // it has to be set again on every round. Otherwise a short read would shrink all later ones.
    size_t size = sizeof chunk;
    if (UpnpReadHttpGet(handle, chunk, &size, kFetchSeconds) != UPNP_E_SUCCESS || size == 0) break;
    body.append(chunk, size);
    // Tested after the append, so the body can pass the limit by up to one chunk: at most 1048576
    // + 4096 = 1052672 bytes.
    if (body.size() > kFetchMaxBytes) break;
  }
  UpnpCloseHttpGet(handle);
  return "sdk " + std::to_string(status) + " " + body;
}

// The body at `url` through curl, an outside client of the server; empty
// when curl is not installed. The URL goes to curl as one argument, never
// through a shell.
std::string FetchWithCurl(const std::string& url) {
  if (access("/usr/bin/curl", X_OK) != 0) return std::string();
  int out[2];
  if (pipe(out) != 0) return "curl -1 ";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added: the pipe's write end becomes standard output
  // first, and only then are both original descriptors closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::string curl = "curl", silent = "-sf", limit = "--max-time", seconds = std::to_string(kFetchSeconds);
  // "*" makes curl bypass any proxy for every host, so proxy settings inherited through the
  // environment cannot divert the request. No shell is involved, so the asterisk reaches curl
  // unexpanded.
  std::string noProxy = "--noproxy", all = "*", target = url;
  // posix_spawn wants writable char pointers and a null at the end, which is why the arguments
  // live in named strings. Those strings must outlive the spawn call.
  char* argv[] = {&curl[0], &silent[0], &limit[0], &seconds[0], &noProxy[0], &all[0], &target[0], nullptr};
  pid_t pid = -1;
  // posix_spawn returns its error number directly instead of setting errno, so the result is kept
  // and tested again below.
  const int spawned = posix_spawn(&pid, "/usr/bin/curl", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end before reading. While any copy is open, read
  // never reports the end of the data and the loop below would hang after curl has exited.
  close(out[1]);
  std::string body;
  if (spawned == 0) {
    char chunk[4096];
    for (;;) {
      const ssize_t got = read(out[0], chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      body.append(chunk, static_cast<size_t>(got));
    }
  }
  // Closed before the wait: if reading stopped early on an error, a child still writing then fails
  // on the broken pipe instead of blocking on a full one while the parent waits for it.
  close(out[0]);
  int status = -1;
  if (spawned == 0) {
    // A signal can interrupt the wait, so it is repeated until the child is reaped. Otherwise it
    // would remain as a zombie and its status would be unknown.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // The exit status means something only after a normal exit. For example, a 404 under curl's -f
  // option exits with 22 and gives "curl 22 " with no body, while a successful fetch gives "curl 0
  // " and the body.
  const int code = spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return "curl " + std::to_string(code) + " " + body;
}

/// One service of any type the agents use: records each request on the
/// board and answers as its row says.
class ScriptedService : public ZentorrService {
 public:
  ScriptedService(ZentorrDevice* owner, const char* domain, const char* type, const char* version)
      : ZentorrService(owner, domain, type, version) {}

  // Nothing is evented here: a subscription is refused.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override { return 0; }

  // Builds the record, gets a row for it, lets the models fill in an answer, then applies the row
  // in a fixed order: hold, delay, error, reply. A row with an error code never sends its reply
  // arguments.
  int OnActionRequest(UpnpActionRequest& request) override {
    agenttest::Recorded seen;
    seen.type = GetType();
    seen.action = request.GetActionName();
    seen.userID = request.GetUserID();
    seen.ucn = request.GetUCN();
    XMLDocument document;
    request.GetRequestDocument(document);
    XMLElement action;
    XMLElement argument;
    const bool hasAction = document.GetFirstElement(action) != 0;
    if (hasAction) seen.ns = action.GetNamespaceURI();
    if (hasAction && action.GetFirstElement(argument) != 0) {
      for (;;) {
        // Arguments are stored without their namespace prefix, so tests and the name comparisons
        // below need not know which prefix the sender chose. The raw XML pushed next keeps the
        // prefix, and both lists grow together so that equal indexes mean the same argument.
        seen.args.emplace_back(LocalName(argument.GetElementName()), argument.GetElementValue());
        std::string printed;
        printed << argument;
        seen.raw.push_back(printed);
        XMLElement next;
        // The current element is the starting point for finding its sibling, so the result goes
        // into a separate object and is copied over only once found.
        if (action.GetNextElement(argument, next) == 0) break;
        argument = next;
      }
    }
    // The argument stays in the list as well. If it came more than once, the last value wins.
    for (const auto& arg : seen.args) {
      if (arg.first == "asyncId") {
        seen.hasAsyncId = true;
        seen.asyncId = arg.second;
      }
    }
    // A network display decoder fetches its configuration while it handles
    // the action that names it.
    if (seen.type == "WXRConfiguration") {
      for (const auto& arg : seen.args) {
        if (arg.first != "configURI") continue;
        // Both fetches finish before the record reaches the board, so a test that waits for the
        // record also finds the fetched lines. They run one after the other and delay the answer
        // by their combined time.
        seen.fetched.push_back(FetchWithSdk(arg.second));
        const std::string byCurl = FetchWithCurl(arg.second);
        // An empty string means curl is not installed, and then no line is recorded. A failed curl
        // run still gives a line, because its text always starts with "curl ".
        if (!byCurl.empty()) seen.fetched.push_back(byCurl);
      }
    }
    agenttest::ScriptBoard& board = agenttest::ScriptBoard::Instance();
    bool scripted = false;
    // This one call both records the request and picks the row, so it must be made exactly once
    // per action.
    agenttest::Row row = board.Take(seen, scripted);
    AnswerFromRegistry(seen, row);
    // The user-and-role service keeps a state of its own for what no script answers.
    if (!scripted && seen.type == "UserAndRole") {
      // Only a positive result is an error code. 0 means the reply was filled, and -1 means the
      // model is off, which leaves the row as it was and so gives an empty reply.
      const int error = agenttest::UserAndRoleModel::Instance().Answer(seen, row.reply);
      if (error > 0) row.upnpError = error;
    }
    // The hold comes before the delay, so a row with both waits for the release first and then for
    // its full delay.
    if (row.hold) board.WaitHeld();
    if (row.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(row.delayMs));
    if (row.upnpError != 0) {
      request.SetErrorCode(row.upnpError);
      // The error code is already set on the request when the exception leaves this method. The
      // error string below is set only when nothing is thrown.
      if (row.exceptionCode != 0) {
        // The runtime writes it into the fault's "exception" element.
        CRkException failure;
        failure.SetEResult(row.exceptionCode);
        throw failure;
      }
      request.SetErrorString("scripted failure");
      return 1;
    }
    request.CreateResponse(GetURN().c_str(), seen.action.c_str());
    for (const auto& arg : row.reply) request.AddResponseArgument(arg.first.c_str(), arg.second.c_str());
    return 1;
  }

 private:
  // The registry's state answers what the board has no row for, while the
  // registry is on.
  void AnswerFromRegistry(const agenttest::Recorded& seen, agenttest::Row& row) {
    // The row's content is tested, not whether a script supplied it. A row that carries only a
    // delay therefore still takes the registry's reply and keeps its delay.
    if (GetType() != "DeviceRegistry" || !row.reply.empty() || row.upnpError != 0 || row.hold) return;
    agenttest::ScriptedRegistry& registry = agenttest::ScriptedRegistry::Instance();
    if (!registry.IsOn()) return;
    agenttest::Arguments reply;
    int error = 0;
    // An action the registry does not know leaves the row untouched, so the caller sends an empty
    // reply.
    if (!registry.Answer(seen, reply, error)) return;
    row.reply = reply;
    row.upnpError = error;
  }

  // Cuts everything up to the first colon: "u:configURI" becomes "configURI", and a name without a
  // colon comes back unchanged.
  static std::string LocalName(const std::string& name) {
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  }
};

// Shared body of all the plug-in entries. The output pointer is cleared as soon as it is known to
// be valid, so each later failure leaves the caller with null and a result code that tells the
// cause.
int NewScripted(ZentorrDevice* owner, const char* urn, ZentorrService** out, const char* type) {
  if (out == nullptr || urn == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  std::string domain, kind, asked, version;
  if (ZentorrURN::ParseURN(urn, domain, kind, asked, version) != ZT_RESULT::kOk) return ZT_RESULT::kBadUrn;
  // The whole type name must match, including case. Domain and version are not checked but passed
  // on to the service as the URN gave them.
  if (asked != type) return ZT_RESULT::kOtherType;
  ScriptedService* service =
      new (std::nothrow) ScriptedService(owner, domain.c_str(), asked.c_str(), version.c_str());
  // The nothrow form of new gives null when memory runs out, so that failure goes back as a result
  // code and not as an exception through the plug-in entry.
  if (service == nullptr) return ZT_RESULT::kAllocFailed;
  *out = service;
  return ZT_RESULT::kOk;
}

}  // namespace

// One entry per service type the agents use.
ZT_PLUGIN_ENTRY int NewLensControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  // The literal is all that sets one entry apart from the next. Supporting another service type
  // takes a new entry of this shape, with the type spelled as it stands in the URN.
  return NewScripted(owner, urn, out, "LensControl");
}

ZT_PLUGIN_ENTRY int NewCameraConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "CameraConfiguration");
}

ZT_PLUGIN_ENTRY int NewKey(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "Key");
}

ZT_PLUGIN_ENTRY int NewSystemManagerLocator(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "SystemManagerLocator");
}

ZT_PLUGIN_ENTRY int NewSyncEvent(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "SyncEvent");
}

ZT_PLUGIN_ENTRY int NewVideoOutput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "VideoOutput");
}

ZT_PLUGIN_ENTRY int NewAudioOutput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AudioOutput");
}

ZT_PLUGIN_ENTRY int NewVideoInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "VideoInput");
}

ZT_PLUGIN_ENTRY int NewAudioInput(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AudioInput");
}

ZT_PLUGIN_ENTRY int NewStreamControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "StreamControl");
}

ZT_PLUGIN_ENTRY int NewPositioningControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "PositioningControl");
}

ZT_PLUGIN_ENTRY int NewScriptControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "ScriptControl");
}

ZT_PLUGIN_ENTRY int NewMonitorConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "MonitorConfiguration");
}

ZT_PLUGIN_ENTRY int NewVarnoConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "VarnoConfiguration");
}

ZT_PLUGIN_ENTRY int NewEncoderConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "EncoderConfiguration");
}

ZT_PLUGIN_ENTRY int NewDecoderConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "DecoderConfiguration");
}

ZT_PLUGIN_ENTRY int NewAlarmRelayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AlarmRelayConfiguration");
}

ZT_PLUGIN_ENTRY int NewNVRConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "NVRConfiguration");
}

ZT_PLUGIN_ENTRY int NewQVRInformation(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "QVRInformation");
}

// The decoder-display configuration, presentation address and storage
// control services.
ZT_PLUGIN_ENTRY int NewWXRConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  // This type name is also compared in OnActionRequest, where it turns on the fetching of
  // "configURI". The two spellings have to stay the same.
  return NewScripted(owner, urn, out, "WXRConfiguration");
}

ZT_PLUGIN_ENTRY int NewWirelessConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "WirelessConfiguration");
}

ZT_PLUGIN_ENTRY int NewGatewayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "GatewayConfiguration");
}

ZT_PLUGIN_ENTRY int NewQVRControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "QVRControl");
}

ZT_PLUGIN_ENTRY int NewMVSControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "MVSControl");
}

ZT_PLUGIN_ENTRY int NewDeviceRegistry(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  // AnswerFromRegistry compares against this same name. If they differed, the registry's state
  // would never be consulted and unscripted actions would get empty replies.
  return NewScripted(owner, urn, out, "DeviceRegistry");
}

ZT_PLUGIN_ENTRY int NewRelayControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "RelayControl");
}

ZT_PLUGIN_ENTRY int NewRelayArrayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "RelayArrayConfiguration");
}

ZT_PLUGIN_ENTRY int NewMenuControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "MenuControl");
}

ZT_PLUGIN_ENTRY int NewAlarmControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AlarmControl");
}

ZT_PLUGIN_ENTRY int NewAlarmArrayConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "AlarmArrayConfiguration");
}

ZT_PLUGIN_ENTRY int NewMotionDetection(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "MotionDetection");
}

ZT_PLUGIN_ENTRY int NewCombinedEventConfiguration(ZentorrDevice* owner, const char* urn,
                                                  ZentorrService** out) {
  return NewScripted(owner, urn, out, "CombinedEventConfiguration");
}

ZT_PLUGIN_ENTRY int NewVideoAnalytics(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "VideoAnalytics");
}

ZT_PLUGIN_ENTRY int NewEventArbitration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "EventArbitration");
}

ZT_PLUGIN_ENTRY int NewSystemLog(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "SystemLog");
}

ZT_PLUGIN_ENTRY int NewDiagnosticReporting(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "DiagnosticReporting");
}

ZT_PLUGIN_ENTRY int NewRecordingSchedule(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "RecordingSchedule");
}

ZT_PLUGIN_ENTRY int NewScriptingSchedule(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "ScriptingSchedule");
}

ZT_PLUGIN_ENTRY int NewEventLogging(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return NewScripted(owner, urn, out, "EventLogging");
}

ZT_PLUGIN_ENTRY int NewUserAndRole(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  // The same name in OnActionRequest selects the user-and-role model for unscripted actions, so a
  // change here needs the same change there.
  return NewScripted(owner, urn, out, "UserAndRole");
}
