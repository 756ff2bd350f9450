// Base64.cpp: the framework's Base64 coding of byte buffers.
#include "System/Base64.h"

#include "System/ZtResult.h"

#include <cctype>
#include <new>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Largest counts whose buffer sizes still fit the int the size operations
// return.
const unsigned kMaxEncodeInput = 1610612730u;  // 4 * ((n + 2) / 3) + 2 <= INT_MAX
const unsigned kMaxDecodeInput = 1431655764u;  // 3 * n fits 32 bits unsigned

enum CharClass {
  kLower = 0,
  kUpper = 1,
  kDigit = 2,
  kPlus = 3,
  kPad = 4,
  kSlash = 5,
  kLineFeed = 6,
  kReturn = 7,
  kOther = 8
};

int SixBits(char c, int charClass) {
  switch (charClass) {
    case kUpper:
      return c - 'A';
    case kLower:
      return c - 'a' + 26;
    case kDigit:
      return c - '0' + 52;
    case kPlus:
      return 62;
    default:
      return 63;  // kSlash
  }
}

}  // namespace

int Base64::EncodeSize(unsigned n) {
  // Unsigned 32-bit arithmetic on purpose: callers size their buffers with
  // the same formula.
  return static_cast<int>(4u * ((n + 2u) / 3u) + 2u);
}

int Base64::DecodeSize(unsigned n) { return static_cast<int>(3u * n / 4u + 1u); }

int Base64::GetCharClass(char c) {
  const int ch = static_cast<unsigned char>(c);
  if (std::isupper(ch)) return kUpper;
  if (c >= '0' && c <= '9') return kDigit;
  if (std::islower(ch)) return kLower;
  switch (c) {
    case '+':
      return kPlus;
    case '=':
      return kPad;
    case '/':
      return kSlash;
    case '\n':
      return kLineFeed;
    case '\r':
      return kReturn;
    default:
      return kOther;
  }
}

int Base64::Encode(const unsigned char* data, unsigned n, char** out, int* length) {
  // Beyond this count the 32-bit size formula wraps and would pass a
  // too-small caller buffer.
  if (out == nullptr || n > kMaxEncodeInput) return ZT_RESULT::kFailed;
  const int size = EncodeSize(n);
  if (*out == nullptr) {
    *out = new (std::nothrow) char[static_cast<unsigned>(size)];
    if (*out == nullptr) return ZT_RESULT::kAllocFailed;
  } else if (length == nullptr || *length < size) {
    // Without a capacity the caller's buffer cannot be trusted.
    return ZT_RESULT::kFailed;
  }
  char* text = *out;
  if (data == nullptr || n == 0) {
    text[0] = '\0';
    if (length != nullptr) *length = 0;
    return ZT_RESULT::kOk;
  }

  unsigned pos = 0;
  unsigned i = 0;
  for (; i + 3 <= n; i += 3) {
    const unsigned group = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
    text[pos++] = kAlphabet[(group >> 18) & 0x3F];
    text[pos++] = kAlphabet[(group >> 12) & 0x3F];
    text[pos++] = kAlphabet[(group >> 6) & 0x3F];
    text[pos++] = kAlphabet[group & 0x3F];
  }
  const unsigned rest = n - i;
  if (rest == 1) {
    const unsigned group = unsigned(data[i]) << 16;
    text[pos++] = kAlphabet[(group >> 18) & 0x3F];
    text[pos++] = kAlphabet[(group >> 12) & 0x3F];
    text[pos++] = '=';
    text[pos++] = '=';
  } else if (rest == 2) {
    const unsigned group = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8);
    text[pos++] = kAlphabet[(group >> 18) & 0x3F];
    text[pos++] = kAlphabet[(group >> 12) & 0x3F];
    text[pos++] = kAlphabet[(group >> 6) & 0x3F];
    text[pos++] = '=';
  } else {
    // A full last group still gets one "=": stored texts and peers compare
    // encoded forms, so this dialect must be kept.
    text[pos++] = '=';
  }
  text[pos] = '\0';
  if (length != nullptr) *length = static_cast<int>(pos);
  return ZT_RESULT::kOk;
}

int Base64::Decode(const char* text, unsigned n, unsigned char** out, int* length) {
  if (n < 2 || out == nullptr || text == nullptr || n > kMaxDecodeInput) return ZT_RESULT::kFailed;
  const int size = DecodeSize(n);
  const bool ownBuffer = *out == nullptr;
  if (ownBuffer) {
    *out = new (std::nothrow) unsigned char[static_cast<unsigned>(size)];
    if (*out == nullptr) return ZT_RESULT::kAllocFailed;
  } else if (length == nullptr || *length < size) {
    return ZT_RESULT::kFailed;
  }
  unsigned char* bytes = *out;

  unsigned index = 0;
  unsigned phase = 0;
  for (unsigned i = 0; i < n; ++i) {
    const int charClass = GetCharClass(text[i]);
    if (charClass == kOther) {
      if (ownBuffer) {
        delete[] * out;
        *out = nullptr;
      }
      return ZT_RESULT::kFailed;
    }
    if (charClass == kLineFeed || charClass == kReturn) continue;
    if (charClass == kPad) break;
    const unsigned v = static_cast<unsigned>(SixBits(text[i], charClass));
    switch (phase) {
      case 0:
        bytes[index] = static_cast<unsigned char>(v << 2);
        break;
      case 1:
        bytes[index] = static_cast<unsigned char>(bytes[index] | (v >> 4));
        ++index;
        bytes[index] = static_cast<unsigned char>((v & 0x0F) << 4);
        break;
      case 2:
        bytes[index] = static_cast<unsigned char>(bytes[index] | (v >> 2));
        ++index;
        bytes[index] = static_cast<unsigned char>((v & 0x03) << 6);
        break;
      default:
        bytes[index] = static_cast<unsigned char>(bytes[index] | v);
        ++index;
        break;
    }
    phase = (phase + 1) & 3;
  }
  // Bits of an incomplete last group are dropped under the closing 0 byte.
  bytes[index] = 0;
  if (length != nullptr) *length = static_cast<int>(index);
  return ZT_RESULT::kOk;
}
