// IHpDiagStateReporter.h: how the hardware-abstraction manager hands hardware diagnostics to a device.
#ifndef ZT_SERVICES_IHPDIAGSTATEREPORTER_H
#define ZT_SERVICES_IHPDIAGSTATEREPORTER_H

#include "System/RkGuid.h"

class CRkDiagnostic;

/// Asked by the hardware-abstraction manager of the reporter it was given
/// (`CRkHALManager::SetClient`), and called on the manager's own threads
/// with each hardware diagnostic: `context` names the item (null: the
/// device itself). Lets no exception out; the state stays the caller's.
class IHpDiagStateReporter {
 public:
  /// 53308aaf-1034-4c4a-87bd-ce0f3b0aa21a
  static CRkGuid Guid() { return CRkGuid(0x53308AAFu, 0x1034, 0x4C4A, 0x87BDCE0F3B0AA21Aull); }

  virtual void HpReportDiag(CRkDiagnostic* state, const char* context) = 0;

 protected:
  ~IHpDiagStateReporter() = default;
};

#endif
