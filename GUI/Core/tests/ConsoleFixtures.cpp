// ConsoleFixtures.cpp: the plug-ins the console runs against in its tests, one library per
// FIXTURE_KIND (1 the main view "MainWindow", 2 the login dialog "LoginDialog", 3 the console device
// "ZentorrDevice", 4 the device manager "DMAbstract", 5 the player "AVPlayer", 6 the export service
// "SrvVideoExport"). Each call is reported to the host through its GuiFixtureHook; the scenario the
// test runs is named by "ZT_CONSOLE_SCENARIO".
#include "System/ConsoleServices.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/GuiTestScript.h"
#include "System/LoginDialogPlugin.h"
#include "System/RkThrow.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <thread>

namespace {

void Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  if (fn != nullptr) fn(event.toUtf8().constData());
}

[[maybe_unused]] QString Scenario() { return QString::fromLocal8Bit(qgetenv("ZT_CONSOLE_SCENARIO")); }

// A picture of screen 0 for a person to look at, when the test names a place for it.
[[maybe_unused]] void SaveScreen(const QString& name) {
  const QString dir = QString::fromLocal8Bit(qgetenv("ZT_CONSOLE_PNG_DIR"));
  if (dir.isEmpty() || QGuiApplication::primaryScreen() == nullptr) return;
  QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
}

// Runs `then` once `widget`'s window is on the screen, polled from the event loop in short steps;
// after ten seconds it runs all the same, so that a window the X server never shows cannot hang a
// run: the picture is then the only thing missing.
[[maybe_unused]] void WhenExposed(QWidget* widget, const std::function<void()>& then) {
  auto* poll = new QTimer(widget);  // NOLINT(cppcoreguidelines-owning-memory): the widget owns it
  QElapsedTimer waited;
  waited.start();
  QObject::connect(poll, &QTimer::timeout, widget, [poll, waited, widget, then] {
    const QWindow* window = widget->windowHandle();
    if ((window == nullptr || !window->isExposed()) && waited.elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    then();
  });
  poll->start(10);
}

#if FIXTURE_KIND == 1
class FakeMainView : public ZtProcessWidePlugin<FakeMainView, IZtMainView> {
 public:
  QString GetPluginName() override {
    return Scenario() == QLatin1String("no-main-view") ? QStringLiteral("NotTheMainWindow")
                                                       : QStringLiteral("MainWindow");
  }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }

  QWidget* LoadView() override {
    Hook(QStringLiteral("view:LoadView"));
    const QString scenario = Scenario();
    if (scenario == QLatin1String("view-throws")) RkThrowUnexpected(__LINE__, "Console/FakeMainView");
    if (scenario == QLatin1String("view-null")) return nullptr;
    auto* widget = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): the console owns it
    widget->setObjectName(QStringLiteral("FixtureMainWidget"));
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(new QLabel(QStringLiteral("Fixture main view: %1").arg(scenario), widget));
    widget->setGeometry(QGuiApplication::primaryScreen()->geometry());
    widget->show();
    QObject::connect(widget, &QObject::destroyed, [] { Hook(QStringLiteral("view:widget-deleted")); });
    // The first turn of the event loop; once the widget is on the screen: the picture, then what
    // the scenario does.
    auto* first = new QTimer(widget);  // NOLINT(cppcoreguidelines-owning-memory): the widget owns it
    first->setSingleShot(true);
    QObject::connect(first, &QTimer::timeout, widget, [widget, scenario] {
      Hook(QStringLiteral("view:loop"));
      WhenExposed(widget, [widget, scenario] {
        widget->raise();
        QCoreApplication::processEvents();
        SaveScreen(QStringLiteral("console-main-view.png"));
        Hook(QStringLiteral("view:shown"));
        Hook(QStringLiteral("view:direction %1").arg(widget->layoutDirection() == Qt::RightToLeft ? 1 : 0));
        if (scenario.startsWith(QLatin1String("loop-exit "))) {
          Hook(QStringLiteral("view:quit"));
          QCoreApplication::exit(scenario.mid(10).toInt());
        } else if (scenario == QLatin1String("logout")) {
          CUtility::Logout();
        } else if (scenario == QLatin1String("reboot")) {
          CUtility::Reboot();
        } else if (scenario == QLatin1String("style-probe")) {
          // What the installed style made of the application and of a label made after it.
          const QPalette palette = QApplication::palette();
          const auto rgb = [&palette](QPalette::ColorGroup group, QPalette::ColorRole role) {
            return palette.color(group, role).name();
          };
          const QFont font = QApplication::font();
          QLabel label;
          label.ensurePolished();
          Hook(QStringLiteral("view:palette %1 %2 %3 %4 %5")
                   .arg(rgb(QPalette::Active, QPalette::Window), rgb(QPalette::Inactive, QPalette::Light),
                        rgb(QPalette::Disabled, QPalette::Dark), rgb(QPalette::Active, QPalette::Light),
                        rgb(QPalette::Disabled, QPalette::Window)));
          Hook(QStringLiteral("view:font %1 %2 %3")
                   .arg(font.family())
                   .arg(font.pointSize())
                   .arg(font.weight()));
          Hook(QStringLiteral("view:label %1 %2").arg(label.frameShape()).arg(label.frameShadow()));
          QCoreApplication::exit(0);
        }
      });
    });
    first->start(0);
    return widget;
  }
};
#elif FIXTURE_KIND == 2
class FakeLoginDialog : public ZtProcessWidePlugin<FakeLoginDialog, IZtLoginDialog> {
 public:
  QString GetPluginName() override { return QStringLiteral("LoginDialog"); }
  QString GetPluginType() override { return QStringLiteral("Dialog"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool RunLogin(int idleSeconds) override {
    Hook(QStringLiteral("login:RunLogin %1").arg(idleSeconds));
    const QString scenario = Scenario();
    if (scenario == QLatin1String("login-abandon")) return false;
    if (scenario == QLatin1String("sigterm-login")) {
      QDialog dialog;
      dialog.setObjectName(QStringLiteral("FixtureLogin"));
      dialog.setModal(true);
      // Once the dialog's own loop runs and the dialog is on the screen.
      QTimer shown;
      shown.setSingleShot(true);
      QObject::connect(&shown, &QTimer::timeout, &dialog, [&dialog] {
        WhenExposed(&dialog, [] {
          SaveScreen(QStringLiteral("console-login.png"));
          Hook(QStringLiteral("login:shown"));
        });
      });
      shown.start(0);
      return dialog.exec() == QDialog::Accepted;
    }
    // The session store's exit code, told apart from every other code the console has.
    CDataStore::Instance()->SetExitCode(7);
    return CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("fixture"));
  }
};
#elif FIXTURE_KIND == 3
class FakeDevice : public ZtProcessWidePlugin<FakeDevice, CAppDevice> {
 public:
  ~FakeDevice() override {
    if (m_thread.joinable()) m_thread.join();
    Hook(QStringLiteral("device:dtor"));
  }
  QString GetPluginName() override {
    return Scenario() == QLatin1String("no-device") ? QStringLiteral("NotTheDevice")
                                                    : QStringLiteral("ZentorrDevice");
  }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void RunDevice() override {
    Hook(QStringLiteral("device:RunDevice"));
    if (m_thread.joinable()) return;
    // Started a little later, on the device's own thread, as the real device does: the console's
    // first look at the flag finds it down and waits a step. "device-fails": the thread ends
    // without the device, as the real one does without its description.
    const bool fails = Scenario() == QLatin1String("device-fails");
    m_thread = std::thread([this, fails] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      (fails ? m_bDeviceFailed : m_bDeviceStarted).store(true);
    });
  }
  void StopDevice() override {
    if (m_thread.joinable()) m_thread.join();
    Hook(QStringLiteral("device:StopDevice"));
  }
  void AddOwnStatusAgent() override {
    Hook(QStringLiteral("device:AddOwnStatusAgent %1").arg(m_bDeviceStarted.load() ? 1 : 0));
  }
  // The console program never asks for the device tree.
  ZentorrDevice* GetZentorrDevice() override { return nullptr; }

