// ConsoleRunTest.cpp: the console run start to end on the shared display against the fixture
// plug-ins, one process per case: its exit code, what it logged and the order of its calls.
#include <gtest/gtest.h>

#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/XvfbPool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

namespace {

struct ConsoleResult {
  int exitCode = -1;
  bool crashed = false;
  QStringList trace;
  QString output;
  int Index(const QString& line) const { return static_cast<int>(trace.indexOf(line)); }
  bool Has(const QString& line) const { return trace.contains(line); }
  bool HasPrefix(const QString& prefix) const {
    for (const QString& l : trace)
      if (l.startsWith(prefix)) return true;
    return false;
  }
  /// The first line at `from` or after that the console logged with `text` in it; -1 when none.
  int LogIndex(const QString& text, int from = 0) const {
    for (int i = from; i < trace.size(); ++i)
      if (trace[i].startsWith(QLatin1String("log:")) && trace[i].contains(text)) return i;
    return -1;
  }
  bool Logged(const QString& text) const { return LogIndex(text) >= 0; }
};

constexpr QLatin1String kDeviceNotStarted("The console's own device could not be started");

QString SkipReason() {
  if (zttest::XvfbPoolCase())
    return zttest::XvfbPoolDisplay().empty() ? QStringLiteral("the fixture's pool server did not start")
                                             : QString();
  QFile state(QString::fromLocal8Bit(qgetenv("ZT_XVFB_STATE")));
  if (!state.open(QIODevice::ReadOnly)) return QStringLiteral("no Xvfb state: run the tests through ctest");
  const QString line = QString::fromUtf8(state.readLine()).trimmed();
  return line == QLatin1String("started") ? QString() : QStringLiteral("display :0 not usable: ") + line;
}

QStringList ReadTrace(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the console with `scenario`; `signalAt` names the trace line after which it gets SIGTERM,
// once `whileUp` has run.
ConsoleResult RunConsole(const QString& scenario, const QString& signalAt = QString(),
                         const QStringList& extraEnv = QStringList(),
                         const QString& deviceDir = QStringLiteral(ZT_CONSOLE_DEVICE_DIR),
                         const std::function<void()>& whileUp = nullptr) {
  QTemporaryDir dir;
  const QString tracePath = dir.path() + QStringLiteral("/trace");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZT_CONSOLE_SCENARIO"), scenario);
  env.insert(QStringLiteral("ZT_CONSOLE_TRACE"), tracePath);
  env.insert(QStringLiteral("ZT_CONSOLE_PNG_DIR"), QStringLiteral(ZT_CONSOLE_PNG_DIR));
  env.insert(QStringLiteral("VARNO_DEVICE_DIR"), deviceDir);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  if (zttest::XvfbPoolCase())
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(zttest::XvfbPoolDisplay()));
  for (const QString& kv : extraEnv)
    env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(deviceDir);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(ZT_CONSOLE_HOST), QStringList());
  ConsoleResult run;
  if (!process.waitForStarted(30000)) return run;
  bool signalled = signalAt.isEmpty();
  QElapsedTimer clock;
  clock.start();
  // Bounded: a start-up and the shut-down's fixed 5.5 s fit many times over on a loaded machine.
  // The short step is how soon the trace line that the signal waits for is seen.
  while (!process.waitForFinished(20) && clock.elapsed() < 90000) {
    if (!signalled && ReadTrace(tracePath).contains(signalAt)) {
      if (whileUp) whileUp();
      ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
      signalled = true;
    }
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(10000);
    ADD_FAILURE() << "the console did not end: " << scenario.toStdString();
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.output = QString::fromUtf8(process.readAll());
  run.trace = ReadTrace(tracePath);
  return run;
}

// Runs each of `runs` on a thread of its own, side by side, and their results in their order: the
// consoles of one case need not wait for each other's fixed shut-down.
std::vector<ConsoleResult> SideBySide(const std::vector<std::function<ConsoleResult()>>& runs) {
  std::vector<std::future<ConsoleResult>> started;
  for (const auto& run : runs) started.push_back(std::async(std::launch::async, run));
  std::vector<ConsoleResult> results;
  for (auto& f : started) results.push_back(f.get());
  return results;
}

#define DISPLAY_OR_SKIP()                                  \
  do {                                                     \
    const QString why = SkipReason();                      \
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString(); \
  } while (false)

struct ExitCase {
  const char* scenario;
  const char* signalAt;
  int exitCode;
  bool logout;  // S2 ran: the device manager logged the user out
  bool viewAsked;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.scenario; }

class ConsoleExitCodes : public ::testing::TestWithParam<ExitCase> {};

// The shut-down paths of the exit-code table; the fixture session store's exit code is 7.
TEST_P(ConsoleExitCodes, EachPathEndsWithItsCode) {
  DISPLAY_OR_SKIP();
  const ExitCase& c = GetParam();
  const ConsoleResult run = RunConsole(QString::fromLatin1(c.scenario), QString::fromLatin1(c.signalAt));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.HasPrefix(QStringLiteral("dm:LogoutUser")), c.logout);
  if (c.logout) {
    EXPECT_TRUE(run.Has(QStringLiteral("dm:LogoutUser login-1")));
  }
  EXPECT_EQ(run.Has(QStringLiteral("view:LoadView")), c.viewAsked);
  // Every path goes through the whole shut-down.
  EXPECT_TRUE(run.Has(QStringLiteral("dm:Stop")));
  EXPECT_TRUE(run.HasPrefix(QStringLiteral("log:")));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ConsoleExitCodes,
    ::testing::Values(ExitCase{"player-throws", "", 10, false, false},  // step 17: no login, no logout
                      ExitCase{"login-abandon", "", 10, false, false},
                      ExitCase{"sigterm-login", "login:shown", 10, false, false},
                      ExitCase{"view-throws", "", 10, true, true}, ExitCase{"view-null", "", 10, true, true},
                      ExitCase{"no-main-view", "", 10, true, false},
                      ExitCase{"loop-exit -1", "", 10, true, true},
                      // Only -1 becomes 10: -2 ends the process with -2, which its parent reads as 254.
                      ExitCase{"loop-exit -2", "", 254, true, true},
                      ExitCase{"loop-exit 3", "", 3, true, true}, ExitCase{"loop-exit 0", "", 7, true, true},
                      ExitCase{"sigterm-loop", "view:shown", 7, true, true},
                      ExitCase{"logout", "", 7, true, true}, ExitCase{"reboot", "", 40, true, true}),
    [](const ::testing::TestParamInfo<ExitCase>& info) {
      std::string name = info.param.scenario;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A main view that throws, gives no widget or is not installed: a line that names the cause, the
// critical box, then the logout.
TEST(ConsoleRun, AMainViewThatCannotBeLoadedShowsTheCriticalBox) {
  DISPLAY_OR_SKIP();
  const std::pair<const char*, const char*> cases[] = {{"view-throws", "creating or loading it failed"},
                                                       {"view-null", "the view gave no main widget"},
                                                       {"no-main-view", "no such plug-in is installed"}};
  std::vector<std::function<ConsoleResult()>> runs;
  for (const auto& c : cases) runs.emplace_back([&c] { return RunConsole(QString::fromLatin1(c.first)); });
  const std::vector<ConsoleResult> results = SideBySide(runs);
  for (std::size_t i = 0; i < results.size(); ++i) {
    const ConsoleResult& run = results[i];
    SCOPED_TRACE(std::string(cases[i].first) + "\n" + run.trace.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(run.Logged(QStringLiteral("The main view MainWindow was not found: ") +
                           QLatin1String(cases[i].second)));
    const int box = run.Index(QStringLiteral("lmxbox:1|-|Error|View was not found!|400,0,0"));
    ASSERT_GE(box, 0);
    EXPECT_LT(box, run.Index(QStringLiteral("dm:LogoutUser login-1")));
    EXPECT_FALSE(run.HasPrefix(QStringLiteral("device:")));
  }
}

// A whole run: start-up to the event loop and the shut-down, in their order.
TEST(ConsoleRun, StartUpAndShutDownInOrder) {
  DISPLAY_OR_SKIP();
  // The first console run of a fresh build may not have made the folder yet.
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Packages/ViewServices")));
  QFile lastLogin(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Packages/ViewServices/lastlogin.xml"));
  ASSERT_TRUE(lastLogin.open(QIODevice::WriteOnly));
  lastLogin.close();
  const ConsoleResult run = RunConsole(QStringLiteral("loop-exit 0"));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(run.exitCode, 7);
  const QStringList order = {QStringLiteral("dm:StartRegistration"),
                             QStringLiteral("player:ctor"),
                             QStringLiteral("login:RunLogin 60"),
                             QStringLiteral("view:LoadView"),
                             QStringLiteral("export:dir []"),
                             QStringLiteral("export:format []"),
                             QStringLiteral("dm:LoadDevices"),
                             QStringLiteral("device:RunDevice"),
                             QStringLiteral("device:AddOwnStatusAgent 1"),
                             QStringLiteral("export:CleanupLeftoverFiles"),
                             QStringLiteral("view:shown"),
                             QStringLiteral("dm:LogoutUser login-1"),
                             QStringLiteral("device:StopDevice"),
                             QStringLiteral("view:widget-deleted"),
                             QStringLiteral("dm:Stop"),
                             QStringLiteral("player:dtor")};
  int at = -1;
  for (const QString& step : order) {
    const int next = static_cast<int>(run.trace.indexOf(step, at + 1));
    EXPECT_GT(next, at) << step.toStdString();
    if (next > at) at = next;
  }
  // The factory's unload of every plug-in comes last.
  EXPECT_GT(run.Index(QStringLiteral("device:dtor")), run.Index(QStringLiteral("dm:Stop")));
  EXPECT_TRUE(run.Has(QStringLiteral("notices:start,before-main-view,post-start,closing")));
  const QStringList expectLog = {
      QStringLiteral("The operator console is starting."), QStringLiteral("User operator logged in."),
      QStringLiteral("The operator console is closing."), QStringLiteral("User operator logged off.")};
  at = -1;
  for (const QString& text : expectLog) {
    const int found = run.LogIndex(text, at + 1);
    EXPECT_GT(found, at) << text.toStdString();
    if (found > at) at = found;
  }
  EXPECT_FALSE(lastLogin.exists());
}

// The mail server and the PTZ lock defaults the installation holds are the console's once it has
// started, before any page that shows them was opened.
TEST(ConsoleRun, TheInstallationsMailServerAndPtzLockDefaultsAreTakenAtTheStart) {
  DISPLAY_OR_SKIP();
  QTemporaryDir dir;
  const QString script = dir.path() + QStringLiteral("/script");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "syscfg SYS_CFG_SmtpAddr 10.0.0.25\nsyscfg SYS_CFG_PTZLockTime 600\nsyscfg SYS_CFG_PTZLockCB 0\n");
  file.close();
  // The engine reads only a script its owner alone may read.
  ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  const ConsoleResult run =
      RunConsole(QStringLiteral("loop-exit 0"), QString(), {QStringLiteral("GUIENGINE_SCRIPT=") + script});
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_TRUE(run.Has(QStringLiteral("smtp:10.0.0.25")));
  EXPECT_TRUE(run.Has(QStringLiteral("ptz-lock:600,0")));
}

// Without its own device the console tells the operator and runs on.
TEST(ConsoleRun, AMissingConsoleDeviceIsReportedAndTheConsoleRunsOn) {
  DISPLAY_OR_SKIP();
  const ConsoleResult run = RunConsole(QStringLiteral("no-device"), QStringLiteral("view:shown"));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_FALSE(run.Has(QStringLiteral("device:RunDevice")));
  EXPECT_TRUE(run.Logged(kDeviceNotStarted));
  EXPECT_TRUE(run.Has(QStringLiteral("export:CleanupLeftoverFiles")));
}

// A device whose thread ends without it ends the start-up's wait: the console runs on without it.
TEST(ConsoleRun, ADeviceThatNeverStartsEndsTheWaitAndTheConsoleRunsOn) {
  DISPLAY_OR_SKIP();
  const ConsoleResult run = RunConsole(QStringLiteral("device-fails"), QStringLiteral("view:shown"));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_TRUE(run.Has(QStringLiteral("device:RunDevice")));
  EXPECT_FALSE(run.HasPrefix(QStringLiteral("device:AddOwnStatusAgent")));
  EXPECT_TRUE(run.Logged(kDeviceNotStarted));
  EXPECT_LT(run.Index(QStringLiteral("device:RunDevice")),
            run.Index(QStringLiteral("export:CleanupLeftoverFiles")));
  EXPECT_TRUE(run.Has(QStringLiteral("view:shown")));
  EXPECT_TRUE(run.Has(QStringLiteral("device:StopDevice")));
}

// The installed device without "./Public/Decoder.xml": its box on the GUI thread, and the console
// goes on without the device instead of waiting for it.
TEST(ConsoleRun, TheRealDeviceWithoutItsDescriptionShowsItsBoxAndTheConsoleRunsOn) {
  DISPLAY_OR_SKIP();
  ASSERT_FALSE(QFile::exists(QStringLiteral(ZT_CONSOLE_REAL_DEVICE_DIR "/Public/Decoder.xml")));
  const ConsoleResult run = RunConsole(QStringLiteral("real-device"), QStringLiteral("view:shown"),
                                       QStringList(), QStringLiteral(ZT_CONSOLE_REAL_DEVICE_DIR));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 7);
  int boxes = 0;
  for (const QString& line : run.trace) {
    if (line.startsWith(
            QLatin1String("lmxbox:0|-|Missing Device xml|'./Public/Decoder.xml'  file is missing.")))
      ++boxes;
  }
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(run.Has(QStringLiteral("export:CleanupLeftoverFiles")));
  EXPECT_TRUE(run.Has(QStringLiteral("view:shown")));
}

// Runs `program` with `args` and its output, at most `seconds`.
QString Output(const QString& program, const QStringList& args, int seconds) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForStarted(10000)) return QString();
  if (!process.waitForFinished(seconds * 1000)) {
    process.kill();
    process.waitForFinished(5000);
  }
  return QString::fromUtf8(process.readAll());
}

