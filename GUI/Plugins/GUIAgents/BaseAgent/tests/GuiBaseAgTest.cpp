// GuiBaseAgTest.cpp: the GUI agent base against a scripted control point: the device agent's
// time-to-live and the retry wait on an injected clock, the echo request through a scripted
// program, the base device's agent, and the service lookups.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/GuiBaseAg.h"
#include "System/MediaTransport.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/RkTextEvaluator.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtRtpPort.h"
#include "ZtTesting/ExpandingText.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <chrono>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Answers by key, kept at namespace scope because the exported C function below can reach no
// fixture. A key that is not set answers 1, so a test writes only what deviates, and SetUp clears
// the map so that no answer leaks into the next test.
QMap<std::string, int> g_answers;

// Moves only through SetUp and Advance, so the limits of 30 and 31 seconds are hit exactly,
// however long a test really takes.
QDateTime g_now;
QDateTime FakeNow() { return g_now; }

}  // namespace

// What the scripted control point and device agents give ("root", "embedded", "service").
extern "C" __attribute__((visibility("default"))) int BaseAgentFakeAnswer(const char* what) {
  // The second argument is the answer for a key that no test has set: 1, with which the look-ups
  // succeed.
  return g_answers.value(what, 1);
}

namespace {
// Owns the text whose raw pointer BaseAgentFakeFault hands out; assigning a new fault ends the
// life of a pointer got earlier. A test sets it before it sets the answer -5.
std::string g_fault;
}  // namespace

// The exception a device's fault carries, for the answer -5.
extern "C" __attribute__((visibility("default"))) const char* BaseAgentFakeFault() { return g_fault.c_str(); }

namespace {

// The base with the frame's plug-in operations filled in, its state readable.
class ProbeAgent : public CGuiBaseAg {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("Probe"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // The tests see this true after a successful attempt, an unanswered ping, an empty URL and an
  // exception, and still false after a null agent. It stays set, so a test that expects false
  // later on calls ClearReset first.
  bool Reset() const { return m_bDeviceAgentReset; }
  void ClearReset() { m_bDeviceAgentReset = false; }
};

// Sets up the process-wide stores, the clock and the echo program afresh for each test. Agents are
// locals of the tests, so no cached agent or running wait passes from one test to the next.
class GuiBaseAgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // A fatal failure here or in the next line keeps the test body from running, but TearDown
    // still runs.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_CATALOGUE)));
    // Reloaded for every test, because the service type test replaces the store's table with its
    // own files.
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES)));
    g_answers.clear();
    g_now = QDateTime::fromSecsSinceEpoch(1700000000);
    ZtGuiAgentBase::SetClockForTesting(&FakeNow);
    // The echo program: records its arguments, exits with the status the test wrote.
    m_pings = m_dir.Path() + "/pings";
    m_status = m_dir.Path() + "/status";
    const std::string script = m_dir.Path() + "/ping";
    {
      // The inner block closes the stream before the script is run: the text must be flushed, and
      // a file still open for writing may be refused for execution.
      std::ofstream out(script);
      // The arguments are appended, so a second unexpected ping shows up as a second line. The
      // status file is read at each run, which lets PingExits change the outcome without touching
      // the script.
      out << "#!/bin/sh\necho \"$@\" >> '" << m_pings << "'\nexit $(cat '" << m_status << "')\n";
    }
    chmod(script.c_str(), 0700);
    m_script = script;
    // The pointer is into m_script, a member, and so stays valid until TearDown takes the program
    // back.
    ZtGuiAgentBase::SetPingProgramForTesting(m_script.c_str());
    PingExits(0);
    // Drops whatever the set-up recorded, so the first TakeCalls of a test sees only that test's
    // calls.
    GuiTestHost::TakeEvents();
  }
  // The script's path and the directory end with the fixture, so the program is withdrawn here,
  // before the members are destroyed; the clock goes with it. Events that a test left posted are
  // run now rather than in the next test.
  void TearDown() override {
    ZtGuiAgentBase::SetClockForTesting(nullptr);
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
    GuiTestHost::RunPostedEvents();
  }

  // The temporary stream truncates the file and closes it at the end of the statement, so the next
  // ping reads the new status.
  void PingExits(int status) { std::ofstream(m_status) << status << "\n"; }
  // The argument lines the echo program got since the last call.
  std::string TakePings() {
    // When no ping has run there is no file; the stream then fails to open and the text comes back
    // empty, which the tests read as "not pinged".
    std::ifstream in(m_pings);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removing the file makes the next call start from nothing, since the script only appends.
    std::remove(m_pings.c_str());
    return text;
  }
  static QStringList TakeCalls() { return GuiTestHost::TakeEvents(); }
  static void Advance(int seconds) { g_now = g_now.addSecs(seconds); }

  // The caller owns the device; the tests put it straight into a unique_ptr, declared before the
  // agent that binds it so that it outlives the agent.
  static COnlineDeviceObj* NewDevice(const QString& udn, const QString& url, DEVICE_STATES state) {
    auto* device = new COnlineDeviceObj(udn, QString(), ZtStringMap(), ZtStringMap());
    device->SetURLBase(url);
    device->SetState(state);
    return device;
  }

  zttest::TempDir m_dir;
  std::string m_pings, m_status, m_script;
};

