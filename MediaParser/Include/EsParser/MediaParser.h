// MediaParser.h: codec detection of a buffer or a codec name, and MIME texts.
#ifndef ESPARSER_MEDIAPARSER_H
#define ESPARSER_MEDIAPARSER_H

#include "EsParserExport.h"
#include "EsParser/MediaTypes.h"

#include <string>

namespace MEDIA_PARSER {

class ESPARSER_EXPORT MediaParser {
 public:
  /// Asks, in this order, the MPEG-4 parser, the H.264 parser on a byte
  /// stream, the H.264 parser on a bare NAL unit and the MJPEG parser; the
  /// first claim wins. MEDIA_TYPE_UNKNOWN when none claims the bytes.
  static _MEDIA_TYPE GetMediaType(const unsigned char* buffer, unsigned int size);
  /// Exact, case-sensitive codec or MIME names ("H264", "video/MP4V-ES", ...);
  /// an empty name is a bare H.264 NAL unit, any other text unknown.
  static _MEDIA_TYPE GetMediaType(const std::string& name);
  /// Sets mime to the type's MIME text; leaves it unchanged for
  /// MEDIA_TYPE_H264_RAW and the audio types. Always 0.
  static int GetMimeType(_MEDIA_TYPE type, std::string& mime);
};

}  // namespace MEDIA_PARSER

#endif
