// SmScriptControlManager.h: the script control manager the ScriptControl service asks for, over SmScripts.
#ifndef ZT_SYSTEMMANAGER_SMSCRIPTCONTROLMANAGER_H
#define ZT_SYSTEMMANAGER_SMSCRIPTCONTROLMANAGER_H

#include "SmDeviceExport.h"
#include "System/IScriptControlManager.h"

#include <memory>

namespace sm {

class SmScripts;

/// Hands the ScriptControl service's operations to the core's scripts,
/// converting their value types. Listing needs a verified caller; a recorded
/// script (begin, end, cancel) is stored without content and the script
/// actions list comes back as it was sent, since scripts are not run against
/// devices.
class SMDEVICE_EXPORT SmScriptControlManager : public IScriptControlManager {
 public:
  explicit SmScriptControlManager(std::shared_ptr<SmScripts> scripts);

  int BeginScript(ZentorrService* service, const char* name, int login) override;
  int EndScript(ZentorrService* service, const char* name, int login) override;
  int CancelScript(ZentorrService* service, const char* name, int login) override;
  int DeleteScript(ZentorrService* service, const char* name, int login) override;
  int QueryScripts(ZentorrService* service, ScriptQuery* query, ScriptList* list) override;
  int ExecuteScript(ZentorrService* service, const char* name, RK_UINT32& pid, int login) override;
  int HaltScript(ZentorrService* service, const char* name, int pid, int login) override;
  int UploadScript(ZentorrService* service, const char* name, const char* description, const char* url,
                   int timeOut, int overWrite, int& scriptId, int login) override;
  int DownloadScript(ZentorrService* service, const char* name, std::string& url, RK_UINT32& timeOut,
                     int login) override;
  int SetScriptOwner(ZentorrService* service, const char* name, int userId, int login) override;
  int QueryActions(ZentorrService* service, ScriptActionList* actions) override;

 private:
  std::shared_ptr<SmScripts> m_scripts;
};

}  // namespace sm

#endif
