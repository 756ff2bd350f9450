// WirelessConfigurationAgent.h: the client of a wireless device's WirelessConfiguration service.
#ifndef ZT_AGENTS_WIRELESSCONFIGURATIONAGENT_H
#define ZT_AGENTS_WIRELESSCONFIGURATIONAGENT_H

#include "System/IWirelessConfigurationAgent.h"
#include "System/IWirelessConfigurationAsync.h"
#include "System/ServiceAgent.h"
#include "System/WirelessConfigurationNames.h"

#include <string>

/// The agent of "urn:schemas-varno-com:service:WirelessConfiguration:1"
/// (plug-in "WirelessConfigurationAgent.so", entry
/// "NewWirelessConfiguration", in the guarded form): the device's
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
class CWirelessConfigurationAgent : public ServiceAgent, public IWirelessConfigurationAgent {
 public:
  CWirelessConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit CWirelessConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", WIRELESS_CONFIGURATION::SERVICE_TYPE,
                     WIRELESS_CONFIGURATION::SERVICE_VERSION) {}
  ~CWirelessConfigurationAgent() override;
  CWirelessConfigurationAgent(const CWirelessConfigurationAgent&) = delete;
  CWirelessConfigurationAgent& operator=(const CWirelessConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// -9 for a null `out`; IWirelessConfigurationAgent gives that view and
  /// 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -9 ("System/MsgSystemGen" 0x23007531, "pZentorr",
  /// "CWirelessConfigurationAgent::SetControlAsync()") for a null sink, -10
  /// ("System/MsgSystemUpnp" 0x13007922 with the service type URN) for one
  /// that refuses IWirelessConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "presentationUrl"; a reply without it fails (-30, wrapped).
  void GetPresentationUrlSync(std::string& url) override;
  /// A reply without "presentationUrl" calls nothing.
  void GetPresentationUrlAsync() override;

  void DispatchGetPresentationUrlAsync(UpnpActionResponse& response, IWirelessConfigurationAsync* sink);
};

#endif
