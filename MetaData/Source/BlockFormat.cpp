// BlockFormat.cpp: escaping, header check, section walk and security token reading of metadata blocks.
#include "BlockFormat.h"

#include "ApiCommon/Trace.h"
#include "StreamMetadata/MetaDataCommon.h"

#include <cstring>

namespace VarnoAPI {
namespace block {

namespace {

// Converts section bytes to and from the escaped form carried in a frame, checks block headers and
// reads security tokens. On the writing side Escape codes what follows the 8-byte header. On the
// reading side CheckHeader yields the escaped length, UnescapedSize sizes the caller's buffer,
// Unescape fills it and WalkSections passes its sections to a handler. Security blocks are not
// unescaped: ReadSecurityBlock picks the values out of the escaped bytes with the key search
// below. The functions keep no state between calls.
constexpr unsigned int kMaxRun = 255;
constexpr size_t kMaxTokenValue = 511;
// ReadSecurityBlock pairs these by index with uuid, hash, enc and sig, so the order must match its
// values array.
const char* const kKeys[] = {"UUID=", "HASH=", "ENC=", "SIG="};

}  // namespace

// Follows the same run logic as Escape; if the two differ, a buffer sized here no longer fits.
// Isolated zeros double: 00 41 00 needs 5 bytes.
size_t EscapedSize(const unsigned char* raw, size_t length) {
  size_t size = 0;
  unsigned int run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (raw[i] == 0) {
      if (++run == kMaxRun) {
        size += 2;
        run = 0;
      }
      continue;
    }
    if (run != 0) size += 2;
    run = 0;
    ++size;
  }
  return run != 0 ? size + 2 : size;
}

size_t Escape(const unsigned char* raw, size_t length, unsigned char* out) {
  size_t w = 0;
  unsigned int run = 0;
  for (size_t i = 0; i < length; ++i) {
    if (raw[i] == 0) {
      // A run is flushed as soon as its count byte is full, so that an
      // escaped payload never holds two zero bytes in a row.
      if (++run == kMaxRun) {
        // 300 zeros become 00 FF 00 2D: the first pair is written here, the other 45 zeros when
        // the run ends.
        out[w++] = 0;
        out[w++] = static_cast<unsigned char>(kMaxRun);
        run = 0;
      }
      continue;
    }
    if (run != 0) {
      out[w++] = 0;
      out[w++] = static_cast<unsigned char>(run);
      run = 0;
    }
    out[w++] = raw[i];
  }
  // A run that reaches the end of the input has no nonzero byte behind it to flush it.
  if (run != 0) {
    out[w++] = 0;
    out[w++] = static_cast<unsigned char>(run);
  }
  return w;
}

// 05 00 03 07 00 gives 1 + 3 + 1 + 1 = 6 bytes, the last zero counting for itself.
size_t UnescapedSize(const unsigned char* escaped, size_t length) {
  size_t size = 0;
  size_t i = 0;
  while (i < length) {
    // A nonzero byte stands for itself, and so does a zero in the last place.
    if (escaped[i] != 0 || i + 1 == length) {
      ++size;
      ++i;
    } else {
      size += escaped[i + 1];
      i += 2;
    }
  }
  return size;
}

size_t Unescape(const unsigned char* escaped, size_t length, unsigned char* out) {
  size_t w = 0;
  size_t i = 0;
  while (i < length) {
    // The test for the last place keeps escaped[i + 1] inside the input. The branches must match
    // UnescapedSize, which sized out.
    if (escaped[i] != 0 || i + 1 == length) {
      out[w++] = escaped[i++];
    } else {
      // A count of 0 writes nothing, and out may then be null.
      const unsigned int count = escaped[i + 1];
      if (count != 0) std::memset(out + w, 0, count);
      w += count;
      i += 2;
    }
  }
  return w;
}

bool CheckHeader(const unsigned char* p, size_t avail, size_t* escapedLength) {
  // Two 4-byte header words and at least one payload byte. This also keeps avail - 8 below from
  // wrapping.
  if (avail < 9) return false;
  const uint32_t length = ReadBe32(p + 4);
  if (length < MetaDataCommon::kMinBlockLength || length > MetaDataCommon::kMaxBlockLength) return false;
  const size_t escaped = length - MetaDataCommon::kLengthBias;
  if (escaped > avail - 8) return false;
  *escapedLength = escaped;
  return true;
}

void WalkSections(const unsigned char* payload, size_t length, SectionHandler& handler,
                  const char* traceSource) {
  size_t offset = 0;
  while (offset < length) {
    // offset is below length here, so the subtraction cannot wrap.
    if (length - offset < 8) {
      Trace::Write(Trace::VERBOSE, traceSource, __LINE__, "Not enough bytes\n");
      return;
    }
    const uint32_t type = ReadBe32(payload + offset);
    const uint32_t dataLength = ReadBe32(payload + offset + 4);
    if (dataLength == 0 || dataLength > MetaDataCommon::kMaxSectionLength) {
      Trace::Write(Trace::VERBOSE, traceSource, __LINE__, "Got bad data\n");
      return;
    }
    // The type and length words take 8 bytes, so a section with 12 data bytes at offset 0 puts the
    // next one at 20.
    const size_t end = offset + 8 + dataLength;
    if (end > length) {
      Trace::Write(Trace::VERBOSE, traceSource, __LINE__, "Would overrun buffer dofs=%d, BufferSizeUsed=%d\n",
                   static_cast<int>(end), static_cast<int>(length));
      return;
    }
    // The data points into payload, so a handler that keeps it must copy it. Sections handed over
    // before a malformed one stay delivered.
    handler.OnSection(type, payload + offset + 8, dataLength);
    offset = end;
  }
}

bool IsBase64Text(const std::string& text) {
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '/' || c == '=' || c == '\r' || c == '\n';
    if (!ok) return false;
  }
  return text.size() > 1;
}