const QString kUdn = QStringLiteral("uuid:cam-1");
const QString kUrl = QStringLiteral("http://127.0.0.1:49152/desc.xml");
// Spells out kUdn and kUrl in the form the scripted control point records a request, so the three
// must be changed together.
const QString kCall = QStringLiteral("cp:GetDeviceAgent uuid:cam-1 http://127.0.0.1:49152/desc.xml");

// With an agent in hand SetAgent neither pings nor asks again, even for a device that has since
// gone offline. Without the cached agent the second attempt would be held back by the state.
TEST_F(GuiBaseAgTest, TheFirstAttemptRunsAtOnceAndACachedAgentIsKeptWhateverTheDeviceDoes) {
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  agent.SetDevice(device.get());
  agent.SetAgent();
  // Only the host of kUrl reaches the program: scheme, port and path are cut off. The options ask
  // for one echo request and a wait of one second.
  EXPECT_EQ(TakePings(), "-c 1 -W 1 127.0.0.1\n");
  EXPECT_EQ(TakeCalls(), QStringList{kCall});
  ASSERT_NE(agent.GetDeviceAgentPtr(), nullptr);
  EXPECT_TRUE(agent.Reset());

  device->SetState(OFFLINE);
  agent.SetAgent();
  EXPECT_EQ(TakePings(), "");
  EXPECT_TRUE(TakeCalls().isEmpty());
  EXPECT_NE(agent.GetDeviceAgentPtr(), nullptr);
}

// The limit is inclusive and counts from the last SetDevice, not from the making of the agent.
// Bound at 0 s and again at 30 s, the agent is kept; the binding at 61 s comes 31 s after the last
// one and drops it.
TEST_F(GuiBaseAgTest, BindingTheSameDeviceKeepsTheAgentForThirtySecondsFromTheLastBinding) {
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  agent.SetDevice(device.get());
  agent.SetAgent();
  ASSERT_NE(agent.GetDeviceAgentPtr(), nullptr);
  Advance(30);
  agent.SetDevice(device.get());
  EXPECT_NE(agent.GetDeviceAgentPtr(), nullptr) << "at 30 s";
  Advance(31);
  agent.SetDevice(device.get());
  EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr) << "at 31 s";
  // Rebinding restarted the time-to-live.
  agent.SetAgent();
  ASSERT_NE(agent.GetDeviceAgentPtr(), nullptr);
  // The dropping call at 61 s was itself a binding, so this one at 91 s lies exactly 30 s after it
  // and keeps the new agent.
  Advance(30);
  agent.SetDevice(device.get());
  EXPECT_NE(agent.GetDeviceAgentPtr(), nullptr);
  // Another device drops it at once.
  std::unique_ptr<COnlineDeviceObj> other(NewDevice(QStringLiteral("uuid:cam-2"), kUrl, ONLINE));
  agent.SetDevice(other.get());
  EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr);
}

// Builds two devices one after the other in the same storage. An agent that compared only device
// pointers would take the second for the first and keep an agent that belongs to another UDN.
TEST_F(GuiBaseAgTest, ANewDeviceAtAFreedDevicesAddressDoesNotInheritItsAgent) {
  // Raw storage, aligned for the type, makes the reuse of the address certain where the heap would
  // leave it to chance. Objects placed here need their destructors called by hand.
  alignas(COnlineDeviceObj) unsigned char storage[sizeof(COnlineDeviceObj)];
  auto* first = new (storage) COnlineDeviceObj(kUdn, QString(), ZtStringMap(), ZtStringMap());
  first->SetURLBase(kUrl);
  first->SetState(ONLINE);
  ProbeAgent agent;
  agent.SetDevice(first);
  agent.SetAgent();
  ASSERT_NE(agent.GetDeviceAgentPtr(), nullptr);
  first->~COnlineDeviceObj();
  auto* second =
      new (storage) COnlineDeviceObj(QStringLiteral("uuid:cam-2"), QString(), ZtStringMap(), ZtStringMap());
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  agent.SetDevice(second);
  EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr);
  // Unbinds before the device is destroyed, because the agent lives on to the end of the test and
  // would otherwise hold a pointer to a dead object.
  agent.SetDevice(nullptr);
  second->~COnlineDeviceObj();
}

