// IScriptControlAgent.h: the interface of the script control agent.
#ifndef ZT_AGENTS_ISCRIPTCONTROLAGENT_H
#define ZT_AGENTS_ISCRIPTCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

class ScriptActionList;
class ScriptList;
class ScriptQuery;
class ZentorrFactory;

/// The script control agent as QueryInterface hands it out (interface id
/// 3230): SetControlAsync, Start, Stop, GetFactory, then the class's
/// operations in the class's order except the generic command pair, which
/// comes last (28 slots).
class IScriptControlAgent {
 public:
  enum : int { kInterfaceId = 3230 };
  virtual ~IScriptControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual ZentorrFactory* GetFactory() = 0;
  virtual void BeginScriptSync(std::string scriptName) = 0;
  virtual void BeginScriptAsync(std::string scriptName) = 0;
  virtual void EndScriptSync(std::string scriptName) = 0;
  virtual void EndScriptAsync(std::string scriptName) = 0;
  virtual void CancelScriptSync(std::string scriptName) = 0;
  virtual void CancelScriptAsync(std::string scriptName) = 0;
  virtual void DeleteScriptSync(std::string scriptName) = 0;
  virtual void DeleteScriptAsync(std::string scriptName) = 0;
  virtual void QueryScriptsSync(ScriptQuery* query, ScriptList* list) = 0;
  virtual void QueryScriptsAsync(ScriptQuery* query) = 0;
  virtual int ExecuteScriptSync(std::string scriptName) = 0;
  virtual void ExecuteScriptAsync(std::string scriptName) = 0;
  virtual void HaltScriptSync(std::string scriptName, int pid) = 0;
  virtual void HaltScriptAsync(std::string scriptName, int pid) = 0;
  virtual int UploadScriptSync(std::string scriptName, std::string description, std::string scriptURL,
                               int timeOut, int overWrite) = 0;
  virtual void UploadScriptAsync(std::string scriptName, std::string description, std::string scriptURL,
                                 int timeOut, int overWrite) = 0;
  virtual int DownloadScriptSync(std::string scriptName, std::string& scriptURL) = 0;
  virtual void DownloadScriptAsync(std::string scriptName) = 0;
  virtual void SetScriptOwnerSync(std::string scriptName, int userId) = 0;
  virtual void SetScriptOwnerAsync(std::string scriptName, int userId) = 0;
  virtual void QueryActionsSync(ScriptActionList* list) = 0;
  virtual void QueryActionsAsync(ScriptActionList* list) = 0;
  virtual void GenericScriptCommandSync(std::string action, std::string scriptName) = 0;
  virtual void GenericScriptCommandAsync(std::string action, std::string scriptName) = 0;

  /// 3D6D6B9B-642F-4ad2-BC0E-6C516C9638D2
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
