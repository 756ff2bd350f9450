// MediaParserUtil.cpp: signature search at memchr speed.
#include "EsParser/MediaParserUtil.h"

#include <cstring>

namespace MEDIA_PARSER {

MediaParserUtil::MediaParserUtil(const unsigned char* buffer, unsigned int size)
    : m_buffer(buffer), m_size(buffer ? size : 0) {}

const unsigned char* MediaParserUtil::Seek(unsigned int offset) {
  if (offset >= m_size) return nullptr;
  m_offset = offset;
  return m_buffer + offset;
}

const unsigned char* MediaParserUtil::SeekToNextSig(const unsigned char* sig, unsigned int sigSize) {
  if (!sig || sigSize == 0 || m_size < sigSize || m_offset > m_size - sigSize) return nullptr;
  // Every access unit is scanned several times over, so the search jumps with
  // memchr between occurrences of the signature's last byte (0x01 for the
  // start codes, rare in coded data) and only then compares the rest.
  const unsigned char last = sig[sigSize - 1];
  const unsigned char* end = m_buffer + m_size;
  const unsigned char* p = m_buffer + m_offset + sigSize - 1;
  while (p < end) {
    p = static_cast<const unsigned char*>(std::memchr(p, last, static_cast<size_t>(end - p)));
    if (!p) return nullptr;
    if (std::memcmp(p - (sigSize - 1), sig, sigSize - 1) == 0) {
      m_offset = static_cast<unsigned int>(p + 1 - m_buffer);
      return p + 1;
    }
    ++p;
  }
  return nullptr;
}

}  // namespace MEDIA_PARSER
