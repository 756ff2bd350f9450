// SmUserAndRoleService.h: the system manager's user-and-role service: logins, access checks and users.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMUSERANDROLESERVICE_H
#define ZT_SYSTEMMANAGER_SERVICES_SMUSERANDROLESERVICE_H

#include "System/ZentorrService.h"

namespace sm {

/// "urn:schemas-varno-com:service:UserAndRole:1" over the core's SmUsers.
/// UserLogin is open to all, a login's own UserLogout too (from the peer
/// that opened it, or verified); reads need a verified caller; writes a
/// verified login holding the action's token, or the system. A refusal is a
/// fault carrying the framework's -3.
class SmUserAndRoleService : public ZentorrService {
 public:
  explicit SmUserAndRoleService(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
};

}  // namespace sm

#endif
