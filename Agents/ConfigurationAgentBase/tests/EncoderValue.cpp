// EncoderValue.cpp: the encoder configuration value for the network tests, in a unit of its own: its header
// and the control point's disagree on the hash algorithm enumeration's underlying type.
#include "EncoderValue.h"

#include "AgentBench/ValueText.h"
#include "System/EncoderConfig.h"

EncoderConfig* EncoderOf(Zentorr<DynamicRef<MultiLock>>* value) { return static_cast<EncoderConfig*>(value); }

void MarkEncoder(EncoderConfig* config) {
  config->SetRelayFollowConfigurable(0);
  config->SetDualStream(static_cast<ZENTORR::_TRI_STATE_CONFIG>(2));
}

std::string EncoderText(EncoderConfig* config) { return agenttest::XmlText(config); }
