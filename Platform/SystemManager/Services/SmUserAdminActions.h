// SmUserAdminActions.h: the user-and-role service's administration and listing actions.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMUSERADMINACTIONS_H
#define ZT_SYSTEMMANAGER_SERVICES_SMUSERADMINACTIONS_H

#include <string>

class UpnpActionRequest;
class ZentorrService;

namespace sm {

class SmUserAdmin;

/// Who asks: the user id the dispatch left (empty unless verified), whether
/// the request verified, and the peer address.
struct SmCaller {
  std::string userId;
  bool verified = false;
  std::string peer;
};

/// Answers the administration and listing actions of the user-and-role
/// service; false when `request` is none of them. Reads need a verified
/// caller; writes a verified caller whose login holds the action's token
/// (or the system). Lists come in pages of the requester (the user id, else
/// the peer): a page of another requester is refused as expired.
bool SmUserAdminAction(ZentorrService& service, UpnpActionRequest& request, SmUserAdmin& admin,
                       const SmCaller& caller);

}  // namespace sm

#endif
