// AlarmSink.h: a recording sink of the alarm control agent's callbacks.
#ifndef ZT_AGENTS_ALARMCONTROLAGENT_TESTS_ALARMSINK_H
#define ZT_AGENTS_ALARMCONTROLAGENT_TESTS_ALARMSINK_H

#include "AgentBench/AgentBench.h"
#include "System/AlarmConfig.h"
#include "System/IAlarmControlAsync.h"

/// Lines "OnGetAlarmStateAsync 1", "OnSetAlarmStateAsync 0",
/// "OnGetConfigurationAsync input=2", "OnSetConfigurationAsync",
/// "OnResetConfigurationAsync", besides the recording sink's own. With
/// `keep` set it holds a reference to the last configuration handed over.
class AlarmSink : public agenttest::RecordingSink, public IAlarmControlAsync {
 public:
  ~AlarmSink() override {
    if (kept != nullptr) kept->Release(-1);
  }
  void OnGetAlarmStateAsync(int state) override { Hear("OnGetAlarmStateAsync " + std::to_string(state)); }
  void OnSetAlarmStateAsync(int state) override { Hear("OnSetAlarmStateAsync " + std::to_string(state)); }
  void OnGetConfigurationAsync(AlarmConfig* config) override {
    if (keep) {
      config->AddRef(1);
      kept = config;
    }
    Hear("OnGetConfigurationAsync input=" + std::to_string(config->GetPhysicalInput()));
  }
  void OnSetConfigurationAsync() override { Hear("OnSetConfigurationAsync"); }
  void OnResetConfigurationAsync() override { Hear("OnResetConfigurationAsync"); }

  bool keep = false;
  AlarmConfig* kept = nullptr;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IAlarmControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IAlarmControlAsync*>(this); }
};

#endif
