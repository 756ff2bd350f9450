// MediaParser.cpp: codec detection by bytes and by name, and MIME texts.
#include "EsParser/MediaParser.h"

#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"

namespace MEDIA_PARSER {

// Maps between media types, stream bytes and codec names. Detection from bytes asks each parser in
// turn and takes the first claim, while the name lookup and the MIME text use fixed tables.
// Nothing is stored between calls.
_MEDIA_TYPE MediaParser::GetMediaType(const unsigned char* buffer, unsigned int size) {
  // The order decides: an H.264 stream whose units carry reference indicator
  // 1 after three-byte start codes looks like MPEG-4 and is taken as such.
  if (MPEG4MediaParser(buffer, size).IsYourType()) return MEDIA_TYPE_MPEG4;
  if (H264MediaParser(buffer, size, true).IsYourType()) return MEDIA_TYPE_H264;
  if (H264MediaParser(buffer, size, false).IsYourType()) return MEDIA_TYPE_H264_RAW;
  if (MJPEGMediaParser(buffer, size).IsYourType()) return MEDIA_TYPE_MJPEG;
  return MEDIA_TYPE_UNKNOWN;
}

// Matching is exact and case-sensitive, so each accepted spelling needs its own row: "video/h264"
// is found, "h264" is not. An empty name means bare H.264 units, while an unlisted one gives
// MEDIA_TYPE_UNKNOWN.
_MEDIA_TYPE MediaParser::GetMediaType(const std::string& name) {
  if (name.empty()) return MEDIA_TYPE_H264_RAW;
  static const struct {
    _MEDIA_TYPE type;
    const char* name;
  } kNames[] = {
      {MEDIA_TYPE_MPEG4, "MPEG4"},
      {MEDIA_TYPE_MPEG4, "Mpeg-4"},
      {MEDIA_TYPE_MPEG4, "video/MP4V-ES"},
      {MEDIA_TYPE_MPEG4, "video/mp4"},
      {MEDIA_TYPE_H264, "H264"},
      {MEDIA_TYPE_H264, "H.264"},
      {MEDIA_TYPE_H264, "video/H264"},
      {MEDIA_TYPE_H264, "video/h264"},
      {MEDIA_TYPE_MJPEG, "JPEG"},
      {MEDIA_TYPE_MJPEG, "video/JPEG"},
      {MEDIA_TYPE_H263, "H263"},
      {MEDIA_TYPE_H263, "H.263"},
      {MEDIA_TYPE_H263, "video/H263-1998"},
      {MEDIA_TYPE_MPEG1, "MPEG1"},
      {MEDIA_TYPE_MPEG1, "Mpeg-1"},
      {MEDIA_TYPE_MPEG1, "video/MPEG"},
      {MEDIA_TYPE_MPEG2, "MPEG2"},
      {MEDIA_TYPE_MPEG2, "Mpeg-2"},
      {MEDIA_TYPE_PCM_MULAW, "PCM_MULAW"},
      {MEDIA_TYPE_PCM_MULAW, "G711"},
      {MEDIA_TYPE_PCM_MULAW, "g711"},
      {MEDIA_TYPE_PCM_MULAW, "audio/basic"},
      {MEDIA_TYPE_LINEAR_16BIT, "LINEAR_16BIT"},
      {MEDIA_TYPE_LINEAR_16BIT, "audio/L16"},
  };
  for (const auto& entry : kNames) {
    if (name == entry.name) return entry.type;
  }
  return MEDIA_TYPE_UNKNOWN;
}

// The result is 0 for every type, so it cannot tell whether mime was written; callers should set a
// text beforehand. The mapping does not fully reverse: MPEG-2 gives "video/MPEG", which the name
// lookup turns into MPEG-1.
int MediaParser::GetMimeType(_MEDIA_TYPE type, std::string& mime) {
  switch (type) {
    case MEDIA_TYPE_UNKNOWN:
      mime = "video/unknown";
      break;
    case MEDIA_TYPE_MPEG4:
      mime = "video/MP4V-ES";
      break;
    case MEDIA_TYPE_H264:
      mime = "video/H264";
      break;
    case MEDIA_TYPE_MJPEG:
      mime = "video/JPEG";
      break;
    case MEDIA_TYPE_H263:
      mime = "video/H263-1998";
      break;
    case MEDIA_TYPE_MPEG1:
    case MEDIA_TYPE_MPEG2:
      mime = "video/MPEG";
      break;
    default:
      break;  // bare H.264 and the audio types keep the caller's text
  }
  return 0;
}

}  // namespace MEDIA_PARSER
