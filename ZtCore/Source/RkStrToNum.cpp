// RkStrToNum.cpp: decimal text to the framework's scalar types.
#include "System/RkStrToNum.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <locale.h>

namespace {

const char kCatalogue[] = "System/MsgSystemGen";
const char kSrc[] = "Source/RkStrToNum";

constexpr RK_UINT32 kMsgNullArg = 0x23007530;
constexpr RK_UINT32 kMsgRange = 0x130075D8;
constexpr RK_UINT32 kMsgNotNumber = 0x130075D9;
constexpr RK_UINT32 kMsgNarrowed = 0x030075D7;

// Decimal text of an errno value without allocating, so that building the
// exception is the only thing that can fail.
struct ErrnoText {
  explicit ErrnoText(int err) { std::snprintf(text, sizeof(text), "%d", err); }
  char text[16];
};

[[noreturn]] void ThrowNull(const char* op, unsigned line) {
  RkThrow<kMsgNullArg>(ZT_RESULT::kNullArgument, kCatalogue, line, kSrc, "pNumStr", op);
}

[[noreturn]] void ThrowRange(E_RESULT code, int err, unsigned line) {
  const ErrnoText text(err);
  RkThrow<kMsgRange>(code, kCatalogue, line, kSrc, static_cast<const char*>(text.text));
}

[[noreturn]] void ThrowNotNumber(const char* numStr, unsigned line) {
  RkThrow<kMsgNotNumber>(ZT_RESULT::kInvalidArgument, kCatalogue, line, kSrc, numStr);
}

template <typename T>
T Fail(int* pStatus, int code) {
  *pStatus = code;
  return T(0);
}

template <typename T>
T Succeed(int* pStatus, T value) {
  if (pStatus != nullptr) *pStatus = ZT_RESULT::kOk;
  return value;
}

// The unsigned conversions of the C library accept "-1" and negate it, so a
// minus sign after the leading white space is refused before converting.
bool HasLeadingMinus(const char* numStr) {
  const char* p = numStr;
  while (*p != '\0' && std::iswspace(static_cast<wint_t>(static_cast<signed char>(*p)))) ++p;
  return *p == '-';
}

// Runs a narrowed conversion without a status pointer: every failure, from
// the base or from the range check, is wrapped so that the caller sees which
// conversion refused the text.
template <typename T, typename F>
T Wrapped(F convert) {
  try {
    return convert();
  } catch (const CRkException& cause) {
    RkThrowWithCause<kMsgNarrowed>(cause, ZT_RESULT::kInvalidArgument, kCatalogue, __LINE__, kSrc);
  }
}

template <typename T, typename Base, typename InRange>
T Narrow(const char* pNumStr, int* pStatus, Base base, InRange inRange) {
  if (pStatus != nullptr) {
    const auto value = base(pNumStr, pStatus);
    if (*pStatus < 0) return T(0);
    if (!inRange(value)) return Fail<T>(pStatus, ZT_RESULT::kInvalidArgument);
    return static_cast<T>(value);
  }
  return Wrapped<T>([&]() -> T {
    const auto value = base(pNumStr, nullptr);
    if (!inRange(value)) ThrowRange(ZT_RESULT::kInvalidArgument, ERANGE, __LINE__);
    return static_cast<T>(value);
  });
}

// The C locale, made once: numbers in texts never follow the process
// locale, which a GUI program takes from its environment (a German one
// writes and reads "0,5"). Null when it cannot be made; the process locale
// is then the only one there is.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The bases of the narrowed conversions; the std::string overloads make the
// member names ambiguous as plain function pointers.
RK_INT32 (*const kInt32)(const char*, int*) = &CRkStrToNum::Int32;
RK_UINT32 (*const kUint32)(const char*, int*) = &CRkStrToNum::Uint32;
double (*const kDouble)(const char*, int*) = &CRkStrToNum::Double;

}  // namespace

