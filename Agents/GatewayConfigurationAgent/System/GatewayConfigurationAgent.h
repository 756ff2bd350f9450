// GatewayConfigurationAgent.h: the client of a gateway device's GatewayConfiguration service.
#ifndef ZT_AGENTS_GATEWAYCONFIGURATIONAGENT_H
#define ZT_AGENTS_GATEWAYCONFIGURATIONAGENT_H

#include "System/IGatewayConfigurationAgent.h"
#include "System/IGatewayConfigurationAsync.h"
#include "System/ServiceAgent.h"
#include "System/GatewayConfigurationNames.h"

#include <string>

/// The agent of "urn:schemas-varno-com:service:GatewayConfiguration:1"
/// (plug-in "GatewayConfigurationAgent.so", entry
/// "NewGatewayConfiguration", in the guarded form): the device's
/// presentation address. Callers reach it through this class's table: the
/// 49 operations of ServiceAgent, then GetPresentationUrlSync and
/// GetPresentationUrlAsync.
///
/// Requests go straight to the control point with the time-out 15 s,
/// without a user id and without "asyncId": an asynchronous call goes out
/// also on an agent that was never started, the agent itself takes its
/// reply (so replies reach the sink also after Stop, never judged stale).
/// Failures are wrapped: a CRkException becomes the cause of -1
/// ("System/MsgSystemGen" 0x130075E2 with the method's name), foreign ones
/// are -21 or -6 with the same text.
class GatewayConfigurationAgent : public ServiceAgent, public IGatewayConfigurationAgent {
 public:
  GatewayConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit GatewayConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", GATEWAY_CONFIGURATION::SERVICE_TYPE,
                     GATEWAY_CONFIGURATION::SERVICE_VERSION) {}
  ~GatewayConfigurationAgent() override;
  GatewayConfigurationAgent(const GatewayConfigurationAgent&) = delete;
  GatewayConfigurationAgent& operator=(const GatewayConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// -9 for a null `out`; IGatewayConfigurationAgent gives that view and
  /// 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -9 ("System/MsgSystemGen" 0x23007531, "pZentorr",
  /// "CGatewayConfigurationAgent::SetControlAsync()") for a null sink, -10
  /// ("System/MsgSystemUpnp" 0x13007922 with the service type URN) for one
  /// that refuses IGatewayConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "presentationUrl"; a reply without it fails (-30, wrapped).
  void GetPresentationUrlSync(std::string& url) override;
  /// A reply without "presentationUrl" calls nothing.
  void GetPresentationUrlAsync() override;

  void DispatchGetPresentationUrlAsync(UpnpActionResponse& response, IGatewayConfigurationAsync* sink);
};

#endif