// A ping that exits with 1 stops the attempt before the control point is asked and starts the
// wait. After the failure at 0 s, the attempt at 30 s does nothing and the one at 31 s goes
// through.
TEST_F(GuiBaseAgTest, AnUnansweredPingHoldsAttemptsBackForThirtySeconds) {
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  agent.SetDevice(device.get());
  PingExits(1);
  agent.SetAgent();
  EXPECT_EQ(TakePings(), "-c 1 -W 1 127.0.0.1\n");
  EXPECT_TRUE(TakeCalls().isEmpty());
  EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr);
  EXPECT_TRUE(agent.Reset());
  Advance(30);
  agent.SetAgent();
  // An empty record shows that the wait is checked ahead of the ping: the program was not even
  // started.
  EXPECT_EQ(TakePings(), "") << "at 30 s";
  Advance(1);
  PingExits(0);
  agent.SetAgent();
  EXPECT_EQ(TakePings(), "-c 1 -W 1 127.0.0.1\n") << "at 31 s";
  EXPECT_EQ(TakeCalls(), QStringList{kCall});
  EXPECT_NE(agent.GetDeviceAgentPtr(), nullptr);
}

// An exit status of 1 is the one ping result that holds an attempt back. Any other failure, or a
// host that is not passed to the program at all, leaves the question to the control point, which
// is then asked once.
TEST_F(GuiBaseAgTest, OnlyStatusOneClearsOtherPingFailuresAndRefusedAddressesLetTheControlPointDecide) {
  struct Case {
    const char* url;
    int status;
    const char* pinged;
  };
  // The last three rows set status 1 on purpose. Were the program run for them, it would both
  // leave a line and hold the attempt back, so an address wrongly let through fails on the pings,
  // the calls and the agent alike.
  const Case cases[] = {
      {"http://127.0.0.1:49152/d.xml", 2, "-c 1 -W 1 127.0.0.1\n"},
      {"http://camera-7.local:80/d.xml", 0, "-c 1 -W 1 camera-7.local\n"},
      {"http://[fe80::1]:80/d.xml", 0, ""},  // brackets are no part of a plain address
      {"http://-c/d.xml", 1, ""},
      {"http://1.2.3.4;reboot/d.xml", 1, ""},
      {"http://a b/d.xml", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A new device and agent per row, since a cached agent or a wait from the row before would
    // suppress the ping.
    std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, QLatin1String(c.url), ONLINE));
    ProbeAgent agent;
    agent.SetDevice(device.get());
    PingExits(c.status);
    agent.SetAgent();
    EXPECT_EQ(TakePings(), c.pinged);
    EXPECT_EQ(TakeCalls().size(), 1);
    EXPECT_NE(agent.GetDeviceAgentPtr(), nullptr);
  }
  // The real program is looked up on the path; a missing one is a failure other than status 1.
  ZtGuiAgentBase::SetPingProgramForTesting("zt-no-such-ping-program");
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  agent.SetDevice(device.get());
  agent.SetAgent();
  EXPECT_EQ(TakeCalls().size(), 1);
}

