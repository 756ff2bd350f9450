// VideoTileMenuTest.cpp: a tile's right-click menu on an offscreen tile: the go-to-live entry by
// video mode, state and the operator's Connect right on the source camera, the service entries of
// a stand-in main view (which notes what the tile handed it), no menu when nothing is in it, the
// menu emptied for every click, the polarity submenu; going live from a recording; the device whose
// settings open; the camera-menu agent. The fixture device manager grants the rights of the script.
#include "VideoTileFakes.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMenuCtrlAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPopupMenu.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kCameraUdn = "uuid:menu-camera-1";
constexpr const char* kOtherCameraUdn = "uuid:menu-camera-2";
constexpr const char* kRecorderUdn = "uuid:menu-recorder-1";
// The script grants this right twice: to one user for the first camera only, and to another with
// no camera named, which the cases below treat as a right for every camera.
constexpr const char* kConnectRight = "urn:schemas-varno-com#action#Camera#VideoOutput#Connect";
constexpr const char* kServiceEntry = "Service entry";
constexpr const char* kGoToLiveText = "Go to live";

// What the stand-in main view was asked and what it adds.
struct ServiceHost {
  int calls = 0;
  QString deviceUdn;
  IZtMediaWidget* tileGiven = nullptr;
  QMenu* ptzMenu = nullptr;
  bool addEntry = true;
  // Makes the service call ask the tile for its polarity submenu while the menu is still being
  // filled, before the service entry goes in.
  bool askPolarity = false;
  CVideoWidget* tile = nullptr;
  // A listener a service entry leaves on the menu, which the next click must not find.
  int hides = 0;
};
// Global because the service function takes no context argument. SetUp and TearDown both reset it,
// so counts and pointers do not carry over from one test to the next.
ServiceHost g_host;

}  // namespace

// C linkage and default visibility keep the name plain and exported, so code in another loaded
// library can reach it by name. It returns true only when it has added its own entry; a polarity
// submenu added on the way does not change the answer.
extern "C" __attribute__((visibility("default"))) bool VideoTileMenuServiceItems(ZtPopupMenu* menu,
                                                                                 COnlineDeviceObj* device,
                                                                                 IZtMediaWidget* tile,
                                                                                 QMenu* ptzMenu) {
  ++g_host.calls;
  // An empty string stands for no device, so the tests can compare UDNs without keeping the
  // pointer.
  g_host.deviceUdn = device != nullptr ? device->GetUdn() : QString();
  g_host.tileGiven = tile;
  g_host.ptzMenu = ptzMenu;
  // The connection has no receiver object to end it, so it lasts until the menu is disconnected or
  // destroyed. One is added on each call, which is how listeners left over from an earlier click
  // become countable.
  QObject::connect(menu, &QMenu::aboutToHide, [] { ++g_host.hides; });
  if (g_host.askPolarity && g_host.tile != nullptr) g_host.tile->AddPolarityContextMenu();
  if (!g_host.addEntry) return false;
  menu->insertItem(QString::fromLatin1(kServiceEntry));
  return true;
}

