// VideoTileKeysTest.cpp: a tile's keys against the stand-in player, whose sync group records every
// playback command: the jump keys' seeks, the frame keys and their conditions, the zone editor's
// hold on the keyboard, frame reverse, the seek-and-play retries, and the console keys with a
// stand-in main view and camera control view recording what the tile asks of them.
#include "ConsoleKeyboardPath.h"
#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "RecordingPlayer.h"
#include "RecordingSyncGroup.h"
#include "PtzTestServer.h"
#include "SoapTestServer.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/VideoPlaybackControl.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QStringList>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using video_tile_test::HostPlayer;
using video_tile_test::RecordingController;
using video_tile_test::RecordingStream;

constexpr const char* kCameraUdn = "uuid:camera-keys-1";
// The lens right and this one are both granted to "operator" in the login script, while "viewer"
// has neither. A case that logs on as "viewer" therefore shows what a key does when the right is
// missing.
constexpr const char* kSearchRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
constexpr const char* kImagingType = "urn:schemas-varno-com:service:ImagingConfiguration:1";
constexpr const char* kScriptControlType = "urn:schemas-varno-com:service:ScriptControl:1";
// 2026-12-20T10:00:00 UTC.
constexpr qint64 kFrameSecs = 1797760800;

// The group's controller, which also records the backward frame steps.
class KeysController : public RecordingController {
 public:
  // The step goes into the same list as the commands the base class records, so a test can compare
  // the order of steps and seeks in a single Lines value.
  void FrameReverse() override { calls.emplace_back("FrameReverse"); }
};

using KeysGroup = video_tile_test::RecordingGroupOf<KeysController>;
using KeysPlayer = video_tile_test::GroupPlayerOf<KeysGroup>;

// Points at the player the fixture owns through m_host. It is set before the first tile of a case
// is made and goes back to null only after the last tile is gone, so a tile that asks for the
// player while it is being destroyed still finds it.
KeysPlayer* g_host = nullptr;
QStringList g_log;

}  // namespace

// C linkage keeps the name unmangled and default visibility keeps it exported, so a library loaded
// at run time can find the function by name. That is also why the unnamed namespace is closed
// before these functions: inside it they would have internal linkage and could not be found.
extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }
// Hands out the address and not a copy: what a caller appends lands in the very list that TakeLog
// reads and empties.
extern "C" __attribute__((visibility("default"))) QStringList* TileInputMainViewLog() { return &g_log; }
// The system manager's address the fixture device manager gives: the lock service's while a case
// runs one, none otherwise.
const char* g_smAddress = nullptr;
extern "C" __attribute__((visibility("default"))) const char* GuiFixtureSmAddress() { return g_smAddress; }

namespace {

using Access = CVideoWidgetTestAccess;
using Lines = std::vector<std::string>;

// Records the wheel notches the console keys hand the tile and the paused stills it keeps; on
// demand it enters playback without a recorder, as a switch that clears the live offset.
class KeysTile : public CVideoWidget {
 public:
  explicit KeysTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  // With switchable set, the base class is not asked at all, so a camera without a recorder gets
  // past this step. Otherwise the real check decides, which the case of live video that stays live
  // relies on.
  bool PreparePlayback() override { return switchable || CVideoWidget::PreparePlayback(); }
  // The next state is read before anything changes, because the test wants the value the tile had
  // set by the time it asked for the switch. Zeroing the live offset imitates a switch that loses
  // it: a tile at -7 drops to 0 here, and the test then expects -7 again, which only the tile's
  // own restoring can bring back.
  bool SwitchToPlayback(bool bRestore) override {
    if (!switchable) return CVideoWidget::SwitchToPlayback(bRestore);
    nextStateAtSwitch = MetaData().GetNextVideoState();
    MetaData().SetPlaybackMode(true);
    MetaData().SetLivePlaybackOffset(0);
    return true;
  }
  // Counts without calling the base class, so the number tells how often the tile asked for a
  // still and no picture is needed.
  void PausedSnapshot() override { ++snapshots; }
  std::vector<int> wheel;
  bool switchable = false;
  VIDEO_STATE nextStateAtSwitch = VIDEO_STATE_UNKOWN;
  int snapshots = 0;

 protected:
  // Keeps the vertical angle only. Qt counts it in eighths of a degree, so an ordinary notch of 15
  // degrees is 120, positive for one direction and negative for the other.
  void wheelEvent(QWheelEvent* e) override { wheel.push_back(e->angleDelta().y()); }
};

// A bar that records the keys handed to it.
class KeysBar : public CVideoPlaybackControl {
 public:
  std::vector<int> keys;

