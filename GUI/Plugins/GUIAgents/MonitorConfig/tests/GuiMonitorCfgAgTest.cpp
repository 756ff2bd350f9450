// GuiMonitorCfgAgTest.cpp: the monitor configuration agent, made by the engine's factory, drives the
// bench's scripted MonitorConfiguration service on loopback for an operator logged on through the
// device manager: each operation's actions, the replies read back, the channel writes of every
// layout, the remote-UI special cases, refused access checks, the wait cursor and the device
// agent's reuse.
#include "AgentBench/AgentBench.h"
#include "AgentBench/ValueText.h"
#include "GuiTesting/GuiTestHost.h"
#include "MonitorConfigRoad.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/GuiMonitorCfgAg.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/OnlineDeviceObj.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace agenttest;

namespace {

// Created by SetUpTestSuite and deleted by TearDownTestSuite, one bench for the whole suite. It is
// null before and after, and stays null when no application can be had, so users outside the tests
// must allow for null.
AgentBench* g_bench = nullptr;
// Shared with the device manager plugin, which reads it through MonitorRoadGrant() at each check.
// SetUp puts it back to 1, so a test that refuses access does not affect the next one.
int g_grant = 1;
// Read only through FakeNow(), and only while a test has installed that as the agent's clock. Set
// it before installing the clock, since a default QDateTime is invalid.
QDateTime g_now;
QDateTime FakeNow() { return g_now; }

}  // namespace

// C linkage keeps the name unmangled and default visibility keeps the symbol exportable, so it can
// be found by its plain name. It answers null rather than a dangling pointer once the bench is
// gone.
extern "C" __attribute__((visibility("default"))) ZentorrControlPoint* GuiAgentBenchControlPoint() {
  return g_bench != nullptr ? g_bench->ControlPoint() : nullptr;
}
// RoadDM finds this with dlsym under the name in kMonitorRoadGrant, so the two names must stay
// equal. If the lookup fails, RoadDM refuses each check, and the tests that expect success fail.
extern "C" __attribute__((visibility("default"))) int MonitorRoadGrant() { return g_grant; }

