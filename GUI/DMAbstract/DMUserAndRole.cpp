// DMUserAndRole.cpp: the user-and-role client: binding, the call pattern, the paged listings and
// every action of the service.
#include "DMUserAndRole.h"

#include "ControlPtPlugin.h"
#include "DMAbstract.h"
#include "DMCommon.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/DmUserAndRoleService.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"

#include <QByteArray>

namespace {

constexpr const char* kSrc = "DMAbstract/DMUserAndRole";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:UserAndRole:1";
// How long a search for the system manager waits for an answer (plus the control point's 2 s).
constexpr unsigned int kSearchWait = 2;
constexpr int kPermId = 550;
constexpr int kPswdId = 560;
constexpr int kRoleId = 570;
constexpr int kPermTokenId = 580;
constexpr int kPermTokenSetId = 590;
constexpr int kUserId = 600;
constexpr int kPageReqId = 660;
// What a user modification changes: the name; a role modification: name and priority.
constexpr unsigned int kUserNameFlag = 2;
constexpr unsigned int kRoleNameAndPriorityFlags = 6;
// Sent with every deletion of a role or token set.
constexpr unsigned int kDeleteFlagsIn = 0x80000000u;

using DMCommon::Log;

// The logged-in operator's login id as the session store keeps it: base-10 text, 0 when not a number.
int CurrentLoginId() { return CDataStore::Instance()->GetPreferences()->GetUserID().toInt(); }

// A request record made through the types library, released when the call ends.
template <class T>
class Rec {
 public:
  explicit Rec(int objectId) { Adopt(ZentorrLoader::LoadClass(objectId, &m_made, 1)); }
  explicit Rec(const CRkGuid& guid) { Adopt(ZentorrLoader::LoadClass(guid, &m_made, 1)); }
  ~Rec() {
    if (m_made != nullptr) m_made->Release(-1);
  }
  Rec(const Rec&) = delete;
  Rec& operator=(const Rec&) = delete;
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }

 private:
  void Adopt(int /*answer*/) {
    if (m_made == nullptr) RkThrowUnexpected(__LINE__, kSrc);
    m_p = static_cast<T*>(m_made);
  }
  Zentorr<DynamicRef<MultiLock>>* m_made = nullptr;
  T* m_p = nullptr;
};

// Fills a password record: the type as given, the data as the bytes of its UTF-8 form, as many
// bytes as the text has UTF-16 units (the form the accounts were made with).
void FillPswd(CDmdPswd* pswd, const QByteArray& type, const QString& data) {
  pswd->SetType(type.constData());
  const QByteArray bytes = data.toUtf8();
  pswd->SetData(bytes.constData(), static_cast<unsigned int>(data.size()));
}

// One paged listing: the first action through `first`, then "GetPage" while the page just read
// holds items and a page response that goes on (DMCommon::ListingGoesOn). `visit` sees every item
// in order.
template <class Item, class First, class Visit>
void Listing(IDmUserAndRoleServiceAgent& agent, First first, Visit visit) {
  Rec<CZtObjListPageReq> request(kPageReqId);
  CDmdListPage<Item> page;
  first(request.get(), &page);
  unsigned long long entries = 0;
  for (unsigned int pages = 1;; ++pages) {
    unsigned int i = 0;
    for (; page[i] != nullptr; ++i) visit(*page[i]);
    entries += i;
    CZtObjListPageResp* response = page.GetPageResp();
    if (i == 0 || response == nullptr) return;
    const unsigned int before = request->GetNext();
    *request.get() = *response;
    if (!DMCommon::ListingGoesOn(before, request->GetNext(), request->GetTotal(), entries, pages)) {
      // Asking again for an earlier page, or on past the list's end, would never end.
      CMsgLogger::Instance()->LogText(
          QStringLiteral("DMUserAndRole: a listing stopped at entry %1 of page %2: "
                         "its next page would not move on")
              .arg(entries)
              .arg(pages),
          1);
      return;
    }
    page.Clear();
    agent.GetPageSync(request.get(), &page);
  }
}