// Each block has its own agent, and thus its own wait. The clock is shared and runs on from block
// to block, which does no harm as only differences count.
TEST_F(GuiBaseAgTest, OfflineDevicesEmptyFieldsAndFailuresHoldBackButANullAgentDoesNot) {
  {
    std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, OFFLINE));
    ProbeAgent agent;
    agent.SetDevice(device.get());
    agent.SetAgent();
    // Coming online does not cut the wait short: the attempt refused at 0 s still holds back the
    // one at 30 s, and the one at 31 s reaches the control point.
    device->SetState(ONLINE);
    Advance(30);
    agent.SetAgent();
    EXPECT_TRUE(TakeCalls().isEmpty());
    EXPECT_EQ(TakePings(), "");
    Advance(1);
    agent.SetAgent();
    EXPECT_EQ(TakeCalls().size(), 1);
  }
  {
    // An empty URL ends the attempt before any request is made, yet sets the reset flag just as an
    // unanswered ping does.
    std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, QString(), ONLINE));
    ProbeAgent agent;
    agent.SetDevice(device.get());
    agent.SetAgent();
    EXPECT_TRUE(TakeCalls().isEmpty());
    EXPECT_TRUE(agent.Reset());
  }
  {
    std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
    ProbeAgent agent;
    agent.SetDevice(device.get());
    g_answers["root"] = 0;
    agent.SetAgent();
    // Called again with no time passing: both attempts reach the control point, so a null answer
    // leaves the next attempt free to run at once.
    agent.SetAgent();
    EXPECT_EQ(TakeCalls().size(), 2) << "a null agent starts no wait";
    EXPECT_FALSE(agent.Reset());
    g_answers["root"] = -1;
    // The exception leaves SetAgent, but the wait is already running by then, as the next attempt
    // shows.
    EXPECT_THROW(agent.SetAgent(), CRkException);
    EXPECT_TRUE(agent.Reset());
    g_answers["root"] = 1;
    agent.SetAgent();
    // The one call counted is the attempt that threw, as the two before it were taken above. The
    // later attempt added none although the control point would now have answered.
    EXPECT_EQ(TakeCalls().size(), 1) << "the failure started the wait";
    EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr);
  }
}

// The base device's agent takes two steps: the control point gives the root agent, and that one is
// asked for the embedded device by type. The form without arguments keeps a cached agent; the form
// with UDN and URL starts over each time.
TEST_F(GuiBaseAgTest, TheBaseDeviceFormsClearFirstAndAskForTheEmbeddedBaseType) {
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  agent.SetDevice(device.get());
  agent.SetVarnoBaseAgent();
  EXPECT_EQ(TakeCalls(),
            (QStringList{kCall, QStringLiteral("da:GetDeviceAgent urn:schemas-varno-com:device:Varno:1")}));
  ASSERT_NE(agent.GetDeviceAgentPtr(), nullptr);
  EXPECT_EQ(TakePings(), "") << "no reachability check";
  agent.SetVarnoBaseAgent();
  EXPECT_TRUE(TakeCalls().isEmpty());

  // The explicit form always drops the cached agent first, and checks no state.
  device->SetState(OFFLINE);
  // The flag is cleared here so that the false expected below speaks for the null embedded agent
  // alone.
  agent.ClearReset();
  g_answers["embedded"] = 0;
  agent.SetVarnoBaseAgent(QStringLiteral("uuid:dec-1"), kUrl);
  EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr);
  // Both steps were taken, the root's and the embedded device's; the null came from the second.
  // The agent cached before is gone all the same, because it is dropped before the look-up.
  EXPECT_EQ(TakeCalls().size(), 2);
  EXPECT_FALSE(agent.Reset());
  g_answers["embedded"] = 1;
  agent.SetVarnoBaseAgent(QStringLiteral("uuid:dec-1"), kUrl);
  EXPECT_NE(agent.GetDeviceAgentPtr(), nullptr);
  // Discards the two calls of the successful look-up, so that the empty list below belongs to the
  // empty UDN, which drops the agent and asks nothing.
  TakeCalls();
  agent.SetVarnoBaseAgent(QString(), kUrl);
  EXPECT_EQ(agent.GetDeviceAgentPtr(), nullptr);
  EXPECT_TRUE(TakeCalls().isEmpty());
  g_answers["root"] = -1;
  EXPECT_THROW(agent.SetVarnoBaseAgent(kUdn, kUrl), CRkException);
}

// In contrast to SetAgent, a failure here ends in a null pointer and one log line. This holds also
// before a device is bound.
TEST_F(GuiBaseAgTest, ServiceAgentLookupsNeverThrow) {
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  EXPECT_EQ(agent.GetServiceAgent(QStringLiteral("urn:x")), nullptr);
  agent.SetDevice(device.get());
  agent.SetAgent();
  TakeCalls();
  // A service the device does not offer is information; every other failure of the look-up an error.
  const struct {
    int answer;
    int level;
  } kCases[] = {{-2, 6}, {-1, 3}, {-3, 3}, {-4, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.answer);
    g_answers["service"] = c.answer;
    // One capture per row, so the count of exactly one line applies to this look-up alone. The
    // device agent stays cached, which is why the call list holds just the service request.
    zttest::LogCapture log;
    EXPECT_EQ(agent.GetServiceAgent(QStringLiteral("urn:x")), nullptr);
    EXPECT_EQ(TakeCalls(), QStringList{QStringLiteral("da:GetServiceAgent urn:x")});
    const std::vector<zttest::LogCapture::Line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, c.level) << lines[0].second;
  }
}

