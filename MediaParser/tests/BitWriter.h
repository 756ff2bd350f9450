// BitWriter.h: builds H.264 and MPEG-4 headers bit by bit for the parser tests.
#ifndef ESPARSER_TESTS_BITWRITER_H
#define ESPARSER_TESTS_BITWRITER_H

#include <cstdint>
#include <vector>

// Packs values most significant bit first into a growing byte vector; the writers return the
// object so that calls chain into a header, and Escape then makes the finished payload fit for a
// NAL unit.
class BitWriter {
 public:
  BitWriter& Bits(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) Bit(static_cast<int>((value >> i) & 1));
    return *this;
  }
  BitWriter& Ue(uint32_t value) {
    // Exp-Golomb: value 3 gives code 4, binary 100, written behind two zeros as 00100.
    const uint64_t code = static_cast<uint64_t>(value) + 1;
    int length = 0;
    while ((code >> length) > 1) ++length;
    Bits(0, length);
    return Bits(code, length + 1);
  }
  BitWriter& Se(int32_t value) { return Ue(value > 0 ? 2 * static_cast<uint32_t>(value) - 1 : -2 * value); }
  /// rbsp_trailing_bits
  BitWriter& Trailing() {
    // On a byte boundary this adds a whole 0x80 byte.
    Bit(1);
    while (m_bit != 0) Bit(0);
    return *this;
  }
  const std::vector<unsigned char>& Bytes() const { return m_bytes; }

 private:
  void Bit(int b) {
    if (m_bit == 0) m_bytes.push_back(0);
    if (b) m_bytes.back() |= static_cast<unsigned char>(0x80 >> m_bit);
    m_bit = (m_bit + 1) & 7;
  }
  std::vector<unsigned char> m_bytes;
  int m_bit = 0;
};

/// Inserts emulation prevention bytes, as an encoder does.
inline std::vector<unsigned char> Escape(const std::vector<unsigned char>& rbsp) {
  std::vector<unsigned char> out;
  int zeros = 0;
  for (unsigned char b : rbsp) {
    // 00 00 01 becomes 00 00 03 01; the inserted byte restarts the zero count.
    if (zeros >= 2 && b <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    out.push_back(b);
    zeros = b == 0 ? zeros + 1 : 0;
  }
  return out;
}

#endif
