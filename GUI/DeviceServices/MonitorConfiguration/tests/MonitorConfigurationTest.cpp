// MonitorConfigurationTest.cpp: the monitor configuration service on a device of the device runtime,
// its actions dispatched from a thread standing in for the UPnP SDK's to the real main window, which
// applies them on the GUI thread: the events it receives, the readings it answers, the wait for the
// active channel and the refusals.
#include "ActiveChannelPoll.h"
#include "DUIMainWindowPlugin.h"
#include "HostTestSupport.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainWindow.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/RemoteUiMonitor.h"
#include "System/Utility.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Event = CRemoteUiMonitor;
using Arguments = zttest::ServiceRequest::Arguments;

mainviewtest::Answers g_answers;

constexpr const char* kUdn = "uuid:console-device";
constexpr const char* kFriendlyName = "Name of uuid:console-device";
constexpr const char* kType = "urn:schemas-varno-com:service:MonitorConfiguration:1";
constexpr const char* kMonitor1 = "urn:varno-com:serviceId:MonitorConfiguration-1";
constexpr const char* kMonitor2 = "urn:varno-com:serviceId:MonitorConfiguration-2";
// A monitor the console does not have: the main window's getters fail for its index 2.
constexpr const char* kMonitor3 = "urn:varno-com:serviceId:MonitorConfiguration-3";
constexpr const char* kNoNumber = "urn:varno-com:serviceId:MonitorConfiguration";
constexpr const char* kOtherType = "urn:varno-com:serviceId:VideoInput-1";

/// One event as the main window received it, before it applied it.
struct Seen {
  int action = -1;
  int board = -1;
  int channel = -1;
  bool focus = false;
  int layout = -1;
  int volume = -1;
  QString text;
  QString x;
  QString y;
  QString direction;
  QString user;
  QString ucn;
  std::string config;  // the XML form of the configuration it carries, "" for none
};

/// The event's fields in one line: action, board, channel, focus, layout, volume, then its texts.
std::string Describe(const Seen& s) {
  const auto text = [](const QString& t) { return "[" + t.toStdString() + "]"; };
  return "a" + std::to_string(s.action) + " b" + std::to_string(s.board) + " c" + std::to_string(s.channel) +
         " f" + std::to_string(int(s.focus)) + " l" + std::to_string(s.layout) + " v" +
         std::to_string(s.volume) + " t" + text(s.text) + " x" + text(s.x) + " y" + text(s.y) + " d" +
         text(s.direction);
}

/// Notes each remote-UI event delivered to the main window and lets it through.
class EventLog : public QObject {
 public:
  std::vector<Seen> Take() {
    QMutexLocker lock(&m_mutex);
    std::vector<Seen> out;
    out.swap(m_seen);
    return out;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != Event::kType) return QObject::eventFilter(watched, e);
    auto* event = static_cast<Event*>(e);
    Seen s;
    s.action = event->GetAction();
    event->GetActiveChannel(s.board, s.channel, s.focus);
    s.layout = event->GetLayout();
    s.volume = event->GetVolume();
    s.text = event->GetDisplayTx();
    s.x = event->GetShiftZoomX();
    s.y = event->GetShiftZoomY();
    s.direction = event->GetZoomDirection();
    s.user = event->GetUserID();
    s.ucn = event->GetUCN();
    if (event->GetMonitorConfig() != nullptr) event->GetMonitorConfig()->ToStr("monitorConfig", s.config);
    if (event->GetChannelConfig() != nullptr) event->GetChannelConfig()->ToStr("channelConfig", s.config);
    QMutexLocker lock(&m_mutex);
    m_seen.push_back(s);
    return false;
  }

 private:
  QMutex m_mutex;
  std::vector<Seen> m_seen;
};

/// The process's console: a device directory made current, the device with one monitor
/// configuration service per id, and, once asked for, the main window on the main view's recording
/// neighbours with an event log on it. Each ctest case runs in a process of its own.
struct Console {
  std::unique_ptr<hosttest::HostDir> dir;  // removed at the process's exit
  ZentorrDevice* device = nullptr;
  IZtPlugin* plugin = nullptr;
  IDUIMainWindow* window = nullptr;
  EventLog log;
};
Console g_console;