// A device whose failure carries a 2 KB text that would expand to billions of characters: the
// agent logs it once, its words within the bound, at once.
TEST_F(GuiBaseAgTest, AFailuresExpandingTextIsLoggedWithinTheBound) {
  // The device agent is fetched while the answers are still good; only the service look-up is to
  // meet the fault.
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  agent.SetDevice(device.get());
  agent.SetAgent();
  TakeCalls();
  g_fault = zttest::ExpandingExceptionXml(7, 26, "0123456789");
  g_answers["service"] = -5;
  zttest::LogCapture log;
  // Real time, not the injected clock: the check is that the text is cut while it is being
  // expanded. Expanding it in full first would take far longer than half a second.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(agent.GetServiceAgent(QStringLiteral("urn:x")), nullptr);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
  std::vector<std::string> errors;
  // Lines of other levels are left aside; the failure itself must appear as one error.
  for (const zttest::LogCapture::Line& line : log.Lines())
    if (line.first == ZtOS::LevelError) errors.push_back(line.second);
  ASSERT_EQ(errors.size(), 1u);
  // The logged line may exceed the evaluator's limit by three characters at most. The two checks
  // after it show that the beginning of the text survived and that the cut is marked.
  EXPECT_LE(errors[0].size(), CRkTextEvaluator::kMaxLength + 3);
  EXPECT_NE(errors[0].find("ER(-33) 0123456789"), std::string::npos);
  EXPECT_NE(errors[0].find(CRkTextEvaluator::kCutMark), std::string::npos);
}

// Counts on the running flag being still unset, so it stands ahead of the next test, which sets
// it.
TEST_F(GuiBaseAgTest, DeviceMessagesNeedADeviceAndARunningConsole) {
  std::unique_ptr<COnlineDeviceObj> device(NewDevice(kUdn, kUrl, ONLINE));
  ProbeAgent agent;
  EXPECT_FALSE(agent.DisplayMessageLog(nullptr));
  EXPECT_FALSE(agent.DisplayCfgMessageLog(nullptr));
  EXPECT_FALSE(agent.DisplayMessageLog(device.get())) << "the console is not running";
}

// A device is named in its messages as the console names it elsewhere: by the name its administrator
// gave it, else by its description's, else by its UDN.
TEST_F(GuiBaseAgTest, DeviceMessagesNameTheDeviceByTheNameItsAdministratorGaveIt) {
  CUtility::SetRunningFlag();
  // Each row takes away the preferred name of the row before: "Gate" wins over "Camera 1", then
  // "Camera 1" over the UDN, and with neither the UDN is left.
  const struct {
    const char* given;
    const char* description;
    const char* named;
  } kCases[] = {{"Gate", "Camera 1", "Gate"}, {"", "Camera 1", "Camera 1"}, {"", "", "uuid:cam-1"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.named);
    ZtStringMap attributes;
    // An empty string in the table means that the attribute is absent, not that it is present with
    // an empty value.
    if (*c.given != '\0') attributes.insert(QStringLiteral("friendlyName"), QLatin1String(c.given));
    if (*c.description != '\0')
      attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QLatin1String(c.description));
    COnlineDeviceObj device(kUdn, QString(), attributes, ZtStringMap());
    ProbeAgent agent;
    for (bool configuration : {false, true}) {
      ASSERT_TRUE(configuration ? agent.DisplayCfgMessageLog(&device) : agent.DisplayMessageLog(&device));
      const QStringList ring = CMsgLogger::Instance()->Ring();
      ASSERT_FALSE(ring.isEmpty());
      EXPECT_TRUE(ring.last().contains(QLatin1String(c.named))) << ring.last().toStdString();
      // Checked only when a given name exists. Otherwise the description is itself the expected
      // name, or is empty, and an empty string is contained in every message.
      if (*c.given != '\0') EXPECT_FALSE(ring.last().contains(QLatin1String(c.description)));
    }
  }
  GuiTestHost::RunPostedEvents();
}

