// UserAdminFixtures.h: what the users page's tests and their fixture plug-ins share: the device
// manager's users, roles and rights as a test sets them, and the calls the fixtures saw. The test
// host exports UserAdminFixtures(); the fixtures find it at run time.
#ifndef ZT_ADMINUSERS_TESTS_USERADMINFIXTURES_H
#define ZT_ADMINUSERS_TESTS_USERADMINFIXTURES_H

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct UserAdminFixtureState {
  bool dmAvailable = true;
  /// The logged-in user's database id; the logon id is its decimal text.
  int currentUserId = 23;
  QSet<int> admins;
  /// Whether the logged-in user's "SYS_USER_AddModifyUsers" permission carries no expression.
  bool tokenSetEmpty = true;
  QMap<int, QString> users;
  QMap<QString, QMap<QString, QString>> attributes;
  QMap<int, QMap<int, QString>> userRoles;
  QList<int> roleIds;
  QStringList roleNames;
  /// "token" grants for every object, "token value" for that attribute value only.
  QSet<QString> grants;
  /// The attributes request for this user throws; none by default.
  QString throwForUser;
  /// What the fixtures were asked, in order: "attributes:<name>", "roles:<id>",
  /// "convert:<text>", "decrypt", "rolesTab:<name>:<0|1>".
  QStringList calls;
  /// The questions about the logged-in user's rights: a single right, or any of several at once.
  int accessQuestions = 0;

  /// The id the next created user gets; 0 or less: the creation gives none.
  int createId = 40;
  /// The device manager refuses every deletion.
  bool refuseDelete = false;
  /// The device manager refuses the deletion of this id only; 0 none.
  int refuseDeleteOf = 0;
  /// The write of this attribute key (or "CreateUser") throws; none by default.
  QString throwOnWrite;
  /// The writes, in order: "CreateUser(name,type,password,role)", "ModifyUserPswd(...)",
  /// "ModifyUser(id,name)", "DeleteUser(id)", "RoleUserAdd(role,user)", "RoleUserDelete(role,user)",
  /// "set:<user>:<key>=<value>".
  QStringList writes;

  bool Granted(const QString& token, const QString& value) const {
    return grants.contains(token) || grants.contains(token + QLatin1Char(' ') + value);
  }
};

extern "C" UserAdminFixtureState* UserAdminFixtures();

#endif