void MakeDevice() {
  if (g_console.device != nullptr) return;
  g_console.dir = std::make_unique<hosttest::HostDir>("");
  ASSERT_TRUE(g_console.dir->Ok());
  std::string services;
  for (const char* id : {kMonitor1, kMonitor2, kMonitor3, kNoNumber, kOtherType})
    services += hosttest::Service(kType, id);
  const std::string path = g_console.dir->Write(
      "Public/Device.xml",
      hosttest::Description(hosttest::Device("urn:schemas-varno-com:device:Console:1", kUdn, services)));
  g_console.device = new ZentorrDevice();
  g_console.device->Create(path.c_str(), nullptr);
  for (const char* id : {kMonitor1, kMonitor2, kMonitor3, kNoNumber, kOtherType}) {
    ZentorrService* service = g_console.device->GetService(id, 0, 0);
    ASSERT_NE(service, nullptr) << "the plug-in was not loaded by its type";
    service->Start();
    service->Release(-1);
  }
}

/// The main window loaded in the device directory, which holds its files too.
void MakeWindow(bool devicesLoaded) {
  MakeDevice();
  if (g_console.window != nullptr) return;
  const QString root = QDir::currentPath();
  mainviewtest::WriteFile(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"),
                          "<MainWindow><ViewService/></MainWindow>\n");
  mainviewtest::WriteFile(root + QStringLiteral("/Public/Decoder.xml"), mainviewtest::TwoBoardDecoderXml());
  mainviewtest::WriteFile(root + QStringLiteral("/Private/DeviceTypes.xml"),
                          mainviewtest::kCameraDeviceTypes);
  CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
  CDataStore::Instance()->LoadDeviceTypes(root + QStringLiteral("/Private/DeviceTypes.xml"));
  g_answers.Set(QStringLiteral("logon operator"), 1);
  CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"));
  GenericPluginParams params("MainWindow", nullptr);
  IZtPlugin* plugin = CFactory::Instance()->CreatePlugin(&params);
  ASSERT_NE(plugin, nullptr);
  auto* main = dynamic_cast<IZtMainView*>(plugin);
  ASSERT_NE(main, nullptr);
  g_console.plugin = plugin;
  g_console.window = AsMainWindow(plugin);
  ASSERT_NE(g_console.window, nullptr);
  ASSERT_NE(main->LoadView(), nullptr);
  main->installEventFilter(&g_console.log);
  CUtility::SetRunningFlag();
  if (devicesLoaded) CUtility::SetDevicesLoadedFlag();
  QCoreApplication::processEvents();
  g_console.log.Take();
}

/// Sets the view's debug switch, which it reads from a flag file only on a periodic tick no case can
/// time. A member of the view's own class, whose type information libMainView keeps hidden: the
/// one step out of the type check.
__attribute__((no_sanitize("vptr"))) void SetDebugRemoteAll(IZtPlugin* plugin, bool on) {
  static_cast<CDUIMainWindowPlugin*>(plugin)->m_bDebugRemoteAll = on;
}

/// Runs `work` on a thread of its own while the GUI thread goes on with its events.
void OffGuiThread(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  const bool finished = mainviewtest::WaitFor([&] { return done.load(); }, 30000);
  // A worker still waiting for the GUI thread must see its events run before it can be joined.
  if (!finished) mainviewtest::WaitFor([&] { return done.load(); }, 30000);
  worker.join();
  EXPECT_TRUE(finished);
}

std::unique_ptr<zttest::ServiceRequest> Call(const char* id, const std::string& action,
                                             const Arguments& arguments = {}, const std::string& user = "") {
  auto request = std::make_unique<zttest::ServiceRequest>(kUdn, kType, id, action, arguments, user);
  OffGuiThread([&] { request->Dispatch(*g_console.device); });
  QCoreApplication::processEvents();
  return request;
}

