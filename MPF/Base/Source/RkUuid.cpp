// RkUuid.cpp: copy, comparison and text form of the 16-byte media identifier.
#include "RkFoundation/RkUuid.h"

#include <cstring>

extern "C" {

// Handles identifiers as 16 raw bytes behind C linkage, with answers given as 1 or 0. The text
// form is 32 hex digits and 4 dashes; writing uses upper case, while parsing takes either case and
// validates the whole text before converting any of it.
const _RK_UUID RK_EMPTY_UUID = {{0}};

void RkUuidCopy(const _RK_UUID* source, _RK_UUID* destination) {
  std::memcpy(destination, source, sizeof(_RK_UUID));
}

void RkUuidClear(_RK_UUID* id) { RkUuidCopy(&RK_EMPTY_UUID, id); }

int RkUuidIsEqual(const _RK_UUID* a, const _RK_UUID* b) {
  return std::memcmp(a, b, sizeof(_RK_UUID)) == 0 ? 1 : 0;
}

// A strict order: equal identifiers answer 0 both ways. The first differing byte decides, so 0x80
// (-128) comes before 0x01.
int RkUuidIsLessThan(const _RK_UUID* left, const _RK_UUID* right) {
  // Signed bytes: maps keyed by identifier have always ordered 0x80..0xFF first.
  for (int i = 0; i < 16; ++i) {
    const signed char l = static_cast<signed char>(left->uc[i]);
    const signed char r = static_cast<signed char>(right->uc[i]);
    if (l != r) return l < r ? 1 : 0;
  }
  return 0;
}

int RkUuidIsEmpty(const _RK_UUID* id) { return RkUuidIsEqual(id, &RK_EMPTY_UUID); }

int RkUuidToString(const _RK_UUID* id, char* text, unsigned int size) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Needs 37 bytes, 36 characters and the terminator; a smaller buffer is left untouched.
  if (size < RK_UUID_STRING_LENGTH + 1) return 0;
  char* out = text;
  for (int i = 0; i < 16; ++i) {
    *out++ = kDigits[id->uc[i] >> 4];
    *out++ = kDigits[id->uc[i] & 0x0F];
    // Dashes after bytes 3, 5, 7 and 9 land at text positions 8, 13, 18 and 23, which
    // IsDashPosition must match.
    if (i == 3 || i == 5 || i == 7 || i == 9) *out++ = '-';
  }
  *out = '\0';
  return 1;
}

namespace {

bool IsDashPosition(int i) { return i == 8 || i == 13 || i == 18 || i == 23; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int RkUuidIsStringValid(const char* text) {
  if (!text) return 0;
  // Never reads past the 37th character, whatever follows.
  for (int i = 0; i < RK_UUID_STRING_LENGTH; ++i) {
    if (text[i] == '\0') return 0;
    if (IsDashPosition(i) ? text[i] != '-' : HexValue(text[i]) < 0) return 0;
  }
  return text[RK_UUID_STRING_LENGTH] == '\0' ? 1 : 0;
}

int RkUuidFromString(const char* text, _RK_UUID* id) {
  // Cleared first, so rejected text leaves an empty identifier and not the old value.
  RkUuidClear(id);
  if (!RkUuidIsStringValid(text)) return 0;
  int byte = 0;
  for (int i = 0; i < RK_UUID_STRING_LENGTH; i += 2) {
    // Byte 3 comes from positions 6 and 7; i is then 8, a dash, so byte 4 comes from 9 and 10.
    if (IsDashPosition(i)) ++i;
    id->uc[byte++] = static_cast<uint8_t>(HexValue(text[i]) << 4 | HexValue(text[i + 1]));
  }
  return 1;
}

}  // extern "C"
