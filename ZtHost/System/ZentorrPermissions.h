// ZentorrPermissions.h: the process's action-permission check, asked before a service runs an action.
#ifndef ZT_ZTHOST_ZENTORRPERMISSIONS_H
#define ZT_ZTHOST_ZENTORRPERMISSIONS_H

#include "System/Zentorr.h"
#include "ZtHostExport.h"

#include <atomic>
#include <string>

/// One object per process, inside the device runtime. While checks are not
/// enabled every action is allowed. A refusal is a thrown CRkException.
class ZTHOST_EXPORT ZentorrPermissions : public Zentorr<StaticRef<MultiLock>> {
 public:
  ZentorrPermissions();
  ~ZentorrPermissions() override;

  /// Throws when `userId` may not run the action that `filter` names on the
  /// device `udn`.
  virtual void CheckPermissionAndPriority(const std::string& userId, const std::string& udn,
                                          const std::string& filter);
  virtual int IsEnabled();

 private:
  std::atomic<int> m_enabled;
};

#endif
