// Bitsy.cpp: MSB-first bit reading that stops at the end of its buffer.
#include "EsParser/Bitsy.h"

namespace MEDIA_PARSER {

// Reads bits MSB first through a byte pointer and a one-bit mask over a buffer it does not own,
// and stops at the buffer's end.
Bitsy::Bitsy(const unsigned char* buffer, unsigned int length) { SetBuffer(buffer, length); }

Bitsy::~Bitsy() = default;

void Bitsy::SetBuffer(const unsigned char* buffer, unsigned int length) {
  m_start = buffer;
  m_length = buffer ? length : 0;
  Reset();
}

void Bitsy::Reset() {
  m_current = m_start;
  m_mask = 0x80;
}

// At the end of the buffer it returns just the bits it got: 16 asked with 8 left gives those 8 as
// a plain number, and 0 once nothing is left.
unsigned long Bitsy::GetBits(int count) {
  unsigned long value = 0;
  const unsigned char* end = m_start + m_length;
  for (int i = 0; i < count && m_current < end; ++i) {
    value = value << 1 | ((*m_current & m_mask) ? 1 : 0);
    m_mask >>= 1;
    if (m_mask == 0) {
      m_mask = 0x80;
      ++m_current;
    }
  }
  return value;
}

// Smallest width that can hold value: 30000 needs 15 bits, 0 needs none.
int Bitsy::NeededBits(unsigned long value) {
  int bits = 0;
  while (bits < 64 && ((1UL << bits) - 1) < value) ++bits;
  return bits;
}

}  // namespace MEDIA_PARSER
