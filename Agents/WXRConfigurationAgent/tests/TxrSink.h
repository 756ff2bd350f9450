// TxrSink.h: a sink the decoder-display configuration agent accepts; it hears only failures.
#ifndef ZT_AGENTS_WXRCONFIGURATIONAGENT_TESTS_TXRSINK_H
#define ZT_AGENTS_WXRCONFIGURATIONAGENT_TESTS_TXRSINK_H

#include "AgentBench/AgentBench.h"
#include "System/ITXRConfigurationAsync.h"

class TxrSink : public agenttest::RecordingSink, public ITXRConfigurationAsync {
 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = ITXRConfigurationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<ITXRConfigurationAsync*>(this); }
};

#endif
