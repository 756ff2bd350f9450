// AudioInput.h: the console's audio input service: a device's stream connected into the console's
// current tile from a remote station, and the stream parameters of what the console plays.
#ifndef ZT_DEVICESERVICES_AUDIOINPUT_H
#define ZT_DEVICESERVICES_AUDIOINPUT_H

#include "System/ZentorrService.h"

namespace AUDIO_INPUT {
constexpr const char* SERVICE_NAME = "AudioInput";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_QUERY = "Query";
constexpr const char* ACT_NAME_CONNECT = "Connect";
constexpr const char* ACT_NAME_DISCONNECT = "Disconnect";
constexpr const char* ACT_NAME_GET_SESSION_PARAMETERS = "GetSessionParameters";
constexpr const char* ACT_NAME_GET_ACTIVE_SESSIONS = "GetActiveSessions";
constexpr const char* PAR_NAME_STREAM_QUERY = "streamQuery";
constexpr const char* PAR_NAME_STREAM_CATALOG = "streamCatalog";
constexpr const char* PAR_NAME_STREAM_PARAMETERS = "streamParameters";
constexpr const char* PAR_NAME_SESSION_ID = "sessionId";
constexpr const char* PAR_NAME_ACTIVE_SESSIONS = "activeSessions";
constexpr const char* PAR_NAME_MAX_SESSIONS = "maxSessions";
}  // namespace AUDIO_INPUT

/// The service keeps no session table: what it reports comes from the stream parameters of the
/// tiles' device objects, and the streams are started and stopped by the main window on remote-UI
/// events. It works on the session store's current tile, whatever monitor its service id names,
/// and writes no debug line. Only its connect names the caller (the one the device runtime
/// verified), for the main window's check of the caller's right to the camera. A service id whose
/// monitor is not the console's current board, an unknown action, an argument that cannot be
/// read, a missing current tile, an event the main window drops or refuses and any framework
/// exception are answered 401 "Invalid Action"; "GetActiveSessions" answers the runtime's empty
/// reply when it cannot count.
class AudioInput : public ZentorrService {
 public:
  explicit AudioInput(ZentorrDevice* owner);
  ~AudioInput() override;
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;

  int Start() override;
  int Stop() override;
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Accepts every subscription with an empty initial event, as the console's other services do:
  /// the service has no evented state, and a subscriber then gets its initial event at once.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

#endif
