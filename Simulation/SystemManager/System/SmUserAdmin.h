// SmUserAdmin.h: the system manager's administration of users, roles, attributes, tokens, token sets and
// permissions.
#ifndef ZT_SYSTEMMANAGER_SMUSERADMIN_H
#define ZT_SYSTEMMANAGER_SMUSERADMIN_H

#include "SmCoreExport.h"
#include "System/SmUsers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sm {

class SmStore;

/// One row of a listing: a user, role, token or token set (the priority
/// and login limit only where the record has them).
struct SMCORE_EXPORT SmRecord {
  int dbId = 0;
  std::string name;
  int priority = 0;
  int maxLogins = 0;
};

/// A permission: a role's grant of a token set, its attribute expression
/// (the text its XML form takes; empty: always) and its own priority
/// (`hasPriority` false: the role's).
struct SMCORE_EXPORT SmPermRecord {
  int dbId = 0;
  int roleId = 0;
  int tokenSetId = 0;
  std::string expression;
  bool hasPriority = false;
  int priority = 0;
};

/// A name and value of a user's or role's attribute.
using SmAttrRecord = std::pair<std::string, std::string>;

/// The administration behind the user-and-role service beside SmUsers'
/// logins and checks. Each write takes the caller's user id and the token
/// its action needs (SmUsers::MayWrite); a refusal throws CRkException -3,
/// an unknown record or bad argument the invalid-argument exception. Every
/// change bumps "SYS_CFG_PermSeq", so that devices clear their caches.
/// Token sets get their members only from the installation's seed.
class SMCORE_EXPORT SmUserAdmin {
 public:
  /// Flags of a modify record: the new name, and the new priority beside it.
  static constexpr unsigned kModifyName = 2;
  static constexpr unsigned kModifyPriority = 4;
  /// A permission's or role's "no priority".
  static constexpr int kNoPriority = 2147483647;
  enum class Owner { User, Role };

  SmUserAdmin(std::shared_ptr<SmStore> store, std::shared_ptr<SmUsers> users);

  /// 3b8e6c41-7a52-4f1d-b0c9-5e2a81d4f637
  static CRkGuid Guid() { return CRkGuid(0x3B8E6C41u, 0x7A52, 0x4F1D, 0xB0C95E2A81D4F637ull); }

  std::vector<SmRecord> Users();
  std::vector<SmRecord> Roles();
  std::vector<SmRecord> UserRoles(const SmUserRef& user);
  std::vector<SmRecord> RoleUsers(const SmUserRef& role);
  std::vector<SmRecord> Tokens();
  /// Every token set with the names of its member tokens.
  std::vector<std::pair<SmRecord, std::vector<std::string>>> TokenSets();
  std::vector<SmPermRecord> RolePerms(const SmUserRef& role);
  /// The permissions of every role the user is in.
  std::vector<SmPermRecord> UserPerms(const SmUserRef& user);
  /// The highest priority of each of `tokens` that the login holds; the
  /// tokens it does not hold are left out.
  std::vector<std::pair<std::string, int>> MultiAccess(int loginId, const std::vector<std::string>& tokens,
                                                       const std::vector<SmAttribute>& context = {});

  bool AttrGet(Owner owner, const SmUserRef& ref, const std::string& name, std::string& value);
  std::vector<SmAttrRecord> Attrs(Owner owner, const SmUserRef& ref);
  /// True when the attribute is new. A user sets and deletes its own
  /// attributes; anyone else needs `token`.
  bool AttrSet(const std::string& callerId, const std::string& token, Owner owner, const SmUserRef& ref,
               const std::string& name, const std::string& value);
  void AttrDelete(const std::string& callerId, const std::string& token, Owner owner, const SmUserRef& ref,
                  const std::string& name);

  /// Changes the user's name (flag 2) and login limit (the other fields).
  void ModifyUser(const std::string& callerId, const std::string& token, const SmUserRef& user,
                  unsigned flags, const std::string& name, int maxLogins);
  /// Deletes the user with its logins; the last administrator is refused.
  void DeleteUser(const std::string& callerId, const std::string& token, const SmUserRef& user);

  int CreateRole(const std::string& callerId, const std::string& token, const std::string& name,
                 int priority);
  /// Flag 2: the new name; flag 4 (6 with the name): the new priority.
  void ModifyRole(const std::string& callerId, const std::string& token, const SmUserRef& role,
                  unsigned flags, const std::string& name, int priority);

  int DefineToken(const std::string& callerId, const std::string& token, const std::string& name);
  void DeleteToken(const std::string& callerId, const std::string& token, const SmUserRef& ref);
  bool TokenDefined(const SmUserRef& ref);
  int DefineTokenSet(const std::string& callerId, const std::string& token, const std::string& name);
  void RenameTokenSet(const std::string& callerId, const std::string& token, const SmUserRef& ref,
                      const std::string& name);
  bool DeleteTokenSet(const std::string& callerId, const std::string& token, const SmUserRef& ref);
  bool TokenSetDefined(const SmUserRef& ref);
  /// Seeds a token set with its members (the installation's seed; tokens
  /// are defined as needed). The program's own use.
  void SeedTokenSet(const std::string& name, const std::vector<std::string>& tokens);
  /// The installation's token sets from `file`: one "<set>\t<token>" a
  /// line; empty lines and lines from "#" on are skipped. False when there
  /// is no such file.
  bool SeedTokenSets(const std::string& file);
  static constexpr const char* kTokenSetSeedFile = "Public/PermTokenSets.txt";

  /// A new permission (`priority` kNoPriority: the role's).
  int CreatePerm(const std::string& callerId, const std::string& token, const SmPermRecord& perm);
  /// The role's permission of the token set, made or replaced.
  int SetPerm(const std::string& callerId, const std::string& token, const SmPermRecord& perm);
  void ModifyPerm(const std::string& callerId, const std::string& token, int permId,
                  const SmPermRecord& perm);
  /// Deletes the permission of `perm.dbId`, or without one every permission
  /// of the role on the token set (the device manager names it so). Nothing
  /// matching is no error; a record naming neither is refused.
  void DeletePerm(const std::string& callerId, const std::string& token, const SmPermRecord& perm);
  /// The id of the role's permission of the token set; 0 for none.
  int RolePermId(int roleId, int tokenSetId);

 private:
  void Require(const std::string& callerId, const std::string& token, const char* action);
  /// Refuses a caller that is neither the user itself nor holds `token`;
  /// false when there is no such owner.
  bool MayChangeAttrs(const std::string& callerId, const std::string& token, Owner owner, int id,
                      const char* action);
  std::shared_ptr<SmStore> m_store;
  std::shared_ptr<SmUsers> m_users;
};

}  // namespace sm

#endif
