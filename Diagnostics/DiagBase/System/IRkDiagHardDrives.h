// IRkDiagHardDrives.h: the per-drive states of a hard-drive diagnostic, read-only.
#ifndef DIAG_SYSTEM_IRKDIAGHARDDRIVES_H
#define DIAG_SYSTEM_IRKDIAGHARDDRIVES_H

#include "DiagBaseExport.h"
#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

namespace RK_DIAG {
/// State of one hard drive; the values travel as numbers in XML. 6 is the
/// state of a drive that was never given one. Every 32-bit value can be
/// stored; those outside 0 to 6 are no state of the table.
enum HD_STATE : int {
  HD_STATE_0 = 0,
  HD_STATE_1,
  HD_STATE_2,
  HD_STATE_3,
  HD_STATE_4,
  HD_STATE_5,
  HD_STATE_UNSET
};
}  // namespace RK_DIAG

/// The drives of a hard-drive diagnostic, by index from 0. Integer interface
/// id 1150.
class DIAGBASE_EXPORT IRkDiagHardDrives {
 public:
  virtual ~IRkDiagHardDrives() {}
  /// Current state of drive `index`; 6 past the end.
  virtual RK_DIAG::HD_STATE DhdGetState(unsigned int index) const = 0;
  /// State before the last change of drive `index`; 6 past the end.
  virtual RK_DIAG::HD_STATE DhdGetPrevState(unsigned int index) const = 0;
  virtual unsigned int DhdGetCount() const = 0;

  /// A75F79D4-A834-4394-898A-EA060A31D4BD, as the interface id table has it.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(1150);
    return guid;
  }
};

#endif
