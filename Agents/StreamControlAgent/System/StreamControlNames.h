// StreamControlNames.h: the action and argument names of the StreamControl service, and its stream positions.
#ifndef ZT_AGENTS_STREAMCONTROLNAMES_H
#define ZT_AGENTS_STREAMCONTROLNAMES_H

namespace STREAM_CONTROL {

constexpr const char* SERVICE_NAME = "StreamControl";
constexpr const char* SERVICE_VERSION = "1";
/// The version the entry negotiates against; equal to SERVICE_VERSION.
constexpr const char* SC_VERSION = "1";

constexpr const char* ACT_NAME_PLAY = "Play";
constexpr const char* ACT_NAME_REVERSE = "Reverse";
constexpr const char* ACT_NAME_FRAME_ADVANCE = "FrameAdvance";
constexpr const char* ACT_NAME_FRAME_REVERSE = "FrameReverse";
constexpr const char* ACT_NAME_PAUSE = "Pause";
constexpr const char* ACT_NAME_SEEK = "Seek";
constexpr const char* ACT_NAME_SEEK_EVENT = "SeekEvent";
constexpr const char* ACT_NAME_MARK_EVENT = "MarkEvent";
constexpr const char* ACT_NAME_GET_STREAM_PARAMETERS = "GetStreamParameters";

constexpr const char* PAR_NAME_SESSION_ID = "sessionId";
constexpr const char* PAR_NAME_SPEED = "speed";
constexpr const char* PAR_NAME_MAX_BYTES = "maxBytes";
constexpr const char* PAR_NAME_STREAM_POS = "streamPos";
constexpr const char* PAR_NAME_START_TIME = "startTime";
constexpr const char* PAR_NAME_SEEKTIME = "seekTime";
constexpr const char* PAR_NAME_MARK = "mark";
constexpr const char* PAR_NAME_TIMESTAMP = "timeStamp";
constexpr const char* PAR_NAME_NEXT = "next";
constexpr const char* PAR_NAME_STREAM_PARAMETERS = "streamParameters";

/// Where a play or step action left the session. The device reports it in
/// "streamPos", or through the UPnP errors 800 (end), 801 (beginning) and
/// 802 (tail). Held as an int: a device's "streamPos" is stored as read.
enum _STREAM_POS : int {
  RESPONSE_END_OF_STREAM = 0,
  RESPONSE_TAIL_OF_STREAM = 1,
  RESPONSE_BGN_OF_STREAM = 2,
  RESPONSE_MID_OF_STREAM = 3
};
typedef _STREAM_POS STREAM_POS;

/// The form a common action body builds.
enum _ACT_TYPE : int { ACT_SYNC = 0, ACT_ASYNC = 1 };

/// The UPnP errors that stand for stream positions.
constexpr int UPNP_ERROR_END_OF_STREAM = 800;
constexpr int UPNP_ERROR_BGN_OF_STREAM = 801;
constexpr int UPNP_ERROR_TAIL_OF_STREAM = 802;

}  // namespace STREAM_CONTROL

#endif