/// The seconds an action takes.
double Timed(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ExpectEmptySuccess(zttest::ServiceRequest& reply, const std::string& action) {
  EXPECT_EQ(reply.ErrorCode(), 0);
  ASSERT_TRUE(reply.HasResponse());
  EXPECT_EQ(reply.ResponseName(), action + "Response");
  EXPECT_EQ(reply.ResponseNamespace(), kType);
  EXPECT_TRUE(reply.ResponseArgumentNames().empty());
}

void ExpectRefused(zttest::ServiceRequest& reply) {
  EXPECT_FALSE(reply.HasResponse());
  EXPECT_EQ(reply.ErrorCode(), 401);
  EXPECT_EQ(reply.ErrorText(), "Invalid Action");
}

/// The main window's active channel of `board`, read on the GUI thread.
int ActiveChannel(int board) {
  int channel = -1;
  g_console.window->GetActiveChannel(board, channel);
  return channel;
}

/// A monitor configuration whose fields tell it apart from the defaults.
MonitorConfig* TestMonitorConfig(unsigned int border) {
  auto* config = new MonitorConfig();
  config->SetBorderColor(border);
  config->SetTextColor(0x112233);
  config->SetAlertTextBlinkFrequency(3);
  config->AddResolution("1920x1080");
  return config;
}

/// The children of a value object's XML form, as a caller sends them as escaped text.
std::string Children(const std::string& whole) {
  const std::string::size_type open = whole.find('>');
  const std::string::size_type close = whole.rfind("</");
  return whole.substr(open + 1, close - open - 1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  return g_answers.Get(question);
}

TEST(ActiveChannelPollTest, SleepsGrowInStepsAndStopAtTheBudget) {
  std::vector<long> sleeps;
  const long slept = monitorconfiguration::PollUntilActive(
      3, [&](long us) { sleeps.push_back(us); }, [] { return -1; });
  std::vector<long> expected;
  for (long ms = 1; ms <= 10; ++ms) expected.push_back(ms * 1000);
  for (long ms = 20; ms <= 100; ms += 10) expected.push_back(ms * 1000);
  // 595 ms so far; then 100 ms until 5 s have been slept: the last one starts at 4.995 s.
  for (int i = 0; i < 45; ++i) expected.push_back(100000);
  EXPECT_EQ(sleeps, expected);
  EXPECT_EQ(slept, 5095000);
}

TEST(ActiveChannelPollTest, EndsAtTheFirstReadingOfTheChannel) {
  const struct {
    int channel;
    std::vector<int> readings;
    std::vector<long> sleeps;
  } kCases[] = {
      {2, {2}, {1000}},
      {0, {-1, 5, 0, 0}, {1000, 2000, 3000}},
      // A reading of -1 (no channel, or the main window could not tell) is waited past.
      {1,
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1},
       {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.channel);
    std::vector<long> sleeps;
    size_t read = 0;
    monitorconfiguration::PollUntilActive(
        c.channel, [&](long us) { sleeps.push_back(us); },
        [&] { return read < c.readings.size() ? c.readings[read++] : -1; });
    EXPECT_EQ(sleeps, c.sleeps);
  }
}

/// Cases before the console has its main window: the device runs, the factory has no catalogue.
class MonitorConfigurationWithoutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (g_console.window != nullptr)
      GTEST_SKIP() << "the main window of this process exists: run the case alone";
    MakeDevice();
  }
  zttest::LogCapture capture;
};

TEST_F(MonitorConfigurationWithoutWindowTest, EveryActionIsRefusedUntilTheMainWindowExists) {
  for (const char* action : {"GetVolume", "GetNameStamping", "SetLayout", "Identify"}) {
    SCOPED_TRACE(action);
    auto reply = Call(kMonitor1, action, {{"layout", "2"}});
    ExpectRefused(*reply);
  }
}

/// Cases on a console whose device list is not loaded yet: the main window drops every event.
class MonitorConfigurationBeforeDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (CUtility::GetDevicesLoadedFlag())
      GTEST_SKIP() << "this process has loaded its devices: run the case alone";
    MakeWindow(false);
  }
  zttest::LogCapture capture;
};

