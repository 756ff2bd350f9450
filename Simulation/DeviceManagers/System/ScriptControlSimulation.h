// ScriptControlSimulation.h: a simulated script manager.
#ifndef ZT_DEVICEMANAGERS_SCRIPTCONTROLSIMULATION_H
#define ZT_DEVICEMANAGERS_SCRIPTCONTROLSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IScriptControlManager.h"
#include "System/Simulation.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace devsim {

/// A script manager: scripts by name with their owner (the login id that
/// began or uploaded them, or the one set since) and running process ids,
/// and the names of the actions scripts may use, by id. Every call that
/// passes a login id logs it last. Names that do not exist are refused,
/// except the built-in ones, which run without being scripts (a camera's
/// fixed functions). A query reports the preset and pattern maxima.
class DEVICEMANAGERS_EXPORT ScriptControlSimulation : public Simulation, public IScriptControlManager {
 public:
  struct Script {
    int id = 0;
    int owner = 0;
    bool recording = false;
    std::string description;
    std::string url;
    int timeOut = 0;
    std::vector<int> pids;
  };
  struct State {
    std::map<std::string, Script> scripts;
    int nextId = 1;
    RK_UINT32 nextPid = 100;
    std::map<int, std::string> actionNames;
    /// What a query reports as the numbers of presets and patterns supported; 0 leaves them out.
    unsigned maxPresets = 0;
    unsigned maxPatterns = 0;
    /// Names that execute without being held as scripts; listed by no query.
    std::set<std::string> builtIns;
  };
  State Get() const;
  void Set(const State& state);

  CRkGuid InterfaceGuid() const override { return IScriptControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IScriptControlManager*>(this); }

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
  /// The script `name` under the held lock; refused when there is none.
  Script& Find(const std::string& name, const char* operation);

  State m_state;
};

}  // namespace devsim

#endif
