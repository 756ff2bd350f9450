// OptionsFakes.cpp: stand-ins of what the options plug-in calls, one library per FAKE_KIND: 1 the
// disk plug-in "HotplugDisk" (it mounts nothing: it records, and the host's "GuiFixtureDisk" says
// whether the drive is there and whether a mount succeeds), 2 the device manager "DMAbstract" (a
// logon for any name, rights and users from the host), 3 the message box "LMXMessageBox" (the host's
// "GuiFixtureBoxAnswer" chooses the button), 4 the console's device "ZentorrDevice" (a device tree whose
// embedded base and remote-UI devices the host's "GuiFixtureTree" makes present), 5 the diagnostics
// agent "GuiDiagnosticReportingAg" (temperature diagnostics of the readings the host's
// "GuiFixtureReading" lists; while the host's "GuiFixtureForeign" answers 1, a plug-in under its
// name that is not the agent), 6 the script control service (the patterns and presets whose numbers
// the host's "GuiFixtureScripts" sets as bits). Each call is reported through the host's GuiFixtureHook.
#include "FixtureHostCalls.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsolePlugins.h"
#include "System/DeviceManagerSeam.h"
#include "System/ZtMessageBox.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#if FAKE_KIND == 4
#include "System/ConsoleServices.h"
#include "System/ZentorrDevice.h"
#elif FAKE_KIND == 6
#include "System/MainViewNeighbours.h"
#include "System/OnlineDeviceObj.h"
#elif FAKE_KIND == 5
#include "GuiDiagnosticReportingAg.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagTemperature.h"
#include "System/ZentorrLoader.h"
#endif

#include <dlfcn.h>
#include <map>
#include <string>
#include <vector>

namespace {

using FixtureHost::Ask;
using FixtureHost::Hook;

#if FAKE_KIND == 1
constexpr const char* kNode = "/dev/sdz1";

class FakeDisk : public ZtProcessWidePlugin<FakeDisk, HotplugDisk> {
 public:
  QString GetPluginName() override { return QStringLiteral("HotplugDisk"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void AddListener(IZtHotplugEventListener* listener) override {
    Hook(QStringLiteral("disk:AddListener"));
    listener->AddRef(1);
    {
      QMutexLocker lock(&m_mutex);
      m_listeners.push_back(listener);
    }
    Tell(listener, m_present);
  }
  void RemoveListener(IZtHotplugEventListener* listener) override {
    Hook(QStringLiteral("disk:RemoveListener"));
    bool found = false;
    {
      QMutexLocker lock(&m_mutex);
      for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it == listener) {
          m_listeners.erase(it);
          found = true;
          break;
        }
      }
    }
    if (found) listener->Release(-1);
  }
  void Check() override {
    Hook(QStringLiteral("disk:Check"));
    const bool present = Ask("GuiFixtureDisk", "present") > 0;
    std::vector<IZtHotplugEventListener*> listeners;
    {
      QMutexLocker lock(&m_mutex);
      if (present == m_present) return;
      m_present = present;
      listeners = m_listeners;
    }
    for (IZtHotplugEventListener* listener : listeners) Tell(listener, present);
  }
  bool Mount(const char* mountPoint) override {
    Hook(QStringLiteral("disk:Mount %1").arg(QLatin1String(mountPoint)));
    return Ask("GuiFixtureDisk", "mount") > 0;
  }
  void Unmount(const char* mountPoint) override {
    Hook(QStringLiteral("disk:Unmount %1").arg(QLatin1String(mountPoint)));
  }
  unsigned long long Free(const char* mountPoint) override {
    Hook(QStringLiteral("disk:Free %1").arg(QLatin1String(mountPoint)));
    return static_cast<unsigned long long>(Ask("GuiFixtureDisk", "free"));
  }

 private:
  static void Tell(IZtHotplugEventListener* listener, bool present) {
    if (present) {
      listener->AddHotplugDevice(kNode);
    } else {
      listener->RemoveHotplugDevice(kNode);
    }
  }

