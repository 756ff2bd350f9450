// DMUserAndRole.h: the device manager's client of the system manager's users, roles and rights.
#ifndef ZT_DMABSTRACT_DMUSERANDROLE_H
#define ZT_DMABSTRACT_DMUSERANDROLE_H

#include "ControlAsync.h"
#include "System/DMAbstractSlots.h"
#include "System/DmUserAndRoleServiceAgent.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <string>

class DeviceAgent;
class ServiceAgent;

/// The user-and-role agent's sink: the client sends only synchronous actions, so every callback
/// does nothing. The order of the callbacks is the agent's interface table.
class DmUserAndRoleServiceAsync : public ControlAsync, public IDmUserAndRoleServiceAsync {
 public:
  DmUserAndRoleServiceAsync() = default;
  DmUserAndRoleServiceAsync(const DmUserAndRoleServiceAsync&) = delete;
  DmUserAndRoleServiceAsync& operator=(const DmUserAndRoleServiceAsync&) = delete;
  ~DmUserAndRoleServiceAsync() override = default;

  using ControlAsync::QueryInterface;
  /// IDmUserAndRoleServiceAsync first, then as ControlAsync.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void OnRoleDeleteAsync(int* /*wasDeleted*/, unsigned int* /*flags*/) override {}
  void OnPermModifyAsync() override {}
  void OnUserAttrGetAllAsync(CDmdListPage<CDmdAttr>* /*page*/) override {}
  void OnUserLoginAsync(int* /*loginId*/) override {}
  void UserLoginByDbIdAsync(int* /*loginId*/) override {}
  void OnUserDeleteAsync() override {}
  void OnPermTokenGetAllAsync(CDmdListPage<CDmdPermToken>* /*page*/) override {}
  void OnUserGetRolesAsync(CDmdListPage<CDmdRole>* /*page*/) override {}
  void OnPermTokenSetIsDefinedAsync(int* /*isDefined*/) override {}
  void OnRoleModifyAsync() override {}
  void OnUserAttrGetAsync(std::string* /*value*/, int* /*found*/) override {}
  void OnRoleAttrDeleteAsync() override {}
  void OnRoleCreateAsync(int* /*roleDbId*/) override {}
  void OnRoleGetAllAsync(CDmdListPage<CDmdRole>* /*page*/) override {}
  void OnPermTokenSetDeleteAsync(int* /*wasDeleted*/, unsigned int* /*flags*/) override {}
  void OnPermDeleteAsync() override {}
  void OnUserPswdSetAsync() override {}
  void OnPermTokenSetModifyAsync() override {}
  void OnPermTokenIsDefinedAsync(int* /*isDefined*/) override {}
  void OnPermCreateAsync(int* /*permDbId*/) override {}
  void OnPermSetAsync(int* /*permDbId*/) override {}
  void OnRoleUserDeleteAsync() override {}
  void OnPermTokenDefineAsync(int* /*tokenDbId*/) override {}
  void OnRoleAttrSetAsync(int* /*isNew*/) override {}
  void OnRoleGetUsersAsync(CDmdListPage<CDmdUser>* /*page*/) override {}
  void OnPermTokenDeleteAsync() override {}
  void OnUserPswdDeleteAsync() override {}
  void OnRolePermIsDefinedAsync(int* /*isDefined*/, int* /*permDbId*/) override {}
  void OnRolePermGetAllAsync(CDmdListPage<CDmdPerm>* /*page*/) override {}
  void OnRoleUserAddAsync() override {}
  void OnRoleAttrGetAllAsync(CDmdListPage<CDmdAttr>* /*page*/) override {}
  void OnUserCreateAsync(int* /*userDbId*/) override {}
  void OnUserGetAllAsync(CDmdListPage<CDmdUser>* /*page*/) override {}
  void OnPermTokenSetDefineAsync(int* /*tokenSetDbId*/) override {}
  void OnUserAttrDeleteAsync() override {}
  void OnRoleAttrGetAsync(std::string* /*value*/, int* /*found*/) override {}
  void OnPermTokenSetGetAllAsync(CDmdListPage<CDmdPermTokenSet>* /*page*/) override {}
  void OnPermTokenSetsByTokenFilterAsync(CDmdListPage<CDmdPermTokenSet>* /*page*/) override {}
  void OnGetPageAsync(IXMLSerializable* /*page*/) override {}
  void OnUserAttrSetAsync(int* /*isNew*/) override {}
  void OnUserModifyAsync() override {}
  void OnUserLogoutAsync() override {}
  void OnUserPermGetAllAsync(CDmdListPage<CDmdPerm>* /*page*/) override {}
  void OnUserHasAccessAsync(int* /*priority*/) override {}
  void OnUserHasMultiAccessAsync(CDmdListPage<CDmdPermTokenPriority>* /*page*/) override {}
  void OnUserLoginIdToDbIdAsync(int* /*dbId*/, int* /*found*/) override {}
};

/// The client of the system manager's UserAndRole service. It binds to the system manager that
/// discovery recorded (none recorded: no binding) and stamps the logged-in operator's login id on
/// the agent before every call. Every operation catches and logs the framework's exception and
/// reports failure through its result: false, an empty text, outputs untouched (a listing keeps
/// what earlier pages added). The bool results say whether the action went through.
///
/// The binding is guarded by the client's own lock, held alone; every call works on its own
/// reference to the agent, so a reset from discovery's threads never frees one in use.
class CDMUserAndRole : public DmUserAndRoleServiceAsync {
 public:
  /// The longest XML form, in characters, a permission may have to be defined.
  static constexpr unsigned kMaxPermissionXmlLength = 260095;

  CDMUserAndRole() = default;
  CDMUserAndRole(const CDMUserAndRole&) = delete;
  CDMUserAndRole& operator=(const CDMUserAndRole&) = delete;
  ~CDMUserAndRole() override;