namespace {

// Notes where going live binds the tile instead of connecting.
class MenuTile : public CVideoWidget {
 public:
  explicit MenuTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  // Replaces the real binding with a note of its arguments. Bind calls the base version by its
  // qualified name and so skips this one, which leaves newDevices counting only the calls the tile
  // makes itself.
  void SetNewDevice(COnlineDeviceObj* device, bool bSetOverlays) override {
    ++newDevices;
    newDeviceUdn = device != nullptr ? device->GetUdn() : QStringLiteral("none");
    newDeviceOverlays = bSetOverlays;
  }
  int newDevices = 0;
  QString newDeviceUdn;
  // Starts at true so that the false passed when going live can be told from no call at all.
  bool newDeviceOverlays = true;
};

class VideoTileMenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because the script and both catalogues in this directory are read by the tests long
    // after this function has returned.
    static zttest::TempDir dir;
    // Three users are set up: operator (41) may connect to the first camera, viewer (42) has no
    // grant at all, and admin (43) has a grant without a camera UDN.
    const std::string script =
        dir.Write("script",
                  "credential operator secret 41 en\n"
                  "credential viewer secret 42 en\n"
                  "credential admin secret 43 en\n"
                  "grant 41 " +
                      std::string(kConnectRight) + " " + kCameraUdn + "\ngrant 43 " + kConnectRight + "\n");
    // The engine reads only a script no one else may read or write.
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    s_catalogue = QString::fromStdString(dir.Write(
        "Private/GuiCatalogue.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libVideoTileFixtureDM.so\"/>\n"
        "  <Plugin name=\"MainWindow\" type=\"MainView\" library=\"libVideoTileMenuMainView.so\"/>\n"
        "  <Plugin name=\"GuiMenuCtrlAg\" type=\"Agent\" library=\"libMenuGuiAgent.so\"/>\n"
        "</GuiCatalogue>\n"));
    // Gives the menu agent's name to a different library and has no main view. Only the last test
    // loads it.
    s_notAgentCatalogue = QString::fromStdString(dir.Write(
        "NotAgent/Private/GuiCatalogue.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" library=\"libVideoTileFixtureDM.so\"/>\n"
        "  <Plugin name=\"GuiMenuCtrlAg\" type=\"Agent\" library=\"libVideoTileNotMenuAgent.so\"/>\n"
        "</GuiCatalogue>\n"));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    CUtility::SetRunningFlag();
    static zttest::TempDir texts("zt-tile-menu-texts");
    // The text matches kGoToLiveText, which the expected entry lists compare against.
    tile_test::UseTexts(texts, "<CM_GO_TO_LIVE text=\"Go to live\"/>");
  }
  static void TearDownTestSuite() { tile_test::RestoreTexts(); }

  void SetUp() override {
    // Done for every test, not once for the suite, because one test switches the factory to the
    // other catalogue.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    GuiTestHost::SetDMAnswer(1);
    g_host = ServiceHost();
    m_tile = std::make_unique<MenuTile>(&m_cell);
    // Lets the service function reach the tile under test. The pointer is valid only while m_tile
    // lives, so TearDown clears it after the tile is gone.
    g_host.tile = m_tile.get();
    m_cell.resize(320, 240);
    m_tile->resize(320, 240);
  }

  // The order matters. The menu is hidden and the agents released while the tile still exists, and
  // the playback control is taken away before the tile is destroyed. The process-wide pieces
  // follow: the main widget, the login and the listed devices would otherwise be seen by the next
  // test.
  void TearDown() override {
    if (ZtPopupMenu* menu = Menu().m_pVWContextMenu) menu->hide();
    Menu().ReleaseAgents();
    CVideoWidgetTestAccess::SetPlaybackControl(m_tile.get(), nullptr);
    m_tile.reset();
    g_host = ServiceHost();
    CUtility::SetMainWidget(nullptr);
    CDataStore::Instance()->Logout();
    for (const char* udn : {kCameraUdn, kOtherCameraUdn, kRecorderUdn})
      CDataStore::Instance()->RemoveDeviceFromList(QString::fromLatin1(udn));
  }

  CVW_Menu& Menu() { return m_tile->Menu(); }

  /// Binds the tile to a camera (or the recorder) whose stream comes from `sourceUdn` (no session
  /// when null), in `mode` and `state`.
  void Bind(VIDEO_MODE mode, VIDEO_STATE state, const char* sourceUdn = kCameraUdn, bool recorder = false) {
    // This object ends with Bind, so everything afterwards goes through the tile's GetDevice and
    // does not keep the pointer.
    std::unique_ptr<COnlineDeviceObj> device(
        recorder ? COnlineNVRDeviceObj::CreateNVRDevice(QString::fromLatin1(kRecorderUdn), QString(), {}, {})
                 : tile_test::MakeCamera(QString::fromLatin1(kCameraUdn)));
    device->SetState(ONLINE);
    // The qualified call bypasses MenuTile's override, so the device is really bound and
    // newDevices does not move.
    m_tile->IZtMediaWidget::SetNewDevice(device.get(), false);
    ASSERT_NE(m_tile->GetDevice(), nullptr);
    // Null and empty differ: null sets no stream parameters at all, while "" makes a session whose
    // source is empty. The case table uses both.
    if (sourceUdn != nullptr) {
      CZtAutoRef<StreamParameters> params(tile_test::MakeStream(nullptr, VIDEO::VS_CUSTOM, 0), 0);
      CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
      // The session's source is independent of the tile's own device. A recorder, or even the
      // first camera, can carry a stream that names the second camera.
      session->SetSourceURI(sourceUdn, "urn:varno-com:serviceId:VideoOutput-1");
      m_tile->GetDevice()->SetStreamParameters(params.Raw());
    }
    m_tile->IZtMediaWidget::SetVideoMode(mode);
    m_tile->MetaData().SetVideoState(state);
  }
  static void Login(const char* user) {
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("secret")));
  }
  static void ListOnline(const char* udn) {
    CDataStore::Instance()->AddOnlineDevice(1, tile_test::MakeCamera(QString::fromLatin1(udn)));
  }
  void RightClick() {
    // A release alone opens the menu, with no press before it. The pressed-buttons argument is
    // NoButton because the right button is already up when a release is reported.
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(110, 110), Qt::RightButton,
                  Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the menu can be examined straight after RightClick.
    QApplication::sendEvent(m_tile.get(), &e);
  }
  /// The texts of the menu's entries, none before the first click.
  QStringList Entries() {
    QStringList texts;
    if (ZtPopupMenu* menu = Menu().m_pVWContextMenu) {
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    }
    return texts;
  }
  // The menu does not exist before the first click, so a missing menu counts as not shown.
  bool Shown() { return Menu().m_pVWContextMenu != nullptr && Menu().m_pVWContextMenu->isVisible(); }

  static QString s_catalogue;
  /// The camera-menu agent's name given to a plug-in that is not the agent.
  static QString s_notAgentCatalogue;
  QFrame m_cell;
  std::unique_ptr<MenuTile> m_tile;
};