 protected:
  // The event is left ignored on purpose of the check: the tile must report the key as taken after
  // handing it to the bar, whatever the bar did with the event.
  void keyReleaseEvent(QKeyEvent* e) override {
    keys.push_back(e->key());
    e->ignore();
  }
};

// Records the copies of keys posted to the application's main widget.
class PostedKeys : public QObject {
 public:
  // A copy of the values, since a posted event is deleted once it has been delivered. The device
  // is -1 for a plain key event, which carries no keyboard id.
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool extended;
    int device;
    QString text;
  };
  std::vector<Key> keys;

 protected:
  // Returning true stops a key press here, so the watched widget never handles it; other events
  // pass through untouched. The dynamic_cast tells a console keyboard's event from a plain
  // QKeyEvent, because both arrive with the type KeyPress.
  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const auto* console = dynamic_cast<ZtExtendedKeyEvent*>(key);
    keys.push_back({key->key(), key->modifiers(), console != nullptr,
                    console != nullptr ? console->GetDeviceID() : -1, key->text()});
    return true;
  }
};

// Gives each case a fresh player, an empty log and a connected tile in playback, while the
// catalogues and device types are written once for the suite. Keys go in through PressKey or
// Access::Release; playback commands come out through Calls and requests to the main view or
// camera control through TakeLog. Cases that need another camera or live video call MakeTile
// again.
class VideoTileKeysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so the directory outlives this function: SetUp reads the catalogue from it again for
    // every case.
    static zttest::TempDir dir("videotilekeys");
    ASSERT_TRUE(tile_test::UseLoginScript(
        dir, {{"operator", 61, {kSearchRight, CVW_PTZHandler::kLensRight}}, {"viewer", 62, {}}}));
    // The two catalogues differ in nothing but the library named for the camera control, so a
    // different outcome between them comes from that plug-in alone.
    const auto catalogue = [](const char* camCtrl) {
      return std::string(
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
                 "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" "
                 "library=\"libVideoTileFixtureDM.so\"/>\n"
                 "  <Plugin name=\"AVPlayer\" type=\"\" library=\"libVideoTileFakeAVPlayer.so\"/>\n"
                 "  <Plugin name=\"MainWindow\" type=\"MainView\" library=\"libTileInputMainView.so\"/>\n"
                 "  <Plugin name=\"VSrvDUICamCtrlPlugin\" type=\"ViewService\" library=\"") +
             camCtrl +
             "\"/>\n"
             "  <Plugin name=\"urn:schemas-varno-com:service:ScriptControl:1\" type=\"Service\" "
             "library=\"libVideoTileFakeScriptCtrl.so\"/>\n"
             "</GuiCatalogue>\n";
    };
    s_catalogue = QString::fromStdString(
        dir.Write("Private/GuiCatalogue.xml", catalogue("libVideoTileFakeCamCtrl.so")));
    // Both files are called GuiCatalogue.xml, hence the directory of its own; written beside the
    // first, this one would replace it.
    s_notCamCtrlCatalogue = QString::fromStdString(
        dir.Write("NotCamCtrl/Private/GuiCatalogue.xml", catalogue("libVideoTileNotCamCtrl.so")));
    // The camera whose palette can be chosen offers the imaging service.
    const std::string types = dir.Write(
        "DeviceTypes.xml", std::string("<DeviceTypes><service name=\"ImagingConfiguration\" type=\"") +
                               kImagingType + "\"/><service name=\"ScriptControl\" type=\"" +
                               kScriptControlType + "\"/></DeviceTypes>");
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(types)));
    CUtility::SetRunningFlag();
  }

  void SetUp() override {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
    unsetenv("VARNO_PRODUCT");
    // Repeated for each case because one of them loads the other catalogue, and the next case must
    // not inherit it.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    GuiTestHost::SetDMAnswer(1);
    m_host = std::make_unique<KeysPlayer>();
    g_host = m_host.get();
    g_log.clear();
    MakeTile(true);
  }

  // The order matters. The global pointers to the current tile and the main widget are cleared
  // first, then the tile lets go of the stream and is destroyed, and only then are the reference
  // counts read: until that point the tile may rightly hold the group and its controller.
  void TearDown() override {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
    unsetenv("VARNO_PRODUCT");
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    CUtility::SetMainWidget(nullptr);
    Access::DetachPlayback(m_tile.get());
    m_tile.reset();
    EXPECT_EQ(m_host->group.refs, 0) << "the tile gave its group back";
    EXPECT_EQ(m_host->group.controller.refs, 0) << "every controller reference given back";
    g_host = nullptr;
    CDataStore::Instance()->Logout();
  }

  /// A tile showing `camera` (an online camera of the test's UDN when none), connected, in
  /// playback unless told, with its stream, a frame time and a shown bar.
  void MakeTile(bool playback, COnlineDeviceObj* camera = nullptr) {
    // On a second call the old tile is detached first. The assignment below then builds the new
    // tile before it destroys the old one, so for a moment both are children of m_cell. The stream
    // and the bar are shared by the two, and a change made to the bar, such as disabling it,
    // carries over to the new tile.
    if (m_tile) Access::DetachPlayback(m_tile.get());
    m_tile = std::make_unique<KeysTile>(&m_cell);
    tile_test::BindCamera(
        m_tile.get(), camera != nullptr ? camera : tile_test::MakeCamera(QString::fromLatin1(kCameraUdn)));
    // A failed ASSERT leaves only this helper, not the test that called it; the case is marked as
    // failed but goes on with a tile that is not fully set up.
    ASSERT_NE(m_tile->GetDevice(), nullptr);
    m_tile->SetActive(true);
    m_tile->MetaData().SetConnected(true);
    m_tile->MetaData().SetPlaybackMode(playback);
    Access::SetStream(m_tile.get(), &m_stream);
    Access::SetFrameTime(m_tile.get(), QDateTime::fromSecsSinceEpoch(kFrameSecs, Qt::UTC));
    m_bar.show();
    Access::SetPlaybackControl(m_tile.get(), &m_bar);
  }

  // Takes the commands out as it returns them, so each check sees just what was sent since the
  // previous one. A case that expects nothing must have fetched the earlier commands first.
  Lines Calls() {
    Lines calls = m_host->group.controller.calls;
    m_host->group.controller.calls.clear();
    return calls;
  }
  static void Login(const char* user) { ASSERT_TRUE(tile_test::LogOn(user)); }
  // Builds the event and gives it to the tile directly, so neither keyboard focus nor the event
  // queue plays a part. The result says whether the tile took the key; a false means it is left to
  // the parent.
  bool PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    return Access::Press(m_tile.get(), &e);
  }
  QStringList TakeLog() {
    QStringList log = g_log;
    g_log.clear();
    return log;
  }

  static QString s_catalogue;
  /// The camera control's name given to a plug-in that is not the camera control.
  static QString s_notCamCtrlCatalogue;
  // Members are destroyed in reverse order, so m_tile goes before the player, bar, stream and cell
  // it uses. The tile is a child of m_cell and also held by a unique_ptr; that works because a
  // deleted QWidget leaves its parent's list, so the cell does not delete it again. Declaring the
  // tile above the cell would break this.
  QFrame m_cell;
  RecordingStream m_stream;
  KeysBar m_bar;
  std::unique_ptr<KeysPlayer> m_host;
  std::unique_ptr<KeysTile> m_tile;
};

