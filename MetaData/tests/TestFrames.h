// TestFrames.h: byte builders of metadata blocks and frames for the tests, written apart from the library.
#ifndef STREAMMETADATA_TESTS_TESTFRAMES_H
#define STREAMMETADATA_TESTS_TESTFRAMES_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testframes {

typedef std::vector<unsigned char> Bytes;

/// "00 02 0a" -> bytes; spaces are skipped.
Bytes Hex(const std::string& text);
Bytes Text(const std::string& text);
void Append(Bytes& to, const Bytes& more);
void Be32(Bytes& to, uint32_t value);
void Be16(Bytes& to, uint16_t value);

/// Section header (type, length) and data.
Bytes Section(uint32_t type, const Bytes& data);
Bytes TimestampData(uint32_t seconds, uint32_t micro, int16_t zone, int16_t dst);
/// A reference escaper: zero runs as 00 n, at most 255 per pair.
Bytes Escape(const Bytes& raw);
/// Magic, length word 512 + escaped length, escaped payload.
Bytes Block(const char* magic, const Bytes& rawPayload);
/// A "VRNS" block holding the token text with its closing zero.
Bytes SecurityBlock(const std::string& token);

/// A heap copy of exactly the frame's size, so that AddressSanitizer sees any
/// read past its end.
class Frame {
 public:
  explicit Frame(const Bytes& bytes);
  unsigned char* Data() { return m_data.get(); }
  unsigned int Size() const { return m_size; }

 private:
  std::unique_ptr<unsigned char[]> m_data;
  unsigned int m_size;
};

}  // namespace testframes

#endif
