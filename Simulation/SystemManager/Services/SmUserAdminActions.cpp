// SmUserAdminActions.cpp: the user-and-role service's administration and listing actions.
#include "SmUserAdminActions.h"

#include "System/DmdAttr.h"
#include "System/DmdPerm.h"
#include "System/DmdPermTokenPriority.h"
#include "System/DmdPermTokenSet.h"
#include "System/DmdRole.h"
#include "System/DmdStr.h"
#include "System/DmdUser.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmUserAdmin.h"
#include "System/SmUsers.h"
#include "System/Types/DmdPermToken.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLObject.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "System/ZtLogicExpr.h"
#include "System/ZtObjList.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPager.h"
#include "System/ZtXmlPageMap.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmUserAdminActions";
constexpr const char* kFunction = "SmUserAndRoleService::OnActionRequest";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:UserAndRole:1";
// The service's pages, apart from any other service's.
constexpr const char* kPagesDir = "Private/Pages/UserAndRole";

using StrExpr = CZtLogicExpr<CDmdStr, ZT_LOGIC_EXPR::CLeTypesLibAlloc<770, CDmdStr>, std::less<CDmdStr>>;
using TokenList = CZtObjList<CDmdPermToken, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdPermToken>>;
using AttrList = CZtObjList<CDmdAttr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdAttr>>;

[[noreturn]] void Refuse(const std::string& action, unsigned line) {
  RkThrow<0x13008538>(-3, "System/MsgSystemManager", line, kSource, action.c_str());
}

IZtXmlPageMap* PageMap() {
  static std::once_flag once;
  static CZtXmlPageMap* map = nullptr;
  std::call_once(once, [] {
    ::mkdir("Private/Pages", 0700);
    ::mkdir(kPagesDir, 0700);
    auto* made = new CZtXmlPageMap();
    made->Init(kPagesDir, "/pages/UserAndRole", 0, nullptr);
    map = made;
  });
  return map;
}

// Writes one reply page: the items of a new query (none for GetPage, which
// reads its page from the page file) through the pager.
class PageWriter : public IXMLSerializable {
 public:
  PageWriter(IZentorr* pageReq, std::string requester, std::function<void(CZtObjListPager&)> fill)
      : m_pageReq(pageReq), m_requester(std::move(requester)), m_fill(std::move(fill)) {}
  // The pager's refusals (an expired page, another requester's) must reach
  // the caller as faults, so they pass instead of becoming a 0.
  RK_BOOL ToXML(XMLElement& element) override {
    XMLDocument doc;
    element.GetDocument(doc);
    CZtObjListPager pager;
    pager.Init(doc, nullptr, PageMap(), m_pageReq, 0, m_requester);
    if (m_fill) m_fill(pager);
    pager.GetXml(element);
    return 1;
  }
  RK_BOOL FromXML(XMLElement&) override { return 0; }

 private:
  IZentorr* m_pageReq;
  std::string m_requester;
  std::function<void(CZtObjListPager&)> m_fill;
};

