// DmUserAndRoleServiceAgent.h: the agent of the system manager's user-and-role service: its names, its
// interface, its sink and the class whose operation order callers rely on.
#ifndef ZT_ZTCLIENT_DMUSERANDROLESERVICEAGENT_H
#define ZT_ZTCLIENT_DMUSERANDROLESERVICEAGENT_H

#include "System/DmUserAndRoleService.h"
#include "System/DmdAttr.h"
#include "System/DmdPerm.h"
#include "System/DmdPermTokenPriority.h"
#include "System/DmdPermTokenSet.h"
#include "System/DmdPswd.h"
#include "System/DmdRole.h"
#include "System/DmdStr.h"
#include "System/DmdUser.h"
#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/ServiceAgent.h"
#include "System/Types/DmdPermToken.h"
#include "System/XMLSerializable.h"
#include "System/ZtLogicExpr.h"
#include "System/ZtObjList.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"
#include "ZtClientExport.h"

#include <functional>
#include <string>

/// One page of a paged user-and-role reply: items of `T` read from "item"
/// elements, and the page response that asks for the next page.
template <class T>
using CDmdListPage =
    CZtObjListPage<T, ZT_OBJ_LIST::COlLoadClassAlloc<T>, ZT_OBJ_LIST::COlLoadClassAlloc<CZtObjListPageResp>>;
/// The attribute context of a rights check.
typedef CZtObjList<CDmdAttr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdAttr>> CDmdAttrList;
/// The tokens of a multiple rights check.
typedef CZtObjList<CDmdPermToken, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdPermToken>> CDmdPermTokenList;
/// A logic expression over token names, the filter of token sets.
typedef CZtLogicExpr<CDmdStr, ZT_LOGIC_EXPR::CLeTypesLibAlloc<770, CDmdStr>, std::less<CDmdStr>> CDmdStrExpr;

/// The sink of the user-and-role agent's asynchronous replies (integer
/// interface id 650); a sink also answers IControlAsync, where failed replies
/// arrive. Pointers handed to an operation live for that call only; a page is
/// released when the operation returns, so a sink that keeps it adds a
/// reference. The order of the operations is an interface between
/// deliverables.
class ZTCLIENT_EXPORT IDmUserAndRoleServiceAsync {
 public:
  enum : int { kInterfaceId = 650 };
  virtual ~IDmUserAndRoleServiceAsync();
  virtual void OnRoleDeleteAsync(int* wasDeleted, unsigned int* flagsOut) = 0;
  virtual void OnPermModifyAsync() = 0;
  virtual void OnUserAttrGetAllAsync(CDmdListPage<CDmdAttr>* page) = 0;
  virtual void OnUserLoginAsync(int* loginId) = 0;
  virtual void UserLoginByDbIdAsync(int* loginId) = 0;
  virtual void OnUserDeleteAsync() = 0;
  virtual void OnPermTokenGetAllAsync(CDmdListPage<CDmdPermToken>* page) = 0;
  virtual void OnUserGetRolesAsync(CDmdListPage<CDmdRole>* page) = 0;
  virtual void OnPermTokenSetIsDefinedAsync(int* isDefined) = 0;
  virtual void OnRoleModifyAsync() = 0;
  virtual void OnUserAttrGetAsync(std::string* attrValue, int* attrFound) = 0;
  virtual void OnRoleAttrDeleteAsync() = 0;
  virtual void OnRoleCreateAsync(int* roleDbId) = 0;
  virtual void OnRoleGetAllAsync(CDmdListPage<CDmdRole>* page) = 0;
  virtual void OnPermTokenSetDeleteAsync(int* wasDeleted, unsigned int* flagsOut) = 0;
  virtual void OnPermDeleteAsync() = 0;
  virtual void OnUserPswdSetAsync() = 0;
  virtual void OnPermTokenSetModifyAsync() = 0;
  virtual void OnPermTokenIsDefinedAsync(int* isDefined) = 0;
  virtual void OnPermCreateAsync(int* permDbId) = 0;
  virtual void OnPermSetAsync(int* permDbId) = 0;
  virtual void OnRoleUserDeleteAsync() = 0;
  virtual void OnPermTokenDefineAsync(int* tokenDbId) = 0;
  virtual void OnRoleAttrSetAsync(int* attrIsNew) = 0;
  virtual void OnRoleGetUsersAsync(CDmdListPage<CDmdUser>* page) = 0;
  virtual void OnPermTokenDeleteAsync() = 0;
  virtual void OnUserPswdDeleteAsync() = 0;
  virtual void OnRolePermIsDefinedAsync(int* isDefined, int* permDbId) = 0;
  virtual void OnRolePermGetAllAsync(CDmdListPage<CDmdPerm>* page) = 0;
  virtual void OnRoleUserAddAsync() = 0;
  virtual void OnRoleAttrGetAllAsync(CDmdListPage<CDmdAttr>* page) = 0;
  virtual void OnUserCreateAsync(int* userDbId) = 0;
  virtual void OnUserGetAllAsync(CDmdListPage<CDmdUser>* page) = 0;
  virtual void OnPermTokenSetDefineAsync(int* tokenSetDbId) = 0;
  virtual void OnUserAttrDeleteAsync() = 0;
  virtual void OnRoleAttrGetAsync(std::string* attrValue, int* attrFound) = 0;
  virtual void OnPermTokenSetGetAllAsync(CDmdListPage<CDmdPermTokenSet>* page) = 0;
  virtual void OnPermTokenSetsByTokenFilterAsync(CDmdListPage<CDmdPermTokenSet>* page) = 0;
  virtual void OnGetPageAsync(IXMLSerializable* page) = 0;
  virtual void OnUserAttrSetAsync(int* attrIsNew) = 0;
  virtual void OnUserModifyAsync() = 0;
  virtual void OnUserLogoutAsync() = 0;
  virtual void OnUserPermGetAllAsync(CDmdListPage<CDmdPerm>* page) = 0;
  virtual void OnUserHasAccessAsync(int* priority) = 0;
  virtual void OnUserHasMultiAccessAsync(CDmdListPage<CDmdPermTokenPriority>* page) = 0;
  virtual void OnUserLoginIdToDbIdAsync(int* dbId, int* found) = 0;

