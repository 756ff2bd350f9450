// ScriptControl.cpp: the script control service and its entry.
#include "ScriptControl.h"

#include "System/IScriptControlManager.h"
#include "System/RkStrToNum.h"
#include "System/ScriptActionList.h"
#include "System/ScriptList.h"
#include "System/ScriptQuery.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZtPluginEntry.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

using namespace SCRIPT_CONTROL;

namespace {

constexpr const char* kSource = "Source/ScriptControl";
constexpr const char* kFunction = "ScriptControl::OnActionRequest";
constexpr unsigned kLineNoServiceManager = 94;
constexpr unsigned kLineNoManager = 100;
constexpr unsigned kLineLoginId = 107;
constexpr unsigned kLineBegin = 114;
constexpr unsigned kLineEnd = 121;
constexpr unsigned kLineCancel = 128;
constexpr unsigned kLineDelete = 135;
constexpr unsigned kLineQuery = 145;
constexpr unsigned kLineExecute = 156;
constexpr unsigned kLineHalt = 168;
constexpr unsigned kLineUploadName = 181;
constexpr unsigned kLineUploadDescription = 183;
constexpr unsigned kLineUploadUrl = 185;
constexpr unsigned kLineDownload = 200;
constexpr unsigned kLineSetOwner = 211;
constexpr unsigned kLineActions = 222;
constexpr unsigned kLineSubscription = 239;
constexpr int kScriptQueryId = 740;
constexpr int kScriptListId = 720;
constexpr int kScriptActionListId = 800;

// The login id of the request's user id, which the device runtime keeps
// only when it verified the request for that user (an unverified one
// arrives empty, and empty is 0). Decimal with leading blanks and a sign;
// anything after the number, or a number outside the signed 32-bit range,
// is refused.
int LoginId(UpnpActionRequest& request) {
  const std::string text = request.GetUserID();
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(start, &end, 10);
  const bool outOfRange = errno == ERANGE || value < INT_MIN || value > INT_MAX;
  if (*end != '\0' || outOfRange) svcframe::ThrowBadObject("loginId", kFunction, kLineLoginId, kSource);
  return static_cast<int>(value);
}

}  // namespace

ScriptControl::ScriptControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int ScriptControl::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<IScriptControlManager*>(svcframe::QueryManager(
      scope.Get(), IScriptControlManager::kInterfaceId, "IScriptControlManager", kSource, kLineNoManager));
  // Before the name is compared: an unknown action with a bad user id fails too.
  const int login = LoginId(request);
  const auto text = [&request](const char* name, unsigned line) {
    return svcframe::RequiredText(request, name, kFunction, line, kSource);
  };
  if (action == ACT_NAME_BEGIN_SCRIPT) {
    manager->BeginScript(this, text(PAR_NAME_SCRIPT_NAME, kLineBegin).c_str(), login);
  } else if (action == ACT_NAME_END_SCRIPT) {
    manager->EndScript(this, text(PAR_NAME_SCRIPT_NAME, kLineEnd).c_str(), login);
  } else if (action == ACT_NAME_CANCEL_SCRIPT) {
    manager->CancelScript(this, text(PAR_NAME_SCRIPT_NAME, kLineCancel).c_str(), login);
  } else if (action == ACT_NAME_DELETE_SCRIPT) {
    manager->DeleteScript(this, text(PAR_NAME_SCRIPT_NAME, kLineDelete).c_str(), login);
  } else if (action == ACT_NAME_QUERY_SCRIPTS) {
    svcframe::ValueObject query(kScriptQueryId);
    query.Read(request, PAR_NAME_SCRIPT_QUERY, kFunction, kLineQuery, kSource);
    svcframe::ValueObject list(kScriptListId);
    manager->QueryScripts(this, query.As<ScriptQuery>(), list.As<ScriptList>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_SCRIPT_LIST, list.Xml());
  } else if (action == ACT_NAME_EXECUTE_SCRIPT) {
    const std::string name = text(PAR_NAME_SCRIPT_NAME, kLineExecute);
    RK_UINT32 pid = 0;
    manager->ExecuteScript(this, name.c_str(), pid, login);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_PID, ZENTORR::ToStdStr(pid).c_str());
  } else if (action == ACT_NAME_HALT_SCRIPT) {
    const std::string name = text(PAR_NAME_SCRIPT_NAME, kLineHalt);
    manager->HaltScript(this, name.c_str(), request.GetReqInt32(PAR_NAME_PID, nullptr), login);
  } else if (action == ACT_NAME_UPLOAD_SCRIPT) {
    const std::string name = text(PAR_NAME_SCRIPT_NAME, kLineUploadName);
    const std::string description = text(PAR_NAME_DESCRIPTION, kLineUploadDescription);
    const std::string url = text(PAR_NAME_SCRIPT_URL, kLineUploadUrl);
    const int timeOut = request.GetReqInt32(PAR_NAME_TIME_OUT, nullptr);
    const int overWrite = request.GetReqInt32(PAR_NAME_OVER_WRITE, nullptr);
    int scriptId = 0;
    manager->UploadScript(this, name.c_str(), description.c_str(), url.c_str(), timeOut, overWrite, scriptId,
                          login);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_SCRIPT_ID, ZENTORR::ToStdStr(scriptId).c_str());
  } else if (action == ACT_NAME_DOWNLOAD_SCRIPT) {
    const std::string name = text(PAR_NAME_SCRIPT_NAME, kLineDownload);
    std::string url;
    RK_UINT32 timeOut = 0;
    manager->DownloadScript(this, name.c_str(), url, timeOut, login);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_SCRIPT_URL, url.c_str());
    request.AddResponseArgument(PAR_NAME_TIME_OUT, ZENTORR::ToStdStr(timeOut).c_str());
  } else if (action == ACT_NAME_SET_SCRIPT_OWNER) {
    const std::string name = text(PAR_NAME_SCRIPT_NAME, kLineSetOwner);
    manager->SetScriptOwner(this, name.c_str(), request.GetReqInt32(PAR_NAME_USER_ID, nullptr), login);
  } else if (action == ACT_NAME_QUERY_ACTIONS) {
    svcframe::ValueObject actions(kScriptActionListId);
    actions.Read(request, PAR_NAME_SCRIPT_ACTION_LIST, kFunction, kLineActions, kSource);
    manager->QueryActions(this, actions.As<ScriptActionList>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_SCRIPT_ACTION_LIST, actions.Xml());
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int ScriptControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewScriptControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, ScriptControl>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