namespace {

// The two parents registered with the data store. The parent's UDN decides whether a monitor
// counts as hanging off a decoder or a remote UI; any other UDN, such as "uuid:gone", finds no
// parent at all.
const QString kDecoderUdn = QStringLiteral("uuid:road-decoder");
const QString kConsoleUdn = QStringLiteral("uuid:road-console");
// The access tokens expected from the agent: kGet for operations that only read, kSet for those
// that change something on the monitor, including RestoreDefaults, which also reads.
const char* const kGet = "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#GetConfiguration";
const char* const kSet = "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#SetConfiguration";

// The channel id an argument's XML names ("" when none).
std::string ChannelIdOf(const std::string& raw) {
  // Plain text search, enough for the bench's XML. In "<channelId>5</channelId>" the tag is found
  // at 0 and is 11 long, the next '<' is at 12, so one character, "5", is returned.
  const std::string open = "<channelId>";
  const std::string::size_type at = raw.find(open);
  if (at == std::string::npos) return std::string();
  return raw.substr(at + open.size(), raw.find('<', at + open.size()) - at - open.size());
}

// Factory, data store, logon and bench live for the whole suite; the agent instance, the monitor
// and the ping script are new for each test. What a test changes in the shared part, such as the
// console's model name, stays changed for the tests after it.
class GuiMonitorCfgAgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without an application nothing below is set up and g_bench stays null; SetUp then skips each
    // test.
    if (!GuiTestHost::EnsureApp()) return;
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MONITOR_ROAD_CATALOGUE)));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES)));
    g_bench = new AgentBench();
    ASSERT_TRUE(g_bench->Start()) << g_bench->error;
    // Needs the catalogue loaded above, because the device manager plugin answers the logon: it
    // turns "operator" into the id "op-7" and ignores the password.
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("any")));
    // The console and decoder the monitors hang off.
    ZtStringMap model;
    // A starting model name that no table row uses. Rows with the console as parent set their own
    // model first, so they do not depend on this one or on the row before.
    model.insert(QStringLiteral("SYS_UpnpModelName"), QStringLiteral("TQ9999"));
    auto* console = new COnlineDeviceObj(kConsoleUdn, QString(), model, ZtStringMap());
    console->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:RemoteUI:1"));
    console->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, console);
    auto* decoder = new COnlineDecoderDeviceObj(kDecoderUdn, QString(), ZtStringMap(), ZtStringMap());
    decoder->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Decoder:1"));
    decoder->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, decoder);
  }
  static void TearDownTestSuite() {
    CDataStore::Instance()->Logout();
    delete g_bench;
    // Cleared before the plugins are unloaded, so that a call to GuiAgentBenchControlPoint()
    // during the unload gets null and not the deleted bench's control point.
    g_bench = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  void SetUp() override {
    // Must come before the check of g_bench: with no application the bench is null by design, and
    // the test should be skipped, not failed.
    GUI_APP_OR_SKIP();
    ASSERT_NE(g_bench, nullptr);
    // The board is one object for the process. Replies scripted by an earlier test would otherwise
    // answer this one, and TakeActions, whose count starts at 0, relies on the records starting
    // empty.
    ScriptBoard::Instance().Clear();
    g_grant = 1;
    // The echo program: one line per run, always a reply.
    m_pings = m_dir.Path() + "/pings";
    const std::string script = m_dir.Path() + "/ping";
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    // That matters because a script still open for writing may be refused when it is run.
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << m_pings << "'\nexit 0\n";
    // A file made by ofstream has no execute permission, and the script could not be started
    // without it.
    chmod(script.c_str(), 0700);
    // Kept in a member so that the character pointer handed over on the next line stays valid for
    // the whole test.
    m_script = script;
    ZtGuiAgentBase::SetPingProgramForTesting(m_script.c_str());
    // The plugin is made per request, so each test has an agent with no device bound and no device
    // agent cached. TearDown gives the reference back.
    m_plugin = CFactory::Instance()->GetPlugin(STR_MONITORCFG_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    // The agent's own class, whose type information the test links under the type check.
    m_agent = static_cast<CGuiMonitorCfgAg*>(m_plugin);
    m_monitor.reset(NewMonitor(kDecoderUdn));
    // Drops the events recorded while setting up, so that a test sees only the checks and fetches
    // it caused itself.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // The clock and the ping program are set for the class, not for one agent, and would outlast
    // this test. The ping path also points into m_dir, which is removed with the fixture.
    ZtGuiAgentBase::SetClockForTesting(nullptr);
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
    // Null when SetUp skipped or failed before it got the plugin; TearDown runs in those cases
    // too.
    if (m_plugin != nullptr) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
  }

  // A monitor of the bench device under `parentUdn`.
  static COnlineDeviceObj* NewMonitor(const QString& parentUdn) {
    // The UDN and URL are the bench's, so calls on this monitor reach the scripted service; only
    // the parent varies between tests. The caller owns the result, and each one puts it into a
    // unique_ptr.
    auto* monitor = new COnlineMonitorDeviceObj(QString::fromStdString(g_bench->Udn()), parentUdn,
                                                ZtStringMap(), ZtStringMap());
    monitor->SetURLBase(QString::fromStdString(g_bench->DescriptionUrl()));
    monitor->SetState(ONLINE);
    return monitor;
  }
  template <class Value>
  static Value* NewValue(int objectId) {
    // The cast at the end is unchecked, so the object id must belong to Value: these tests pair
    // 440 with MonitorConfig and 460 with MonitorChannelConfig. The factory is released here; the
    // caller takes over the created object, normally in a Held.
    ZentorrFactory* factory = g_bench->ControlPoint()->GetFactory();
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    factory->Release(-1);
    return static_cast<Value*>(value);
  }

  // The actions the service took since the last call, as "<action> <name>=<text> ...", a value
  // argument shown by its channel id; every one carried the operator's id.
  std::vector<std::string> TakeActions() {
    std::vector<std::string> out;
    // The board keeps all its records, so m_seen marks how far earlier calls have read. With 4
    // records and m_seen at 3, only the fourth is returned and m_seen becomes 4.
    const std::vector<Recorded> records = ScriptBoard::Instance().Records();
    for (size_t i = m_seen; i < records.size(); ++i) {
      const Recorded& r = records[i];
      // Checked here so that each test that takes its actions also proves the operator's id went
      // out. Some tests call TakeActions only for this and to drop the lines.
      EXPECT_EQ(r.userID, "op-7") << r.action;
      std::string line = r.action;
      for (size_t a = 0; a < r.args.size(); ++a) {
        // These two arguments carry a whole XML value, too long to compare as a line. A
        // monitorConfig has no channel id, so its line ends in "monitorConfig=", as the expected
        // actions show.
        const bool value = r.args[a].first == "channelConfig" || r.args[a].first == "monitorConfig";
        line += " " + r.args[a].first + "=" + (value ? ChannelIdOf(r.raw[a]) : r.args[a].second);
      }
      out.push_back(line);
    }
    m_seen = records.size();
    return out;
  }
  // The access checks the device manager was asked since the last call (their tokens).
  static QStringList TakeChecks() {
    QStringList tokens;
    // Taking the events empties the host's list, and those that are not access checks are lost
    // here. A test that needs others, or a check's attribute and value, calls TakeEvents itself.
    for (const QString& e : GuiTestHost::TakeEvents()) {
      if (e.startsWith(QLatin1String("dm:CheckAccess "))) tokens.append(e.section(QLatin1Char(' '), 1, 1));
    }
    return tokens;
  }
  int CountPings() {
    // If the program never ran, the file does not exist, the first read fails and the count is 0.
    std::ifstream in(m_pings);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

  zttest::TempDir m_dir{"monitorcfgag"};
  std::string m_pings, m_script;
  IZtPlugin* m_plugin = nullptr;
  // The same object as m_plugin under its own class, not a second reference: only m_plugin is
  // released.
  CGuiMonitorCfgAg* m_agent = nullptr;
  // Destroyed with the fixture, after TearDown has released the agent, so the agent does not
  // outlive the device it is bound to.
  std::unique_ptr<COnlineDeviceObj> m_monitor;
  size_t m_seen = 0;
};

using Actions = std::vector<std::string>;

// The rows run in table order on one agent, and the order counts: "active channel" and "identify"
// take no device and work on the one an earlier row bound. For layouts, SINGLE first sends the
// channel to show, while QUAD ignores the 3 it is given.
TEST_F(GuiMonitorCfgAgTest, EachCommandSendsItsActionsWithTheOperatorsId) {
  COnlineDeviceObj* d = m_monitor.get();
  const struct {
    const char* name;
    // Calls that return nothing are wrapped to return true, so for them the list of actions is the
    // real check.
    std::function<bool()> call;
    Actions actions;
  } kCases[] = {
      {"single layout",
       [&] { return m_agent->SetLayout(d, MONITOR_CONFIGURATION::SINGLE, 3); },
       {"SetActiveChannel activeChannel=3", "SetLayout layout=0"}},
      {"quad layout",
       [&] { return m_agent->SetLayout(d, MONITOR_CONFIGURATION::QUAD, 3); },
       {"SetLayout layout=1"}},
      {"volume", [&] { return m_agent->SetMonitorVolume(d, 7); }, {"SetVolume volume=7"}},
      {"alert", [&] { return m_agent->ClearAlertText(d, 2); }, {"ClearAlert channelId=2"}},
      // These two work on the device bound before.
      {"active channel", [&] { return m_agent->SetActiveChannel(5); }, {"SetActiveChannel activeChannel=5"}},
      {"identify",
       [&] { return m_agent->Identify(QStringLiteral("Wall 3")); },
       {"Identify displayName=Wall 3"}},
      {"zoom in",
       [&] {
         // The sign of the sent value carries the direction and its size the steps: in by 3 sends
         // 3, out by 2 sends -2, and off sends 0 even though 4 steps are passed.
         m_agent->Zoom(d, DZ_IN, 3);
         return true;
       },
       {"Zoom direction=3"}},
      {"zoom out",
       [&] {
         m_agent->Zoom(d, DZ_OUT, 2);
         return true;
       },
       {"Zoom direction=-2"}},
      {"zoom off",
       [&] {
         m_agent->Zoom(d, DZ_OFF, 4);
         return true;
       },
       {"Zoom direction=0"}},
      {"recall",
       [&] {
         m_agent->Recall(d);
         return true;
       },
       {"Recall"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.call());
    // Compares the whole list, so an additional action or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(TakeActions(), c.actions);
  }

  // Every direction with 5 and 2 steps; unknown directions, either side of the table, still send.
  const struct {
    // An int, not the enum, so that the table can also hold values outside it.
    int direction;
    const char* sent;
  } kShifts[] = {{DZ_UP, "x=0 y=-2"},   {DZ_UP_RIGHT, "x=5 y=-2"},
                 {DZ_RIGHT, "x=5 y=0"}, {DZ_DOWN_RIGHT, "x=5 y=2"},
                 {DZ_DOWN, "x=0 y=2"},  {DZ_DOWN_LEFT, "x=-5 y=2"},
                 {DZ_LEFT, "x=-5 y=0"}, {DZ_UP_LEFT, "x=-5 y=-2"},
                 {8, "x=0 y=0"},        {9, "x=0 y=0"},
                 {-1, "x=0 y=0"}};
  for (const auto& s : kShifts) {
    SCOPED_TRACE(s.direction);
    // Different step counts show up swapped axes: 5 goes with x and 2 with y, and y grows
    // downwards. Down-left therefore sends x=-5 y=2, and straight up sends x=0 y=-2.
    m_agent->ShiftZoomArea(d, static_cast<DZ_DIRECTION>(s.direction), 5, 2);
    EXPECT_EQ(TakeActions(), Actions{std::string("ShiftZoomArea ") + s.sent});
  }
}

TEST_F(GuiMonitorCfgAgTest, RepliesComeBackIntoTheOutArguments) {
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetVolume", Row{{{"volume", "42"}}});
  board.Script("GetActiveChannel", Row{{{"activeChannel", "6"}}});
  board.Script("GetLayout", Row{{{"layout", "3"}}});
  COnlineDeviceObj* d = m_monitor.get();
  RK_UINT32 volume = 0;
  EXPECT_TRUE(m_agent->GetMonitorVolume(d, volume));
  EXPECT_EQ(volume, 42U);
  RK_INT32 active = 0;
  EXPECT_TRUE(m_agent->GetActiveChannel(d, active));
  EXPECT_EQ(active, 6);
  MONITOR_CONFIGURATION::LAYOUT current = MONITOR_CONFIGURATION::SINGLE;
  EXPECT_TRUE(m_agent->GetCurLayout(d, current));
  EXPECT_EQ(current, MONITOR_CONFIGURATION::HEX);

  Held<MonitorConfig> config(NewValue<MonitorConfig>(440));
  config->SetAudioEnable(1);
  config->SetDisplayType(MONITOR_CONFIGURATION::PAL);
  config->SetTimeDisplayMode(static_cast<MONITOR_CONFIGURATION::TIME_DISPLAY_MODE>(2));
  // Each colour differs from the others, so two out-arguments filled in the wrong order would fail
  // the comparison below.
  config->SetBorderColor(0x112233);
  config->SetActiveBorderColor(0x445566);
  config->SetTextColor(0x778899);
  config->SetTextBackgroundColor(0xAABBCC);
  config->SetAlertTextColor(0xDDEEFF);
  config->SetAlertTextBackgroundColor(0x010203);
  config->SetAlertTextBlinkFrequency(4);
  config->AddLayout(MONITOR_CONFIGURATION::QUAD);
  config->AddLayout(MONITOR_CONFIGURATION::NANO);
  board.Script("GetMonitorConfiguration", Row{{{"monitorConfig", InnerXml(config.ptr)}}});
  RK_BOOL audio = 0;
  int type = 0, layout = 0, timeFormat = 0;
  RK_UINT32 border = 0, activeBorder = 0, text = 0, textBack = 0, alert = 0, alertBack = 0, blink = 0;
  QList<int> layouts{7};
  ASSERT_TRUE(m_agent->GetConfiguration(d, audio, type, layout, timeFormat, border, activeBorder, text,
                                        textBack, &layouts, alert, alertBack, blink));
  EXPECT_EQ(audio, 1);
  EXPECT_EQ(type, 1);
  // Not from the MonitorConfig value: the current layout is read with an action of its own,
  // GetLayout, which is still scripted to answer 3.
  EXPECT_EQ(layout, 3);
  EXPECT_EQ(timeFormat, 2);
  EXPECT_EQ(std::vector<RK_UINT32>({border, activeBorder, text, textBack, alert, alertBack, blink}),
            std::vector<RK_UINT32>({0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203, 4}));
  EXPECT_EQ(layouts, (QList<int>{1, 2})) << "the list is emptied first";
  int listed = 0;
  layouts.clear();
  EXPECT_TRUE(m_agent->GetLayout(d, listed, &layouts, true));
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(layouts, (QList<int>{1, 2}));
  // Drops the actions sent so far, so the check after the channel read sees that one request
  // alone.
  TakeActions();

  // The channel asked for goes out in the request; the reply's settings come back.
  Held<MonitorChannelConfig> channel(NewValue<MonitorChannelConfig>(460));
  channel->SetTimeStamping(MONITOR_CONFIGURATION::TOP_RIGHT);
  channel->SetNameStamping(MONITOR_CONFIGURATION::BOTTOM_LEFT);
  channel->SetAlertTextLocation(MONITOR_CONFIGURATION::BOTTOM_RIGHT);
  channel->SetNameFontSize(MONITOR_CONFIGURATION::SMALL);
  channel->SetDateTimeFontSize(MONITOR_CONFIGURATION::MEDIUM);
  channel->SetAlertFontSize(MONITOR_CONFIGURATION::XLARGE);
  channel->SetMotionDetection(1);
  channel->SetShowAnalyticsOverlay(1);
  board.Script("GetChannelConfiguration", Row{{{"channelConfig", InnerXml(channel.ptr)}}});
  int time = 0, name = 0, alertAt = 0, nameFont = 0, timeFont = 0, alertFont = 0;
  bool motion = false, analytics = false;
  ASSERT_TRUE(m_agent->GetChannelConfiguration(d, 3, time, name, motion, analytics, alertAt, nameFont,
                                               timeFont, alertFont));
  EXPECT_EQ(TakeActions(), Actions{"GetChannelConfiguration channelConfig=3"});
  EXPECT_EQ(std::vector<int>({time, name, alertAt, nameFont, timeFont, alertFont}),
            std::vector<int>({2, 3, 4, 2, 3, 5}));
  EXPECT_TRUE(motion);
  EXPECT_TRUE(analytics);

  // The camera is the source; a recorder sends the stream when the output is another device.
  const struct {
    const char* output;
    bool recorded;
  } kUris[] = {{"uuid:cam-9", false}, {"", false}, {"uuid:nvr-1", true}};
  for (const auto& u : kUris) {
    SCOPED_TRACE(u.output);
    // The same value object serves all rows; without clearing it, the output URI of one row would
    // remain in the next. The row with "" then has no output URI at all.
    channel->Clear();
    channel->SetSourceURI("uuid:cam-9", "urn:varno-com:serviceId:VideoInput-1");
    if (*u.output != '\0') channel->SetOutputURI(u.output, "urn:varno-com:serviceId:VideoOutput-1");
    board.Script("GetChannelConfiguration", Row{{{"channelConfig", InnerXml(channel.ptr)}}});
    // Both outputs start with a wrong value, the flag as the opposite of what is expected, so the
    // test fails if the call leaves either untouched.
    QString camera = QStringLiteral("stale");
    bool recorded = !u.recorded;
    ASSERT_TRUE(m_agent->GetChannelUID(d, 4, camera, recorded));
    EXPECT_EQ(camera, QStringLiteral("uuid:cam-9"));
    EXPECT_EQ(recorded, u.recorded);
    EXPECT_EQ(TakeActions(), Actions{"GetChannelConfiguration channelConfig=4"});
  }

  // A device fault: false, the out-argument as it was.
  board.Script("GetVolume", Row{{}, 501, -33});
  // Differs from the 42 scripted earlier and from 0, so both a stale reply and a cleared output
  // would be noticed.
  volume = 9;
  EXPECT_FALSE(m_agent->GetMonitorVolume(d, volume));
  EXPECT_EQ(volume, 9U);
}

TEST_F(GuiMonitorCfgAgTest, RestoreDefaultsResetsThenAnswersWithTheChannelsRead) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<MonitorChannelConfig> channel(NewValue<MonitorChannelConfig>(460));
  channel->SetNameFontSize(MONITOR_CONFIGURATION::LARGE);
  board.Script("GetChannelConfiguration", Row{{{"channelConfig", InnerXml(channel.ptr)}}});
  RK_BOOL audio = 0;
  int type = 0, layout = 0, timeFormat = 0;
  RK_UINT32 border = 0, activeBorder = 0, text = 0, textBack = 0, alert = 0, alertBack = 0, blink = 0;
  int time = 0, name = 0, alertAt = 0, nameFont = 0, timeFont = 0, alertFont = 0;
  bool motion = false, analytics = false;
  auto restore = [&] {
    // The layout list is passed as null here, which the agent must accept when the caller does not
    // want the list.
    return m_agent->RestoreDefaults(m_monitor.get(), audio, type, layout, timeFormat, border, activeBorder,
                                    text, textBack, nullptr, alert, alertBack, blink, 2, time, name, motion,
                                    analytics, alertAt, nameFont, timeFont, alertFont);
  };
  EXPECT_TRUE(restore());
  EXPECT_EQ(nameFont, 4);
  EXPECT_EQ(TakeActions(), (Actions{"ResetConfiguration", "GetMonitorConfiguration", "GetLayout",
                                    "GetChannelConfiguration channelConfig=2"}));
  // The monitor-wide read failing does not decide; the channel's does.
  board.Script("GetMonitorConfiguration", Row{{}, 501, -33});
  EXPECT_TRUE(restore());
  // Puts back a successful reply, so that the next failure can only come from the channel's read.
  board.Script("GetMonitorConfiguration", Row{});
  board.Script("GetChannelConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(restore());
  board.Script("ResetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(restore());
  TakeActions();
}

TEST_F(GuiMonitorCfgAgTest, SetChannelConfigurationReadsEachChannelBeforeWritingIt) {
  // The device answers each channel with a recording-status location of its own, which the agent
  // does not write: every write must carry its own channel's. While it answers, on the device's
  // thread, the monitor's farm lock is free: the agent takes it only around each read of the list.
  COnlineDeviceObj* current = nullptr;
  // Counted on the device's thread and read on the test's, hence atomic.
  std::atomic<int> lockedAcrossAnAction{0};
  ScriptBoard::Instance().Respond("GetChannelConfiguration", [&](const Recorded& asked) {
    // Tries the lock and gives it straight back. If it cannot be had, the agent is still holding
    // it while waiting for this answer.
    if (current->GetLockFarm()->Lock(current->GetLockKey(), 0)) {
      current->GetLockFarm()->Unlock(current->GetLockKey());
    } else {
      ++lockedAcrossAnAction;
    }
    Held<MonitorChannelConfig> own(NewValue<MonitorChannelConfig>(460));
    const int id = std::stoi(ChannelIdOf(asked.raw.at(0)));
    own->SetChannelId(id);
    // Gives each channel a value of its own that the call does not pass: channel 3 answers 13, and
    // its write must then contain ">13<". A write built from another channel's reply would carry
    // the wrong number.
    own->SetRecordingStatusLocation(static_cast<MONITOR_CONFIGURATION::STAMP_LOCATION>(id + 10));
    return Row{{{"channelConfig", InnerXml(own.ptr)}}};
  });
  std::vector<std::string> writes;
  const auto read = [](int c) { return "GetChannelConfiguration channelConfig=" + std::to_string(c); };
  const auto write = [](int c) { return "SetChannelConfiguration channelConfig=" + std::to_string(c); };
  // Each read is followed at once by its write, so channels({0, 1}) expects read 0, write 0, read
  // 1, write 1. Reading all channels first would fail.
  const auto channels = [&](std::initializer_list<int> ids) {
    Actions out;
    for (int c : ids) {
      out.push_back(read(c));
      out.push_back(write(c));
    }
    return out;
  };
  // Channel -1 means all channels of each layout in the list, one layout after another, so {0, 1}
  // gives channel 0 and then 0 to 3, with 0 written twice. The list {99, 8, 9, -1} gives 0 + 6 + 6
  // + 6 = 18 writes. Some remote UI models get a single write for channel -1 instead.
  const struct {
    const char* name;
    QString parent;
    const char* model;
    QList<int> layouts;
    int channel;
    Actions actions;
  } kCases[] = {
      {"one channel", kDecoderUdn, "", {0, 1}, 5, channels({5})},
      {"decoder, single and quad", kDecoderUdn, "", {0, 1}, -1, channels({0, 0, 1, 2, 3})},
      {"no layouts", kDecoderUdn, "", {}, -1, {}},
      // THREEBYTWO is the last layout known; 9 and -1 keep the count before them, none at the start.
      {"unknown codes",
       kDecoderUdn,
       "",
       {99, 8, 9, -1},
       -1,
       channels({0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5})},
      {"remote UI of another model", kConsoleUdn, "TQ2700", {0, 1}, -1, channels({-1})},
      {"remote UI writing per channel", kConsoleUdn, "LMX2600", {1}, -1, channels({0, 1, 2, 3})},
      {"RDX2200", kConsoleUdn, "RDX2200", {0}, -1, channels({0})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<COnlineDeviceObj> monitor(NewMonitor(c.parent));
    // The agent takes the layouts from the device object; no layout is asked of the monitor, as
    // the expected actions show.
    monitor->m_layoutList = c.layouts;
    current = monitor.get();
    if (*c.model != '\0') {
      CDataStore::Instance()
          ->GetOnlineDeviceObj(kConsoleUdn)
          ->AddAttribute(QStringLiteral("SYS_UpnpModelName"), QLatin1String(c.model));
    }
    EXPECT_TRUE(m_agent->SetChannelConfiguration(monitor.get(), c.channel, 1, 2, true, false, 3, 4, 5, 1));
    const std::vector<Recorded> records = ScriptBoard::Instance().Records();
    // Must run before TakeActions, which moves m_seen past these records.
    for (size_t i = m_seen; i < records.size(); ++i) {
      if (records[i].action != "SetChannelConfiguration") continue;
      const std::string& raw = records[i].raw.at(0);
      const int id = std::stoi(ChannelIdOf(raw));
      EXPECT_NE(raw.find(">" + std::to_string(id + 10) + "<"), std::string::npos) << raw;
    }
    EXPECT_EQ(TakeActions(), c.actions);
    // The agent serves all rows but the monitor dies with this one, so it is unbound first.
    // Otherwise the agent would keep pointing to a destroyed device.
    m_agent->SetDevice(nullptr);
  }
  EXPECT_EQ(lockedAcrossAnAction.load(), 0);
  // The responder captures locals of this test by reference and must not be called after they are
  // gone.
  ScriptBoard::Instance().Clear();
}

TEST_F(GuiMonitorCfgAgTest, SetConfigurationSendsTheLayoutUnlessARemoteUiModelKeepsIt) {
  // Only the last row lacks SetLayout: a remote UI whose model is neither LMX2600 nor TQ2700. A
  // decoder, or a parent the data store does not know, gets both actions, the layout first.
  const struct {
    const char* name;
    QString parent;
    const char* model;
    Actions actions;
  } kCases[] = {
      {"decoder", kDecoderUdn, "", {"SetLayout layout=2", "SetMonitorConfiguration monitorConfig="}},
      {"no parent",
       QStringLiteral("uuid:gone"),
       "",
       {"SetLayout layout=2", "SetMonitorConfiguration monitorConfig="}},
      {"remote UI LMX2600",
       kConsoleUdn,
       "LMX2600",
       {"SetLayout layout=2", "SetMonitorConfiguration monitorConfig="}},
      {"remote UI TQ2700",
       kConsoleUdn,
       "TQ2700",
       {"SetLayout layout=2", "SetMonitorConfiguration monitorConfig="}},
      {"remote UI of another model", kConsoleUdn, "RDX2201", {"SetMonitorConfiguration monitorConfig="}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<COnlineDeviceObj> monitor(NewMonitor(c.parent));
    if (*c.model != '\0') {
      CDataStore::Instance()
          ->GetOnlineDeviceObj(kConsoleUdn)
          ->AddAttribute(QStringLiteral("SYS_UpnpModelName"), QLatin1String(c.model));
    }
    EXPECT_TRUE(m_agent->SetConfiguration(monitor.get(), 1, 2, MONITOR_CONFIGURATION::NANO, 0, 0x10, 0x20,
                                          0x30, 0x40, 0x50, 0x60, 3));
    EXPECT_EQ(TakeActions(), c.actions);
    m_agent->SetDevice(nullptr);
  }
  // The last row sends a single action, so the last record is its SetMonitorConfiguration.
  const Recorded sent = ScriptBoard::Instance().Records().back();
  // The colours passed are 16, 32, 48, 64, 80 and 96 in decimal, all different, so ">80<" can only
  // come from the alert text colour.
  EXPECT_NE(sent.raw.at(0).find(">80<"), std::string::npos) << "alert text colour 0x50: " << sent.raw.at(0);
}

TEST_F(GuiMonitorCfgAgTest, ARefusedAccessCheckBindsNothingAndSendsNothing) {
  // Set before the first call: the agent is new and has no device, so a device found bound later
  // would come from a refused call.
  g_grant = 0;
  COnlineDeviceObj* d = m_monitor.get();
  RK_BOOL audio = 0;
  int i = 0;
  RK_UINT32 u = 0;
  RK_INT32 s = 0;
  bool b = false;
  QString text;
  QList<int> list;
  MONITOR_CONFIGURATION::LAYOUT layout = MONITOR_CONFIGURATION::SINGLE;
  const struct {
    const char* name;
    const char* token;
    std::function<bool()> call;
  } kCases[] = {
      {"SetConfiguration", kSet,
       [&] { return m_agent->SetConfiguration(d, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
      {"GetConfiguration", kGet,
       [&] { return m_agent->GetConfiguration(d, audio, i, i, i, u, u, u, u, &list, u, u, u); }},
      {"RestoreDefaults", kSet,
       [&] {
         return m_agent->RestoreDefaults(d, audio, i, i, i, u, u, u, u, &list, u, u, u, 0, i, i, b, b, i, i,
                                         i, i);
       }},
      {"GetCurLayout", kGet, [&] { return m_agent->GetCurLayout(d, layout); }},
      {"GetLayout", kGet, [&] { return m_agent->GetLayout(d, i, &list, true); }},
      {"SetLayout", kSet, [&] { return m_agent->SetLayout(d, 0, 1); }},
      {"GetChannelUID", kGet, [&] { return m_agent->GetChannelUID(d, 0, text, b); }},
      {"GetChannelConfiguration", kGet,
       [&] { return m_agent->GetChannelConfiguration(d, 0, i, i, b, b, i, i, i, i); }},
      {"SetChannelConfiguration", kSet,
       [&] { return m_agent->SetChannelConfiguration(d, -1, 0, 0, false, false, 0, 1, 1, 1); }},
      {"GetActiveChannel", kGet, [&] { return m_agent->GetActiveChannel(d, s); }},
      {"GetMonitorVolume", kGet, [&] { return m_agent->GetMonitorVolume(d, u); }},
      {"SetMonitorVolume", kSet, [&] { return m_agent->SetMonitorVolume(d, 3); }},
      {"ClearAlertText", kSet, [&] { return m_agent->ClearAlertText(d, 0); }},
      {"Recall", kSet,
       [&] {
         // Recall returns nothing, so the wrapper supplies the false that the common check
         // expects; the wrappers for Zoom and ShiftZoomArea do the same.
         m_agent->Recall(d);
         return false;
       }},
      {"Zoom", kSet,
       [&] {
         m_agent->Zoom(d, DZ_IN, 1);
         return false;
       }},
      {"ShiftZoomArea", kSet,
       [&] {
         m_agent->ShiftZoomArea(d, DZ_UP, 1, 1);
         return false;
       }},
      {"SetActiveChannel", kSet, [&] { return m_agent->SetActiveChannel(2); }},
      {"Identify", kSet, [&] { return m_agent->Identify(QStringLiteral("x")); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.call());
    // Exactly one check per operation, with the right token. It holds for RestoreDefaults, which
    // also reads, and for SetActiveChannel and Identify, which are checked although no device is
    // bound.
    EXPECT_EQ(TakeChecks(), QStringList{QLatin1String(c.token)});
    EXPECT_EQ(m_agent->GetDevice(), nullptr) << "no device is bound";
  }
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
  EXPECT_TRUE(TakeActions().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Granted, the check names the device.
  g_grant = 1;
  EXPECT_TRUE(m_agent->GetMonitorVolume(d, u));
  // Taken directly, since TakeChecks would keep only the token and this check is about the
  // attribute and the device's UDN.
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(events.contains(QStringLiteral("dm:CheckAccess ") + QLatin1String(kGet) +
                              QStringLiteral(" SYS_PERM_DeviceUdn ") + d->GetUdn()))
      << events.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GuiMonitorCfgAgTest, GetLayoutRestoresTheWaitCursorOnEveryPath) {
  int layout = -1;
  QList<int> list;
  EXPECT_TRUE(m_agent->GetLayout(m_monitor.get(), layout, &list, false));
  // Override cursors form a stack in Qt, so null means that each cursor set was also restored. One
  // left behind would make the later checks fail too.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ScriptBoard::Instance().Script("GetLayout", Row{{}, 501, -33});
  EXPECT_FALSE(m_agent->GetLayout(m_monitor.get(), layout, &list, false));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(m_agent->GetLayout(m_monitor.get(), layout, &list, true));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // No agent: an offline device.
  std::unique_ptr<COnlineDeviceObj> offline(NewMonitor(kDecoderUdn));
  // Here the call fails before an action is sent, a different way out of GetLayout from the device
  // fault above.
  offline->SetState(OFFLINE);
  EXPECT_FALSE(m_agent->GetLayout(offline.get(), layout, &list, true));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  TakeActions();
}

TEST_F(GuiMonitorCfgAgTest, HundredCallsWithinThirtySecondsPingOnceAndFetchOneDeviceAgent) {
  g_now = QDateTime::fromSecsSinceEpoch(1700000000);
  ZtGuiAgentBase::SetClockForTesting(&FakeNow);
  RK_UINT32 volume = 0;
  for (int call = 0; call < 100; ++call) {
    ASSERT_TRUE(m_agent->GetMonitorVolume(m_monitor.get(), volume)) << call;
    // The clock moves 3 seconds after each tenth call: calls 0 to 9 run at 0 s, 10 to 19 at 3 s
    // and the last ten at 27 s. All 100 therefore stay inside the thirty seconds.
    if (call % 10 == 9) g_now = g_now.addSecs(3);
  }
  EXPECT_EQ(CountPings(), 1);
  EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("cp:GetDeviceAgent ")).size(), 1);
  // Only the ping and the device agent are reused, not the answers: each call still asks the
  // device for the volume.
  EXPECT_EQ(TakeActions().size(), 100U);
}

}  // namespace
