// SysConfigFakes.cpp: stand-ins of what the system configuration tab calls, one library per
// FAKE_KIND: 1 the device manager "DMAbstract" (a logon for any name; rights, system configuration
// keys, the key registration window and the unregistered devices kept by the host), 2 the message
// box "LMXMessageBox" (the host's "GuiFixtureBoxAnswer" chooses the button), 3 the UPnP
// configuration agent "GuiUpnpCfgAg" and 4 the camera configuration agent "GuiCameraCfgAg" (stand-in
// definitions of their classes' operations that ask the host), 5 and 6 two renderer plug-ins of type
// "Render". Each call is reported through the host's GuiFixtureHook.
#include "FixtureHostCalls.h"
#include "System/ConsolePlugins.h"
#include "System/DeviceManagerSeam.h"
#include "System/ZtMessageBox.h"

#if FAKE_KIND == 3
#include "GuiUpnpCfgAg.h"
#elif FAKE_KIND == 4
#include "GuiCameraCfgAg.h"
#endif

#include <QMap>
#include <QString>

#include <dlfcn.h>

namespace {

using FixtureHost::Ask;
using FixtureHost::Hook;

// The host's text for `key` through `function`; false when it has none.
[[maybe_unused]] bool AskText(const char* function, const QString& key, QString* out) {
  using TextFn = int (*)(const char*, char*, int);
  // The function is looked up by name at run time, so this library links without the host. A host
  // that does not export it counts as having no text, and *out stays as it was.
  auto fn = reinterpret_cast<TextFn>(dlsym(RTLD_DEFAULT, function));
  if (fn == nullptr) return false;
  // Room for 4095 bytes of UTF-8 and the terminator. The host answers a longer text with a
  // negative number, which becomes false here instead of a cut text.
  char buffer[4096] = {};
  if (fn(key.toUtf8().constData(), buffer, sizeof buffer) < 0) return false;
  *out = QString::fromUtf8(buffer);
  return true;
}

}  // namespace

#if FAKE_KIND == 1
// Stands in for the device manager and keeps no state: answers about the system manager, rights,
// keys and devices come from the host, so a test changes them between two calls. What is not
// overridden here stays with ZtDMFailClosed.
class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return Ask("GuiFixtureSmHere", "") != 0; }
  // The login is made from the name alone and the password is ignored: "admin" gives
  // "login-admin".
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return QStringLiteral("login-") + user;
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  // The right is decided by its token alone, whoever is logged on and whatever the attribute. Zero
  // and negative answers both refuse.
  bool CheckAccess(const QString& /*loginId*/, const QString& token, const QString& /*attrName*/,
                   const QString& /*attrValue*/) override {
    return Ask("GuiFixtureAccess", token.toUtf8().constData()) > 0;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  QString GetDmUDN() override { return QStringLiteral("uuid:fixture-sm"); }
  bool GetDeviceIPValue(const QString& /*udn*/, QString* address) override {
    *address = QStringLiteral("127.0.0.1");
    return true;
  }
  // Reading a key that was never written succeeds with an empty text, because the host answers
  // such a key with length 0. False comes back if the host lacks the function or the value does
  // not fit the buffer.
  bool GetSYSCfg(const QString& key, QString* value) override {
    Hook(QStringLiteral("dm:GetSYSCfg ") + key);
    return AskText("GuiFixtureSysCfgGet", key, value);
  }
  // Reported before the host decides, so a refused write shows up among the events too. The order
  // of these events is the order of the writes, which the tests compare.
  bool SetSYSCfg(const QString& key, const QString& value) override {
    Hook(QStringLiteral("dm:SetSYSCfg %1=%2").arg(key, value));
    using SetFn = int (*)(const char*, const char*);
    auto fn = reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "GuiFixtureSysCfgSet"));
    return fn != nullptr && fn(key.toUtf8().constData(), value.toUtf8().constData()) != 0;
  }
  // Gives the state the host holds after the last "open" or "close": 1 for open, 0 for closed.
  bool GetKeyRegWinState(RK_UINT32* state) override {
    *state = static_cast<RK_UINT32>(Ask("GuiFixtureKeyWindow", "get"));
    return true;
  }
  // Any state but 0 opens the window, while the event carries the number exactly as it was passed.
  bool SetKeyRegWinState(RK_UINT32 state) override {
    Hook(QStringLiteral("dm:SetKeyRegWinState %1").arg(state));
    Ask("GuiFixtureKeyWindow", state != 0 ? "open" : "close");
    return true;
  }
  // Reads "id=name" pairs parted by semicolons: "id-b=Beta;id-a=Alpha" adds two devices. Entries
  // are added to what the map already holds.
  bool GetUnRegisteredDevices(ZtStringMap* devices) override {
    QString listed;
    if (!AskText("GuiFixtureUnregistered", QString(), &listed)) return false;
    for (const QString& entry : listed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const qsizetype at = entry.indexOf(QLatin1Char('='));
      // An entry without "=" or with an empty id is skipped. Only the first "=" parts the two, so
      // a name may contain more of them.
      if (at > 0) devices->insert(entry.left(at), entry.mid(at + 1));
    }
    return true;
  }
  // Writes "+" after an accepted id and "-" after one that is not: id-a false and id-b true give
  // "id-a-,id-b+". QMap runs in key order, so the text does not depend on the order of selection.
  bool SetKeyAcceptState(QMap<QString, bool>* devices) override {
    QStringList ids;
    for (auto it = devices->cbegin(); it != devices->cend(); ++it)
      ids << it.key() + (it.value() ? QLatin1Char('+') : QLatin1Char('-'));
    Hook(QStringLiteral("dm:SetKeyAcceptState ") + ids.join(QLatin1Char(',')));
    return true;
  }
};
ZT_GUI_PLUGIN_ENTRY(FakeDM)

