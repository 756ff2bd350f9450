// IMotionDetectionAsync.h: the result sink of the motion detection agent's asynchronous actions.
#ifndef ZT_AGENTS_IMOTIONDETECTIONASYNC_H
#define ZT_AGENTS_IMOTIONDETECTIONASYNC_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

class MDConfig;
class MDRegionList;

/// One callback per action. A sink answers this interface and IControlAsync
/// (failures, among them a reply that lacks its value). Callbacks run on the
/// UPnP SDK's threads while the agent holds its lock.
class IMotionDetectionAsync {
 public:
  enum : int { kInterfaceId = 440 };
  virtual ~IMotionDetectionAsync() {}
  virtual void OnSetEnabledAsync() = 0;
  virtual void OnGetEnabledAsync(int enabled) = 0;
  virtual void OnSetMDRegionsAsync() = 0;
  /// `regions` is the agent's and released when the callback returns: a
  /// sink that keeps it takes a reference of its own. So is `config` below.
  virtual void OnGetMDRegionsAsync(MDRegionList* regions) = 0;
  virtual void OnClearMDRegionsAsync() = 0;
  virtual void OnGetGridSizeAsync(unsigned int rows, unsigned int columns) = 0;
  virtual void OnGetMaxSensitivityAsync(unsigned int maxSensitivity) = 0;
  virtual void OnGetMaxRegionsAsync(unsigned int maxRegions) = 0;
  virtual void OnGetMDConfigurationAsync(MDConfig* config) = 0;
  virtual void OnSetMDConfigurationAsync() = 0;
  virtual void OnResetMDConfigurationAsync() = 0;
  virtual void OnGetAlarmStateAsync(int alarmState) = 0;

  /// D042028A-3AD5-4b09-A61B-BBFEE83B49F1
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