// Runs `program` with `args` until its output holds all of `wanted` or `seconds` have passed, and
// its output then: a listener that stops as soon as it heard what the case waits for.
QString OutputUntil(const QString& program, const QStringList& args, const QStringList& wanted, int seconds) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForStarted(10000)) return QString();
  QString output;
  const auto complete = [&] {
    for (const QString& w : wanted)
      if (!output.contains(w)) return false;
    return true;
  };
  QElapsedTimer clock;
  clock.start();
  while (!complete() && clock.elapsed() < seconds * 1000 && process.state() != QProcess::NotRunning) {
    process.waitForReadyRead(50);
    output += QString::fromUtf8(process.readAll());
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
  }
  return output + QString::fromUtf8(process.readAll());
}

// A copy of the installed device's directory with the description the installation would write
// and the types' library map, in `dir`; the device's UDN in *udn.
QString RoadDirectory(const QTemporaryDir& dir, QString* udn) {
  const QString root = dir.path() + QStringLiteral("/device");
  if (!Output(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(ZT_CONSOLE_REAL_DEVICE_DIR), root},
              30)
           .isEmpty())
    return QString();
  QFile::remove(root + QStringLiteral("/Private/Libmap.xml"));
  if (!QFile::copy(QStringLiteral(ZT_CONSOLE_ROAD_DESCRIPTION),
                   root + QStringLiteral("/Public/Decoder.xml")) ||
      !QFile::copy(QStringLiteral(ZT_TESTING_LIBMAP), root + QStringLiteral("/Private/Libmap.xml")))
    return QString();
  QFile description(QStringLiteral(ZT_CONSOLE_ROAD_DESCRIPTION));
  if (!description.open(QIODevice::ReadOnly)) return QString();
  const QString text = QString::fromUtf8(description.readAll());
  const qsizetype open = text.indexOf(QLatin1String("<UDN>"));
  *udn = text.mid(open + 5, text.indexOf(QLatin1String("</UDN>"), open) - open - 5);
  return udn->startsWith(QLatin1String("uuid:")) ? root : QString();
}

