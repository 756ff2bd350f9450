// RkStrToNum.h: decimal text to the framework's scalar types, and ToStdStr.
#ifndef ZT_SYSTEM_RKSTRTONUM_H
#define ZT_SYSTEM_RKSTRTONUM_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <sstream>
#include <string>

/// Conversions of decimal text (the C library's strtol/strtoul/strtod syntax,
/// base 10, leading white space and a sign accepted, the whole text used) to
/// the scalar types. The 32-bit types keep their 32-bit ranges on every
/// platform.
///
/// With a status pointer a bad text never throws: the status gets 1 on
/// success or a negative code and the result is 0 (false). With a null status
/// pointer the failure is thrown as a CRkException:
///   -9  null text (0x23007530 "pNumStr", operation name);
///   -7  characters after the number or a minus sign for an unsigned type
///       (0x130075D9 with the text), a range error of Int32/Int64, a value
///       outside a narrower type (0x130075D8 with "34");
///   -1  a range error of Double (0x130075D8 with the errno text); Uint32 and
///       Uint64 report a range error as status -1 but throw it as -7.
/// Int8, Int16, Uint8, Uint16 and Float throw every failure wrapped in -7
/// 0x030075D7 with the original as its cause; Bool does not wrap.
/// The empty text converts to 0 with status 1. Only CRkException leaves.
class ZTRUNTIME_EXPORT CRkStrToNum {
 public:
  static RK_INT8 Int8(const char* pNumStr, int* pStatus = nullptr);
  static RK_INT8 Int8(const std::string& numStr, int* pStatus = nullptr);
  static RK_INT16 Int16(const char* pNumStr, int* pStatus = nullptr);
  static RK_INT16 Int16(const std::string& numStr, int* pStatus = nullptr);
  static RK_INT32 Int32(const char* pNumStr, int* pStatus = nullptr);
  static RK_INT32 Int32(const std::string& numStr, int* pStatus = nullptr);
  static RK_INT64 Int64(const char* pNumStr, int* pStatus = nullptr);
  static RK_INT64 Int64(const std::string& numStr, int* pStatus = nullptr);
  static RK_UINT8 Uint8(const char* pNumStr, int* pStatus = nullptr);
  static RK_UINT8 Uint8(const std::string& numStr, int* pStatus = nullptr);
  static RK_UINT16 Uint16(const char* pNumStr, int* pStatus = nullptr);
  static RK_UINT16 Uint16(const std::string& numStr, int* pStatus = nullptr);
  static RK_UINT32 Uint32(const char* pNumStr, int* pStatus = nullptr);
  static RK_UINT32 Uint32(const std::string& numStr, int* pStatus = nullptr);
  static RK_UINT64 Uint64(const char* pNumStr, int* pStatus = nullptr);
  static RK_UINT64 Uint64(const std::string& numStr, int* pStatus = nullptr);
  /// Accepts 0, NaN, or a magnitude from the smallest normal to the largest
  /// finite single-precision value; subnormals and infinities fail.
  static float Float(const char* pNumStr, int* pStatus = nullptr);
  static float Float(const std::string& numStr, int* pStatus = nullptr);
  static double Double(const char* pNumStr, int* pStatus = nullptr);
  static double Double(const std::string& numStr, int* pStatus = nullptr);
  /// Only the numbers 0 and 1 in the syntax of Uint32 ("01" is true, "true"
  /// fails).
  static bool Bool(const char* pNumStr, int* pStatus = nullptr);
  static bool Bool(const std::string& numStr, int* pStatus = nullptr);
};

namespace ZENTORR {

/// The value as written by a default output string stream (decimal, "-" for
/// negatives, no grouping); used for message parameters.
template <typename T>
std::string ToStdStr(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace ZENTORR

#endif
