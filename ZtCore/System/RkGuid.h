// RkGuid.h: the framework's 128-bit identifier and its fixed text form.
#ifndef ZT_SYSTEM_RKGUID_H
#define ZT_SYSTEM_RKGUID_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <string>

/// The four fields of a GUID. `data4` is used only as one 64-bit number, so
/// that ordering and the text form do not depend on the host's byte order.
struct ZTRUNTIME_EXPORT _ZtGuid {
  RK_UINT32 data1;
  RK_UINT16 data2;
  RK_UINT16 data3;
  union _data4 {
    RK_UINT64 ull;
    RK_UINT8 uc[8];
  } data4;
};

/// A 128-bit identifier: class GUIDs, interface GUIDs, map keys and object
/// identities in XML forms. A plain value, freely copied, ordered so that it
/// can key sorted maps.
///
/// Text form: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", read in any case and
/// written in lower case; no braces or spaces. The text constructor throws a
/// CRkException for null (-7) or invalid (-1) text, `operator>>` throws -7;
/// `FromStr`, `IsEqual(text)`, `IsValid` and `Generate` report through their
/// results and never throw.
class ZTRUNTIME_EXPORT CRkGuid {
 public:
  /// The empty GUID (all 128 bits zero).
  CRkGuid() { Clear(); }
  CRkGuid(RK_UINT32 d1, RK_UINT16 d2, RK_UINT16 d3, RK_UINT64 d4) {
    m_bGuid.data1 = d1;
    m_bGuid.data2 = d2;
    m_bGuid.data3 = d3;
    m_bGuid.data4.ull = d4;
  }
  /// The GUID of `text`. Throws -7 for a null pointer and -1 for text that
  /// is not a valid GUID text.
  CRkGuid(const char* text);
  CRkGuid(const CRkGuid& other) : m_bGuid(other.m_bGuid) {}
  ~CRkGuid() { Clear(); }

  CRkGuid& operator=(const CRkGuid& other) {
    Assign(other);
    return *this;
  }
  void Assign(const CRkGuid& other) {
    if (this != &other) m_bGuid = other.m_bGuid;
  }
  void Clear() {
    m_bGuid.data1 = 0;
    m_bGuid.data2 = 0;
    m_bGuid.data3 = 0;
    m_bGuid.data4.ull = 0;
  }
  const _ZtGuid* Raw() const { return &m_bGuid; }

  RK_BOOL IsEmpty() const {
    return m_bGuid.data1 == 0 && m_bGuid.data2 == 0 && m_bGuid.data3 == 0 && m_bGuid.data4.ull == 0 ? 1 : 0;
  }
  RK_BOOL IsEqual(const CRkGuid& other) const { return Compare(other) == 0 ? 1 : 0; }
  /// 0 for text that is not valid, else whether it names this GUID.
  RK_BOOL IsEqual(const std::string& text) const;
  /// -1, 0 or 1; fields compared in order as unsigned numbers.
  RK_INT16 Compare(const CRkGuid& other) const;
  bool operator<(const CRkGuid& other) const { return Compare(other) == -1; }

  /// 1 when `text` has 36 characters, "-" at 8, 13, 18 and 23 and hexadecimal
  /// digits everywhere else; otherwise 0.
  static RK_BOOL IsValid(const std::string& text);

  /// The text form, lower case.
  std::string ToStr() const;
  /// 1 and the GUID of `text`, or -7 with this GUID unchanged.
  E_RESULT FromStr(const std::string& text);
  /// A fresh GUID from the UPnP SDK's generator: 1 on success; on failure
  /// a negative code and the GUID keeps its value.
  E_RESULT Generate();

  /// Replaces `text` with the text form of `guid`.
  friend std::string& operator<<(std::string& text, const CRkGuid& guid);
  /// Reads `text` into `guid`; throws -7 for invalid text, leaving `guid`
  /// unchanged.
  friend CRkGuid& operator>>(const std::string& text, CRkGuid& guid);

 private:
  _ZtGuid m_bGuid;
};

ZTRUNTIME_EXPORT std::string& operator<<(std::string& text, const CRkGuid& guid);
ZTRUNTIME_EXPORT CRkGuid& operator>>(const std::string& text, CRkGuid& guid);

#endif
