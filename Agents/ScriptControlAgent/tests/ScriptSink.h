// ScriptSink.h: a recording sink of the script control agent's callbacks.
#ifndef ZT_AGENTS_SCRIPTCONTROLAGENT_TESTS_SCRIPTSINK_H
#define ZT_AGENTS_SCRIPTCONTROLAGENT_TESTS_SCRIPTSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IScriptControlAsync.h"
#include "System/ScriptActionList.h"
#include "System/ScriptList.h"

#include <string>

/// Lines "OnBeginScriptAsync x", "OnHaltScriptAsync x -1", "OnQueryScriptsAsync
/// <total entries>", ... besides the recording sink's own.
class ScriptSink : public agenttest::RecordingSink, public IScriptControlAsync {
 public:
  void OnBeginScriptAsync(std::string n) override { Hear("OnBeginScriptAsync " + n); }
  void OnEndScriptAsync(std::string n) override { Hear("OnEndScriptAsync " + n); }
  void OnCancelScriptAsync(std::string n) override { Hear("OnCancelScriptAsync " + n); }
  void OnDeleteScriptAsync(std::string n) override { Hear("OnDeleteScriptAsync " + n); }
  void OnQueryScriptsAsync(ScriptList* l) override {
    Hear("OnQueryScriptsAsync " +
         (l != nullptr ? std::to_string(l->GetTotalEntries()) : std::string("null")));
  }
  void OnExecuteScriptAsync(std::string n, int pid) override {
    Hear("OnExecuteScriptAsync " + n + " " + std::to_string(pid));
  }
  void OnHaltScriptAsync(std::string n, int pid) override {
    Hear("OnHaltScriptAsync " + n + " " + std::to_string(pid));
  }
  void OnUploadScriptAsync(std::string n, std::string d, std::string u, int id) override {
    Hear("OnUploadScriptAsync " + n + " " + d + " " + u + " " + std::to_string(id));
  }
  void OnDownloadScriptAsync(std::string n, std::string u, int t) override {
    Hear("OnDownloadScriptAsync " + n + " " + u + " " + std::to_string(t));
  }
  void OnSetScriptOwnerAsync(std::string n, int user) override {
    Hear("OnSetScriptOwnerAsync " + n + " " + std::to_string(user));
  }
  void OnQueryActionsAsync(ScriptActionList* l) override {
    Hear("OnQueryActionsAsync " +
         (l != nullptr ? std::to_string(l->GetTotalEntries()) : std::string("null")));
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IScriptControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IScriptControlAsync*>(this); }
};

#endif
