// MPEG4MediaParser.h: claim and parse of an MPEG-4 Part 2 buffer.
#ifndef ESPARSER_MPEG4MEDIAPARSER_H
#define ESPARSER_MPEG4MEDIAPARSER_H

#include "EsParserExport.h"
#include "EsParser/MediaInfo.h"

namespace MEDIA_PARSER {

/// Looks at one caller's buffer of 00 00 01 start codes without copying it.
class ESPARSER_EXPORT MPEG4MediaParser {
 public:
  MPEG4MediaParser(const unsigned char* buffer, unsigned int size);

  /// True when any start code value is a video object layer (0x20 to 0x2F),
  /// visual object sequence, user data, visual object or VOP.
  bool IsYourType() const;
  /// Reads every start code: a video object layer (0x20) gives the stream
  /// information, a sequence start or an intra VOP a key frame. False only for
  /// a null or empty buffer or bytes that are not claimed.
  bool Parse(MPEG4Info& info) const;
  /// The same, copying only the common fields, and only on success.
  bool Parse(MediaInfo& info) const;

 private:
  const unsigned char* m_buffer;
  unsigned int m_size;
};

/// Keeps the buffer; MJPEG is known by name only, so nothing is claimed.
class ESPARSER_EXPORT MJPEGMediaParser {
 public:
  MJPEGMediaParser(const unsigned char* buffer, unsigned int size);
  bool IsYourType() const;
  bool Parse(MediaInfo& info) const;
  bool Parse(MJPEGInfo& info) const;

 private:
  [[maybe_unused]] const unsigned char* m_buffer;
  [[maybe_unused]] unsigned int m_size;
};

}  // namespace MEDIA_PARSER

#endif
