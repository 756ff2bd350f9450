// VideoTilePtzTest.cpp: the PTZ input of an offscreen 640x480 tile on a PTZ camera, with recording
// stand-ins of the positioning and lens agents from fixture plug-ins and the fixture device
// manager granting the rights: arrow keys, drags, wheel notches and console events into velocities
// and zoom codes, the send timer's pacing on its real periods, the nine repeated stops and their
// acknowledged path, the rights and camera kinds, the agents' life, a failed send's retry under
// the device lock and the stop on focus loss.
#include "PtzRecordingAgents.h"
#include "PtzTestServer.h"
#include "SoapTestServer.h"
#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRecursiveMutex>
#include <QWheelEvent>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ptz_test::Command;
using ptz_test::CommandLog;
using ptz_test::RecordingLens;
using ptz_test::RecordingPositioning;

namespace {

constexpr const char* kCameraUdn = "uuid:camera-ptz-1";

// What the fixture plug-ins hand out: agents of the test's own, or none; with `foreign`, under both
// names a plug-in that is not the agent.
struct AgentFactory {
  bool positioning = true;
  bool lens = true;
  bool foreign = false;
};
AgentFactory g_agents;

// A plug-in of an agent's name that is no agent; counts its instances alive.
class NotAnAgent : public ZtPerRequestPlugin<NotAnAgent> {
 public:
  NotAnAgent() { ++s_alive; }
  ~NotAnAgent() override { --s_alive; }
  NotAnAgent(const NotAnAgent&) = delete;
  NotAnAgent& operator=(const NotAnAgent&) = delete;
  QString GetPluginName() override { return QStringLiteral("NotAnAgent"); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  static inline int s_alive = 0;
};
// The system manager's address the fixture device manager gives; none unless a case sets it.
const char* g_smAddress = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) IZtPlugin* VideoTilePtzHostAgent(const char* name) {
  if (g_agents.foreign) return new NotAnAgent();  // NOLINT(cppcoreguidelines-owning-memory)
  if (std::strcmp(name, STR_POSITIONINGCTRL_AGENT) == 0) {
    return g_agents.positioning ? new RecordingPositioning()
                                : nullptr;  // NOLINT(cppcoreguidelines-owning-memory)
  }
  if (std::strcmp(name, STR_LENSCTRL_AGENT) == 0) {
    return g_agents.lens ? new RecordingLens() : nullptr;  // NOLINT(cppcoreguidelines-owning-memory)
  }
  return nullptr;
}

extern "C" __attribute__((visibility("default"))) const char* GuiFixtureSmAddress() { return g_smAddress; }

namespace {

using Texts = std::vector<std::string>;

Texts TextsOf(const std::vector<Command>& commands) {
  Texts texts;
  for (const Command& c : commands) texts.push_back(c.text);
  return texts;
}

// The nine sends of a stop while the lock service does not answer: the odd ones acknowledged.
const Texts kNineStops = {"async 0 0", "udp 0 0",   "async 0 0", "udp 0 0",  "async 0 0",
                          "udp 0 0",   "async 0 0", "udp 0 0",   "async 0 0"};

// Users of the fixture device manager and the rights they hold on every camera.
constexpr const char* kPilot = "pilot";      // positioning and lens
constexpr const char* kLensman = "lensman";  // lens only
constexpr const char* kDriver = "driver";    // positioning only
constexpr const char* kViewer = "viewer";    // neither

class VideoTilePtzTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static zttest::TempDir dir("videotileptz");
    const std::string positioning = CVW_PTZHandler::kPositioningRight;
    const std::string lens = CVW_PTZHandler::kLensRight;
    ASSERT_TRUE(tile_test::UseLoginScript(dir, {{kPilot, 51, {positioning, lens}},
                                                {kLensman, 52, {lens}},
                                                {kDriver, 53, {positioning}},
                                                {kViewer, 54, {}}}));
    s_catalogue = QString::fromStdString(dir.Write(
        "Private/GuiCatalogue.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libVideoTileFixtureDM.so\"/>\n"
        "  <Plugin name=\"GuiPositioningCtrlAg\" type=\"Agent\" "
        "library=\"libVideoTilePtzFakePositioning.so\"/>\n"
        "  <Plugin name=\"GuiLensCtrlAg\" type=\"Agent\" library=\"libVideoTilePtzFakeLens.so\"/>\n"
        "</GuiCatalogue>\n"));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
  }