size_t Find(const unsigned char* hay, size_t hayLength, const unsigned char* needle, size_t needleLength) {
  if (needleLength == 0 || hayLength < needleLength) return npos;
  const size_t last = hayLength - needleLength;
  for (size_t i = 0; i <= last; ++i) {
    // memchr jumps to the next place where the first byte fits. Searching only up to last keeps
    // the memcmp within hay.
    const void* first = std::memchr(hay + i, needle[0], last - i + 1);
    if (first == nullptr) return npos;
    i = static_cast<size_t>(static_cast<const unsigned char*>(first) - hay);
    if (std::memcmp(hay + i, needle, needleLength) == 0) return i;
  }
  return npos;
}

namespace {

bool KeyAt(const unsigned char* text, size_t length, size_t k, const char* key, size_t keyLength) {
  // A key at 0 has no byte before it to serve as a boundary, and the test below would read
  // text[-1].
  if (k == 0 || k + keyLength > length) return false;
  if (text[k - 1] != '{' && text[k - 1] != ';') return false;
  return std::memcmp(text + k, key, keyLength) == 0;
}

}  // namespace

// In {ENC=a;SIG=b;} the key SIG= is found at 7, right after the semicolon. The same letters inside
// a value do not count, since no boundary precedes them.
size_t FindKey(const unsigned char* text, size_t length, const char* key) {
  const size_t keyLength = std::strlen(key);
  for (size_t k = 1; k + keyLength <= length; ++k) {
    if (KeyAt(text, length, k, key, keyLength)) return k;
  }
  return npos;
}

size_t CountKey(const unsigned char* text, size_t length, const char* key) {
  const size_t keyLength = std::strlen(key);
  size_t count = 0;
  for (size_t k = 1; k + keyLength <= length; ++k) {
    if (KeyAt(text, length, k, key, keyLength)) ++count;
  }
  return count;
}

bool AnyKeyTwice(const unsigned char* text, size_t length) {
  for (const char* key : kKeys) {
    if (CountKey(text, length, key) > 1) return true;
  }
  return false;
}

bool ReadSecurityBlock(const unsigned char* p, size_t avail, SecurityToken* token, size_t* tokenLength) {
  // The section header lies at fixed offsets of the escaped form: the low
  // half of the type at 10, and at 12 a zero and the count of the length's
  // leading zero bytes, which the peers read as a signed 16-bit size.
  if (avail < kTokenOffset) return false;
  if (ReadBe16(p + 10) != MetaDataCommon::kSectionSecurityToken) return false;
  // The signed reading turns 8000 hex and above negative, which is refused before the cast to
  // size_t could make it huge.
  const int16_t declared = static_cast<int16_t>(ReadBe16(p + 12));
  if (declared < 0 || avail < kTokenOffset + static_cast<size_t>(declared)) return false;

  const unsigned char* text = p + kTokenOffset;
  const size_t textLength = avail - kTokenOffset;
  const unsigned char* close = static_cast<const unsigned char*>(std::memchr(text, '}', textLength));
  if (close == nullptr) return false;
  *tokenLength = static_cast<size_t>(close - text);

  std::string* values[] = {&token->uuid, &token->hash, &token->enc, &token->sig};
  for (size_t i = 0; i < 4; ++i) {
    values[i]->clear();
    const size_t k = FindKey(text, textLength, kKeys[i]);
    if (k == npos) continue;
    // The key's own equals sign is skipped, so Base64 padding inside the value stays part of it.
    const size_t start = k + std::strlen(kKeys[i]);
    const void* semi = std::memchr(text + start, ';', textLength - start);
    // A value counts only when a semicolon ends it. A missing key, an unended value or one above
    // 511 bytes leaves its string empty without failing the block.
    if (semi == nullptr) continue;
    const size_t valueLength = static_cast<size_t>(static_cast<const unsigned char*>(semi) - (text + start));
    if (valueLength > kMaxTokenValue) continue;
    values[i]->assign(reinterpret_cast<const char*>(text + start), valueLength);
  }
  return true;
}

}  // namespace block
}  // namespace VarnoAPI
