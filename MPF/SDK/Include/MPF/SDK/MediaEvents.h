// MediaEvents.h: the 32-bit event codes that media objects raise and their event ids.
#ifndef MPF_SDK_MEDIAEVENTS_H
#define MPF_SDK_MEDIAEVENTS_H

#include <stdint.h>

namespace MPF {

/// The two halves of an event code: the module id below, the event id above. Media code
/// leaves the module id 0.
struct _EVENT {
  uint16_t moduleId;
  uint16_t eventId;
};

/// An event code; events compare as whole 32-bit values.
union EVENT {
  uint32_t eventWhole;
  _EVENT eventParts;
};

static_assert(sizeof(EVENT) == 4, "an event code crosses libraries as 32 bits");

/// The event code of an event id with module id 0.
constexpr uint32_t MakeEventCode(uint16_t eventId) { return static_cast<uint32_t>(eventId) << 16; }

inline EVENT MakeEvent(uint32_t code) {
  EVENT event;
  event.eventWhole = code;
  return event;
}

constexpr uint16_t EVT_ID_COMPLETE = 0;
constexpr uint16_t EVT_ID_STATE_CHANGED = 1;
constexpr uint16_t EVT_ID_PAUSED = 2;
constexpr uint16_t EVT_ID_STOPPED = 3;
constexpr uint16_t EVT_ID_FRAME_RECEIVED = 4;
constexpr uint16_t EVT_ID_USER_DATA_TIME_STAMP = 5;
constexpr uint16_t EVT_ID_RENDERING_FRAME = 6;
constexpr uint16_t EVT_ID_NEED_MORE_DATA = 7;
constexpr uint16_t EVT_ID_DEVICE_CONNECTED = 8;
constexpr uint16_t EVT_ID_DEVICE_DISCONNECTED = 9;
constexpr uint16_t EVT_ID_INVALID_STREAM_DATA = 10;
constexpr uint16_t EVT_ID_PACKET_LOST = 11;
constexpr uint16_t EVT_ID_FRAME_LOST = 12;
constexpr uint16_t EVT_ID_PACKET_OUT_OF_ORDER = 13;
constexpr uint16_t EVT_ID_SEGMENT_STARTED = 14;
constexpr uint16_t EVT_ID_END_OF_SEGMENT = 15;
constexpr uint16_t EVT_ID_QUALITY_CHANGED = 16;
constexpr uint16_t EVT_ID_PIPELINE_FLUSH = 17;
constexpr uint16_t EVT_ID_MAX_PACKET_QUEUE_SIZE_EVENT = 18;
constexpr uint16_t EVT_ID_MISSING_PACKET_EVENT = 19;
constexpr uint16_t EVT_ID_FRAME_DIMENSIONS_CHANGED = 20;
constexpr uint16_t EVT_ID_FRAME_DECODED_BUFSIZE_TOO_SMALL = 21;
constexpr uint16_t EVT_ID_STREAM_INFO_VIDEO_DIMENSIONS = 22;
constexpr uint16_t EVT_ID_STREAM_INFO_VIDEO_FORMAT = 23;
constexpr uint16_t EVT_ID_STREAM_INFO_FRAME_RATE = 24;
constexpr uint16_t EVT_ID_STREAM_INFO_PLAYOUT_FRAME_RATE = 25;
constexpr uint16_t EVT_ID_MAX_FRAME_QUEUE_SIZE_EVENT = 26;
constexpr uint16_t EVT_ID_STREAM_INFO_BIT_RATE = 27;
constexpr uint16_t EVT_ID_END_OF_STREAM_EVENT = 28;
constexpr uint16_t EVT_ID_MAX_LATENCY_EXCEEDED = 29;
constexpr uint16_t EVT_ID_STOPPED_RECEIVING_PACKETS = 30;
constexpr uint16_t EVT_ID_STOPPED_RECEIVING_BUFFERS = 31;
constexpr uint16_t EVT_ID_NEED_MORE_AUDIO_DATA = 32;
constexpr uint16_t EVT_ID_AUDIO_COMPLETE = 33;
constexpr uint16_t EVT_ID_EXPORT_TIME_STAMP = 34;
constexpr uint16_t EVT_ID_EXPORT_WRITE_FAILED = 35;
constexpr uint16_t EVT_ID_WRITE_TO_PIPE_FAILED = 36;
constexpr uint16_t EVT_ID_LOW_LATENCY_MODE = 37;
constexpr uint16_t EVT_ID_EXPORT_AUDIO_TIME_STAMP = 38;

}  // namespace MPF

#endif