  void SetUp() override {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    GuiTestHost::SetDMAnswer(1);
    g_agents = AgentFactory();
    // No system manager address: the lock service counts as not answering.
    SetLockService(nullptr);
  }

  void TearDown() override {
    m_tile.reset();
    CommandLog::Take();
    CDataStore::Instance()->Logout();
    CDataStore::Instance()->RemoveDeviceFromList(QString::fromLatin1(kCameraUdn));
    SetLockService(nullptr);
  }

  // Where the system manager's lock service is: the address of a test server, or none.
  static void SetLockService(const soaptest::SoapTestServer* server) {
    g_smAddress = server != nullptr ? "127.0.0.1" : nullptr;
    CUtility::ClearSystemManagerIpAddress();
    if (server != nullptr) {
      const std::string url = server->Url("");
      UtilityInternal::SetPtzPortForTests(std::stoi(url.substr(url.rfind(':') + 1)));
    } else {
      UtilityInternal::SetPtzPortForTests(0);
    }
    CUtility::IsPTZServiceAvail(true);
  }

  /// A 640x480 tile on an online camera with `attributes`, `user` logged in, its rights and agents
  /// taken as the tile takes them when it binds a device.
  void MakeTile(const char* user, const ZtStringMap& attributes = {}, DEVICE_STATES state = ONLINE) {
    ASSERT_TRUE(tile_test::LogOn(user));
    m_tile = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Ptz", Qt::WindowFlags());
    m_tile->resize(640, 480);
    tile_test::BindCamera(m_tile.get(), tile_test::MakeCamera(QString::fromLatin1(kCameraUdn), attributes),
                          state);
    ASSERT_NE(m_tile->GetDevice(), nullptr);
    m_tile->InitVideoWidgetPTZFlag(m_tile->GetDevice());
    m_tile->InitAgents();
    CommandLog::Take();
  }

  CVW_PTZHandler& Handler() { return CVideoWidgetTestAccess::PTZHandler(m_tile.get()); }
  RecordingPositioning* Positioning() {
    return static_cast<RecordingPositioning*>(Handler().m_PositioningCtrl);
  }
  RecordingLens* Lens() { return static_cast<RecordingLens*>(Handler().m_LensCtrl); }

  bool Press(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    return Handler().keyPressEventHandler(&e, m_tile->GetDevice());
  }
  bool Release(int key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    return Handler().keyReleaseEventHandler(&e, m_tile->GetDevice());
  }
  void MousePress() {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(320, 240), QPointF(320, 240), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    Handler().mousePressEventHandler(&e);
  }
  bool Wheel(int delta) {
    QWheelEvent e(QPointF(320, 240), QPointF(320, 240), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    return Handler().wheelEventHandler(&e, m_tile->GetDevice());
  }
  void Post(QEvent* e) { QCoreApplication::postEvent(m_tile.get(), e); }

  /// The commands once `n` have come (or after `ms`), taken from the log.
  static std::vector<Command> Await(std::size_t n, int ms = 3000) {
    static_cast<void>(QTest::qWaitFor([n] { return CommandLog::Size() >= n; }, ms));
    return CommandLog::Take();
  }
  /// The commands once as many as `expected` holds have come, or of the next 100 ms when it is empty.
  static Texts Expect(const Texts& expected) {
    return expected.empty() ? During(100) : TextsOf(Await(expected.size()));
  }
  /// The commands of the next `ms`.
  static Texts During(int ms) {
    QTest::qWait(ms);
    return TextsOf(CommandLog::Take());
  }

  /// Each of `commands` after the first no earlier than its turn of `periodMs` and no more than
  /// `slackMs` after the one before.
  static void ExpectTurns(const std::vector<Command>& commands, int periodMs, int slackMs) {
    for (std::size_t k = 1; k < commands.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "command " << k << " " << commands[k].text);
      EXPECT_GE(commands[k].ms - commands[0].ms, static_cast<qint64>(k) * periodMs - 1);
      EXPECT_LE(commands[k].ms - commands[k - 1].ms, periodMs + slackMs);
    }
  }

