// Utf16.cpp: UTF-8 to UTF-16 by hand, so that no process-wide locale is set or read.
#include "KvfWriter/Utf16.h"

std::vector<unsigned short> KvfUtf8ToUtf16(const std::string& text) {
  std::vector<unsigned short> out;
  out.reserve(text.size() + 1);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && s[i] != 0) {
    const unsigned char lead = s[i];
    unsigned int need = 0;
    unsigned int cp = 0;
    unsigned int least = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1, cp = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2, cp = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3, cp = lead & 0x07u, least = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= need; ++j) {
      if (i + j >= n || (s[i + j] & 0xC0u) != 0x80u) break;
      cp = (cp << 6) | (s[i + j] & 0x3Fu);
    }
    if (j <= need || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // The malformed part is replaced once; what follows is read afresh.
      out.push_back(0xFFFD);
      i += j;
      continue;
    }
    i += j;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<unsigned short>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<unsigned short>(0xDC00 + (cp & 0x3FFu)));
    } else {
      out.push_back(static_cast<unsigned short>(cp));
    }
  }
  out.push_back(0);
  return out;
}