void AppendPerm(CDmdPerm& perm, QList<int>* permDbIds, QList<int>* tokenSetDbIds, QList<int>* priorities,
                QList<DMD_ATTR_EXPR>* expressions) {
  DMD_ATTR_EXPR expression(perm.GetAttrExpr());
  permDbIds->append(perm.GetDbId());
  tokenSetDbIds->append(perm.GetTokenSetDbId());
  priorities->append(perm.GetPriority());
  expressions->append(expression);
}

// The access context: one attribute when a context is named, none otherwise.
void FillContext(CDmdAttrList& list, const QString& context, const QString& contextValue) {
  if (context.isEmpty()) return;
  CDmdAttr* attr = list.Push(nullptr);
  attr->SetName(context.toStdString());
  attr->SetValue(contextValue.toStdString());
}

}  // namespace

E_RESULT DmUserAndRoleServiceAsync::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (iid.IsEqual(IDmUserAndRoleServiceAsync::Guid())) {
    *out = static_cast<IDmUserAndRoleServiceAsync*>(this);
    return ZT_RESULT::kOk;
  }
  return ControlAsync::QueryInterface(iid, out);
}

// One operation's hold on the agent: binds (or re-stamps) under the client's lock, then keeps a
// reference of its own for the length of the call.
class CDMUserAndRole::Call {
 public:
  explicit Call(CDMUserAndRole& client) {
    std::lock_guard<std::mutex> lock(client.m_agentMutex);
    client.SetAgentLocked();
    ServiceAgent* service = client.m_pServiceAgent;
    if (service == nullptr) return;
    void* view = nullptr;
    if (service->QueryInterface(IDmUserAndRoleServiceAgent::Guid(), &view) != ZT_RESULT::kOk ||
        view == nullptr)
      return;
    service->AddRef(1);
    m_held = service;
    m_agent = static_cast<IDmUserAndRoleServiceAgent*>(view);
  }
  ~Call() {
    if (m_held != nullptr) m_held->Release(-1);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  bool Bound() const { return m_agent != nullptr; }
  /// Runs `body` on the agent: false when unbound or when it threw the framework's exception.
  template <class F>
  bool Run(F&& body) {
    if (m_agent == nullptr) return false;
    try {
      body(*m_agent);
      return true;
    } catch (const CRkException& e) {
      Log(e);
      return false;
    }
  }

 private:
  ServiceAgent* m_held = nullptr;
  IDmUserAndRoleServiceAgent* m_agent = nullptr;
};

CDMUserAndRole::~CDMUserAndRole() { ClearAgent(); }

void CDMUserAndRole::SetAgent() {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  SetAgentLocked();
}

void CDMUserAndRole::ClearAgent() {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  ClearAgentLocked();
}

void CDMUserAndRole::ResetAgents() { ClearAgent(); }

bool CDMUserAndRole::IsBound() {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  return m_pServiceAgent != nullptr;
}

void CDMUserAndRole::SetAgentLocked() {
  const auto stamp = [this] {
    const QByteArray loginId = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
    m_pServiceAgent->SetUserID(loginId.constData());
  };
  const auto bindService = [this, &stamp] {
    m_pServiceAgent = m_pDeviceAgent->GetServiceAgent(kServiceType);
    if (m_pServiceAgent == nullptr) return;
    m_pServiceAgent->SetControlAsync(static_cast<IZentorr*>(this));
    stamp();
  };
  try {
    // The service agent is only ever held with its device agent or given whole.
    if (m_pServiceAgent != nullptr) {
      stamp();
      return;
    }
    if (m_pDeviceAgent != nullptr) {
      bindService();
      return;
    }
    ClearAgentLocked();
    // Only the system manager the control point accepted, as discovery recorded it.
    const QByteArray udn = CDMAbstract::Instance()->GetDmUDN().toUtf8();
    if (udn.isEmpty()) return;
    GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return;
    struct Held {
      IZtPlugin* p;
      ~Held() { p->Release(-1); }
    } held{plugin};
    ZentorrControlPoint* cp = AsControlPoint(plugin);
    if (cp == nullptr) return;
    m_pDeviceAgent = cp->GetDeviceAgent(udn.constData(), kSearchWait);
    if (m_pDeviceAgent != nullptr) bindService();
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMUserAndRole::UseAgent(ServiceAgent* service) {
  std::lock_guard<std::mutex> lock(m_agentMutex);
  ClearAgentLocked();
  if (service == nullptr) return;
  service->AddRef(1);
  m_pServiceAgent = service;
  try {
    m_pServiceAgent->SetControlAsync(static_cast<IZentorr*>(this));
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CDMUserAndRole::ClearAgentLocked() {
  DMCommon::ReleaseServiceAgent(m_pServiceAgent);
  if (m_pDeviceAgent != nullptr) {
    m_pDeviceAgent->Release(-1);
    m_pDeviceAgent = nullptr;
  }
}

// ---- Login ----

QString CDMUserAndRole::LoginUser(const QString& userName, const QString& pswdType, const QString& pswdData) {
  int loginId = 0;
  const bool sent = Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(userName.toStdString());
    Rec<CDmdPswd> pswd(kPswdId);
    FillPswd(pswd.get(), pswdType.toLatin1(), pswdData);
    a.UserLoginSync(user.get(), pswd.get(), &loginId);
  });
  if (!sent) return QString();
  int userDbId = 0;
  GetUserIdFromLoginId(loginId, &userDbId);
  m_UserDbId.store(userDbId);
  return QString::number(loginId);
}

bool CDMUserAndRole::LoginUserByDbId(int userDbId, QString& strloginid) {
  if (userDbId < 1) return false;
  int loginId = 0;
  if (!Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) { a.UserLoginByDbIdSync(userDbId, &loginId); }))
    return false;
  strloginid = QString::number(loginId);
  m_UserDbId.store(userDbId);
  return true;
}

bool CDMUserAndRole::ReLoginUser() {
  const int userDbId = m_UserDbId.load();
  if (userDbId < 1) return false;
  int loginId = 0;
  if (!Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) { a.UserLoginByDbIdSync(userDbId, &loginId); }))
    return false;
  CDataStore::Instance()->GetPreferences()->SetUserID(QString::number(loginId));
  return true;
}

