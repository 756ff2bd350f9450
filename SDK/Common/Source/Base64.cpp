// Base64.cpp: Base64 encoding and decoding into caller or allocated buffers.
#include "ApiCommon/Base64.h"

#include "ApiCommon/Trace.h"

#include <climits>
#include <new>

namespace VarnoAPI {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void Fail(const char* text) { Trace::Write(Trace::ERROR, __FILE__, __LINE__, "%s", text); }

// Sizes in 64 bits: for long inputs the 32-bit formulas would wrap to a small
// number and let a short buffer pass the capacity check.
unsigned long long EncodedSize(unsigned n) { return (n + 2ULL) / 3 * 4 + 2; }

int DecodeValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

unsigned Base64::EncodeSize(unsigned n) {
  const unsigned long long size = EncodedSize(n);
  return size > UINT_MAX ? UINT_MAX : static_cast<unsigned>(size);
}

unsigned Base64::DecodeSize(unsigned n) { return static_cast<unsigned>(n * 3ULL / 4 + 1); }

bool Base64::Encode(const unsigned char* in, unsigned len, unsigned char** out, unsigned& outLen) {
  const unsigned long long need = EncodedSize(len);
  if (!out || need > UINT_MAX || (*out && outLen < need)) {
    Fail("Could not encode due to invalid buffer size\n");
    return false;
  }
  unsigned char* result = *out;
  if (!result) {
    result = new (std::nothrow) unsigned char[need];
    if (!result) {
      Fail("Could not encode due to a bad allocation\n");
      return false;
    }
    *out = result;
  }
  unsigned char* p = result;
  if (in && len > 0) {
    unsigned i = 0;
    for (; len - i >= 3; i += 3) {
      const unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
      *p++ = kAlphabet[v >> 18 & 63];
      *p++ = kAlphabet[v >> 12 & 63];
      *p++ = kAlphabet[v >> 6 & 63];
      *p++ = kAlphabet[v & 63];
    }
    if (len - i == 1) {
      const unsigned v = in[i] << 16;
      *p++ = kAlphabet[v >> 18 & 63];
      *p++ = kAlphabet[v >> 12 & 63];
      *p++ = '=';
      *p++ = '=';
    } else if (len - i == 2) {
      const unsigned v = in[i] << 16 | in[i + 1] << 8;
      *p++ = kAlphabet[v >> 18 & 63];
      *p++ = kAlphabet[v >> 12 & 63];
      *p++ = kAlphabet[v >> 6 & 63];
      *p++ = '=';
    } else {
      // Whole groups still end in one pad: the readers of these texts expect it.
      *p++ = '=';
    }
  }
  *p = '\0';
  outLen = static_cast<unsigned>(p - result);
  return true;
}

bool Base64::Decode(const unsigned char* in, unsigned len, unsigned char** out, unsigned& outLen) {
  if (!in || len <= 1 || !out) return false;
  const unsigned need = DecodeSize(len);
  if (*out && outLen < need) {
    Fail("Could not decode due to unvalid size\n");
    return false;
  }
  const bool allocated = !*out;
  unsigned char* result = *out;
  if (allocated) {
    result = new (std::nothrow) unsigned char[need];
    if (!result) {
      Fail("Could not decode due to a bad allocation\n");
      return false;
    }
  }
  unsigned char* p = result;
  unsigned bits = 0;
  int count = 0;
  for (unsigned i = 0; i < len; ++i) {
    const unsigned char c = in[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '=') break;
    const int value = DecodeValue(c);
    if (value < 0) {
      if (allocated) delete[] result;
      if (allocated) *out = nullptr;
      return false;
    }
    bits = (bits << 6 | static_cast<unsigned>(value)) & 0xFFFFFF;
    if (++count == 4) {
      *p++ = static_cast<unsigned char>(bits >> 16);
      *p++ = static_cast<unsigned char>(bits >> 8);
      *p++ = static_cast<unsigned char>(bits);
      count = 0;
    }
  }
  // Bytes completed by a partial group: 2 characters give 1, 3 give 2.
  if (count == 2) {
    *p++ = static_cast<unsigned char>(bits >> 4);
  } else if (count == 3) {
    *p++ = static_cast<unsigned char>(bits >> 10);
    *p++ = static_cast<unsigned char>(bits >> 2);
  }
  *p = '\0';
  *out = result;
  outLen = static_cast<unsigned>(p - result);
  return true;
}

}  // namespace VarnoAPI