QString VideoTileKeysTest::s_catalogue;
QString VideoTileKeysTest::s_notCamCtrlCatalogue;

// ---- Playback keys ----

TEST_F(VideoTileKeysTest, JumpKeysSeekAndPlayFromTheFrameShownAsUtcTextWithoutAZone) {
  // Offsets in seconds from the shown 10:00:00 are -3600, -1800, -60 and -30 for A, S, D and F,
  // then +30, +60, +1800 and +3600 for G, H, J and K. The recorded seeks do not move the frame
  // time, so each row starts again from 10:00:00 and not from the previous target.
  const struct {
    int key;
    const char* target;
  } cases[] = {{Qt::Key_A, "2026-12-20T09:00:00"}, {Qt::Key_S, "2026-12-20T09:30:00"},
               {Qt::Key_D, "2026-12-20T09:59:00"}, {Qt::Key_F, "2026-12-20T09:59:30"},
               {Qt::Key_G, "2026-12-20T10:00:30"}, {Qt::Key_H, "2026-12-20T10:01:00"},
               {Qt::Key_J, "2026-12-20T10:30:00"}, {Qt::Key_K, "2026-12-20T11:00:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_TRUE(Access::Release(m_tile.get(), c.key));
    EXPECT_EQ(Calls(), Lines{std::string("SeekAndPlay ") + c.target});
  }
}

TEST_F(VideoTileKeysTest, JumpKeysAlwaysAcceptButSeekOnlyInConnectedPlaybackWithABar) {
  // Each row spoils one condition and leaves the others good, so the row names the condition that
  // stopped the seek. The key counts as taken in every row, which keeps it from the tile's parent
  // even when nothing is sent.
  const struct {
    const char* name;
    bool playback;
    bool connected;
    bool frame;
    bool bar;
    bool barEnabled;
  } cases[] = {
      {"a live tile", false, true, true, true, true},
      {"not connected", true, false, true, true, true},
      {"no frame time yet", true, true, false, true, true},
      {"no bar", true, true, true, false, true},
      {"a bar that takes no commands", true, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTile(c.playback);
    m_tile->MetaData().SetConnected(c.connected);
    if (!c.frame) Access::SetFrameTime(m_tile.get(), QDateTime());
    if (!c.bar) Access::SetPlaybackControl(m_tile.get(), nullptr);
    m_bar.setEnabled(c.barEnabled);
    EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_G));
    EXPECT_TRUE(Calls().empty());
    // The bar belongs to the fixture and MakeTile only shows it, without enabling it, so a
    // disabled bar would stay disabled for whatever follows.
    m_bar.setEnabled(true);
  }
}

