// DecoderConfigurationAgent.h: the client of a device's DecoderConfiguration service.
#ifndef ZT_AGENTS_DECODERCONFIGURATIONAGENT_H
#define ZT_AGENTS_DECODERCONFIGURATIONAGENT_H

#include "System/IDecoderConfigurationAgent.h"
#include "System/DecoderConfigurationNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:DecoderConfiguration:1"
/// (plug-in "DecoderConfigurationAgent.so", entry "NewDecoderConfiguration"): reads, writes and
/// resets a video decoder's configuration (DecoderConfig: language, relays following alarms, serial
/// settings), carried whole as "decoderConfig". Callers reach it through this class's table (the 49
/// operations of ServiceAgent, then the 7 below in their order) or through IDecoderConfigurationAgent.
///
/// Calls send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. Failures are CRkException: the device's own or
/// the control point's -19 unchanged, the argument adder's -7 for a null
/// configuration to send, -21 and -6 for foreign ones. A reply without the
/// configuration leaves the caller's object as it is.
/// "Identify" is synchronous only: a reply of that name reaching the
/// dispatch calls nothing.
class DecoderConfigurationAgent : public ServiceAgent, public IDecoderConfigurationAgent {
 public:
  DecoderConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit DecoderConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", DECODER_CONFIGURATION::SERVICE_TYPE,
                     DECODER_CONFIGURATION::SERVICE_VERSION) {}
  DecoderConfigurationAgent() : DecoderConfigurationAgent(nullptr) {}
  ~DecoderConfigurationAgent() override;
  DecoderConfigurationAgent(const DecoderConfigurationAgent&) = delete;
  DecoderConfigurationAgent& operator=(const DecoderConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IDecoderConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007537,
  /// "IDecoderConfigurationAsync", "agentPtr") for a null sink or one
  /// without IDecoderConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetConfigurationSync(DecoderConfig* config) override;
  void GetConfigurationAsync() override;
  void SetConfigurationSync(DecoderConfig* config) override;
  void SetConfigurationAsync(DecoderConfig* config) override;
  void ResetConfigurationSync() override;
  void ResetConfigurationAsync() override;
  void IdentifySync() override;
};

#endif
