// IRkDiagMvss.h: the reading face of the storage-manager states.
#ifndef STORAGEDIAGTYPES_SYSTEM_IRKDIAGMVSS_H
#define STORAGEDIAGTYPES_SYSTEM_IRKDIAGMVSS_H

#include "System/RkGuid.h"

#include <string>
#include <vector>

namespace RK_DIAG {

/// The state of one storage manager: 1 the one state without alarm, 2 the
/// state of a manager never given one.
enum MVS_STATE : int { MVS_STATE_FAILED = 0, MVS_STATE_OK = 1, MVS_STATE_UNSET = 2 };

}  // namespace RK_DIAG

/// The storage managers of a storage-manager diagnostic by id, for readers
/// that do not know its class. No integer interface id.
class IRkDiagMvss {
 public:
  virtual ~IRkDiagMvss() {}
  virtual void DMvssGetIds(std::vector<std::string>& ids) const = 0;
  virtual RK_DIAG::MVS_STATE DMvssGetState(const char* id) const = 0;
  virtual RK_DIAG::MVS_STATE DMvssGetPrevState(const char* id) const = 0;
  virtual unsigned int DMvssGetCount() const = 0;
  virtual std::string DMvssGetFriendlyName(const char* id) const = 0;
  virtual std::string DMvssGetFriendlyPoolName(const char* id) const = 0;

  /// 3b106799-0519-428e-b44b-6ccc9ca53628
  static CRkGuid Guid() { return CRkGuid(0x3B106799u, 0x0519, 0x428E, 0xB44B6CCC9CA53628ull); }
};

#endif
