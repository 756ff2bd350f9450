// Bitsy.h: an MSB-first bit reader over a caller's buffer.
#ifndef ESPARSER_BITSY_H
#define ESPARSER_BITSY_H

#include "EsParserExport.h"

namespace MEDIA_PARSER {

class ESPARSER_EXPORT Bitsy {
 public:
  Bitsy(const unsigned char* buffer, unsigned int length);
  Bitsy(const Bitsy& other) = default;
  Bitsy& operator=(const Bitsy& other) = default;
  virtual ~Bitsy();

  void SetBuffer(const unsigned char* buffer, unsigned int length);
  /// Back to the first byte's highest bit.
  void Reset();
  /// The next count bits, MSB first; 0 for count <= 0 or at the end. Stops at
  /// the end of the buffer and returns the bits read so far.
  unsigned long GetBits(int count);
  /// The smallest n with 2^n - 1 >= value (0 for 0): 32 needs 6 bits.
  static int NeededBits(unsigned long value);

 private:
  const unsigned char* m_start;
  const unsigned char* m_current;
  unsigned int m_length;
  unsigned char m_mask;
};

}  // namespace MEDIA_PARSER

#endif
