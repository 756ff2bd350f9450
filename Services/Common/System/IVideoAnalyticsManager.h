// IVideoAnalyticsManager.h: what the video analytics service asks of the device's analytics manager.
#ifndef ZT_SERVICES_IVIDEOANALYTICSMANAGER_H
#define ZT_SERVICES_IVIDEOANALYTICSMANAGER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"

class AlgorithmConfig;
class AlgorithmModes;
class AlgorithmProfileList;
class StringList;
class ZentorrService;

/// The analytics algorithms of a video device. The order of the operations
/// is an interface between deliverables (it is not the order in which the
/// service compares its action names).
class IVideoAnalyticsManager {
 public:
  /// 182EA304-422C-4929-A1FE-1095357A7C9A
  static CRkGuid Guid() { return CRkGuid(0x182EA304u, 0x422C, 0x4929, 0xA1FE1095357A7C9Aull); }

  virtual ~IVideoAnalyticsManager() {}
  virtual int GetSupportedModes(ZentorrService* service, AlgorithmModes* modes) = 0;
  virtual int SetProfile(ZentorrService* service, RK_UINT32 id, AlgorithmConfig* config) = 0;
  virtual int GetProfile(ZentorrService* service, RK_UINT32 id, AlgorithmConfig* config) = 0;
  virtual int DeleteProfile(ZentorrService* service, RK_UINT32 id) = 0;
  virtual int ExecuteProfile(ZentorrService* service, RK_UINT32 id) = 0;
  virtual int StopProfile(ZentorrService* service) = 0;
  virtual int GetProfileList(ZentorrService* service, AlgorithmProfileList* list) = 0;
  virtual int GetDefaultConfiguration(ZentorrService* service, const char* modeId,
                                      AlgorithmConfig* config) = 0;
  virtual int GetActiveProfile(ZentorrService* service, int& id) = 0;
  virtual int InstallAlgorithms(ZentorrService* service, StringList* urls) = 0;
  virtual int RemoveAlgorithms(ZentorrService* service, AlgorithmModes* modes) = 0;
  virtual int AlgorithmControl(ZentorrService* service, int command) = 0;
};

#endif
