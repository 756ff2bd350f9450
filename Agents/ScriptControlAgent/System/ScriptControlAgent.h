// ScriptControlAgent.h: the client of a device's ScriptControl service: its named scripts.
#ifndef ZT_AGENTS_SCRIPTCONTROLAGENT_H
#define ZT_AGENTS_SCRIPTCONTROLAGENT_H

#include "System/IScriptControlAgent.h"
#include "System/ScriptControlNames.h"
#include "System/ServiceAgent.h"

#include <memory>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:ScriptControl:1" (plug-in
/// "ScriptControlAgent.so", entry "NewScriptControl"): lists, runs, halts,
/// records, cancels, deletes, uploads and downloads a device's scripts, sets
/// their owner and queries the script actions. Callers reach it through this
/// class's table: the 49 operations of ServiceAgent, then the 24 below in
/// their declared order; the IScriptControlAgent view has its own order.
///
/// Begin, End, Cancel and Delete are the generic command with their action
/// names, called through this class's table (an override of the generic
/// pair changes them too). Every call sends through the base with the time-out
/// 15 s: the caller's user id, and "asyncId" on the asynchronous ones, which
/// an agent that is not started does not send. Numbers go as signed decimal
/// and are read as 32-bit decimal (the leading number, white space skipped;
/// 0 for none). Failures are CRkException: the device's own or the control
/// point's -19 unchanged, -21 and -6 for foreign ones. Sink callbacks: see
/// IScriptControlAsync.
class ScriptControlAgent : public ServiceAgent, public IScriptControlAgent {
 public:
  ScriptControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit ScriptControlAgent(DeviceAgent* owner);
  ScriptControlAgent();
  ~ScriptControlAgent() override;
  ScriptControlAgent(const ScriptControlAgent&) = delete;
  ScriptControlAgent& operator=(const ScriptControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IScriptControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "ISCRIPT_CONTROL_ASYNC",
  /// "QueryInterface") for a null sink or one without IScriptControlAsync;
  /// the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void BeginScriptSync(std::string scriptName) override;
  void BeginScriptAsync(std::string scriptName) override;
  void EndScriptSync(std::string scriptName) override;
  void EndScriptAsync(std::string scriptName) override;
  void CancelScriptSync(std::string scriptName) override;
  void CancelScriptAsync(std::string scriptName) override;
  void DeleteScriptSync(std::string scriptName) override;
  void DeleteScriptAsync(std::string scriptName) override;
  /// `action` with "scriptName"; a reply reaches the callback of the
  /// script command of that name, none for other names.
  void GenericScriptCommandSync(std::string action, std::string scriptName) override;
  void GenericScriptCommandAsync(std::string action, std::string scriptName) override;
  /// A null `query` is the argument adder's -7; a null `list` drops the reply's.
  void QueryScriptsSync(ScriptQuery* query, ScriptList* list) override;
  void QueryScriptsAsync(ScriptQuery* query) override;
  /// The reply's "pid".
  int ExecuteScriptSync(std::string scriptName) override;
  /// No callback follows its reply; failures still reach the sink.
  void ExecuteScriptAsync(std::string scriptName) override;
  void HaltScriptSync(std::string scriptName, int pid) override;
  void HaltScriptAsync(std::string scriptName, int pid) override;
  /// The reply's "scriptId".
  int UploadScriptSync(std::string scriptName, std::string description, std::string scriptURL, int timeOut,
                       int overWrite) override;
  void UploadScriptAsync(std::string scriptName, std::string description, std::string scriptURL, int timeOut,
                         int overWrite) override;
  /// The reply's "timeOut"; `scriptURL` takes its "scriptURL" when it has one.
  int DownloadScriptSync(std::string scriptName, std::string& scriptURL) override;
  void DownloadScriptAsync(std::string scriptName) override;
  void SetScriptOwnerSync(std::string scriptName, int userId) override;
  void SetScriptOwnerAsync(std::string scriptName, int userId) override;
  /// Sends `list` and reads the reply's list into the same object.
  void QueryActionsSync(ScriptActionList* list) override;
  void QueryActionsAsync(ScriptActionList* list) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