QString VideoTileMenuTest::s_catalogue;
QString VideoTileMenuTest::s_notAgentCatalogue;

TEST_F(VideoTileMenuTest, GoToLiveFollowsModeStateAndTheConnectRightOnTheSourceCamera) {
  const QString live = QString::fromLatin1(kGoToLiveText);
  const QString service = QString::fromLatin1(kServiceEntry);
  struct Case {
    const char* name;
    VIDEO_MODE mode;
    VIDEO_STATE state;
    const char* user;  // null: nobody logged in
    // Null leaves the tile without a stream session, and an empty string gives a session without a
    // source camera.
    const char* source;
    QStringList entries;
  };
  // Neighbouring rows mostly differ in one thing, to show what decides. A live tile gets the entry
  // in EXP_PAUSED but not in PAUSED, and a recording gets it while playing. The remaining rows
  // keep a mode and state that would offer it and vary the user or the source.
  const Case cases[] = {
      {"live and playing: the service entries only",
       MODE_LIVE,
       VIDEO_STATE_PLAYING,
       "operator",
       kCameraUdn,
       {service}},
      {"live, paused by the operator",
       MODE_LIVE,
       VIDEO_STATE_EXP_PAUSED,
       "operator",
       kCameraUdn,
       {live, service}},
      {"live, paused by the system", MODE_LIVE, VIDEO_STATE_PAUSED, "operator", kCameraUdn, {service}},
      {"a recording", MODE_PLAYBACK, VIDEO_STATE_PLAYING, "operator", kCameraUdn, {live, service}},
      {"no Connect right", MODE_LIVE, VIDEO_STATE_EXP_PAUSED, "viewer", kCameraUdn, {service}},
      {"nobody logged in", MODE_PLAYBACK, VIDEO_STATE_PLAYING, nullptr, kCameraUdn, {service}},
      {"the right is for another camera",
       MODE_PLAYBACK,
       VIDEO_STATE_PLAYING,
       "operator",
       kOtherCameraUdn,
       {service}},
      {"a right for every camera",
       MODE_PLAYBACK,
       VIDEO_STATE_PLAYING,
       "admin",
       kOtherCameraUdn,
       {live, service}},
      {"a stream without a source", MODE_PLAYBACK, VIDEO_STATE_PLAYING, "admin", "", {service}},
      {"no stream session", MODE_PLAYBACK, VIDEO_STATE_PLAYING, "admin", nullptr, {service}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same tile and store serve every row, so the login of the row before must go first, or
    // the "nobody logged in" row would still have a user.
    CDataStore::Instance()->Logout();
    if (c.user != nullptr) Login(c.user);
    Bind(c.mode, c.state, c.source);
    RightClick();
    // Two rows traced: operator on a recording from the first camera has the matching grant and
    // gets both entries; with the second camera as source the grant does not match, and only the
    // service entry is left.
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_TRUE(Shown());
    // The service entries are for the tile's own device, which is the first camera in every row,
    // even where the stream's source is the second.
    EXPECT_EQ(g_host.deviceUdn, QString::fromLatin1(kCameraUdn));
    EXPECT_EQ(g_host.tileGiven, static_cast<IZtMediaWidget*>(m_tile.get()));
    // Hidden after each row, so that Shown in the next one depends on that row's click.
    Menu().m_pVWContextMenu->hide();
  }
  ASSERT_NE(Menu().m_pVWContextMenu, nullptr);
  EXPECT_EQ(Menu().m_pVWContextMenu->objectName(), QStringLiteral("VideoWidgetContextMenu"));
  // As a Qt child of the tile, the menu is deleted along with it.
  EXPECT_EQ(Menu().m_pVWContextMenu->parent(), static_cast<QObject*>(static_cast<QLabel*>(m_tile.get())));
}

TEST_F(VideoTileMenuTest, NothingToOfferShowsNoMenu) {
  Login("operator");
  g_host.addEntry = false;
  Bind(MODE_LIVE, VIDEO_STATE_PLAYING);
  RightClick();
  // The main view was asked although nothing came of it, so the empty menu is its answer and not a
  // skipped call.
  EXPECT_EQ(g_host.calls, 1);
  EXPECT_TRUE(Entries().isEmpty());
  EXPECT_FALSE(Shown());
  // The go-to-live entry alone is enough for a menu.
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING);
  RightClick();
  EXPECT_EQ(Entries(), QStringList{QString::fromLatin1(kGoToLiveText)});
  EXPECT_TRUE(Shown());
}

