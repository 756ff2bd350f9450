// RkUuid.h: the 16-byte identifier of the media side and its C functions.
#ifndef RKFOUNDATION_RKUUID_H
#define RKFOUNDATION_RKUUID_H

#include "RkFoundationExport.h"

#include <stdint.h>

typedef struct _RK_UUID_WORDS {
  uint32_t w1;
  uint32_t w2;
  uint32_t w3;
  uint32_t w4;
} RK_UUID_WORDS;

typedef struct _RK_UUID_RFC {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} RK_UUID_RFC;

/// Names every interface, class, plug-in and device of the media framework.
/// Text form and ordering are defined on the bytes `uc` in index order; the
/// `rfc` view is never byte-swapped.
typedef union _RK_UUID {
  uint8_t uc[16];
  RK_UUID_WORDS words;
  RK_UUID_RFC rfc;
} RK_UUID;

/// Length of the text form without its NUL (8-4-4-4-12 hexadecimal digits).
#define RK_UUID_STRING_LENGTH 36

#ifdef __cplusplus
extern "C" {
#endif

/// All 16 bytes zero; an identifier equal to it is empty.
RKFOUNDATION_EXPORT extern const _RK_UUID RK_EMPTY_UUID;

RKFOUNDATION_EXPORT void RkUuidCopy(const _RK_UUID* source, _RK_UUID* destination);
RKFOUNDATION_EXPORT void RkUuidClear(_RK_UUID* id);
/// 1 when all 16 bytes are equal, else 0.
RKFOUNDATION_EXPORT int RkUuidIsEqual(const _RK_UUID* a, const _RK_UUID* b);
/// 1 when left orders before right: bytes 0 to 15 compared as signed 8-bit
/// values, the first difference decides.
RKFOUNDATION_EXPORT int RkUuidIsLessThan(const _RK_UUID* left, const _RK_UUID* right);
RKFOUNDATION_EXPORT int RkUuidIsEmpty(const _RK_UUID* id);
/// Writes the upper-case text and a NUL and returns 1; returns 0 and writes
/// nothing when size is under 37.
RKFOUNDATION_EXPORT int RkUuidToString(const _RK_UUID* id, char* text, unsigned int size);
/// 1 when text is exactly 36 characters, dashes at 8, 13, 18 and 23 and
/// hexadecimal digits (either case) everywhere else.
RKFOUNDATION_EXPORT int RkUuidIsStringValid(const char* text);
/// Clears id, then sets it from text; 0 (id left empty) when text is not valid.
RKFOUNDATION_EXPORT int RkUuidFromString(const char* text, _RK_UUID* id);

#ifdef __cplusplus
}
#endif

#endif
