// IRkDiagSebs.h: the reading face of the storage enclosure states.
#ifndef STORAGEDIAGTYPES_SYSTEM_IRKDIAGSEBS_H
#define STORAGEDIAGTYPES_SYSTEM_IRKDIAGSEBS_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"

#include <string>
#include <vector>

namespace RK_DIAG {

/// The state of one storage enclosure entry: 0 well, 1 to 3 alarms, 4 never
/// set (an alarm too as a current state).
enum SEB_STATE : int {
  SEB_STATE_OK = 0,
  SEB_STATE_1 = 1,
  SEB_STATE_2 = 2,
  SEB_STATE_3 = 3,
  SEB_STATE_UNSET = 4
};

}  // namespace RK_DIAG

/// The entries of a storage enclosure diagnostic by id, for readers that do
/// not know its class. Integer interface id 1170.
class IRkDiagSebs {
 public:
  virtual ~IRkDiagSebs() {}
  virtual void DSebGetIds(std::vector<std::string>& ids) const = 0;
  virtual RK_DIAG::SEB_STATE DSebGetState(const char* id) const = 0;
  virtual RK_DIAG::SEB_STATE DSebGetPrevState(const char* id) const = 0;
  virtual unsigned int DSebGetCount() const = 0;

  /// D88D1CFA-8673-423c-9B82-6595493372E6, as the interface id table has it.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(1170);
    return guid;
  }
};

#endif
