// BlockFormat.h: escaping, header check, section walk and security token reading of metadata blocks.
#ifndef STREAMMETADATA_BLOCKFORMAT_H
#define STREAMMETADATA_BLOCKFORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace VarnoAPI {
namespace block {

inline uint32_t ReadBe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint16_t ReadBe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline void WriteBe32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void WriteBe16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}

/// Bytes that Escape writes for the raw bytes.
size_t EscapedSize(const unsigned char* raw, size_t length);
/// Zero runs become 00 n (n up to 255); other bytes are copied. out must hold
/// EscapedSize bytes. Returns the bytes written.
size_t Escape(const unsigned char* raw, size_t length, unsigned char* out);
/// Bytes that Unescape writes for the escaped bytes.
size_t UnescapedSize(const unsigned char* escaped, size_t length);
/// The reverse of Escape; a lone zero in the last place stands for one zero.
size_t Unescape(const unsigned char* escaped, size_t length, unsigned char* out);

/// Checks the header of a block at p with avail bytes from its magic to the
/// frame end: at least 9 bytes, a length word within the accepted range and
/// the escaped payload within the frame. Sets *escapedLength on success.
bool CheckHeader(const unsigned char* p, size_t avail, size_t* escapedLength);

/// Receives each section of a walk.
class SectionHandler {
 public:
  virtual ~SectionHandler() = default;
  virtual void OnSection(uint32_t type, const unsigned char* data, uint32_t length) = 0;
};

/// Walks the sections of a decoded payload; a malformed section ends the walk
/// with a verbose trace under the given source name.
void WalkSections(const unsigned char* payload, size_t length, SectionHandler& handler,
                  const char* traceSource);

/// The four values of a security token.
struct SecurityToken {
  std::string uuid;
  std::string hash;
  std::string enc;
  std::string sig;
};

/// Offset of the token text in a security block.
constexpr size_t kTokenOffset = 14;

/// Reads the security block at p (avail bytes to the frame end) at the fixed
/// offsets of its escaped form. False for a block that is no security block;
/// on success sets the token and the token text's length up to its "}".
bool ReadSecurityBlock(const unsigned char* p, size_t avail, SecurityToken* token, size_t* tokenLength);

/// Offset of the first key at a field boundary (right after "{" or ";" within
/// text), or npos. text[0] is never a boundary of its own.
size_t FindKey(const unsigned char* text, size_t length, const char* key);
/// How many times the key occurs at a field boundary.
size_t CountKey(const unsigned char* text, size_t length, const char* key);
/// Whether one of the four token keys occurs twice at field boundaries.
bool AnyKeyTwice(const unsigned char* text, size_t length);

/// Whether text holds only Base64 characters (line breaks allowed) and at
/// least two of them: what the decoder takes without complaint.
bool IsBase64Text(const std::string& text);

/// Offset of the first occurrence of needle in hay, or npos.
size_t Find(const unsigned char* hay, size_t hayLength, const unsigned char* needle, size_t needleLength);

constexpr size_t npos = static_cast<size_t>(-1);

}  // namespace block
}  // namespace VarnoAPI

#endif
