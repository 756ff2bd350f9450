// EncoderValue.h: the encoder configuration value for the network tests, without its header.
#ifndef ZT_AGENTS_CONFIGURATIONAGENTBASE_TESTS_ENCODERVALUE_H
#define ZT_AGENTS_CONFIGURATIONAGENTBASE_TESTS_ENCODERVALUE_H

#include "System/Zentorr.h"

#include <string>

class EncoderConfig;

/// A factory's object as the EncoderConfig it was made for.
EncoderConfig* EncoderOf(Zentorr<DynamicRef<MultiLock>>* value);
/// Fields away from their defaults.
void MarkEncoder(EncoderConfig* config);
/// The value's whole XML form.
std::string EncoderText(EncoderConfig* config);

#endif
