// AudioInputAgent.h: the client of a device's AudioInput service.
#ifndef ZT_AGENTS_AUDIOINPUTAGENT_H
#define ZT_AGENTS_AUDIOINPUTAGENT_H

#include "System/IAudioInputAgent.h"
#include "System/MediaInputAgent.h"

namespace AUDIO {

constexpr const char* INPUT_SERVICE_NAME = "AudioInput";
constexpr const char* INPUT_SERVICE_VERSION = "1";

}  // namespace AUDIO

/// The agent of "urn:schemas-varno-com:service:AudioInput:1" (plug-in
/// "AudioInputAgent.so", entry "NewAudioInput"): the actions of MediaAgent,
/// through its table, without keep-alive; see MediaAgent and IMediaAsync.
class AudioInputAgent : public MediaInputAgent, public IAudioInputAgent {
 public:
  AudioInputAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : MediaInputAgent(owner, domain, type, version) {}
  explicit AudioInputAgent(DeviceAgent* owner)
      : MediaInputAgent(owner, UPNP::VARNO_NAMESPACE, AUDIO::INPUT_SERVICE_NAME,
                        AUDIO::INPUT_SERVICE_VERSION) {}
  AudioInputAgent() : AudioInputAgent(nullptr) {}
  ~AudioInputAgent() override;
  AudioInputAgent(const AudioInputAgent&) = delete;
  AudioInputAgent& operator=(const AudioInputAgent&) = delete;

  using MediaInputAgent::QueryInterface;
  /// IAudioInputAgent first, then as MediaInputAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

#endif