#define PRIVATE_NETWORK_OR_SKIP()                                                                       \
  do {                                                                                                  \
    if (!zttest::EnterPrivateNetwork()) GTEST_SKIP() << "no network namespace of its own (needs root)"; \
  } while (false)

bool DeviceFailed(const ConsoleResult& run) {
  return run.Logged(kDeviceNotStarted) || run.HasPrefix(QStringLiteral("lmxbox:0|-|Missing Device xml"));
}

// The console on its own network, its device run from the description with the installation's
// UDNs: the device starts (the start-up's wait ends without the failure), its control point is
// the console's one with the device's UDN, and another process on that network hears it announce
// itself and each of its six services.
TEST(ConsoleRoad, TheDeviceStartsOnTheSharedControlPointAndAnnouncesItsSixServices) {
  DISPLAY_OR_SKIP();
  PRIVATE_NETWORK_OR_SKIP();
  QTemporaryDir dir;
  QString udn;
  const QString root = RoadDirectory(dir, &udn);
  ASSERT_FALSE(root.isEmpty());
  const bool haveDiscover =
      !Output(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v gssdp-discover")}, 10)
           .isEmpty();
  const char* const kServices[] = {"MonitorConfiguration", "RemoteUIConfiguration", "VideoInput",
                                   "AudioInput",           "StreamControl",         "DecoderConfiguration"};
  QStringList heard = {udn};
  for (const char* type : kServices)
    heard << QStringLiteral("urn:schemas-varno-com:service:%1:1").arg(QLatin1String(type));
  QString listed;
  const ConsoleResult run = RunConsole(
      QStringLiteral("road"), QStringLiteral("view:shown"),
      {QStringLiteral("VARNO_UPNP_NET_CONFIG=127.0.0.1")}, root, [&] {
        // The device announces itself and its services once it runs, and again on each
        // search: the listener ends once it heard them all.
        if (haveDiscover)
          listed = OutputUntil(QStringLiteral("gssdp-discover"),
                               {QStringLiteral("-i"), QStringLiteral("lo"), QStringLiteral("-m"),
                                QStringLiteral("available"), QStringLiteral("-n"), QStringLiteral("30")},
                               heard, 20);
      });
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_FALSE(DeviceFailed(run));
  EXPECT_TRUE(run.Has(QStringLiteral("export:CleanupLeftoverFiles")));
  EXPECT_TRUE(run.Has(QStringLiteral("control-point:1 ") + udn));
  if (!haveDiscover)
    GTEST_SKIP() << "gssdp-discover is not installed (gupnp-tools): the announcements were not read";
  EXPECT_TRUE(listed.contains(udn)) << listed.toStdString();
  for (const char* type : kServices) {
    EXPECT_TRUE(
        listed.contains(QStringLiteral("urn:schemas-varno-com:service:%1:1").arg(QLatin1String(type))))
        << type << "\n"
        << listed.toStdString();
  }
}

// A new configuration ends the console through its whole shut-down with 10; a software update
// ends it at once with 20, the last login gone, no shut-down run.
TEST(ConsoleRoad, TheRunningDeviceEndsTheConsoleForANewConfigurationOrAnUpdate) {
  DISPLAY_OR_SKIP();
  PRIVATE_NETWORK_OR_SKIP();
  // Each console in a directory and on a network of its own, side by side.
  QTemporaryDir reloadDir;
  QTemporaryDir updateDir;
  QString udn;
  const QString reloadRoot = RoadDirectory(reloadDir, &udn);
  const QString root = RoadDirectory(updateDir, &udn);
  ASSERT_FALSE(reloadRoot.isEmpty());
  ASSERT_FALSE(root.isEmpty());
  const QStringList env = {QStringLiteral("VARNO_UPNP_NET_CONFIG=127.0.0.1")};

  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Packages/ViewServices")));
  QFile lastLogin(root + QStringLiteral("/Packages/ViewServices/lastlogin.xml"));
  ASSERT_TRUE(lastLogin.open(QIODevice::WriteOnly));
  lastLogin.close();
  const auto onItsOwnNetwork = [&env](const QString& scenario, const QString& dir) {
    return [scenario, dir, &env] {
      if (!zttest::EnterPrivateNetwork()) {
        ADD_FAILURE() << "no network namespace for " << scenario.toStdString();
        return ConsoleResult();
      }
      return RunConsole(scenario, QString(), env, dir);
    };
  };
  const std::vector<ConsoleResult> runs =
      SideBySide({onItsOwnNetwork(QStringLiteral("device-reload"), reloadRoot),
                  onItsOwnNetwork(QStringLiteral("device-update"), root)});
  const ConsoleResult& reload = runs[0];
  const ConsoleResult& update = runs[1];
  {
    SCOPED_TRACE(reload.trace.join(QLatin1Char('\n')).toStdString() + "\n" + reload.output.toStdString());
    ASSERT_FALSE(reload.crashed);
    EXPECT_FALSE(DeviceFailed(reload));
    EXPECT_TRUE(reload.Has(QStringLiteral("host:reload")));
    EXPECT_EQ(reload.exitCode, 10);
    EXPECT_TRUE(reload.Has(QStringLiteral("view:widget-deleted")));
    EXPECT_TRUE(reload.Has(QStringLiteral("dm:LogoutUser login-1")));
    EXPECT_TRUE(reload.Has(QStringLiteral("dm:Stop")));
  }

  SCOPED_TRACE(update.trace.join(QLatin1Char('\n')).toStdString() + "\n" + update.output.toStdString());
  ASSERT_FALSE(update.crashed);
  EXPECT_TRUE(update.Has(QStringLiteral("host:update")));
  EXPECT_EQ(update.exitCode, 20);
  EXPECT_FALSE(update.HasPrefix(QStringLiteral("dm:LogoutUser")));
  EXPECT_FALSE(update.Has(QStringLiteral("dm:Stop")));
  EXPECT_FALSE(lastLogin.exists());
}

// "ar" exactly lays the main widget out right to left.
TEST(ConsoleRun, ArabicLaysTheMainWidgetOutRightToLeft) {
  DISPLAY_OR_SKIP();
  const std::vector<ConsoleResult> runs =
      SideBySide({[] { return RunConsole(QStringLiteral("language ar"), QStringLiteral("view:shown")); },
                  [] { return RunConsole(QStringLiteral("language AR"), QStringLiteral("view:shown")); }});
  const ConsoleResult& ar = runs[0];
  const ConsoleResult& upper = runs[1];
  EXPECT_TRUE(ar.Has(QStringLiteral("view:direction 1"))) << ar.trace.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(upper.Has(QStringLiteral("view:direction 0")));
}

// The style named in the preferences: "DUI Style" installs the console style through its plug-in
// (pale window colours, the large bold font asked for, framed labels); any other name is Qt's.
TEST(ConsoleRun, TheDUIStyleIsInstalledThroughItsPlugin) {
  DISPLAY_OR_SKIP();
  const auto styled = [](const char* style) {
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/script");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return ConsoleResult();
    file.write(QByteArray("preference StyleName ") + style + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return RunConsole(QStringLiteral("style-probe"), QString(),
                      {QStringLiteral("GUIENGINE_SCRIPT=") + script});
  };
  const std::vector<ConsoleResult> runs =
      SideBySide({[&] { return styled("DUI Style"); }, [&] { return styled("Fusion"); }});
  const ConsoleResult& dui = runs[0];
  const ConsoleResult& fusion = runs[1];
  SCOPED_TRACE(dui.trace.join(QLatin1Char('\n')).toStdString() + "\n" + dui.output.toStdString());
  EXPECT_EQ(dui.exitCode, 7);
  EXPECT_TRUE(dui.Has(QStringLiteral("view:palette #fffafa #fffafa #fffafa #fffafa #fffafa")));
  // Qt's values, spelled out: this program links no widgets. Bold is 700; a box is 1, raised 32.
  EXPECT_TRUE(dui.Has(QStringLiteral("view:font Univers Condensed 12 700")));
  EXPECT_TRUE(dui.Has(QStringLiteral("view:label 1 32")));
  EXPECT_EQ(fusion.exitCode, 7);
  EXPECT_FALSE(fusion.Has(QStringLiteral("view:palette #fffafa #fffafa #fffafa #fffafa #fffafa")));
  // The console asks for the family and size itself; only the style makes it bold.
  EXPECT_FALSE(fusion.Has(QStringLiteral("view:font Univers Condensed 12 700")));
  EXPECT_TRUE(fusion.HasPrefix(QStringLiteral("view:label 0 ")));
}

// The recorder model gets no crash handler, every other model does.
TEST(ConsoleRun, RecorderModelInstallsNoCrashHandler) {
  DISPLAY_OR_SKIP();
  const std::vector<ConsoleResult> runs =
      SideBySide({[] {
                    return RunConsole(QStringLiteral("login-abandon"), QString(),
                                      {QStringLiteral("VARNO_PRODUCT=RDX2200")});
                  },
                  [] {
                    return RunConsole(QStringLiteral("login-abandon"), QString(),
                                      {QStringLiteral("VARNO_PRODUCT=EXN610R")});
                  }});
  const ConsoleResult& recorder = runs[0];
  const ConsoleResult& console = runs[1];
  EXPECT_TRUE(recorder.Has(QStringLiteral("crash-handler:0")))
      << recorder.trace.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(console.Has(QStringLiteral("crash-handler:1")));
}

// The installed main view in the console: a board on each of the first two screens, each window
// with its stacked widget and black tab widget; the services, then the view services the description
// names, in its order; the description's sounds; the configured web-API base reaches the proxies.
TEST(ConsoleRun, TheMainViewShowsABoardOnEachScreen) {
  DISPLAY_OR_SKIP();
  const ConsoleResult run = RunConsole(
      QStringLiteral("main-view"), QStringLiteral("host:shown"),
      {QStringLiteral("ZT_CONSOLE_VIEW_DUMP=1"), QStringLiteral("VARNO_WEB_API_BASE=http://webapi.test")},
      QStringLiteral(ZT_CONSOLE_VIEW_DEVICE_DIR));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 7);
  ASSERT_TRUE(run.Has(QStringLiteral("host:shown")));
  EXPECT_TRUE(run.Has(QStringLiteral("window:MainWindow screen:0 stack:1 tab:1")));
  // The shared display has two screens; a second board needs the second.
  EXPECT_TRUE(run.Has(QStringLiteral("window:MainWindow2 screen:1 stack:1 tab:1")));
  EXPECT_FALSE(run.HasPrefix(QStringLiteral("view:")));
  // The catalogue lists VSrvA, VSrvB, VSrvC; the description names VSrvC, VSrvA and not VSrvB.
  QStringList inits;
  for (const QString& line : run.trace) {
    if (line.startsWith(QLatin1String("srv:Initialize")) || line.startsWith(QLatin1String("vs:Initialize")))
      inits << line;
  }
  EXPECT_EQ(
      inits.join(QLatin1Char(',')).toStdString(),
      "srv:Initialize SrvA MainWindow,vs:Initialize VSrvC MainWindow -,vs:Initialize VSrvA MainWindow -");
  EXPECT_TRUE(run.Has(QStringLiteral("sounds:alarm.wav|online.wav|offline.wav")));
  EXPECT_TRUE(run.Has(QStringLiteral("web-api:http://webapi.test/api/Varno/1")));
}

// SIGTERM in the event loop closes the installed main view as its window's close does: the
// workspaces are told the main window goes (where they save what their tiles show) while the user
// is still logged in, before the shut-down's logout.
TEST(ConsoleRun, AnOrderlyStopClosesTheMainViewBeforeTheLogout) {
  DISPLAY_OR_SKIP();
  const ConsoleResult run =
      RunConsole(QStringLiteral("main-view"), QStringLiteral("host:shown"),
                 {QStringLiteral("ZT_CONSOLE_VIEW_DUMP=1")}, QStringLiteral(ZT_CONSOLE_VIEW_DEVICE_DIR));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 7);
  const int exited = run.Index(QStringLiteral("ws:ExitMainWindow"));
  const int logout = run.Index(QStringLiteral("dm:LogoutUser login-1"));
  EXPECT_GT(exited, run.Index(QStringLiteral("host:shown")));
  EXPECT_GE(logout, 0);
  EXPECT_LT(exited, logout);
  // The main window closed; the second screen's board, and any other window, went off the screens
  // with it, not seconds later, once the pauses for the services had passed.
  EXPECT_TRUE(run.Has(QStringLiteral("dm:shown at the logout:")))
      << run.trace.filter(QStringLiteral("dm:shown")).join(QLatin1Char('\n')).toStdString();
}

