// VarnoSink.h: a recording sink of the Varno configuration agent's callbacks.
#ifndef ZT_AGENTS_VARNOCONFIGURATIONAGENT_TESTS_VARNOSINK_H
#define ZT_AGENTS_VARNOCONFIGURATIONAGENT_TESTS_VARNOSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IVarnoConfigurationAsync.h"

/// Lines named after the callback, with the text handed in or "value"/"null"
/// for the configuration, besides the recording sink's own.
class VarnoSink : public agenttest::RecordingSink, public IVarnoConfigurationAsync {
 public:
  void OnGetLocationAsync(const char* location) override { Hear("OnGetLocationAsync " + Text(location)); }
  void OnSetDescriptionAsync() override { Hear("OnSetDescriptionAsync"); }
  void OnGetConfigurationAsync(VarnoConfig* config) override {
    Hear(std::string("OnGetConfigurationAsync ") + (config != nullptr ? "value" : "null"));
  }
  void OnSetConfigurationAsync() override { Hear("OnSetConfigurationAsync"); }
  void OnResetConfigurationAsync() override { Hear("OnResetConfigurationAsync"); }
  void OnRestartAsync() override { Hear("OnRestartAsync"); }
  void OnGetModelNameAsync(const char* modelName) override { Hear("OnGetModelNameAsync " + Text(modelName)); }
  void OnGetModelNumberAsync(const char* modelNumber) override {
    Hear("OnGetModelNumberAsync " + Text(modelNumber));
  }
  void OnResetSyncedAsync() override { Hear("OnResetSyncedAsync"); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IVarnoConfigurationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IVarnoConfigurationAsync*>(this); }

 private:
  static std::string Text(const char* text) { return text != nullptr ? text : "null"; }
};

#endif
