// MediaAsync.h: the reply sinks of the media services, whose handlers do nothing until a caller
// overrides them.
#ifndef ZT_GUIAGENTS_MEDIAASYNC_H
#define ZT_GUIAGENTS_MEDIAASYNC_H

#include "ControlAsync.h"
#include "GuiAgentBaseExport.h"
#include "System/IMediaAsync.h"
#include "System/IMediaOutputAsync.h"

/// The sink of the media and input agents: the control handlers and the six media handlers, all
/// empty. Not counted (AddRef and Release do nothing): whoever creates it deletes it, after
/// detaching it from every agent it was registered with. `QueryInterface` gives the
/// IMediaAsync and IControlAsync parts, each a distinct sub-object; anything else goes to the
/// framework base (-9 for a null out pointer, -7 for an empty GUID, -2 otherwise). Handlers run on
/// the threads that deliver replies: a sink that must reach GUI objects posts an event to them.
class GUIAGENTBASE_EXPORT MediaAsync : public ControlAsync, public IMediaAsync {
 public:
  MediaAsync() = default;
  ~MediaAsync() override;
  MediaAsync(const MediaAsync&) = delete;
  MediaAsync& operator=(const MediaAsync&) = delete;

  using ControlAsync::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void OnQueryAsync(StreamCatalog* /*catalog*/) override {}
  void OnConnectAsync(StreamParameters* /*parameters*/) override {}
  void OnDisconnectAsync() override {}
  void OnGetActiveSessionsAsync(unsigned int /*activeSessions*/, unsigned int /*maxSessions*/) override {}
  void OnGetActiveSessionsIdsAsync(StringList* /*sessionIds*/) override {}
  void OnGetSessionParametersAsync(StreamParameters* /*parameters*/) override {}
};

/// The sink of the output agents: MediaAsync plus the IMediaOutputAsync handlers, empty. It stays
/// abstract: a concrete output sink defines `OnConnectAsync`, and that one definition answers both
/// the media and the output entry. `QueryInterface` gives the IMediaOutputAsync part first, then
/// as MediaAsync.
class GUIAGENTBASE_EXPORT MediaOutputAsync : public MediaAsync, public IMediaOutputAsync {
 public:
  MediaOutputAsync() = default;
  ~MediaOutputAsync() override;
  MediaOutputAsync(const MediaOutputAsync&) = delete;
  MediaOutputAsync& operator=(const MediaOutputAsync&) = delete;

  using MediaAsync::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void OnConnectAsync(StreamParameters* parameters) override = 0;
  void OnSetCustomConfigurationAsync() override {}
  void OnGetCustomConfigurationAsync(StreamCatalog* /*catalog*/) override {}
  void OnSetStreamPriorityAsync() override {}
  void OnGetStreamPriorityAsync(StreamCatalog* /*catalog*/) override {}
};

/// The sink base of the AudioOutput service (abstract, as MediaOutputAsync).
class GUIAGENTBASE_EXPORT AudioOutputAsync : public MediaOutputAsync {
 public:
  AudioOutputAsync() = default;
  ~AudioOutputAsync() override;
  AudioOutputAsync(const AudioOutputAsync&) = delete;
  AudioOutputAsync& operator=(const AudioOutputAsync&) = delete;
};

/// The sink base of the VideoOutput service (abstract, as MediaOutputAsync).
class GUIAGENTBASE_EXPORT VideoOutputAsync : public MediaOutputAsync {
 public:
  VideoOutputAsync() = default;
  ~VideoOutputAsync() override;
  VideoOutputAsync(const VideoOutputAsync&) = delete;
  VideoOutputAsync& operator=(const VideoOutputAsync&) = delete;
};

/// The sink base of the input services; complete, it answers no IMediaOutputAsync.
class GUIAGENTBASE_EXPORT MediaInputAsync : public MediaAsync {
 public:
  MediaInputAsync() = default;
  ~MediaInputAsync() override;
  MediaInputAsync(const MediaInputAsync&) = delete;
  MediaInputAsync& operator=(const MediaInputAsync&) = delete;
};

/// The sink base of the AudioInput service.
class GUIAGENTBASE_EXPORT AudioInputAsync : public MediaInputAsync {
 public:
  AudioInputAsync() = default;
  ~AudioInputAsync() override;
  AudioInputAsync(const AudioInputAsync&) = delete;
  AudioInputAsync& operator=(const AudioInputAsync&) = delete;
};

#endif
