// IVideoAnalyticsAsync.h: the result sink of the video analytics agent's asynchronous actions.
#ifndef ZT_AGENTS_IVIDEOANALYTICSASYNC_H
#define ZT_AGENTS_IVIDEOANALYTICSASYNC_H

#include "System/RkGuid.h"

class AlgorithmConfig;
class AlgorithmModes;
class AlgorithmProfileList;

/// One callback per action. The agent asks a sink for this interface by its
/// GUID; a sink that answers only IControlAsync gets its failures and no
/// results. Callbacks run on the UPnP SDK's threads while the agent holds
/// its lock; value objects are the agent's and released when the callback
/// returns, so a sink that keeps one takes a reference of its own.
class IVideoAnalyticsAsync {
 public:
  virtual ~IVideoAnalyticsAsync() {}
  virtual void OnGetProfileAsync(AlgorithmConfig* config) = 0;
  virtual void OnGetActiveProfileAsync(int id) = 0;
  virtual void OnSetProfileAsync() = 0;
  virtual void OnDeleteProfileAsync() = 0;
  virtual void OnGetSupportModesAsync(AlgorithmModes* modes) = 0;
  virtual void OnGetDefaultConfigurationAsync(AlgorithmConfig* config) = 0;
  virtual void OnGetProfileListAsync(AlgorithmProfileList* list) = 0;
  virtual void OnExecuteAsync() = 0;
  virtual void OnStopProfileAsync() = 0;
  virtual void OnInstallAlgorithmAsync() = 0;
  virtual void OnRemoveAlgorithmAsync() = 0;
  virtual void OnAlgorithmControlAsync() = 0;

  /// Interface id 1460.
  static CRkGuid Guid() { return CRkGuid("059325b7-12a6-49f0-ae05-17e05a1e7444"); }
};

#endif
