// RkVariant.h: the tagged 20-byte value record of parameters, metadata, events and commands.
#ifndef RKFOUNDATION_RKVARIANT_H
#define RKFOUNDATION_RKVARIANT_H

#include "RkFoundation/RkUuid.h"

#include <stdint.h>

namespace RK_BASE {

enum _RK_VARIANT_TYPE : int32_t {
  RKVARTYPE_EMPTY = 0,
  RKVARTYPE_INT8 = 1,
  RKVARTYPE_UINT8 = 2,
  RKVARTYPE_INT16 = 3,
  RKVARTYPE_UINT16 = 4,
  RKVARTYPE_INT32 = 5,
  RKVARTYPE_UINT32 = 6,
  RKVARTYPE_INT64 = 7,
  RKVARTYPE_UINT64 = 8,
  RKVARTYPE_INT = 9,
  RKVARTYPE_UINT = 10,
  RKVARTYPE_BOOL = 11,
  RKVARTYPE_CHAR = 12,
  RKVARTYPE_FLOAT = 13,
  RKVARTYPE_DOUBLE = 14,
  RKVARTYPE_UUID = 15,
  RKVARTYPE_VOID_PTR = 16,
  RKVARTYPE_MAX = 17
};

// Stores, commands and events copy the record whole and the metadata checksum
// reads all of its bytes, so its size is fixed at 20 bytes: packed to 4, since
// the 64-bit members would otherwise pad it to 24. Value bytes a type does not
// use are zero; an all-zero record is the empty variant.
#pragma pack(push, 4)
union _RK_VARIANT_VALUE {
  int8_t i8;
  uint8_t u8;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  int i;
  unsigned int u;
  bool b;
  char c;
  float f;
  double d;
  _RK_UUID uuid;
  void* ptr;
};

struct _RK_VARIANT {
  _RK_VARIANT_TYPE type;
  _RK_VARIANT_VALUE value;
};
#pragma pack(pop)

static_assert(sizeof(_RK_VARIANT) == 20, "the variant record crosses libraries as 20 bytes");

}  // namespace RK_BASE

#endif