// One getter with the name it looks up in the device types table and the type it returns when the
// table lacks that name. A null tag marks a getter that gives its default whatever the table says.
struct Lookup {
  QString (CGuiBaseAg::*get)();
  const char* tag;
  const char* fallback;
};
// Tag and default do not always share a word: "Quellmark" goes with VideoAnalytics, "Wireless"
// with WirelessConfiguration, "UpnpConfiguration" with VarnoConfiguration. The first three
// defaults also have another URN form than the rest. A new getter needs its row here to be
// covered.
const Lookup kLookups[] = {
    {&CGuiBaseAg::GetVideoOutputService, "VideoOutput", "urn:varno-com:service:VideoOutput-1"},
    {&CGuiBaseAg::GetVideoInputService, "VideoInput", "urn:varno-com:service:VideoInput-1"},
    {&CGuiBaseAg::GetRecordingScheduleService, "RecordingSchedule",
     "urn:varno-com:service:RecordingSchedule-1"},
    {&CGuiBaseAg::GetMenuControlService, "MenuControl", "urn:schemas-varno-com:service:MenuControl:1"},
    {&CGuiBaseAg::GetPositioningControlService, "PositioningControl",
     "urn:schemas-varno-com:service:PositioningControl:1"},
    {&CGuiBaseAg::GetLensControlService, "LensControl", "urn:schemas-varno-com:service:LensControl:1"},
    {&CGuiBaseAg::GetScriptControlService, "ScriptControl", "urn:schemas-varno-com:service:ScriptControl:1"},
    {&CGuiBaseAg::GetScriptScheduleService, "ScriptSchedule",
     "urn:schemas-varno-com:service:ScriptSchedule:1"},
    {&CGuiBaseAg::GetScriptRepositoryService, "ScriptRepository",
     "urn:schemas-varno-com:service:ScriptRepository:1"},
    {&CGuiBaseAg::GetAlarmConfigurationService, "AlarmControl",
     "urn:schemas-varno-com:service:AlarmControl:1"},
    {&CGuiBaseAg::GetNVRConfigurationService, "NVRConfiguration",
     "urn:schemas-varno-com:service:NVRConfiguration:1"},
    {&CGuiBaseAg::GetQVRInformation, "QVRInformation", "urn:schemas-varno-com:service:QVRInformation:1"},
    {&CGuiBaseAg::GetSyncEventService, "SyncEvent", "urn:schemas-varno-com:service:SyncEvent:1"},
    {&CGuiBaseAg::GetVAConfigurationService, "Quellmark", "urn:schemas-varno-com:service:VideoAnalytics:1"},
    {&CGuiBaseAg::GetCameraConfigurationService, "CameraConfiguration",
     "urn:schemas-varno-com:service:CameraConfiguration:1"},
    {&CGuiBaseAg::GetDecoderConfigurationService, "DecoderConfiguration",
     "urn:schemas-varno-com:service:DecoderConfiguration:1"},
    {&CGuiBaseAg::GetTXRDecoderConfigurationService, "TXRDecoderConfiguration",
     "urn:schemas-varno-com:service:WXRConfiguration:1"},
    {&CGuiBaseAg::GetEncoderConfigurationService, "EncoderConfiguration",
     "urn:schemas-varno-com:service:EncoderConfiguration:1"},
    {&CGuiBaseAg::GetWirelessConfigurationService, "Wireless",
     "urn:schemas-varno-com:service:WirelessConfiguration:1"},
    {&CGuiBaseAg::GetRelayControlService, "RelayControl", "urn:schemas-varno-com:service:RelayControl:1"},
    {&CGuiBaseAg::GetAlarmRelayService, "AlarmRelay",
     "urn:schemas-varno-com:service:AlarmRelayConfiguration:1"},
    {&CGuiBaseAg::GetMonitorConfigurationService, "MonitorConfiguration",
     "urn:schemas-varno-com:service:MonitorConfiguration:1"},
    {&CGuiBaseAg::GetSoftwareUpdateService, "SoftwareUpdate",
     "urn:schemas-varno-com:service:SoftwareUpdate:1"},
    {&CGuiBaseAg::GetCombinedEventCfgService, "CombinedEventConfiguration",
     "urn:schemas-varno-com:service:CombinedEventConfiguration:1"},
    {&CGuiBaseAg::GetSystemLogService, nullptr, "urn:schemas-varno-com:service:SystemLog:1"},
    {&CGuiBaseAg::GetDiagnosticReportingService, "DiagnosticReporting",
     "urn:schemas-varno-com:service:DiagnosticReporting:1"},
    {&CGuiBaseAg::GetAlarmArrayConfigurationService, "AlarmArrayConfiguration",
     "urn:schemas-varno-com:service:AlarmArrayConfiguration:1"},
    {&CGuiBaseAg::GetRelayArrayConfigurationService, "RelayArrayConfiguration",
     "urn:schemas-varno-com:service:RelayArrayConfiguration:1"},
    {&CGuiBaseAg::GetStreamConfigurationService, "StreamConfiguration",
     "urn:schemas-varno-com:service:StreamConfiguration:1"},
    {&CGuiBaseAg::GetFileServerService, "FileServer", "urn:schemas-varno-com:service:FileServer:1"},
    {&CGuiBaseAg::GetUpnpService, "UpnpConfiguration", "urn:schemas-varno-com:service:VarnoConfiguration:1"},
    {&CGuiBaseAg::GetStreamControlService, "StreamControl", "urn:schemas-varno-com:service:StreamControl:1"},
};

