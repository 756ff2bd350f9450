// Base64.h: the framework's Base64 coding of byte buffers.
#ifndef ZT_SYSTEM_BASE64_H
#define ZT_SYSTEM_BASE64_H

#include "ZtRuntimeExport.h"

/// Base64 with the standard alphabet and "=" padding, in the framework's own
/// dialect that stored data and peers rely on: a byte count that is a
/// multiple of three is followed by one extra "=" ("abc" is "YWJj="), and the
/// decoder stops at the first "=", skips CR and LF and always writes one
/// uncounted 0 byte after the data. Never throws: results are 1 on success,
/// -1 for bad input or a caller's buffer that is too small, -5 when an
/// allocation fails.
class ZTRUNTIME_EXPORT Base64 {
 public:
  /// Buffer size Encode needs for n bytes: 4 * ((n + 2) / 3) + 2.
  static int EncodeSize(unsigned n);
  /// Buffer size Decode needs for n characters: 3 * n / 4 + 1.
  static int DecodeSize(unsigned n);
  /// Decoding class: 0 lower-case letter, 1 upper-case letter, 2 digit,
  /// 3 "+", 4 "=", 5 "/", 6 line feed, 7 carriage return, 8 anything else.
  static int GetCharClass(char c);
  /// Encodes n bytes into a NUL-terminated text. With *out null a buffer of
  /// EncodeSize(n) chars is allocated with new[] (the caller delete[]s it);
  /// otherwise *length must hold the capacity of the caller's buffer. On
  /// success *length (when length is not null) is the text length.
  static int Encode(const unsigned char* data, unsigned n, char** out, int* length);
  /// Decodes n characters. With *out null a buffer of DecodeSize(n) bytes is
  /// allocated with new[] (freed again, *out null, when the text is bad);
  /// otherwise *length must hold the capacity of the caller's buffer. On
  /// success *length (when length is not null) is the number of bytes.
  static int Decode(const char* text, unsigned n, unsigned char** out, int* length);
};

#endif
