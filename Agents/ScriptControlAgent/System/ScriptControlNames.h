// ScriptControlNames.h: the action and argument names of the ScriptControl service.
#ifndef ZT_AGENTS_SCRIPTCONTROLNAMES_H
#define ZT_AGENTS_SCRIPTCONTROLNAMES_H

namespace SCRIPT_CONTROL {

constexpr const char* SERVICE_TYPE = "ScriptControl";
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

/// Value types of the replies in the types factory.
constexpr int OBJECT_ID_SCRIPT_LIST = 720;
constexpr int OBJECT_ID_SCRIPT_ACTION_LIST = 800;

}  // namespace SCRIPT_CONTROL

#endif