TEST_F(MonitorConfigurationBeforeDevicesTest, AnEventTheMainWindowDropsIsRefusedNotAnsweredAsDone) {
  const struct {
    const char* action;
    Arguments arguments;
  } kCases[] = {
      {"SetLayout", {{"layout", "2"}}},
      {"Identify", {{"displayName", "Lobby"}}},
      {"SetVolume", {{"volume", "20"}}},
      {"Recall", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    auto reply = Call(kMonitor1, c.action, c.arguments);
    ExpectRefused(*reply);
    EXPECT_EQ(g_console.log.Take().size(), 1U);
  }
  // Refused at once: no wait for a channel that cannot become active.
  std::unique_ptr<zttest::ServiceRequest> reply;
  const double seconds = Timed([&] {
    reply = Call(kMonitor1, "SetActiveChannel", {{"activeChannel", "1"}});
  });
  ExpectRefused(*reply);
  EXPECT_LT(seconds, 1.5);
  // Readings need no event and still answer.
  EXPECT_TRUE(Call(kMonitor1, "GetVolume")->HasResponse());
}

/// Cases on a running console with its devices loaded.
class MonitorConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    MakeWindow(true);
    if (!CUtility::GetDevicesLoadedFlag())
      GTEST_SKIP() << "this process has not loaded its devices: run the case alone";
    g_console.log.Take();
  }
  void TearDown() override { QCoreApplication::processEvents(); }
  zttest::LogCapture capture;
};

TEST_F(MonitorConfigurationTest, SetsTheFirstMonitorsLayoutAndActiveChannel) {
  ExpectEmptySuccess(*Call(kMonitor1, "SetLayout", {{"layout", "3"}}), "SetLayout");
  EXPECT_EQ(Call(kMonitor1, "GetLayout")->Response("layout"), "3");
  std::unique_ptr<zttest::ServiceRequest> set;
  const double seconds = Timed([&] { set = Call(kMonitor1, "SetActiveChannel", {{"activeChannel", "2"}}); });
  ExpectEmptySuccess(*set, "SetActiveChannel");
  // Answered once the main window reports it, in the poll's first short steps.
  EXPECT_LT(seconds, 1.5);
  EXPECT_EQ(ActiveChannel(0), 2);
  auto get = Call(kMonitor1, "GetActiveChannel");
  EXPECT_EQ(get->ResponseArgumentNames(), std::vector<std::string>{"activeChannel"});
  EXPECT_EQ(get->Response("activeChannel"), "2");
  const std::vector<Seen> seen = g_console.log.Take();
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].action, Event::ZT_REMOTEUI_SETMONITORLAYOUT);
  EXPECT_EQ(seen[1].action, Event::ZT_REMOTEUI_SETACTIVECHANNEL);
  EXPECT_EQ(seen[1].channel, 2);
  EXPECT_TRUE(seen[1].focus);
}

TEST_F(MonitorConfigurationTest, AChannelThatNeverBecomesActiveIsWaitedForFiveSecondsAndStillSucceeds) {
  // Index 2 is no monitor of this console: the main window never reports a channel for it.
  std::unique_ptr<zttest::ServiceRequest> reply;
  const double seconds = Timed([&] {
    reply = Call(kMonitor3, "SetActiveChannel", {{"activeChannel", "0"}});
  });
  ExpectEmptySuccess(*reply, "SetActiveChannel");
  EXPECT_GE(seconds, 5.09);
  EXPECT_LT(seconds, 10.0);
  // A negative channel is posted and answered without the wait (-2: never the -1 the wait starts from).
  const double negative = Timed([&] {
    reply = Call(kMonitor2, "SetActiveChannel", {{"activeChannel", "-2"}});
  });
  ExpectEmptySuccess(*reply, "SetActiveChannel");
  EXPECT_LT(negative, 1.5);
  const std::vector<Seen> seen = g_console.log.Take();
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].board, 2);
  EXPECT_EQ(seen[1].board, 1);
  EXPECT_EQ(seen[1].channel, -2);
}

