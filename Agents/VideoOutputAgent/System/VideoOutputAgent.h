// VideoOutputAgent.h: the client of a device's VideoOutput service.
#ifndef ZT_AGENTS_VIDEOOUTPUTAGENT_H
#define ZT_AGENTS_VIDEOOUTPUTAGENT_H

#include "System/IVideoOutputAgent.h"
#include "System/MediaOutputAgent.h"

namespace VIDEO {

constexpr const char* OUTPUT_SERVICE_NAME = "VideoOutput";
constexpr const char* OUTPUT_SERVICE_VERSION = "1";

}  // namespace VIDEO

/// The agent of "urn:schemas-varno-com:service:VideoOutput:1" (plug-in
/// "VideoOutputAgent.so", entry "NewVideoOutput"): the actions and the
/// session keep-alive of MediaOutputAgent, through its table; see
/// MediaOutputAgent and IMediaOutputAsync. Each one counts as a living
/// output agent of the process.
class VideoOutputAgent : public MediaOutputAgent, public IVideoOutputAgent {
 public:
  VideoOutputAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : MediaOutputAgent(owner, domain, type, version) {}
  explicit VideoOutputAgent(DeviceAgent* owner)
      : MediaOutputAgent(owner, UPNP::VARNO_NAMESPACE, VIDEO::OUTPUT_SERVICE_NAME,
                         VIDEO::OUTPUT_SERVICE_VERSION) {}
  VideoOutputAgent() : VideoOutputAgent(nullptr) {}
  ~VideoOutputAgent() override;
  VideoOutputAgent(const VideoOutputAgent&) = delete;
  VideoOutputAgent& operator=(const VideoOutputAgent&) = delete;

  using MediaOutputAgent::QueryInterface;
  /// IVideoOutputAgent first, then as MediaOutputAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

#endif
