// IScriptControlAsync.h: the result sink of the script control agent's asynchronous actions.
#ifndef ZT_AGENTS_ISCRIPTCONTROLASYNC_H
#define ZT_AGENTS_ISCRIPTCONTROLASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>

class ScriptActionList;
class ScriptList;

/// One callback per asynchronous action that answers something. Script
/// names, descriptions, URLs, pids and user ids are read back from the
/// request the reply answers; script ids, URLs and time-outs of the device
/// from the reply. A sink answers this interface and IControlAsync
/// (failures); without IControlAsync no reply reaches it. Callbacks run on
/// the UPnP SDK's threads while the agent holds its response forwarder's
/// lock and its own: a synchronous call of the agent from a callback holds
/// an SDK worker for up to 15 s.
class IScriptControlAsync {
 public:
  enum : int { kInterfaceId = 680 };
  virtual ~IScriptControlAsync() {}
  virtual void OnBeginScriptAsync(std::string scriptName) = 0;
  virtual void OnEndScriptAsync(std::string scriptName) = 0;
  virtual void OnCancelScriptAsync(std::string scriptName) = 0;
  virtual void OnDeleteScriptAsync(std::string scriptName) = 0;
  /// `list` is the agent's and released when the callback returns: a sink
  /// that keeps it takes a reference of its own.
  virtual void OnQueryScriptsAsync(ScriptList* list) = 0;
  /// Never called: the agent delivers no reply of ExecuteScript. The slot
  /// keeps the table's order; its arguments are the request's script name
  /// and the reply's pid, should it ever be delivered.
  virtual void OnExecuteScriptAsync(std::string scriptName, int pid) = 0;
  virtual void OnHaltScriptAsync(std::string scriptName, int pid) = 0;
  virtual void OnUploadScriptAsync(std::string scriptName, std::string description, std::string scriptURL,
                                   int scriptId) = 0;
  virtual void OnDownloadScriptAsync(std::string scriptName, std::string scriptURL, int timeOut) = 0;
  virtual void OnSetScriptOwnerAsync(std::string scriptName, int userId) = 0;
  /// As OnQueryScriptsAsync for `list`.
  virtual void OnQueryActionsAsync(ScriptActionList* list) = 0;

  /// 3ABE1885-161A-4afd-A41B-7A80CD27325A
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
