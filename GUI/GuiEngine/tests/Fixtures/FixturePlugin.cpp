// FixturePlugin.cpp: the factory's test plug-ins, one library per FIXTURE_KIND. Each reports its
// construction and destruction to the test host through the host's GuiFixtureHook.
#include "System/RkThrow.h"
#include "System/DeviceManagerSeam.h"
#include "System/RkTimeZone.h"
#include "System/GuiTestScript.h"

#include <dlfcn.h>

#include <string>

namespace {

// The host's answer to `what` from its function `symbol`, resolved at run time so that the library
// links nothing of it; `fallback` from a host without it.
int HostAnswer(const char* symbol, const char* what, int fallback) {
  using AnswerFn = int (*)(const char*);
  auto fn = reinterpret_cast<AnswerFn>(dlsym(RTLD_DEFAULT, symbol));
  return fn != nullptr ? fn(what) : fallback;
}

int Hook(const char* event) { return HostAnswer("GuiFixtureHook", event, 0); }

#define FIXTURE_STR2(x) #x
#define FIXTURE_STR(x) FIXTURE_STR2(x)

#if FIXTURE_KIND == 2
using FixtureBase = ZtPerRequestPlugin<class FixturePlugin, ZtDMFailClosed<IZtDeviceManagerSeam>>;
#else
using FixtureBase = ZtProcessWidePlugin<class FixturePlugin, ZtDMFailClosed<IZtDeviceManagerSeam>>;
#endif

class FixturePlugin : public FixtureBase {
 public:
  FixturePlugin() {
#if FIXTURE_KIND == 4
    RkThrowUnexpected(__LINE__, "GuiEngine/FixturePlugin");
#endif
    Hook("ctor:" FIXTURE_STR(FIXTURE_NAME));
  }
  ~FixturePlugin() override { Hook("dtor:" FIXTURE_STR(FIXTURE_NAME)); }