// One counted object of this action, released on every path.
template <class T>
struct Owned {
  T* ptr = new T();
  Owned() = default;
  explicit Owned(T* made) : ptr(made) {}
  ~Owned() { ptr->Release(-1); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

// A page request of the types library (object id 660): its class is not
// linked here.
CZtObjListPageReq* NewPageReq() {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(660, &made, 1);
  if (made == nullptr) RkThrow<0x03007532>(-5, "System/MsgSystemGen", __LINE__, kSource);
  return static_cast<CZtObjListPageReq*>(made);
}

// Reads argument `name` into an object whose XML face is its own base.
void ReadInto(UpnpActionRequest& request, const char* name, IXMLSerializable* object) {
  if (request.GetRequestArgument(name, object) == 0)
    svcframe::ThrowBadObject(name, kFunction, __LINE__, kSource);
}

template <class T>
void AddItem(CZtObjListPager& pager, const std::function<void(T&)>& set) {
  svcframe::ValueObject item(T::Guid());
  set(*item.As<T>());
  pager.Add(item.Xml());
}

// The user, role, token or token set of argument `name`, by id or name.
template <class T>
SmUserRef RecordRef(UpnpActionRequest& request, const char* name) {
  svcframe::ValueObject record(T::Guid());
  record.Read(request, name, kFunction, __LINE__, kSource);
  SmUserRef ref{record.template As<T>()->GetDbId(), record.template As<T>()->GetName()};
  if (ref.dbId <= 0 && ref.name.empty()) RkThrowInvalidArg(name, kFunction, __LINE__, kSource);
  return ref;
}

SmUserRef UserRef(UpnpActionRequest& request, const char* name) { return RecordRef<CDmdUser>(request, name); }

SmUserRef RoleRef(UpnpActionRequest& request, const char* name) { return RecordRef<CDmdRole>(request, name); }

bool HasArgument(UpnpActionRequest& request, const char* name) {
  std::string text;
  return request.GetRequestArgument(name, text) != 0;
}

// A token or token set, under whichever of `names` the request carries.
template <class T>
SmUserRef NamedRef(UpnpActionRequest& request, std::initializer_list<const char*> names) {
  const char* found = *names.begin();
  for (const char* name : names) {
    if (HasArgument(request, name)) {
      found = name;
      break;
    }
  }
  return RecordRef<T>(request, found);
}

std::string ExpressionText(CDmdAttrExpr& expr) {
  if (expr.IsEmpty()) return std::string();
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "attrExpr", nullptr);
  doc.AppendElement(root);
  if (expr.ToXML(root) == 0) RkThrowInvalidArg("attrExpr", kFunction, __LINE__, kSource);
  std::string text;
  text << root;
  return text;
}

void ReadExpression(const std::string& text, CDmdAttrExpr& expr) {
  if (text.empty()) return;
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  expr.FromXML(root);
}

SmPermRecord PermArgument(UpnpActionRequest& request, const char* name) {
  svcframe::ValueObject perm(CDmdPerm::Guid());
  perm.Read(request, name, kFunction, __LINE__, kSource);
  CDmdPerm& p = *perm.As<CDmdPerm>();
  SmPermRecord record;
  record.dbId = p.GetDbId();
  record.roleId = p.GetRoleDbId();
  record.tokenSetId = p.GetTokenSetDbId();
  record.expression = ExpressionText(p.GetAttrExpr());
  record.hasPriority = p.GetPriority() != SmUserAdmin::kNoPriority;
  record.priority = p.GetPriority();
  return record;
}

void SetPerm(CDmdPerm& perm, const SmPermRecord& record) {
  perm.SetDbId(record.dbId);
  perm.SetRoleDbId(record.roleId);
  perm.SetTokenSetDbId(record.tokenSetId);
  if (record.hasPriority) perm.SetPriority(record.priority);
  ReadExpression(record.expression, perm.GetAttrExpr());
}

std::string RequiredText(UpnpActionRequest& request, const char* name) {
  return svcframe::RequiredText(request, name, kFunction, __LINE__, kSource);
}

int SignedArgument(UpnpActionRequest& request, const char* name) {
  std::int32_t value = 0;
  if (!SmInt32(RequiredText(request, name), value)) RkThrowInvalidArg(name, kFunction, __LINE__, kSource);
  return value;
}

// Whether every term of `filter` holds for a set with `members`; an empty
// filter holds for every set.
bool FilterHolds(StrExpr& filter, const std::vector<std::string>& members) {
  if (filter.IsEmpty()) return true;
  const std::set<std::string> names(members.begin(), members.end());
  for (unsigned i = 0; i < filter.GetTermCount(); ++i) {
    auto* term = filter.GetTerm(i);
    term->SetResult(names.count(term->GetTpTerm()->GetValue()) != 0 ? ZT_LOGIC_EXPR::LER_TRUE
                                                                    : ZT_LOGIC_EXPR::LER_FALSE);
  }
  return filter.EvalResult() == ZT_LOGIC_EXPR::LER_TRUE;
}

void UserItems(CZtObjListPager& pager, const std::vector<SmRecord>& rows) {
  for (const SmRecord& row : rows) {
    AddItem<CDmdUser>(pager, [&](CDmdUser& user) {
      user.SetDbId(row.dbId);
      user.SetName(row.name);
      user.SetMaxLogins(row.maxLogins);
    });
  }
}

void RoleItems(CZtObjListPager& pager, const std::vector<SmRecord>& rows) {
  for (const SmRecord& row : rows) {
    AddItem<CDmdRole>(pager, [&](CDmdRole& role) {
      role.SetDbId(row.dbId);
      role.SetName(row.name);
      role.SetPriority(row.priority);
    });
  }
}

void PermItems(CZtObjListPager& pager, const std::vector<SmPermRecord>& rows) {
  for (const SmPermRecord& row : rows) AddItem<CDmdPerm>(pager, [&](CDmdPerm& perm) { SetPerm(perm, row); });
}

void AttrItems(CZtObjListPager& pager, const std::vector<SmAttrRecord>& rows) {
  for (const SmAttrRecord& row : rows) {
    AddItem<CDmdAttr>(pager, [&](CDmdAttr& attr) {
      attr.SetName(row.first);
      attr.SetValue(row.second);
    });
  }
}

void TokenSetItems(CZtObjListPager& pager,
                   const std::vector<std::pair<SmRecord, std::vector<std::string>>>& sets, StrExpr* filter) {
  for (const auto& set : sets) {
    if (filter != nullptr && !FilterHolds(*filter, set.second)) continue;
    AddItem<CDmdPermTokenSet>(pager, [&](CDmdPermTokenSet& item) {
      item.SetDbId(set.first.dbId);
      item.SetName(set.first.name);
    });
  }
}

}  // namespace

