// QvrSink.h: a recording sink of the storage device control agent's one callback.
#ifndef ZT_AGENTS_QVRCONTROLAGENT_TESTS_QVRSINK_H
#define ZT_AGENTS_QVRCONTROLAGENT_TESTS_QVRSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IQVRControlAsync.h"
#include "System/RkException.h"

#include <atomic>

/// Lines "OnSetCollectionWindowAsync" besides the recording sink's own; on
/// demand the callback throws a framework exception of code -42 instead.
class QvrSink : public agenttest::RecordingSink, public IQVRControlAsync {
 public:
  void OnSetCollectionWindowAsync() override {
    if (throwFramework) {
      CRkException failure;
      failure.SetEResult(-42);
      throw failure;
    }
    Hear("OnSetCollectionWindowAsync");
  }

  std::atomic<bool> throwFramework{false};

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IQVRControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IQVRControlAsync*>(this); }
};

#endif