bool CDMUserAndRole::LogoutUser(const QString& loginIdText) {
  const int loginId = loginIdText.toInt();
  if (!Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) { a.UserLogoutSync(loginId); })) return false;
  m_UserDbId.store(0);
  return true;
}

bool CDMUserAndRole::GetUserIdFromLoginId(int loginId, int* intUserId) {
  int found = 0;
  const bool sent = Call(*this).Run(
      [&](IDmUserAndRoleServiceAgent& a) { a.UserLoginIdToDbIdSync(loginId, intUserId, &found); });
  return sent && found != 0;
}

// ---- Users ----

bool CDMUserAndRole::CreateUser(const QString& name, int pswdType, const QString& pswdData, int roleDbId,
                                int* userDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(name.toStdString());
    Rec<CDmdPswd> pswd(kPswdId);
    pswd->SetType(pswdType);
    const QByteArray bytes = pswdData.toUtf8();
    pswd->SetData(bytes.constData(), static_cast<unsigned int>(pswdData.size()));
    int made = 0;
    a.UserCreateSync(user.get(), pswd.get(), roleDbId, &made);
    *userDbId = made;
  });
}

bool CDMUserAndRole::ModifyUser(int userDbId, const QString& name) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    Rec<CDmdUser> changed(kUserId);
    changed->SetName(name.toStdString());
    changed->SetFlags(kUserNameFlag, 0xFFFFFFFFu);
    a.UserModifySync(user.get(), changed.get());
  });
}

bool CDMUserAndRole::DeleteUser(int userDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    a.UserDeleteSync(user.get());
  });
}

