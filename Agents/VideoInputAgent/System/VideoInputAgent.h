// VideoInputAgent.h: the client of a device's VideoInput service.
#ifndef ZT_AGENTS_VIDEOINPUTAGENT_H
#define ZT_AGENTS_VIDEOINPUTAGENT_H

#include "System/IVideoInputAgent.h"
#include "System/MediaInputAgent.h"

namespace VIDEO {

constexpr const char* INPUT_SERVICE_NAME = "VideoInput";
constexpr const char* INPUT_SERVICE_VERSION = "1";

}  // namespace VIDEO

/// The agent of "urn:schemas-varno-com:service:VideoInput:1" (plug-in
/// "VideoInputAgent.so", entry "NewVideoInput"): the actions of MediaAgent,
/// through its table, without keep-alive; see MediaAgent and IMediaAsync.
class VideoInputAgent : public MediaInputAgent, public IVideoInputAgent {
 public:
  VideoInputAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : MediaInputAgent(owner, domain, type, version) {}
  explicit VideoInputAgent(DeviceAgent* owner)
      : MediaInputAgent(owner, UPNP::VARNO_NAMESPACE, VIDEO::INPUT_SERVICE_NAME,
                        VIDEO::INPUT_SERVICE_VERSION) {}
  VideoInputAgent() : VideoInputAgent(nullptr) {}
  ~VideoInputAgent() override;
  VideoInputAgent(const VideoInputAgent&) = delete;
  VideoInputAgent& operator=(const VideoInputAgent&) = delete;

  using MediaInputAgent::QueryInterface;
  /// IVideoInputAgent first, then as MediaInputAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

#endif