TEST_F(MonitorConfigurationTest, EachWriteActionPostsItsEventWithTheFieldsOfTheTable) {
  const int active = ActiveChannel(1);
  ASSERT_GE(active, 0);
  const std::string onActive = " b1 c" + std::to_string(active) + " f0";
  const std::string friendly = kFriendlyName;
  // Action, board, channel, focus, layout, volume, then the texts: display, x, y, zoom direction.
  const struct {
    const char* id;
    const char* action;
    Arguments arguments;
    std::string seen;
  } kCases[] = {
      {kMonitor2, "SetLayout", {{"layout", "4"}}, "a1 b1 c0 f0 l4 v0 t[] x[] y[] d[]"},
      // No number is 0; the leading number of a text is taken, as atoi reads it.
      {kMonitor2, "SetLayout", {{"layout", "abc"}}, "a1 b1 c0 f0 l0 v0 t[] x[] y[] d[]"},
      {kMonitor2, "SetLayout", {}, "a1 b1 c0 f0 l0 v0 t[] x[] y[] d[]"},
      // A monitor the main window does not have is still posted for its index.
      {kMonitor3, "SetLayout", {{"layout", "2"}}, "a1 b2 c0 f0 l2 v0 t[] x[] y[] d[]"},
      // The volume is the console's, whatever the monitor.
      {kMonitor2, "SetVolume", {{"volume", "12abc"}}, "a7 b0 c0 f0 l0 v12 t[] x[] y[] d[]"},
      {kMonitor3, "SetVolume", {{"volume", "35"}}, "a7 b0 c0 f0 l0 v35 t[] x[] y[] d[]"},
      {kMonitor2, "ClearAlert", {{"channelId", "3"}}, "a6 b1 c3 f0 l0 v0 t[] x[] y[] d[]"},
      {kMonitor2, "ClearAlert", {{"channelId", "abc"}}, "a6 b1 c0 f0 l0 v0 t[] x[] y[] d[]"},
      // On the active tile, without focus, the texts as received.
      {kMonitor2,
       "ShiftZoomArea",
       {{"x", "-2"}, {"y", "+3 "}},
       "a17" + onActive + " l0 v0 t[] x[-2] y[+3 ] d[]"},
      {kMonitor2, "Zoom", {{"direction", "-1"}}, "a18" + onActive + " l0 v0 t[] x[] y[] d[-1]"},
      {kMonitor2, "Recall", {}, "a23" + onActive + " l0 v0 t[] x[] y[] d[]"},
      // No active channel on a monitor the main window does not have: channel 0.
      {kMonitor3, "Zoom", {{"direction", "2"}}, "a18 b2 c0 f0 l0 v0 t[] x[] y[] d[2]"},
      {kMonitor3, "Recall", {}, "a23 b2 c0 f0 l0 v0 t[] x[] y[] d[]"},
      {kMonitor2,
       "Identify",
       {{"displayName", "Lobby \xc3\xa9"}},
       "a0 b1 c0 f0 l0 v0 t[Lobby \xc3\xa9] x[] y[] d[]"},
      // Without a name the device's friendly name is shown.
      {kMonitor2, "Identify", {{"displayName", ""}}, "a0 b1 c0 f0 l0 v0 t[" + friendly + "] x[] y[] d[]"},
      {kMonitor1, "Identify", {}, "a0 b0 c0 f0 l0 v0 t[" + friendly + "] x[] y[] d[]"},
      {kMonitor2, "ResetConfiguration", {}, "a21 b1 c0 f0 l0 v0 t[] x[] y[] d[]"},
      {kMonitor2, "SetActiveChannel", {{"activeChannel", "-1"}}, "a2 b1 c-1 f1 l0 v0 t[] x[] y[] d[]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.action);
    auto reply = Call(c.id, c.action, c.arguments);
    ExpectEmptySuccess(*reply, c.action);
    const std::vector<Seen> seen = g_console.log.Take();
    ASSERT_EQ(seen.size(), 1U);
    const Seen& s = seen.front();
    EXPECT_EQ(Describe(s), c.seen);
    EXPECT_EQ(s.config, "");
    EXPECT_TRUE(s.user.isEmpty());
    EXPECT_TRUE(s.ucn.isEmpty());
  }
}

TEST_F(MonitorConfigurationTest, AnUnverifiedUserIdNeverReachesTheEvent) {
  auto reply = Call(kMonitor2, "Identify", {{"displayName", "x"}}, "admin");
  ExpectEmptySuccess(*reply, "Identify");
  const std::vector<Seen> seen = g_console.log.Take();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_TRUE(seen[0].user.isEmpty());
  EXPECT_TRUE(seen[0].ucn.isEmpty());
}

TEST_F(MonitorConfigurationTest, DisplayAttributesAreAcceptedButAnswerTheirInitialValues) {
  const struct {
    const char* setter;
    const char* argument;
  } kSetters[] = {
      {"SetUnitName", "unitName"},
      {"SetUnitLocation", "unitLocation"},
      {"SetTextBackground", "textBackground"},
      {"SetDisplayMotionDetection", "displayMotionDetection"},
      {"SetTimeFormat", "timeFormat"},
      {"SetBorderColor", "borderColor"},
      {"SetActiveBorderColor", "activeBorderColor"},
      {"SetLanguage", "languageCode"},
      {"SetDisplayType", "displayType"},
      {"SetTimeStamping", "timeStamping"},
      {"SetNameFontSize", "nameFontSize"},
      {"SetDateTimeFontSize", "dateTimeFontSize"},
      {"SetAlertFontSize", "alertFontSize"},
      {"SetDisplayIFrameOnly", "displayIFrameOnly"},
      {"SetNameStamping", "nameStamping"},
      {"SetTextColor", "textColor"},
  };
  for (const auto& s : kSetters) {
    SCOPED_TRACE(s.setter);
    ExpectEmptySuccess(*Call(kMonitor1, s.setter, {{s.argument, "1"}}), s.setter);
  }
  EXPECT_TRUE(g_console.log.Take().empty()) << "nothing is applied";
  const struct {
    const char* getter;
    std::vector<std::string> outputs;
    const char* value;
  } kGetters[] = {
      {"GetNameStamping", {"nameStamping"}, ""},
      {"GetNameFontSize", {"nameFontSize"}, ""},
      {"GetDateTimeFontSize", {"dateTimeFontSize"}, ""},
      {"GetAlertFontSize", {"alertFontSize"}, ""},
      {"GetDisplayIFrameOnly", {"displayIFrameOnly"}, "0"},
      {"GetBorderColors", {"borderColor", "activeBorderColor"}, ""},
      {"GetTimeStamping", {"timeStamping"}, ""},
      {"GetTimeFormat", {"timeFormat"}, ""},
      {"GetLanguage", {"languageCode"}, ""},
      {"GetDisplayMotionDetection", {"displayMotionDetection"}, "0"},
      {"GetTextColors", {"textColor", "textBackground"}, ""},
      {"GetDisplayType", {"displayType"}, ""},
      {"GetUnitLocation", {"unitLocation"}, ""},
      {"GetUnitName", {"unitName"}, ""},
  };
  for (const auto& g : kGetters) {
    SCOPED_TRACE(g.getter);
    auto reply = Call(kMonitor2, g.getter);
    ASSERT_TRUE(reply->HasResponse());
    EXPECT_EQ(reply->ResponseName(), std::string(g.getter) + "Response");
    EXPECT_EQ(reply->ResponseArgumentNames(), g.outputs);
    for (const std::string& output : g.outputs) EXPECT_EQ(reply->Response(output.c_str()), g.value);
  }
}

TEST_F(MonitorConfigurationTest, ReadingsComeFromTheMainWindowAndAreEmptyWhereItReportsNone) {
  CDataStore::Instance()->SetVolume(37);
  int layout = -1;
  ASSERT_TRUE(g_console.window->GetMonitorLayout(1, layout));
  const struct {
    const char* id;
    const char* action;
    const char* output;
    std::string value;
  } kCases[] = {
      {kMonitor2, "GetActiveChannel", "activeChannel", std::to_string(ActiveChannel(1))},
      {kMonitor2, "GetLayout", "layout", std::to_string(layout)},
      {kMonitor2, "GetVolume", "volume", "37"},
      {kMonitor3, "GetActiveChannel", "activeChannel", ""},
      {kMonitor3, "GetLayout", "layout", ""},
      {kMonitor3, "GetVolume", "volume", "37"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.action);
    auto reply = Call(c.id, c.action);
    ASSERT_TRUE(reply->HasResponse());
    EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{c.output});
    EXPECT_EQ(reply->Response(c.output), c.value);
  }
}

