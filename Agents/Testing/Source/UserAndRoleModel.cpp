// UserAndRoleModel.cpp: users, roles, tokens, permissions, logins and pages of the bench's user-and-role
// service.
#include "System/UserAndRoleModel.h"

#include "System/XMLDocument.h"
#include "System/XMLElement.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace agenttest {

namespace {

// Values of one request argument by child name. Answer also stores an argument's whole text under
// the empty key, which the text helper in Handle reads back.
typedef std::map<std::string, std::string> Fields;

/// The element's children by local name (the last of a name wins).
Fields ChildrenOf(XMLElement& element) {
  Fields fields;
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return fields;
  for (;;) {
    fields[child.GetLocalName()] = child.GetElementValue();
    XMLElement next;
    if (element.GetNextElement(child, next) == 0) break;
    child = next;
  }
  return fields;
}

/// Runs `each` on every child of `element` named `name`.
void EachChild(XMLElement& element, const std::string& name, const std::function<void(XMLElement&)>& each) {
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return;
  for (;;) {
    if (child.GetLocalName() == name) each(child);
    XMLElement next;
    if (element.GetNextElement(child, next) == 0) break;
    child = next;
  }
}

/// An argument as printed: its root element's children.
Fields FieldsOf(const std::string& raw) {
  XMLDocument doc;
  doc.CreateFromString(raw.c_str());
  XMLElement root;
  // Without a root element the map is empty, so later lookups through Get and Number give "" and 0
  // instead of failing.
  if (doc.GetFirstElement(root) == 0) return Fields();
  return ChildrenOf(root);
}

/// The "item" children of a list argument.
std::vector<Fields> ItemsOf(const std::string& raw) {
  std::vector<Fields> items;
  XMLDocument doc;
  doc.CreateFromString(raw.c_str());
  XMLElement root;
  if (doc.GetFirstElement(root) == 0) return items;
  EachChild(root, "item", [&](XMLElement& item) { items.push_back(ChildrenOf(item)); });
  return items;
}

// strtol reads leading digits and stops at the first other character: "12x" gives 12, while "" or
// "abc" gives 0, which the handlers take as no id.
int Int(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// A missing field and a field of "0" look the same to the caller.
int Number(const Fields& fields, const char* name) {
  const auto found = fields.find(name);
  return found == fields.end() ? 0 : Int(found->second);
}

// Returns a copy, so it can be called on a temporary map, as Filter does with ChildrenOf(value).
std::string Get(const Fields& fields, const char* name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

/// One element with its text, escaped by the XML layer.
std::string Element(const char* name, const std::string& value) {
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, name, value.c_str());
  std::string text;
  text << element;
  return text;
}

// The body goes in as it stands, so it must already be markup, such as joined results of Element;
// plain text would not be escaped here.
std::string Item(const std::string& body) { return "<item>" + body + "</item>"; }

std::string NamedItem(int dbId, const std::string& name) {
  return Item(Element("dbId", std::to_string(dbId)) + Element("name", name));
}

std::vector<std::string> AttrItems(const std::map<std::string, std::string>& attrs) {
  std::vector<std::string> items;
  // The map iterates in name order, so attributes are paged sorted by name, not in the order they
  // were set.
  for (const auto& attr : attrs)
    items.push_back(Item(Element("name", attr.first) + Element("value", attr.second)));
  return items;
}

}  // namespace

UserAndRoleModel& UserAndRoleModel::Instance() {
  static UserAndRoleModel model;
  return model;
}

void UserAndRoleModel::Reset(size_t pageSize) {
  std::lock_guard<std::mutex> held(m_lock);
  m_on = true;
  // A page size of 0 would never advance: with three items NextPage would send no item and name
  // position 0 as the next one again.
  m_pageSize = pageSize > 0 ? pageSize : 1;
  // One counter numbers users, roles, tokens, token sets, permissions, logins and queries. It
  // starts at 1, which leaves 0 free to mean "none" in the lookups below.
  m_nextId = 1;
  m_users.clear();
  m_roles.clear();
  m_tokens.clear();
  m_tokenSets.clear();
  m_perms.clear();
  m_logins.clear();
  m_queries.clear();
}

void UserAndRoleModel::Off() {
  std::lock_guard<std::mutex> held(m_lock);
  // Only the switch changes: the stored data stays until the next Reset, while Answer returns -1.
  m_on = false;
}

size_t UserAndRoleModel::Logins() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_logins.size();
}