bool CDMUserAndRole::GetUsers(QMap<int, QString>* mapUsers) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Listing<CDmdUser>(
        a, [&](CZtObjListPageReq* req, CDmdListPage<CDmdUser>* page) { a.UserGetAllSync(req, page); },
        [&](CDmdUser& u) { mapUsers->insert(u.GetDbId(), QString::fromStdString(u.GetName())); });
  });
}

bool CDMUserAndRole::GetUserRoles(int userDbId, QMap<int, QString>* mapRoles) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    Listing<CDmdRole>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdRole>* page) {
          a.UserGetRolesSync(user.get(), req, page);
        },
        [&](CDmdRole& r) { mapRoles->insert(r.GetDbId(), QString::fromStdString(r.GetName())); });
  });
}

bool CDMUserAndRole::RoleUserAdd(int roleDbId, int userDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleDbId);
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    a.RoleUserAddSync(role.get(), user.get());
  });
}

bool CDMUserAndRole::RoleUserDelete(int roleDbId, int userDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleDbId);
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    a.RoleUserDeleteSync(role.get(), user.get());
  });
}

bool CDMUserAndRole::SetUserPswd(const QString& name, const QString& pswdType, const QString& pswdData,
                                 const QString& newPswdType, const QString& newPswdData) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(name.toStdString());
    Rec<CDmdPswd> pswd(kPswdId);
    FillPswd(pswd.get(), pswdType.toLatin1(), pswdData);
    Rec<CDmdPswd> changed(kPswdId);
    FillPswd(changed.get(), newPswdType.toLatin1(), newPswdData);
    a.UserPswdSetSync(user.get(), pswd.get(), changed.get());
  });
}

bool CDMUserAndRole::DeleteUserPswd(int userDbId, const QString& pswdType, const QString& pswdData,
                                    const QString& deletePswdType, const QString& deletePswdData) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    Rec<CDmdPswd> pswd(kPswdId);
    FillPswd(pswd.get(), pswdType.toLatin1(), pswdData);
    Rec<CDmdPswd> doomed(kPswdId);
    FillPswd(doomed.get(), deletePswdType.toLatin1(), deletePswdData);
    a.UserPswdDeleteSync(user.get(), pswd.get(), doomed.get());
  });
}

bool CDMUserAndRole::GetUserAttributes(const QString& userName, ZtStringMap* mapAttributes) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(userName.toStdString());
    Listing<CDmdAttr>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdAttr>* page) {
          a.UserAttrGetAllSync(user.get(), req, page);
        },
        [&](CDmdAttr& attr) {
          mapAttributes->insert(QString::fromStdString(attr.GetName()),
                                QString::fromStdString(attr.GetValue()));
        });
  });
}

bool CDMUserAndRole::GetUserAttributeValue(const QString& userName, const QString& attributeName,
                                           std::string* attributeValue) {
  int found = 0;
  const bool sent = Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(userName.toStdString());
    a.UserAttrGetSync(user.get(), attributeName.toStdString(), attributeValue, &found);
  });
  return sent && found != 0;
}

bool CDMUserAndRole::SetUserAttributeValue(int userID, const QString& attributeName,
                                           std::string attributeValue) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userID);
    int isNew = 0;
    a.UserAttrSetSync(user.get(), attributeName.toStdString(), attributeValue, &isNew);
  });
}

bool CDMUserAndRole::SetUserAttributeValue(const QString& userName, const QString& attributeName,
                                           std::string attributeValue) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(userName.toStdString());
    int isNew = 0;
    a.UserAttrSetSync(user.get(), attributeName.toStdString(), attributeValue, &isNew);
  });
}

bool CDMUserAndRole::DeleteUserAttribute(const QString& userName, const QString& attributeName) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetName(userName.toStdString());
    a.UserAttrDeleteSync(user.get(), attributeName.toStdString());
  });
}

// ---- Roles ----

bool CDMUserAndRole::CreateRole(const QString& name, int defaultPriority, QString* roleDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(CDmdRole::Guid());
    role->SetName(name.toStdString());
    role->SetPriority(defaultPriority);
    int made = 0;
    a.RoleCreateSync(role.get(), &made);
    *roleDbId = QString::number(made);
  });
}

