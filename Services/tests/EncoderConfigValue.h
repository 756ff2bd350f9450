// EncoderConfigValue.h: an encoder configuration for the network tests, whose header stays in a unit of its
// own.
#ifndef ZT_SERVICES_TESTS_ENCODERCONFIGVALUE_H
#define ZT_SERVICES_TESTS_ENCODERCONFIGVALUE_H

#include <string>

class EncoderConfig;

/// One encoder configuration held for a test: new, or with a field away
/// from its default.
class EncoderConfigValue {
 public:
  explicit EncoderConfigValue(bool marked);
  ~EncoderConfigValue();
  EncoderConfigValue(const EncoderConfigValue&) = delete;
  EncoderConfigValue& operator=(const EncoderConfigValue&) = delete;

  EncoderConfig* ptr;
  int RelayFollowConfigurable() const;
  std::string Xml() const;
};

#endif
