// UserAdminFixturePlugins.cpp: the device manager and the roles tab as the users page's tests set
// them up, one library per FIXTURE_KIND (1 the device manager, 2 the roles tab).
#include "AdminUserNeighbours.h"
#include "UserAdminFixtures.h"
#include "UserTreeItem.h"

#include "System/DeviceManagerSeam.h"
#include "System/RkThrow.h"

#include <dlfcn.h>

namespace {

UserAdminFixtureState* State() {
  using StateFn = UserAdminFixtureState* (*)();
  static auto fn = reinterpret_cast<StateFn>(dlsym(RTLD_DEFAULT, "UserAdminFixtures"));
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
    return user == QLatin1String("admin") && password == QLatin1String("secret")
               ? QString::number(State()->currentUserId)
               : QString();
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& loginId, const QString& token, const QString& /*attrName*/,
                   const QString& value) override {
    return loginId == QString::number(State()->currentUserId) && State()->Granted(token, value);
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int userDbId) override { return QString::number(userDbId); }
  int GetUserDbID() override { return State()->currentUserId; }
  bool UserIsAdmin(int userId) override { return userId >= 1 && State()->admins.contains(userId); }
  bool IsTokenSetExpressionEmpty(const QString& /*name*/) override { return State()->tokenSetEmpty; }
  bool GetUsers(QMap<int, QString>* users) override {
    for (auto it = State()->users.cbegin(); it != State()->users.cend(); ++it)
      users->insert(it.key(), it.value());
    return true;
  }
  bool GetUserAttributes(const QString& name, ZtStringMap* attributes) override {
    State()->calls << QStringLiteral("attributes:") + name;
    if (!State()->throwForUser.isEmpty() && name == State()->throwForUser)
      RkThrowUnexpected(__LINE__, "AdminUsers/FixtureUserDM");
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
      names->append(State()->roleNames.value(i));
      priorities->append(0);
    }
    return true;
  }
  void Decrypt(const QString& /*text*/, QString* /*out*/) override {
    State()->calls << QStringLiteral("decrypt");
  }
  QStringList ConvertStringToStringList(const QString& text) override {
    State()->calls << QStringLiteral("convert:") + text;
    QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString& part : parts) part.replace(QStringLiteral("&slash;"), QStringLiteral("/"));
    return parts;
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
    State()->calls << QStringLiteral("rolesTab:%1:%2")
                          .arg(user != nullptr ? user->GetUserName() : QString())
                          .arg(done ? 1 : 0);
  }
  QMap<int, QString>* DeviceTokenSets() override { return &m_deviceSets; }
  void SystemTokenSet(int /*id*/, QString* name, int* kind) override {
    if (name != nullptr) name->clear();
    if (kind != nullptr) *kind = 0;
  }

 private:
  QMap<int, QString> m_deviceSets;
};
ZT_GUI_PLUGIN_ENTRY(FixtureRolesTab)
#endif
