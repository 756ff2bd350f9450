// CameraSink.h: a recording sink of the camera configuration agent's callbacks.
#ifndef ZT_AGENTS_CAMERACONFIGURATIONAGENT_TESTS_CAMERASINK_H
#define ZT_AGENTS_CAMERACONFIGURATIONAGENT_TESTS_CAMERASINK_H

#include "AgentBench/AgentBench.h"
#include "System/ICameraConfigurationAsync.h"

/// Lines "OnGetConfigurationAsync value" (or "null"), "OnSetConfigurationAsync",
/// "OnResetConfigurationAsync", besides the recording sink's own.
class CameraSink : public agenttest::RecordingSink, public ICameraConfigurationAsync {
 public:
  void OnGetConfigurationAsync(CameraConfig* config) override {
    Hear(std::string("OnGetConfigurationAsync ") + (config != nullptr ? "value" : "null"));
  }
  void OnSetConfigurationAsync() override { Hear("OnSetConfigurationAsync"); }
  void OnResetConfigurationAsync() override { Hear("OnResetConfigurationAsync"); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = ICameraConfigurationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<ICameraConfigurationAsync*>(this); }
};

#endif
