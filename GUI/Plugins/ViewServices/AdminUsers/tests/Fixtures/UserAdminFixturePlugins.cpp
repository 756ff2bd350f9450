// UserAdminFixturePlugins.cpp: the device manager and the roles tab as the users page's tests set
// them up, one library per FIXTURE_KIND (1 the device manager, 2 the roles tab).
#include "AdminUserNeighbours.h"
#include "UserAdminFixtures.h"
#include "UserTreeItem.h"

#include "System/DeviceManagerSeam.h"
#include "System/RkThrow.h"

#include <dlfcn.h>

namespace {

// Two plug-in libraries come from this source: a device manager that answers from in-memory state,
// and a roles tab that records the calls it gets. Both reach one UserAdminFixtureState through
// State(), which finds the exported function UserAdminFixtures in the running process, so a test
// and the plug-in work on the same object. A test sets maps and switches there before it drives
// the page. Lookups fill the caller's containers without clearing them, and many methods append
// what they were asked to calls or writes, in order, for the test to compare.
UserAdminFixtureState* State() {
  using StateFn = UserAdminFixtureState* (*)();
  // Looked up once and kept, even when the result is null, so the program must already export the
  // function when the first method here runs.
  static auto fn = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "UserAdminFixtures"));
  // Stands in when the symbol is not found, so that State() never returns null; it is private to
  // this library.
  static UserAdminFixtureState none;
  return fn != nullptr ? fn() : &none;
}

}  // namespace