// The monitor identify windows on the console with its two boards: one in the middle of each
// screen with that monitor's text, and both hidden again.
TEST(ConsoleRun, TheMonitorIdentifyWindowsShowOnBothScreensAndHideAgain) {
  DISPLAY_OR_SKIP();
  const ConsoleResult run =
      RunConsole(QStringLiteral("identify"), QString(), {QStringLiteral("ZT_CONSOLE_VIEW_DUMP=1")},
                 QStringLiteral(ZT_CONSOLE_VIEW_DEVICE_DIR));
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_TRUE(run.Has(QStringLiteral("identify:0 screen:0 label:Monitor 1 centred:1")));
  EXPECT_TRUE(run.Has(QStringLiteral("identify:1 screen:1 label:Monitor 2 centred:1")));
  EXPECT_TRUE(run.Has(QStringLiteral("identify:hidden 0")));
  EXPECT_TRUE(run.Has(QStringLiteral("host:done")));
}

// A base that is no URL leaves the default.
TEST(ConsoleRun, AWebApiBaseThatIsNoUrlLeavesTheDefault) {
  DISPLAY_OR_SKIP();
  const ConsoleResult run = RunConsole(QStringLiteral("login-abandon"), QString(),
                                       {QStringLiteral("VARNO_WEB_API_BASE=webapi.test")});
  EXPECT_TRUE(run.Has(QStringLiteral("web-api:http://api.varno.com/api/Varno/1")))
      << run.trace.join(QLatin1Char('\n')).toStdString();
}

