// IScriptControlManager.h: what the script control service asks of the device's script manager.
#ifndef ZT_SERVICES_ISCRIPTCONTROLMANAGER_H
#define ZT_SERVICES_ISCRIPTCONTROLMANAGER_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"

#include <string>

class ScriptActionList;
class ScriptList;
class ScriptQuery;
class ZentorrService;

/// The scripts of a device that runs them. The order of the operations is
/// an interface between deliverables.
///
/// `login` is the caller's login id. The service passes the user id of a
/// request only once the device runtime verified the request's signature
/// for that user (and 0 only from a system key); a request that carries no
/// verified user arrives with login id 0. On this road 0 is therefore a
/// caller not identified: a manager grants it nothing that needs rights.
class IScriptControlManager {
 public:
  enum : int { kInterfaceId = 690 };
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }

  virtual ~IScriptControlManager() {}
  virtual int BeginScript(ZentorrService* service, const char* name, int login) = 0;
  virtual int EndScript(ZentorrService* service, const char* name, int login) = 0;
  virtual int CancelScript(ZentorrService* service, const char* name, int login) = 0;
  virtual int DeleteScript(ZentorrService* service, const char* name, int login) = 0;
  virtual int QueryScripts(ZentorrService* service, ScriptQuery* query, ScriptList* list) = 0;
  virtual int ExecuteScript(ZentorrService* service, const char* name, RK_UINT32& pid, int login) = 0;
  virtual int HaltScript(ZentorrService* service, const char* name, int pid, int login) = 0;
  virtual int UploadScript(ZentorrService* service, const char* name, const char* description,
                           const char* url, int timeOut, int overWrite, int& scriptId, int login) = 0;
  virtual int DownloadScript(ZentorrService* service, const char* name, std::string& url, RK_UINT32& timeOut,
                             int login) = 0;
  virtual int SetScriptOwner(ZentorrService* service, const char* name, int userId, int login) = 0;
  /// Completes `actions` in place.
  virtual int QueryActions(ZentorrService* service, ScriptActionList* actions) = 0;
};

#endif
