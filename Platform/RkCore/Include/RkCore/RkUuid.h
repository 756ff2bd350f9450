// RkUuid.h: value class over the media side's 16-byte identifier.
#ifndef RKCORE_RKUUID_H
#define RKCORE_RKUUID_H

#include "RkCoreExport.h"
#include "RkFoundation/RkUuid.h"

#include <string>

namespace RK_CORE {

/// A copy of an identifier's 16 bytes. Equality is equality of all 16 bytes;
/// the text is that of RkUuidToString (upper case, bytes in index order).
class RKCORE_EXPORT RkUuid {
 public:
  RkUuid();
  RkUuid(const _RK_UUID& id);  // NOLINT: converts implicitly, like the record it wraps
  RkUuid& operator=(const _RK_UUID& id);
  ~RkUuid();  // NOLINT(performance-trivially-destructible): defined in the library, part of its exports

  operator const _RK_UUID&() const { return m_id; }
  bool operator==(const _RK_UUID& other) const;
  bool operator==(const RkUuid& other) const;
  bool operator!=(const _RK_UUID& other) const { return !(*this == other); }
  bool operator!=(const RkUuid& other) const { return !(*this == other); }

  std::string ToString() const;

 private:
  _RK_UUID m_id;
};

}  // namespace RK_CORE

#endif
