// MediaTypes.h: codec, frame and chroma enumerations of the stream parser, and its start codes.
#ifndef ESPARSER_MEDIATYPES_H
#define ESPARSER_MEDIATYPES_H

namespace MEDIA_PARSER {

// The values travel between plug-ins and in buffer metadata as numbers.
enum _MEDIA_TYPE {
  MEDIA_TYPE_UNKNOWN = 0,
  MEDIA_TYPE_MPEG4 = 1,     // MPEG-4 Part 2
  MEDIA_TYPE_H264 = 2,      // H.264 byte stream with start codes
  MEDIA_TYPE_H264_RAW = 3,  // one H.264 NAL unit without a start code
  MEDIA_TYPE_MJPEG = 4,
  MEDIA_TYPE_H263 = 5,
  MEDIA_TYPE_MPEG1 = 6,
  MEDIA_TYPE_MPEG2 = 7,
  MEDIA_TYPE_PCM_MULAW = 8,
  MEDIA_TYPE_LINEAR_16BIT = 9,
  MEDIA_TYPE_MAX = 10
};

enum _FRAME_TYPE {
  FRAME_TYPE_UNKNOWN = 0,
  FRAME_TYPE_I_FRAME = 1,
  FRAME_TYPE_P_FRAME = 2,
  FRAME_TYPE_B_FRAME = 3,
  FRAME_TYPE_SPS_FRAME = 4,
  FRAME_TYPE_PPS_FRAME = 5,
  FRAME_TYPE_SEI_FRAME = 6,
  FRAME_TYPE_MAX = 7
};

enum _CHROMA_FORMAT {
  CHROMA_FORMAT_UNKNOWN = 0,
  CHROMA_FORMAT_MONOCHROME = 1,
  CHROMA_FORMAT_RGB24 = 2,
  CHROMA_FORMAT_YUV_420 = 3,
  CHROMA_FORMAT_YUV_422 = 4,
  CHROMA_FORMAT_YUV_444 = 5,
  CHROMA_FORMAT_MAX = 6
};

/// Media class of a stream, as the RTSP client is told it (video is 1).
enum _MEDIA_CLASS {
  MEDIA_CLASS_UNKNOWN = 0,
  MEDIA_CLASS_VIDEO = 1,
  MEDIA_CLASS_AUDIO = 2,
  MEDIA_CLASS_MAX = 3
};

/// Start code of H.264 units as the byte-stream claim and the parameter-set
/// copies look for it (three-byte start codes are not).
inline constexpr unsigned char H264HeaderSig[4] = {0x00, 0x00, 0x00, 0x01};
/// Start code of MPEG-4 Part 2 headers.
inline constexpr unsigned char MPEG4HeaderSig[3] = {0x00, 0x00, 0x01};

}  // namespace MEDIA_PARSER

#endif