// The console's own message box and information bar, made at start-up: a message is confirmed
// with F3 through the control socket and the focus goes back to the widget that asked; the bar
// shows the toolbar's hints of the user's language (en) above the bottom of screen 0.
bool AskHost(const QString& socketPath, const QByteArray& line, QByteArray* answer) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray path = socketPath.toLocal8Bit();
  if (path.size() >= static_cast<int>(sizeof(addr.sun_path))) {
    ::close(fd);
    return false;
  }
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  const QByteArray out = line + '\n';
  ok = ok && ::write(fd, out.constData(), static_cast<size_t>(out.size())) == out.size();
  // One answer line, awaited at most 5 s.
  for (int i = 0; ok && i < 250 && !answer->endsWith('\n'); ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n <= 0) break;
    answer->append(buf, static_cast<int>(n));
  }
  ::close(fd);
  return ok && answer->endsWith('\n');
}

TEST(ConsoleRun, TheMessageBoxTakesF3AndTheInformationBarShowsTheToolbarHints) {
  DISPLAY_OR_SKIP();
  QTemporaryDir dir;
  const QString socketPath = dir.path() + QStringLiteral("/ctl");
  const QString tracePath = dir.path() + QStringLiteral("/trace");
  std::future<ConsoleResult> running = std::async(std::launch::async, [&] {
    return RunConsole(
        QStringLiteral("message-box"), QString(),
        {QStringLiteral("GUIENGINE_CONTROL=") + socketPath, QStringLiteral("ZT_CONSOLE_TRACE=") + tracePath});
  });
  // Bounded: the console's start-up fits many times over on a loaded machine.
  QString up;
  QElapsedTimer clock;
  clock.start();
  while (up.isEmpty() && clock.elapsed() < 60000) {
    for (const QString& line : ReadTrace(tracePath))
      if (line.startsWith(QLatin1String("msgbox:up"))) up = line;
    if (up.isEmpty()) QThread::msleep(20);
  }
  QByteArray answer;
  if (!up.isEmpty()) {
    EXPECT_TRUE(AskHost(socketPath, QByteArray("key ") + QByteArray::number(0x01000032) + " 0", &answer));
  }
  ConsoleResult run = running.get();
  run.trace = ReadTrace(tracePath);
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  // F3 is the OK button's, which has the focus while the box waits.
  EXPECT_EQ(up, QStringLiteral("msgbox:up okButton"));
  EXPECT_EQ(answer.trimmed(), QByteArray("ok"));
  EXPECT_TRUE(run.Has(QStringLiteral("msgbox:closed focus:asker")));
  // Six hints of the English toolbar template, 105 pixels (display type 1, no overscan) above the
  // bottom of screen 0, centred on it.
  EXPECT_TRUE(run.Has(QStringLiteral("infobar:hints:6 gap:105 centred:1")));
  EXPECT_TRUE(run.Has(QStringLiteral("host:done")));
}

