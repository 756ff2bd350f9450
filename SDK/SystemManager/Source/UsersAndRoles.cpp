// UsersAndRoles.cpp: the user and role administration of the UserAndRole service.
#include "ApiCommon/Trace.h"
#include "SoapCall.h"
#include "SystemManagerWrapperPrivate.h"
#include "UserAndRoleProxy.h"

#include <cstring>
#include <new>
#include <vector>

namespace VarnoAPI {

using SMWRAPPER::Arg;

namespace {

using Call = SMWRAPPER::SoapCall<UserAndRoleProxy>;

UserAndRole__User* User(struct soap* context, const char* name, int dbId = -1) {
  auto* user = soap_new_UserAndRole__User(context);
  if (user == nullptr) return nullptr;
  user->name = SMWRAPPER::NewText(context, Arg(name));
  if (dbId != -1) user->dbId = SMWRAPPER::NewInt(context, dbId);
  return user;
}

UserAndRole__Role* Role(struct soap* context, const std::string& name, int dbId = -1,
                        const char* priority = nullptr) {
  auto* role = soap_new_UserAndRole__Role(context);
  if (role == nullptr) return nullptr;
  role->name = name;
  if (dbId != -1) role->dbId = SMWRAPPER::NewInt(context, dbId);
  if (priority != nullptr) role->priority = SMWRAPPER::NewText(context, priority);
  return role;
}

// A password record of type 1 with the Base64 text; the text is erased
// again by the Secrets that made it.
class Secrets {
 public:
  explicit Secrets(Call& call) : m_call(call) { call.Secret(); }
  ~Secrets() {
    for (UserAndRole__Pswd* record : m_records) SMWRAPPER::Wipe(record->data);
  }
  Secrets(const Secrets&) = delete;
  Secrets& operator=(const Secrets&) = delete;
  UserAndRole__Pswd* Password(const char* password) {
    auto* record = soap_new_UserAndRole__Pswd(&m_call.proxy);
    if (record == nullptr) return nullptr;
    record->type = UserAndRole__PASSWORD_TYPES__1;
    const std::string text = Arg(password);
    std::string encoded = base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<unsigned int>(text.size()));
    record->data = encoded;
    SMWRAPPER::Wipe(encoded);
    m_records.push_back(record);
    return record;
  }

 private:
  Call& m_call;
  std::vector<UserAndRole__Pswd*> m_records;
};

// Fills the list from name and value pairs, in the order received; its count
// is set also when there are none.
template <class Items, class Name, class Value>
int FillPairs(const Items& items, AttributeValueInfo* list, Name name, Value value) {
  list->count = static_cast<unsigned int>(items.size());
  if (items.empty()) return 0;
  if (!xmalloc(list)) {
    list->count = 0;
    return -1;
  }
  unsigned int i = 0;
  for (const auto& item : items) {
    const std::string n = name(item), v = value(item);
    BufferToXString(&n, &v, i++, list);
  }
  return static_cast<int>(list->count);
}

}  // namespace

int SystemManagerWrapperPrivate::GetUserDbId(int loginId, const char* user) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserGetAll(&call.proxy);
  auto* response = soap_new__UserAndRole__UserGetAllResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return -1;
  request->pageReq = "";
  if (call.proxy.UserGetAll(request, response) != SOAP_OK || response->page == nullptr) return -1;
  const std::string wanted = Arg(user);
  for (const _UserAndRole__UsrPage_item& item : response->page->item) {
    // The first name that matches decides, also when it carries no id.
    if (item.name == wanted) return item.dbId != nullptr ? *item.dbId : -1;
  }
  return -1;
}

int SystemManagerWrapperPrivate::GetRoleDbId(int loginId, const char* role) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleGetAll(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleGetAllResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return -1;
  request->pageReq = "";
  if (call.proxy.RoleGetAll(request, response) != SOAP_OK || response->page == nullptr) return -1;
  const std::string wanted = Arg(role);
  for (const _UserAndRole__RolePage_item& item : response->page->item)
    if (item.name == wanted) return item.dbId;
  return -1;
}