TEST_F(VideoTileKeysTest, FrameAndBarKeysActOnlyWithADeviceAndAnActiveBar) {
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_O));
  EXPECT_EQ(Calls(), Lines{"FrameAdvance"});
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_Y));
  EXPECT_EQ(Calls(), Lines{"FrameReverse"});
  for (int key : {Qt::Key_I, Qt::Key_T, Qt::Key_U}) {
    EXPECT_TRUE(Access::Release(m_tile.get(), key));
  }
  EXPECT_EQ(m_bar.keys, (std::vector<int>{Qt::Key_I, Qt::Key_T, Qt::Key_U})) << "the bar's own keys go to it";
  EXPECT_TRUE(Calls().empty());

  m_bar.keys.clear();
  // Hiding the bar gives a different answer from that of the jump keys: here the keys are refused,
  // so they go on to the parent, whereas a jump key without a usable bar is still taken.
  m_bar.hide();
  for (int key : {Qt::Key_O, Qt::Key_Y, Qt::Key_I}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Access::Release(m_tile.get(), key)) << "a hidden bar takes no commands";
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(m_bar.keys.empty());
  // A key outside the tables is left to the tile's parent.
  m_bar.show();
  EXPECT_FALSE(Access::Release(m_tile.get(), Qt::Key_Q));
}

TEST_F(VideoTileKeysTest, TheZoneEditorSwallowsEveryKeyRelease) {
  Access::SetZOIMode(m_tile.get(), true);
  // Q is the telling key of this list: without the editor the tile refuses it, so a true here can
  // come only from the editor's hold. G and O would otherwise send commands, which the empty list
  // rules out.
  for (int key : {Qt::Key_G, Qt::Key_O, Qt::Key_Q, Qt::Key_L}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(Access::Release(m_tile.get(), key));
  }
  EXPECT_TRUE(Calls().empty());
  Access::SetZOIMode(m_tile.get(), false);
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_G));
  EXPECT_EQ(Calls().size(), 1U);
}

TEST_F(VideoTileKeysTest, GoLiveKeyNeedsADevice) {
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_L));
  // In PTZ control the key is taken but does not leave the recording.
  m_tile->MetaData().SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_L));
  Access::DetachPlayback(m_tile.get());
  // The qualified name calls the base class's version directly and passes by any override in the
  // tile, so the device is cleared without the tile's own handling of a device change.
  m_tile->IZtMediaWidget::SetNewDevice(nullptr, false);
  EXPECT_FALSE(Access::Release(m_tile.get(), Qt::Key_L));
}

// ---- Frame reverse ----

TEST_F(VideoTileKeysTest, FrameRevInPlaybackStepsOneFrameBackAndPauses) {
  // A speed other than 0 is set first, so that the 0 expected after the step proves that FrameRev
  // reset it.
  m_tile->MetaData().SetLastPlaySpeed(4);
  m_tile->FrameRev();
  EXPECT_EQ(Calls(), Lines{"FrameReverse"});
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 0);
  EXPECT_EQ(m_tile->GetOverlays()->GetLabelText(CVW_Overlays::RECORDING_LABEL), QStringLiteral("||"));
  EXPECT_TRUE(Access::DestroyPausedPixmapSet(m_tile.get()));

  // Without a stream or a connection nothing moves.
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  // The two conditions are tried one at a time: first a stream without a connection, then a
  // connection without a stream. The state was put back to playing beforehand, so a wrongly made
  // pause would show in the last check.
  m_tile->MetaData().SetConnected(false);
  m_tile->FrameRev();
  Access::DetachPlayback(m_tile.get());
  m_tile->MetaData().SetConnected(true);
  m_tile->FrameRev();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING);
}

TEST_F(VideoTileKeysTest, FrameRevFromLiveThatCannotPreparePlaybackStaysLive) {
  // The camera has no recorder: playback cannot be prepared.
  Login("operator");
  MakeTile(false);
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  // A non-zero offset makes a loss visible: if the failed attempt cleared it, the check below
  // would read 0 and not -5. The user holds the playback search right, so a missing right is not
  // what keeps the tile live.
  m_tile->MetaData().SetLivePlaybackOffset(-5);
  m_tile->FrameRev();
  EXPECT_FALSE(m_tile->GetPlaybackMode());
  EXPECT_TRUE(Calls().empty()) << "no frame step and no pause";
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_PLAYING);
  EXPECT_EQ(m_tile->MetaData().GetLivePlaybackOffset(), -5);
  EXPECT_EQ(m_tile->snapshots, 1) << "the live frame is kept all the same";
}

