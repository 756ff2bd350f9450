// EncoderConfigValue.cpp: the encoder configuration of the network tests, in a unit of its own: its header
// and the control point's disagree on the hash algorithm enumeration's underlying type.
#include "EncoderConfigValue.h"

#include "System/EncoderConfig.h"
#include "System/Simulation.h"

EncoderConfigValue::EncoderConfigValue(bool marked) : ptr(new EncoderConfig()) {
  if (marked) ptr->SetRelayFollowConfigurable(0);
}

EncoderConfigValue::~EncoderConfigValue() { ptr->Release(-1); }

int EncoderConfigValue::RelayFollowConfigurable() const { return ptr->IsRelayFollowConfigurable(); }

std::string EncoderConfigValue::Xml() const { return devsim::Simulation::XmlOf(ptr); }
