// AlarmArraySink.h: a recording sink of the alarm array configuration agent's callbacks.
#ifndef ZT_AGENTS_ALARMARRAYCONFIGURATIONAGENT_TESTS_ALARMARRAYSINK_H
#define ZT_AGENTS_ALARMARRAYCONFIGURATIONAGENT_TESTS_ALARMARRAYSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IAlarmArrayConfigurationAsync.h"
#include "System/AlarmConfig.h"
#include "System/AlarmStates.h"

/// Lines "OnGetArraySizeAsync 12", "OnGetAlarmStatesAsync offset=8 length=4",
/// "OnSetAlarmStateAsync 3 1", "OnGetConfigurationAsync 7 input=2",
/// "OnSetConfigurationAsync 2", "OnResetConfigurationAsync -1", besides the
/// recording sink's own. With `keep` set it holds a reference to the last
/// configuration handed over.
class AlarmArraySink : public agenttest::RecordingSink, public IAlarmArrayConfigurationAsync {
 public:
  ~AlarmArraySink() override {
    if (kept != nullptr) kept->Release(-1);
  }
  void OnGetArraySizeAsync(int size) override { Hear("OnGetArraySizeAsync " + std::to_string(size)); }
  void OnGetAlarmStatesAsync(AlarmStates* states) override {
    Hear("OnGetAlarmStatesAsync offset=" + std::to_string(states->GetOffset()) +
         " length=" + std::to_string(states->GetLength()));
  }
  void OnSetAlarmStateAsync(int alarmId, int state) override {
    Hear("OnSetAlarmStateAsync " + std::to_string(alarmId) + " " + std::to_string(state));
  }
  void OnGetConfigurationAsync(int alarmId, AlarmConfig* config) override {
    if (keep) {
      config->AddRef(1);
      kept = config;
    }
    Hear("OnGetConfigurationAsync " + std::to_string(alarmId) +
         " input=" + std::to_string(config->GetPhysicalInput()));
  }
  void OnSetConfigurationAsync(int alarmId) override {
    Hear("OnSetConfigurationAsync " + std::to_string(alarmId));
  }
  void OnResetConfigurationAsync(int alarmId) override {
    Hear("OnResetConfigurationAsync " + std::to_string(alarmId));
  }

  bool keep = false;
  AlarmConfig* kept = nullptr;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IAlarmArrayConfigurationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IAlarmArrayConfigurationAsync*>(this); }
};

#endif
