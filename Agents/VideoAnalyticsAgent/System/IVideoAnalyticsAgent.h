// IVideoAnalyticsAgent.h: the interface of the video analytics agent.
#ifndef ZT_AGENTS_IVIDEOANALYTICSAGENT_H
#define ZT_AGENTS_IVIDEOANALYTICSAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/VideoAnalyticsNames.h"

#include <string>

class AlgorithmConfig;
class AlgorithmModes;
class AlgorithmProfileList;
class StringList;
class UpnpActionResponse;

/// The video analytics agent as QueryInterface hands it out (interface id
/// 3320): the class's 24 operations in the class's order, then
/// OnActionResponse. No SetControlAsync, Start or Stop.
class IVideoAnalyticsAgent {
 public:
  enum : int { kInterfaceId = 3320 };
  virtual ~IVideoAnalyticsAgent() {}
  virtual void GetProfileSync(int id, AlgorithmConfig& config) = 0;
  virtual void GetProfileAsync(int id) = 0;
  virtual void GetActiveProfileSync(int& id) = 0;
  virtual void GetActiveProfileAsync() = 0;
  virtual void SetProfileSync(int id, const AlgorithmConfig& config) = 0;
  virtual void SetProfileAsync(int id, const AlgorithmConfig& config) = 0;
  virtual void DeleteProfileSync(int id) = 0;
  virtual void DeleteProfileAsync(int id) = 0;
  virtual void GetSupportModesSync(AlgorithmModes& modes) = 0;
  virtual void GetSupportModesAsync() = 0;
  virtual void GetDefaultConfigurationSync(const std::string& modeId, AlgorithmConfig& config) = 0;
  virtual void GetDefaultConfigurationAsync(const std::string& modeId) = 0;
  virtual void GetProfileListSync(AlgorithmProfileList& list) = 0;
  virtual void GetProfileListAsync() = 0;
  virtual void ExecuteSync(int id) = 0;
  virtual void ExecuteAsync(int id) = 0;
  virtual void StopProfileSync() = 0;
  virtual void StopProfileAsync() = 0;
  virtual void InstallAlgorithmSync(StringList& urls, int timeout) = 0;
  virtual void InstallAlgorithmAsync(StringList& urls, int timeout) = 0;
  virtual void RemoveAlgorithmSync(AlgorithmModes& modes, int timeout) = 0;
  virtual void RemoveAlgorithmAsync(AlgorithmModes& modes, int timeout) = 0;
  virtual void AlgorithmControlSync(VIDEO_ANALYTICS::ALGORITHM_CONTROL command) = 0;
  virtual void AlgorithmControlAsync(VIDEO_ANALYTICS::ALGORITHM_CONTROL command) = 0;
  virtual void OnActionResponse(UpnpActionResponse& response) = 0;

  /// E526B00F-3A2B-4E2B-B180-4B3D4E4C1524
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