  static QString s_catalogue;
  QFrame m_cell;
  std::unique_ptr<CVideoWidget> m_tile;
};

QString VideoTilePtzTest::s_catalogue;

// The earliest a coarse Qt timer of `ms` may fire, as whole milliseconds measure it: Qt lets it
// fire up to 5 % early, and each of the two readings may lose a millisecond.
constexpr qint64 EarliestCoarse(qint64 ms) { return ms * 95 / 100 - 1; }

TEST_F(VideoTilePtzTest, AHeldArrowKeySendsOneMovementAndNineStopsAfterItsRelease) {
  MakeTile(kPilot);
  ASSERT_NE(Positioning(), nullptr);
  // A held key: the keyboard's repeated press and release pairs. The first press moves the camera
  // at once.
  EXPECT_TRUE(Press(Qt::Key_Right));
  EXPECT_EQ(TextsOf(CommandLog::Take()), Texts{"udp 139 0"});
  qint64 lastRelease = 0;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) {
      EXPECT_TRUE(Press(Qt::Key_Right));
    }
    QTest::qWait(5);
    EXPECT_TRUE(Release(Qt::Key_Right));
    lastRelease = CommandLog::Now();
    QTest::qWait(25);
  }
  EXPECT_TRUE(CommandLog::Take().empty()) << "one movement, however often the key repeats";

  const std::vector<Command> stops = Await(9);
  EXPECT_EQ(TextsOf(stops), kNineStops);
  ASSERT_FALSE(stops.empty());
  EXPECT_GE(stops[0].ms - lastRelease, EarliestCoarse(125)) << "the key timer's delay after the last release";
  EXPECT_LE(stops[0].ms - lastRelease, 125 + 400);
  ExpectTurns(stops, 100, 250);
  // All stops done: the next turn ends the timer and nothing more goes.
  EXPECT_TRUE(During(300).empty());
  EXPECT_FALSE(Handler().m_tPosTimer->isActive());
}

TEST_F(VideoTilePtzTest, ArrowKeysActAsTheMouseOnePixelInsideTheirEdge) {
  MakeTile(kPilot);
  const struct {
    int key;
    const char* command;
  } kKeys[] = {{Qt::Key_Left, "udp -140 0"},
               {Qt::Key_Up, "udp 0 43"},
               {Qt::Key_Down, "udp 0 -44"},
               {Qt::Key_Right, "udp 139 0"}};
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.command);
    // One key after the other while the camera moves: each goes on the next turn.
    EXPECT_TRUE(Press(k.key));
    EXPECT_EQ(TextsOf(Await(1)), Texts{k.command});
  }
  // A tile that may not become current and is no camera viewer leaves the keys to others.
  m_tile->SetCanBeCurrentMediaWidget(0);
  EXPECT_FALSE(Press(Qt::Key_Left));
  m_tile->SetCameraViewerState(1);
  EXPECT_TRUE(Press(Qt::Key_Left));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"udp -140 0"});
}