std::vector<SmAttribute> SmAttrContext(UpnpActionRequest& request) {
  std::vector<SmAttribute> context;
  std::string text;
  if (request.GetRequestArgument("attrContext", text) == 0) return context;
  // The agents send the list as child elements, whose text reads empty: the list is read whatever
  // the text, and only an argument with neither items nor text is no context.
  Owned<AttrList> list(new AttrList("item"));
  if (request.GetRequestArgument("attrContext", list.ptr) == 0) {
    if (text.empty()) return context;
    svcframe::ThrowBadObject("attrContext", kFunction, __LINE__, kSource);
  }
  for (unsigned i = 0; i < list.ptr->Size(); ++i) {
    const CDmdAttr* attribute = (*list.ptr)[i];
    if (attribute != nullptr) context.emplace_back(attribute->GetName(), attribute->GetValue());
  }
  return context;
}

bool SmUserAdminAction(ZentorrService& service, UpnpActionRequest& request, SmUserAdmin& admin,
                       const SmCaller& caller) {
  const std::string action = request.GetActionName();
  const std::string token = SmUsers::WriteToken(kServiceType, action);
  const std::string requester = !caller.userId.empty() ? caller.userId
                                : caller.reader != 0   ? std::to_string(caller.reader)
                                                       : caller.peer;
  using Owner = SmUserAdmin::Owner;

  // A paged answer: the page request (an empty text means the defaults),
  // then the first page.
  const auto answerPage = [&](const std::function<void(CZtObjListPager&)>& fill) {
    Owned<CZtObjListPageReq> pageReq(NewPageReq());
    // An empty or missing "pageReq" (the SDK's) means the defaults.
    request.GetRequestArgument("pageReq", static_cast<IXMLSerializable*>(pageReq.ptr));
    svcframe::Respond(request, service);
    PageWriter page(pageReq.ptr, requester, fill);
    request.AddResponseArgument("page", &page);
  };
  // Writes are decided by the core on the user id; an unverified caller has none.
  const auto verifiedOnly = [&] {
    if (!caller.verified) Refuse(action, __LINE__);
  };
  // Reads are open to an unverified login of the caller's own peer too.
  const auto readers = [&] {
    if (!caller.verified && caller.reader == 0) Refuse(action, __LINE__);
  };

  if (action == "UserGetAll") {
    readers();
    const auto rows = admin.Users();
    answerPage([&](CZtObjListPager& pager) { UserItems(pager, rows); });
  } else if (action == "UserGetRoles") {
    readers();
    const auto rows = admin.UserRoles(UserRef(request, "user"));
    answerPage([&](CZtObjListPager& pager) { RoleItems(pager, rows); });
  } else if (action == "UserPermGetAll") {
    readers();
    const auto rows = admin.UserPerms(UserRef(request, "user"));
    answerPage([&](CZtObjListPager& pager) { PermItems(pager, rows); });
  } else if (action == "UserAttrGetAll" || action == "RoleAttrGetAll") {
    readers();
    const bool user = action == "UserAttrGetAll";
    const auto rows = admin.Attrs(user ? Owner::User : Owner::Role,
                                  user ? UserRef(request, "user") : RoleRef(request, "role"));
    answerPage([&](CZtObjListPager& pager) { AttrItems(pager, rows); });
  } else if (action == "UserAttrGet" || action == "RoleAttrGet") {
    readers();
    const bool user = action == "UserAttrGet";
    const SmUserRef ref = user ? UserRef(request, "user") : RoleRef(request, "role");
    std::string value;
    const bool found =
        admin.AttrGet(user ? Owner::User : Owner::Role, ref, RequiredText(request, "attrName"), value);
    svcframe::Respond(request, service);
    request.AddResponseArgument("attrValue", value.c_str());
    request.AddResponseArgument("attrFound", found ? "1" : "0");
  } else if (action == "UserAttrSet" || action == "RoleAttrSet") {
    const bool user = action == "UserAttrSet";
    const SmUserRef ref = user ? UserRef(request, "user") : RoleRef(request, "role");
    const std::string name = RequiredText(request, "attrName");
    const std::string value = RequiredText(request, "attrValue");
    verifiedOnly();
    const bool isNew =
        admin.AttrSet(caller.userId, token, user ? Owner::User : Owner::Role, ref, name, value);
    svcframe::Respond(request, service);
    request.AddResponseArgument("attrIsNew", isNew ? "1" : "0");
  } else if (action == "UserAttrDelete" || action == "RoleAttrDelete") {
    const bool user = action == "UserAttrDelete";
    const SmUserRef ref = user ? UserRef(request, "user") : RoleRef(request, "role");
    const std::string name = RequiredText(request, "attrName");
    verifiedOnly();
    admin.AttrDelete(caller.userId, token, user ? Owner::User : Owner::Role, ref, name);
    svcframe::Respond(request, service);
  } else if (action == "UserModify") {
    const SmUserRef user = UserRef(request, "user");
    svcframe::ValueObject userNew(CDmdUser::Guid());
    userNew.Read(request, "userNew", kFunction, __LINE__, kSource);
    verifiedOnly();
    const CDmdUser& changed = *userNew.As<CDmdUser>();
    admin.ModifyUser(caller.userId, token, user, changed.GetFlags(), changed.GetName(),
                     changed.GetMaxLogins());
    svcframe::Respond(request, service);
  } else if (action == "UserDelete") {
    const SmUserRef user = UserRef(request, "user");
    verifiedOnly();
    admin.DeleteUser(caller.userId, token, user);
    svcframe::Respond(request, service);
  } else if (action == "RoleCreate") {
    svcframe::ValueObject role(CDmdRole::Guid());
    role.Read(request, "role", kFunction, __LINE__, kSource);
    verifiedOnly();
    const int id = admin.CreateRole(caller.userId, token, role.As<CDmdRole>()->GetName(),
                                    role.As<CDmdRole>()->GetPriority());
    svcframe::Respond(request, service);
    request.AddResponseArgument("roleDbId", std::to_string(id).c_str());
  } else if (action == "RoleModify") {
    const SmUserRef role = RoleRef(request, "role");
    svcframe::ValueObject roleNew(CDmdRole::Guid());
    roleNew.Read(request, "roleNew", kFunction, __LINE__, kSource);
    verifiedOnly();
    const CDmdRole& changed = *roleNew.As<CDmdRole>();
    admin.ModifyRole(caller.userId, token, role, changed.GetFlags(), changed.GetName(),
                     changed.GetPriority());
    svcframe::Respond(request, service);
  } else if (action == "RoleGetAll") {
    readers();
    const auto rows = admin.Roles();
    answerPage([&](CZtObjListPager& pager) { RoleItems(pager, rows); });
  } else if (action == "RoleGetUsers") {
    readers();
    const auto rows = admin.RoleUsers(RoleRef(request, "role"));
    answerPage([&](CZtObjListPager& pager) { UserItems(pager, rows); });
  } else if (action == "RolePermGetAll") {
    readers();
    const auto rows = admin.RolePerms(RoleRef(request, "role"));
    answerPage([&](CZtObjListPager& pager) { PermItems(pager, rows); });
  } else if (action == "RolePermIsDefined") {
    readers();
    const SmPermRecord perm = PermArgument(request, "perm");
    const int id = admin.RolePermId(perm.roleId, perm.tokenSetId);
    svcframe::Respond(request, service);
    request.AddResponseArgument("isDefined", id != 0 ? "1" : "0");
    request.AddResponseArgument("permDbId", std::to_string(id).c_str());
  } else if (action == "PermCreate" || action == "PermSet") {
    const SmPermRecord perm = PermArgument(request, "perm");
    verifiedOnly();
    const int id = action == "PermCreate" ? admin.CreatePerm(caller.userId, token, perm)
                                          : admin.SetPerm(caller.userId, token, perm);
    svcframe::Respond(request, service);
    request.AddResponseArgument("permDbId", std::to_string(id).c_str());
  } else if (action == "PermModify") {
    const SmPermRecord perm = PermArgument(request, "perm");
    // The SOAP form sends only "perm": the stored permission's id with its new values.
    const SmPermRecord changed = HasArgument(request, "permNew") ? PermArgument(request, "permNew") : perm;
    verifiedOnly();
    admin.ModifyPerm(caller.userId, token, perm.dbId, changed);
    svcframe::Respond(request, service);
  } else if (action == "PermDelete") {
    const SmPermRecord perm = PermArgument(request, "perm");
    verifiedOnly();
    admin.DeletePerm(caller.userId, token, perm);
    svcframe::Respond(request, service);
  } else if (action == "PermTokenDefine") {
    svcframe::ValueObject record(CDmdPermToken::Guid());
    record.Read(request, "token", kFunction, __LINE__, kSource);
    verifiedOnly();
    const int id = admin.DefineToken(caller.userId, token, record.As<CDmdPermToken>()->GetName());
    svcframe::Respond(request, service);
    request.AddResponseArgument("tokenDbId", std::to_string(id).c_str());
  } else if (action == "PermTokenDelete") {
    const SmUserRef ref = NamedRef<CDmdPermToken>(request, {"token"});
    verifiedOnly();
    admin.DeleteToken(caller.userId, token, ref);
    svcframe::Respond(request, service);
  } else if (action == "PermTokenIsDefined" || action == "PermTokenSetIsDefined") {
    readers();
    const bool defined = action == "PermTokenIsDefined"
                             ? admin.TokenDefined(NamedRef<CDmdPermToken>(request, {"token"}))
                             : admin.TokenSetDefined(NamedRef<CDmdPermTokenSet>(request, {"tokenSet"}));
    svcframe::Respond(request, service);
    request.AddResponseArgument("isDefined", defined ? "1" : "0");
    // The SOAP proxy reads the answer from "response".
    request.AddResponseArgument("response", defined ? "1" : "0");
  } else if (action == "PermTokenGetAll") {
    readers();
    const auto rows = admin.Tokens();
    // The agent reads "page", the SOAP proxy "return": the page goes out
    // once under each name, both of one query.
    Owned<CZtObjListPageReq> pageReq(NewPageReq());
    // An empty or missing "pageReq" (the SDK's) means the defaults.
    request.GetRequestArgument("pageReq", static_cast<IXMLSerializable*>(pageReq.ptr));
    svcframe::Respond(request, service);
    for (const char* name : {"page", "return"}) {
      PageWriter page(pageReq.ptr, requester, [&](CZtObjListPager& pager) {
        for (const SmRecord& row : rows) {
          AddItem<CDmdPermToken>(pager, [&](CDmdPermToken& item) {
            item.SetDbId(row.dbId);
            item.SetName(row.name);
          });
        }
      });
      request.AddResponseArgument(name, &page);
    }
  } else if (action == "PermTokenSetDefine") {
    svcframe::ValueObject record(CDmdPermTokenSet::Guid());
    record.Read(request, "tokenSet", kFunction, __LINE__, kSource);
    verifiedOnly();
    const int id = admin.DefineTokenSet(caller.userId, token, record.As<CDmdPermTokenSet>()->GetName());
    svcframe::Respond(request, service);
    request.AddResponseArgument("tokenSetDbId", std::to_string(id).c_str());
  } else if (action == "PermTokenSetModify") {
    svcframe::ValueObject stored(CDmdPermTokenSet::Guid());
    stored.Read(request, "tokenSet", kFunction, __LINE__, kSource);
    // The SOAP form sends only "tokenSet": its id with the new name.
    svcframe::ValueObject changed(CDmdPermTokenSet::Guid());
    const bool hasNew = HasArgument(request, "tokenSetNew");
    if (hasNew) changed.Read(request, "tokenSetNew", kFunction, __LINE__, kSource);
    const CDmdPermTokenSet& from = *stored.As<CDmdPermTokenSet>();
    const CDmdPermTokenSet& to = hasNew ? *changed.As<CDmdPermTokenSet>() : from;
    SmUserRef ref{from.GetDbId(), hasNew ? from.GetName() : std::string()};
    if (ref.dbId <= 0 && ref.name.empty()) RkThrowInvalidArg("tokenSet", kFunction, __LINE__, kSource);
    verifiedOnly();
    admin.RenameTokenSet(caller.userId, token, ref, to.GetName());
    svcframe::Respond(request, service);
    svcframe::ValueObject answer(CDmdPermTokenSet::Guid());
    answer.As<CDmdPermTokenSet>()->SetDbId(from.GetDbId());
    answer.As<CDmdPermTokenSet>()->SetName(to.GetName());
    request.AddResponseArgument("tokenSetNew", answer.Xml());
  } else if (action == "PermTokenSetDelete") {
    // The agent sends the set under "token", the SOAP proxy under "tokenSet".
    const SmUserRef ref = NamedRef<CDmdPermTokenSet>(request, {"token", "tokenSet"});
    std::string flags;
    request.GetRequestArgument("flagsIn", flags);
    verifiedOnly();
    const bool deleted = admin.DeleteTokenSet(caller.userId, token, ref);
    svcframe::Respond(request, service);
    request.AddResponseArgument("wasDeleted", deleted ? "1" : "0");
    request.AddResponseArgument("flagsOut", flags.c_str());
  } else if (action == "PermTokenSetGetAll" || action == "PermTokenSetsByTokenFilter") {
    readers();
    const auto sets = admin.TokenSets();
    StrExpr* filter = nullptr;
    Owned<StrExpr> expr;
    if (action == "PermTokenSetsByTokenFilter") {
      filter = expr.ptr;
      if (HasArgument(request, "strExpr")) {
        ReadInto(request, "strExpr", filter);
      } else {
        // The SOAP proxy passes the expression's XML form as text.
        const std::string text = RequiredText(request, "expression");
        if (!text.empty()) {
          XMLDocument doc;
          doc.CreateFromString(text.c_str());
          XMLElement root;
          doc.GetFirstElement(root);
          if (filter->FromXML(root) == 0) RkThrowInvalidArg("expression", kFunction, __LINE__, kSource);
        }
      }
    }
    answerPage([&](CZtObjListPager& pager) { TokenSetItems(pager, sets, filter); });
  } else if (action == "UserHasMultiAccess") {
    readers();
    const int login = SignedArgument(request, "loginId");
    // The synchronous form sends "permTokens", the asynchronous "permToken".
    Owned<TokenList> list(new TokenList("item"));
    ReadInto(request, HasArgument(request, "permTokens") ? "permTokens" : "permToken", list.ptr);
    std::vector<std::string> names;
    auto* tokens = list.ptr;
    for (unsigned i = 0; i < tokens->Size(); ++i) names.push_back((*tokens)[i]->GetName());
    const auto held = admin.MultiAccess(login, names, SmAttrContext(request));
    answerPage([&](CZtObjListPager& pager) {
      for (const auto& entry : held) {
        AddItem<CDmdPermTokenPriority>(pager, [&](CDmdPermTokenPriority& item) {
          item.SetName(entry.first);
          item.SetPriority(entry.second);
        });
      }
    });
  } else if (action == "GetPage") {
    readers();
    answerPage(nullptr);
  } else {
    return false;
  }
  return true;
}

}  // namespace sm
