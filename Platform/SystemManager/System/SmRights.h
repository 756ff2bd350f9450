// SmRights.h: the one place every write of the system manager asks whether its caller may write.
#ifndef ZT_SYSTEMMANAGER_SMRIGHTS_H
#define ZT_SYSTEMMANAGER_SMRIGHTS_H

#include "SmCoreExport.h"

#include <string>

namespace sm {

/// Decides on writes by the user id the device dispatch leaves on a request
/// (empty for an unverified caller). Until users and roles come, only the
/// system's own user "0" writes; the dispatch grants that id only to a
/// signer holding a system key.
class SMCORE_EXPORT SmRights {
 public:
  static constexpr const char* kSystemUser = "0";
  virtual ~SmRights() = default;
  virtual bool MayWrite(const std::string& userId) const { return userId == kSystemUser; }
};

}  // namespace sm

#endif