int UserAndRoleModel::Answer(const Recorded& request, Arguments& reply) {
  // Held for the whole request. Handle, the paging methods, Priority and Filter rely on it and
  // take no lock themselves; the mutex is not recursive, so they must not call Reset, Off or
  // Logins.
  std::lock_guard<std::mutex> held(m_lock);
  if (!m_on) return -1;
  std::vector<Fields> args;
  for (const std::string& raw : request.raw) args.push_back(FieldsOf(raw));
  // The printed arguments travel along with the parsed ones because ChildrenOf flattens one level
  // and keeps just the last of equal names; item lists and filter expressions need the full XML.
  std::vector<std::string> raw = request.raw;
  // Text arguments by their text, value arguments by their fields.
  for (size_t i = 0; i < request.args.size() && i < args.size(); ++i) args[i][""] = request.args[i].second;
  return Handle(request.action, args, raw, reply);
}

// Stores the whole list under a new query id and serves its start: the request it builds has no
// "next", which reads as 0. The stored list is a snapshot, so later changes to users or roles
// don't show in its remaining pages. Each listing also uses up a number of the shared id counter.
std::string UserAndRoleModel::FirstPage(const std::vector<std::string>& items) {
  const std::string queryId = "q" + std::to_string(m_nextId++);
  m_queries[queryId] = items;
  Fields pageReq{{"queryId", queryId}};
  return NextPage(pageReq);
}

std::string UserAndRoleModel::NextPage(const Fields& pageReq) {
  const auto query = m_queries.find(Get(pageReq, "queryId"));
  // An unknown query id gives an empty page, not a refusal.
  if (query == m_queries.end()) return std::string();
  const size_t next = static_cast<size_t>(Number(pageReq, "next"));
  const std::vector<std::string>& items = query->second;
  std::string page;
  // With five items and a page size of 2, the calls cover 0 to 1 (next 2), 2 to 3 (next 4), then
  // item 4 alone, where end is 5.
  const size_t end = std::min(items.size(), next + m_pageSize);
  for (size_t i = next; i < end; ++i) page += items[i];
  // The pageResp block is sent only while items remain; its absence tells the client that this was
  // the last page.
  if (end < items.size()) {
    page += "<pageResp>" + Element("next", std::to_string(end)) +
            Element("total", std::to_string(items.size())) + Element("queryId", query->first) + "</pageResp>";
  }
  return page;
}

bool UserAndRoleModel::SetHolds(int tokenSetDbId, const std::string& token) {
  const auto set = m_tokenSets.find(tokenSetDbId);
  if (set == m_tokenSets.end()) return false;
  // A set holds the tokens named after it with a "#" behind the name. The set "cam" holds
  // "cam#view", but not "camera#view" (its first four characters are "came") nor the bare "cam",
  // which is too short to match.
  return token.compare(0, set->second.size() + 1, set->second + "#") == 0;
}

// The highest priority among permissions whose role has the user as a member and whose set holds
// the token: with 10 and 50 both matching, the result is 50. When nothing matches it stays -1.
int UserAndRoleModel::Priority(int userDbId, const std::string& token) {
  int best = -1;
  for (const auto& perm : m_perms) {
    const auto role = m_roles.find(perm.second.roleDbId);
    // A permission can outlive its role, since RoleDelete leaves m_perms alone; such a permission
    // is passed over here.
    if (role == m_roles.end() || role->second.members.count(userDbId) == 0) continue;
    if (SetHolds(perm.second.tokenSetDbId, token)) best = std::max(best, perm.second.priority);
  }
  return best;
}