bool CDMUserAndRole::ModifyRole(int roleDbId, const QString& name, int defaultPriority) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleDbId);
    Rec<CDmdRole> changed(kRoleId);
    changed->SetName(name.toStdString());
    changed->SetPriority(defaultPriority);
    changed->SetFlags(kRoleNameAndPriorityFlags, 0xFFFFFFFFu);
    a.RoleModifySync(role.get(), changed.get());
  });
}

bool CDMUserAndRole::DeleteRole(int roleDbId) {
  int wasDeleted = 0;
  const bool sent = Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleDbId);
    unsigned int flags = 0;
    a.RoleDeleteSync(role.get(), kDeleteFlagsIn, &wasDeleted, &flags);
  });
  return sent && wasDeleted != 0;
}

bool CDMUserAndRole::GetRoles(QList<int>* roleDbIds, QStringList* roleNames, QList<int>* rolePriorities) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Listing<CDmdRole>(
        a, [&](CZtObjListPageReq* req, CDmdListPage<CDmdRole>* page) { a.RoleGetAllSync(req, page); },
        [&](CDmdRole& r) {
          roleDbIds->append(r.GetDbId());
          roleNames->append(QString::fromStdString(r.GetName()));
          rolePriorities->append(r.GetPriority());
        });
  });
}

bool CDMUserAndRole::GetRoleUsers(int roleDbId, QMap<int, QString>* mapUsers) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleDbId);
    Listing<CDmdUser>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdUser>* page) {
          a.RoleGetUsersSync(role.get(), req, page);
        },
        [&](CDmdUser& u) { mapUsers->insert(u.GetDbId(), QString::fromStdString(u.GetName())); });
  });
}

bool CDMUserAndRole::GetRoleAttributes(int roleID, ZtStringMap* mapAttributes) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleID);
    Listing<CDmdAttr>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdAttr>* page) {
          a.RoleAttrGetAllSync(role.get(), req, page);
        },
        [&](CDmdAttr& attr) {
          mapAttributes->insert(QString::fromStdString(attr.GetName()),
                                QString::fromStdString(attr.GetValue()));
        });
  });
}

bool CDMUserAndRole::GetRoleAttributeValue(int roleID, const QString& attributeName,
                                           std::string* attributeValue) {
  int found = 0;
  const bool sent = Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleID);
    a.RoleAttrGetSync(role.get(), attributeName.toStdString(), attributeValue, &found);
  });
  return sent && found != 0;
}

bool CDMUserAndRole::SetRoleAttributeValue(int roleID, const QString& attributeName,
                                           std::string attributeValue) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleID);
    int isNew = 0;
    a.RoleAttrSetSync(role.get(), attributeName.toStdString(), attributeValue, &isNew);
  });
}

bool CDMUserAndRole::DeleteRoleAttribute(int roleID, const QString& attributeName) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleID);
    a.RoleAttrDeleteSync(role.get(), attributeName.toStdString());
  });
}

// ---- Rights ----

bool CDMUserAndRole::UserHasAccess(const QString& context, const QString& contextValue, const QString& token,
                                   int* priority) {
  Call call(*this);
  // No agent, no answer: the check denies.
  if (!call.Bound()) {
    *priority = -1;
    return false;
  }
  const bool sent = call.Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermToken> permToken(kPermTokenId);
    permToken->SetName(token.toStdString());
    CDmdAttrList attrs("item");
    FillContext(attrs, context, contextValue);
    a.UserHasAccessSync(CurrentLoginId(), &attrs, permToken.get(), priority,
                        &DM_USER_AND_ROLE_SERVICE::SYSTEM_LOGIN_ID);
  });
  if (!sent) *priority = -1;
  return sent;
}