TEST_F(VideoTilePtzTest, DragsSteerOnlyOnceThePressHasLastedAndStayInsideTheTile) {
  MakeTile(kPilot);
  MousePress();
  const qint64 pressed = CommandLog::Now();
  Handler().SetPanTiltFromScreen(0, 240, m_tile->GetDevice());
  EXPECT_TRUE(During(50).empty()) << "a drag within 150 ms of the press sends nothing";
  ASSERT_TRUE(QTest::qWaitFor([this] { return Handler().m_bPTZReady; }, 2000));
  EXPECT_GE(CommandLog::Now() - pressed, EarliestCoarse(150));

  // Positions beyond the tile count as its edge; each case starts where the previous left the
  // camera, so an edge not held would keep the old speed.
  const struct {
    int x, y;
    const char* command;
  } kDrags[] = {
      {320, 0, "udp 0 44"},     // the top edge
      {641, 240, "udp 140 0"},  // right of the tile
      {-1, -1, "udp -140 44"},  // above and left of it
      {320, 481, "udp 0 -44"},  // below it
  };
  for (const auto& d : kDrags) {
    SCOPED_TRACE(d.command);
    Handler().SetPanTiltFromScreen(d.x, d.y, m_tile->GetDevice());
    EXPECT_EQ(TextsOf(Await(1)), Texts{d.command});
  }
  // Back to the centre right after a move: pan and tilt 0, though in pixels, not at the axes' rest
  // values, so it waits for the turn that the move left running; it goes as a stop, acknowledged.
  Handler().SetPanTiltFromScreen(0, 240, m_tile->GetDevice());
  const std::size_t moved = CommandLog::Size();
  Handler().SetPanTiltFromScreen(320, 240, m_tile->GetDevice());
  EXPECT_EQ(CommandLog::Size(), moved);
  EXPECT_TRUE(QTest::qWaitFor([] { return CommandLog::Last() == "async 0 0"; }, 3000)) << CommandLog::Last();
  CommandLog::Take();
  // Every press holds steering back again.
  MousePress();
  Handler().SetPanTiltFromScreen(0, 0, m_tile->GetDevice());
  QTest::qWait(50);
  for (const Command& c : CommandLog::Take())
    EXPECT_EQ(c.text.rfind("udp -140", 0), std::string::npos) << c.text;
}

TEST_F(VideoTilePtzTest, AWheelNotchZoomsUntil500msAfterItAndThenStopsNineTimes) {
  MakeTile(kPilot);
  const qint64 notch = CommandLog::Now();
  EXPECT_TRUE(Wheel(120));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"zoom 2"});
  const std::vector<Command> stops = Await(9);
  EXPECT_EQ(TextsOf(stops), Texts(9, "zoom 0"));
  ASSERT_FALSE(stops.empty());
  EXPECT_GE(stops[0].ms - notch, EarliestCoarse(500));
  EXPECT_LE(stops[0].ms - notch, 500 + 400);
  ExpectTurns(stops, 100, 250);
  EXPECT_TRUE(During(300).empty());
}

TEST_F(VideoTilePtzTest, TurningTheWheelBackStopsTheZoomAtOnceAndNotchesAreHeldToThree) {
  MakeTile(kPilot);
  EXPECT_TRUE(Wheel(240));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"zoom 2"});
  // The reversal stops the zoom at once, without waiting for a turn or the wheel timer.
  EXPECT_TRUE(Wheel(-120));
  EXPECT_EQ(TextsOf(CommandLog::Take()), Texts{"zoom 0"});
  EXPECT_EQ(Handler().m_iZWheelPos, 0);

  // The wheel position of each notch, each case after the previous one.
  const struct {
    int delta;
    int position;
  } kNotches[] = {
      {360, 3},    // the wheel timer idle: three notches, the most it takes
      {480, 3},    // the same way while it runs: four held to three
      {600, 3},    // five held to three
      {-600, 0},   // back: the zoom stops
      {-600, -3},  // the timer idle again
      {-119, 0},   // less than a notch
  };
  for (const auto& n : kNotches) {
    SCOPED_TRACE(n.delta);
    EXPECT_TRUE(Wheel(n.delta));
    EXPECT_EQ(Handler().m_iZWheelPos, n.position);
  }
}

