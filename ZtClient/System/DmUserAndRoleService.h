// DmUserAndRoleService.h: the names of the system manager's user-and-role service and its system login.
#ifndef ZT_ZTCLIENT_DMUSERANDROLESERVICE_H
#define ZT_ZTCLIENT_DMUSERANDROLESERVICE_H

#include "ZtClientExport.h"

namespace DM_USER_AND_ROLE_SERVICE {

/// The system login: the user id under which the system itself asks, and
/// the login a permission check grants without asking.
extern ZTCLIENT_EXPORT const int SYSTEM_LOGIN_ID;

inline constexpr const char* URN_DOMAIN = "schemas-varno-com";
inline constexpr const char* URN_TYPE = "UserAndRole";
inline constexpr const char* URN_VERSION = "1";
inline constexpr const char* SERVICE_URN = "urn:schemas-varno-com:service:UserAndRole:1";

// Actions.
inline constexpr const char* ACT_ROLE_DELETE = "RoleDelete";
inline constexpr const char* ACT_PERM_MODIFY = "PermModify";
inline constexpr const char* ACT_USER_ATTR_GET_ALL = "UserAttrGetAll";
inline constexpr const char* ACT_USER_LOGIN = "UserLogin";
inline constexpr const char* ACT_USER_LOGIN_BY_DB_ID = "UserLoginByDbId";
inline constexpr const char* ACT_USER_DELETE = "UserDelete";
inline constexpr const char* ACT_PERM_TOKEN_GET_ALL = "PermTokenGetAll";
inline constexpr const char* ACT_USER_GET_ROLES = "UserGetRoles";
inline constexpr const char* ACT_PERM_TOKEN_SET_IS_DEFINED = "PermTokenSetIsDefined";
inline constexpr const char* ACT_ROLE_MODIFY = "RoleModify";
inline constexpr const char* ACT_USER_ATTR_GET = "UserAttrGet";
inline constexpr const char* ACT_ROLE_ATTR_DELETE = "RoleAttrDelete";
inline constexpr const char* ACT_ROLE_CREATE = "RoleCreate";
inline constexpr const char* ACT_ROLE_GET_ALL = "RoleGetAll";
inline constexpr const char* ACT_PERM_TOKEN_SET_DELETE = "PermTokenSetDelete";
inline constexpr const char* ACT_PERM_DELETE = "PermDelete";
inline constexpr const char* ACT_USER_PSWD_SET = "UserPswdSet";
inline constexpr const char* ACT_PERM_TOKEN_SET_MODIFY = "PermTokenSetModify";
inline constexpr const char* ACT_PERM_TOKEN_IS_DEFINED = "PermTokenIsDefined";
inline constexpr const char* ACT_PERM_CREATE = "PermCreate";
inline constexpr const char* ACT_PERM_SET = "PermSet";
inline constexpr const char* ACT_ROLE_USER_DELETE = "RoleUserDelete";
inline constexpr const char* ACT_PERM_TOKEN_DEFINE = "PermTokenDefine";
inline constexpr const char* ACT_ROLE_ATTR_SET = "RoleAttrSet";
inline constexpr const char* ACT_ROLE_GET_USERS = "RoleGetUsers";
inline constexpr const char* ACT_PERM_TOKEN_DELETE = "PermTokenDelete";
inline constexpr const char* ACT_USER_PSWD_DELETE = "UserPswdDelete";
inline constexpr const char* ACT_ROLE_PERM_IS_DEFINED = "RolePermIsDefined";
inline constexpr const char* ACT_ROLE_PERM_GET_ALL = "RolePermGetAll";
inline constexpr const char* ACT_ROLE_USER_ADD = "RoleUserAdd";
inline constexpr const char* ACT_ROLE_ATTR_GET_ALL = "RoleAttrGetAll";
inline constexpr const char* ACT_USER_CREATE = "UserCreate";
inline constexpr const char* ACT_USER_GET_ALL = "UserGetAll";
inline constexpr const char* ACT_PERM_TOKEN_SET_DEFINE = "PermTokenSetDefine";
inline constexpr const char* ACT_USER_ATTR_DELETE = "UserAttrDelete";
inline constexpr const char* ACT_ROLE_ATTR_GET = "RoleAttrGet";
inline constexpr const char* ACT_PERM_TOKEN_SET_GET_ALL = "PermTokenSetGetAll";
inline constexpr const char* ACT_PERM_TOKEN_SETS_BY_TOKEN_FILTER = "PermTokenSetsByTokenFilter";
inline constexpr const char* ACT_GET_PAGE = "GetPage";
inline constexpr const char* ACT_USER_ATTR_SET = "UserAttrSet";
inline constexpr const char* ACT_USER_MODIFY = "UserModify";
inline constexpr const char* ACT_USER_LOGOUT = "UserLogout";
inline constexpr const char* ACT_USER_PERM_GET_ALL = "UserPermGetAll";
inline constexpr const char* ACT_USER_HAS_ACCESS = "UserHasAccess";
inline constexpr const char* ACT_USER_HAS_MULTI_ACCESS = "UserHasMultiAccess";
inline constexpr const char* ACT_USER_LOGIN_ID_TO_DB_ID = "UserLoginIdToDbId";

// Arguments.
inline constexpr const char* PAR_ROLE = "role";
inline constexpr const char* PAR_FLAGS_IN = "flagsIn";
inline constexpr const char* PAR_WAS_DELETED = "wasDeleted";
inline constexpr const char* PAR_FLAGS_OUT = "flagsOut";
inline constexpr const char* PAR_PERM = "perm";
inline constexpr const char* PAR_PERM_NEW = "permNew";
inline constexpr const char* PAR_USER = "user";
inline constexpr const char* PAR_PAGE_REQ = "pageReq";
inline constexpr const char* PAR_PAGE = "page";
inline constexpr const char* PAR_PSWD = "pswd";
inline constexpr const char* PAR_LOGIN_ID = "loginId";
inline constexpr const char* PAR_DB_ID = "dbId";
inline constexpr const char* PAR_TOKEN_SET = "tokenSet";
inline constexpr const char* PAR_IS_DEFINED = "isDefined";
inline constexpr const char* PAR_ROLE_NEW = "roleNew";
inline constexpr const char* PAR_ATTR_NAME = "attrName";
inline constexpr const char* PAR_ATTR_VALUE = "attrValue";
inline constexpr const char* PAR_ATTR_FOUND = "attrFound";
inline constexpr const char* PAR_ROLE_DB_ID = "roleDbId";
inline constexpr const char* PAR_TOKEN = "token";
inline constexpr const char* PAR_PSWD_NEW = "pswdNew";
inline constexpr const char* PAR_TOKEN_SET_NEW = "tokenSetNew";
inline constexpr const char* PAR_PERM_DB_ID = "permDbId";
inline constexpr const char* PAR_TOKEN_DB_ID = "tokenDbId";
inline constexpr const char* PAR_ATTR_IS_NEW = "attrIsNew";
inline constexpr const char* PAR_PSWD_TO_DELETE = "pswdToDelete";
inline constexpr const char* PAR_USER_DB_ID = "userDbId";
inline constexpr const char* PAR_TOKEN_SET_DB_ID = "tokenSetDbId";
inline constexpr const char* PAR_USER_NEW = "userNew";
inline constexpr const char* PAR_ATTR_CONTEXT = "attrContext";
inline constexpr const char* PAR_PERM_TOKEN = "permToken";
inline constexpr const char* PAR_PERM_TOKENS = "permTokens";
inline constexpr const char* PAR_PRIORITY = "priority";
inline constexpr const char* PAR_FOUND = "found";

}  // namespace DM_USER_AND_ROLE_SERVICE

#endif
