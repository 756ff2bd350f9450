// MvsSink.h: a sink the storage manager control agent accepts; nothing is called on it.
#ifndef ZT_AGENTS_MVSCONTROLAGENT_TESTS_MVSSINK_H
#define ZT_AGENTS_MVSCONTROLAGENT_TESTS_MVSSINK_H

#include "AgentBench/AgentBench.h"
#include "System/IMVSControlAsync.h"

class MvsSink : public agenttest::RecordingSink, public IMVSControlAsync {
 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IMVSControlAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IMVSControlAsync*>(this); }
};

#endif