TEST_F(VideoTilePtzTest, ConsoleEventsSteerAndTheJoystickOnlyInPTZOrRecordingFrames) {
  MakeTile(kPilot);
  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, true);
  Post(new CKBTwoAxisEvent(1023, 0, 0));
  EXPECT_TRUE(During(100).empty()) << "a selected tile's joystick is not steering";

  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  Post(new CKBTwoAxisEvent(1023, -1023, 0));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"udp 140 -44"});
  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_RECORDING, true);
  Post(new CKBTwoAxisEvent(512, 0, 0));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"udp 70 0"});
  // Beyond the console's range the axis keeps its value.
  Post(new CKBTwoAxisEvent(1024, 0, 0));
  EXPECT_TRUE(During(100).empty());

  // The one-axis event: 2 is zoom, 1 the jog axis (no command), others nothing.
  Post(new CKBOneAxisEvent(1023, 2, 0));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"zoom 2"});
  Post(new CKBOneAxisEvent(-400, 2, 0));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"zoom 1"});
  Post(new CKBOneAxisEvent(500, 1, 0));
  Post(new CKBOneAxisEvent(0, 0, 0));
  EXPECT_TRUE(During(100).empty());
  EXPECT_EQ(Handler().ksLastPos.GetU(), 500);
  EXPECT_EQ(Handler().ksLastPos.GetZ(), -400);

  // A whole console state; the configuration update of the same number is no state.
  Post(new QEvent(static_cast<QEvent::Type>(CConsoleEvent::kType)));
  EXPECT_TRUE(During(100).empty());
  CKBDState console;
  ASSERT_TRUE(console.SetX(-100, -100, 100));
  ASSERT_TRUE(console.SetY(50, 0, 100));
  Post(new CConsoleEvent(console));
  EXPECT_EQ(TextsOf(Await(2)), (Texts{"zoom 0", "udp -140 0"}));
  EXPECT_TRUE(Handler().ksLastPos == console);
}

TEST_F(VideoTilePtzTest, AStopIsToldByTheRawValuesAtTheirRestPositions) {
  // A console whose stick rests at 10: back there it is a stop, sent at once although the send
  // timer runs; in command units it is pan 14, which goes as that speed.
  MakeTile(kPilot);
  CKBDState moving;
  moving.m_iXZero = 10;
  ASSERT_TRUE(moving.SetX(100, -100, 100));
  CConsoleEvent away(moving);
  QCoreApplication::sendEvent(m_tile.get(), &away);
  EXPECT_EQ(TextsOf(CommandLog::Take()), Texts{"udp 140 0"});
  ASSERT_TRUE(Handler().m_tPosTimer->isActive());
  CKBDState rest = moving;
  ASSERT_TRUE(rest.SetX(10, -100, 100));
  CConsoleEvent back(rest);
  QCoreApplication::sendEvent(m_tile.get(), &back);
  EXPECT_EQ(TextsOf(CommandLog::Take()), Texts{"udp 14 0"});
}

TEST_F(VideoTilePtzTest, TheSendTimerPacesMovementsAndTheNewestInputWins) {
  MakeTile(kPilot);
  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  // A stick moving all the time, 200 events a second for 700 ms.
  const qint64 start = CommandLog::Now();
  int x = -1000;
  while (CommandLog::Now() - start < 700) {
    Post(new CKBTwoAxisEvent(static_cast<std::int16_t>(x), 300, 0));
    x += 10;
    QTest::qWait(5);
  }
  const qint64 span = CommandLog::Now() - start;
  const std::string last = "udp " + std::to_string(CKBDState::AxisTransform(x - 10, -1023, 1023, -140, 140)) +
                           " " + std::to_string(CKBDState::AxisTransform(300, -1023, 1023, -44, 44));
  QTest::qWait(100);
  const std::vector<Command> moves = CommandLog::Take();
  ASSERT_GE(moves.size(), 2U);
  EXPECT_LE(static_cast<qint64>(moves.size()), span / 35 + 2) << "at most one command per turn";
  EXPECT_GE(static_cast<qint64>(moves.size()), span / 35 / 3) << "every busy turn sends";
  ExpectTurns(moves, 35, 1000);
  EXPECT_EQ(moves.back().text, last) << "the newest input went last";

  Post(new CKBTwoAxisEvent(0, 0, 0));
  EXPECT_EQ(TextsOf(Await(9)), kNineStops);
  EXPECT_TRUE(During(200).empty());
}

