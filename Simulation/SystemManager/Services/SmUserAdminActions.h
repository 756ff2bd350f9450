// SmUserAdminActions.h: the user-and-role service's administration and listing actions.
#ifndef ZT_SYSTEMMANAGER_SERVICES_SMUSERADMINACTIONS_H
#define ZT_SYSTEMMANAGER_SERVICES_SMUSERADMINACTIONS_H

#include "System/SmUsers.h"

#include <string>
#include <vector>

class UpnpActionRequest;
class ZentorrService;

namespace sm {

class SmUserAdmin;

/// Who asks: the user id the dispatch left (empty unless verified), whether
/// the request verified, the peer address, and the live login an unverified
/// read names (SmUsers::UnverifiedReader; 0 none), which reads only.
struct SmCaller {
  std::string userId;
  bool verified = false;
  std::string peer;
  int reader = 0;
};

/// Answers the administration and listing actions of the user-and-role
/// service; false when `request` is none of them. Reads need a verified
/// caller or an unverified reader; writes a verified caller whose login
/// holds the action's token (or the system). Lists come in pages of the
/// requester (the user id, else the reader's login, else the peer): a page
/// of another requester is refused as expired.
/// The access check's "attrContext" (a list of attributes); empty when the
/// request carries none. An unreadable list throws the bad-argument fault.
std::vector<SmAttribute> SmAttrContext(UpnpActionRequest& request);

bool SmUserAdminAction(ZentorrService& service, UpnpActionRequest& request, SmUserAdmin& admin,
                       const SmCaller& caller);

}  // namespace sm

#endif
