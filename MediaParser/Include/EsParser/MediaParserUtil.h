// MediaParserUtil.h: a cursor over a buffer that finds start-code signatures.
#ifndef ESPARSER_MEDIAPARSERUTIL_H
#define ESPARSER_MEDIAPARSERUTIL_H

#include "EsParserExport.h"

namespace MEDIA_PARSER {

class ESPARSER_EXPORT MediaParserUtil {
 public:
  MediaParserUtil(const unsigned char* buffer, unsigned int size);

  /// Moves to offset and returns that byte, or null (cursor unchanged) at or
  /// past the end.
  const unsigned char* Seek(unsigned int offset);
  /// The end of the buffer.
  const unsigned char* Sentinal() const { return m_buffer + m_size; }
  /// Finds the next complete occurrence of the signature from the cursor,
  /// moves just past it and returns that position, which may be the end of
  /// the buffer: callers take the end as "no further start code". Null,
  /// cursor unchanged, when none remains.
  const unsigned char* SeekToNextSig(const unsigned char* sig, unsigned int sigSize);

 private:
  const unsigned char* m_buffer;
  unsigned int m_size;
  unsigned int m_offset = 0;
};

}  // namespace MEDIA_PARSER

#endif