// One connection to the console's control socket for a run of commands: the socket serves one
// client at a time and refuses another until it has seen the last one go.
class HostControl {
 public:
  explicit HostControl(const QString& socketPath) : m_path(socketPath.toLocal8Bit()) {}
  ~HostControl() {
    if (m_fd >= 0) ::close(m_fd);
  }
  HostControl(const HostControl&) = delete;
  HostControl& operator=(const HostControl&) = delete;

  /// The answer line to `line` (without its end); empty when the console gave none within 5 s.
  QByteArray Ask(const QByteArray& line) {
    if (m_fd < 0 && !Connect()) return QByteArray();
    const QByteArray out = line + '\n';
    if (::write(m_fd, out.constData(), static_cast<size_t>(out.size())) != out.size()) return QByteArray();
    QByteArray answer;
    for (int i = 0; i < 250 && !answer.endsWith('\n'); ++i) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char c = 0;
      if (::read(m_fd, &c, 1) != 1) break;
      answer.append(c);
    }
    return answer.endsWith('\n') ? answer.trimmed() : QByteArray();
  }

 private:
  bool Connect() {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (m_path.size() >= static_cast<int>(sizeof(addr.sun_path))) return false;
    std::memcpy(addr.sun_path, m_path.constData(), static_cast<size_t>(m_path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) return true;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    return false;
  }

  QByteArray m_path;
  int m_fd = -1;
};