TEST_F(VideoTileMenuTest, EveryClickStartsFromAnEmptyMenuAndHidingGivesTheMainWidgetTheKeyboard) {
  Login("operator");
  QWidget main;
  // Set to a policy that differs from the expected one, so the later StrongFocus can only come
  // from hiding the menu. It is set back before the second click for the same reason.
  main.setFocusPolicy(Qt::NoFocus);
  CUtility::SetMainWidget(&main);
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING);
  RightClick();
  ZtPopupMenu* first = Menu().m_pVWContextMenu;
  Menu().m_pVWContextMenu->hide();
  EXPECT_EQ(main.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(g_host.hides, 1);
  main.setFocusPolicy(Qt::NoFocus);
  RightClick();
  EXPECT_EQ(Menu().m_pVWContextMenu, first) << "the menu is made once";
  EXPECT_EQ(Entries(), (QStringList{QString::fromLatin1(kGoToLiveText), QString::fromLatin1(kServiceEntry)}));
  Menu().m_pVWContextMenu->hide();
  EXPECT_EQ(main.focusPolicy(), Qt::StrongFocus);
  // Each click connects one listener. If the first had survived, the second hide would call two
  // and the total would be 1 + 2 = 3.
  EXPECT_EQ(g_host.hides, 2) << "the last click's listeners are gone";
}

