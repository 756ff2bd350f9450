// UserAndRoleAgent.h: the agent plug-in of the system manager's user-and-role service.
#ifndef ZT_AGENTS_USERANDROLEAGENT_H
#define ZT_AGENTS_USERANDROLEAGENT_H

#include "AgentCommon/AgentFactory.h"
#include "System/DmUserAndRoleServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:UserAndRole:1" (plug-in
/// "UserAndRoleAgent.so", entry "NewUserAndRole"). It adds no operation to
/// DmUserAndRoleServiceAgent, so callers reach it through that class's order.
///
/// Each action goes out in one of four ways:
/// - as the agent: through the base with the agent's user id, 15 s, and
///   "asyncId"; nothing asynchronous is sent while the agent is not started
///   (UserLogin, UserCreate, UserModify, UserDelete, the role's Create,
///   Modify and Delete, PermTokenSetModify);
/// - as the system: user id "0", straight to the control point, 60 s, no
///   "asyncId", also when not started, the agent itself receiving the reply
///   (the reads, UserLogout, UserLoginIdToDbId, GetPage);
/// - as the operator: the same, but under the agent's own user id, which must
///   have been set to a logged-in user (not "0" or empty): the administration
///   (passwords, attributes written or deleted, membership, permissions,
///   tokens and token sets defined or deleted) and UserLoginByDbId;
/// - as a chosen user: the user id `*userId`, or the agent's when null, 15 s
///   (the rights checks).
/// A synchronous call tests the reply's error code (-> its code, 0x0301116F);
/// a rights check also refuses a reply without its answer (-20): no answer
/// is no grant. A null out-parameter that would be written is refused (-7)
/// before anything is sent. Foreign exceptions become -21 and -6.
class UserAndRoleAgent : public DmUserAndRoleServiceAgent {
 public:
  UserAndRoleAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : DmUserAndRoleServiceAgent(owner, domain, type, version) {}
  ~UserAndRoleAgent() override;
  UserAndRoleAgent(const UserAndRoleAgent&) = delete;
  UserAndRoleAgent& operator=(const UserAndRoleAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IDmUserAndRoleServiceAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory first; when that fails the old one stays
  /// and the agent is not started. A second Start replaces the factory.
  void Start() override;
  /// -7 (0x0301116F) for a null sink or one without IDmUserAndRoleServiceAsync,
  /// the old sink then kept; then the base's checks.
  void SetControlAsync(IZentorr* sink) override;
  /// The value-types factory with one reference for the caller; null before Start.
  ZentorrFactory* GetFactory() override;
  /// Each reply to the sink operation of its action; unknown actions are ignored.
  void OnActionResponse(UpnpActionResponse& response) override;

  void RoleDeleteSync(CDmdRole* role, unsigned int flagsIn, int* wasDeleted, unsigned int* flagsOut) override;
  void RoleDeleteAsync(CDmdRole* role, unsigned int flagsIn) override;
  void PermModifySync(CDmdPerm* perm, CDmdPerm* permNew) override;
  void PermModifyAsync(CDmdPerm* perm, CDmdPerm* permNew) override;
  void UserAttrGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdAttr>* page) override;
  void UserAttrGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) override;
  void UserLoginSync(CDmdUser* user, CDmdPswd* pswd, int* loginId) override;
  void UserLoginAsync(CDmdUser* user, CDmdPswd* pswd) override;
  void UserLoginByDbIdSync(int dbId, int* loginId) override;
  void UserLoginByDbIdAsync(int dbId) override;
  void UserDeleteSync(CDmdUser* user) override;
  void UserDeleteAsync(CDmdUser* user) override;
  void PermTokenGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermToken>* page) override;
  void PermTokenGetAllAsync(CZtObjListPageReq* pageReq) override;
  void UserGetRolesSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) override;
  void UserGetRolesAsync(CDmdUser* user, CZtObjListPageReq* pageReq) override;
  void PermTokenSetIsDefinedSync(CDmdPermTokenSet* tokenSet, int* isDefined) override;
  void PermTokenSetIsDefinedAsync(CDmdPermTokenSet* tokenSet) override;
  void RoleModifySync(CDmdRole* role, CDmdRole* roleNew) override;
  void RoleModifyAsync(CDmdRole* role, CDmdRole* roleNew) override;
  void UserAttrGetSync(CDmdUser* user, std::string attrName, std::string* attrValue, int* attrFound) override;
  void UserAttrGetAsync(CDmdUser* user, std::string attrName) override;
  void RoleAttrDeleteSync(CDmdRole* role, std::string attrName) override;
  void RoleAttrDeleteAsync(CDmdRole* role, std::string attrName) override;
  void RoleCreateSync(CDmdRole* role, int* roleDbId) override;
  void RoleCreateAsync(CDmdRole* role) override;
  void RoleGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) override;
  void RoleGetAllAsync(CZtObjListPageReq* pageReq) override;
  void PermTokenSetDeleteSync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn, int* wasDeleted,
                              unsigned int* flagsOut) override;
  void PermTokenSetDeleteAsync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn) override;
  void PermDeleteSync(CDmdPerm* perm) override;
  void PermDeleteAsync(CDmdPerm* perm) override;
  void UserPswdSetSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) override;
  void UserPswdSetAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) override;
  void PermTokenSetModifySync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) override;
  void PermTokenSetModifyAsync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) override;
  void PermTokenIsDefinedSync(CDmdPermToken* token, int* isDefined) override;
  void PermTokenIsDefinedAsync(CDmdPermToken* token) override;
  void PermCreateSync(CDmdPerm* perm, int* permDbId) override;
  void PermCreateAsync(CDmdPerm* perm) override;
  void PermSetSync(CDmdPerm* perm, int* permDbId) override;
  void PermSetAsync(CDmdPerm* perm) override;
  void RoleUserDeleteSync(CDmdRole* role, CDmdUser* user) override;
  void RoleUserDeleteAsync(CDmdRole* role, CDmdUser* user) override;
  void PermTokenDefineSync(CDmdPermToken* token, int* tokenDbId) override;
  void PermTokenDefineAsync(CDmdPermToken* token) override;
  void RoleAttrSetSync(CDmdRole* role, std::string attrName, std::string attrValue, int* attrIsNew) override;
  void RoleAttrSetAsync(CDmdRole* role, std::string attrName, std::string attrValue) override;
  void RoleGetUsersSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) override;
  void RoleGetUsersAsync(CDmdRole* role, CZtObjListPageReq* pageReq) override;
  void PermTokenDeleteSync(CDmdPermToken* token) override;
  void PermTokenDeleteAsync(CDmdPermToken* token) override;
  void UserPswdDeleteSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) override;
  void UserPswdDeleteAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) override;
  void RolePermIsDefinedSync(CDmdPerm* perm, int* isDefined, int* permDbId) override;
  void RolePermIsDefinedAsync(CDmdPerm* perm) override;
  void RolePermGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdPerm>* page) override;
  void RolePermGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) override;
  void RoleUserAddSync(CDmdRole* role, CDmdUser* user) override;
  void RoleUserAddAsync(CDmdRole* role, CDmdUser* user) override;
  void RoleAttrGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdAttr>* page) override;
  void RoleAttrGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) override;
  void UserCreateSync(CDmdUser* user, CDmdPswd* pswd, int roleDbId, int* userDbId) override;
  void UserCreateAsync(CDmdUser* user, CDmdPswd* pswd, int roleDbId) override;
  void UserGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) override;
  void UserGetAllAsync(CZtObjListPageReq* pageReq) override;
  void PermTokenSetDefineSync(CDmdPermTokenSet* tokenSet, int* tokenSetDbId) override;
  void PermTokenSetDefineAsync(CDmdPermTokenSet* tokenSet) override;
  void UserAttrDeleteSync(CDmdUser* user, std::string attrName) override;
  void UserAttrDeleteAsync(CDmdUser* user, std::string attrName) override;
  void RoleAttrGetSync(CDmdRole* role, std::string attrName, std::string* attrValue, int* attrFound) override;
  void RoleAttrGetAsync(CDmdRole* role, std::string attrName) override;
  void PermTokenSetGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermTokenSet>* page) override;
  void PermTokenSetGetAllAsync(CZtObjListPageReq* pageReq) override;
  void PermTokenSetsByTokenFilterSync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq,
                                      CDmdListPage<CDmdPermTokenSet>* page) override;
  void PermTokenSetsByTokenFilterAsync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq) override;
  void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) override;
  void GetPageAsync(CZtObjListPageReq* pageReq) override;
  void UserAttrSetSync(CDmdUser* user, std::string attrName, std::string attrValue, int* attrIsNew) override;
  void UserAttrSetAsync(CDmdUser* user, std::string attrName, std::string attrValue) override;
  void UserModifySync(CDmdUser* user, CDmdUser* userNew) override;
  void UserModifyAsync(CDmdUser* user, CDmdUser* userNew) override;
  void UserLogoutSync(int loginId) override;
  void UserLogoutAsync(int loginId) override;
  void UserPermGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdPerm>* page) override;
  void UserPermGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) override;
  void UserHasAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken, int* priority,
                         const int* userId) override;
  void UserHasAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken,
                          const int* userId) override;
  void UserHasMultiAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermTokenList* permTokens,
                               CZtObjListPageReq* pageReq, const int* userId) override;
  void UserHasMultiAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermTokenList* permTokens,
                              CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermTokenPriority>* page,
                              const int* userId) override;
  void UserLoginIdToDbIdSync(int loginId, int* dbId, int* found) override;
  void UserLoginIdToDbIdAsync(int loginId) override;

 private:
  AgentCommon::OwnFactory m_factory;
};

#endif