  /// 5653E3C5-5AFC-4260-A9F0-ED42AA4FC36F
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

/// What callers ask of the user-and-role agent: 46 actions, each as a
/// synchronous call that fills its out-parameters and throws CRkException on
/// failure, and as an asynchronous call whose result reaches the sink set
/// with SetControlAsync. The order of the operations is an interface between
/// deliverables (UserHasMultiAccess is the one pair whose asynchronous call
/// comes first).
class ZTCLIENT_EXPORT IDmUserAndRoleServiceAgent {
 public:
  enum : int { kInterfaceId = 960 };
  virtual ~IDmUserAndRoleServiceAgent();
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void RoleDeleteSync(CDmdRole* role, unsigned int flagsIn, int* wasDeleted,
                              unsigned int* flagsOut) = 0;
  virtual void RoleDeleteAsync(CDmdRole* role, unsigned int flagsIn) = 0;
  virtual void PermModifySync(CDmdPerm* perm, CDmdPerm* permNew) = 0;
  virtual void PermModifyAsync(CDmdPerm* perm, CDmdPerm* permNew) = 0;
  virtual void UserAttrGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq,
                                  CDmdListPage<CDmdAttr>* page) = 0;
  virtual void UserAttrGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) = 0;
  virtual void UserLoginSync(CDmdUser* user, CDmdPswd* pswd, int* loginId) = 0;
  virtual void UserLoginAsync(CDmdUser* user, CDmdPswd* pswd) = 0;
  virtual void UserLoginByDbIdSync(int dbId, int* loginId) = 0;
  virtual void UserLoginByDbIdAsync(int dbId) = 0;
  virtual void UserDeleteSync(CDmdUser* user) = 0;
  virtual void UserDeleteAsync(CDmdUser* user) = 0;
  virtual void PermTokenGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermToken>* page) = 0;
  virtual void PermTokenGetAllAsync(CZtObjListPageReq* pageReq) = 0;
  virtual void UserGetRolesSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) = 0;
  virtual void UserGetRolesAsync(CDmdUser* user, CZtObjListPageReq* pageReq) = 0;
  virtual void PermTokenSetIsDefinedSync(CDmdPermTokenSet* tokenSet, int* isDefined) = 0;
  virtual void PermTokenSetIsDefinedAsync(CDmdPermTokenSet* tokenSet) = 0;
  virtual void RoleModifySync(CDmdRole* role, CDmdRole* roleNew) = 0;
  virtual void RoleModifyAsync(CDmdRole* role, CDmdRole* roleNew) = 0;
  virtual void UserAttrGetSync(CDmdUser* user, std::string attrName, std::string* attrValue,
                               int* attrFound) = 0;
  virtual void UserAttrGetAsync(CDmdUser* user, std::string attrName) = 0;
  virtual void RoleAttrDeleteSync(CDmdRole* role, std::string attrName) = 0;
  virtual void RoleAttrDeleteAsync(CDmdRole* role, std::string attrName) = 0;
  virtual void RoleCreateSync(CDmdRole* role, int* roleDbId) = 0;
  virtual void RoleCreateAsync(CDmdRole* role) = 0;
  virtual void RoleGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) = 0;
  virtual void RoleGetAllAsync(CZtObjListPageReq* pageReq) = 0;
  virtual void PermTokenSetDeleteSync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn, int* wasDeleted,
                                      unsigned int* flagsOut) = 0;
  virtual void PermTokenSetDeleteAsync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn) = 0;
  virtual void PermDeleteSync(CDmdPerm* perm) = 0;
  virtual void PermDeleteAsync(CDmdPerm* perm) = 0;
  virtual void UserPswdSetSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) = 0;
  virtual void UserPswdSetAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) = 0;
  virtual void PermTokenSetModifySync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) = 0;
  virtual void PermTokenSetModifyAsync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) = 0;
  virtual void PermTokenIsDefinedSync(CDmdPermToken* token, int* isDefined) = 0;
  virtual void PermTokenIsDefinedAsync(CDmdPermToken* token) = 0;
  virtual void PermCreateSync(CDmdPerm* perm, int* permDbId) = 0;
  virtual void PermCreateAsync(CDmdPerm* perm) = 0;
  virtual void PermSetSync(CDmdPerm* perm, int* permDbId) = 0;
  virtual void PermSetAsync(CDmdPerm* perm) = 0;
  virtual void RoleUserDeleteSync(CDmdRole* role, CDmdUser* user) = 0;
  virtual void RoleUserDeleteAsync(CDmdRole* role, CDmdUser* user) = 0;
  virtual void PermTokenDefineSync(CDmdPermToken* token, int* tokenDbId) = 0;
  virtual void PermTokenDefineAsync(CDmdPermToken* token) = 0;
  virtual void RoleAttrSetSync(CDmdRole* role, std::string attrName, std::string attrValue,
                               int* attrIsNew) = 0;
  virtual void RoleAttrSetAsync(CDmdRole* role, std::string attrName, std::string attrValue) = 0;
  virtual void RoleGetUsersSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) = 0;
  virtual void RoleGetUsersAsync(CDmdRole* role, CZtObjListPageReq* pageReq) = 0;
  virtual void PermTokenDeleteSync(CDmdPermToken* token) = 0;
  virtual void PermTokenDeleteAsync(CDmdPermToken* token) = 0;
  virtual void UserPswdDeleteSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) = 0;
  virtual void UserPswdDeleteAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) = 0;
  virtual void RolePermIsDefinedSync(CDmdPerm* perm, int* isDefined, int* permDbId) = 0;
  virtual void RolePermIsDefinedAsync(CDmdPerm* perm) = 0;
  virtual void RolePermGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq,
                                  CDmdListPage<CDmdPerm>* page) = 0;
  virtual void RolePermGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) = 0;
  virtual void RoleUserAddSync(CDmdRole* role, CDmdUser* user) = 0;
  virtual void RoleUserAddAsync(CDmdRole* role, CDmdUser* user) = 0;
  virtual void RoleAttrGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq,
                                  CDmdListPage<CDmdAttr>* page) = 0;
  virtual void RoleAttrGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) = 0;
  virtual void UserCreateSync(CDmdUser* user, CDmdPswd* pswd, int roleDbId, int* userDbId) = 0;
  virtual void UserCreateAsync(CDmdUser* user, CDmdPswd* pswd, int roleDbId) = 0;
  virtual void UserGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) = 0;
  virtual void UserGetAllAsync(CZtObjListPageReq* pageReq) = 0;
  virtual void PermTokenSetDefineSync(CDmdPermTokenSet* tokenSet, int* tokenSetDbId) = 0;
  virtual void PermTokenSetDefineAsync(CDmdPermTokenSet* tokenSet) = 0;
  virtual void UserAttrDeleteSync(CDmdUser* user, std::string attrName) = 0;
  virtual void UserAttrDeleteAsync(CDmdUser* user, std::string attrName) = 0;
  virtual void RoleAttrGetSync(CDmdRole* role, std::string attrName, std::string* attrValue,
                               int* attrFound) = 0;
  virtual void RoleAttrGetAsync(CDmdRole* role, std::string attrName) = 0;
  virtual void PermTokenSetGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermTokenSet>* page) = 0;
  virtual void PermTokenSetGetAllAsync(CZtObjListPageReq* pageReq) = 0;
  virtual void PermTokenSetsByTokenFilterSync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq,
                                              CDmdListPage<CDmdPermTokenSet>* page) = 0;
  virtual void PermTokenSetsByTokenFilterAsync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq) = 0;
  virtual void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) = 0;
  virtual void GetPageAsync(CZtObjListPageReq* pageReq) = 0;
  virtual void UserAttrSetSync(CDmdUser* user, std::string attrName, std::string attrValue,
                               int* attrIsNew) = 0;
  virtual void UserAttrSetAsync(CDmdUser* user, std::string attrName, std::string attrValue) = 0;
  virtual void UserModifySync(CDmdUser* user, CDmdUser* userNew) = 0;
  virtual void UserModifyAsync(CDmdUser* user, CDmdUser* userNew) = 0;
  virtual void UserLogoutSync(int loginId) = 0;
  virtual void UserLogoutAsync(int loginId) = 0;
  virtual void UserPermGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq,
                                  CDmdListPage<CDmdPerm>* page) = 0;
  virtual void UserPermGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) = 0;
  virtual void UserHasAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken,
                                 int* priority, const int* userId) = 0;
  virtual void UserHasAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken,
                                  const int* userId) = 0;
  virtual void UserHasMultiAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermTokenList* permTokens,
                                       CZtObjListPageReq* pageReq, const int* userId) = 0;
  virtual void UserHasMultiAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermTokenList* permTokens,
                                      CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermTokenPriority>* page,
                                      const int* userId) = 0;
  virtual void UserLoginIdToDbIdSync(int loginId, int* dbId, int* found) = 0;
  virtual void UserLoginIdToDbIdAsync(int loginId) = 0;
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual ZentorrFactory* GetFactory() = 0;

  /// 8D48453F-4EBE-4d09-A63C-665116B529F2
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