// The monitor-wall creator on the console, by the operator's keys through the control socket: it
// lists the monitors only; a change of an entry (Space on its check box) opens the types; Return on
// one places its picture at the top left of the map; the arrow keys move the picture placed last
// and stop at the map's edges, the earlier picture staying where it was. A picture of the dialog
// is written for a person.
TEST(ConsoleRun, TheMonitorWallCreatorPlacesMonitorPicturesThatTheArrowKeysMoveOnItsMap) {
  DISPLAY_OR_SKIP();
  QTemporaryDir dir;
  const QString socketPath = dir.path() + QStringLiteral("/ctl");
  const QString tracePath = dir.path() + QStringLiteral("/trace");
  const QString png = QStringLiteral(ZT_CONSOLE_PNG_DIR "/console-monitor-wall.png");
  QFile::remove(png);
  std::future<ConsoleResult> running = std::async(std::launch::async, [&] {
    return RunConsole(
        QStringLiteral("monitor-wall"), QString(),
        {QStringLiteral("GUIENGINE_CONTROL=") + socketPath, QStringLiteral("ZT_CONSOLE_TRACE=") + tracePath});
  });
  // Each step's keys, then the line the console writes once they took effect; a line is looked for
  // after the one the step before found.
  const struct Step {
    std::vector<int> keys;
    const char* line;
  } steps[] = {
      {{}, "monwall:list Wall left,Wall right"},
      {{}, "monwall:focus monListView"},
      {{Qt::Key_Space}, "monwall:focus monTypeList"},
      {{Qt::Key_Down, Qt::Key_Return}, "monwall:cover 0-0,0-0"},
      {{}, "monwall:focus mwCell"},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, "monwall:cover 2-2,1-1"},
      {{Qt::Key_Tab}, "monwall:focus monListView"},
      {{Qt::Key_Down, Qt::Key_Space}, "monwall:focus monTypeList"},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "monwall:cover 2-2,1-1;0-3,0-3"},
      {{}, "monwall:focus mwCell"},
      // Four cells wide: its right edge stops at the map's last column.
      {std::vector<int>(14, Qt::Key_Right), "monwall:cover 2-2,1-1;0-3,11-14"},
      // Not above the first row.
      {{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Left}, "monwall:cover 2-2,1-1;0-3,10-13"},
  };
  HostControl control(socketPath);
  int at = -1;
  bool reached = true;
  for (const Step& step : steps) {
    for (const int key : step.keys)
      EXPECT_EQ(control.Ask(QByteArray("key ") + QByteArray::number(key) + " 0"), QByteArray("ok"))
          << step.line;
    // Bounded: a key's effect, or the console's start-up for the first line.
    int found = -1;
    QElapsedTimer clock;
    clock.start();
    while (found < 0 && clock.elapsed() < 60000) {
      const QStringList trace = ReadTrace(tracePath);
      for (int i = at + 1; i < trace.size() && found < 0; ++i)
        if (trace[i] == QLatin1String(step.line)) found = i;
      if (found < 0) QThread::msleep(20);
    }
    if (found < 0) {
      ADD_FAILURE() << "not seen: " << step.line;
      reached = false;
      break;
    }
    at = found;
  }
  EXPECT_EQ(control.Ask("quit 0"), QByteArray("ok"));
  ConsoleResult run = running.get();
  run.trace = ReadTrace(tracePath);
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_FALSE(run.crashed);
  EXPECT_TRUE(reached);
  EXPECT_EQ(run.exitCode, 7);
  EXPECT_TRUE(QFile::exists(png));
}