// The expression's terms are token names, true for a set that holds a
// defined token of that name; operators name terms from 1 and earlier
// operators as ~index; the last operator is the answer.
bool UserAndRoleModel::Filter(int tokenSetDbId, const std::string& expression) {
  XMLDocument doc;
  doc.CreateFromString(expression.c_str());
  XMLElement root;
  if (doc.GetFirstElement(root) == 0) return false;
  // Terms and operator results are collected in document order, because operands refer to them by
  // position. Example: terms true and false, a first operator of type 1 over 1 and 2 gives true, a
  // second of type 3 over -1 negates it, so the answer is false.
  std::vector<bool> terms;
  std::vector<bool> ops;
  EachChild(root, "terms", [&](XMLElement& list) {
    EachChild(list, "term", [&](XMLElement& term) {
      bool holds = false;
      EachChild(term, "tpTerm", [&](XMLElement& value) {
        const std::string name = Get(ChildrenOf(value), "str");
        for (const auto& token : m_tokens)
          holds = holds || (token.second == name && SetHolds(tokenSetDbId, name));
      });
      terms.push_back(holds);
    });
  });
  EachChild(root, "ops", [&](XMLElement& list) {
    EachChild(list, "op", [&](XMLElement& op) {
      // An operator without a type reads as 0 and is thus an AND.
      const int type = Number(ChildrenOf(op), "type");
      std::vector<bool> operands;
      EachChild(op, "terms", [&](XMLElement& indices) {
        EachChild(indices, "term", [&](XMLElement& index) {
          const int n = Int(index.GetElementValue());
          // Positive numbers count from 1, so 1 is terms[0]. Numbers beyond the list, and 0, add
          // no operand.
          if (n > 0 && static_cast<size_t>(n) <= terms.size()) operands.push_back(terms[n - 1]);
          // The complement turns -1 into 0 and -2 into 1. As ops holds just the operators finished
          // so far, a reference to the operator itself or a later one is skipped.
          const int op = ~n;
          if (n < 0 && static_cast<size_t>(op) < ops.size()) operands.push_back(ops[op]);
        });
      });
      bool result = type == 0;  // AND starts true, OR and XOR false
      for (bool operand : operands) {
        if (type == 0) result = result && operand;
        if (type == 1) result = result || operand;
        // Over several operands this is true for an odd number of true ones.
        if (type == 2) result = result != operand;
      }
      // Type 3 negates its first operand and ignores the others; with no operand it is true.
      if (type == 3) result = operands.empty() || !operands[0];
      ops.push_back(result);
    });
  });
  if (!ops.empty()) return ops.back();
  // Without operators the first term alone decides, and an expression with neither matches no set.
  return !terms.empty() && terms[0];
}