#if FIXTURE_KIND == 1
class FixtureUserDM : public ZtProcessWidePlugin<FixtureUserDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return State()->dmAvailable; }
  QString SessionLogon(const QString& user, const QString& password) override {
    // An empty login id means refused. Otherwise it is the user id in decimal, 7 giving "7", the
    // form CheckAccess() compares with and SessionLoginByDbId() also returns.
    return user == QLatin1String("admin") && password == QLatin1String("secret")
               ? QString::number(State()->currentUserId)
               : QString();
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& loginId, const QString& token, const QString& /*attrName*/,
                   const QString& value) override {
    // Counted before the answer is worked out, so refused questions count too.
    ++State()->accessQuestions;
    // Both must hold: with current user 7, login id "8" is refused even for a granted token.
    return loginId == QString::number(State()->currentUserId) && State()->Granted(token, value);
  }
  // Each token at priority 1 when granted, -1 when not.
  bool HasMultiAccess(const QString& /*context*/, const QString& value, QStringList tokens,
                      QMap<QString, int>* priorities) override {
    // One call counts as one question, however many tokens it carries.
    ++State()->accessQuestions;
    for (const QString& token : tokens) priorities->insert(token, State()->Granted(token, value) ? 1 : -1);
    // True even when no token was granted; the caller has to read the priorities.
    return true;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int userDbId) override { return QString::number(userDbId); }
  int GetUserDbID() override { return State()->currentUserId; }
  // Ids below 1 are no administrator, even if the set of admins holds them.
  bool UserIsAdmin(int userId) override { return userId >= 1 && State()->admins.contains(userId); }
  bool IsTokenSetExpressionEmpty(const QString& /*name*/) override { return State()->tokenSetEmpty; }
  bool GetUsers(QMap<int, QString>* users) override {
    for (auto it = State()->users.cbegin(); it != State()->users.cend(); ++it)
      users->insert(it.key(), it.value());
    return true;
  }
  bool GetUserAttributes(const QString& name, ZtStringMap* attributes) override {
    // Recorded before the throw below, so a read that fails still shows up in calls.
    State()->calls << QStringLiteral("attributes:") + name;
    // An empty throwForUser switches the throw off, also for an empty user name.
    if (!State()->throwForUser.isEmpty() && name == State()->throwForUser)
      RkThrowUnexpected(__LINE__, "AdminUsers/FixtureUserDM");
    // An unknown name gives an empty map, and the call still succeeds.
    const QMap<QString, QString> stored = State()->attributes.value(name);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) attributes->insert(it.key(), it.value());
    return true;
  }
  bool GetUserRoles(int userId, QMap<int, QString>* roles) override {
    State()->calls << QStringLiteral("roles:") + QString::number(userId);
    const QMap<int, QString> stored = State()->userRoles.value(userId);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) roles->insert(it.key(), it.value());
    return true;
  }
  bool GetRoles(QList<int>* ids, QStringList* names, QList<int>* priorities) override {
    for (int i = 0; i < State()->roleIds.size(); ++i) {
      ids->append(State()->roleIds.at(i));
      // value() gives an empty string when there are fewer names than ids, which keeps the three
      // lists equally long.
      names->append(State()->roleNames.value(i));
      priorities->append(0);
    }
    return true;
  }
  void Decrypt(const QString& /*text*/, QString* /*out*/) override {
    // Only the call is recorded; the output text is left as the caller set it.
    State()->calls << QStringLiteral("decrypt");
  }
  QStringList ConvertStringToStringList(const QString& text) override {
    State()->calls << QStringLiteral("convert:") + text;
    // Splitting comes before unescaping: "a&slash;b/c" becomes "a/b" and "c", where the other
    // order would give three parts. Empty parts are dropped.
    QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString& part : parts) part.replace(QStringLiteral("&slash;"), QStringLiteral("/"));
    return parts;
  }

  // The writes of saving and of the list operations, recorded in order.
  bool CreateUser(const QString& name, int type, const QString& password, int roleId, int* userId) override {
    // Recorded first, so a creation that then throws or is refused is still in writes.
    State()->writes
        << QStringLiteral("CreateUser(%1,%2,%3,%4)").arg(name).arg(type).arg(password).arg(roleId);
    if (State()->throwOnWrite == QLatin1String("CreateUser"))
      RkThrowUnexpected(__LINE__, "AdminUsers/FixtureUserDM");
    // A createId of zero or less refuses and leaves *userId untouched; otherwise GetUsers() lists
    // the new user from then on.
    if (State()->createId <= 0) return false;
    State()->users.insert(State()->createId, name);
    *userId = State()->createId;
    return true;
  }
  bool ModifyUserPswd(const QString& name, int type, const QString& data, int newType,
                      const QString& newData) override {
    State()->writes << QStringLiteral("ModifyUserPswd(%1,%2,%3,%4,%5)")
                           .arg(name)
                           .arg(type)
                           .arg(data)
                           .arg(newType)
                           .arg(newData);
    return true;
  }
  // The prefix shows in a recorded write whether the password went through here: "12" becomes
  // "keypad-12".
  QString PasswordLettersToDigits(QString password) override { return QStringLiteral("keypad-") + password; }
  bool ModifyUser(int userId, const QString& name) override {
    // Only recorded: the users map keeps the old name.
    State()->writes << QStringLiteral("ModifyUser(%1,%2)").arg(userId).arg(name);
    return true;
  }
  bool DeleteUser(int userId) override {
    State()->writes << QStringLiteral("DeleteUser(%1)").arg(userId);
    // refuseDelete refuses every id, refuseDeleteOf a single one; either way the attempt is
    // already recorded and the user stays.
    if (State()->refuseDelete || userId == State()->refuseDeleteOf) return false;
    State()->users.remove(userId);
    return true;
  }
  bool RoleUserAdd(int roleId, int userId) override {
    // userRoles is not changed, so GetUserRoles() goes on answering what the test set.
    State()->writes << QStringLiteral("RoleUserAdd(%1,%2)").arg(roleId).arg(userId);
    return true;
  }
  bool RoleUserDelete(int roleId, int userId) override {
    State()->writes << QStringLiteral("RoleUserDelete(%1,%2)").arg(roleId).arg(userId);
    return true;
  }
  bool SetUserAttributeValue(const QString& name, const QString& key, const QString& value) override {
    // The switch is compared with the attribute key, and the throw comes before the record, so
    // unlike in CreateUser() a failed write leaves no entry.
    if (State()->throwOnWrite == key) RkThrowUnexpected(__LINE__, "AdminUsers/FixtureUserDM");
    State()->writes << QStringLiteral("set:%1:%2=%3").arg(name, key, value);
    return true;
  }
};
ZT_GUI_PLUGIN_ENTRY(FixtureUserDM)
#else
class FixtureRolesTab : public ZtProcessWidePlugin<FixtureRolesTab, CAdminRolesTab> {
 public:
  QString GetPluginName() override { return QStringLiteral("AdminRolePlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void UserUpdated(CUserTreeItem* user, bool done) override {
    // A null user is recorded with an empty name, for example "rolesTab::1".
    State()->calls << QStringLiteral("rolesTab:%1:%2")
                          .arg(user != nullptr ? user->GetUserName() : QString())
                          .arg(done ? 1 : 0);
  }
  // The map stays owned by this object, so the pointer is good only as long as the plug-in lives.
  QMap<int, QString>* DeviceTokenSets() override { return &m_deviceSets; }
  void SystemTokenSet(int /*id*/, QString* name, int* kind) override {
    // Either output may be null; the answer is the same for every id.
    if (name != nullptr) name->clear();
    if (kind != nullptr) *kind = 0;
  }

 private:
  QMap<int, QString> m_deviceSets;
};
ZT_GUI_PLUGIN_ENTRY(FixtureRolesTab)
#endif
