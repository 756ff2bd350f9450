// SmUserAdmin.cpp: the system manager's administration of users, roles, attributes, tokens, token sets and
// permissions.
#include "System/SmUserAdmin.h"

#include "System/RkThrow.h"
#include "System/SmStore.h"

#include <sqlite3.h>

#include <fstream>
#include <map>

namespace sm {

namespace {

constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr const char* kSrc = "Source/SmUserAdmin";

// The line number comes in as an argument because __LINE__ in here would give the same value for
// each refusal. Being noreturn, it lets callers go on after a failed check without a return of
// their own.
[[noreturn]] void Refuse(const char* what, unsigned line) {
  RkThrow<0x13008538>(-3, kMsgSm, line, kSrc, what);
}

// Reports a bad argument, where Refuse reports an action that is denied. The text in `what` names
// the argument, such as "user" or "tokenSetNew", so a caller can tell which one failed.
[[noreturn]] void Bad(const char* what, unsigned line) { RkThrowInvalidArg(what, "SmUserAdmin", line, kSrc); }

// The id a record names, by id when it has one, else by name; 0 for none.
// A record with neither is a bad argument. Only literal statements reach
// the store: each table has its own pair.
template <std::size_t A, std::size_t B>
int FindBy(SmConnection& db, const char (&byId)[A], const char (&byName)[B], const SmUserRef& ref,
           const char* what) {
  // Ids of 0 or below count as absent, so {0, ""} throws here, even from callers that treat an
  // unknown record as harmless.
  if (ref.dbId <= 0 && ref.name.empty()) Bad(what, __LINE__);
  // A positive id settles the lookup, with no fallback to the name: {7, "ops"} gives 0 when there
  // is no row 7, even if a row named "ops" exists.
  if (ref.dbId > 0) {
    SmStatement s(db, byId);
    s.Bind(1, static_cast<std::int64_t>(ref.dbId));
    return s.Step() ? static_cast<int>(s.Int(0)) : 0;
  }
  SmStatement s(db, byName);
  s.Bind(1, ref.name);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Selects which pair of literal statements Find uses, since SQL cannot bind a table name as a
// parameter.
enum class Table { Users, Roles, Tokens, Sets };

// Gives 0 for a record that names nothing stored and leaves the reaction to the caller: MustFind
// throws, while the delete and "defined" methods treat it as an ordinary answer.
int Find(SmConnection& db, Table table, const SmUserRef& ref, const char* what) {
  switch (table) {
    case Table::Users:
      return FindBy(db, "SELECT id FROM users WHERE id = ?1;", "SELECT id FROM users WHERE name = ?1;", ref,
                    what);
    case Table::Roles:
      return FindBy(db, "SELECT id FROM roles WHERE id = ?1;", "SELECT id FROM roles WHERE name = ?1;", ref,
                    what);
    case Table::Tokens:
      return FindBy(db, "SELECT id FROM perm_tokens WHERE id = ?1;",
                    "SELECT id FROM perm_tokens WHERE name = ?1;", ref, what);
    case Table::Sets:
      return FindBy(db, "SELECT id FROM token_sets WHERE id = ?1;",
                    "SELECT id FROM token_sets WHERE name = ?1;", ref, what);
  }
  // Reached only for a value without a case above. A new enumerator needs its own case, or its
  // lookups end here and read as "not found".
  return 0;
}

// For callers that cannot go on without the record. The line reported is the one in here whoever
// calls, so `what` is what tells the callers apart.
int MustFind(SmConnection& db, Table table, const SmUserRef& ref, const char* what) {
  const int id = Find(db, table, ref, what);
  if (id == 0) Bad(what, __LINE__);
  return id;
}

// The id of 0 forces the lookup by name. The name must not be empty, or FindBy throws; callers
// check that first.
int FindByName(SmConnection& db, Table table, const std::string& name) {
  return Find(db, table, SmUserRef{0, name}, "name");
}

// Steps the statement to its end. The query must select id and name in that order; the other
// fields of each record keep their initial values.
std::vector<SmRecord> Named(SmStatement& s) {
  std::vector<SmRecord> rows;
  while (s.Step()) {
    SmRecord row;
    row.dbId = static_cast<int>(s.Int(0));
    row.name = s.Text(1);
    rows.push_back(row);
  }
  return rows;
}

// Expects the columns id, name, priority in that order, as Roles and UserRoles select them.
std::vector<SmRecord> RoleRows(SmStatement& s) {
  std::vector<SmRecord> rows;
  while (s.Step()) {
    SmRecord row;
    row.dbId = static_cast<int>(s.Int(0));
    row.name = s.Text(1);
    row.priority = static_cast<int>(s.Int(2));
    rows.push_back(row);
  }
  return rows;
}

// Columns are read by position, so each query must select id, role_id, token_set_id, expression,
// priority in exactly this order.
std::vector<SmPermRecord> PermRows(SmStatement& s) {
  std::vector<SmPermRecord> rows;
  while (s.Step()) {
    SmPermRecord row;
    row.dbId = static_cast<int>(s.Int(0));
    row.roleId = static_cast<int>(s.Int(1));
    row.tokenSetId = static_cast<int>(s.Int(2));
    row.expression = s.Text(3);
    // A NULL priority means none was set, which differs from a stored 0: NULL reads as hasPriority
    // false with priority 0, a stored 0 as hasPriority true with priority 0. Test hasPriority
    // before using the number.
    row.hasPriority = !s.IsNull(4);
    row.priority = row.hasPriority ? static_cast<int>(s.Int(4)) : 0;
    rows.push_back(row);
  }
  return rows;
}

// The counterpart of PermRows: both ways of saying "no priority", hasPriority false or the value
// kNoPriority, are stored as NULL and so read back as hasPriority false.
void BindPriority(SmStatement& s, int index, const SmPermRecord& perm) {
  if (perm.hasPriority && perm.priority != SmUserAdmin::kNoPriority) {
    s.Bind(index, static_cast<std::int64_t>(perm.priority));
  } else {
    s.BindNull(index);
  }
}

// Renames record `id` to `name`, which no other record of its table may
// have; `taken` and `update` are the table's own statements.
template <std::size_t A, std::size_t B>
void Rename(SmConnection& db, const char (&taken)[A], const char (&update)[B], int id,
            const std::string& name, const char* what) {
  if (name.empty()) Bad(what, __LINE__);
  // Leaving out the record's own id lets it keep its name: renaming record 4 from "ops" to "ops"
  // passes, while record 5 asking for "ops" is rejected.
  if (SmStatement(db, taken).Bind(1, name).Bind(2, static_cast<std::int64_t>(id)).Step()) Bad(what, __LINE__);
  // The parameters are swapped between the two statements: `taken` has the name as ?1 and the id
  // as ?2, `update` has the id as ?1 and the name as ?2. Statements for another table must follow
  // the same numbering.
  SmStatement(db, update).Bind(1, static_cast<std::int64_t>(id)).Bind(2, name).Run();
}

// The role's first permission of the token set; 0 for none.
int PermOf(SmConnection& db, int roleId, int tokenSetId) {
  SmStatement s(db, "SELECT id FROM perms WHERE role_id = ?1 AND token_set_id = ?2 ORDER BY id;");
  s.Bind(1, static_cast<std::int64_t>(roleId)).Bind(2, static_cast<std::int64_t>(tokenSetId));
  // One step is enough because the rows come in id order: with permissions 3 and 9 on the same
  // pair, the result is 3.
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

// Adds a row without looking for an existing one on the same role and set. Both ids must have been
// checked by the caller, and they are used in place of those in `perm`.
int InsertPerm(SmConnection& db, int roleId, int tokenSetId, const SmPermRecord& perm) {
  SmStatement insert(
      db, "INSERT INTO perms(role_id, token_set_id, expression, priority) VALUES(?1, ?2, ?3, ?4);");
  insert.Bind(1, static_cast<std::int64_t>(roleId))
      .Bind(2, static_cast<std::int64_t>(tokenSetId))
      .Bind(3, perm.expression);
  BindPriority(insert, 4, perm);
  insert.Run();
  // SQLite keeps the last row id per connection, so it has to be read before anything else inserts
  // on this one.
  return static_cast<int>(sqlite3_last_insert_rowid(db.Handle()));
}

}  // namespace

// Both pointers are used without a null test, so both must be set. Listings go through
// m_store->Read. Changes made for a caller are first cleared with m_users, then run in one
// m_store->Write together with the BumpPermSeq that goes with them.
SmUserAdmin::SmUserAdmin(std::shared_ptr<SmStore> store, std::shared_ptr<SmUsers> users)
    : m_store(std::move(store)), m_users(std::move(users)) {}

// Returns normally when m_users lets the caller write and throws otherwise, so code after the call
// may assume permission. `action` is the operation name carried by the refusal. Methods call it
// before they open their Write.
void SmUserAdmin::Require(const std::string& callerId, const std::string& token, const char* action) {
  if (!m_users->MayWrite(callerId, token)) Refuse(action, __LINE__);
}

// Builds its rows itself because no shared reader covers max_logins.
std::vector<SmRecord> SmUserAdmin::Users() {
  return m_store->Read([](SmConnection& db) {
    SmStatement s(db, "SELECT id, name, max_logins FROM users ORDER BY id;");
    std::vector<SmRecord> rows;
    while (s.Step()) {
      SmRecord row;
      row.dbId = static_cast<int>(s.Int(0));
      row.name = s.Text(1);
      row.maxLogins = static_cast<int>(s.Int(2));
      rows.push_back(row);
    }
    return rows;
  });
}

std::vector<SmRecord> SmUserAdmin::Roles() {
  return m_store->Read([](SmConnection& db) {
    SmStatement s(db, "SELECT id, name, priority FROM roles ORDER BY id;");
    return RoleRows(s);
  });
}

// An unknown user is a bad argument, while a known user without roles gives an empty list.
// RoleUsers and RolePerms draw the same line for roles.
std::vector<SmRecord> SmUserAdmin::UserRoles(const SmUserRef& user) {
  return m_store->Read([&](SmConnection& db) {
    const int id = MustFind(db, Table::Users, user, "user");
    SmStatement s(db,
                  "SELECT r.id, r.name, r.priority FROM roles r JOIN role_users ru ON ru.role_id = r.id"
                  " WHERE ru.user_id = ?1 ORDER BY r.id;");
    s.Bind(1, static_cast<std::int64_t>(id));
    return RoleRows(s);
  });
}

// Follows the same link table as UserRoles from the other side. Only id and name are filled in, so
// maxLogins in these records is not the stored value; Users supplies that.
std::vector<SmRecord> SmUserAdmin::RoleUsers(const SmUserRef& role) {
  return m_store->Read([&](SmConnection& db) {
    const int id = MustFind(db, Table::Roles, role, "role");
    SmStatement s(db,
                  "SELECT u.id, u.name FROM users u JOIN role_users ru ON ru.user_id = u.id"
                  " WHERE ru.role_id = ?1 ORDER BY u.id;");
    s.Bind(1, static_cast<std::int64_t>(id));
    return Named(s);
  });
}

std::vector<SmRecord> SmUserAdmin::Tokens() {
  return m_store->Read([](SmConnection& db) {
    SmStatement s(db, "SELECT id, name FROM perm_tokens ORDER BY id;");
    return Named(s);
  });
}

std::vector<std::pair<SmRecord, std::vector<std::string>>> SmUserAdmin::TokenSets() {
  return m_store->Read([](SmConnection& db) {
    std::vector<std::pair<SmRecord, std::vector<std::string>>> sets;
    SmStatement s(db, "SELECT id, name FROM token_sets ORDER BY id;");
    // Named reads the outer query to its end before the loop starts, so the member queries do not
    // run in the middle of it. One query per set also keeps a set without members in the result,
    // with an empty list, where a single inner join would drop it.
    for (const SmRecord& set : Named(s)) {
      SmStatement m(db,
                    "SELECT t.name FROM perm_tokens t JOIN token_set_members m ON m.token_id = t.id"
                    " WHERE m.set_id = ?1 ORDER BY t.id;");
      m.Bind(1, static_cast<std::int64_t>(set.dbId));
      std::vector<std::string> names;
      while (m.Step()) names.push_back(m.Text(0));
      sets.emplace_back(set, std::move(names));
    }
    return sets;
  });
}

std::vector<SmPermRecord> SmUserAdmin::RolePerms(const SmUserRef& role) {
  return m_store->Read([&](SmConnection& db) {
    const int id = MustFind(db, Table::Roles, role, "role");
    SmStatement s(db,
                  "SELECT p.id, p.role_id, p.token_set_id, p.expression, p.priority FROM perms p"
                  " WHERE p.role_id = ?1 ORDER BY p.id;");
    s.Bind(1, static_cast<std::int64_t>(id));
    return PermRows(s);
  });
}

// Gathers the permissions of all roles the user is in, as stored: expressions are not evaluated
// and priorities are not compared. MultiAccess is the method that asks for the access a login
// actually has.
std::vector<SmPermRecord> SmUserAdmin::UserPerms(const SmUserRef& user) {
  return m_store->Read([&](SmConnection& db) {
    const int id = MustFind(db, Table::Users, user, "user");
    SmStatement s(db,
                  "SELECT p.id, p.role_id, p.token_set_id, p.expression, p.priority FROM perms p"
                  " JOIN role_users ru ON ru.role_id = p.role_id WHERE ru.user_id = ?1 ORDER BY p.id;");
    s.Bind(1, static_cast<std::int64_t>(id));
    return PermRows(s);
  });
}

// Reduces the tokens to those the login holds, in the order asked. The priorities are matched to
// tokens by index, so AccessPriorities has to return one entry per token.
std::vector<std::pair<std::string, int>> SmUserAdmin::MultiAccess(int loginId,
                                                                  const std::vector<std::string>& tokens,
                                                                  const std::vector<SmAttribute>& context) {
  std::vector<std::pair<std::string, int>> held;
  const std::vector<int> priorities = m_users->AccessPriorities(loginId, tokens, context);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // A negative priority marks a token that is not held, while 0 counts as held. Tokens {a, b, c}
    // with priorities {5, -1, 0} give {a, 5} and {c, 0}.
    if (priorities[i] >= 0) held.emplace_back(tokens[i], priorities[i]);
  }
  return held;
}

namespace {

Table OwnerTable(SmUserAdmin::Owner owner) {
  return owner == SmUserAdmin::Owner::User ? Table::Users : Table::Roles;
}

const char* OwnerName(SmUserAdmin::Owner owner) {
  return owner == SmUserAdmin::Owner::User ? "user" : "role";
}

// Returns whether the attribute exists, so one stored with an empty value still gives true.
// `value` may be null when only existence matters, as in AttrSet, and is left untouched when
// nothing is found.
bool ReadAttr(SmConnection& db, SmUserAdmin::Owner owner, int id, const std::string& name,
              std::string* value) {
  // Shared by both branches below, so the two statements must number their parameters alike: ?1
  // the owner, ?2 the attribute name.
  const auto read = [&](SmStatement& s) {
    s.Bind(1, static_cast<std::int64_t>(id)).Bind(2, name);
    if (!s.Step()) return false;
    if (value != nullptr) *value = s.Text(0);
    return true;
  };
  if (owner == SmUserAdmin::Owner::User) {
    SmStatement s(db, "SELECT value FROM user_attrs WHERE owner_id = ?1 AND name = ?2;");
    return read(s);
  }
  SmStatement s(db, "SELECT value FROM role_attrs WHERE owner_id = ?1 AND name = ?2;");
  return read(s);
}

}  // namespace

// False means that the owner exists but lacks the attribute, and `value` then keeps what it held.
// An unknown owner throws instead.
bool SmUserAdmin::AttrGet(Owner owner, const SmUserRef& ref, const std::string& name, std::string& value) {
  return m_store->Read([&](SmConnection& db) {
    const int id = MustFind(db, OwnerTable(owner), ref, OwnerName(owner));
    return ReadAttr(db, owner, id, name, &value);
  });
}

// Returns name and value pairs sorted by name. An owner without attributes gives an empty list, an
// unknown owner throws.
std::vector<SmAttrRecord> SmUserAdmin::Attrs(Owner owner, const SmUserRef& ref) {
  return m_store->Read([&](SmConnection& db) {
    const int id = MustFind(db, OwnerTable(owner), ref, OwnerName(owner));
    std::vector<SmAttrRecord> rows;
    const auto read = [&](SmStatement& s) {
      s.Bind(1, static_cast<std::int64_t>(id));
      while (s.Step()) rows.emplace_back(s.Text(0), s.Text(1));
    };
    if (owner == Owner::User) {
      SmStatement s(db, "SELECT name, value FROM user_attrs WHERE owner_id = ?1 ORDER BY name;");
      read(s);
    } else {
      SmStatement s(db, "SELECT name, value FROM role_attrs WHERE owner_id = ?1 ORDER BY name;");
      read(s);
    }
    return rows;
  });
}

// Users may change their own attributes without write permission; anything else, role attributes
// included, goes through Require. The result says only whether the record exists. Since Require
// runs first, a caller without permission is refused before being told that a record is missing.
bool SmUserAdmin::MayChangeAttrs(const std::string& callerId, const std::string& token, Owner owner, int id,
                                 const char* action) {
  // The id > 0 test keeps a record that was not found, which has id 0, from counting as the
  // caller's own.
  const bool own = owner == Owner::User && id > 0 && m_users->CallerUser(callerId) == id;
  if (!own) Require(callerId, token, action);
  return id > 0;
}

bool SmUserAdmin::AttrSet(const std::string& callerId, const std::string& token, Owner owner,
                          const SmUserRef& ref, const std::string& name, const std::string& value) {
  if (name.empty()) Bad("attrName", __LINE__);
  // Uses Find rather than MustFind so that an unknown owner comes back as 0 and MayChangeAttrs can
  // check permission before the missing record is reported.
  const int id =
      m_store->Read([&](SmConnection& db) { return Find(db, OwnerTable(owner), ref, OwnerName(owner)); });
  if (!MayChangeAttrs(callerId, token, owner, id, owner == Owner::User ? "UserAttrSet" : "RoleAttrSet"))
    Bad(OwnerName(owner), __LINE__);
  return m_store->Write([&](SmConnection& db) {
    // Has to be read before the insert, after which the attribute always exists. The first set of
    // a name returns true, and a second set of the same name replaces the value and returns false.
    const bool isNew = !ReadAttr(db, owner, id, name, nullptr);
    const auto write = [&](SmStatement& s) {
      s.Bind(1, static_cast<std::int64_t>(id)).Bind(2, name).Bind(3, value).Run();
    };
    if (owner == Owner::User) {
      SmStatement s(db, "INSERT OR REPLACE INTO user_attrs(owner_id, name, value) VALUES(?1, ?2, ?3);");
      write(s);
    } else {
      SmStatement s(db, "INSERT OR REPLACE INTO role_attrs(owner_id, name, value) VALUES(?1, ?2, ?3);");
      write(s);
    }
    SmUsers::BumpPermSeq(db);
    return isNew;
  });
}

// Removing an attribute the owner does not have is no error: the delete matches no row and the
// call ends normally. Permission and the unknown owner are handled as in AttrSet.
void SmUserAdmin::AttrDelete(const std::string& callerId, const std::string& token, Owner owner,
                             const SmUserRef& ref, const std::string& name) {
  const int id =
      m_store->Read([&](SmConnection& db) { return Find(db, OwnerTable(owner), ref, OwnerName(owner)); });
  if (!MayChangeAttrs(callerId, token, owner, id, owner == Owner::User ? "UserAttrDelete" : "RoleAttrDelete"))
    Bad(OwnerName(owner), __LINE__);
  m_store->Write([&](SmConnection& db) {
    const auto erase = [&](SmStatement& s) { s.Bind(1, static_cast<std::int64_t>(id)).Bind(2, name).Run(); };
    if (owner == Owner::User) {
      SmStatement s(db, "DELETE FROM user_attrs WHERE owner_id = ?1 AND name = ?2;");
      erase(s);
    } else {
      SmStatement s(db, "DELETE FROM role_attrs WHERE owner_id = ?1 AND name = ?2;");
      erase(s);
    }
    SmUsers::BumpPermSeq(db);
  });
}

// `flags` selects what is changed: `name` is read only with kModifyName and `maxLogins` only with
// some other bit. The rename comes first, so an empty or taken name throws before the login limit
// is touched.
void SmUserAdmin::ModifyUser(const std::string& callerId, const std::string& token, const SmUserRef& user,
                             unsigned flags, const std::string& name, int maxLogins) {
  Require(callerId, token, "UserModify");
  m_store->Write([&](SmConnection& db) {
    const int id = MustFind(db, Table::Users, user, "user");
    if ((flags & kModifyName) != 0) {
      Rename(db, "SELECT 1 FROM users WHERE name = ?1 AND id != ?2;",
             "UPDATE users SET name = ?2 WHERE id = ?1;", id, name, "userNew");
    }
    // Tests for a bit other than kModifyName, so the limit is written for whichever other flag is
    // given, also when combined with a rename.
    if ((flags & ~kModifyName) != 0) {
      SmStatement(db, "UPDATE users SET max_logins = ?2 WHERE id = ?1;")
          .Bind(1, static_cast<std::int64_t>(id))
          .Bind(2, static_cast<std::int64_t>(maxLogins < 0 ? 0 : maxLogins))
          .Run();
    }
    SmUsers::BumpPermSeq(db);
  });
}

// Keeps the rule that the admin role never loses its last user through a deletion. Users outside
// that role skip the count.
void SmUserAdmin::DeleteUser(const std::string& callerId, const std::string& token, const SmUserRef& user) {
  Require(callerId, token, "UserDelete");
  m_store->Write([&](SmConnection& db) {
    const int id = MustFind(db, Table::Users, user, "user");
    // Counted inside the write: two deletions at once cannot both pass.
    SmStatement admin(db, "SELECT 1 FROM role_users WHERE role_id = ?1 AND user_id = ?2;");
    admin.Bind(1, static_cast<std::int64_t>(SmUsers::kAdminRole)).Bind(2, static_cast<std::int64_t>(id));
    if (admin.Step()) {
      SmStatement others(db, "SELECT count(*) FROM role_users WHERE role_id = ?1 AND user_id != ?2;");
      others.Bind(1, static_cast<std::int64_t>(SmUsers::kAdminRole)).Bind(2, static_cast<std::int64_t>(id));
      // A count query yields a row even when nothing matches. If user 5 is the only admin, the
      // count of others is 0 and the deletion is refused; with user 8 also in the role it is 1 and
      // goes ahead.
      if (others.Step() && others.Int(0) == 0) Refuse("UserDelete", __LINE__);
    }
    SmStatement(db, "DELETE FROM users WHERE id = ?1;").Bind(1, static_cast<std::int64_t>(id)).Run();
    SmUsers::BumpPermSeq(db);
  });
}

// Returns the new role's id. Unlike DefineToken, a name already in use is a bad argument here and
// does not give back the existing id.
int SmUserAdmin::CreateRole(const std::string& callerId, const std::string& token, const std::string& name,
                            int priority) {
  Require(callerId, token, "RoleCreate");
  if (name.empty()) Bad("role", __LINE__);
  return m_store->Write([&](SmConnection& db) {
    // Looked up in the same Write as the insert, so the test and the new row belong to one
    // operation.
    if (FindByName(db, Table::Roles, name) != 0) Bad("role", __LINE__);
    SmStatement(db, "INSERT INTO roles(name, priority) VALUES(?1, ?2);")
        .Bind(1, name)
        .Bind(2, static_cast<std::int64_t>(priority == kNoPriority || priority < 0 ? 0 : priority))
        .Run();
    // Taken before BumpPermSeq, which works on the same connection and must not get between the
    // insert and the reading of its id.
    const auto id = static_cast<int>(sqlite3_last_insert_rowid(db.Handle()));
    SmUsers::BumpPermSeq(db);
    return id;
  });
}

// Only the parts chosen by `flags` change. An unknown role throws whatever the flags are.
void SmUserAdmin::ModifyRole(const std::string& callerId, const std::string& token, const SmUserRef& role,
                             unsigned flags, const std::string& name, int priority) {
  Require(callerId, token, "RoleModify");
  m_store->Write([&](SmConnection& db) {
    const int id = MustFind(db, Table::Roles, role, "role");
    if ((flags & kModifyName) != 0) {
      Rename(db, "SELECT 1 FROM roles WHERE name = ?1 AND id != ?2;",
             "UPDATE roles SET name = ?2 WHERE id = ?1;", id, name, "roleNew");
    }
    // kNoPriority is sorted out before the sign test, so passing it means "leave the priority as
    // it is" and is not reported as a bad argument.
    if ((flags & kModifyPriority) != 0 && priority != kNoPriority) {
      if (priority < 0) Bad("roleNew", __LINE__);
      SmStatement(db, "UPDATE roles SET priority = ?2 WHERE id = ?1;")
          .Bind(1, static_cast<std::int64_t>(id))
          .Bind(2, static_cast<std::int64_t>(priority))
          .Run();
    }
    SmUsers::BumpPermSeq(db);
  });
}

// May be repeated: defining a name that exists adds nothing and returns the id it already has.
int SmUserAdmin::DefineToken(const std::string& callerId, const std::string& token, const std::string& name) {
  Require(callerId, token, "PermTokenDefine");
  if (name.empty()) Bad("token", __LINE__);
  return m_store->Write([&](SmConnection& db) {
    SmStatement(db, "INSERT OR IGNORE INTO perm_tokens(name) VALUES(?1);").Bind(1, name).Run();
    // Looked up by name because an ignored insert does not set a new last row id;
    // sqlite3_last_insert_rowid would then give the id of some earlier insert.
    const int id = FindByName(db, Table::Tokens, name);
    SmUsers::BumpPermSeq(db);
    return id;
  });
}

void SmUserAdmin::DeleteToken(const std::string& callerId, const std::string& token, const SmUserRef& ref) {
  Require(callerId, token, "PermTokenDelete");
  m_store->Write([&](SmConnection& db) {
    const int id = Find(db, Table::Tokens, ref, "token");
    // An unknown token is no error, and because nothing changed BumpPermSeq is skipped.
    if (id == 0) return;
    SmStatement(db, "DELETE FROM perm_tokens WHERE id = ?1;").Bind(1, static_cast<std::int64_t>(id)).Run();
    SmUsers::BumpPermSeq(db);
  });
}

// Answers false for an id or name that is not stored, but a reference with neither still throws,
// as does TokenSetDefined.
bool SmUserAdmin::TokenDefined(const SmUserRef& ref) {
  return m_store->Read([&](SmConnection& db) { return Find(db, Table::Tokens, ref, "token") != 0; });
}

// Works like DefineToken: an existing name gives back its id. The set's members are not touched
// here.
int SmUserAdmin::DefineTokenSet(const std::string& callerId, const std::string& token,
                                const std::string& name) {
  Require(callerId, token, "PermTokenSetDefine");
  if (name.empty()) Bad("tokenSet", __LINE__);
  return m_store->Write([&](SmConnection& db) {
    SmStatement(db, "INSERT OR IGNORE INTO token_sets(name) VALUES(?1);").Bind(1, name).Run();
    const int id = FindByName(db, Table::Sets, name);
    SmUsers::BumpPermSeq(db);
    return id;
  });
}

void SmUserAdmin::RenameTokenSet(const std::string& callerId, const std::string& token, const SmUserRef& ref,
                                 const std::string& name) {
  Require(callerId, token, "PermTokenSetModify");
  if (name.empty()) Bad("tokenSetNew", __LINE__);
  m_store->Write([&](SmConnection& db) {
    const int id = MustFind(db, Table::Sets, ref, "tokenSet");
    const int other = Find(db, Table::Sets, SmUserRef{0, name}, "tokenSetNew");
    // Finding the set itself is allowed, so renaming set 4 to the name it already has passes,
    // while a name held by set 6 is rejected.
    if (other != 0 && other != id) Bad("tokenSetNew", __LINE__);
    SmStatement(db, "UPDATE token_sets SET name = ?2 WHERE id = ?1;")
        .Bind(1, static_cast<std::int64_t>(id))
        .Bind(2, name)
        .Run();
    SmUsers::BumpPermSeq(db);
  });
}

// The result tells whether there was a set to delete. For an unknown one it is false and
// BumpPermSeq is not called.
bool SmUserAdmin::DeleteTokenSet(const std::string& callerId, const std::string& token,
                                 const SmUserRef& ref) {
  Require(callerId, token, "PermTokenSetDelete");
  return m_store->Write([&](SmConnection& db) {
    const int id = Find(db, Table::Sets, ref, "token");
    if (id == 0) return false;
    SmStatement(db, "DELETE FROM token_sets WHERE id = ?1;").Bind(1, static_cast<std::int64_t>(id)).Run();
    SmUsers::BumpPermSeq(db);
    return true;
  });
}

bool SmUserAdmin::TokenSetDefined(const SmUserRef& ref) {
  return m_store->Read([&](SmConnection& db) { return Find(db, Table::Sets, ref, "tokenSet") != 0; });
}

// Makes sure that the set, its tokens and their memberships exist. It only adds: members already
// in the set but absent from `tokens` stay. An empty list still creates the set.
void SmUserAdmin::SeedTokenSet(const std::string& name, const std::vector<std::string>& tokens) {
  if (name.empty()) Bad("tokenSet", __LINE__);
  m_store->Write([&](SmConnection& db) {
    SmStatement(db, "INSERT OR IGNORE INTO token_sets(name) VALUES(?1);").Bind(1, name).Run();
    // The set's id is looked up by name, since the set may have been there before and the insert
    // ignored; the same holds for each token below.
    const int set = Find(db, Table::Sets, SmUserRef{0, name}, "tokenSet");
    for (const std::string& tokenName : tokens) {
      // An empty name is skipped here because the lookup by name below would throw and end the
      // whole write.
      if (tokenName.empty()) continue;
      SmStatement(db, "INSERT OR IGNORE INTO perm_tokens(name) VALUES(?1);").Bind(1, tokenName).Run();
      const int tokenId = Find(db, Table::Tokens, SmUserRef{0, tokenName}, "token");
      SmStatement(db, "INSERT OR IGNORE INTO token_set_members(set_id, token_id) VALUES(?1, ?2);")
          .Bind(1, static_cast<std::int64_t>(set))
          .Bind(2, static_cast<std::int64_t>(tokenId))
          .Run();
    }
    // Called once after the loop, so a set with many tokens is followed by a single bump.
    SmUsers::BumpPermSeq(db);
  });
}

// Reads lines of a set name, a tab and one token, and gathers the tokens of each set before
// storing. False means only that the file could not be opened; lines that do not fit are passed
// over silently.
bool SmUserAdmin::SeedTokenSets(const std::string& file) {
  std::ifstream in(file);
  if (!in) return false;
  std::map<std::string, std::vector<std::string>> sets;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so a file with CRLF line ends would otherwise leave a
    // carriage return at the end of each token name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    // A line starting with a tab has an empty set name, which SeedTokenSet would reject with a
    // throw, ending the load.
    if (tab == std::string::npos || tab == 0) continue;
    // Splits at the first tab only; later tabs stay in the token. A line "ops", tab, "read" adds
    // "read" to "ops", and "ops" with nothing after the tab adds an empty token, which
    // SeedTokenSet skips while still creating the set.
    sets[line.substr(0, tab)].push_back(line.substr(tab + 1));
  }
  // The map hands over the sets in name order, not file order. Each set is its own Write, so a
  // throw on a later set comes after the earlier ones have been written.
  for (const auto& set : sets) SeedTokenSet(set.first, set.second);
  return true;
}

// Adds a new permission even if the role already has one on this token set; SetPerm is the method
// that reuses it. The dbId in `perm` is ignored and the new id returned.
int SmUserAdmin::CreatePerm(const std::string& callerId, const std::string& token, const SmPermRecord& perm) {
  Require(callerId, token, "PermCreate");
  return m_store->Write([&](SmConnection& db) {
    // With the name left empty, a role id of 0 or below throws in FindBy and an unknown positive
    // one in MustFind, so no permission is added for a role that does not exist.
    const int role = MustFind(db, Table::Roles, SmUserRef{perm.roleId, {}}, "perm");
    const int set = MustFind(db, Table::Sets, SmUserRef{perm.tokenSetId, {}}, "perm");
    const int id = InsertPerm(db, role, set, perm);
    SmUsers::BumpPermSeq(db);
    return id;
  });
}

// Keeps the permission's id when the role already has one on the set, and adds a row otherwise. If
// there are several, only the one with the lowest id is changed.
int SmUserAdmin::SetPerm(const std::string& callerId, const std::string& token, const SmPermRecord& perm) {
  Require(callerId, token, "PermSet");
  return m_store->Write([&](SmConnection& db) {
    const int role = MustFind(db, Table::Roles, SmUserRef{perm.roleId, {}}, "perm");
    const int set = MustFind(db, Table::Sets, SmUserRef{perm.tokenSetId, {}}, "perm");
    int id = PermOf(db, role, set);
    if (id != 0) {
      SmStatement update(db, "UPDATE perms SET expression = ?2, priority = ?3 WHERE id = ?1;");
      update.Bind(1, static_cast<std::int64_t>(id)).Bind(2, perm.expression);
      // The priority is overwritten as well: setting a permission without one clears the number
      // stored before.
      BindPriority(update, 3, perm);
      update.Run();
    } else {
      id = InsertPerm(db, role, set, perm);
    }
    SmUsers::BumpPermSeq(db);
    return id;
  });
}

// Role and token set change only when given as positive ids, but expression and priority are
// always replaced. A caller who wants to keep those two must pass their present values.
void SmUserAdmin::ModifyPerm(const std::string& callerId, const std::string& token, int permId,
                             const SmPermRecord& perm) {
  Require(callerId, token, "PermModify");
  m_store->Write([&](SmConnection& db) {
    if (!SmStatement(db, "SELECT 1 FROM perms WHERE id = ?1;")
             .Bind(1, static_cast<std::int64_t>(permId))
             .Step())
      Bad("perm", __LINE__);
    // Only ids that will be stored are checked; 0 or below means "keep", and MustFind would reject
    // it.
    if (perm.roleId > 0) MustFind(db, Table::Roles, SmUserRef{perm.roleId, {}}, "permNew");
    if (perm.tokenSetId > 0) MustFind(db, Table::Sets, SmUserRef{perm.tokenSetId, {}}, "permNew");
    // For a permission on role 3 and set 8, a roleId of 5 and a tokenSetId of 0 give role 5 and
    // set 8.
    SmStatement update(db,
                       "UPDATE perms SET role_id = CASE WHEN ?2 > 0 THEN ?2 ELSE role_id END,"
                       " token_set_id = CASE WHEN ?3 > 0 THEN ?3 ELSE token_set_id END, expression = ?4,"
                       " priority = ?5 WHERE id = ?1;");
    update.Bind(1, static_cast<std::int64_t>(permId))
        .Bind(2, static_cast<std::int64_t>(perm.roleId))
        .Bind(3, static_cast<std::int64_t>(perm.tokenSetId))
        .Bind(4, perm.expression);
    BindPriority(update, 5, perm);
    update.Run();
    SmUsers::BumpPermSeq(db);
  });
}

// Deletes one permission by dbId when that is positive, ignoring the other fields, or else
// everything the role has on the token set. Finding nothing to delete is no error.
void SmUserAdmin::DeletePerm(const std::string& callerId, const std::string& token,
                             const SmPermRecord& perm) {
  Require(callerId, token, "PermDelete");
  const bool byId = perm.dbId > 0;
  // Without a dbId both ids are needed, since the role or the set alone does not say which
  // permissions to remove.
  if (!byId && (perm.roleId <= 0 || perm.tokenSetId <= 0)) Bad("perm", __LINE__);
  m_store->Write([&](SmConnection& db) {
    // Set can only replace the first of a role's permissions on a set, but
    // Create may have made more: all of them go, or access would remain.
    const int removed = byId ? SmStatement(db, "DELETE FROM perms WHERE id = ?1;")
                                   .Bind(1, static_cast<std::int64_t>(perm.dbId))
                                   .Run()
                             : SmStatement(db, "DELETE FROM perms WHERE role_id = ?1 AND token_set_id = ?2;")
                                   .Bind(1, static_cast<std::int64_t>(perm.roleId))
                                   .Bind(2, static_cast<std::int64_t>(perm.tokenSetId))
                                   .Run();
    // Run's result is used as the number of rows deleted, so a call that removed nothing does not
    // bump.
    if (removed > 0) SmUsers::BumpPermSeq(db);
  });
}

// Gives the id of the permission that SetPerm would update for this pair, or 0 where it would add
// one. Unknown ids are not reported; they simply give 0.
int SmUserAdmin::RolePermId(int roleId, int tokenSetId) {
  return m_store->Read([&](SmConnection& db) { return PermOf(db, roleId, tokenSetId); });
}

}  // namespace sm
