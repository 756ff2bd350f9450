// IMonitorConfigurationAgent.h: the interface of the monitor configuration agent.
#ifndef ZT_AGENTS_IMONITORCONFIGURATIONAGENT_H
#define ZT_AGENTS_IMONITORCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/MonitorConfig.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

class MonitorChannelConfig;

/// The monitor configuration agent as QueryInterface hands it out
/// (interface id 3150). Its order is not the class's: the monitor
/// configuration GUI agent calls through this one.
class IMonitorConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3150 };
  virtual ~IMonitorConfigurationAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void SetMonitorConfigurationSync(MonitorConfig* config) = 0;
  virtual void SetMonitorConfigurationAsync(MonitorConfig* config) = 0;
  virtual void GetMonitorConfigurationSync(MonitorConfig* config) = 0;
  virtual void GetMonitorConfigurationAsync() = 0;
  virtual void SetChannelConfigurationSync(MonitorChannelConfig* config) = 0;
  virtual void SetChannelConfigurationAsync(MonitorChannelConfig* config) = 0;
  virtual void GetChannelConfigurationSync(MonitorChannelConfig* config) = 0;
  virtual void GetChannelConfigurationAsync(MonitorChannelConfig* config) = 0;
  virtual void ResetConfigurationSync() = 0;
  virtual void ResetConfigurationAsync() = 0;
  virtual void SetActiveChannelSync(int channel) = 0;
  virtual void SetActiveChannelAsync(int channel) = 0;
  virtual void GetActiveChannelSync(int* channel) = 0;
  virtual void GetActiveChannelAsync() = 0;
  virtual void SetLayoutSync(MONITOR_CONFIGURATION::LAYOUT layout) = 0;
  virtual void GetLayoutSync(MONITOR_CONFIGURATION::LAYOUT* layout) = 0;
  virtual void SetVolumeSync(unsigned int volume) = 0;
  virtual void GetVolumeSync(unsigned int* volume) = 0;
  virtual void ClearAlertSync(unsigned int channelId) = 0;
  virtual void ClearAlertAsync(unsigned int channelId) = 0;
  virtual void IdentifySync(std::string displayName) = 0;
  virtual void IdentifyAsync(std::string displayName) = 0;
  virtual void ZoomSync(int direction) = 0;
  virtual void ZoomAsync(int direction) = 0;
  virtual void ShiftZoomAreaSync(int x, int y) = 0;
  virtual void ShiftZoomAreaAsync(int x, int y) = 0;
  virtual void SetResolutionSync(std::string resolution) = 0;
  virtual void GetResolutionSync(std::string* resolution) = 0;

  /// 4ADCEC4E-010D-468f-B6F6-6B77E8BC4D71
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