#elif FAKE_KIND == 2
class FakeBox : public ZtPerRequestPlugin<FakeBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // The buttons offered are ignored: the host picks the result by the message text, so a test must
  // answer with a value that its caller understands.
  int ShowButtons(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text,
                  int /*button0*/, int /*button1*/, int /*button2*/) override {
    // Caption and text go in together through the two-argument form, so a "%" and digit inside the
    // caption is not taken for a place to fill.
    Hook(QStringLiteral("box:%1|%2|%3").arg(kind).arg(caption, text));
    return Ask("GuiFixtureBoxAnswer", text.toUtf8().constData());
  }
  // Reports in the same form as ShowButtons, so a test finds a box by its text whichever of the
  // two calls opened it.
  int ShowTexts(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text,
                const QString& /*t0*/, const QString& /*t1*/, const QString& /*t2*/, int /*def*/,
                int /*esc*/) override {
    Hook(QStringLiteral("box:%1|%2|%3").arg(kind).arg(caption, text));
    return Ask("GuiFixtureBoxAnswer", text.toUtf8().constData());
  }
};
ZT_GUI_PLUGIN_ENTRY(FakeBox)

#elif FAKE_KIND == 3
// The agent's operations as the host answers them: "GuiFixtureUpnp" gives "ok" (1 or 0) and the
// three values of the console's own configuration.
bool CGuiUpnpCfgAg::SetConfig(RK_UINT32 startup, RK_UINT32 renewal, QString server) {
  // The server is filled in last, so a "%" in it stays as it is. A change of the renewal time
  // reads, for example, "upnp:SetConfig 120 900 time.example".
  Hook(QStringLiteral("upnp:SetConfig %1 %2 %3").arg(startup).arg(renewal).arg(server));
  return Ask("GuiFixtureUpnp", "set") != 0;
}
// The values are filled in before the host is asked whether the read succeeds, so a failing read
// has still written to the references. Callers have to go by the result.
bool CGuiUpnpCfgAg::GetConfig(RK_UINT32& startup, RK_UINT32& renewal, QString& server) {
  Hook(QStringLiteral("upnp:GetConfig"));
  startup = static_cast<RK_UINT32>(Ask("GuiFixtureUpnp", "startup"));
  renewal = static_cast<RK_UINT32>(Ask("GuiFixtureUpnp", "renewal"));
  AskText("GuiFixtureUpnpServer", QString(), &server);
  return Ask("GuiFixtureUpnp", "get") != 0;
}
// No device counts as synced, and the setter below keeps nothing, so this answer does not change
// after it.
bool CGuiUpnpCfgAg::DeviceIsSynced(const QString& /*udn*/, const QString& /*location*/) { return false; }
void CGuiUpnpCfgAg::SetDeviceSync(const QString& /*udn*/, const QString& /*location*/, RK_BOOL /*synced*/) {}
ZT_GUI_PLUGIN_ENTRY(CGuiUpnpCfgAg)