TEST_F(VideoTileMenuTest, ThePTZSubmenuGoesOnlyWithTheBarsPTZButtonsShown) {
  Login("operator");
  Bind(MODE_LIVE, VIDEO_STATE_PLAYING);
  CVideoPlaybackControl bar;
  bar.SetHasPTZModeButtons(true);
  CVW_PTZMode& mode = CVideoWidgetTestAccess::PTZMode(m_tile.get());
  // The PTZ mode object and the tile each hold their own pointer to the bar. This one is needed to
  // build the submenu, and the one set below decides whether the submenu is handed over.
  mode.m_pVPCtrl = &bar;
  mode.InitPTZModeContextMenu();
  ASSERT_NE(m_tile->GetPTZMenu(), nullptr);
  CVideoWidgetTestAccess::SetPlaybackControl(m_tile.get(), &bar);
  bar.SetPTZButtonGroupHidden(false);
  RightClick();
  EXPECT_EQ(g_host.ptzMenu, m_tile->GetPTZMenu());
  bar.SetPTZButtonGroupHidden(true);
  RightClick();
  EXPECT_EQ(g_host.ptzMenu, nullptr);
  CVideoWidgetTestAccess::SetPlaybackControl(m_tile.get(), nullptr);
  RightClick();
  // After the second click the noted PTZ menu is already null. The count of 3 proves that the last
  // null was handed over by a third call and is not left from the one before.
  EXPECT_EQ(g_host.calls, 3);
  EXPECT_EQ(g_host.ptzMenu, nullptr);
  // The bar is local and goes before the fixture's tile, so no pointer to it may stay behind.
  mode.m_pVPCtrl = nullptr;
}

TEST_F(VideoTileMenuTest, ThePolaritySubmenuIsAddedWhenGivenAndNothingForNone) {
  Login("operator");
  Bind(MODE_LIVE, VIDEO_STATE_PLAYING);
  g_host.askPolarity = true;
  RightClick();
  ZtPopupMenu* polarity = CVideoWidgetTestAccess::PolarityMenu(m_tile.get());
  ASSERT_NE(polarity, nullptr);
  // Polarity comes first because the service function asks for it before inserting its own entry.
  EXPECT_EQ(Entries(), (QStringList{CUtility::GetPolarityText(), QString::fromLatin1(kServiceEntry)}));
  EXPECT_EQ(Menu().m_pVWContextMenu->actions().first()->menu(), polarity);
  const int before = static_cast<int>(Menu().m_pVWContextMenu->actions().size());
  // A null submenu must leave the menu as it was, without an empty entry or an extra separator, so
  // all actions are counted here and not just the texts.
  Menu().AddPolarityContextMenu(nullptr);
  EXPECT_EQ(Menu().m_pVWContextMenu->actions().size(), before);
}

TEST_F(VideoTileMenuTest, GoingLiveBindsTheSourceCameraOrNothingWhenItIsGone) {
  // The recording's camera is online: the tile takes the online object, without new labels.
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING, kCameraUdn, true);
  ListOnline(kCameraUdn);
  Menu().GoToLiveSlot();
  EXPECT_EQ(m_tile->newDevices, 1);
  EXPECT_EQ(m_tile->newDeviceUdn, QString::fromLatin1(kCameraUdn));
  EXPECT_FALSE(m_tile->newDeviceOverlays);
  // The camera went offline meanwhile: the tile is left without a device.
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING, kOtherCameraUdn, true);
  // The second camera was not listed online in this test. SetNewDevice is still called, with null,
  // which the override notes as "none".
  Menu().GoToLiveSlot();
  EXPECT_EQ(m_tile->newDevices, 2);
  EXPECT_EQ(m_tile->newDeviceUdn, QStringLiteral("none"));
  // Without a stream session there is nowhere to go.
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING, nullptr, true);
  Menu().GoToLiveSlot();
  // The count stays at 2: without a session the tile is not rebound at all, unlike the missing
  // camera above, which did unbind it.
  EXPECT_EQ(m_tile->newDevices, 2);
}