TEST_F(VideoTilePtzTest, TheSendPeriodIs100msWhileStopsRepeatElse50msForTheSlowEncoder) {
  const struct {
    const char* attribute;
    int period;
  } kCameras[] = {{nullptr, 35}, {"SYS_UpnpModelNumber", 50}, {"SYS_UpnpModelName", 50}};
  for (const auto& c : kCameras) {
    SCOPED_TRACE(c.attribute != nullptr ? c.attribute : "another model");
    ZtStringMap attributes;
    if (c.attribute != nullptr) attributes.insert(QLatin1String(c.attribute), QStringLiteral("EXN520T"));
    MakeTile(kPilot, attributes);
    m_tile->SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
    Post(new CKBTwoAxisEvent(400, 0, 0));
    EXPECT_EQ(Await(1).size(), 1U);
    EXPECT_TRUE(Handler().m_tPosTimer->isActive());
    EXPECT_EQ(Handler().m_tPosTimer->interval(), c.period);
    Post(new CKBTwoAxisEvent(0, 0, 0));
    EXPECT_EQ(Await(1).size(), 1U);
    EXPECT_EQ(Handler().m_tPosTimer->interval(), 100);
    // Moving again during the repeats: the movement goes on a turn, and the timer is back at the
    // camera's period.
    Post(new CKBTwoAxisEvent(-400, 0, 0));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return CommandLog::Size() > 0 && CommandLog::Last() == "udp -55 0"; }, 3000));
    EXPECT_EQ(Handler().m_tPosTimer->interval(), c.period);
    m_tile.reset();
    CDataStore::Instance()->Logout();
    CommandLog::Take();
  }
}

TEST_F(VideoTilePtzTest, WhileTheLockServiceAnswersEveryStopGoesOnTheVelocityChannel) {
  soaptest::SoapTestServer service(soaptest::ServePtz);
  ASSERT_TRUE(service.Ok());
  SetLockService(&service);
  ASSERT_EQ(CUtility::GetPTZServiceFlag(), 1);
  MakeTile(kPilot);
  EXPECT_TRUE(Press(Qt::Key_Up));
  EXPECT_TRUE(Release(Qt::Key_Up));
  EXPECT_EQ(TextsOf(Await(10)), (Texts{"udp 0 43", "udp 0 0", "udp 0 0", "udp 0 0", "udp 0 0", "udp 0 0",
                                       "udp 0 0", "udp 0 0", "udp 0 0", "udp 0 0"}));
}