TEST_F(MonitorConfigurationTest, ActionsAreRefusedForOtherNamesAndForIdsWithoutTheirMonitor) {
  for (const char* action : {"getVolume", "GETLAYOUT", "Setlayout", "SetActivechannel", "Zoom ", "Unknown"}) {
    SCOPED_TRACE(action);
    ExpectRefused(*Call(kMonitor1, action, {{"layout", "2"}}));
  }
  for (const char* id : {kNoNumber, kOtherType}) {
    SCOPED_TRACE(id);
    ExpectRefused(*Call(id, "GetVolume"));
    ExpectRefused(*Call(id, "SetLayout", {{"layout", "2"}}));
  }
  EXPECT_TRUE(g_console.log.Take().empty());
}

TEST_F(MonitorConfigurationTest, MonitorConfigurationAsEscapedTextOrAsElementsIsTheSameObject) {
  MonitorConfig* sent = TestMonitorConfig(0xAA0011);
  std::string whole;
  ASSERT_NE(sent->ToStr("monitorConfig", whole), 0);
  // As escaped text, then as the elements themselves.
  auto asText = Call(kMonitor1, "SetMonitorConfiguration", {{"monitorConfig", Children(whole)}});
  ExpectEmptySuccess(*asText, "SetMonitorConfiguration");
  auto asElements =
      std::make_unique<zttest::ServiceRequest>(kUdn, kType, kMonitor1, "SetMonitorConfiguration");
  asElements->request.AddRequestArgument("monitorConfig", static_cast<IXMLSerializable*>(sent));
  OffGuiThread([&] { asElements->Dispatch(*g_console.device); });
  ExpectEmptySuccess(*asElements, "SetMonitorConfiguration");
  sent->Release(-1);
  const std::vector<Seen> seen = g_console.log.Take();
  ASSERT_EQ(seen.size(), 2U);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.action, Event::ZT_REMOTEUI_SETMONITORCONFIG);
    EXPECT_EQ(s.board, 0);
    EXPECT_EQ(s.config, whole);
  }
  // The main window applied it: its reading carries the colour.
  auto get = Call(kMonitor1, "GetMonitorConfiguration");
  ASSERT_TRUE(get->HasResponse());
  EXPECT_EQ(get->ResponseArgumentNames(), std::vector<std::string>{"monitorConfig"});
  MonitorConfig read;
  ASSERT_NE(get->request.GetResponseArgument("monitorConfig", static_cast<IXMLSerializable*>(&read)), 0);
  EXPECT_EQ(read.GetBorderColor(), 0xAA0011U);
  // Text that is no configuration applies nothing.
  ExpectRefused(*Call(kMonitor1, "SetMonitorConfiguration", {{"monitorConfig", "<borderColor>"}}));
  EXPECT_TRUE(g_console.log.Take().empty());
}