/// The user-and-role agent as the system's libraries know it: the agent
/// plug-in "UserAndRoleAgent.so" derives from it and replaces every action;
/// a host hands it to the permission check, which finds it by this class.
/// Its operations follow ServiceAgent's 49 in the order of
/// IDmUserAndRoleServiceAgent. An action the object does not provide throws
/// CRkException -7 (0x23007530, "operation" and its name).
class ZTCLIENT_EXPORT DmUserAndRoleServiceAgent : public ServiceAgent, public IDmUserAndRoleServiceAgent {
 public:
  typedef CDmdAttrList AttrList;

  DmUserAndRoleServiceAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit DmUserAndRoleServiceAgent(DeviceAgent* owner = nullptr);
  ~DmUserAndRoleServiceAgent() override;
  DmUserAndRoleServiceAgent(const DmUserAndRoleServiceAgent&) = delete;
  DmUserAndRoleServiceAgent& operator=(const DmUserAndRoleServiceAgent&) = delete;

  void Start() override { ServiceAgent::Start(); }
  void Stop() override { ServiceAgent::Stop(); }
  void SetControlAsync(IZentorr* sink) override { ServiceAgent::SetControlAsync(sink); }
  ZentorrFactory* GetFactory() override { return ServiceAgent::GetFactory(); }