TEST_F(VideoTilePtzTest, RightsAndCameraKindsDecideWhichCommandsGo) {
  const struct {
    const char* user;
    const char* cameraType;
    DEVICE_STATES state;
    bool positioningAgent;
    Texts arrow, pageKeys, lens, wheel;
  } kCases[] = {
      {kPilot,
       nullptr,
       ONLINE,
       true,
       {"udp 139 0"},
       {"zoom 2", "zoom 0"},
       {"focus 2", "iris 1", "autofocus 1", "autoiris 0"},
       {"zoom 2"}},
      // The lens right alone: lens commands, no pan, tilt or wheel.
      {kLensman,
       nullptr,
       ONLINE,
       false,
       {},
       {"zoom 2", "zoom 0"},
       {"focus 2", "iris 1", "autofocus 1", "autoiris 0"},
       {}},
      // The positioning right alone: pan and tilt, but the wheel's zoom is a lens command.
      {kDriver, nullptr, ONLINE, true, {"udp 139 0"}, {}, {}, {}},
      {kViewer, nullptr, ONLINE, false, {}, {}, {}, {}},
      // A fixed camera: no steering and no zoom keys, but its lens still works.
      {kPilot, "0", ONLINE, false, {}, {}, {"focus 2", "iris 1", "autofocus 1", "autoiris 0"}, {}},
      // Types that are not fixed, an unreadable one among them, can be steered.
      {kPilot,
       "2",
       ONLINE,
       true,
       {"udp 139 0"},
       {"zoom 2", "zoom 0"},
       {"focus 2", "iris 1", "autofocus 1", "autoiris 0"},
       {"zoom 2"}},
      {kPilot,
       "dome",
       ONLINE,
       true,
       {"udp 139 0"},
       {"zoom 2", "zoom 0"},
       {"focus 2", "iris 1", "autofocus 1", "autoiris 0"},
       {"zoom 2"}},
      // An offline camera takes the zoom keys only, which go straight to the agent.
      {kPilot, nullptr, OFFLINE, true, {}, {"zoom 2", "zoom 0"}, {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.user << " type " << (c.cameraType != nullptr ? c.cameraType : "-")
                                    << " state " << c.state);
    ZtStringMap attributes;
    if (c.cameraType != nullptr)
      attributes.insert(QStringLiteral("SYS_CameraType"), QLatin1String(c.cameraType));
    MakeTile(c.user, attributes, c.state);
    EXPECT_NE(Lens(), nullptr) << "every camera gets a lens agent";
    EXPECT_EQ(Positioning() != nullptr, c.positioningAgent);

    EXPECT_TRUE(Press(Qt::Key_Right));
    EXPECT_EQ(Expect(c.arrow), c.arrow);
    Press(Qt::Key_PageUp);
    Release(Qt::Key_PageUp);
    EXPECT_EQ(TextsOf(CommandLog::Take()), c.pageKeys);
    m_tile->SetCameraFocus(2);
    m_tile->SetCameraIris(1);
    m_tile->SetCameraAutoFocus(true);
    m_tile->SetCameraAutoIris(false);
    EXPECT_EQ(TextsOf(CommandLog::Take()), c.lens);
    Wheel(120);
    EXPECT_EQ(Expect(c.wheel), c.wheel);
    m_tile.reset();
    CDataStore::Instance()->Logout();
    CommandLog::Take();
  }
}

TEST_F(VideoTilePtzTest, RefusedLensStepsLeaveADebugLine) {
  MakeTile(kPilot);
  Lens()->answer = false;
  m_tile->SetCameraFocus(1);
  m_tile->SetCameraIris(2);
  m_tile->SetCameraAutoFocus(true);
  m_tile->SetCameraAutoIris(true);
  QStringList lines = CMsgLogger::Instance()->Ring();
  lines = lines.mid(lines.size() - 4);
  for (const char* line : {"Error returned from FocusAsync", "Error returned from IrisAsync",
                           "Error returned from AutoFocusAsync", "Error returned from AutoIrisAsync"}) {
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QLatin1String(line))) << line;
  }
}

TEST_F(VideoTilePtzTest, AgentsComeBoundToTheCameraAndGoLensFirst) {
  MakeTile(kPilot);
  ASSERT_NE(Lens(), nullptr);
  ASSERT_NE(Positioning(), nullptr);
  EXPECT_EQ(Lens()->GetDevice(), m_tile->GetDevice());
  EXPECT_EQ(Positioning()->GetDevice(), m_tile->GetDevice());
  // Taking them again gives the old ones back first.
  m_tile->InitAgents();
  EXPECT_EQ(TextsOf(CommandLog::Take()),
            (Texts{"lens prep", "lens gone", "positioning prep", "positioning gone"}));
  m_tile->ReleaseAgents();
  EXPECT_EQ(TextsOf(CommandLog::Take()),
            (Texts{"lens prep", "lens gone", "positioning prep", "positioning gone"}));
  EXPECT_EQ(Lens(), nullptr);
  EXPECT_EQ(Positioning(), nullptr);

  // A factory without a lens agent: the positioning agent still steers, the zoom keys do nothing.
  g_agents.lens = false;
  m_tile->InitAgents();
  EXPECT_EQ(Lens(), nullptr);
  ASSERT_NE(Positioning(), nullptr);
  EXPECT_FALSE(Press(Qt::Key_PageUp));
  EXPECT_FALSE(Wheel(120));
  EXPECT_TRUE(Press(Qt::Key_Down));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"udp 0 -44"});
  // No device: none at all.
  Handler().InitAgents(nullptr);
  EXPECT_EQ(Positioning(), nullptr);
}

