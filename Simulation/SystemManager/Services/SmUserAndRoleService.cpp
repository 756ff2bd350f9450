// SmUserAndRoleService.cpp: the system manager's user-and-role service and its entry.
#include "SmUserAndRoleService.h"

#include "SmPeer.h"
#include "SmUserAdminActions.h"

#include "System/DmdPswd.h"
#include "System/DmdRole.h"
#include "System/DmdUser.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmUserAdmin.h"
#include "System/SmUsers.h"
#include "System/Types/DmdPermToken.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtPluginEntry.h"

#include <cstdint>
#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmUserAndRoleService";
constexpr const char* kType = "UserAndRole";
constexpr const char* kVersion = "1";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:UserAndRole:1";

[[noreturn]] void Refuse(const std::string& action, unsigned line) {
  RkThrow<0x13008538>(-3, "System/MsgSystemManager", line, kSource, action.c_str());
}

// A signed decimal of 32 bits; anything else is a bad argument.
int SignedArgument(UpnpActionRequest& request, const char* name) {
  std::string text;
  request.GetRequestArgument(name, text);
  std::int32_t value = 0;
  if (!SmInt32(text, value)) RkThrowInvalidArg(name, "SmUserAndRoleService", __LINE__, kSource);
  return value;
}

SmUserRef UserArgument(UpnpActionRequest& request) {
  svcframe::ValueObject user(CDmdUser::Guid());
  user.Read(request, "user", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
  SmUserRef ref;
  ref.dbId = user.As<CDmdUser>()->GetDbId();
  ref.name = user.As<CDmdUser>()->GetName();
  if (ref.dbId <= 0 && ref.name.empty()) RkThrowInvalidArg("user", "SmUserAndRoleService", __LINE__, kSource);
  return ref;
}

SmUserRef RoleArgument(UpnpActionRequest& request) {
  svcframe::ValueObject role(CDmdRole::Guid());
  role.Read(request, "role", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
  SmUserRef ref;
  ref.dbId = role.As<CDmdRole>()->GetDbId();
  ref.name = role.As<CDmdRole>()->GetName();
  if (ref.dbId <= 0 && ref.name.empty()) RkThrowInvalidArg("role", "SmUserAndRoleService", __LINE__, kSource);
  return ref;
}

}  // namespace

SmUserAndRoleService::SmUserAndRoleService(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

int SmUserAndRoleService::OnActionRequest(UpnpActionRequest& request) {
  // Read before anything this thread sends replaces the record.
  const bool verified = ZentorrSecurity::GetVerifiedSender().verified != 0;
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* users = static_cast<SmUsers*>(
      svcframe::QueryManager(scope.Get(), SmUsers::Guid(), "SmUsers", kSource, __LINE__));
  const std::string action = request.GetActionName();
  const std::string caller = request.GetUserID();
  // A read may come unverified under a live login of its own peer.
  const int reader = verified ? 0 : SmUsers::UnverifiedReader();
  const std::string peer = SmPeerOf(request);
  if (action == "UserLogin") {
    const SmUserRef user = UserArgument(request);
    svcframe::ValueObject pswd(CDmdPswd::Guid());
    pswd.Read(request, "pswd", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
    const int login =
        users->Login(user, pswd.As<CDmdPswd>()->GetType(), pswd.As<CDmdPswd>()->GetData(), peer);
    if (login == 0) Refuse(action, __LINE__);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("loginId", std::to_string(login).c_str());
  } else if (action == "UserLoginByDbId") {
    const int dbId = SignedArgument(request, "dbId");
    if (!verified) Refuse(action, __LINE__);
    const int login = users->LoginById(caller, SmUsers::WriteToken(kServiceType, action), dbId, peer);
    if (login == 0) RkThrowInvalidArg("dbId", "SmUserAndRoleService", __LINE__, kSource);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("loginId", std::to_string(login).c_str());
  } else if (action == "UserLogout") {
    const int login = SignedArgument(request, "loginId");
    // Ending a login that is gone already is no fault.
    if (users->LoginUser(login) != 0) {
      const bool mayEndAny = verified && (caller == std::to_string(login) ||
                                          users->MayWrite(caller, SmUsers::WriteToken(kServiceType, action)));
      if (!users->Logout(login, peer, mayEndAny)) Refuse(action, __LINE__);
    }
    svcframe::Respond(request, *this);
  } else if (action == "UserLoginIdToDbId" || action == "UserHasAccess") {
    if (!verified && reader == 0) Refuse(action, __LINE__);
    const int login = SignedArgument(request, "loginId");
    svcframe::Respond(request, *this);
    if (action == "UserLoginIdToDbId") {
      const int user = users->LoginUser(login);
      request.AddResponseArgument("dbId", std::to_string(user).c_str());
      request.AddResponseArgument("found", user != 0 ? "1" : "0");
    } else {
      svcframe::ValueObject token(CDmdPermToken::Guid());
      token.Read(request, "permToken", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
      const int priority =
          users->AccessPriority(login, token.As<CDmdPermToken>()->GetName(), SmAttrContext(request));
      request.AddResponseArgument("priority", std::to_string(priority).c_str());
    }
  } else if (action == "UserCreate") {
    const SmUserRef user = UserArgument(request);
    svcframe::ValueObject pswd(CDmdPswd::Guid());
    pswd.Read(request, "pswd", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
    const int role = SignedArgument(request, "roleDbId");
    if (!verified) Refuse(action, __LINE__);
    const int id = users->CreateUser(caller, SmUsers::WriteToken(kServiceType, action), user, 0,
                                     pswd.As<CDmdPswd>()->GetType(), pswd.As<CDmdPswd>()->GetData(), role);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("userDbId", std::to_string(id).c_str());
  } else if (action == "RoleUserAdd" || action == "RoleUserDelete") {
    const SmUserRef role = RoleArgument(request);
    const SmUserRef user = UserArgument(request);
    if (!verified) Refuse(action, __LINE__);
    const std::string token = SmUsers::WriteToken(kServiceType, action);
    if (action == "RoleUserAdd") {
      users->AddRoleMember(caller, token, role, user);
    } else {
      users->RemoveRoleMember(caller, token, role, user);
    }
    svcframe::Respond(request, *this);
  } else if (action == "UserPswdSet") {
    const SmUserRef user = UserArgument(request);
    svcframe::ValueObject pswd(CDmdPswd::Guid());
    pswd.Read(request, "pswd", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
    svcframe::ValueObject pswdNew(CDmdPswd::Guid());
    pswdNew.Read(request, "pswdNew", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
    if (!verified) Refuse(action, __LINE__);
    users->ChangePassword(caller, SmUsers::WriteToken(kServiceType, action), user,
                          pswd.As<CDmdPswd>()->GetType(), pswd.As<CDmdPswd>()->GetData(),
                          pswdNew.As<CDmdPswd>()->GetType(), pswdNew.As<CDmdPswd>()->GetData());
    svcframe::Respond(request, *this);
  } else if (action == "UserPswdDelete") {
    const SmUserRef user = UserArgument(request);
    svcframe::ValueObject pswd(CDmdPswd::Guid());
    pswd.Read(request, "pswd", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
    svcframe::ValueObject pswdToDelete(CDmdPswd::Guid());
    pswdToDelete.Read(request, "pswdToDelete", "SmUserAndRoleService::OnActionRequest", __LINE__, kSource);
    if (!verified) Refuse(action, __LINE__);
    users->DeletePassword(caller, SmUsers::WriteToken(kServiceType, action), user,
                          pswd.As<CDmdPswd>()->GetType(), pswd.As<CDmdPswd>()->GetData(),
                          pswdToDelete.As<CDmdPswd>()->GetType());
    svcframe::Respond(request, *this);
  } else if (action == "RoleDelete") {
    const SmUserRef role = RoleArgument(request);
    std::string flags;
    request.GetRequestArgument("flagsIn", flags);
    if (!verified) Refuse(action, __LINE__);
    const bool deleted = users->DeleteRole(caller, SmUsers::WriteToken(kServiceType, action), role);
    svcframe::Respond(request, *this);
    request.AddResponseArgument("wasDeleted", deleted ? "1" : "0");
    // The caller's flags come back as they came, in unsigned decimal.
    request.AddResponseArgument("flagsOut", flags.c_str());
  } else {
    auto* admin = static_cast<SmUserAdmin*>(
        svcframe::QueryManager(scope.Get(), SmUserAdmin::Guid(), "SmUserAdmin", kSource, __LINE__));
    if (!SmUserAdminAction(*this, request, *admin, SmCaller{caller, verified, peer, reader})) {
      svcframe::RefuseAction(request, 401);
    }
  }
  return 1;
}

int SmUserAndRoleService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewUserAndRole(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmUserAndRoleService>(owner, urn, out, "UserAndRole", "1");
}
