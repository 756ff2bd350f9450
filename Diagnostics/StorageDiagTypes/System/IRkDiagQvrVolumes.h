// IRkDiagQvrVolumes.h: the reading face of the volume states.
#ifndef STORAGEDIAGTYPES_SYSTEM_IRKDIAGQVRVOLUMES_H
#define STORAGEDIAGTYPES_SYSTEM_IRKDIAGQVRVOLUMES_H

#include "System/RkGuid.h"

#include <string>
#include <vector>

namespace RK_DIAG {

/// The state of one volume: 0 well, 1 failed, 2 never set (an alarm too as
/// a current state); above 2 alarms as well.
enum QVR_VOLUME_STATE : int { QVR_VOLUME_OK = 0, QVR_VOLUME_FAILED = 1, QVR_VOLUME_UNSET = 2 };

}  // namespace RK_DIAG

/// The volumes of a volume diagnostic by handle, for readers that do not
/// know its class. No integer interface id.
class IRkDiagQvrVolumes {
 public:
  virtual ~IRkDiagQvrVolumes() {}
  virtual void DnvGetHandles(std::vector<void*>& handles) = 0;
  virtual std::string& DnvGetId(void* handle, std::string& id) const = 0;
  virtual RK_DIAG::QVR_VOLUME_STATE DnvGetState(void* handle) const = 0;
  virtual RK_DIAG::QVR_VOLUME_STATE DnvGetPrevState(void* handle) const = 0;
  virtual unsigned int DnvGetCount() const = 0;

  /// 1b98abd3-c985-489c-bd4f-41fe9d253fff
  static CRkGuid Guid() { return CRkGuid(0x1B98ABD3u, 0xC985, 0x489C, 0xBD4F41FE9D253FFFull); }
};

#endif
