// ScriptControl.h: the script control service: the device's scripts through its script manager, with the
// caller's login id.
#ifndef ZT_SERVICES_SCRIPTCONTROL_H
#define ZT_SERVICES_SCRIPTCONTROL_H

#include "System/ZentorrService.h"

namespace SCRIPT_CONTROL {
constexpr const char* SERVICE_NAME = "ScriptControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_BEGIN_SCRIPT = "BeginScript";
constexpr const char* ACT_NAME_END_SCRIPT = "EndScript";
constexpr const char* ACT_NAME_CANCEL_SCRIPT = "CancelScript";
constexpr const char* ACT_NAME_DELETE_SCRIPT = "DeleteScript";
constexpr const char* ACT_NAME_QUERY_SCRIPTS = "QueryScripts";
constexpr const char* ACT_NAME_EXECUTE_SCRIPT = "ExecuteScript";
constexpr const char* ACT_NAME_HALT_SCRIPT = "HaltScript";
constexpr const char* ACT_NAME_UPLOAD_SCRIPT = "UploadScript";
constexpr const char* ACT_NAME_DOWNLOAD_SCRIPT = "DownloadScript";
constexpr const char* ACT_NAME_SET_SCRIPT_OWNER = "SetScriptOwner";
constexpr const char* ACT_NAME_QUERY_ACTIONS = "QueryActions";
constexpr const char* PAR_NAME_SCRIPT_NAME = "scriptName";
constexpr const char* PAR_NAME_SCRIPT_QUERY = "scriptQuery";
constexpr const char* PAR_NAME_SCRIPT_LIST = "scriptList";
constexpr const char* PAR_NAME_PID = "pid";
constexpr const char* PAR_NAME_DESCRIPTION = "description";
constexpr const char* PAR_NAME_SCRIPT_URL = "scriptURL";
constexpr const char* PAR_NAME_TIME_OUT = "timeOut";
constexpr const char* PAR_NAME_OVER_WRITE = "overWrite";
constexpr const char* PAR_NAME_SCRIPT_ID = "scriptId";
constexpr const char* PAR_NAME_USER_ID = "userId";
constexpr const char* PAR_NAME_SCRIPT_ACTION_LIST = "scriptActionList";
}  // namespace SCRIPT_CONTROL

class ScriptControl : public ZentorrService {
 public:
  explicit ScriptControl(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
