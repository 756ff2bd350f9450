// MonitorConfigurationAgent.h: the client of a monitor's MonitorConfiguration service.
#ifndef ZT_AGENTS_MONITORCONFIGURATIONAGENT_H
#define ZT_AGENTS_MONITORCONFIGURATIONAGENT_H

#include "System/IMonitorConfigurationAgent.h"
#include "System/MonitorConfigurationNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:MonitorConfiguration:1"
/// (plug-in "MonitorConfigurationAgent.so", entry "NewMonitorConfiguration"):
/// a monitor's configuration and its channels' (MonitorConfig and
/// MonitorChannelConfig, carried whole), its active channel, layout,
/// resolution, volume, zoom and alerts. Callers reach it through this
/// class's table (the 49 operations of ServiceAgent, then the 28 below in
/// their order) or through IMonitorConfigurationAgent.
///
/// Numbers go out as signed decimal text ("channelId" as unsigned); numbers
/// of replies are read as a 32-bit strtol reads them (the leading number, 0
/// for none, held at the 32-bit bounds). Layout, resolution and volume are
/// synchronous only. Failures are CRkException: the device's own or the
/// control point's -19 unchanged, -21 and -6 for foreign ones; a null out
/// pointer of a Get...Sync for a number or text is -7 before anything is
/// sent. Asynchronous calls send nothing while the agent is not started.
class MonitorConfigurationAgent : public ServiceAgent, public IMonitorConfigurationAgent {
 public:
  MonitorConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit MonitorConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", MONITOR_CONFIGURATION::SERVICE_NAME,
                     MONITOR_CONFIGURATION::SERVICE_VERSION) {}
  MonitorConfigurationAgent() : MonitorConfigurationAgent(nullptr) {}
  ~MonitorConfigurationAgent() override;
  MonitorConfigurationAgent(const MonitorConfigurationAgent&) = delete;
  MonitorConfigurationAgent& operator=(const MonitorConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IMonitorConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "MonitorConfigurationAgent::SetControlAsync") for a null sink or one
  /// without IMonitorConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void GetActiveChannelSync(int* channel) override;
  void GetActiveChannelAsync() override;
  void SetChannelConfigurationSync(MonitorChannelConfig* config) override;
  void SetChannelConfigurationAsync(MonitorChannelConfig* config) override;
  /// Sends `config`, which names the channel, and reads the reply back into it.
  void GetChannelConfigurationSync(MonitorChannelConfig* config) override;
  void GetChannelConfigurationAsync(MonitorChannelConfig* config) override;
  void SetMonitorConfigurationSync(MonitorConfig* config) override;
  void SetMonitorConfigurationAsync(MonitorConfig* config) override;
  void ResetConfigurationSync() override;
  void ResetConfigurationAsync() override;
  /// The reply's "monitorConfig" into `config`; a missing one leaves it.
  void GetMonitorConfigurationSync(MonitorConfig* config) override;
  void GetMonitorConfigurationAsync() override;
  void SetActiveChannelSync(int channel) override;
  void SetActiveChannelAsync(int channel) override;
  void SetLayoutSync(MONITOR_CONFIGURATION::LAYOUT layout) override;
  void GetLayoutSync(MONITOR_CONFIGURATION::LAYOUT* layout) override;
  void SetResolutionSync(std::string resolution) override;
  void GetResolutionSync(std::string* resolution) override;
  /// The volume goes out as its signed 32-bit value: 4294967295 is "-1".
  void SetVolumeSync(unsigned int volume) override;
  /// The reply's signed number stored as it is: "-1" is 4294967295.
  void GetVolumeSync(unsigned int* volume) override;
  void IdentifySync(std::string displayName) override;
  void IdentifyAsync(std::string displayName) override;
  void ZoomSync(int direction) override;
  void ZoomAsync(int direction) override;
  /// "x" before "y".
  void ShiftZoomAreaSync(int x, int y) override;
  void ShiftZoomAreaAsync(int x, int y) override;
  void ClearAlertSync(unsigned int channelId) override;
  void ClearAlertAsync(unsigned int channelId) override;
};

#endif
