// QvrSink.h: a recording sink of the QVR information agent's callbacks.
#ifndef ZT_AGENTS_QVRINFORMATIONAGENT_TESTS_QVRSINK_H
#define ZT_AGENTS_QVRINFORMATIONAGENT_TESTS_QVRSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IQVRInformationAsync.h"

/// Lines "OnGetQVRInfoAsync value" (or "null") and "OnGetQVRStatusAsync
/// <status>", besides the recording sink's own.
class QvrSink : public agenttest::RecordingSink, public IQVRInformationAsync {
 public:
  void OnGetQVRInfoAsync(QVRInfo* info) override {
    Hear(std::string("OnGetQVRInfoAsync ") + (info != nullptr ? "value" : "null"));
  }
  void OnGetQVRStatusAsync(unsigned int& status) override {
    Hear("OnGetQVRStatusAsync " + std::to_string(status));
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IQVRInformationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IQVRInformationAsync*>(this); }
};

#endif