  void RoleDeleteSync(CDmdRole* role, unsigned int flagsIn, int* wasDeleted,
                      unsigned int* flagsOut) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleDeleteSync");
  }
  void RoleDeleteAsync(CDmdRole* role, unsigned int flagsIn) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleDeleteAsync");
  }
  void PermModifySync(CDmdPerm* perm, CDmdPerm* permNew) override {
    NotProvided("DmUserAndRoleServiceAgent::PermModifySync");
  }
  void PermModifyAsync(CDmdPerm* perm, CDmdPerm* permNew) override {
    NotProvided("DmUserAndRoleServiceAgent::PermModifyAsync");
  }
  void UserAttrGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdAttr>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrGetAllSync");
  }
  void UserAttrGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrGetAllAsync");
  }
  void UserLoginSync(CDmdUser* user, CDmdPswd* pswd, int* loginId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserLoginSync");
  }
  void UserLoginAsync(CDmdUser* user, CDmdPswd* pswd) override {
    NotProvided("DmUserAndRoleServiceAgent::UserLoginAsync");
  }
  void UserLoginByDbIdSync(int dbId, int* loginId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserLoginByDbIdSync");
  }
  void UserLoginByDbIdAsync(int dbId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserLoginByDbIdAsync");
  }
  void UserDeleteSync(CDmdUser* user) override { NotProvided("DmUserAndRoleServiceAgent::UserDeleteSync"); }
  void UserDeleteAsync(CDmdUser* user) override { NotProvided("DmUserAndRoleServiceAgent::UserDeleteAsync"); }
  void PermTokenGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermToken>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenGetAllSync");
  }
  void PermTokenGetAllAsync(CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenGetAllAsync");
  }
  void UserGetRolesSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::UserGetRolesSync");
  }
  void UserGetRolesAsync(CDmdUser* user, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::UserGetRolesAsync");
  }
  void PermTokenSetIsDefinedSync(CDmdPermTokenSet* tokenSet, int* isDefined) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetIsDefinedSync");
  }
  void PermTokenSetIsDefinedAsync(CDmdPermTokenSet* tokenSet) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetIsDefinedAsync");
  }
  void RoleModifySync(CDmdRole* role, CDmdRole* roleNew) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleModifySync");
  }
  void RoleModifyAsync(CDmdRole* role, CDmdRole* roleNew) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleModifyAsync");
  }
  void UserAttrGetSync(CDmdUser* user, std::string attrName, std::string* attrValue,
                       int* attrFound) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrGetSync");
  }
  void UserAttrGetAsync(CDmdUser* user, std::string attrName) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrGetAsync");
  }
  void RoleAttrDeleteSync(CDmdRole* role, std::string attrName) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrDeleteSync");
  }
  void RoleAttrDeleteAsync(CDmdRole* role, std::string attrName) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrDeleteAsync");
  }
  void RoleCreateSync(CDmdRole* role, int* roleDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleCreateSync");
  }
  void RoleCreateAsync(CDmdRole* role) override { NotProvided("DmUserAndRoleServiceAgent::RoleCreateAsync"); }
  void RoleGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdRole>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleGetAllSync");
  }
  void RoleGetAllAsync(CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleGetAllAsync");
  }
  void PermTokenSetDeleteSync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn, int* wasDeleted,
                              unsigned int* flagsOut) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetDeleteSync");
  }
  void PermTokenSetDeleteAsync(CDmdPermTokenSet* tokenSet, unsigned int flagsIn) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetDeleteAsync");
  }
  void PermDeleteSync(CDmdPerm* perm) override { NotProvided("DmUserAndRoleServiceAgent::PermDeleteSync"); }
  void PermDeleteAsync(CDmdPerm* perm) override { NotProvided("DmUserAndRoleServiceAgent::PermDeleteAsync"); }
  void UserPswdSetSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) override {
    NotProvided("DmUserAndRoleServiceAgent::UserPswdSetSync");
  }
  void UserPswdSetAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdNew) override {
    NotProvided("DmUserAndRoleServiceAgent::UserPswdSetAsync");
  }
  void PermTokenSetModifySync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetModifySync");
  }
  void PermTokenSetModifyAsync(CDmdPermTokenSet* tokenSet, CDmdPermTokenSet* tokenSetNew) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetModifyAsync");
  }
  void PermTokenIsDefinedSync(CDmdPermToken* token, int* isDefined) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenIsDefinedSync");
  }
  void PermTokenIsDefinedAsync(CDmdPermToken* token) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenIsDefinedAsync");
  }
  void PermCreateSync(CDmdPerm* perm, int* permDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::PermCreateSync");
  }
  void PermCreateAsync(CDmdPerm* perm) override { NotProvided("DmUserAndRoleServiceAgent::PermCreateAsync"); }
  void PermSetSync(CDmdPerm* perm, int* permDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::PermSetSync");
  }
  void PermSetAsync(CDmdPerm* perm) override { NotProvided("DmUserAndRoleServiceAgent::PermSetAsync"); }
  void RoleUserDeleteSync(CDmdRole* role, CDmdUser* user) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleUserDeleteSync");
  }
  void RoleUserDeleteAsync(CDmdRole* role, CDmdUser* user) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleUserDeleteAsync");
  }
  void PermTokenDefineSync(CDmdPermToken* token, int* tokenDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenDefineSync");
  }
  void PermTokenDefineAsync(CDmdPermToken* token) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenDefineAsync");
  }
  void RoleAttrSetSync(CDmdRole* role, std::string attrName, std::string attrValue, int* attrIsNew) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrSetSync");
  }
  void RoleAttrSetAsync(CDmdRole* role, std::string attrName, std::string attrValue) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrSetAsync");
  }
  void RoleGetUsersSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleGetUsersSync");
  }
  void RoleGetUsersAsync(CDmdRole* role, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleGetUsersAsync");
  }
  void PermTokenDeleteSync(CDmdPermToken* token) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenDeleteSync");
  }
  void PermTokenDeleteAsync(CDmdPermToken* token) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenDeleteAsync");
  }
  void UserPswdDeleteSync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) override {
    NotProvided("DmUserAndRoleServiceAgent::UserPswdDeleteSync");
  }
  void UserPswdDeleteAsync(CDmdUser* user, CDmdPswd* pswd, CDmdPswd* pswdToDelete) override {
    NotProvided("DmUserAndRoleServiceAgent::UserPswdDeleteAsync");
  }
  void RolePermIsDefinedSync(CDmdPerm* perm, int* isDefined, int* permDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::RolePermIsDefinedSync");
  }
  void RolePermIsDefinedAsync(CDmdPerm* perm) override {
    NotProvided("DmUserAndRoleServiceAgent::RolePermIsDefinedAsync");
  }
  void RolePermGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdPerm>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::RolePermGetAllSync");
  }
  void RolePermGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::RolePermGetAllAsync");
  }
  void RoleUserAddSync(CDmdRole* role, CDmdUser* user) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleUserAddSync");
  }
  void RoleUserAddAsync(CDmdRole* role, CDmdUser* user) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleUserAddAsync");
  }
  void RoleAttrGetAllSync(CDmdRole* role, CZtObjListPageReq* pageReq, CDmdListPage<CDmdAttr>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrGetAllSync");
  }
  void RoleAttrGetAllAsync(CDmdRole* role, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrGetAllAsync");
  }
  void UserCreateSync(CDmdUser* user, CDmdPswd* pswd, int roleDbId, int* userDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserCreateSync");
  }
  void UserCreateAsync(CDmdUser* user, CDmdPswd* pswd, int roleDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserCreateAsync");
  }
  void UserGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdUser>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::UserGetAllSync");
  }
  void UserGetAllAsync(CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::UserGetAllAsync");
  }
  void PermTokenSetDefineSync(CDmdPermTokenSet* tokenSet, int* tokenSetDbId) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetDefineSync");
  }
  void PermTokenSetDefineAsync(CDmdPermTokenSet* tokenSet) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetDefineAsync");
  }
  void UserAttrDeleteSync(CDmdUser* user, std::string attrName) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrDeleteSync");
  }
  void UserAttrDeleteAsync(CDmdUser* user, std::string attrName) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrDeleteAsync");
  }
  void RoleAttrGetSync(CDmdRole* role, std::string attrName, std::string* attrValue,
                       int* attrFound) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrGetSync");
  }
  void RoleAttrGetAsync(CDmdRole* role, std::string attrName) override {
    NotProvided("DmUserAndRoleServiceAgent::RoleAttrGetAsync");
  }
  void PermTokenSetGetAllSync(CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermTokenSet>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetGetAllSync");
  }
  void PermTokenSetGetAllAsync(CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetGetAllAsync");
  }
  void PermTokenSetsByTokenFilterSync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq,
                                      CDmdListPage<CDmdPermTokenSet>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetsByTokenFilterSync");
  }
  void PermTokenSetsByTokenFilterAsync(CDmdStrExpr* strExpr, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::PermTokenSetsByTokenFilterAsync");
  }
  void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) override {
    NotProvided("DmUserAndRoleServiceAgent::GetPageSync");
  }
  void GetPageAsync(CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::GetPageAsync");
  }
  void UserAttrSetSync(CDmdUser* user, std::string attrName, std::string attrValue, int* attrIsNew) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrSetSync");
  }
  void UserAttrSetAsync(CDmdUser* user, std::string attrName, std::string attrValue) override {
    NotProvided("DmUserAndRoleServiceAgent::UserAttrSetAsync");
  }
  void UserModifySync(CDmdUser* user, CDmdUser* userNew) override {
    NotProvided("DmUserAndRoleServiceAgent::UserModifySync");
  }
  void UserModifyAsync(CDmdUser* user, CDmdUser* userNew) override {
    NotProvided("DmUserAndRoleServiceAgent::UserModifyAsync");
  }
  void UserLogoutSync(int loginId) override { NotProvided("DmUserAndRoleServiceAgent::UserLogoutSync"); }
  void UserLogoutAsync(int loginId) override { NotProvided("DmUserAndRoleServiceAgent::UserLogoutAsync"); }
  void UserPermGetAllSync(CDmdUser* user, CZtObjListPageReq* pageReq, CDmdListPage<CDmdPerm>* page) override {
    NotProvided("DmUserAndRoleServiceAgent::UserPermGetAllSync");
  }
  void UserPermGetAllAsync(CDmdUser* user, CZtObjListPageReq* pageReq) override {
    NotProvided("DmUserAndRoleServiceAgent::UserPermGetAllAsync");
  }
  void UserHasAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken, int* priority,
                         const int* userId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserHasAccessSync");
  }
  void UserHasAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermToken* permToken,
                          const int* userId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserHasAccessAsync");
  }
  void UserHasMultiAccessAsync(int loginId, CDmdAttrList* attrContext, CDmdPermTokenList* permTokens,
                               CZtObjListPageReq* pageReq, const int* userId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserHasMultiAccessAsync");
  }
  void UserHasMultiAccessSync(int loginId, CDmdAttrList* attrContext, CDmdPermTokenList* permTokens,
                              CZtObjListPageReq* pageReq, CDmdListPage<CDmdPermTokenPriority>* page,
                              const int* userId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserHasMultiAccessSync");
  }
  void UserLoginIdToDbIdSync(int loginId, int* dbId, int* found) override {
    NotProvided("DmUserAndRoleServiceAgent::UserLoginIdToDbIdSync");
  }
  void UserLoginIdToDbIdAsync(int loginId) override {
    NotProvided("DmUserAndRoleServiceAgent::UserLoginIdToDbIdAsync");
  }

 protected:
  [[noreturn]] static void NotProvided(const char* operation);
};

#endif
