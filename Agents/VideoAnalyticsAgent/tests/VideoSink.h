// VideoSink.h: a recording sink of the video analytics agent's callbacks.
#ifndef ZT_AGENTS_VIDEOANALYTICSAGENT_TESTS_VIDEOSINK_H
#define ZT_AGENTS_VIDEOANALYTICSAGENT_TESTS_VIDEOSINK_H

#include "AgentBench/AgentBench.h"
#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"
#include "System/IVideoAnalyticsAsync.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"

#include <string>

/// The mode id of a configuration.
inline std::string ModeOf(AlgorithmConfig* config) {
  std::string id;
  config->GetModeId(id);
  return id;
}

/// A new analytics value of class `T`, one reference for the caller.
template <class T>
T* NewAnalyticsValue() {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &value, 1);
  return static_cast<T*>(value);
}

/// Lines "OnGetProfileAsync <mode id>", "OnGetActiveProfileAsync 5",
/// "OnGetSupportModesAsync <modes>", "OnGetProfileListAsync <active id>",
/// "OnSetProfileAsync", ... besides the recording sink's own.
class VideoSink : public agenttest::RecordingSink, public IVideoAnalyticsAsync {
 public:
  void OnGetProfileAsync(AlgorithmConfig* config) override { Hear("OnGetProfileAsync " + ModeOf(config)); }
  void OnGetActiveProfileAsync(int id) override { Hear("OnGetActiveProfileAsync " + std::to_string(id)); }
  void OnSetProfileAsync() override { Hear("OnSetProfileAsync"); }
  void OnDeleteProfileAsync() override { Hear("OnDeleteProfileAsync"); }
  void OnGetSupportModesAsync(AlgorithmModes* modes) override {
    Hear("OnGetSupportModesAsync " + std::to_string(modes->GetSize()));
  }
  void OnGetDefaultConfigurationAsync(AlgorithmConfig* config) override {
    Hear("OnGetDefaultConfigurationAsync " + ModeOf(config));
  }
  void OnGetProfileListAsync(AlgorithmProfileList* list) override {
    Hear("OnGetProfileListAsync " + std::to_string(list->GetActiveProfile()));
  }
  void OnExecuteAsync() override { Hear("OnExecuteAsync"); }
  void OnStopProfileAsync() override { Hear("OnStopProfileAsync"); }
  void OnInstallAlgorithmAsync() override { Hear("OnInstallAlgorithmAsync"); }
  void OnRemoveAlgorithmAsync() override { Hear("OnRemoveAlgorithmAsync"); }
  void OnAlgorithmControlAsync() override { Hear("OnAlgorithmControlAsync"); }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IVideoAnalyticsAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IVideoAnalyticsAsync*>(this); }
};

#endif
