// MediaInputAgent.h: the base of the agents of the media input services.
#ifndef ZT_AGENTS_MEDIAINPUTAGENT_H
#define ZT_AGENTS_MEDIAINPUTAGENT_H

#include "InputSessionBaseExport.h"
#include "System/IMediaInputAgent.h"
#include "System/MediaAgent.h"

/// The agents of services that take streams in (VideoInput, AudioInput):
/// exactly the actions of MediaAgent, whose table callers use, with no
/// keep-alive of the sessions they connect. Its sink needs IMediaAsync.
class INPUTSESSIONBASE_EXPORT MediaInputAgent : public MediaAgent, public IMediaInputAgent {
 public:
  MediaInputAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  MediaInputAgent(const char* domain, const char* type, const char* version);
  ~MediaInputAgent() override;
  MediaInputAgent(const MediaInputAgent&) = delete;
  MediaInputAgent& operator=(const MediaInputAgent&) = delete;

  using MediaAgent::QueryInterface;
  /// IMediaInputAgent first, then as MediaAgent: IMediaAgent, IZentorr, -2
  /// for anything else. No reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
};

#endif