// A plug-in under an agent's name that is not that agent is given back at once and taken as
// missing: nothing is bound to it, and neither the keys nor the wheel reach it.
TEST_F(VideoTilePtzTest, APlugInUnderAnAgentsNameThatIsNotTheAgentIsGivenBackAndTakenAsMissing) {
  g_agents.foreign = true;
  MakeTile(kPilot);
  EXPECT_EQ(Handler().m_LensCtrl, nullptr);
  EXPECT_EQ(Handler().m_pLensPlugin, nullptr);
  EXPECT_EQ(Handler().m_PositioningCtrl, nullptr);
  EXPECT_EQ(Handler().m_pPositioningPlugin, nullptr);
  EXPECT_EQ(NotAnAgent::s_alive, 0) << "both plug-ins were given back";
  EXPECT_FALSE(Press(Qt::Key_PageUp));
  EXPECT_FALSE(Wheel(120));
  EXPECT_TRUE(Press(Qt::Key_Down)) << "the arrow keys are the tile's";
  EXPECT_EQ(During(200), Texts{});
  m_tile->ReleaseAgents();
  EXPECT_EQ(NotAnAgent::s_alive, 0);
}

TEST_F(VideoTilePtzTest, AFailedSendIsTriedAgainOnTheNextTurnAndEverySendHoldsTheDeviceLock) {
  MakeTile(kPilot);
  QRecursiveMutex& lock = CVideoWidgetTestAccess::DeviceMutex(m_tile.get());
  int unlockedSends = 0;
  std::string failOnce = "udp 139 0";
  Positioning()->before = [&](const std::string& command) {
    std::atomic<bool> free{false};
    std::thread other([&] {
      free = lock.tryLock();
      if (free) lock.unlock();
    });
    other.join();
    if (free) ++unlockedSends;
    if (command == failOnce) {
      failOnce = command == "udp 139 0" ? "async 0 0" : "";
      RkThrowUnexpected(__LINE__, "VideoTilePtzTest");
    }
  };
  const qint64 pressed = CommandLog::Now();
  EXPECT_TRUE(Press(Qt::Key_Right));
  const std::vector<Command> moved = Await(1);
  ASSERT_EQ(TextsOf(moved), Texts{"udp 139 0"});
  EXPECT_GE(moved[0].ms - pressed, 35 - 1) << "the failed movement went again on the next turn";
  // The first stop fails too: its retry is the first of nine, acknowledged, and they still repeat
  // at 100 ms.
  Handler().StopPTZ();
  const std::vector<Command> stops = Await(9);
  EXPECT_EQ(TextsOf(stops), kNineStops);
  ExpectTurns(stops, 100, 250);
  EXPECT_EQ(unlockedSends, 0);
}

TEST_F(VideoTilePtzTest, LosingTheFocusWhileMovingStopsTheCamera) {
  MakeTile(kPilot);
  QFocusEvent out(QEvent::FocusOut);
  Handler().focusOutEventHandler(&out);
  EXPECT_TRUE(During(100).empty()) << "a camera at rest gets nothing";

  EXPECT_TRUE(Press(Qt::Key_Left));
  EXPECT_EQ(TextsOf(Await(1)), Texts{"udp -140 0"});
  // The key timer's stop would come later; the focus loss stops the camera now.
  QTest::qWait(60);
  Handler().focusOutEventHandler(&out);
  const std::vector<Command> stops = Await(9);
  EXPECT_EQ(TextsOf(stops), kNineStops);
  ExpectTurns(stops, 100, 250);
  EXPECT_TRUE(During(300).empty());
}

}  // namespace