// The toolbar on the console for users of the fixture rights table: its wiring hides exactly the
// buttons and labels that the user's rights refuse (besides those hidden on every console), and
// the key lights of the main page and of the cameras page, reached with F1, follow the same rights
// on the recording input-device manager.
TEST(ConsoleRun, TheToolbarHidesWhatTheUsersRightsRefuseAndLightsTheKeysThatAreLeft) {
  DISPLAY_OR_SKIP();
  const QString relayArray =
      QStringLiteral("urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay");
  const QString enterMenu = QStringLiteral("urn:schemas-varno-com#action#Camera#MenuControl#EnterMenu");
  const QString cfgGet =
      QStringLiteral("urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgGet");
  const QString search = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback");
  // Hidden whatever the rights, with their labels.
  const QStringList always = {QStringLiteral("DisplayLogsBtn"),      QStringLiteral("DisplayMapsBtn"),
                              QStringLiteral("ExportBtn"),           QStringLiteral("exportVideoLabel"),
                              QStringLiteral("dspMapsLabel"),        QStringLiteral("keyboardConfigBtn"),
                              QStringLiteral("keyboardConfigLabel"), QStringLiteral("logsLabel"),
                              QStringLiteral("presetsBtn"),          QStringLiteral("presetsLabel"),
                              QStringLiteral("recordVideoAudioBtn"), QStringLiteral("recordVideoAudioLabel"),
                              QStringLiteral("thermalBtn"),          QStringLiteral("thermalLabel")};
  // Refused to both users below.
  const QStringList neither = {QStringLiteral("captureStillBtn"),
                               QStringLiteral("captureStillLabel"),
                               QStringLiteral("focusBtn"),
                               QStringLiteral("focusLabel"),
                               QStringLiteral("irisBtn"),
                               QStringLiteral("irisLabel"),
                               QStringLiteral("monitorConfigBtn"),
                               QStringLiteral("monitorConfigLabel"),
                               QStringLiteral("monitorWallConfigBtn"),
                               QStringLiteral("monitorWallConfigLabel"),
                               QStringLiteral("monitorResolutionBtn"),
                               QStringLiteral("ptzProgramsBtn"),
                               QStringLiteral("ptzProgramsLabel"),
                               QStringLiteral("runMacrosBtn"),
                               QStringLiteral("runMacrosLabel"),
                               QStringLiteral("sysLogBtn"),
                               QStringLiteral("sysLogLabel")};
  const struct User {
    const char* what;
    QStringList grants;
    QStringList refused;  // besides `always` and `neither`
    const char* mainLights;
    const char* cameraLights;
  } users[] = {
      {"search only",
       {search},
       {QStringLiteral("ActionsBtn"), QStringLiteral("ActionsLabel"), QStringLiteral("CamSettingsBtn"),
        QStringLiteral("SetupBtn"), QStringLiteral("camMenuBtn"), QStringLiteral("camMenuLabel"),
        QStringLiteral("camPropertiesBtn"), QStringLiteral("camPropertiesLabel"), QStringLiteral("relayBtn"),
        QStringLiteral("relayLabel"), QStringLiteral("settingsLabel"), QStringLiteral("setupLabel"),
        QStringLiteral("systemConfigBtn"), QStringLiteral("systemConfigLabel")},
       "6,0,2,0",
       "6,0,2,1"},
      {"relays, camera menus and the configuration read",
       {relayArray, enterMenu, cfgGet},
       {QStringLiteral("CtrlSearchBtn"), QStringLiteral("EnhancedSearchBtn"),
        QStringLiteral("EnhancedSearchLabel"), QStringLiteral("QuickSearchBtn"),
        QStringLiteral("QuickSearchLabel"), QStringLiteral("searchLabel")},
       "6,3,0,1",
       "6,3,2,1"},
  };
  std::vector<std::function<ConsoleResult()>> runs;
  std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  for (const User& u : users) {
    dirs.push_back(std::make_unique<QTemporaryDir>());
    const QString script = dirs.back()->path() + QStringLiteral("/script");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& g : u.grants) file.write(QStringLiteral("grant login-1 %1\n").arg(g).toUtf8());
    file.close();
    // The engine reads only a script its owner alone may read.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    runs.emplace_back([script] {
      return RunConsole(QStringLiteral("toolbar-rights"), QString(),
                        {QStringLiteral("GUIENGINE_SCRIPT=") + script},
                        QStringLiteral(ZT_CONSOLE_VIEW_DEVICE_DIR));
    });
  }
  const std::vector<ConsoleResult> results = SideBySide(runs);
  ASSERT_EQ(results.size(), std::size(users));
  for (std::size_t i = 0; i < results.size() && i < std::size(users); ++i) {
    const User& u = users[i];
    const ConsoleResult& run = results[i];
    SCOPED_TRACE(std::string(u.what) + "\n" + run.trace.join(QLatin1Char('\n')).toStdString() + "\n" +
                 run.output.toStdString());
    ASSERT_FALSE(run.crashed);
    ASSERT_TRUE(run.Has(QStringLiteral("host:done")));
    QStringList hidden = always + neither + u.refused;
    hidden.sort();
    EXPECT_TRUE(run.Has(QStringLiteral("toolbar:hidden ") + hidden.join(QLatin1Char(','))));
    // Each page's lights: the last colour each soft key got between the lines before and after
    // the page's step ("-" for none).
    const auto lights = [&run](const QString& from, const QString& until) {
      QStringList colours(4, QStringLiteral("-"));
      const int end = run.Index(until);
      for (int k = run.Index(from); k >= 0 && k < end; ++k)
        for (int f = 0; f < 4; ++f) {
          const QString prefix = QStringLiteral("hid:SetLightOn %1 ").arg(Qt::Key_F1 + f, 0, 16);
          if (run.trace[k].startsWith(prefix)) colours[f] = run.trace[k].mid(prefix.size());
        }
      return colours.join(QLatin1Char(','));
    };
    EXPECT_EQ(lights(QStringLiteral("toolbar:shown"), QStringLiteral("toolbar:page 0")),
              QLatin1String(u.mainLights));
    EXPECT_EQ(lights(QStringLiteral("toolbar:page 0"), QStringLiteral("toolbar:page 1")),
              QLatin1String(u.cameraLights));
  }
}

}  // namespace