TEST_F(VideoTileKeysTest, FrameRevFromLiveEntersPlaybackTwoFramesBack) {
  MakeTile(false);
  m_tile->switchable = true;
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  m_tile->MetaData().SetLivePlaybackOffset(-7);
  // The key on live video, with the bar shown.
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_Y));
  EXPECT_EQ(m_tile->snapshots, 1);
  EXPECT_EQ(m_tile->nextStateAtSwitch, VIDEO_STATE_FRAMEREV);
  EXPECT_TRUE(m_tile->GetPlaybackMode());
  // From live video two steps are expected, against the single one for a tile already in playback.
  // Both come after the switch, since the group's controller is what receives them.
  EXPECT_EQ(Calls(), (Lines{"FrameReverse", "FrameReverse"}));
  EXPECT_EQ(m_tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 0);
  EXPECT_EQ(m_tile->GetOverlays()->GetLabelText(CVW_Overlays::RECORDING_LABEL), QStringLiteral("||"));
  EXPECT_EQ(m_tile->MetaData().GetLivePlaybackOffset(), -7) << "the offset the switch cleared comes back";
}

// ---- Seek-and-play retries ----

TEST_F(VideoTileKeysTest, SeekAndPlayRetriesStopWithinTheTolerance) {
  // 100 seconds after 10:00:00 is 10:01:40, the text in the seeks below. The tolerance is 10
  // seconds and includes its end, on either side: a frame at dest - 10 plays on, while dest + 11
  // and dest - 11 seek again and bring the attempts from 3 to 2.
  const time_t dest = kFrameSecs + 100;
  const struct {
    const char* name;
    qint64 frame;  // 0: no frame yet
    Lines calls;
    int attemptsLeft;
    bool again;
  } cases[] = {
      {"five seconds off plays on", dest + 5, {"Play 1"}, 3, false},
      {"at the tolerance plays on", dest - 10, {"Play 1"}, 3, false},
      {"one second beyond seeks again", dest + 11, {"SeekAndPlay 2026-12-20T10:01:40"}, 2, true},
      {"behind by more seeks again", dest - 11, {"SeekAndPlay 2026-12-20T10:01:40"}, 2, true},
      {"no frame yet plays and uses an attempt", 0, {"Play 1"}, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Access::SetFrameTime(m_tile.get(),
                         c.frame == 0 ? QDateTime() : QDateTime::fromSecsSinceEpoch(c.frame, Qt::UTC));
    m_tile->SeekAndPlayTimer(dest, 3, 60000);
    // Stopped at once, and the timeout is called by hand, so nothing depends on real time. It also
    // gives the later isActive check its meaning: an active timer must have been started again by
    // the timeout itself.
    Access::SeekAndPlayTimer(m_tile.get())->stop();
    m_tile->SeekAndPlayTimeout();
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Access::SeekAndPlayAttempts(m_tile.get()), c.attemptsLeft);
    EXPECT_EQ(Access::SeekAndPlayTimer(m_tile.get())->isActive(), c.again);
    if (c.again) {
      EXPECT_EQ(Access::SeekAndPlayTimer(m_tile.get())->interval(), 60000);
    }
    Access::SeekAndPlayTimer(m_tile.get())->stop();
  }
}

TEST_F(VideoTileKeysTest, SeekAndPlayRetriesEndAtNormalSpeedWhenAttemptsRunOut) {
  Access::SetFrameTime(m_tile.get(), QDateTime::fromSecsSinceEpoch(kFrameSecs + 3600, Qt::UTC));
  m_tile->SeekAndPlayTimer(kFrameSecs, 3, 60000);
  // The frame stays an hour off because the recorded seeks do not move it. Three timeouts seek and
  // take the attempts from 3 to 0; the fourth finds none left and plays at speed 1 where the video
  // is.
  for (int i = 0; i < 4; ++i) m_tile->SeekAndPlayTimeout();
  EXPECT_EQ(Calls(), (Lines{"SeekAndPlay 2026-12-20T10:00:00", "SeekAndPlay 2026-12-20T10:00:00",
                            "SeekAndPlay 2026-12-20T10:00:00", "Play 1"}));
  EXPECT_EQ(Access::SeekAndPlayAttempts(m_tile.get()), 0);
  // Live video is not a recording to play: nothing is sent, nothing is tried again.
  Access::SeekAndPlayTimer(m_tile.get())->stop();
  m_tile->MetaData().SetPlaybackMode(false);
  m_tile->SeekAndPlayTimer(kFrameSecs, 3, 60000);
  Access::SeekAndPlayTimer(m_tile.get())->stop();
  m_tile->SeekAndPlayTimeout();
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(Access::SeekAndPlayTimer(m_tile.get())->isActive());
}

// ---- Console keys ----