#elif FAKE_KIND == 4
using namespace CAMERA_CONFIGURATION;
using namespace ZENTORR;
// Only the reset of every camera's picture quality is asked of it here.
bool CGuiCameraCfgAg::ResetPictureQuality() {
  Hook(QStringLiteral("camera:ResetPictureQuality"));
  return true;
}
// The operations from here to the end of the class answer false without an event. They are defined
// so that the class is complete when the plug-in is built.
bool CGuiCameraCfgAg::SendConfiguration(COnlineDeviceObj*, CAMERA_TYPE, _TRI_STATE_CONFIG, _TRI_STATE_CONFIG,
                                        _TRI_STATE_CONFIG, CONTROL_MODE, int, int, int, RK_UINT32, int,
                                        RK_UINT32, int, RK_UINT32, int, RK_UINT32, RK_BOOL, QString,
                                        _TS_AUDIO_HW_INPUT) {
  return false;
}
bool CGuiCameraCfgAg::SendConfiguration(COnlineDeviceObj*, CAMERA_TYPE, _TRI_STATE_CONFIG, _TRI_STATE_CONFIG,
                                        _TRI_STATE_CONFIG, CONTROL_MODE, int, int, int, RK_UINT32, int,
                                        RK_UINT32, int, RK_UINT32, int, RK_UINT32, RK_BOOL, VideoPair*,
                                        _TS_AUDIO_HW_INPUT) {
  return false;
}
// The references are left untouched, so a caller that ignores the false result reads its own
// earlier values.
bool CGuiCameraCfgAg::GetConfiguration(COnlineDeviceObj*, CAMERA_TYPE&, RK_BOOL&, _TRI_STATE_CONFIG&,
                                       _TRI_STATE_CONFIG&, _TRI_STATE_CONFIG&, CONTROL_MODE&, RK_BOOL&, int&,
                                       int&, int&, RK_UINT32&, int&, RK_UINT32&, int&, RK_UINT32&, int&,
                                       RK_UINT32&, RK_BOOL&, QString&, _TS_AUDIO_HW_INPUT&, bool) {
  return false;
}
bool CGuiCameraCfgAg::RestoreDefaults(COnlineDeviceObj*, CAMERA_TYPE&, RK_BOOL&, _TRI_STATE_CONFIG&,
                                      _TRI_STATE_CONFIG&, _TRI_STATE_CONFIG&, CONTROL_MODE&, RK_BOOL&, int&,
                                      int&, int&, RK_UINT32&, int&, RK_UINT32&, int&, RK_UINT32&, int&,
                                      RK_UINT32&, RK_BOOL&, QString&, _TS_AUDIO_HW_INPUT&) {
  return false;
}
bool CGuiCameraCfgAg::GetPictureQuality(COnlineDeviceObj*, int&, QString&) { return false; }
bool CGuiCameraCfgAg::SetPictureQuality(COnlineDeviceObj*, int, QString) { return false; }
ZT_GUI_PLUGIN_ENTRY(CGuiCameraCfgAg)

#elif FAKE_KIND == 5 || FAKE_KIND == 6
#define FAKE_STR2(x) #x
#define FAKE_STR(x) FAKE_STR2(x)
class FakeRenderer : public ZtPerRequestPlugin<FakeRenderer, IZtPlugin> {
 public:
  // The name comes from the build, so one source gives two plug-ins. FAKE_STR passes through
  // FAKE_STR2 because # does not expand its operand: in one step the name would be the text
  // "FAKE_NAME" itself.
  QString GetPluginName() override { return QStringLiteral(FAKE_STR(FAKE_NAME)); }
  QString GetPluginType() override { return QStringLiteral("Render"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
ZT_GUI_PLUGIN_ENTRY(FakeRenderer)
#endif