TEST_F(VideoTileMenuTest, TheSettingsAreOfTheRecordingsCameraOrTheTilesOwnDeviceWhileOnline) {
  EXPECT_EQ(Menu().DeviceForSettings(), nullptr) << "no device";
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING, kCameraUdn, true);
  EXPECT_EQ(Menu().DeviceForSettings(), nullptr) << "the camera is not online";
  ListOnline(kCameraUdn);
  COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(QString::fromLatin1(kCameraUdn));
  // The very object held by the store is expected, not another one with the same UDN.
  EXPECT_EQ(Menu().DeviceForSettings(), camera);
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING, kOtherCameraUdn, true);
  EXPECT_EQ(Menu().DeviceForSettings(), nullptr) << "a recorder is never its own camera";
  // Only the first camera is online, while the stream names the second. Getting the first back
  // shows that a live tile is looked up by its own device.
  Bind(MODE_LIVE, VIDEO_STATE_PLAYING, kOtherCameraUdn);
  EXPECT_EQ(Menu().DeviceForSettings(), camera) << "a live tile's own UDN, not its stream's source";
  // The engine is handed the device, on its first page.
  std::vector<std::pair<COnlineDeviceObj*, bool>> asked;
  // The handler holds a reference to the local list, so it has to be removed from the store before
  // the test ends.
  CDataStore::Instance()->SetDeviceSettingsHandler(
      [&asked](COnlineDeviceObj* device, bool analytics) { asked.emplace_back(device, analytics); });
  Menu().ModifyDeviceSettings();
  // With the recording's camera offline there is no device to open, so the handler must not run
  // and the list keeps its single entry from the live tile.
  Bind(MODE_PLAYBACK, VIDEO_STATE_PLAYING, kOtherCameraUdn, true);
  Menu().ModifyDeviceSettings();
  CDataStore::Instance()->SetDeviceSettingsHandler(nullptr);
  EXPECT_EQ(asked, (std::vector<std::pair<COnlineDeviceObj*, bool>>{{camera, false}}));
}

TEST_F(VideoTileMenuTest, TheCameraMenuAgentIsHeldFromInitToReleaseAndReleasingTheDeviceHidesTheMenu) {
  EXPECT_FALSE(Menu().InitAgents(nullptr));
  EXPECT_EQ(Menu().m_menuControl, nullptr);
  Bind(MODE_LIVE, VIDEO_STATE_PLAYING);
  ASSERT_TRUE(Menu().InitAgents(m_tile->GetDevice()));
  IGuiMenuCtrlAg* agent = Menu().m_menuControl;
  ASSERT_NE(agent, nullptr);
  // Binding again gives the old agent back first.
  ASSERT_TRUE(Menu().InitAgents(m_tile->GetDevice()));
  EXPECT_NE(Menu().m_menuControl, nullptr);
  Menu().ReleaseAgents();
  EXPECT_EQ(Menu().m_menuControl, nullptr);
  // A second release with nothing held must be harmless, since TearDown also calls it after every
  // test.
  Menu().ReleaseAgents();

  Login("operator");
  // No agent is held at this point and the menu still opens, so the right-click entries do not
  // depend on the camera-menu agent.
  RightClick();
  ASSERT_TRUE(Shown());
  Menu().ReleaseDevice();
  EXPECT_FALSE(Shown());
}

// A plug-in under the camera-menu agent's name that is not the agent is given back and taken as
// missing: no agent is bound.
TEST_F(VideoTileMenuTest, APlugInUnderTheMenuAgentsNameThatIsNotTheAgentIsTakenAsMissing) {
  // Replaces the catalogue loaded by SetUp. The next test's SetUp loads the usual one again.
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_notAgentCatalogue));
  Bind(MODE_LIVE, VIDEO_STATE_PLAYING);
  EXPECT_FALSE(Menu().InitAgents(m_tile->GetDevice()));
  EXPECT_EQ(Menu().m_menuControl, nullptr);
  // The refused plug-in must not be kept either, or a later release would act on an object that
  // was never bound.
  EXPECT_EQ(Menu().m_pMenuPlugin, nullptr);
  // The factory did hand out the plug-in of that name: the tile's refusal is the plug-in's class.
  CZtAutoRef<IZtPlugin> held(CFactory::Instance()->GetExistingPlugin(STR_MENUCTRL_AGENT), 0);
  EXPECT_EQ(held.IsEmpty(), 0);
}

}  // namespace