  QString GetPluginName() override {
#if FIXTURE_KIND == 3
    return QStringLiteral("SomeOtherName");
#else
    return QStringLiteral(FIXTURE_STR(FIXTURE_NAME));
#endif
  }
  QString GetPluginType() override { return QStringLiteral(FIXTURE_STR(FIXTURE_TYPE)); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override { Hook("init:" FIXTURE_STR(FIXTURE_NAME)); }
  bool DMIsAvailable() override {
    const int answer = Hook("dm");
    if (answer < 0) RkThrowUnexpected(__LINE__, "GuiEngine/FixturePlugin");
    return answer > 0;
  }
  // The logon and the rights come from the test script: "credential <user> <password> <id> <language>"
  // and "grant <id> <token> [<attribute value>]" (with a value, only for that value).
  // They are the system manager's users: none logs on while it is not heard.
  QString SessionLogon(const QString& user, const QString& password) override {
    if (!DMIsAvailable()) return QString();
    for (const QStringList& c : CGuiTestScript::Lines("credential")) {
      if (c.size() >= 4 && c[0] == user && c[1] == password) return c[2];
    }
    return QString();
  }
  QString UserLanguage(const QString& user) override {
    for (const QStringList& c : CGuiTestScript::Lines("credential")) {
      if (c.size() >= 4 && c[0] == user) return c.value(3);
    }
    return QString();
  }
  bool CheckAccess(const QString& loginId, const QString& token, const QString&,
                   const QString& value) override {
    for (const QStringList& g : CGuiTestScript::Lines("grant")) {
      const bool valueMatches = g.size() == 2 || (g.size() == 3 && g[2] == value);
      if (valueMatches && g[0] == loginId && g[1] == token) return true;
    }
    return false;
  }
  // By the id of a credential line.
  QString SessionLoginByDbId(int userDbId) override {
    for (const QStringList& c : CGuiTestScript::Lines("credential")) {
      if (c.size() >= 4 && c[2] == QString::number(userDbId)) return c[2];
    }
    return QString();
  }
  // The transitions come from the host's "GuiFixtureDstTransition" (entry i: 1 and its fields, 0 after
  // the last, -1 for a failed request); a host without it has none to give.
  bool GetDstTransitionSync(std::string /*start*/, std::string /*end*/,
                            QList<CRkDstTransition*>* list) override {
    using EntryFn = int (*)(int, long long*, int*);
    auto fn = reinterpret_cast<EntryFn>(dlsym(RTLD_DEFAULT, "GuiFixtureDstTransition"));
    if (fn == nullptr) return false;
    long long when = 0;
    int offset = 0;
    int answer = 0;
    for (int i = 0; (answer = fn(i, &when, &offset)) == 1; ++i) {
      auto* t =
          new CRkDstTransition();  // NOLINT(cppcoreguidelines-owning-memory): the list holds its reference
      t->SetDstChangeTime(when);
      t->SetDstOffset(offset);
      list->append(t);
    }
    return answer == 0;
  }
  // A user's attributes come from the host's "GuiFixtureUserAttribute" (null: the user has none of
  // that name); a host without it has none to give.
  bool GetUserAttributeValue(const QString& name, const QString& attrName, QString* value) override {
    using AttributeFn = const char* (*)(const char*, const char*);
    auto fn = reinterpret_cast<AttributeFn>(dlsym(RTLD_DEFAULT, "GuiFixtureUserAttribute"));
    const char* found =
        fn != nullptr ? fn(name.toUtf8().constData(), attrName.toUtf8().constData()) : nullptr;
    if (found == nullptr || value == nullptr) return false;
    *value = QString::fromUtf8(found);
    return true;
  }
  // Availability answers come from the host's "GuiFixtureAvailability" (1 yes, 0 no, -1 throws).
  bool SysLogIsAvailable() override { return Available("syslog"); }
  bool ScriptManagerIsAvailable() override { return Available("scriptmanager"); }
  bool EventArbiterIsAvailable() override { return Available("eventarbiter"); }
  static bool Available(const char* what) {
    const int answer = HostAnswer("GuiFixtureAvailability", what, 0);
    if (answer < 0) RkThrowUnexpected(__LINE__, "GuiEngine/FixturePlugin");
    return answer > 0;
  }
  // The system manager's UDN and address come from the host's "GuiFixtureSmAddress" (null: not
  // known); a host without it knows none.
  QString GetDmUDN() override {
    return SmAddress() != nullptr ? QStringLiteral("uuid:fixture-sm") : QString();
  }
  bool GetDeviceIPValue(const QString& udn, QString* address) override {
    const char* known = SmAddress();
    if (known == nullptr || address == nullptr || udn != QLatin1String("uuid:fixture-sm")) return false;
    *address = QString::fromUtf8(known);
    return true;
  }
  static const char* SmAddress() {
    using AddressFn = const char* (*)();
    auto fn = reinterpret_cast<AddressFn>(dlsym(RTLD_DEFAULT, "GuiFixtureSmAddress"));
    return fn != nullptr ? fn() : nullptr;
  }
  // The device manager's list text: parts between "/", empty ones dropped, "&slash;" for a "/".
  // Each text asked about is reported.
  QStringList ConvertStringToStringList(const QString& text) override {
    Hook(("convert:" + text.toStdString()).c_str());
    QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString& part : parts) part.replace(QStringLiteral("&slash;"), QStringLiteral("/"));
    return parts;
  }
  QString ConvertStringListToString(const QStringList& levels) override {
    QStringList parts = levels;
    for (QString& part : parts) part.replace(QStringLiteral("/"), QStringLiteral("&slash;"));
    return parts.join(QLatin1Char('/'));
  }
  // Attribute writes and the user's database id and role come from the host's
  // "GuiFixtureDMAnswer" (for a write: 1 accepted, 0 refused, -1 throws), which also hears each
  // write as "setattr:<udn> <name>=<value>"; a host without it refuses every write.
  bool SetDeviceAttributeValue(const QString& udn, const QString& name, const QString& value) override {
    const QString what =
        QStringLiteral("setattr:") + udn + QLatin1Char(' ') + name + QLatin1Char('=') + value;
    const int answer = DMAnswer(what.toUtf8().constData(), 0);
    if (answer < 0) RkThrowUnexpected(__LINE__, "GuiEngine/FixturePlugin");
    return answer > 0;
  }
  // A deletion is heard as "delete:<udn>" by the host's "GuiFixtureDMAnswer" (1 deleted, 0
  // refused, -1 throws); a host without it refuses every deletion.
  bool DeleteDevice(const QString& udn) override {
    const int answer = DMAnswer(("delete:" + udn.toStdString()).c_str(), 0);
    if (answer < 0) RkThrowUnexpected(__LINE__, "GuiEngine/FixturePlugin");
    return answer > 0;
  }
  int GetUserDbID() override { return DMAnswer("userdbid", 0); }
  bool UserIsAdmin(int userId) override {
    return DMAnswer(("admin:" + std::to_string(userId)).c_str(), 0) > 0;
  }
  static int DMAnswer(const char* what, int fallback) {
    return HostAnswer("GuiFixtureDMAnswer", what, fallback);
  }
  bool SessionLogout(const QString& loginId) override {
    Hook(("logout:" + loginId.toStdString()).c_str());
    return true;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FixturePlugin)