// Loads three tables in turn, each replacing the one before: one without names, one with every
// tag, and one for the service ids. The getters are asked through the same agent throughout, so
// they must read the store at each call.
TEST_F(GuiBaseAgTest, ServiceTypesComeFromTheStoreByTheirTagsElseTheDefaults) {
  ProbeAgent agent;
  // A table with no service names: every default.
  const std::string empty = m_dir.Path() + "/EmptyTypes.xml";
  // The temporary stream is closed at the semicolon, so the file is complete when the store loads
  // it.
  std::ofstream(empty) << "<DeviceTypes/>\n";
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(empty)));
  for (const Lookup& l : kLookups) {
    SCOPED_TRACE(l.fallback);
    EXPECT_EQ((agent.*l.get)(), QLatin1String(l.fallback));
  }
  // A table that names every tag, the system log's too: the store's type, except for the system log.
  std::string text = "<DeviceTypes>\n  <service name=\"SystemLog\" type=\"store:SystemLog\" record=\"x\"/>\n";
  for (const Lookup& l : kLookups) {
    if (l.tag != nullptr)
      text += std::string("  <service name=\"") + l.tag + "\" type=\"store:" + l.tag + "\" record=\"x\"/>\n";
  }
  text += "</DeviceTypes>\n";
  const std::string full = m_dir.Path() + "/FullTypes.xml";
  std::ofstream(full) << text;
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(full)));
  for (const Lookup& l : kLookups) {
    SCOPED_TRACE(l.fallback);
    // With the full table "VideoOutput" must give "store:VideoOutput". The system log must still
    // give its default although the table names it.
    EXPECT_EQ((agent.*l.get)(),
              l.tag != nullptr ? QStringLiteral("store:") + QLatin1String(l.tag) : QLatin1String(l.fallback));
  }
  // Service ids: the online device's id for the store's type, else the default; an empty UID asks
  // nothing.
  text =
      "<DeviceTypes>\n  <service name=\"VideoOutput\" type=\"urn:v:VideoOutput:2\" record=\"x\"/>\n"
      "  <service name=\"AudioInput\" type=\"urn:v:AudioInput:2\" record=\"x\"/>\n</DeviceTypes>\n";
  std::ofstream(full) << text;
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(full)));
  ZtStringMap services;
  // The device maps a service type to its id. The look-up goes from the UID to the device, from
  // the tag to the store's type, and from that type to "Video-7"; a gap at any step gives the
  // default.
  services.insert(QStringLiteral("urn:v:VideoOutput:2"), QStringLiteral("urn:v:serviceId:Video-7"));
  auto* online = new COnlineDeviceObj(QStringLiteral("uuid:ids"), QString(), ZtStringMap(), services);
  CDataStore::Instance()->AddOnlineDevice(0, online);
  EXPECT_EQ(agent.GetVideoOutputServiceID(QStringLiteral("uuid:ids")),
            QStringLiteral("urn:v:serviceId:Video-7"));
  EXPECT_EQ(agent.GetVideoOutputServiceID(QString()),
            QStringLiteral("urn:varno-com:serviceId:VideoOutput-1"));
  EXPECT_EQ(agent.GetVideoOutputServiceID(QStringLiteral("uuid:none")),
            QStringLiteral("urn:varno-com:serviceId:VideoOutput-1"));
  // The store knows a type for AudioInput, but this device offers no such service. For AudioOutput
  // below, the table has no entry either.
  EXPECT_EQ(agent.GetAudioInputServiceID(QStringLiteral("uuid:ids")),
            QStringLiteral("urn:varno-com:serviceId:AudioInput-1"));
  EXPECT_EQ(agent.GetAudioOutputServiceID(QStringLiteral("uuid:ids")),
            QStringLiteral("urn:varno-com:serviceId:AudioOutput-1"));
  // The store is one for the process, so the device is taken out again before later tests use it.
  CDataStore::Instance()->RemoveOnlineDevice(online);
}