bool CDMUserAndRole::UserHasMultiAccess(const QString& context, const QString& contextValue,
                                        QStringList tokens, QMap<QString, int>* tokenPriorities) {
  // The reply names only the tokens the operator holds: every other one stays denied.
  for (const QString& token : tokens) tokenPriorities->insert(token, -1);
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    CDmdAttrList attrs("item");
    CDmdPermTokenList permTokens("item");
    FillContext(attrs, context, contextValue);
    for (const QString& token : tokens) permTokens.Push(nullptr)->SetName(token.toStdString());
    const int loginId = CurrentLoginId();
    Listing<CDmdPermTokenPriority>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdPermTokenPriority>* page) {
          a.UserHasMultiAccessSync(loginId, &attrs, &permTokens, req, page,
                                   &DM_USER_AND_ROLE_SERVICE::SYSTEM_LOGIN_ID);
        },
        [&](CDmdPermTokenPriority& p) {
          tokenPriorities->insert(QString::fromStdString(p.GetName()), p.GetPriority());
        });
  });
}

// ---- Permissions ----

bool CDMUserAndRole::GetUserPermissions(int userDbId, QList<int>* permDbIds, QList<int>* tokenSetDbIds,
                                        QList<int>* priorities, QList<DMD_ATTR_EXPR>* expressions) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdUser> user(kUserId);
    user->SetDbId(userDbId);
    Listing<CDmdPerm>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdPerm>* page) {
          a.UserPermGetAllSync(user.get(), req, page);
        },
        [&](CDmdPerm& p) { AppendPerm(p, permDbIds, tokenSetDbIds, priorities, expressions); });
  });
}

bool CDMUserAndRole::GetRolePermissions(int roleDbId, QList<int>* permDbIds, QList<int>* tokenSetDbIds,
                                        QList<int>* priorities, QList<DMD_ATTR_EXPR>* expressions) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdRole> role(kRoleId);
    role->SetDbId(roleDbId);
    Listing<CDmdPerm>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdPerm>* page) {
          a.RolePermGetAllSync(role.get(), req, page);
        },
        [&](CDmdPerm& p) { AppendPerm(p, permDbIds, tokenSetDbIds, priorities, expressions); });
  });
}

bool CDMUserAndRole::RolePermIsDefined(int roleDbId, int tokenSetDbId, RK_BOOL* isDefined, int* permDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPerm> perm(kPermId);
    perm->SetRoleDbId(roleDbId);
    perm->SetTokenSetDbId(tokenSetDbId);
    a.RolePermIsDefinedSync(perm.get(), isDefined, permDbId);
  });
}

unsigned CDMUserAndRole::PermissionXmlLength(CDmdPerm& perm) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "permission", nullptr);
  doc.AppendElement(root);
  perm.ToXML(root);
  return doc.GetStrLen();
}

bool CDMUserAndRole::DefineTokenSetPermission(int roleDbId, int tokenSetDbId, int priority,
                                              const DMD_ATTR_EXPR* expression, int* permDbId) {
  bool defined = false;
  Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPerm> perm(kPermId);
    perm->GetAttrExpr() = *expression;
    perm->SetRoleDbId(roleDbId);
    perm->SetTokenSetDbId(tokenSetDbId);
    perm->SetPriority(priority);
    if (PermissionXmlLength(*perm.get()) > kMaxPermissionXmlLength) return;
    a.PermSetSync(perm.get(), permDbId);
    defined = true;
  });
  return defined;
}

bool CDMUserAndRole::ModifyTokenSetPermission(int permDbId, int roleDbId, int tokenSetDbId, int priority,
                                              DMD_ATTR_EXPR expression) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPerm> perm(kPermId);
    perm->SetDbId(permDbId);
    Rec<CDmdPerm> changed(kPermId);
    changed->SetRoleDbId(roleDbId);
    changed->SetTokenSetDbId(tokenSetDbId);
    changed->SetPriority(priority);
    changed->GetAttrExpr() = expression;
    a.PermModifySync(perm.get(), changed.get());
  });
}

