// IMotionDetectionAgent.h: the interface of the motion detection agent, by its own order.
#ifndef ZT_AGENTS_IMOTIONDETECTIONAGENT_H
#define ZT_AGENTS_IMOTIONDETECTIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"

class MDConfig;
class MDRegionList;

/// The motion detection agent as QueryInterface hands it out (interface id
/// 3160). Its order differs from the agent class's and binds a table of its
/// own.
class IMotionDetectionAgent {
 public:
  enum : int { kInterfaceId = 3160 };
  virtual ~IMotionDetectionAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SetEnabledAsync(int enabled) = 0;
  virtual void SetEnabledSync(int enabled) = 0;
  virtual void GetEnabledAsync() = 0;
  virtual void GetEnabledSync(int* enabled) = 0;
  virtual void SetMDRegionsAsync(MDRegionList* regions) = 0;
  virtual void SetMDRegionsSync(MDRegionList* regions) = 0;
  virtual void GetMDRegionsAsync() = 0;
  virtual void GetMDRegionsSync(MDRegionList* regions) = 0;
  virtual void ClearMDRegionsAsync() = 0;
  virtual void ClearMDRegionsSync() = 0;
  virtual void GetGridSizeAsync() = 0;
  virtual void GetGridSizeSync(unsigned int* rows, unsigned int* columns) = 0;
  virtual void GetMaxSensitivityAsync() = 0;
  virtual void GetMaxSensitivitySync(unsigned int* maxSensitivity) = 0;
  virtual void GetMaxRegionsSync(unsigned int* maxRegions) = 0;
  virtual void GetMaxRegionsAsync() = 0;
  virtual void SetMDConfigurationSync(MDConfig* config) = 0;
  virtual void SetMDConfigurationAsync(MDConfig* config) = 0;
  virtual void GetMDConfigurationSync(MDConfig* config) = 0;
  virtual void GetMDConfigurationAsync() = 0;
  virtual void ResetMDConfigurationSync() = 0;
  virtual void ResetMDConfigurationAsync() = 0;
  virtual void GetAlarmStateSync(int* alarmState) = 0;
  virtual void GetAlarmStateAsync() = 0;
  virtual ZentorrFactory* GetFactory() = 0;

  /// 16343724-77D9-40f9-BFE8-343328619C6D
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