  void SetAgent();
  void ClearAgent();
  void ResetAgents();
  /// The database id of the user logged in through this client; 0 for none.
  int GetUserDbID() const { return m_UserDbId.load(); }
  /// Whether a service agent is held.
  bool IsBound();
  /// Holds `service` (with the user-and-role face) in place of the system manager's agent, with a
  /// reference of the client's own, as if bound; for tests, which give a fake here.
  void UseAgent(ServiceAgent* service);

  // Login.
  QString LoginUser(const QString& userName, const QString& pswdType, const QString& pswdData);
  bool LoginUserByDbId(int userDbId, QString& strloginid);
  bool ReLoginUser();
  bool LogoutUser(const QString& loginIdText);
  bool GetUserIdFromLoginId(int loginId, int* intUserId);

  // Users and passwords.
  bool CreateUser(const QString& name, int pswdType, const QString& pswdData, int roleDbId, int* userDbId);
  bool ModifyUser(int userDbId, const QString& name);
  bool DeleteUser(int userDbId);
  bool GetUsers(QMap<int, QString>* mapUsers);
  bool GetUserRoles(int userDbId, QMap<int, QString>* mapRoles);
  bool RoleUserAdd(int roleDbId, int userDbId);
  bool RoleUserDelete(int roleDbId, int userDbId);
  bool SetUserPswd(const QString& name, const QString& pswdType, const QString& pswdData,
                   const QString& newPswdType, const QString& newPswdData);
  bool DeleteUserPswd(int userDbId, const QString& pswdType, const QString& pswdData,
                      const QString& deletePswdType, const QString& deletePswdData);
  bool GetUserAttributes(const QString& userName, ZtStringMap* mapAttributes);
  bool GetUserAttributeValue(const QString& userName, const QString& attributeName,
                             std::string* attributeValue);
  bool SetUserAttributeValue(int userID, const QString& attributeName, std::string attributeValue);
  bool SetUserAttributeValue(const QString& userName, const QString& attributeName,
                             std::string attributeValue);
  bool DeleteUserAttribute(const QString& userName, const QString& attributeName);

  // Roles.
  bool CreateRole(const QString& name, int defaultPriority, QString* roleDbId);
  bool ModifyRole(int roleDbId, const QString& name, int defaultPriority);
  bool DeleteRole(int roleDbId);
  bool GetRoles(QList<int>* roleDbIds, QStringList* roleNames, QList<int>* rolePriorities);
  bool GetRoleUsers(int roleDbId, QMap<int, QString>* mapUsers);
  bool GetRoleAttributes(int roleID, ZtStringMap* mapAttributes);
  bool GetRoleAttributeValue(int roleID, const QString& attributeName, std::string* attributeValue);
  bool SetRoleAttributeValue(int roleID, const QString& attributeName, std::string attributeValue);
  bool DeleteRoleAttribute(int roleID, const QString& attributeName);

  // Rights of the logged-in operator: sent under the system login id, the operator's login id
  // in "loginId". True when the system manager answered; otherwise every token asked is -1.
  bool UserHasAccess(const QString& context, const QString& contextValue, const QString& token,
                     int* priority);
  bool UserHasMultiAccess(const QString& context, const QString& contextValue, QStringList tokens,
                          QMap<QString, int>* tokenPriorities);

  // Permissions, token sets and tokens.
  bool GetUserPermissions(int userDbId, QList<int>* permDbIds, QList<int>* tokenSetDbIds,
                          QList<int>* priorities, QList<DMD_ATTR_EXPR>* expressions);
  bool GetRolePermissions(int roleDbId, QList<int>* permDbIds, QList<int>* tokenSetDbIds,
                          QList<int>* priorities, QList<DMD_ATTR_EXPR>* expressions);
  bool RolePermIsDefined(int roleDbId, int tokenSetDbId, RK_BOOL* isDefined, int* permDbId);
  bool DefineTokenSetPermission(int roleDbId, int tokenSetDbId, int priority, const DMD_ATTR_EXPR* expression,
                                int* permDbId);
  bool ModifyTokenSetPermission(int permDbId, int roleDbId, int tokenSetDbId, int priority,
                                DMD_ATTR_EXPR expression);
  bool DeletePermission(int roleDbId, int tokenSetDbId);
  bool GetPermTokenSets(QList<int>* tokenSetDbIds, QStringList* tokenSetNames);
  bool GetPermTokenSetsByFilter(DMD_STR_EXPR* expression, QList<int>* tokenSetDbIds,
                                QStringList* tokenSetNames);
  bool PermTokenSetIsDefined(const QString& tokenSetName, RK_BOOL* isDefined);
  bool CreatePermTokenSet(const QString& name, int* tokenSetDbId);
  bool ModifyPermTokenSet(int tokenSetDbId, const QString& newTokenSetName);
  bool DeletePermTokenSet(int tokenSetDbId);
  bool GetPermTokens(QList<int>* tokenDbIds, QStringList* tokenNames);
  bool PermTokenIsDefined(const QString& tokenName, RK_BOOL* isDefined);
  bool CreatePermToken(const QString& name, int* tokenDbId);
  bool DeletePermToken(int tokenDbId);

  /// The length in characters of a scratch document "permission" holding the permission's XML
  /// form, as the definition measures it.
  static unsigned PermissionXmlLength(CDmdPerm& perm);

 private:
  class Call;
  void SetAgentLocked();
  void ClearAgentLocked();

  DeviceAgent* m_pDeviceAgent = nullptr;
  ServiceAgent* m_pServiceAgent = nullptr;
  std::atomic<int> m_UserDbId{0};
  std::mutex m_agentMutex;
};

#endif
