// Base64.h: Base64 decoding of a byte range, shared by the text type and the string hash.
#ifndef TOOLKIT_BASE64_H
#define TOOLKIT_BASE64_H

#include <cstddef>

namespace toolkit {

/// Decodes the Base64 characters of `text` (others are skipped) into a new
/// calloc'd buffer handed out through `out`, always followed by a NUL; the
/// number of bytes decoded, or -1 (no `out`, or no memory: `*out` null).
int DecodeBase64(const char* text, size_t n, unsigned char** out);

}  // namespace toolkit

#endif
