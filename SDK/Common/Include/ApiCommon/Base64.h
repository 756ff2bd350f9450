// Base64.h: Base64 encoding and decoding of the SDK libraries.
#ifndef APICOMMON_BASE64_H
#define APICOMMON_BASE64_H

#include "ApiCommonExport.h"

namespace VarnoAPI {

/// Base64 with the standard alphabet and "=" as pad. The encoder always ends
/// with a pad: an input whose length is a multiple of 3 gets a single "="
/// (4 x len / 3 + 1 characters). Results are NUL-terminated.
///
/// For both directions a null *out asks the call to allocate the result with
/// new[] (the caller deletes it with delete[]); otherwise outLen gives the
/// capacity of the caller's buffer, which must hold EncodeSize/DecodeSize of
/// the input length. On success outLen holds the result length. Failures are
/// false with a trace at ERROR; nothing throws.
class APICOMMON_EXPORT Base64 {
 public:
  /// ((n + 2) / 3) x 4 + 2, or the largest unsigned value when that does not fit.
  static unsigned EncodeSize(unsigned n);
  /// n x 3 / 4 + 1.
  static unsigned DecodeSize(unsigned n);
  static bool Encode(const unsigned char* in, unsigned len, unsigned char** out, unsigned& outLen);
  /// Line feeds and carriage returns are skipped; "=" ends the input at once;
  /// any other character outside the alphabet fails the call. Input of 0 or
  /// 1 bytes is false without a trace.
  static bool Decode(const unsigned char* in, unsigned len, unsigned char** out, unsigned& outLen);
};

}  // namespace VarnoAPI

#endif
