// RelayArraySink.h: a recording sink of the relay array configuration agent's callbacks.
#ifndef ZT_AGENTS_RELAYARRAYCONFIGURATIONAGENT_TESTS_RELAYARRAYSINK_H
#define ZT_AGENTS_RELAYARRAYCONFIGURATIONAGENT_TESTS_RELAYARRAYSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IRelayArrayConfigurationAsync.h"
#include "System/RelayConfig.h"
#include "System/RelayStates.h"

/// Lines "OnGetArraySizeAsync 12", "OnGetRelayStatesAsync offset=8 length=4",
/// "OnTriggerRelayAsync 3 4", "OnGetConfigurationAsync 7 mode=5",
/// "OnSetConfigurationAsync 2", "OnResetConfigurationAsync -1", besides the
/// recording sink's own. With `keep` set it holds a reference to the last
/// configuration handed over.
class RelayArraySink : public agenttest::RecordingSink, public IRelayArrayConfigurationAsync {
 public:
  ~RelayArraySink() override {
    if (kept != nullptr) kept->Release(-1);
  }
  void OnGetArraySizeAsync(int size) override { Hear("OnGetArraySizeAsync " + std::to_string(size)); }
  void OnGetRelayStatesAsync(RelayStates* states) override {
    Hear("OnGetRelayStatesAsync offset=" + std::to_string(states->GetOffset()) +
         " length=" + std::to_string(states->GetLength()));
  }
  void OnTriggerRelayAsync(int relayId, int mode) override {
    Hear("OnTriggerRelayAsync " + std::to_string(relayId) + " " + std::to_string(mode));
  }
  void OnGetConfigurationAsync(int relayId, RelayConfig* config) override {
    if (keep) {
      config->AddRef(1);
      kept = config;
    }
    Hear("OnGetConfigurationAsync " + std::to_string(relayId) + " mode=" + std::to_string(config->GetMode()));
  }
  void OnSetConfigurationAsync(int relayId) override {
    Hear("OnSetConfigurationAsync " + std::to_string(relayId));
  }
  void OnResetConfigurationAsync(int relayId) override {
    Hear("OnResetConfigurationAsync " + std::to_string(relayId));
  }

  bool keep = false;
  RelayConfig* kept = nullptr;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IRelayArrayConfigurationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IRelayArrayConfigurationAsync*>(this); }
};

#endif
