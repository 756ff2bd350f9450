// VideoAnalyticsAgent.h: the client of a device's VideoAnalytics service: analytics profiles, algorithm
// modes, installed algorithms and their control.
#ifndef ZT_AGENTS_VIDEOANALYTICSAGENT_H
#define ZT_AGENTS_VIDEOANALYTICSAGENT_H

#include "System/IVideoAnalyticsAgent.h"
#include "System/ServiceAgent.h"
#include "System/VideoAnalyticsNames.h"

#include <string>

/// The agent of "urn:schemas-varno-com:service:VideoAnalytics:<n>" (plug-in
/// "VideoAnalyticsAgent.so", entry "NewVideoAnalytics"), speaking version 2
/// at most. Callers reach it through this class's table: the 49 operations
/// of ServiceAgent, then the 24 below in their declared order, each
/// action's synchronous call before its asynchronous one.
///
/// Actions send through the base: the caller's user id, and "asyncId" on
/// the asynchronous ones, which an agent that is not started does not send.
/// InstallAlgorithms and RemoveAlgorithms take the caller's time-out
/// (seconds), every other action 15. "id" and "command" go as signed
/// decimal, unchecked. Every synchronous call, ExecuteSync included, waits
/// for its reply. Failures are CRkException: the device's own or the
/// control point's -19 unchanged, -21 and -6 for foreign ones.
///
/// The sink is the base's (any that answers IControlAsync); replies go to
/// its IVideoAnalyticsAsync, asked by GUID, and a sink without that view
/// gets none. A reply that cannot be dispatched (no value object, an
/// unreadable "id", a throwing callback) is dropped without a callback.
///
/// Installing algorithms hands the device the caller's URLs as given:
/// checking what is installed (its signature, its source, the caller's
/// right) is the device service's part.
class VideoAnalyticsAgent : public ServiceAgent, public IVideoAnalyticsAgent {
 public:
  VideoAnalyticsAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit VideoAnalyticsAgent(DeviceAgent* owner)
      : ServiceAgent(owner, VIDEO_ANALYTICS::SERVICE_NAMESPACE, VIDEO_ANALYTICS::SERVICE_NAME,
                     VIDEO_ANALYTICS::SERVICE_VERSION) {}
  VideoAnalyticsAgent() : VideoAnalyticsAgent(nullptr) {}
  ~VideoAnalyticsAgent() override;
  VideoAnalyticsAgent(const VideoAnalyticsAgent&) = delete;
  VideoAnalyticsAgent& operator=(const VideoAnalyticsAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IVideoAnalyticsAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// Synchronous reads fill the caller's object from the reply; an absent
  /// value leaves it as it is.
  void GetProfileSync(int id, AlgorithmConfig& config) override;
  void GetProfileAsync(int id) override;
  /// "id" read strictly: absent -30, not a number -7; `id` then stays.
  void GetActiveProfileSync(int& id) override;
  void GetActiveProfileAsync() override;
  void SetProfileSync(int id, const AlgorithmConfig& config) override;
  void SetProfileAsync(int id, const AlgorithmConfig& config) override;
  void DeleteProfileSync(int id) override;
  void DeleteProfileAsync(int id) override;
  void GetSupportModesSync(AlgorithmModes& modes) override;
  void GetSupportModesAsync() override;
  void GetDefaultConfigurationSync(const std::string& modeId, AlgorithmConfig& config) override;
  void GetDefaultConfigurationAsync(const std::string& modeId) override;
  void GetProfileListSync(AlgorithmProfileList& list) override;
  void GetProfileListAsync() override;
  /// Runs profile `id`, waiting for the device's answer.
  void ExecuteSync(int id) override;
  void ExecuteAsync(int id) override;
  void StopProfileSync() override;
  void StopProfileAsync() override;
  /// Sets the item tag "url" on `urls`, which keeps it, and sends the list.
  void InstallAlgorithmSync(StringList& urls, int timeout) override;
  void InstallAlgorithmAsync(StringList& urls, int timeout) override;
  /// Sends the modes' serialisable view as "modeIds".
  void RemoveAlgorithmSync(AlgorithmModes& modes, int timeout) override;
  void RemoveAlgorithmAsync(AlgorithmModes& modes, int timeout) override;
  void AlgorithmControlSync(VIDEO_ANALYTICS::ALGORITHM_CONTROL command) override;
  void AlgorithmControlAsync(VIDEO_ANALYTICS::ALGORITHM_CONTROL command) override;
};

#endif