RK_INT32 CRkStrToNum::Int32(const char* pNumStr, int* pStatus) {
  if (pNumStr == nullptr) {
    if (pStatus != nullptr) return Fail<RK_INT32>(pStatus, ZT_RESULT::kNullArgument);
    ThrowNull("CRkStrToNum::Int32", __LINE__);
  }
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(pNumStr, &end, 10);
  int err = errno;
  // long is 64 bits wide here, so the C library does not see a 32-bit
  // overflow; report it as the range error it is on a 32-bit long.
  if (err == 0 && (value < INT32_MIN || value > INT32_MAX)) err = ERANGE;
  if (err != 0) {
    if (pStatus != nullptr) return Fail<RK_INT32>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowRange(ZT_RESULT::kInvalidArgument, err, __LINE__);
  }
  if (end == nullptr || *end != '\0') {
    if (pStatus != nullptr) return Fail<RK_INT32>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  return Succeed(pStatus, static_cast<RK_INT32>(value));
}

RK_INT64 CRkStrToNum::Int64(const char* pNumStr, int* pStatus) {
  if (pNumStr == nullptr) {
    if (pStatus != nullptr) return Fail<RK_INT64>(pStatus, ZT_RESULT::kNullArgument);
    ThrowNull("CRkStrToNum::Int64", __LINE__);
  }
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(pNumStr, &end, 10);
  const int err = errno;
  if (err != 0) {
    if (pStatus != nullptr) return Fail<RK_INT64>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowRange(ZT_RESULT::kInvalidArgument, err, __LINE__);
  }
  if (end == nullptr || *end != '\0') {
    if (pStatus != nullptr) return Fail<RK_INT64>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  return Succeed(pStatus, static_cast<RK_INT64>(value));
}

double CRkStrToNum::Double(const char* pNumStr, int* pStatus) {
  if (pNumStr == nullptr) {
    if (pStatus != nullptr) return Fail<double>(pStatus, ZT_RESULT::kNullArgument);
    ThrowNull("CRkStrToNum::Double", __LINE__);
  }
  errno = 0;
  char* end = nullptr;
  const locale_t c = CLocale();
  const double value = c != nullptr ? strtod_l(pNumStr, &end, c) : std::strtod(pNumStr, &end);
  const int err = errno;
  if (err != 0) {
    if (pStatus != nullptr) return Fail<double>(pStatus, ZT_RESULT::kFailed);
    ThrowRange(ZT_RESULT::kFailed, err, __LINE__);
  }
  if (end == nullptr || *end != '\0') {
    if (pStatus != nullptr) return Fail<double>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  return Succeed(pStatus, value);
}

RK_UINT32 CRkStrToNum::Uint32(const char* pNumStr, int* pStatus) {
  if (pNumStr == nullptr) {
    if (pStatus != nullptr) return Fail<RK_UINT32>(pStatus, ZT_RESULT::kNullArgument);
    ThrowNull("CRkStrToNum::Uint32", __LINE__);
  }
  if (HasLeadingMinus(pNumStr)) {
    if (pStatus != nullptr) return Fail<RK_UINT32>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(pNumStr, &end, 10);
  int err = errno;
  // unsigned long is 64 bits wide here and takes "4294967296" silently.
  if (err == 0 && value > UINT32_MAX) err = ERANGE;
  if (err != 0) {
    // The status and the thrown code differ on purpose: callers test the
    // status for -1 and the exception for -7.
    if (pStatus != nullptr) return Fail<RK_UINT32>(pStatus, ZT_RESULT::kFailed);
    ThrowRange(ZT_RESULT::kInvalidArgument, err, __LINE__);
  }
  if (end == nullptr || *end != '\0') {
    if (pStatus != nullptr) return Fail<RK_UINT32>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  return Succeed(pStatus, static_cast<RK_UINT32>(value));
}

RK_UINT64 CRkStrToNum::Uint64(const char* pNumStr, int* pStatus) {
  if (pNumStr == nullptr) {
    if (pStatus != nullptr) return Fail<RK_UINT64>(pStatus, ZT_RESULT::kNullArgument);
    ThrowNull("CRkStrToNum::Uint64", __LINE__);
  }
  if (HasLeadingMinus(pNumStr)) {
    if (pStatus != nullptr) return Fail<RK_UINT64>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(pNumStr, &end, 10);
  const int err = errno;
  if (err != 0) {
    if (pStatus != nullptr) return Fail<RK_UINT64>(pStatus, ZT_RESULT::kFailed);
    ThrowRange(ZT_RESULT::kInvalidArgument, err, __LINE__);
  }
  if (end == nullptr || *end != '\0') {
    if (pStatus != nullptr) return Fail<RK_UINT64>(pStatus, ZT_RESULT::kInvalidArgument);
    ThrowNotNumber(pNumStr, __LINE__);
  }
  return Succeed(pStatus, static_cast<RK_UINT64>(value));
}

RK_INT8 CRkStrToNum::Int8(const char* pNumStr, int* pStatus) {
  return Narrow<RK_INT8>(pNumStr, pStatus, kInt32, [](RK_INT32 v) { return v >= INT8_MIN && v <= INT8_MAX; });
}

RK_INT16 CRkStrToNum::Int16(const char* pNumStr, int* pStatus) {
  return Narrow<RK_INT16>(pNumStr, pStatus, kInt32,
                          [](RK_INT32 v) { return v >= INT16_MIN && v <= INT16_MAX; });
}

RK_UINT8 CRkStrToNum::Uint8(const char* pNumStr, int* pStatus) {
  return Narrow<RK_UINT8>(pNumStr, pStatus, kUint32, [](RK_UINT32 v) { return v <= UINT8_MAX; });
}

RK_UINT16 CRkStrToNum::Uint16(const char* pNumStr, int* pStatus) {
  return Narrow<RK_UINT16>(pNumStr, pStatus, kUint32, [](RK_UINT32 v) { return v <= UINT16_MAX; });
}

float CRkStrToNum::Float(const char* pNumStr, int* pStatus) {
  // NaN compares false everywhere, so it is let through explicitly; the
  // bounds are the smallest normal and the largest finite float, so that
  // subnormals and infinities fail and "%.9e" texts of floats round-trip.
  return Narrow<float>(pNumStr, pStatus, kDouble, [](double v) {
    if (v == 0.0 || std::isnan(v)) return true;
    const double magnitude = std::fabs(v);
    return magnitude >= double(FLT_MIN) && magnitude <= double(FLT_MAX);
  });
}

bool CRkStrToNum::Bool(const char* pNumStr, int* pStatus) {
  if (pStatus != nullptr) {
    const RK_UINT8 value = Uint8(pNumStr, pStatus);
    if (*pStatus < 0) return false;
    if (value > 1) return Fail<bool>(pStatus, ZT_RESULT::kInvalidArgument);
    return value == 1;
  }
  // Unlike the narrowed conversions Bool does not wrap: the base's
  // exception passes unchanged and the range error is thrown as it is.
  const RK_UINT8 value = Uint8(pNumStr, nullptr);
  if (value > 1) ThrowRange(ZT_RESULT::kInvalidArgument, ERANGE, __LINE__);
  return value == 1;
}

RK_INT8 CRkStrToNum::Int8(const std::string& numStr, int* pStatus) { return Int8(numStr.c_str(), pStatus); }
RK_INT16 CRkStrToNum::Int16(const std::string& numStr, int* pStatus) {
  return Int16(numStr.c_str(), pStatus);
}
RK_INT32 CRkStrToNum::Int32(const std::string& numStr, int* pStatus) {
  return Int32(numStr.c_str(), pStatus);
}
RK_INT64 CRkStrToNum::Int64(const std::string& numStr, int* pStatus) {
  return Int64(numStr.c_str(), pStatus);
}
RK_UINT8 CRkStrToNum::Uint8(const std::string& numStr, int* pStatus) {
  return Uint8(numStr.c_str(), pStatus);
}
RK_UINT16 CRkStrToNum::Uint16(const std::string& numStr, int* pStatus) {
  return Uint16(numStr.c_str(), pStatus);
}
RK_UINT32 CRkStrToNum::Uint32(const std::string& numStr, int* pStatus) {
  return Uint32(numStr.c_str(), pStatus);
}
RK_UINT64 CRkStrToNum::Uint64(const std::string& numStr, int* pStatus) {
  return Uint64(numStr.c_str(), pStatus);
}
float CRkStrToNum::Float(const std::string& numStr, int* pStatus) { return Float(numStr.c_str(), pStatus); }
double CRkStrToNum::Double(const std::string& numStr, int* pStatus) {
  return Double(numStr.c_str(), pStatus);
}
bool CRkStrToNum::Bool(const std::string& numStr, int* pStatus) { return Bool(numStr.c_str(), pStatus); }