TEST_F(MonitorConfigurationTest, ChannelConfigurationNamesItsChannelAndIsPostedWithTheObject) {
  MonitorChannelConfig asked;
  asked.SetChannelId(1);
  std::string whole;
  ASSERT_NE(asked.ToStr("channelConfig", whole), 0);
  auto get = Call(kMonitor1, "GetChannelConfiguration", {{"channelConfig", Children(whole)}});
  ASSERT_TRUE(get->HasResponse());
  EXPECT_EQ(get->ResponseArgumentNames(), std::vector<std::string>{"channelConfig"});
  MonitorChannelConfig read;
  ASSERT_NE(get->request.GetResponseArgument("channelConfig", static_cast<IXMLSerializable*>(&read)), 0);
  EXPECT_EQ(read.GetChannelId(), 1);
  auto set = Call(kMonitor2, "SetChannelConfiguration", {{"channelConfig", Children(whole)}});
  ExpectEmptySuccess(*set, "SetChannelConfiguration");
  const std::vector<Seen> seen = g_console.log.Take();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].action, Event::ZT_REMOTEUI_SETCHANNELCONFIG);
  EXPECT_EQ(seen[0].board, 1);
  EXPECT_EQ(seen[0].config, whole);
  // Without the object there is no channel to read or set.
  ExpectRefused(*Call(kMonitor1, "GetChannelConfiguration"));
  ExpectRefused(*Call(kMonitor1, "SetChannelConfiguration"));
}

