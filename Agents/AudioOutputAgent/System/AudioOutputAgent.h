// AudioOutputAgent.h: the client of a device's AudioOutput service.
#ifndef ZT_AGENTS_AUDIOOUTPUTAGENT_H
#define ZT_AGENTS_AUDIOOUTPUTAGENT_H

#include "System/IAudioOutputAgent.h"
#include "System/MediaOutputAgent.h"

namespace AUDIO {

constexpr const char* OUTPUT_SERVICE_NAME = "AudioOutput";
constexpr const char* OUTPUT_SERVICE_VERSION = "1";

}  // namespace AUDIO

/// The agent of "urn:schemas-varno-com:service:AudioOutput:1" (plug-in
/// "AudioOutputAgent.so", entry "NewAudioOutput"): the actions and the
/// session keep-alive of MediaOutputAgent, through its table; see
/// MediaOutputAgent and IMediaOutputAsync. Each one counts as a living
/// output agent of the process.
class AudioOutputAgent : public MediaOutputAgent, public IAudioOutputAgent {
 public:
  AudioOutputAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : MediaOutputAgent(owner, domain, type, version) {}
  explicit AudioOutputAgent(DeviceAgent* owner)
      : MediaOutputAgent(owner, UPNP::VARNO_NAMESPACE, AUDIO::OUTPUT_SERVICE_NAME,
                         AUDIO::OUTPUT_SERVICE_VERSION) {}
  AudioOutputAgent() : AudioOutputAgent(nullptr) {}
  ~AudioOutputAgent() override;
  AudioOutputAgent(const AudioOutputAgent&) = delete;
  AudioOutputAgent& operator=(const AudioOutputAgent&) = delete;

  using MediaOutputAgent::QueryInterface;
  /// IAudioOutputAgent first, then as MediaOutputAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

#endif