TEST_F(VideoTileKeysTest, DigitKeysAndOnlyThoseGoToTheMainViewsNumberEntry) {
  // Slash and colon are the key codes directly below 0 and directly above 9, so a range check that
  // is off by one at either end would log a number for them.
  const struct {
    int key;
    const char* logged;  // null: nothing
  } cases[] = {{Qt::Key_Slash, nullptr},
               {Qt::Key_0, "NumberPressed 0"},
               {Qt::Key_9, "NumberPressed 9"},
               {Qt::Key_Colon, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    PressKey(c.key);
    EXPECT_EQ(TakeLog(), c.logged != nullptr ? QStringList{QString::fromLatin1(c.logged)} : QStringList());
  }
}

TEST_F(VideoTileKeysTest, RecorderModelZoomsWithPlusAndMinusOnlyInPtzControl) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
  setenv("VARNO_PRODUCT", "RDX2200", 1);
  // Outside PTZ control the key is refused and no notch arrives, so the two notches at the end
  // belong to the presses made after the mode was set. Plus gives 120 and minus -120, one notch
  // each way.
  EXPECT_FALSE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
  EXPECT_TRUE(m_tile->wheel.empty());
  m_tile->MetaData().SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  EXPECT_TRUE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
  EXPECT_TRUE(PressKey(Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-")));
  EXPECT_EQ(m_tile->wheel, (std::vector<int>{120, -120}));
  EXPECT_TRUE(TakeLog().isEmpty()) << "no lens dialog on the recorder's console";
}

TEST_F(VideoTileKeysTest, RecorderModelHandsItsKeysToTheMainWindow) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
  setenv("VARNO_PRODUCT", "RDX2200", 1);
  QWidget mainWidget;
  PostedKeys posted;
  mainWidget.installEventFilter(&posted);
  CUtility::SetMainWidget(&mainWidget);

  // A console keyboard's key: a new extended event with the keyboard's id and the modifier bits.
  ZtExtendedKeyEvent console(QEvent::KeyPress, Qt::Key_F1, Qt::MetaModifier | Qt::KeypadModifier, 527);
  EXPECT_TRUE(Access::Press(m_tile.get(), &console));
  EXPECT_TRUE(PressKey(Qt::Key_M, Qt::ShiftModifier, QStringLiteral("M")));
  EXPECT_TRUE(PressKey(Qt::Key_Return));
  // Not taken, and yet logged below: the number entry gets the digit although the tile reports the
  // key as unused. The three control lines before it in the log come from F1, M and Return.
  EXPECT_FALSE(PressKey(Qt::Key_5, Qt::NoModifier, QStringLiteral("5"))) << "a digit has no row";
  // The digit still reaches the main view's number entry.
  EXPECT_EQ(TakeLog(), QStringList(3, QStringLiteral("SetVideoControlMode 0 1"))
                           << QStringLiteral("NumberPressed 5"));
  // Delivers the queued copies now, without running an event loop. Before this call the filter has
  // seen nothing, because a posted event waits in the queue.
  QCoreApplication::sendPostedEvents(&mainWidget, QEvent::KeyPress);
  ASSERT_EQ(posted.keys.size(), 2U) << "Return is not posted";
  EXPECT_EQ(posted.keys[0].key, Qt::Key_F1);
  EXPECT_TRUE(posted.keys[0].extended);
  EXPECT_EQ(posted.keys[0].device, 527);
  EXPECT_EQ(posted.keys[0].modifiers, Qt::MetaModifier | Qt::KeypadModifier);
  EXPECT_EQ(posted.keys[1].key, Qt::Key_M);
  EXPECT_FALSE(posted.keys[1].extended);
  EXPECT_EQ(posted.keys[1].modifiers, Qt::ShiftModifier);
  EXPECT_EQ(posted.keys[1].text, QStringLiteral("M"));
}

// The recorder's row of keys handed to the main window, key by key, beside the keys next to them,
// and the same keys on the other consoles, whose tiles keep them; the select keys leave the tile's
// control on every console, the main window acting on them itself. A key handed on is taken by the
// tile as well, so that it does not reach the main window a second time through the tile's parent.
TEST_F(VideoTileKeysTest, OnlyTheRecorderModelsRowOfKeysIsHandedToTheMainWindow) {
  QWidget mainWidget;
  PostedKeys posted;
  mainWidget.installEventFilter(&posted);
  CUtility::SetMainWidget(&mainWidget);
  // kRecorder keys are posted to the main widget and end the tile's control, but on the recorder
  // model alone. kSelect keys end the control on every model and are never posted. kNone keys do
  // neither and are refused.
  enum Row { kNone, kRecorder, kSelect };
  const struct {
    int key;
    Row row;
  } kKeys[] = {{Qt::Key_F1, kRecorder}, {Qt::Key_F2, kRecorder},   {Qt::Key_F3, kRecorder},
               {Qt::Key_F4, kRecorder}, {Qt::Key_F19, kRecorder},  {Qt::Key_M, kRecorder},
               {Qt::Key_Z, kSelect},    {Qt::Key_Return, kSelect}, {Qt::Key_Enter, kSelect},
               {Qt::Key_F5, kNone},     {Qt::Key_F18, kNone},      {Qt::Key_F20, kNone},
               {Qt::Key_Escape, kNone}};
  for (const char* product : {"RDX2200", "LMX2600", "EXN610R"}) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
    setenv("VARNO_PRODUCT", product, 1);
    const bool recorder = std::string(product) == "RDX2200";
    for (const auto& c : kKeys) {
      SCOPED_TRACE(std::string(product) + " key " + std::to_string(c.key));
      const bool handed = recorder && c.row == kRecorder;
      EXPECT_EQ(PressKey(c.key), handed || c.row == kSelect);
      EXPECT_EQ(TakeLog().contains(QStringLiteral("SetVideoControlMode 0 1")), handed || c.row == kSelect);
      QCoreApplication::sendPostedEvents(&mainWidget, QEvent::KeyPress);
      // An ASSERT and not an EXPECT, because the next line reads the first element, which does not
      // exist if nothing was posted.
      ASSERT_EQ(posted.keys.size(), handed ? 1U : 0U);
      if (handed) EXPECT_EQ(posted.keys[0].key, c.key);
      posted.keys.clear();
    }
  }
}

