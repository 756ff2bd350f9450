// EncoderConfigurationAgent.h: the client of a device's EncoderConfiguration service.
#ifndef ZT_AGENTS_ENCODERCONFIGURATIONAGENT_H
#define ZT_AGENTS_ENCODERCONFIGURATIONAGENT_H

#include "System/IEncoderConfigurationAgent.h"
#include "System/EncoderConfigurationNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:EncoderConfiguration:1"
/// (plug-in "EncoderConfigurationAgent.so", entry "NewEncoderConfiguration"): reads, writes and
/// resets a video encoder's configuration (EncoderConfig: media signing and hash, relays following alarms,
/// dual stream, serial settings), carried whole as "encoderConfig". Callers reach it through this class's
/// table (the 49 operations of ServiceAgent, then the 8 below in their order) or through
/// IEncoderConfigurationAgent.
///
/// Calls send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. Failures are CRkException: the device's own or
/// the control point's -19 unchanged, the argument adder's -7 for a null
/// configuration to send, -21 and -6 for foreign ones. A reply without the
/// configuration leaves the caller's object as it is.
/// An asynchronous "Identify" is reported through OnResetConfigurationAsync,
/// as a reset is; there is no callback of its own.
class EncoderConfigurationAgent : public ServiceAgent, public IEncoderConfigurationAgent {
 public:
  EncoderConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit EncoderConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", ENCODER_CONFIGURATION::SERVICE_TYPE,
                     ENCODER_CONFIGURATION::SERVICE_VERSION) {}
  EncoderConfigurationAgent() : EncoderConfigurationAgent(nullptr) {}
  ~EncoderConfigurationAgent() override;
  EncoderConfigurationAgent(const EncoderConfigurationAgent&) = delete;
  EncoderConfigurationAgent& operator=(const EncoderConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IEncoderConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "EncoderConfigurationAgent::SetControlAsync") for a null sink or one
  /// without IEncoderConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetConfigurationSync(EncoderConfig* config) override;
  void GetConfigurationAsync() override;
  void SetConfigurationSync(EncoderConfig* config) override;
  void SetConfigurationAsync(EncoderConfig* config) override;
  void ResetConfigurationSync() override;
  void ResetConfigurationAsync() override;
  void IdentifySync() override;
  void IdentifyAsync() override;
};

#endif
