// RkTypes.h: fixed-width basic types of the framework headers.
#ifndef ZT_SYSTEM_RKTYPES_H
#define ZT_SYSTEM_RKTYPES_H

#include <cstdint>

typedef int8_t RK_INT8;
typedef uint8_t RK_UINT8;
typedef int16_t RK_INT16;
typedef uint16_t RK_UINT16;
typedef int32_t RK_INT32;
typedef uint32_t RK_UINT32;
typedef int64_t RK_INT64;
typedef uint64_t RK_UINT64;
typedef char RK_CHAR;

/// Truth value of the framework: 32-bit signed, 1 true and 0 false.
typedef int32_t RK_BOOL;
/// Result code: 1 success, negative codes for failures.
typedef int32_t E_RESULT;
/// Fixed numeric id of a value type.
typedef int32_t OBJECT_ID;
/// Integer interface id, mapped to an interface GUID.
typedef int32_t INTERFACE_ID;
/// Untyped interface pointer handed out by QueryInterface.
typedef void* INTERFACE_ZT;

#endif