TEST_F(VideoTileKeysTest, MOpensThePresetDialogOfACameraWithTheScriptControlServiceOnly) {
  EXPECT_FALSE(Access::Release(m_tile.get(), Qt::Key_M)) << "a device without the service";
  EXPECT_TRUE(TakeLog().isEmpty());
  // The same key on the same UDN, now with the service in the camera's list, so the service alone
  // makes the difference. The dialog opens on release; the press of M is the recorder's business
  // in the cases above.
  MakeTile(false, COnlineCameraDeviceObj::CreateCameraDevice(
                      QString::fromLatin1(kCameraUdn), QString(), {},
                      {{QString::fromLatin1(kScriptControlType), QStringLiteral("id")}}));
  EXPECT_TRUE(Access::Release(m_tile.get(), Qt::Key_M));
  EXPECT_EQ(TakeLog(), QStringList{QStringLiteral("ShowPresetDlg ") + QString::fromLatin1(kCameraUdn)});
}

TEST_F(VideoTileKeysTest, LensKeysCycleAThermalCamerasPalette) {
  Login("operator");
  MakeTile(false, COnlineCameraDeviceObj::CreateCameraDevice(
                      QString::fromLatin1(kCameraUdn), QString(), {},
                      {{QString::fromLatin1(kImagingType), QStringLiteral("id")}}));
  // The lens keys act on the current tile only; without this line they would be taken and the
  // palette would stay at 0.
  CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
  std::vector<int> palettes;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
    palettes.push_back(Access::Polarity(m_tile.get()));
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(PressKey(Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-")));
    palettes.push_back(Access::Polarity(m_tile.get()));
  }
  // Three palettes in a ring, starting at 0: plus goes 1, 2 and wraps to 0, then minus wraps from
  // 0 to 2 and goes on to 1 and 0. The minus presses start where the plus presses ended, so one
  // tile covers both wraps.
  EXPECT_EQ(palettes, (std::vector<int>{1, 2, 0, 2, 1, 0}));
  EXPECT_TRUE(TakeLog().isEmpty()) << "no dialog for a thermal camera";
}

TEST_F(VideoTileKeysTest, TheAuxKeyLocksAPtzCameraWithTheLensRightWhileTheLockServiceAnswers) {
  soaptest::SoapTestServer service(soaptest::ServePtz);
  ASSERT_TRUE(service.Ok());
  // Address and port go together: the address comes from g_smAddress, with the one held before
  // cleared, and the port is the number after the last colon of the test server's URL. Switched
  // off, they become null and 0, and availability is asked for again after both are set.
  const auto useLockService = [&service](bool on) {
    g_smAddress = on ? "127.0.0.1" : nullptr;
    CUtility::ClearSystemManagerIpAddress();
    const std::string url = service.Url("");
    UtilityInternal::SetPtzPortForTests(on ? std::stoi(url.substr(url.rfind(':') + 1)) : 0);
    CUtility::IsPTZServiceAvail(true);
  };
  const QString lock = QStringLiteral("LockSpecTime ") + QString::fromLatin1(kCameraUdn);
  const struct {
    const char* name;
    const char* user;
    const char* cameraType;  // null: none given, a camera that can be steered
    bool service;
    QStringList log;
  } cases[] = {
      {"all there", "operator", nullptr, true, {QStringLiteral("SetVideoControlMode 0 1"), lock}},
      {"no lens right", "viewer", nullptr, true, {}},
      {"a fixed camera", "operator", "0", true, {}},
      {"a PTZ camera", "operator", "1", true, {QStringLiteral("SetVideoControlMode 0 1"), lock}},
      {"the lock service does not answer", "operator", nullptr, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDataStore::Instance()->Logout();
    Login(c.user);
    ZtStringMap attributes;
    if (c.cameraType != nullptr)
      attributes.insert(QStringLiteral("SYS_CameraType"), QLatin1String(c.cameraType));
    MakeTile(true, tile_test::MakeCamera(QString::fromLatin1(kCameraUdn), attributes));
    CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
    useLockService(c.service);
    // The key is taken in every row, even where no lock is asked for; the log alone tells the rows
    // apart. A camera without a type behaves like type "1", and only "0" counts as fixed.
    EXPECT_TRUE(PressKey(Qt::Key_F26));
    EXPECT_EQ(TakeLog(), c.log);
  }
  // The server is a local of this test while the address and port are global, so they are reset
  // before it goes away and later cases do not look for a stopped service.
  useLockService(false);
}

TEST_F(VideoTileKeysTest, LensKeysOpenTheFeedbackDialogOnlyWithTheLensRightOnTheCurrentTile) {
  Login("operator");
  // Without a current tile the keys are taken and do nothing.
  EXPECT_TRUE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
  EXPECT_TRUE(TakeLog().isEmpty());
  CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
  EXPECT_TRUE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
  EXPECT_TRUE(PressKey(Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-")));
  // Plus opens the dialog with 0 and minus with 1, and each time the tile's control is ended
  // before the dialog is asked for. The palette stays at 0, as this camera does not offer the
  // imaging service.
  EXPECT_EQ(TakeLog(),
            (QStringList{QStringLiteral("SetVideoControlMode 0 1"), QStringLiteral("ShowFeedbackDlg 0"),
                         QStringLiteral("SetVideoControlMode 0 1"), QStringLiteral("ShowFeedbackDlg 1")}));
  EXPECT_EQ(Access::Polarity(m_tile.get()), 0);

  // Another operator without the lens right.
  CDataStore::Instance()->Logout();
  Login("viewer");
  EXPECT_TRUE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
  EXPECT_TRUE(PressKey(Qt::Key_F26));
  EXPECT_TRUE(TakeLog().isEmpty());
}

// A plug-in under the camera control's name that is not the camera control counts as none: the
// lens keys open no dialog and leave the main window its control of the tile.
TEST_F(VideoTileKeysTest, LensKeysTakeAPlugInUnderTheCameraControlsNameThatIsNotItAsNone) {
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_notCamCtrlCatalogue));
  Login("operator");
  // User and current tile are the same as in the case that opens the dialog, so the plug-in is the
  // only reason left for an empty log. The keys are still taken.
  CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
  EXPECT_TRUE(PressKey(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
  EXPECT_TRUE(PressKey(Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-")));
  EXPECT_TRUE(TakeLog().isEmpty());
}

// ---- Keys from the console keyboard ----

TEST_F(VideoTileKeysTest, DigitsFromTheConsoleKeyboardReachTheFocusedTilesNumberEntry) {
  ConsoleKeyboardPath keyboard(s_catalogue);
  ASSERT_TRUE(keyboard.Ready());
  m_tile->setFocusPolicy(Qt::StrongFocus);
  m_cell.show();
  m_cell.activateWindow();
  QApplication::setActiveWindow(&m_cell);
  // These keys travel through Qt to the widget with the focus and are not handed to the tile by
  // the test, so the window must be active and the tile focused before the first press.
  m_tile->setFocus();
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return QApplication::focusWidget() == m_tile.get(); }, 10));
  // The digit keys 0 and 9 of the key unit, then its camera key, which is no digit.
  for (const uint32_t usage : {0x9000Au, 0x90009u, 0x9000Bu}) keyboard.Press(usage);
  const QStringList wanted{QStringLiteral("NumberPressed 0"), QStringLiteral("NumberPressed 9")};
  QStringList seen;
  EXPECT_TRUE(GuiTestHost::WaitFor(
      [&] {
        // TakeLog empties the log on each poll, so the lines are gathered in seen; comparing a
        // single poll's result would lose a digit that arrived in an earlier one.
        for (const QString& line : TakeLog())
          if (line.startsWith(QLatin1String("NumberPressed"))) seen << line;
        return seen.size() >= wanted.size();
      },
      10));
  // The wait ends as soon as two numbers are in, which may be before the camera key has been
  // handled. Running the remaining events and reading the log once more lets a wrong third number
  // show up in the comparison.
  GuiTestHost::RunPostedEvents();
  for (const QString& line : TakeLog())
    if (line.startsWith(QLatin1String("NumberPressed"))) seen << line;
  EXPECT_EQ(seen, wanted);
}

}  // namespace
