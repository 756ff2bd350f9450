// ConfigurationSink.h: a recording sink of the encoder, decoder or alarm relay configuration agent.
#ifndef ZT_AGENTS_CONFIGURATIONAGENTBASE_TESTS_CONFIGURATIONSINK_H
#define ZT_AGENTS_CONFIGURATIONAGENTBASE_TESTS_CONFIGURATIONSINK_H

#include "AgentBench/AgentBench.h"
#include "System/AlarmRelayConfigurationAgent.h"
#include "System/DecoderConfigurationAgent.h"
#include "System/EncoderConfigurationAgent.h"
#include "System/IAlarmRelayConfigurationAsync.h"
#include "System/IDecoderConfigurationAsync.h"
#include "System/IEncoderConfigurationAsync.h"

/// Lines "OnGetConfigurationAsync value" (or "null"), "OnSetConfigurationAsync",
/// "OnResetConfigurationAsync", besides the recording sink's own.
template <class Async, class Value>
class ConfigurationSink : public agenttest::RecordingSink, public Async {
 public:
  void OnGetConfigurationAsync(Value* config) override {
    Hear(std::string("OnGetConfigurationAsync ") + (config != nullptr ? "value" : "null"));
  }
  void OnSetConfigurationAsync() override { Hear("OnSetConfigurationAsync"); }
  void OnResetConfigurationAsync() override { Hear("OnResetConfigurationAsync"); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = Async::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<Async*>(this); }
};

typedef ConfigurationSink<IEncoderConfigurationAsync, EncoderConfig> EncoderSink;
typedef ConfigurationSink<IDecoderConfigurationAsync, DecoderConfig> DecoderSink;
typedef ConfigurationSink<IAlarmRelayConfigurationAsync, AlarmRelayConfig> AlarmRelaySink;

#endif
