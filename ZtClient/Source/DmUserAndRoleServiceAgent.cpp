// DmUserAndRoleServiceAgent.cpp: the user-and-role agent's interfaces and base class, whose type
// information the agent plug-in and the permission check share through this library.
#include "System/DmUserAndRoleServiceAgent.h"

#include "System/RkThrow.h"

namespace DM_USER_AND_ROLE_SERVICE {
const int SYSTEM_LOGIN_ID = 0;
}  // namespace DM_USER_AND_ROLE_SERVICE

IDmUserAndRoleServiceAsync::~IDmUserAndRoleServiceAsync() = default;

IDmUserAndRoleServiceAgent::~IDmUserAndRoleServiceAgent() = default;

DmUserAndRoleServiceAgent::DmUserAndRoleServiceAgent(DeviceAgent* owner, const char* domain, const char* type,
                                                     const char* version)
    : ServiceAgent(owner, domain, type, version) {}

DmUserAndRoleServiceAgent::DmUserAndRoleServiceAgent(DeviceAgent* owner)
    : ServiceAgent(owner, DM_USER_AND_ROLE_SERVICE::URN_DOMAIN, DM_USER_AND_ROLE_SERVICE::URN_TYPE,
                   DM_USER_AND_ROLE_SERVICE::URN_VERSION) {}

DmUserAndRoleServiceAgent::~DmUserAndRoleServiceAgent() = default;

void DmUserAndRoleServiceAgent::NotProvided(const char* operation) {
  RkThrowInvalidArg("operation", operation, __LINE__, "System/DmUserAndRoleServiceAgent");
}
