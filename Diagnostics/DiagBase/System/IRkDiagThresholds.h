// IRkDiagThresholds.h: the numeric values (limits and readings) of a diagnostic state.
#ifndef DIAG_SYSTEM_IRKDIAGTHRESHOLDS_H
#define DIAG_SYSTEM_IRKDIAGTHRESHOLDS_H

#include "DiagBaseExport.h"
#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

/// The numeric values of a diagnostic state, each named by one bit of the
/// class's own choosing (minimum, current, maximum, warning limits...).
/// Integer interface id 1130.
class DIAGBASE_EXPORT IRkDiagThresholds {
 public:
  virtual ~IRkDiagThresholds() {}
  /// 1 and the value of `which` in `*value` when the object holds it;
  /// otherwise 0 and 0.0. A null `value` only asks whether it is held.
  virtual int DthGet(unsigned int which, double* value) const = 0;

  /// F78E93F2-DB7D-41d7-8C07-972A5C163CF8, as the interface id table has it.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(1130);
    return guid;
  }
};

#endif