 private:
  std::thread m_thread;
};
#elif FIXTURE_KIND == 4
class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  void StartRegistration() override { Hook(QStringLiteral("dm:StartRegistration")); }
  void LoadDevices() override { Hook(QStringLiteral("dm:LoadDevices")); }
  bool LogoutUser(const QString& id) override {
    Hook(QStringLiteral("dm:LogoutUser ") + id);
    // What is still on the screens when the shut-down's pauses are about to begin.
    QStringList shown;
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) shown << (w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName());
    shown.sort();
    Hook(QStringLiteral("dm:shown at the logout:") + shown.join(QLatin1Char(' ')));
    return true;
  }
  void Stop() override {
    Hook(QStringLiteral("dm:Stop"));
    // What the console did so far, read while it still runs.
    Hook(QStringLiteral("snapshot"));
  }
  QString SessionLogon(const QString& user, const QString&) override {
    return user == QLatin1String("operator") ? QStringLiteral("login-1") : QString();
  }
  QString UserLanguage(const QString&) override {
    const QString scenario = Scenario();
    if (scenario.startsWith(QLatin1String("language "))) return scenario.mid(9);
    return QStringLiteral("en");
  }
  // The clock change of the options' runs is a right any of them holds; the others are the test
  // script's ("grant <login id> <token>"), the operator's login id being "login-1".
  bool CheckAccess(const QString& loginId, const QString& token, const QString&, const QString&) override {
    if (Scenario() == QLatin1String("options-reboot") &&
        token == QLatin1String("urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet"))
      return true;
    for (const QStringList& g : CGuiTestScript::Lines("grant"))
      if (g.size() == 2 && g[0] == loginId && g[1] == token) return true;
    return false;
  }
  bool SessionLogout(const QString&) override { return true; }
  QString SessionLoginByDbId(int) override { return QString(); }
  // The installation's keys are the test script's ("syscfg <key> <value>").
  bool GetSYSCfg(const QString& key, QString* value) override {
    for (const QStringList& k : CGuiTestScript::Lines("syscfg")) {
      if (k.size() == 2 && k[0] == key) *value = k[1];
    }
    return true;
  }
};
#elif FIXTURE_KIND == 5
class FakePlayer : public ZtProcessWidePlugin<FakePlayer, IZtPlugin> {
 public:
  FakePlayer() {
    if (Scenario() == QLatin1String("player-throws")) RkThrowUnexpected(__LINE__, "Console/FakePlayer");
    Hook(QStringLiteral("player:ctor"));
  }
  ~FakePlayer() override { Hook(QStringLiteral("player:dtor")); }
  QString GetPluginName() override { return QStringLiteral("AVPlayer"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
#else
class FakeExport : public ZtProcessWidePlugin<FakeExport, CSrvVideoExport> {
 public:
  QString GetPluginName() override { return QStringLiteral("SrvVideoExport"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QString ValidateDefaultExportDir(QString dir) override {
    Hook(QStringLiteral("export:dir [%1]").arg(dir));
    return QStringLiteral("/tmp/exports");
  }
  QString ValidateDefaultExportFormat(QString format) override {
    Hook(QStringLiteral("export:format [%1]").arg(format));
    return QStringLiteral("AVI");
  }
  void CleanupLeftoverFiles() override { Hook(QStringLiteral("export:CleanupLeftoverFiles")); }
  // The console calls none of the rest.
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }
  QString GetDefaultExportFormat() override { return QString(); }
  QString GetDefaultExportDir() override { return QString(); }
  E_RESULT StartExport(QString* /*fileName*/, StreamParameters* /*video*/, StreamParameters* /*audio*/,
                       QString* /*format*/, RK_BOOL /*useDefaultDir*/, RK_BOOL /*appendDateTime*/,
                       RK_BOOL /*overwrite*/) override {
    return -1;
  }
  E_RESULT StartExport(QString* /*fileName*/, StreamParameters* /*video*/, StreamParameters* /*audio*/,
                       std::string /*urlBase*/, QString* /*format*/, QPoint /*namePt*/, RK_INT32 /*dateLoc*/,
                       QPoint /*markPt*/, QString* /*mark*/, RK_INT32 /*nameColor*/, RK_INT32 /*dateColor*/,
                       RK_INT32 /*markColor*/, RK_BOOL /*useDefaultDir*/, RK_BOOL /*appendDateTime*/,
                       RK_BOOL /*overwrite*/) override {
    return -1;
  }
  E_RESULT StopExport(RK_BOOL /*abort*/, QObject* /*widget*/) override { return -1; }
  E_RESULT AbortExport() override { return -1; }
  void GetFileName(QString& /*fileName*/, QString /*extension*/, RK_BOOL /*appendDateTime*/,
                   RK_BOOL /*overwrite*/) override {}
  void InitComboBox(QComboBox* /*box*/, bool /*kvfOnly*/) override {}
  bool IsVarnoFormatSelected(QComboBox* /*box*/) override { return false; }
  bool IsVarnoFormat(QString /*format*/) override { return false; }
  bool IsVarnoFormatWithPlayerSelected(QComboBox* /*box*/) override { return false; }
  bool IsVarnoFormatWithPlayerSelected(QString /*format*/) override { return false; }
  void SetComboBoxSelectedFormat(QComboBox* /*box*/, QString* /*selection*/) override {}
  QString GetComboBoxSelectedFormat(QComboBox* /*box*/) override { return QString(); }
  E_RESULT ValidateAndFixFileName(QString& /*fileName*/, const QString& /*date*/,
                                  const QString& /*extension*/, RK_UINT32 /*maxBase*/, RK_UINT32 /*maxTotal*/,
                                  RK_BOOL /*overwrite*/) override {
    return -1;
  }
  void SetAbortMsgObject(QObject* /*receiver*/) override {}
  void GetPluginDisplayName(const QString& /*format*/, QString& display) override { display.clear(); }
  void SetLiveMsgUpdate(QObject* /*receiver*/) override {}
  void GetFinalLiveUpdate(CLiveExportUpdateEvent& /*event*/) override {}
  bool IsConverting() override { return false; }
  QString GetExportFileName() override { return QString(); }
  void SetExporter(VarnoAPI::OstrelExporter* /*exporter*/) override {}
};
#endif

}  // namespace

#if FIXTURE_KIND == 1
ZT_GUI_PLUGIN_ENTRY(FakeMainView)
#elif FIXTURE_KIND == 2
ZT_GUI_PLUGIN_ENTRY(FakeLoginDialog)
#elif FIXTURE_KIND == 3
ZT_GUI_PLUGIN_ENTRY(FakeDevice)
#elif FIXTURE_KIND == 4
ZT_GUI_PLUGIN_ENTRY(FakeDM)
#elif FIXTURE_KIND == 5
ZT_GUI_PLUGIN_ENTRY(FakePlayer)
#else
ZT_GUI_PLUGIN_ENTRY(FakeExport)
#endif