  QMutex m_mutex;
  std::vector<IZtHotplugEventListener*> m_listeners;
  bool m_present = false;
};
#elif FAKE_KIND == 2

class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& user, const QString& /*password*/) override {
    return QStringLiteral("login-") + user;
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& /*loginId*/, const QString& token, const QString& attrName,
                   const QString& attrValue) override {
    Hook(QStringLiteral("dm:CheckAccess %1 [%2] [%3]").arg(token, attrName, attrValue));
    return Ask("GuiFixtureAccess", token.toUtf8().constData()) > 0;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  // The system manager is on loopback, where a test's own PTZ service answers.
  QString GetDmUDN() override { return QStringLiteral("uuid:fixture-sm"); }
  bool GetDeviceIPValue(const QString& /*udn*/, QString* address) override {
    *address = QStringLiteral("127.0.0.1");
    return true;
  }
  // Refused for the key the host's "GuiFixtureSysCfgRefused" names.
  bool SetSYSCfg(const QString& key, const QString& value) override {
    Hook(QStringLiteral("dm:SetSYSCfg %1 %2").arg(key, value));
    return Ask("GuiFixtureSysCfgRefused", key.toUtf8().constData()) == 0;
  }
  // The users the host lists through "GuiFixtureUser"; none without one.
  bool GetUsers(QMap<int, QString>* users) override {
    using UserFn = int (*)(int index, int* id, char* name, int size);
    auto fn = reinterpret_cast<UserFn>(dlsym(RTLD_DEFAULT, "GuiFixtureUser"));
    if (fn == nullptr) return false;
    char name[128] = {};
    int id = 0;
    for (int index = 0; fn(index, &id, name, sizeof name) > 0; ++index)
      users->insert(id, QString::fromUtf8(name));
    return true;
  }
};
#elif FAKE_KIND == 6
// The script control service with the operations the programming dialog uses; the pattern and
// preset lists are the scripts' numbers as decimal texts, as the service's are, from the host's bits.
class FakeScriptService : public ZtPerRequestPlugin<FakeScriptService, CSrvScriptCtrl> {
 public:
  QString GetPluginName() override { return QStringLiteral("urn:schemas-varno-com:service:ScriptControl:1"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }
  int IsScriptableDevice(COnlineDeviceObj* /*device*/) override { return 0; }
  using CSrvScriptCtrl::ExecPattern;
  void ExecPattern(int id) override { Hook(QStringLiteral("script:ExecPattern %1").arg(id)); }
  void StopPattern() override { Hook(QStringLiteral("script:StopPattern")); }
  void ExecPreset(int id) override { Hook(QStringLiteral("script:ExecPreset %1").arg(id)); }
  void StopPreset() override { Hook(QStringLiteral("script:StopPreset")); }
  void ExecScan(int id) override { Hook(QStringLiteral("script:ExecScan %1").arg(id)); }
  void StopScan() override { Hook(QStringLiteral("script:StopScan")); }
  int ExecuteScript(QString name) override {
    Hook(QStringLiteral("script:ExecuteScript ") + name);
    return 0;
  }
  void LockSpecTime(QString /*uid*/) override {}
  void ShowPresetDlg(QString /*udn*/) override {}
  void SetDevice(COnlineDeviceObj* device) override {
    Hook(QStringLiteral("script:SetDevice ") + (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
  }
  void QueryCameraScripts(COnlineDeviceObj* device) override {
    Hook(QStringLiteral("script:QueryCameraScripts ") +
         (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
    m_patterns = Numbers(Ask("GuiFixtureScripts", "patterns"));
    m_presets = Numbers(Ask("GuiFixtureScripts", "presets"));
  }
  QStringList GetPatternStringList() override { return m_patterns; }
  QStringList GetPresetStringList() override { return m_presets; }

 private:
  static QStringList Numbers(int bits) {
    QStringList numbers;
    for (int n = 0; n < 31; ++n) {
      if ((bits & (1 << n)) != 0) numbers << QString::number(n);
    }
    return numbers;
  }
  QStringList m_patterns;
  QStringList m_presets;
};
#elif FAKE_KIND == 3
class FakeBox : public ZtPerRequestPlugin<FakeBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text,
                  int /*button0*/, int /*button1*/, int /*button2*/) override {
    Hook(QStringLiteral("box:%1|%2|%3").arg(kind).arg(caption, text));
    return Ask("GuiFixtureBoxAnswer", text.toUtf8().constData());
  }
  int ShowTexts(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text,
                const QString& t0, const QString& t1, const QString& t2, int def, int esc) override {
    Hook(QStringLiteral("box:%1|%2|%3|[%4][%5][%6] %7 %8")
             .arg(kind)
             .arg(caption, text, t0, t1, t2)
             .arg(def)
             .arg(esc));
    return Ask("GuiFixtureBoxAnswer", text.toUtf8().constData());
  }
};
#elif FAKE_KIND == 4
constexpr const char* kRootUdn = "uuid:console-root";
constexpr const char* kBaseType = "urn:schemas-varno-com:device:Varno:1";
constexpr const char* kRemoteType = "urn:schemas-varno-com:device:RemoteUI:1";

/// A device of the tree: its UDN, and embedded devices by URN while the host makes them present.
class TreeDevice : public ZentorrDevice {
 public:
  explicit TreeDevice(std::string udn) : m_udn(std::move(udn)) {}
  std::string GetDeviceUDN() override { return m_udn; }
  ZentorrDevice* GetRootDevice() override {
    AddRef(1);
    return this;
  }
  ZentorrDevice* GetSubDevice(const char* id, int recurse) override {
    const std::string urn = id != nullptr ? id : "";
    Hook(QStringLiteral("device:GetSubDevice %1 %2").arg(QString::fromStdString(urn)).arg(recurse));
    const char* which = urn == kBaseType ? "base" : urn == kRemoteType ? "remote" : nullptr;
    if (which == nullptr || Ask("GuiFixtureTree", which) == 0) return nullptr;
    auto* child = new TreeDevice(std::string("uuid:console-") + which);
    return child;
  }

 private:
  std::string m_udn;
};

class FakeConsole : public ZtProcessWidePlugin<FakeConsole, CAppDevice> {
 public:
  ~FakeConsole() override { m_tree->Release(-1); }
  QString GetPluginName() override { return QStringLiteral("ZentorrDevice"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void RunDevice() override {}
  void StopDevice() override {}
  void AddOwnStatusAgent() override {}
  ZentorrDevice* GetZentorrDevice() override { return m_tree; }

 private:
  TreeDevice* m_tree = new TreeDevice(kRootUdn);
};
#elif FAKE_KIND == 5
/// Under the agent's name but not the agent: it reports its end ("diag:foreign given back") and
/// shares the agent's class-wide count, which keeps the library loaded while it lives.
class ForeignDiagnostics final : public IZtPlugin {
 public:
  ForeignDiagnostics() = default;
  ~ForeignDiagnostics() override { Hook(QStringLiteral("diag:foreign given back")); }
  ForeignDiagnostics(const ForeignDiagnostics&) = delete;
  ForeignDiagnostics& operator=(const ForeignDiagnostics&) = delete;
  RK_INT32 Release(RK_INT32 n) override {
    bool reachedZero = false;
    const RK_INT32 count = CountRelease(n, &reachedZero);
    if (reachedZero) delete this;
    return count;
  }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QLatin1String(STR_DIAGREPORTING_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

/// Answers every query with one temperature diagnostic per reading the host lists, in its order.
class FakeDiagnostics : public CGuiDiagnosticReportingAg {
 public:
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    IZtPlugin* p = nullptr;
    if (Ask("GuiFixtureForeign", "diagnostics") == 1) {
      p = new ForeignDiagnostics();
    } else {
      auto* agent = new FakeDiagnostics();
      ZtMoveToGuiThread(agent);
      p = agent;
    }
    GetNonSingletonRefCntPtr()->AddRef(1);
    p->SetIsSingleton(0, GetNonSingletonRefCntPtr());
    p->SetLibraryKeyNamePtr(GetLibraryKeyNamePtr());
    p->SetQLibrary(GetQLibrary());
    return p;
  }
  void GetRkDiagnostics(COnlineDeviceObj* device, CRkDiagStatesQuery* query,
                        ZtPtrList<CRkDiagnostic>* list) override {
    QStringList asked;
    for (const char* udn : {"uuid:console-remote", "uuid:console-base"}) {
      if (query != nullptr && query->Exists(20140, udn) != 0) asked.append(QLatin1String(udn));
    }
    Hook(QStringLiteral("diag:GetRkDiagnostics %1 [%2]").arg(device->GetUdn(), asked.join(QLatin1Char(' '))));
    for (int i = 0;; ++i) {
      const int reading = Ask("GuiFixtureReading", std::to_string(i).c_str());
      if (reading < 0) break;
      Zentorr<DynamicRef<MultiLock>>* made = nullptr;
      if (ZentorrLoader::LoadClass(CRkDiagTemperature::Guid(), &made, 0) != 1 || made == nullptr) break;
      auto* temperature = static_cast<CRkDiagTemperature*>(made);
      temperature->SetCur(reading);
      list->append(temperature);
    }
  }
};
#endif

}  // namespace

#if FAKE_KIND == 5
extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  auto* p = new FakeDiagnostics();
  ZtMoveToGuiThread(p);
  p->SetIsSingleton(0, p->GetNonSingletonRefCntPtr());
  p->SetLibraryKeyNamePtr(p->GetLibraryKeyNamePtr());
  *instance = p;
  *name = p->GetPluginName();
  *type = p->GetPluginType();
  return 1;
}
#endif

#if FAKE_KIND == 1
ZT_GUI_PLUGIN_ENTRY(FakeDisk)
#elif FAKE_KIND == 2
ZT_GUI_PLUGIN_ENTRY(FakeDM)
#elif FAKE_KIND == 6
ZT_GUI_PLUGIN_ENTRY(FakeScriptService)
#elif FAKE_KIND == 3
ZT_GUI_PLUGIN_ENTRY(FakeBox)
#elif FAKE_KIND == 4
ZT_GUI_PLUGIN_ENTRY(FakeConsole)
#endif