// A camera that streams multicast names its group itself: its session's transport is left as it is
// and no port is taken. Every other device, or a camera that does not, gets the local transport.
TEST_F(GuiBaseAgTest, OnlyACameraThatStreamsMulticastKeepsItsSessionsTransport) {
  const QString kCameraType = QStringLiteral("urn:schemas-varno-com:device:Camera");
  const QString kRecorderType = QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder");
  ZtStringMap on;
  on.insert(QStringLiteral("enable"), QStringLiteral("1"));
  // Makes a camera object and then sets its type separately, so that a row can combine a camera
  // object with a recorder's type.
  auto camera = [&](const QString& type, const ZtStringMap& attributes) {
    std::unique_ptr<COnlineDeviceObj> made(
        COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), attributes, {}));
    made->SetDeviceType(type);
    return made;
  };
  std::unique_ptr<COnlineDeviceObj> switchedOff = camera(kCameraType, on);
  // Its attributes still say enabled, so this shows that the later setting counts. The downcast
  // holds because CreateCameraDevice made the object.
  static_cast<COnlineCameraDeviceObj*>(switchedOff.get())->SetMulticastEnabled(false);
  std::unique_ptr<COnlineDeviceObj> plain(NewDevice(kUdn, kUrl, ONLINE));
  plain->SetDeviceType(kCameraType);
  struct Case {
    const char* what;
    const COnlineDeviceObj* device;
    bool multicast;
  };
  std::unique_ptr<COnlineDeviceObj> multicastCamera = camera(kCameraType, on);
  std::unique_ptr<COnlineDeviceObj> unicastCamera = camera(kCameraType, {});
  std::unique_ptr<COnlineDeviceObj> recorder = camera(kRecorderType, on);
  // Multicast needs three things together: a camera object, a camera's device type and the setting
  // switched on. Each false row lacks one of them, and the last has no device at all.
  const Case kCases[] = {
      {"a camera set to multicast", multicastCamera.get(), true},
      {"a camera without the setting", unicastCamera.get(), false},
      {"a camera set back to unicast", switchedOff.get(), false},
      {"a camera object of a recorder's type", recorder.get(), false},
      {"a camera's type on a device object of no camera", plain.get(), false},
      {"no device", nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ZtGuiAgentBase::StreamsMulticast(c.device), c.multicast);
    CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);
    CZtAutoRef<StreamSession> bare(new StreamSession(), 0);
    params->SetStreamSession(bare.Raw());
    CZtRtpPort port;
    ZtGuiAgentBase::ChooseTransport(c.device, params.Raw(), port, "10.1.2.3", true);
    // Read back from the parameters rather than from `bare`, so the checks apply to the session
    // that the stream will really use.
    CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
    ASSERT_FALSE(session.IsEmpty());
    if (c.multicast) {
      EXPECT_EQ(session->GetTransportURL(), "");
      EXPECT_EQ(session->GetTransportUrlUseSourceAddress(), 0);
      EXPECT_EQ(port.Port(), 0) << "a port was taken for a group";
    } else {
      ASSERT_NE(port.Port(), 0);
      EXPECT_EQ(session->GetTransportURL(), "rtp://10.1.2.3:" + std::to_string(port.Port()));
      EXPECT_EQ(session->GetTransportUrlUseSourceAddress(), 1);
      // Held for the device: the player gives its sockets to that device's stream only.
      const std::string udn = c.device != nullptr ? c.device->GetUdn().toStdString() : std::string();
      EXPECT_FALSE(CZtRtpPort::HeldForAnother(port.Port(), udn));
      // Adding a letter gives a UDN that is surely different. Without a device the owner is the
      // empty string, and "x" still counts as another.
      EXPECT_TRUE(CZtRtpPort::HeldForAnother(port.Port(), udn + "x"));
    }
  }
}

}  // namespace