int SystemManagerWrapperPrivate::CreateUser(int loginId, const char* user, const char* password,
                                            const char* role) {
  const int roleId = GetRoleDbId(loginId, role);
  if (roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  Secrets secrets(call);
  auto* request = soap_new__UserAndRole__UserCreate(&call.proxy);
  auto* response = soap_new__UserAndRole__UserCreateResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->user = User(&call.proxy, user);
  request->pswd = secrets.Password(password);
  request->roleDbId = roleId;
  if (call.proxy.UserCreate(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to create a new user %s\n", Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::DeleteUser(int loginId, const char* user) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserDelete(&call.proxy);
  auto* response = soap_new__UserAndRole__UserDeleteResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->user = User(&call.proxy, user);
  if (call.proxy.UserDelete(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to delete user %s\n", Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::SetPassword(int loginId, const char* user, const char* password,
                                             const char* newPassword) {
  Call call(*this, "UserAndRole", loginId);
  Secrets secrets(call);
  auto* request = soap_new__UserAndRole__UserPswdSet(&call.proxy);
  auto* response = soap_new__UserAndRole__UserPswdSetResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->user = User(&call.proxy, user);
  request->pswd = secrets.Password(password);
  request->pswdNew = secrets.Password(newPassword);
  if (call.proxy.UserPswdSet(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to set password for user %s\n", Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::GetUserAttribute(int loginId, const char* user, const char* attribute,
                                                  xstring* value) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserAttrGet(&call.proxy);
  auto* response = soap_new__UserAndRole__UserAttrGetResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->user = User(&call.proxy, user);
  request->attrName = Arg(attribute);
  if (call.proxy.UserAttrGet(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get attribute %s for user %s\n",
                Arg(attribute).c_str(), Arg(user).c_str());
    return 0;
  }
  if (!response->attrFound || value == nullptr) return 0;
  return BufferToXString(&response->attrValue, value) ? 1 : 0;
}

int SystemManagerWrapperPrivate::SetUserAttribute(int loginId, const char* user, const char* attribute,
                                                  const char* value) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserAttrSet(&call.proxy);
  auto* response = soap_new__UserAndRole__UserAttrSetResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->user = User(&call.proxy, user);
  request->attrName = Arg(attribute);
  request->attrValue = Arg(value);
  if (call.proxy.UserAttrSet(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to set attribute %s for user %s\n",
                Arg(attribute).c_str(), Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::DeleteUserAttribute(int loginId, const char* user, const char* attribute) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserAttrDelete(&call.proxy);
  auto* response = soap_new__UserAndRole__UserAttrDeleteResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->user = User(&call.proxy, user);
  request->attrName = Arg(attribute);
  if (call.proxy.UserAttrDelete(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to delete attribute %s for user %s\n",
                Arg(attribute).c_str(), Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::GetAllUserAttributes(int loginId, const char* user,
                                                      AttributeValueInfo* list) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserAttrGetAll(&call.proxy);
  auto* response = soap_new__UserAndRole__UserAttrGetAllResponse(&call.proxy);
  if (request == nullptr || response == nullptr || list == nullptr) return -1;
  request->user = User(&call.proxy, user);
  request->pageReq = "";
  if (call.proxy.UserAttrGetAll(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get all attributes for user %s\n",
                Arg(user).c_str());
    return -1;
  }
  const std::vector<UserAndRole__Attrs*> none;
  const auto& items = response->page != nullptr ? response->page->item : none;
  std::vector<const UserAndRole__Attrs*> present;
  for (const UserAndRole__Attrs* item : items)
    if (item != nullptr) present.push_back(item);
  return FillPairs(
      present, list, [](const UserAndRole__Attrs* a) { return a->name; },
      [](const UserAndRole__Attrs* a) { return a->value; });
}

int SystemManagerWrapperPrivate::GetAllUsers(int loginId, xstring** users) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserGetAll(&call.proxy);
  auto* response = soap_new__UserAndRole__UserGetAllResponse(&call.proxy);
  if (request == nullptr || response == nullptr || users == nullptr) return -1;
  request->pageReq = "";
  if (call.proxy.UserGetAll(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get all users\n");
    return -1;
  }
  const int count = response->page != nullptr ? static_cast<int>(response->page->item.size()) : 0;
  if (count <= 0) return count;
  auto* names = new (std::nothrow) xstring[count];
  if (names == nullptr) return -1;
  for (int i = 0; i < count; ++i) {
    names[i].data = nullptr;
    names[i].length = 0;
    BufferToXString(&response->page->item[static_cast<size_t>(i)].name, &names[i]);
  }
  *users = names;
  return count;
}

int SystemManagerWrapperPrivate::GetAllUserRoles(int loginId, const char* user, AttributeValueInfo* list) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__UserGetRoles(&call.proxy);
  auto* response = soap_new__UserAndRole__UserGetRolesResponse(&call.proxy);
  if (request == nullptr || response == nullptr || list == nullptr) return -1;
  request->user = User(&call.proxy, user);
  request->pageReq = "";
  if (call.proxy.UserGetRoles(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get all roles for user %s\n", Arg(user).c_str());
    return -1;
  }
  const std::vector<_UserAndRole__RolePage_item> none;
  return FillPairs(
      response->page != nullptr ? response->page->item : none, list,
      [](const _UserAndRole__RolePage_item& r) { return r.name; },
      [](const _UserAndRole__RolePage_item& r) { return r.priority; });
}

int SystemManagerWrapperPrivate::AddUserRole(int loginId, const char* user, const char* role,
                                             const char* priority) {
  // Both are looked up before either is checked.
  const int userId = GetUserDbId(loginId, user);
  const int roleId = GetRoleDbId(loginId, role);
  if (userId == -1 || roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleUserAdd(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleUserAddResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role), roleId, priority != nullptr ? priority : "");
  request->user = User(&call.proxy, user, userId);
  if (call.proxy.RoleUserAdd(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to add role %s for user %s\n", Arg(role).c_str(),
                Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::DeleteUserRole(int loginId, const char* user, const char* role) {
  // Both are looked up before either is checked.
  const int userId = GetUserDbId(loginId, user);
  const int roleId = GetRoleDbId(loginId, role);
  if (userId == -1 || roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleUserDelete(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleUserDeleteResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role), roleId);
  request->user = User(&call.proxy, user, userId);
  if (call.proxy.RoleUserDelete(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to delet role %s for user %s\n", Arg(role).c_str(),
                Arg(user).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::GetAllRoles(int loginId, AttributeValueInfo* list) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleGetAll(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleGetAllResponse(&call.proxy);
  if (request == nullptr || response == nullptr || list == nullptr) return -1;
  request->pageReq = "";
  if (call.proxy.RoleGetAll(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get all roles\n");
    return -1;
  }
  // Unlike the other lists, an empty one leaves the caller's count alone.
  if (response->page == nullptr || response->page->item.empty()) return 0;
  return FillPairs(
      response->page->item, list, [](const _UserAndRole__RolePage_item& r) { return r.name; },
      [](const _UserAndRole__RolePage_item& r) { return r.priority; });
}

int SystemManagerWrapperPrivate::CreateRole(int loginId, const char* role) {
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleCreate(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleCreateResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role));
  if (call.proxy.RoleCreate(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to create role %s\n", Arg(role).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::DeleteRole(int loginId, const char* role) {
  const int roleId = GetRoleDbId(loginId, role);
  if (roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleDelete(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleDeleteResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role), roleId);
  request->flagsIn = roleId;
  if (call.proxy.RoleDelete(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to delete role\n");
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::GetRoleAttribute(int loginId, const char* role, const char* attribute,
                                                  xstring* value) {
  const int roleId = GetRoleDbId(loginId, role);
  if (roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleAttrGet(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleAttrGetResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role), roleId);
  request->attrName = Arg(attribute);
  if (call.proxy.RoleAttrGet(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get role %s attribute\n", Arg(role).c_str());
    return 0;
  }
  if (!response->attrFound || value == nullptr) return 0;
  return BufferToXString(&response->attrValue, value) ? 1 : 0;
}

int SystemManagerWrapperPrivate::SetRoleAttribute(int loginId, const char* role, const char* attribute,
                                                  const char* value) {
  const int roleId = GetRoleDbId(loginId, role);
  if (roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleAttrSet(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleAttrSetResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role), roleId);
  request->attrName = Arg(attribute);
  request->attrValue = Arg(value);
  if (call.proxy.RoleAttrSet(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to set role %s atttribute %s with value %s\n",
                Arg(role).c_str(), Arg(attribute).c_str(), Arg(value).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::DeleteRoleAttribute(int loginId, const char* role, const char* attribute) {
  const int roleId = GetRoleDbId(loginId, role);
  if (roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleAttrDelete(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleAttrDeleteResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return 0;
  request->role = Role(&call.proxy, Arg(role), roleId);
  request->attrName = Arg(attribute);
  if (call.proxy.RoleAttrDelete(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to delete role %s atttribute %s\n", Arg(role).c_str(),
                Arg(attribute).c_str());
    return 0;
  }
  return 1;
}

int SystemManagerWrapperPrivate::GetAllRoleAttributes(int loginId, const char* role,
                                                      AttributeValueInfo* list) {
  const int roleId = GetRoleDbId(loginId, role);
  if (roleId == -1) return 0;
  Call call(*this, "UserAndRole", loginId);
  auto* request = soap_new__UserAndRole__RoleAttrGetAll(&call.proxy);
  auto* response = soap_new__UserAndRole__RoleAttrGetAllResponse(&call.proxy);
  if (request == nullptr || response == nullptr || list == nullptr) return -1;
  // The role goes by its id alone: its name element stays empty.
  request->role = Role(&call.proxy, "", roleId);
  request->pageReq = "";
  if (call.proxy.RoleAttrGetAll(request, response) != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserAndRole failed to get all attributes in role %s\n",
                Arg(role).c_str());
    return -1;
  }
  const std::vector<UserAndRole__Attrs*> none;
  std::vector<const UserAndRole__Attrs*> present;
  for (const UserAndRole__Attrs* item : response->page != nullptr ? response->page->item : none)
    if (item != nullptr) present.push_back(item);
  return FillPairs(
      present, list, [](const UserAndRole__Attrs* a) { return a->name; },
      [](const UserAndRole__Attrs* a) { return a->value; });
}

}  // namespace VarnoAPI