// Picks the branch by action name, fills the reply and returns 0, or returns kRefused before
// anything is changed or answered. An action that no branch knows gets 0 and an untouched reply.
int UserAndRoleModel::Handle(const std::string& action, const std::vector<Fields>& args,
                             const std::vector<std::string>& raw, Arguments& reply) {
  const auto arg = [&](size_t i) -> const Fields& {
    // Static because the lambda returns a reference: an argument past the end must refer to a map
    // that outlives the call.
    static const Fields none;
    return i < args.size() ? args[i] : none;
  };
  const auto text = [&](size_t i) { return Get(arg(i), ""); };
  const auto answer = [&](const char* name, const std::string& value) { reply.emplace_back(name, value); };
  const auto userByName = [&](const std::string& name) {
    for (auto& user : m_users) {
      if (user.second.name == name) return user.first;
    }
    return 0;
  };
  // A user argument names the user by its id or, without one, by its name.
  const auto userOf = [&](size_t i) {
    const int id = Number(arg(i), "dbId");
    // A nonzero id settles the matter: if no user has it the result is 0, even when a name is
    // given too.
    return id != 0 ? (m_users.count(id) != 0 ? id : 0) : userByName(Get(arg(i), "name"));
  };
  const auto roleOf = [&](size_t i) {
    const int id = Number(arg(i), "dbId");
    return m_roles.count(id) != 0 ? id : 0;
  };
  const auto page = [&](const std::vector<std::string>& items) { answer("page", FirstPage(items)); };
  const auto attrsOf = [&](std::map<std::string, std::string>& attrs, const std::string& verb) {
    const std::string name = text(1);
    if (verb == "Set") {
      // Must be worked out before the assignment, after which the name would always be present.
      answer("attrIsNew", attrs.count(name) == 0 ? "1" : "0");
      attrs[name] = text(2);
    } else if (verb == "Get") {
      const auto found = attrs.find(name);
      if (found != attrs.end()) answer("attrValue", found->second);
      answer("attrFound", found != attrs.end() ? "1" : "0");
    } else if (verb == "GetAll") {
      page(AttrItems(attrs));
    } else {
      // Any other verb deletes; removing an absent name is not an error.
      attrs.erase(name);
    }
  };

  if (action == "UserLogin") {
    const int user = userByName(Get(arg(0), "name"));
    // The test for 0 has to come first, as m_users[0] would create a blank user.
    if (user == 0 || m_users[user].pswd != Get(arg(1), "data")) return kRefused;
    // Login ids share the counter but are offset: at counter 5 the login is 1005 and the next id
    // is 6.
    const int login = 1000 + m_nextId++;
    m_logins[login] = user;
    answer("loginId", std::to_string(login));
  } else if (action == "UserLoginByDbId") {
    const int user = Int(text(0));
    if (m_users.count(user) == 0) return kRefused;
    const int login = 1000 + m_nextId++;
    m_logins[login] = user;
    answer("loginId", std::to_string(login));
  } else if (action == "UserLoginIdToDbId") {
    const auto login = m_logins.find(Int(text(0)));
    answer("dbId", login != m_logins.end() ? std::to_string(login->second) : "0");
    answer("found", login != m_logins.end() ? "1" : "0");
  } else if (action == "UserLogout") {
    if (m_logins.erase(Int(text(0))) == 0) return kRefused;
  } else if (action == "UserHasAccess" || action == "UserHasMultiAccess") {
    const auto login = m_logins.find(Int(text(0)));
    // An unknown login becomes user 0, who is in no role, so the answer is priority -1 and not a
    // refusal.
    const int user = login != m_logins.end() ? login->second : 0;
    if (action == "UserHasAccess") {
      answer("priority", std::to_string(Priority(user, Get(arg(2), "name"))));
    } else {
      std::vector<std::string> items;
      for (const Fields& token : ItemsOf(raw.size() > 2 ? raw[2] : std::string())) {
        const std::string name = Get(token, "name");
        items.push_back(
            Item(Element("name", name) + Element("priority", std::to_string(Priority(user, name)))));
      }
      page(items);
    }
  } else if (action == "GetPage") {
    answer("page", NextPage(arg(0)));
  } else if (action == "UserCreate") {
    const std::string name = Get(arg(0), "name");
    if (name.empty() || userByName(name) != 0) return kRefused;
    const int id = m_nextId++;
    m_users[id] = User{name, Get(arg(1), "data"), {}};
    const int role = Int(text(2));
    // An unknown role is ignored and the user is created without one.
    if (m_roles.count(role) != 0) m_roles[role].members.insert(id);
    answer("userDbId", std::to_string(id));
  } else if (action == "UserModify") {
    const int user = userOf(0);
    if (user == 0) return kRefused;
    m_users[user].name = Get(arg(1), "name");
  } else if (action == "UserDelete") {
    const int user = userOf(0);
    if (user == 0) return kRefused;
    m_users.erase(user);
    // Memberships must go with the user: RoleGetUsers looks members up with m_users[user], which
    // would bring a deleted one back as a blank entry.
    for (auto& role : m_roles) role.second.members.erase(user);
  } else if (action == "UserGetAll") {
    std::vector<std::string> items;
    for (const auto& user : m_users) items.push_back(NamedItem(user.first, user.second.name));
    page(items);
  } else if (action == "UserGetRoles" || action == "UserPermGetAll") {
    const int user = userOf(0);
    std::vector<std::string> items;
    for (const auto& role : m_roles) {
      if (role.second.members.count(user) == 0) continue;
      if (action == "UserGetRoles") items.push_back(NamedItem(role.first, role.second.name));
      for (const auto& perm : m_perms) {
        if (action == "UserPermGetAll" && perm.second.roleDbId == role.first)
          items.push_back(Item(Element("dbId", std::to_string(perm.first)) +
                               Element("roleDbId", std::to_string(perm.second.roleDbId)) +
                               Element("tokenSetDbId", std::to_string(perm.second.tokenSetDbId))));
      }
    }
    page(items);
  } else if (action == "UserPswdSet" || action == "UserPswdDelete") {
    const int user = userOf(0);
    if (user == 0 || m_users[user].pswd != Get(arg(1), "data")) return kRefused;
    // Both actions need the current password in the second argument; deleting stores an empty one.
    m_users[user].pswd = action == "UserPswdSet" ? Get(arg(2), "data") : std::string();
  } else if (action.compare(0, 8, "UserAttr") == 0 || action.compare(0, 8, "RoleAttr") == 0) {
    const bool isUser = action[0] == 'U';
    const int id = isUser ? userOf(0) : roleOf(0);
    if (id == 0) return kRefused;
    // The verb is what follows the eight-character prefix: "UserAttrGetAll" gives "GetAll".
    attrsOf(isUser ? m_users[id].attrs : m_roles[id].attrs, action.substr(8));
  } else if (action == "PermCreate" || action == "PermSet") {
    const Perm perm{Number(arg(0), "roleDbId"), Number(arg(0), "tokenSetDbId"), Number(arg(0), "priority")};
    if (m_roles.count(perm.roleDbId) == 0 || m_tokenSets.count(perm.tokenSetDbId) == 0) return kRefused;
    // Looks for a permission with the same role and token set. PermCreate refuses when there is
    // one, while PermSet overwrites it and keeps its id.
    int id = 0;
    for (const auto& held : m_perms) {
      if (held.second.roleDbId == perm.roleDbId && held.second.tokenSetDbId == perm.tokenSetDbId)
        id = held.first;
    }
    if (id != 0 && action == "PermCreate") return kRefused;
    if (id == 0) id = m_nextId++;
    m_perms[id] = perm;
    answer("permDbId", std::to_string(id));
  } else if (action == "PermModify") {
    const auto perm = m_perms.find(Number(arg(0), "dbId"));
    if (perm == m_perms.end()) return kRefused;
    perm->second =
        Perm{Number(arg(1), "roleDbId"), Number(arg(1), "tokenSetDbId"), Number(arg(1), "priority")};
  } else if (action == "PermDelete" || action == "RolePermIsDefined") {
    int id = 0;
    for (const auto& held : m_perms) {
      if (held.second.roleDbId == Number(arg(0), "roleDbId") &&
          held.second.tokenSetDbId == Number(arg(0), "tokenSetDbId"))
        id = held.first;
    }
    if (action == "PermDelete") {
      if (id == 0) return kRefused;
      m_perms.erase(id);
    } else {
      answer("isDefined", id != 0 ? "1" : "0");
      answer("permDbId", std::to_string(id));
    }
  } else if (action == "RoleCreate") {
    const int id = m_nextId++;
    // The priority stays text, so that RoleGetAll can leave out one that was not given yet still
    // list a "0".
    m_roles[id] = Role{Get(arg(0), "name"), Get(arg(0), "priority"), {}, {}};
    answer("roleDbId", std::to_string(id));
  } else if (action == "RoleModify") {
    const int role = roleOf(0);
    if (role == 0) return kRefused;
    m_roles[role].name = Get(arg(1), "name");
    m_roles[role].priority = Get(arg(1), "priority");
  } else if (action == "RoleDelete") {
    const int role = roleOf(0);
    // Answered before the erase, while the role can still be found. An unknown role is reported as
    // "0", not refused.
    answer("wasDeleted", role != 0 ? "1" : "0");
    answer("flagsOut", text(1));
    m_roles.erase(role);
  } else if (action == "RoleGetAll") {
    std::vector<std::string> items;
    for (const auto& role : m_roles) {
      items.push_back(Item(Element("dbId", std::to_string(role.first)) + Element("name", role.second.name) +
                           (role.second.priority.empty() ? "" : Element("priority", role.second.priority))));
    }
    page(items);
  } else if (action == "RoleGetUsers") {
    std::vector<std::string> items;
    const int role = roleOf(0);
    if (role != 0) {
      for (int user : m_roles[role].members) items.push_back(NamedItem(user, m_users[user].name));
    }
    page(items);
  } else if (action == "RoleUserAdd" || action == "RoleUserDelete") {
    const int role = roleOf(0);
    const int user = userOf(1);
    if (role == 0 || user == 0) return kRefused;
    if (action == "RoleUserAdd") {
      // Members form a set, so adding one twice, or removing a user who is not in the role,
      // changes nothing and still succeeds.
      m_roles[role].members.insert(user);
    } else {
      m_roles[role].members.erase(user);
    }
  } else if (action == "RolePermGetAll") {
    std::vector<std::string> items;
    for (const auto& perm : m_perms) {
      if (perm.second.roleDbId == roleOf(0))
        items.push_back(Item(Element("dbId", std::to_string(perm.first)) +
                             Element("tokenSetDbId", std::to_string(perm.second.tokenSetDbId))));
    }
    page(items);
  } else if (action.compare(0, 12, "PermTokenSet") == 0) {
    // This branch must stay ahead of the "PermToken" one, whose shorter prefix also matches these
    // actions.
    std::map<int, std::string>& sets = m_tokenSets;
    const auto byName = [&](const std::string& name) {
      for (const auto& set : sets) {
        if (set.second == name) return set.first;
      }
      return 0;
    };
    if (action == "PermTokenSetDefine") {
      const std::string name = Get(arg(0), "name");
      if (name.empty() || byName(name) != 0) return kRefused;
      const int id = m_nextId++;
      sets[id] = name;
      answer("tokenSetDbId", std::to_string(id));
    } else if (action == "PermTokenSetModify") {
      const auto set = sets.find(Number(arg(0), "dbId"));
      if (set == sets.end()) return kRefused;
      // Permissions refer to the set by id and stay attached, but SetHolds goes by name, so a
      // rename changes which tokens they cover.
      set->second = Get(arg(1), "name");
    } else if (action == "PermTokenSetDelete") {
      answer("wasDeleted", sets.erase(Number(arg(0), "dbId")) != 0 ? "1" : "0");
      answer("flagsOut", text(1));
    } else if (action == "PermTokenSetIsDefined") {
      answer("isDefined", byName(Get(arg(0), "name")) != 0 ? "1" : "0");
    } else {
      std::vector<std::string> items;
      for (const auto& set : sets) {
        // Other token set actions arrive here as filters, with the expression as the first printed
        // argument; for GetAll the expression is not evaluated.
        if (action == "PermTokenSetGetAll" || Filter(set.first, raw.empty() ? std::string() : raw[0]))
          items.push_back(NamedItem(set.first, set.second));
      }
      page(items);
    }
  } else if (action.compare(0, 9, "PermToken") == 0) {
    const std::string name = Get(arg(0), "name");
    int id = 0;
    for (const auto& token : m_tokens) {
      if (token.second == name) id = token.first;
    }
    if (action == "PermTokenDefine") {
      if (name.empty() || id != 0) return kRefused;
      id = m_nextId++;
      m_tokens[id] = name;
      answer("tokenDbId", std::to_string(id));
    } else if (action == "PermTokenDelete") {
      // Deletion goes by id, unlike the definition and the IsDefined check, which use the name
      // looked up above.
      if (m_tokens.erase(Number(arg(0), "dbId")) == 0) return kRefused;
    } else if (action == "PermTokenIsDefined") {
      answer("isDefined", id != 0 ? "1" : "0");
    } else {
      std::vector<std::string> items;
      for (const auto& token : m_tokens) items.push_back(NamedItem(token.first, token.second));
      page(items);
    }
  }
  return 0;
}

}  // namespace agenttest
