// IRkDiagDass.h: the reading face of the direct-attached storage states.
#ifndef STORAGEDIAGTYPES_SYSTEM_IRKDIAGDASS_H
#define STORAGEDIAGTYPES_SYSTEM_IRKDIAGDASS_H

#include "System/RkGuid.h"

#include <string>
#include <vector>

namespace RK_DIAG {

/// The state of one direct-attached storage unit: 1 the one state without
/// alarm, 2 the state of a unit never given one; above 2 alarms too.
enum DAS_STATE : int { DAS_STATE_FAILED = 0, DAS_STATE_OK = 1, DAS_STATE_UNSET = 2 };

}  // namespace RK_DIAG

/// The units of a direct-attached storage diagnostic by id, for readers
/// that do not know its class. No integer interface id.
class IRkDiagDass {
 public:
  virtual ~IRkDiagDass() {}
  virtual void DDasGetIds(std::vector<std::string>& ids) const = 0;
  virtual RK_DIAG::DAS_STATE DDasGetState(const char* id) const = 0;
  virtual RK_DIAG::DAS_STATE DDasGetPrevState(const char* id) const = 0;
  virtual unsigned int DDasGetCount() const = 0;
  /// The display name of the whole diagnostic (its friendly context).
  virtual std::string DDasGetFriendlyName() const = 0;
  virtual std::string DDasGetFriendlyPoolName(const char* id) const = 0;
  virtual std::string DDasGetIndex(const char* id) const = 0;

  /// 5b625b25-c336-4ed9-9b46-b81f6fc1ea43
  static CRkGuid Guid() { return CRkGuid(0x5B625B25u, 0xC336, 0x4ED9, 0x9B46B81F6FC1EA43ull); }
};

#endif
