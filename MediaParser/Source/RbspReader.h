// RbspReader.h: bit and Exp-Golomb reading over an RBSP copy padded with zero bytes.
#ifndef ESPARSER_RBSPREADER_H
#define ESPARSER_RBSPREADER_H

#include <cstddef>
#include <cstdint>

namespace MEDIA_PARSER {

/// Reads a copy of `size` bytes followed by at least kPadding zero bytes. Bits
/// past the copy read as zero and nothing past the padding is ever touched,
/// however far a damaged unit drives the position.
class RbspReader {
 public:
  static constexpr size_t kPadding = 8;

  RbspReader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

  /// The next 32 bits without moving.
  uint32_t Peek32() const {
    const uint64_t byte = m_position >> 3;
    if (byte > m_size) return 0;
    const unsigned char* d = m_data + byte;  // at most 4 bytes into the padding
    const uint64_t window = static_cast<uint64_t>(d[0]) << 32 | static_cast<uint64_t>(d[1]) << 24 |
                            static_cast<uint64_t>(d[2]) << 16 | static_cast<uint64_t>(d[3]) << 8 | d[4];
    return static_cast<uint32_t>(window >> (8 - (m_position & 7)));
  }

  /// 1 to 32 bits, MSB first.
  uint32_t Bits(int count) {
    if (count <= 0) return 0;
    const uint32_t value = Peek32() >> (32 - count);
    m_position += static_cast<uint64_t>(count);
    return value;
  }

  bool Flag() { return Bits(1) != 0; }

  /// ue(v) with a 32-bit look-ahead; longer codes than the look-ahead can hold
  /// give the largest value.
  uint32_t Ue() {
    const uint32_t window = Peek32();
    if (window == 0) {
      m_position += 32 + 1 + 32;
      return UINT32_MAX;
    }
    const int zeros = __builtin_clz(window);
    m_position += static_cast<uint64_t>(zeros) + 1;
    const uint32_t suffix = zeros > 0 ? Bits(zeros) : 0;
    return static_cast<uint32_t>((1ULL << zeros) - 1 + suffix);
  }

  /// se(v): odd code numbers positive.
  int32_t Se() {
    const uint64_t code = Ue();
    const int64_t value = (code & 1) ? static_cast<int64_t>((code + 1) / 2) : -static_cast<int64_t>(code / 2);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
  }

  /// The short form read for a few small elements: it decodes from a 9-bit
  /// window only. Codes of up to 9 bits give their value (0 to 30); a longer
  /// code gives 32, or 31 when the window is all zeros, and moves on by the
  /// window's leading zeros plus 5. Which SPS ids fail depends on exactly this.
  uint32_t ShortUe() {
    const uint32_t window = Peek32() >> 23;
    if (window == 0) {
      m_position += 9 + 5;
      return 31;
    }
    const int zeros = __builtin_clz(window) - 23;
    if (zeros <= 4) {
      const int length = 2 * zeros + 1;
      m_position += static_cast<uint64_t>(length);
      return (window >> (9 - length)) - 1;
    }
    m_position += static_cast<uint64_t>(zeros) + 5;
    return 32;
  }

 private:
  const unsigned char* m_data;
  size_t m_size;
  uint64_t m_position = 0;
};

}  // namespace MEDIA_PARSER

#endif
