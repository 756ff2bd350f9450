// MotionSink.h: a recording sink of the motion detection agent's callbacks.
#ifndef ZT_AGENTS_MOTIONDETECTIONAGENT_TESTS_MOTIONSINK_H
#define ZT_AGENTS_MOTIONDETECTIONAGENT_TESTS_MOTIONSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IMotionDetectionAsync.h"
#include "System/MDConfig.h"
#include "System/MDRegionList.h"
#include "System/RkException.h"
#include "System/UpnpActionResponse.h"

#include <atomic>
#include <string>

/// Lines "OnSetEnabledAsync", "OnGetGridSizeAsync 30 45", "OnGetMDRegionsAsync
/// 2" (the number of zones), "OnGetMDConfigurationAsync <rows> <columns>",
/// and for failures "error <code> <action> <parameters...> <line>".
class MotionSink : public agenttest::RecordingSink, public IMotionDetectionAsync {
 public:
  void OnActionError(UpnpActionResponse& response, CRkException& error) override {
    std::string line = "error " + std::to_string(error.GetEResult()) + " " + response.GetActionName();
    for (const std::string& p : zttest::FaultOf(error).params) line += " " + p;
    Hear(line + " " + std::to_string(error.GetThrowLine()));
  }

  void OnSetEnabledAsync() override { Say("OnSetEnabledAsync"); }
  void OnGetEnabledAsync(int enabled) override { Say("OnGetEnabledAsync " + std::to_string(enabled)); }
  void OnSetMDRegionsAsync() override { Say("OnSetMDRegionsAsync"); }
  // Only the count is recorded. The list must not be null, and the sink neither keeps nor releases
  // it.
  void OnGetMDRegionsAsync(MDRegionList* regions) override {
    Say("OnGetMDRegionsAsync " + std::to_string(regions->regions.size()));
  }
  void OnClearMDRegionsAsync() override { Say("OnClearMDRegionsAsync"); }
  void OnGetGridSizeAsync(unsigned int rows, unsigned int columns) override {
    Say("OnGetGridSizeAsync " + std::to_string(rows) + " " + std::to_string(columns));
  }
  void OnGetMaxSensitivityAsync(unsigned int v) override {
    Say("OnGetMaxSensitivityAsync " + std::to_string(v));
  }
  void OnGetMaxRegionsAsync(unsigned int v) override { Say("OnGetMaxRegionsAsync " + std::to_string(v)); }
  void OnGetMDConfigurationAsync(MDConfig* config) override {
    Say("OnGetMDConfigurationAsync " + std::to_string(config->GetRows(nullptr)) + " " +
        std::to_string(config->GetColumns(nullptr)));
  }
  void OnSetMDConfigurationAsync() override { Say("OnSetMDConfigurationAsync"); }
  void OnResetMDConfigurationAsync() override { Say("OnResetMDConfigurationAsync"); }
  void OnGetAlarmStateAsync(int state) override { Say("OnGetAlarmStateAsync " + std::to_string(state)); }

  /// Callbacks throw a framework exception of this code from now on (0: none).
  std::atomic<int> throwCode{0};

 protected:
  // Returned by reference, so the id has to outlive the call: the local static is built once, on
  // the first call.
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IMotionDetectionAsync::Guid();
    return guid;
  }
  // The cast moves the pointer to the IMotionDetectionAsync part of this object. As void* carries
  // no type, whoever receives it must cast back to exactly that interface.
  void* SinkView() override { return static_cast<IMotionDetectionAsync*>(this); }

 private:
  // Records before it throws, so a test still finds the line of a callback that failed. With
  // throwCode -5, OnSetEnabledAsync leaves "OnSetEnabledAsync" and then throws a CRkException
  // whose result is -5.
  void Say(const std::string& line) {
    Hear(line);
    if (throwCode != 0) {
      CRkException failure;
      failure.SetEResult(throwCode);
      throw failure;
    }
  }
};

#endif
