// IRkDiagFans.h: the per-fan states of a fans diagnostic, read-only.
#ifndef DIAG_SYSTEM_IRKDIAGFANS_H
#define DIAG_SYSTEM_IRKDIAGFANS_H

#include "DiagBaseExport.h"
#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

namespace RK_DIAG {
/// State of one fan; the values travel as numbers in XML. 2 is the state of
/// a fan that was never given one. Every 32-bit value can be stored; those
/// outside 0 to 2 are no state of the table.
enum FAN_STATE : int { FAN_STATE_0 = 0, FAN_STATE_1, FAN_STATE_UNSET };
}  // namespace RK_DIAG

/// The fans of a fans diagnostic, by index from 0. Integer interface id 1180.
class DIAGBASE_EXPORT IRkDiagFans {
 public:
  virtual ~IRkDiagFans() {}
  /// Current state of fan `index`; 2 past the end.
  virtual RK_DIAG::FAN_STATE DFanGetState(unsigned int index) const = 0;
  /// State before the last change of fan `index`; 2 past the end.
  virtual RK_DIAG::FAN_STATE DFanGetPrevState(unsigned int index) const = 0;
  virtual unsigned int DFanGetCount() const = 0;

  /// 448B075B-7FF0-422c-B923-7C3AEE29CE8D, as the interface id table has it.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(1180);
    return guid;
  }
};

#endif
