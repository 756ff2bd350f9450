// IRkDiagAlarm.h: the alarm face of a diagnostic state.
#ifndef DIAG_SYSTEM_IRKDIAGALARM_H
#define DIAG_SYSTEM_IRKDIAGALARM_H

#include "DiagBaseExport.h"
#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// Whether a diagnostic state is an alarm, for readers that do not know its
/// class. Integer interface id 1140.
class DIAGBASE_EXPORT IRkDiagAlarm {
 public:
  virtual ~IRkDiagAlarm() {}
  /// Non-zero while the state is an alarm.
  virtual int DaInAlarm() const = 0;

  /// B965E0B2-2873-4b56-A7B4-53BC44F7D999, as the interface id table has it.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(1140);
    return guid;
  }
};

#endif
