// StreamControl.h: the console's stream control service: the playback of a monitor's active tile,
// steered from a remote station.
#ifndef ZT_DEVICESERVICES_STREAMCONTROL_H
#define ZT_DEVICESERVICES_STREAMCONTROL_H

#include "System/ZentorrService.h"

#include <string>

namespace STREAM_CONTROL {
constexpr const char* SERVICE_NAME = "StreamControl";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_FRAME_REVERSE = "FrameReverse";
constexpr const char* ACT_NAME_PLAY = "Play";
constexpr const char* ACT_NAME_PAUSE = "Pause";
constexpr const char* ACT_NAME_REVERSE = "Reverse";
constexpr const char* ACT_NAME_GET_STREAM_PARAMETERS = "GetStreamParameters";
constexpr const char* ACT_NAME_SEEK = "Seek";
constexpr const char* ACT_NAME_SEEK_EVENT = "SeekEvent";
constexpr const char* ACT_NAME_FRAME_ADVANCE = "FrameAdvance";
constexpr const char* ACT_NAME_GET_STREAM_TIME = "GetStreamTime";
constexpr const char* PAR_NAME_SESSION_ID = "sessionId";
constexpr const char* PAR_NAME_SPEED = "speed";
constexpr const char* PAR_NAME_MAX_BYTES = "maxBytes";
constexpr const char* PAR_NAME_STREAM_PARAMETERS = "streamParameters";
constexpr const char* PAR_NAME_START_TIME = "startTime";
constexpr const char* PAR_NAME_NEXT = "next";
constexpr const char* PAR_NAME_TIME_STAMP = "timeStamp";
}  // namespace STREAM_CONTROL

/// The service of one monitor (the number of its service id, counted from 1). Each control action
/// becomes one remote-UI event for the monitor's active tile, which the main window applies on the
/// GUI thread; the service neither checks that the tile plays a stream nor reports whether the step
/// worked. A monitor the main window does not know, an unknown action, an event the main window
/// drops or refuses and any framework exception are answered 401 "Invalid Action".
class StreamControl : public ZentorrService {
 public:
  explicit StreamControl(ZentorrDevice* owner);
  ~StreamControl() override;
  StreamControl(const StreamControl&) = delete;
  StreamControl& operator=(const StreamControl&) = delete;

  int OnActionRequest(UpnpActionRequest& request) override;
  /// Accepts every subscription with an empty initial event: the service has no evented state.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

 private:
  // The stream parameters a stream controller keeps. No action writes them, so they read back
  // empty.
  std::string streamParameters;
};

#endif