TEST_F(MonitorConfigurationTest, ConfigurationActionsOfAServiceWithoutItsDeviceMakeNoResponse) {
  using NewService = int (*)(ZentorrDevice*, const char*, ZentorrService**);
  const NewService entry =
      hosttest::Entry<NewService>("UpnpMonitorConfiguration.so", "NewMonitorConfiguration");
  ZentorrService* service = nullptr;
  ASSERT_EQ(entry(nullptr, kType, &service), 1);
  ASSERT_NE(service, nullptr);
  service->SetServiceID(kMonitor1);
  MonitorConfig* config = TestMonitorConfig(0x010203);
  std::string whole;
  config->ToStr("monitorConfig", whole);
  config->Release(-1);
  const struct {
    const char* action;
    Arguments arguments;
  } kCases[] = {
      {"GetMonitorConfiguration", {}},
      {"SetMonitorConfiguration", {{"monitorConfig", Children(whole)}}},
      {"GetChannelConfiguration", {{"channelConfig", "<channelId>1</channelId>"}}},
      {"SetChannelConfiguration", {{"channelConfig", "<channelId>1</channelId>"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    zttest::ServiceRequest request(kUdn, kType, kMonitor1, c.action, c.arguments);
    OffGuiThread([&] { service->OnActionRequest(request.request); });
    EXPECT_FALSE(request.HasResponse());
    EXPECT_EQ(request.ErrorCode(), 0);
  }
  EXPECT_TRUE(g_console.log.Take().empty());
  // The other actions need no device.
  zttest::ServiceRequest layout(kUdn, kType, kMonitor1, "GetLayout");
  OffGuiThread([&] { service->OnActionRequest(layout.request); });
  EXPECT_TRUE(layout.HasResponse());
  service->Release(-1);
}

TEST_F(MonitorConfigurationTest, EntryChecksTheUrnAndClearsItsOutputFirst) {
  using NewService = int (*)(ZentorrDevice*, const char*, ZentorrService**);
  const NewService entry =
      hosttest::Entry<NewService>("UpnpMonitorConfiguration.so", "NewMonitorConfiguration");
  const struct {
    const char* urn;
    int result;
  } kCases[] = {
      {kType, 1},
      {"urn:schemas-varno-com:service:MonitorConfiguration:2", -15},
      {"urn:schemas-other-com:service:MonitorConfiguration:1", -13},
      {"urn:schemas-varno-com:service:VideoInput:1", -14},
      {"MonitorConfiguration", -11},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urn);
    ZentorrService* made = reinterpret_cast<ZentorrService*>(0x1);
    EXPECT_EQ(entry(g_console.device, c.urn, &made), c.result);
    if (c.result == 1) {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->GetURN(), kType);
      made->Release(-1);
    } else {
      EXPECT_EQ(made, nullptr);
    }
  }
}

TEST_F(MonitorConfigurationTest, AnEventTheGuiThreadDoesNotFinishInTimeIsStillAnsweredAsDone) {
  // The GUI thread runs no events while the action waits: the main window gives up after its
  // bounded waits, and the action answers as it would have.
  auto reply = std::make_unique<zttest::ServiceRequest>(kUdn, kType, kMonitor2, "ResetConfiguration");
  double seconds = 0;
  std::thread worker([&] { seconds = Timed([&] { reply->Dispatch(*g_console.device); }); });
  worker.join();
  ExpectEmptySuccess(*reply, "ResetConfiguration");
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 6.0);
  // Applied once the GUI thread comes back to its events.
  ASSERT_TRUE(mainviewtest::WaitFor([] { return !g_console.log.Take().empty(); }, 5000));
}

TEST_F(MonitorConfigurationTest, TheDebugLineIsWrittenOnlyWhenTheMainWindowAsksForIt) {
  static QMutex s_mutex;
  static QStringList s_lines;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        QMutexLocker lock(&s_mutex);
        s_lines.append(m);
      });
  auto linesSoFar = [] {
    QMutexLocker lock(&s_mutex);
    QStringList out;
    for (const QString& l : s_lines) {
      if (l.startsWith(QLatin1String("REMOTE_UI MonitorConfiguration"))) out.append(l);
    }
    s_lines.clear();
    return out;
  };
  Call(kMonitor2, "GetVolume");
  EXPECT_TRUE(linesSoFar().isEmpty());
  SetDebugRemoteAll(g_console.plugin, true);
  Call(kMonitor2, "GetLayout");
  SetDebugRemoteAll(g_console.plugin, false);
  qInstallMessageHandler(previous);
  const QStringList lines = linesSoFar();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(
      QLatin1String("REMOTE_UI MonitorConfiguration: [nMonitorID=1, actionName=GetLayout, userID=, UCN=] ")))
      << lines[0].toStdString();
}
