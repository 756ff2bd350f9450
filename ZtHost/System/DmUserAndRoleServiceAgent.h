// DmUserAndRoleServiceAgent.h: the agent of the system manager's user-and-role service, as permission checks
// use it.
#ifndef ZT_ZTHOST_DMUSERANDROLESERVICEAGENT_H
#define ZT_ZTHOST_DMUSERANDROLESERVICEAGENT_H

#include "System/ServiceAgent.h"
#include "System/ZtObjList.h"
#include "ZtHostExport.h"

class CDmdAttr;
class CDmdPermToken;

/// The user-and-role agent a host hands to the permission check. The agent
/// itself lives with the system manager's agents; this is the one operation
/// the device runtime calls.
class ZTHOST_EXPORT DmUserAndRoleServiceAgent : public ServiceAgent {
 public:
  typedef CZtObjList<CDmdAttr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdAttr>> AttrList;

  using ServiceAgent::ServiceAgent;

  /// Asks "UserHasAccess" for `loginId`, the attribute context and the
  /// token, under the user id `userId` points to when given, and stores the
  /// answered priority in `*priority`. Failures throw CRkException.
  virtual void UserHasAccessSync(int loginId, AttrList* attrContext, CDmdPermToken* permToken, int* priority,
                                 const int* userId) = 0;
};

#endif