bool CDMUserAndRole::DeletePermission(int roleDbId, int tokenSetDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPerm> perm(kPermId);
    perm->SetRoleDbId(roleDbId);
    perm->SetTokenSetDbId(tokenSetDbId);
    a.PermDeleteSync(perm.get());
  });
}

// ---- Token sets and tokens ----

bool CDMUserAndRole::GetPermTokenSets(QList<int>* tokenSetDbIds, QStringList* tokenSetNames) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Listing<CDmdPermTokenSet>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdPermTokenSet>* page) {
          a.PermTokenSetGetAllSync(req, page);
        },
        [&](CDmdPermTokenSet& s) {
          tokenSetDbIds->append(s.GetDbId());
          tokenSetNames->append(QString::fromStdString(s.GetName()));
        });
  });
}

bool CDMUserAndRole::GetPermTokenSetsByFilter(DMD_STR_EXPR* expression, QList<int>* tokenSetDbIds,
                                              QStringList* tokenSetNames) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Listing<CDmdPermTokenSet>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdPermTokenSet>* page) {
          a.PermTokenSetsByTokenFilterSync(expression, req, page);
        },
        [&](CDmdPermTokenSet& s) {
          tokenSetDbIds->append(s.GetDbId());
          tokenSetNames->append(QString::fromStdString(s.GetName()));
        });
  });
}

bool CDMUserAndRole::PermTokenSetIsDefined(const QString& tokenSetName, RK_BOOL* isDefined) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermTokenSet> set(kPermTokenSetId);
    set->SetName(tokenSetName.toStdString());
    a.PermTokenSetIsDefinedSync(set.get(), isDefined);
  });
}

bool CDMUserAndRole::CreatePermTokenSet(const QString& name, int* tokenSetDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermTokenSet> set(kPermTokenSetId);
    set->SetName(name.toStdString());
    a.PermTokenSetDefineSync(set.get(), tokenSetDbId);
  });
}

bool CDMUserAndRole::ModifyPermTokenSet(int tokenSetDbId, const QString& newTokenSetName) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermTokenSet> set(kPermTokenSetId);
    set->SetDbId(tokenSetDbId);
    Rec<CDmdPermTokenSet> changed(kPermTokenSetId);
    changed->SetName(newTokenSetName.toStdString());
    a.PermTokenSetModifySync(set.get(), changed.get());
  });
}

bool CDMUserAndRole::DeletePermTokenSet(int tokenSetDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermTokenSet> set(kPermTokenSetId);
    set->SetDbId(tokenSetDbId);
    int wasDeleted = 0;
    unsigned int flags = 0;
    a.PermTokenSetDeleteSync(set.get(), kDeleteFlagsIn, &wasDeleted, &flags);
  });
}

bool CDMUserAndRole::GetPermTokens(QList<int>* tokenDbIds, QStringList* tokenNames) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Listing<CDmdPermToken>(
        a,
        [&](CZtObjListPageReq* req, CDmdListPage<CDmdPermToken>* page) { a.PermTokenGetAllSync(req, page); },
        [&](CDmdPermToken& t) {
          tokenDbIds->append(t.GetDbId());
          tokenNames->append(QString::fromStdString(t.GetName()));
        });
  });
}

bool CDMUserAndRole::PermTokenIsDefined(const QString& tokenName, RK_BOOL* isDefined) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermToken> token(kPermTokenId);
    token->SetName(tokenName.toStdString());
    a.PermTokenIsDefinedSync(token.get(), isDefined);
  });
}

bool CDMUserAndRole::CreatePermToken(const QString& name, int* tokenDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermToken> token(kPermTokenId);
    token->SetName(name.toStdString());
    a.PermTokenDefineSync(token.get(), tokenDbId);
  });
}

bool CDMUserAndRole::DeletePermToken(int tokenDbId) {
  return Call(*this).Run([&](IDmUserAndRoleServiceAgent& a) {
    Rec<CDmdPermToken> token(kPermTokenId);
    token->SetDbId(tokenDbId);
    a.PermTokenDeleteSync(token.get());
  });
}
