// RelaySink.h: a recording sink of the relay control agent's callbacks.
#ifndef ZT_AGENTS_RELAYCONTROLAGENT_TESTS_RELAYSINK_H
#define ZT_AGENTS_RELAYCONTROLAGENT_TESTS_RELAYSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IRelayControlAsync.h"
#include "System/RelayConfig.h"

/// Lines "OnGetRelayStateAsync 2", "OnTriggerRelayAsync -1",
/// "OnGetConfigurationAsync mode=5" (or "null"), "OnSetConfigurationAsync",
/// "OnResetConfigurationAsync", besides the recording sink's own. With
/// `keep` set it holds a reference to the last configuration handed over.
class RelaySink : public agenttest::RecordingSink, public IRelayControlAsync {
 public:
  ~RelaySink() override {
    if (kept != nullptr) kept->Release(-1);
  }
  void OnGetRelayStateAsync(int state) override { Hear("OnGetRelayStateAsync " + std::to_string(state)); }
  void OnTriggerRelayAsync(int mode) override { Hear("OnTriggerRelayAsync " + std::to_string(mode)); }
  void OnGetConfigurationAsync(RelayConfig* config) override {
    if (config != nullptr && keep) {
      config->AddRef(1);
      kept = config;
    }
    Hear(config != nullptr ? "OnGetConfigurationAsync mode=" + std::to_string(config->GetMode())
                           : std::string("OnGetConfigurationAsync null"));
  }
  void OnSetConfigurationAsync() override { Hear("OnSetConfigurationAsync"); }
  void OnResetConfigurationAsync() override { Hear("OnResetConfigurationAsync"); }

  bool keep = false;
  RelayConfig* kept = nullptr;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IRelayControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IRelayControlAsync*>(this); }
};

#endif
