// AdminRights.h: whether the operator may change what a console administration page guards. With
// the system manager reachable its answer decides; without it, only a user whose local role is
// administrator may, and a user without a known role may not (the local store would grant anything
// to a local logon).
#ifndef ZT_ADMINVIEW_ADMINRIGHTS_H
#define ZT_ADMINVIEW_ADMINRIGHTS_H

#include "AdminCommon.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QString>

namespace adminrights {
// Whether the device manager's logged-on user is an administrator; false without the manager.
inline bool LocalUserIsAdmin() {
  IZtPlugin* plugin = AdminGetPlugin("DMAbstract");
  if (plugin == nullptr) return false;
  bool admin = false;
  try {
    auto* manager = static_cast<IDMAbstract*>(plugin);
    const int user = manager->GetUserDbID();
    admin = user > 0 && manager->UserIsAdmin(user);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    admin = false;
  }
  plugin->Release(-1);
  return admin;
}

/// Whether the logged-on user holds `token`.
inline bool Holds(const char* token) {
  if (!CUtility::DMIsAvailable()) return LocalUserIsAdmin();
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token), QString(), QString());
}
}  // namespace adminrights

#endif
