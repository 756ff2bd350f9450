// VideoTileZoneTest.cpp: a tile's zones of interest: adding at the centre and again at the same
// place, the maximum, the free-place search, the indicators (place, tool tip, covering, resize),
// renaming and deleting with scripted answers, tearing off, the zoom handed to the player, the
// drags, the zone menu, configuration mode across two workspaces, and a picture for a person.
#include "TileWorkspaceStub.h"
#include "VideoTileFakes.h"

#include "RecordingPlayer.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZOIList.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"
#include "ZtShadowLabel.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using video_tile_test::RecordingStream;
using video_tile_test::RecordingZOI;

// One recorded message box. The answer is what the box returned, so a test can check that the
// scripted reply came back, as well as which question was put.
struct Box {
  int kind;
  QString caption;
  QString text;
  int answer;
};
// Only ever appended to by VideoTileZoneHostBox. SetUp clears it before each test and some tests
// clear it midway, so an index such as g_boxes[0] counts from the last clear.
std::vector<Box> g_boxes;

// The workspace the stand-in plug-in forwards to: the board's records, with the tiles the test puts in.
class HostWorkspace : public TileWorkspaceStub {
 public:
};

// Not owned: it points at the running fixture's m_workspace from SetUp to TearDown and is null in
// between, since the fixture object dies with its test.
HostWorkspace* g_workspace = nullptr;

}  // namespace

// C linkage keeps the name unmangled and default visibility keeps it exported, so a library loaded
// at run time can find it by name. Renaming it breaks that lookup without any compile error here.
extern "C" __attribute__((visibility("default"))) CMediaWorkspace* VideoTileHostWorkspace() {
  return g_workspace;
}
// The message box counterpart of the hook above, exported in the same way. It records a box
// together with its answer, so the tests never need a real dialog to be closed.
extern "C" __attribute__((visibility("default"))) void VideoTileZoneHostBox(int kind, const QString& caption,
                                                                            const QString& text, int answer) {
  g_boxes.push_back({kind, caption, text, answer});
}

namespace {

// The pipeline the tile pauses and runs again around a tear-off of every zone.
class RecordingPipeline : public IAVMPFPipeline {
 public:
  // Returns the new count and destroys nothing at zero, because the pipeline is a plain member of
  // ZoneStream. AddRef is not written to the calls, so an expected list shows Release without a
  // matching entry.
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override {
    calls << QStringLiteral("Release");
    return refs += n;
  }
  // The speed is part of the recorded text: a run at 1.0 reads "Run 1", so a resume at another
  // speed would fail the comparison.
  void Run(float speed) override { calls << QStringLiteral("Run %1").arg(speed); }
  void Pause() override { calls << QStringLiteral("Pause"); }
  RK_INT32 refs = 0;
  QStringList calls;
};

class ZoneStream : public RecordingStream {
 public:
  // Takes a reference on the caller's behalf before handing the pipeline out, so the tile owes one
  // Release per call. A test sees a forgotten one as pipeline.refs above 0.
  IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE /*type*/) override {
    pipeline.AddRef(1);
    return &pipeline;
  }
  RecordingPipeline pipeline;
};

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromLatin1(t);
  return list;
}

// With 400 by 320 the usual pixel places become exact binary fractions: 100 / 400 is 0.25 and 60 /
// 320 is 0.1875. That is why whole vectors of doubles can be compared for equality below.
constexpr int kW = 400;
constexpr int kH = 320;
// The key under which the zone list files this camera's zones. Store, TearDown and the checks use
// the same key, so a zone filed under another one would not be cleaned up between tests.
const QString kCam = QStringLiteral("uuid:zone-cam");

class VideoTileZoneTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The script path goes into the environment before EnsureApp, and the
  // temporary directories are function statics so that their files stay in place for every test
  // that follows.
  static void SetUpTestSuite() {
    static zttest::TempDir dir("zt-tile-zones");
    // Yes for a zone named "Drop", No for every other.
    const std::string script = dir.Write("script",
                                         "answer LMXMessageBox 16384 Drop\n"
                                         "answer LMXMessageBox 65536\n");
    // The answers in the script are QMessageBox values: 16384 is Yes and 65536 is No. A question
    // such as "Delete Drop?" gets the first, "Delete Zone 2?" the second, which is why tests
    // rename a zone to "Drop" before deleting it.
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts any thread
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    // Kept in a static because SetUp initialises the factory from it again for each test, after
    // TearDown has unloaded everything.
    s_catalogue = QString::fromStdString(dir.Write(
        "Private/GuiCatalogue.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"LMXMessageBox\" type=\"Utility\" library=\"libVideoTileZoneMessageBox.so\"/>\n"
        "  <Plugin name=\"MediaWorkspace\" type=\"Workspace\" library=\"libVideoTileFakeWorkspace.so\"/>\n"
        "</GuiCatalogue>\n"));
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    // Must be set before any test sends events: while the console is not running the zone filter
    // consumes them all, and clicks or drags would have no effect.
    CUtility::SetRunningFlag();
    static zttest::TempDir texts("zt-tile-zone-texts");
    tile_test::UseTexts(texts,
                        "<ZOI_LABEL text=\"Zone\"/>"
                        "<ZOI_MAX_ZONES text=\"At most %1 zones\"/>"
                        "<ZOI_DELETE_CONFIRMATION text=\"Delete %1?\"/>"
                        "<ZOI_ADD_CM text=\"Add zone\"/>"
                        "<ZOI_TEAROFF_ALLZONES_CM text=\"Tear off all\"/>"
                        "<ZOI_DELETE_CM text=\"Delete zone\"/>"
                        "<ZOI_TEAROFF_CM text=\"Tear off zone\"/>"
                        "<ZOI_EXIT_CONFIG_CM text=\"Exit zones\"/>");
  }
  static void TearDownTestSuite() { tile_test::RestoreTexts(); }

  // The choice goes by the start of the test's name: on the xcb platform only tests whose name
  // begins with "Picture" run. A new test that needs the real display has to be named that way, or
  // it is skipped there.
  void SetUp() override {
    // On the X display only the picture is taken; the behaviour is checked offscreen.
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).rfind("Picture", 0) != 0)
      GTEST_SKIP() << "checked offscreen";
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(s_catalogue));
    // Set before MakeTile, so that a request for the workspace made while the tile is being built
    // already reaches this fixture's records.
    g_workspace = &m_workspace;
    g_boxes.clear();
    m_tile = MakeTile(tile_test::MakeCamera(kCam), QPoint(40, 30), &m_camera);
  }
  // GoogleTest calls this even when SetUp skipped, so it has to cope with no tiles and a null
  // g_workspace. Tiles go first, while the workspace and the factory are still there. The zone
  // list is a singleton that outlives the test, so its zones and tear-off windows must be removed
  // by hand.
  void TearDown() override {
    for (auto& t : m_tiles) CVideoWidgetTestAccess::Detach(t.get());
    m_tiles.clear();
    Zones()->CloseAllTearOff(kCam, nullptr);
    while (Zones()->GetZoneCount(kCam) > 0) Zones()->DeleteZone(kCam, 0);
    // Checked after the tiles are gone and before g_workspace is cleared, so anything taken and
    // returned during their destruction is counted too.
    EXPECT_EQ(m_workspace.held, 0) << "every call gave the workspace back";
    g_workspace = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  // The one list shared by the whole process, not a copy for the fixture: what a test leaves in it
  // would be seen by the next one.
  static CZOIList* Zones() { return CDataStore::Instance()->GetZOIList(); }

  // A shown top-level tile at `at`, bound to `device` (kept in `owner`), with the recording stream.
  CVideoWidget* MakeTile(COnlineDeviceObj* device, QPoint at, std::unique_ptr<COnlineDeviceObj>* owner) {
    // The owner takes the device over. It must outlive the tile bound to it, which matters for
    // callers that pass a local owner rather than m_camera.
    owner->reset(device);
    m_tiles.push_back(
        std::make_unique<CVideoWidget>(nullptr, nullptr, "VideoWidget_Cell0", Qt::WindowFlags()));
    // The tiles are held by unique_ptr, so this pointer, and m_tile with it, stays valid when a
    // later MakeTile makes the vector grow.
    CVideoWidget* tile = m_tiles.back().get();
    // The recording stream goes in before the device, so whatever the tile asks of its stream on
    // getting the device is already answered by the fake.
    CVideoWidgetTestAccess::SetStream(tile, &m_stream);
    tile->SetNewDevice(device, false);
    tile->setGeometry(QRect(at, QSize(kW, kH)));
    tile->show();
    GuiTestHost::RunPostedEvents();
    tile->ZOI().LoadZoneIndicators();
    return tile;
  }
  CVW_ZOI& Z() { return m_tile->ZOI(); }
  QPoint Screen(int x, int y) { return m_tile->mapToGlobal(QPoint(x, y)); }
  // A zone stored directly in the list, at tile pixels (x, y) and `w` by `h`.
  void Store(const QString& name, int x, int y, int w = 100, int h = 80) {
    auto* zone = new CVW_Zone(name);
    zone->SetPosition(double(x) / kW, double(y) / kH, double(x + w) / kW, double(y + h) / kH);
    ASSERT_GE(Zones()->AddZone(kCam, zone), 0);
  }
  // The window system's geometry changes and the posted refreshes.
  static void Run() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
  }
  // In indicator order, which is also the zone order, so the result shows renumbering after a
  // delete as well as the names.
  QStringList ToolTips() {
    QStringList tips;
    for (QPushButton* b : Z().m_ZoneIndicators) tips << b->toolTip();
    return tips;
  }
  // Sends the event directly, so event filters have run by the time it returns. The local position
  // is left at (0, 0) and only the global one is real. As in Qt, a move names no button but
  // reports the left one as held, and a release names the left one and reports none held.
  void Press(QObject* target, QPoint global, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent e(type, QPointF(0, 0), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  }

  static QString s_catalogue;
  HostWorkspace m_workspace;
  ZoneStream m_stream;  // outlives the tiles
  RecordingZOI m_zoi;
  // Declared before m_tiles, and members are destroyed in reverse order, so the camera too is
  // still alive when the tiles go.
  std::unique_ptr<COnlineDeviceObj> m_camera;
  std::vector<std::unique_ptr<CVideoWidget>> m_tiles;
  // Not owned: it points into m_tiles and dangles once that vector is cleared.
  CVideoWidget* m_tile = nullptr;
};
QString VideoTileZoneTest::s_catalogue;

// The centre stays and each side is divided by the factor. For factor 8 the width 0.5 becomes
// 0.0625 around 0.75, giving 0.71875 to 0.78125. The four values are changed in place, so a caller
// that needs the whole zone keeps its own copy.
TEST_F(VideoTileZoneTest, ShrinksAroundTheCentreByTheZoomFactor) {
  const struct {
    int zoom;
    double in[4];
    double out[4];
  } kCases[] = {
      {1, {0, 0, 0.5, 1}, {0, 0, 0.5, 1}},
      {2, {0, 0, 0.5, 1}, {0.125, 0.25, 0.375, 0.75}},
      {4, {0, 0, 1, 1}, {0.375, 0.375, 0.625, 0.625}},
      {8, {0.5, 0, 1, 0.5}, {0.71875, 0.21875, 0.78125, 0.28125}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.zoom);
    double l = c.in[0];
    double t = c.in[1];
    double r = c.in[2];
    double b = c.in[3];
    CVW_ZOI::ShrinkToZoom(c.zoom, l, t, r, b);
    EXPECT_DOUBLE_EQ(l, c.out[0]);
    EXPECT_DOUBLE_EQ(t, c.out[1]);
    EXPECT_DOUBLE_EQ(r, c.out[2]);
    EXPECT_DOUBLE_EQ(b, c.out[3]);
  }
}

TEST_F(VideoTileZoneTest, AddedAtTheCentreOpensTheMagnifierAndIsStoredOnSave) {
  Z().ZOIMode();
  ASSERT_TRUE(Z().GetZOIMode());
  Z().ZOIAdd();
  ASSERT_FALSE(Z().m_pFishEye.isNull()) << "the form loads from the views folder";
  Run();
  EXPECT_TRUE(Z().m_pFishEye->isVisible());
  EXPECT_EQ(Z().m_pFishEye->size(), QSize(200, 200));
  // A 200 by 200 magnifier centred in the tile starts at 400 / 2 - 100 = 100 and 320 / 2 - 100 =
  // 60.
  EXPECT_EQ(Z().m_pFishEye->pos(), Screen(kW / 2 - 100, kH / 2 - 100));
  EXPECT_EQ(Z().m_pZoneLabel->text(), QStringLiteral("Zone 1"));
  EXPECT_EQ(Zones()->GetZoneCount(kCam), 0) << "not stored before the magnifier closes";
  // The picture is asked for after the place is set: (100, 60) to (300, 260) of 400 by 320.
  ASSERT_EQ(m_stream.zoiWindows.size(), 1U);
  EXPECT_EQ(m_stream.zoiWindows[0], (std::vector<double>{0.25, 0.1875, 0.75, 0.8125}));
  EXPECT_EQ(m_stream.zoiTargets[0], static_cast<QWidget*>(Z().m_pVideoFrame));

  // Closing through the minimise button is what stores the zone; until then it exists only in the
  // magnifier.
  Z().m_pMinimizeBtn->click();
  ASSERT_EQ(Zones()->GetZoneCount(kCam), 1);
  CVW_Zone* zone = Zones()->GetZone(kCam, 0);
  EXPECT_EQ(zone->GetName(), QStringLiteral("Zone 1"));
  EXPECT_DOUBLE_EQ(zone->m_dL, 0.25);
  EXPECT_DOUBLE_EQ(zone->m_dB, 0.8125);
  EXPECT_FALSE(Z().m_pFishEye->isVisible());
  ASSERT_EQ(Z().m_ZoneIndicators.size(), 1);
  QPushButton* indicator = Z().m_ZoneIndicators[0];
  // Checked twice: first against the stored fractions, then against the plain pixels, so an error
  // shared by the zone and its indicator still shows.
  EXPECT_EQ(indicator->pos(), Screen(static_cast<int>(kW * zone->m_dL), static_cast<int>(kH * zone->m_dT)));
  EXPECT_EQ(indicator->pos(), Screen(100, 60));
  EXPECT_EQ(indicator->toolTip(), QStringLiteral("Zone 1"));
  EXPECT_EQ(indicator->size(), QSize(25, 25));
  EXPECT_TRUE(indicator->isVisible());
  // An indicator is a window of its own, not a child of the tile. Its position is therefore in
  // screen coordinates and does not follow the tile by itself.
  EXPECT_TRUE(indicator->isWindow());
}

TEST_F(VideoTileZoneTest, AddingAgainAtTheSamePlaceStepsOnAndStopsAtTheMaximum) {
  Z().ZOIMode();
  // Three places down the diagonal, then the top left corner once the 200-pixel magnifier would
  // leave the 320-pixel tile, and down from there.
  const int max = Zones()->GetMaxZones();
  // Each round saves before the next adds, because only stored zones count as taken and raise the
  // number in the name. The places run (100, 60), (125, 85), (150, 110); the next, (175, 135),
  // would end at 335 in a tile 320 high.
  for (int n = 1; n <= max; ++n) {
    SCOPED_TRACE(n);
    Z().ZOIAdd();
    EXPECT_EQ(Z().m_pZoneLabel->text(), QStringLiteral("Zone %1").arg(n));
    Run();
    if (n == 2) {
      EXPECT_EQ(Z().m_pFishEye->pos(), Screen(125, 85));
    }
    if (n == 4) {
      EXPECT_EQ(Z().m_pFishEye->pos(), Screen(0, 0)) << "(175, 135) would leave the tile";
    }
    if (n == 5) {
      EXPECT_EQ(Z().m_pFishEye->pos(), Screen(25, 25));
    }
    Z().SaveFishEyeSlot();
  }
  ASSERT_EQ(Zones()->GetZoneCount(kCam), max);
  EXPECT_TRUE(g_boxes.empty());
  Z().ZOIAdd();
  EXPECT_EQ(Zones()->GetZoneCount(kCam), max);
  EXPECT_FALSE(Z().m_pFishEye->isVisible());
  ASSERT_EQ(g_boxes.size(), 1U);
  EXPECT_EQ(g_boxes[0].kind, ILMXMessageBox::Information);
  EXPECT_EQ(g_boxes[0].caption, QStringLiteral("Ostrel"));
  EXPECT_EQ(g_boxes[0].text, QStringLiteral("At most %1 zones").arg(max));

  // One below the maximum again: the bound is the camera's count now, and the add goes ahead.
  ASSERT_TRUE(Zones()->DeleteZone(kCam, 0));
  g_boxes.clear();
  Z().ZOIAdd();
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(Z().m_pFishEye->isVisible());
  EXPECT_EQ(Z().m_pZoneLabel->text(), QStringLiteral("Zone %1").arg(max));
}

TEST_F(VideoTileZoneTest, AFreePlaceIsSearchedDownTheDiagonalThenFromTheTopLeftOnce) {
  // Creates the magnifier without showing it. The search needs its size to tell whether a place
  // would leave the tile, hence the resize to 200 by 200.
  Z().InitFishEyeDlg();
  Z().m_pFishEye->resize(200, 200);
  // The search moves on by 25 pixels both ways. A place is taken when a zone's corner is less than
  // two pixels away, both axes added: (101, 60) blocks (100, 60), (101, 61) does not. In the last
  // case (125, 125) would end at 325 of 320, so the second pass gives up and the start is
  // returned.
  const struct {
    const char* name;
    std::vector<QPoint> zones;
    QPoint start;
    QPoint found;
  } kCases[] = {
      {"free", {{10, 10}}, {100, 60}, {100, 60}},
      {"taken", {{100, 60}}, {100, 60}, {125, 85}},
      {"one pixel off is taken", {{101, 60}}, {100, 60}, {125, 85}},
      {"two pixels off is free", {{101, 61}}, {100, 60}, {100, 60}},
      {"off the tile: from the top left", {{150, 100}}, {150, 100}, {0, 0}},
      {"the top left taken too", {{150, 100}, {0, 0}}, {150, 100}, {25, 25}},
      {"no place: the start",
       {{200, 120}, {0, 0}, {25, 25}, {50, 50}, {75, 75}, {100, 100}},
       {200, 120},
       {200, 120}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    while (Zones()->GetZoneCount(kCam) > 0) Zones()->DeleteZone(kCam, 0);
    // Each zone is 100 by 80, but only its top left corner matters to the search: in the "free"
    // case the zone reaches (110, 90) and overlaps the start (100, 60) without blocking it.
    for (const QPoint& p : c.zones) Store(QStringLiteral("z"), p.x(), p.y());
    // The search takes and returns screen coordinates, so both sides are mapped from the tile.
    EXPECT_EQ(Z().InitZoneLocation(Screen(c.start.x(), c.start.y())), Screen(c.found.x(), c.found.y()));
  }
}

TEST_F(VideoTileZoneTest, TheMagnifierHandsThePlayerTheZoomedWindowAndStoresTheWholeZone) {
  auto* zone = new CVW_Zone(QStringLiteral("Left half"));
  zone->SetPosition(0, 0, 0.5, 1);
  zone->SetZoomFactor(2);
  ASSERT_EQ(Zones()->AddZone(kCam, zone), 0);
  // From here the stream hands out a picture object that records each zoom window and counts its
  // references. It is taken out again at the end of the test.
  m_stream.zoi = &m_zoi;
  Z().LoadZoneIndicators();
  Z().ZOIMode();
  Z().m_ZoneIndicators[0]->click();
  Run();
  EXPECT_EQ(Z().m_nCurZoneIndex, 0);
  EXPECT_FALSE(Z().m_ZoneIndicators[0]->isVisible()) << "the zone's own indicator hides";
  // The magnifier opens at the size of the zone itself: half of 400 wide and the full 320 high.
  // The zoom factor narrows only the window given to the player.
  EXPECT_EQ(Z().m_pFishEye->geometry(), QRect(Screen(0, 0), QSize(200, 320)));
  ASSERT_EQ(m_stream.zoiWindows.size(), 1U);
  EXPECT_EQ(m_stream.zoiWindows[0], (std::vector<double>{0.125, 0.25, 0.375, 0.75}));
  double l = 0;
  double t = 0;
  double r = 0;
  double b = 0;
  // The stored position must still be the whole zone: if the shrunken window were written back,
  // the zone would get smaller each time it was opened.
  zone->GetPosition(l, t, r, b);
  EXPECT_EQ((std::vector<double>{l, t, r, b}), (std::vector<double>{0, 0, 0.5, 1}));

  // Each step refreshes; 8 and 1 are the ends.
  const struct {
    bool in;
    int factor;
  } kSteps[] = {{true, 4}, {true, 8}, {true, 8}, {false, 4}, {false, 2}, {false, 1}, {false, 1}};
  // The factor doubles or halves and stops at 8 and 1. A step at an end leaves the factor alone
  // but still sends a window, so one more zoom is expected every time. The zone takes the factor
  // over at once, without waiting for the save.
  for (const auto& s : kSteps) {
    const size_t before = m_zoi.zooms.size();
    if (s.in)
      Z().ZoomInFishEye();
    else
      Z().ZoomOutFishEye();
    EXPECT_EQ(Z().m_nZoomFactor, s.factor);
    EXPECT_EQ(m_zoi.zooms.size(), before + 1);
    EXPECT_EQ(zone->GetZoomFactor(), static_cast<float>(s.factor));
  }
  // At factor 1 the window sent is the whole zone again.
  EXPECT_EQ(m_zoi.zooms.back(), (std::vector<double>{0, 0, 0.5, 1}));
  // The wheel on the video area zooms too, and is consumed.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // An angle delta of 120 is one notch away from the user and zooms in, from 1 to 2.
  EXPECT_TRUE(Z().eventFilter(Z().m_pVideoFrame, &wheel));
  EXPECT_EQ(Z().m_nZoomFactor, 2);

  Z().SaveFishEyeSlot();
  EXPECT_EQ(m_zoi.refs, 0) << "the picture is let go on close";
  m_stream.zoi = nullptr;
}

TEST_F(VideoTileZoneTest, RenameAndDeleteWithScriptedAnswersRenumberTheIndicators) {
  Store(QStringLiteral("Zone 1"), 10, 10);
  Store(QStringLiteral("Zone 2"), 150, 20);
  Store(QStringLiteral("Zone 3"), 250, 200);
  Z().LoadZoneIndicators();
  Z().ZOIMode();
  ASSERT_EQ(ToolTips(), (Texts({"Zone 1", "Zone 2", "Zone 3"})));

  Z().m_ZoneIndicators[0]->click();
  ASSERT_EQ(Z().m_nCurZoneIndex, 0);
  // A press on the name label opens the editor; Return renames.
  Press(Z().m_pZoneLabel.data(), Z().m_pZoneLabel->mapToGlobal(QPoint(2, 2)));
  EXPECT_FALSE(Z().m_pZoneEdit->isHidden());
  Z().m_pZoneEdit->setText(QStringLiteral("Drop"));
  // The signal is emitted directly, so the rename does not depend on the editor having keyboard
  // focus, which an offscreen run may not give it.
  emit Z().m_pZoneEdit->returnPressed();
  EXPECT_EQ(Zones()->GetZoneName(kCam, 0), QStringLiteral("Drop"));
  EXPECT_EQ(ToolTips()[0], QStringLiteral("Drop"));

  // The zone now has the name the script answers with Yes, so the delete goes through and the two
  // zones behind it move down by one.
  Z().m_pDeleteBtn->click();
  ASSERT_EQ(g_boxes.size(), 1U);
  EXPECT_EQ(g_boxes[0].kind, ILMXMessageBox::Question);
  EXPECT_EQ(g_boxes[0].text, QStringLiteral("Delete Drop?"));
  EXPECT_EQ(g_boxes[0].answer, QMessageBox::Yes);
  EXPECT_FALSE(Z().m_pFishEye->isVisible());
  ASSERT_EQ(Zones()->GetZoneCount(kCam), 2);
  EXPECT_EQ(ToolTips(), (Texts({"Zone 2", "Zone 3"})));
  EXPECT_EQ(Z().m_ZoneIndicators[0]->pos(), Screen(150, 20));
  EXPECT_EQ(Z().m_ZoneIndicators[1]->pos(), Screen(250, 200));

  // No keeps the zone, and the magnifier open.
  Z().m_ZoneIndicators[0]->click();
  Z().m_pDeleteBtn->click();
  ASSERT_EQ(g_boxes.size(), 2U);
  EXPECT_EQ(g_boxes[1].answer, QMessageBox::No);
  EXPECT_EQ(Zones()->GetZoneCount(kCam), 2);
  EXPECT_TRUE(Z().m_pFishEye->isVisible());
  Z().SaveFishEyeSlot();

  // From the menu: No, then Yes once the zone is named so.
  QContextMenuEvent onIndicator(QContextMenuEvent::Mouse, QPoint(2, 2), Screen(260, 210));
  // The context menu event is what records the zone under the mouse; the menu's slots act on
  // m_nCurCMZoneIndex, not on the zone in the magnifier.
  QCoreApplication::sendEvent(Z().m_ZoneIndicators[1], &onIndicator);
  ASSERT_EQ(Z().m_nCurCMZoneIndex, 1);
  // The menu is closed first because the slot is called directly below, without choosing an item.
  Z().m_pContextMenu->hide();
  Z().DeleteCMSlot();
  Run();
  EXPECT_EQ(Zones()->GetZoneCount(kCam), 2);
  // After the No, m_nCurCMZoneIndex still names this zone, so the second call asks about the same
  // one. Only the completed delete sets the index back to -1.
  Zones()->GetZone(kCam, 1)->SetName(QStringLiteral("Drop"));
  Z().DeleteCMSlot();
  Run();
  EXPECT_EQ(Zones()->GetZoneCount(kCam), 1);
  EXPECT_EQ(ToolTips(), (Texts({"Zone 2"})));
  EXPECT_EQ(Z().m_nCurCMZoneIndex, -1);
}

TEST_F(VideoTileZoneTest, AZoneNeverStoredIsDiscardedWithoutAQuestion) {
  Z().ZOIMode();
  Z().ZOIAdd();
  Z().m_pDeleteBtn->click();
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(Zones()->GetZoneCount(kCam), 0);
  EXPECT_FALSE(Z().m_pFishEye->isVisible());
  // The label is placed separately from the magnifier, so hiding the one does not prove that the
  // other went too.
  EXPECT_TRUE(Z().m_pZoneLabel->isHidden());
}

TEST_F(VideoTileZoneTest, TearingOffStoresANewZoneFirstAndTearOffAllPausesAPlayingTile) {
  Z().ZOIMode();
  Z().ZOIAdd();
  // The zone is still only in the magnifier here. A tear-off works on a stored zone, so the count
  // must be 1 afterwards.
  Z().m_pTearOffBtn->click();
  ASSERT_EQ(Zones()->GetZoneCount(kCam), 1);
  EXPECT_EQ(Zones()->GetTearOffWindows(kCam, m_tile).size(), 1);
  Zones()->CloseAllTearOff(kCam, m_tile);

  Store(QStringLiteral("Zone 2"), 10, 10);
  m_tile->SetVideoState(VIDEO_STATE_PLAYING);
  Z().TearOffAllCMSlot();
  EXPECT_EQ(Zones()->GetTearOffWindows(kCam, m_tile).size(), 2);
  // The order matters: the player is stopped, the windows open, then it runs on at speed 1 and the
  // reference is given back.
  EXPECT_EQ(m_stream.pipeline.calls, (Texts({"Pause", "Run 1", "Release"})));
  EXPECT_EQ(m_stream.pipeline.refs, 0);
  Zones()->CloseAllTearOff(kCam, m_tile);
  m_stream.pipeline.calls.clear();
  // A paused tile still fetches and releases the pipeline, but gets neither Pause nor Run; a Run
  // would set a tile playing that the user had paused.
  m_tile->SetVideoState(VIDEO_STATE_PAUSED);
  Z().TearOffAllCMSlot();
  EXPECT_EQ(m_stream.pipeline.calls, (Texts({"Release"}))) << "a tile not playing is left as it is";

  // Outside configuration mode a click on an indicator tears its zone off.
  Zones()->CloseAllTearOff(kCam, m_tile);
  // The second zone was put into the list behind the tile's back, so the indicators must be
  // reloaded before index 1 exists.
  Z().LoadZoneIndicators();
  Z().ExitZOIMode();
  Z().m_ZoneIndicators[1]->click();
  EXPECT_EQ(Zones()->GetTearOffWindows(kCam, m_tile).size(), 1);
  EXPECT_FALSE(Z().m_pFishEye->isVisible());
}

TEST_F(VideoTileZoneTest, IndicatorsHideUnderTheMagnifierAndFollowTheTile) {
  Store(QStringLiteral("Zone 1"), 120, 100);
  Store(QStringLiteral("Zone 2"), 10, 10, 60, 60);
  Z().LoadZoneIndicators();
  Z().ZOIMode();
  QPushButton* covered = Z().m_ZoneIndicators[0];
  Z().m_ZoneIndicators[1]->click();  // the magnifier on zone 2
  // The indicator of zone 1 starts at (120, 100), 20 pixels in from the magnifier's corner on both
  // axes. At (300, 200) the magnifier lies wholly to the right of it.
  Z().m_pFishEye->move(Screen(100, 80));
  Run();
  EXPECT_TRUE(covered->isHidden()) << "under the magnifier";
  Z().m_pFishEye->move(Screen(300, 200));
  Run();
  EXPECT_FALSE(covered->isHidden()) << "uncovered again";
  EXPECT_EQ(Z().m_pZoneLabel->pos(), Z().m_pFishEye->pos() + QPoint(7, 3));
  EXPECT_EQ(Z().m_pFishEyeBackground->geometry(), Z().m_pFishEye->geometry());
  Z().SaveFishEyeSlot();
  EXPECT_NE(Zones()->GetZone(kCam, 1)->m_dL, 10.0 / kW) << "the moved magnifier moved the zone";

  // Zones are fractions of the tile: left 120 / 400 = 0.3 becomes 240 at a width of 800, while the
  // top stays at 100 because the height is unchanged.
  m_tile->resize(kW * 2, kH);
  Run();
  EXPECT_EQ(covered->pos(), Screen(240, 100));
}

TEST_F(VideoTileZoneTest, DragsKeepTheMagnifierInsideTheTileOneAxisAtATime) {
  Z().ZOIMode();
  Z().ZOIAdd();
  Run();
  QDialog* magnifier = Z().m_pFishEye;
  magnifier->move(Screen(kW - 200, 20));  // against the right edge
  Run();
  // The move by (40, 30) asks for x 240, which would end at 440 of 400, so only y changes, from 20
  // to 50. The next move is measured from the last mouse position, not from the press: (-40, -30)
  // from (200, 50) gives (160, 20).
  Press(magnifier, Screen(300, 100));
  Press(magnifier, Screen(340, 130), QEvent::MouseMove);
  EXPECT_EQ(magnifier->pos(), Screen(kW - 200, 50)) << "x kept, y followed";
  Press(magnifier, Screen(300, 100), QEvent::MouseMove);
  EXPECT_EQ(magnifier->pos(), Screen(kW - 240, 20)) << "back inside: both axes";
  // A move that would put the corner off the tile's top left does not move it at all.
  Press(magnifier, Screen(300, 50), QEvent::MouseMove);
  EXPECT_EQ(magnifier->pos(), Screen(kW - 240, 20));
  Press(magnifier, Screen(300, 50), QEvent::MouseButtonRelease);
  // The release clears the remembered press position; -1 means no drag is under way.
  EXPECT_EQ(Z().m_mouseDownX, -1);
  // The grip grows it until an edge, then only along the other axis.
  Press(Z().m_pGripperBtn, Screen(300, 100));
  Press(Z().m_pGripperBtn, Screen(360, 130), QEvent::MouseMove);
  // The move by (60, 30) would end at 160 + 260 = 420 of 400 in width, so the width stays at 200
  // and the height grows to 230. The saved bottom is then 20 + 230 = 250 pixels.
  EXPECT_EQ(magnifier->size(), QSize(200, 230));
  Run();
  Z().SaveFishEyeSlot();
  EXPECT_DOUBLE_EQ(Zones()->GetZone(kCam, 0)->m_dB, (20.0 + 230) / kH);
}

TEST_F(VideoTileZoneTest, DragsGoUpToTheTilesEdgesAndNoFurther) {
  Z().ZOIMode();
  Z().ZOIAdd();
  Run();
  QDialog* magnifier = Z().m_pFishEye;
  const int d = QApplication::startDragDistance();
  // From (100, 60), 200 by 200 in the 400 by 320 tile; one move each.
  const struct {
    const char* name;
    bool grip;
    QPoint delta;
    QPoint pos;
    QSize size;
  } kCases[] = {
      {"to the right edge", false, {100, 0}, {200, 60}, {200, 200}},
      {"one past the right edge", false, {101, 0}, {100, 60}, {200, 200}},
      {"to the bottom edge", false, {0, 60}, {100, 120}, {200, 200}},
      {"one past the bottom edge", false, {0, 61}, {100, 60}, {200, 200}},
      {"to the left edge", false, {-100, 0}, {0, 60}, {200, 200}},
      {"one past the left edge", false, {-101, 0}, {100, 60}, {200, 200}},
      {"the drag distance", false, {d, 0}, {100 + d, 60}, {200, 200}},
      {"short of the drag distance", false, {d - 1, 0}, {100, 60}, {200, 200}},
      {"grown to the right edge", true, {100, 0}, {100, 60}, {300, 200}},
      {"grown one past it", true, {101, 0}, {100, 60}, {200, 200}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same geometry, and the release at its end finishes the drag, so
    // no case depends on the one before.
    magnifier->resize(200, 200);
    magnifier->move(Screen(100, 60));
    Run();
    QObject* handle = c.grip ? static_cast<QObject*>(Z().m_pGripperBtn) : magnifier;
    Press(handle, Screen(150, 100));
    Press(handle, Screen(150 + c.delta.x(), 100 + c.delta.y()), QEvent::MouseMove);
    EXPECT_EQ(magnifier->pos(), Screen(c.pos.x(), c.pos.y()));
    EXPECT_EQ(magnifier->size(), c.size);
    Press(handle, Screen(150 + c.delta.x(), 100 + c.delta.y()), QEvent::MouseButtonRelease);
  }
}

TEST_F(VideoTileZoneTest, TheZoneMenuOpensOnlyInConfigurationMode) {
  Store(QStringLiteral("Zone 1"), 10, 10);
  Z().LoadZoneIndicators();
  QMouseEvent right(QEvent::MouseButtonRelease, QPointF(50, 50), QPointF(Screen(50, 50)), Qt::RightButton,
                    Qt::NoButton, Qt::NoModifier);
  // Outside configuration mode the handler returns false, leaving the click to the tile's other
  // handling, and the menu is not even created: it is made on the first use that needs it.
  EXPECT_FALSE(Z().mouseReleaseEventHandler(&right));
  EXPECT_EQ(Z().m_pContextMenu, nullptr);

  Z().ZOIMode();
  EXPECT_TRUE(Z().mouseReleaseEventHandler(&right));
  ASSERT_NE(Z().m_pContextMenu, nullptr);
  QStringList items;
  // Flattens the menu into one list, so a single comparison covers order, separators and enabled
  // state. The click was on a free spot, so the two items that need a zone are off.
  for (QAction* a : Z().m_pContextMenu->actions())
    items << (a->isSeparator() ? QStringLiteral("-")
                               : a->text() + QLatin1String(a->isEnabled() ? "" : " (off)"));
  EXPECT_EQ(items, (Texts({"Add zone", "Tear off all", "-", "Delete zone (off)", "Tear off zone (off)", "-",
                           "Exit zones"})));
  EXPECT_EQ(Z().m_pContextMenu->title(), QStringLiteral("ZOI ContextMenu"));
  EXPECT_EQ(Z().m_ContextMenuPt, Screen(50, 50));
  Z().m_pContextMenu->hide();
  // Added from the menu near the bottom right corner, the magnifier stays inside.
  Z().m_ContextMenuPt = Screen(kW - 20, kH - 20);
  Z().ZOIAddCM();
  Run();
  EXPECT_EQ(Z().m_pFishEye->pos(), Screen(kW - 1 - 200, kH - 1 - 200));
  Z().DeleteBtnSlot();
  // At the edge: from 200 (120 down) the magnifier would reach the bottom-right corner and moves
  // in to 199 (119); at 198 (118) it stays.
  const struct {
    QPoint asked;
    QPoint shown;
  } kEdges[] = {{{kW - 200, kH - 200}, {kW - 201, kH - 201}}, {{kW - 202, kH - 202}, {kW - 202, kH - 202}}};
  for (const auto& c : kEdges) {
    SCOPED_TRACE(c.asked.x());
    Z().m_ContextMenuPt = Screen(c.asked.x(), c.asked.y());
    Z().ZOIAddCM();
    Run();
    EXPECT_EQ(Z().m_pFishEye->pos(), Screen(c.shown.x(), c.shown.y()));
    // Discards the zone before it is stored; otherwise the next case would find its neighbourhood
    // or the count changed.
    Z().DeleteBtnSlot();
  }

  QContextMenuEvent onIndicator(QContextMenuEvent::Mouse, QPoint(2, 2), Screen(12, 12));
  QCoreApplication::sendEvent(Z().m_ZoneIndicators[0], &onIndicator);
  // On an indicator the groups swap: the items for a single zone come on and the general ones go
  // off.
  EXPECT_TRUE(Z().m_ZoneActions[0]->isEnabled());
  EXPECT_FALSE(Z().m_ConfigActions[0]->isEnabled());
  EXPECT_EQ(Z().m_nCurCMZoneIndex, 0);
  Z().m_pContextMenu->hide();
}

TEST_F(VideoTileZoneTest, TheFilterTakesEveryEventWhileTheConsoleIsNotRunning) {
  Z().InitFishEyeDlg();
  QMouseEvent any(QEvent::MouseMove, QPointF(1, 1), QPointF(Screen(1, 1)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
  CUtility::SetLoadingFlag();
  EXPECT_TRUE(Z().eventFilter(Z().m_pFishEye, &any));
  // Must be put back, since the suite sets the flag only once and later tests would lose their
  // events. The check before it is an EXPECT so that a failure there does not skip this line.
  CUtility::SetRunningFlag();
  EXPECT_FALSE(Z().eventFilter(Z().m_pFishEye, &any));
}

TEST_F(VideoTileZoneTest, ConfigurationModeIsOnePerCameraAcrossWorkspaces) {
  // A second tile shows the camera's recording, in another workspace.
  auto* recorder = COnlineNVRDeviceObj::CreateNVRDevice(QStringLiteral("uuid:zone-nvr"), QString(), {}, {});
  recorder->SetState(ONLINE);
  CZtAutoRef<StreamParameters> params(tile_test::MakeStream(nullptr, VIDEO::VS_CUSTOM, 0), 0);
  CZtAutoRef<StreamSession> session;
  session = params->GetStreamSession();
  session->SetSourceURI(kCam.toUtf8().constData(), "video");
  recorder->SetStreamParameters(params.Raw());
  std::unique_ptr<COnlineDeviceObj> recorderOwner;
  CVideoWidget* other = MakeTile(recorder, QPoint(500, 30), &recorderOwner);
  EXPECT_EQ(other->ZOI().m_strCameraUID, kCam);
  CWorkspaceData first;
  CWorkspaceData second;
  first.m_VideoWidget.append(m_tile);
  second.m_VideoWidget.append(other);
  // The workspace list holds only the addresses of these two locals, so it has to be emptied
  // before the test returns.
  m_workspace.list.append(&first);
  m_workspace.list.append(&second);

  Z().ZOIMode();
  EXPECT_EQ(m_tile->GetFrameColorMode(), FRAME_COLOR_MODE_ZOI);
  // Switching on here has to reach through the workspace records to the first tile, which is in
  // another workspace, and end its mode.
  other->ZOI().ZOIMode();
  EXPECT_TRUE(other->GetZOIMode());
  EXPECT_FALSE(m_tile->GetZOIMode()) << "ended on the other tile";
  // A tile of another camera keeps its mode.
  std::unique_ptr<COnlineDeviceObj> thirdOwner;
  CVideoWidget* third =
      MakeTile(tile_test::MakeCamera(QStringLiteral("uuid:other-cam")), QPoint(40, 400), &thirdOwner);
  second.m_VideoWidget.append(third);
  third->ZOI().ZOIMode();
  EXPECT_TRUE(other->GetZOIMode());
  EXPECT_TRUE(third->GetZOIMode());
  m_workspace.list.clear();
  // The records hold no reference of their own on the test's tiles.
  first.m_VideoWidget.clear();
  second.m_VideoWidget.clear();
  // The owners of the recorder and the third camera are locals and die at the end of this body,
  // before TearDown. The tiles bound to those devices must therefore be destroyed here first.
  for (auto& t : m_tiles) CVideoWidgetTestAccess::Detach(t.get());
  m_tiles.clear();
}

TEST_F(VideoTileZoneTest, DeletingFromTheMenuKeepsTheMagnifierOnItsOwnZone) {
  Store(QStringLiteral("Drop"), 10, 10);
  Store(QStringLiteral("Zone 2"), 150, 20);
  Store(QStringLiteral("Zone 3"), 250, 200);
  Z().LoadZoneIndicators();
  Z().ZOIMode();
  Z().m_ZoneIndicators[2]->click();  // the magnifier on zone 3
  // Set directly in place of a right click on zone 1's indicator, while the magnifier stays on
  // index 2.
  Z().m_nCurCMZoneIndex = 0;
  Z().DeleteCMSlot();
  Run();
  ASSERT_EQ(Zones()->GetZoneCount(kCam), 2);
  // If the index stayed at 2 after the lower zone went, it would point past the end of the two
  // remaining zones, and the save below would miss zone 3.
  EXPECT_EQ(Z().m_nCurZoneIndex, 1) << "zone 3 moved down";
  Z().m_pFishEye->move(Screen(240, 180));
  Run();
  Z().SaveFishEyeSlot();
  EXPECT_DOUBLE_EQ(Zones()->GetZone(kCam, 1)->m_dL, 240.0 / kW);
  EXPECT_DOUBLE_EQ(Zones()->GetZone(kCam, 0)->m_dL, 150.0 / kW) << "its neighbour untouched";

  // The zone the magnifier edits goes: the magnifier closes and writes nothing back.
  Z().m_ZoneIndicators[0]->click();
  Run();
  // Both the label and the stored name are changed, so the question contains "Drop" and is
  // answered Yes whichever of them it is built from.
  Z().m_pZoneLabel->setText(QStringLiteral("Drop"));
  Zones()->GetZone(kCam, 0)->SetName(QStringLiteral("Drop"));
  Z().m_nCurCMZoneIndex = 0;
  Z().DeleteCMSlot();
  Run();
  ASSERT_EQ(Zones()->GetZoneCount(kCam), 1);
  EXPECT_EQ(Z().m_nCurZoneIndex, -1);
  EXPECT_FALSE(Z().m_pFishEye->isVisible());
  // Zone 3 now sits at index 0, where the deleted zone was. A late save from the closing magnifier
  // would overwrite it with 150 / 400; it still has 240 / 400.
  EXPECT_DOUBLE_EQ(Zones()->GetZone(kCam, 0)->m_dL, 240.0 / kW);
}

TEST_F(VideoTileZoneTest, StoppingTheStreamStoresTheOpenZoneUnderItsCameraAndEndsTheMode) {
  Store(QStringLiteral("Zone 1"), 10, 10);
  Z().LoadZoneIndicators();
  Z().ZOIMode();
  Z().m_ZoneIndicators[0]->click();
  Z().SaveFishEyeSlot();
  Zones()->TearOffZone(kCam, m_tile, 0);
  Z().ZOIAdd();
  Run();
  // The new zone is still only in the magnifier, so stopping has to store it while the camera's
  // identifier is known and clear that afterwards. The other order would file it under an empty
  // key, which the count for QString() would show.
  Z().StopStreaming();
  EXPECT_FALSE(Z().GetZOIMode());
  EXPECT_TRUE(Z().m_ZoneIndicators.isEmpty());
  EXPECT_TRUE(Z().m_strCameraUID.isEmpty());
  EXPECT_EQ(Zones()->GetZoneCount(kCam), 2) << "the new zone kept, under the camera";
  EXPECT_EQ(Zones()->GetZoneCount(QString()), 0);
  EXPECT_TRUE(Zones()->GetTearOffWindows(kCam, m_tile).isEmpty());
  EXPECT_FALSE(m_tile->GetShowZoiIndicators());
}

TEST_F(VideoTileZoneTest, TheTileMenuGetsOneItemPerZone) {
  Store(QStringLiteral("Door"), 10, 10);
  Store(QStringLiteral("Window"), 150, 20);
  EXPECT_FALSE(m_tile->AddZOIContextMenu()) << "no right-click menu yet";
  // The tile's right-click menu, as its first right click makes it.
  auto* menu = new ZtPopupMenu(m_tile);
  m_tile->Menu().m_pVWContextMenu = menu;
  // Whether the tile may be current decides here: with 0 the call returns false even though the
  // menu exists, with 1 the items are added.
  m_tile->SetCanBeCurrentMediaWidget(0);
  EXPECT_FALSE(m_tile->AddZOIContextMenu()) << "neither a camera viewer nor a tile that may be current";
  m_tile->SetCanBeCurrentMediaWidget(1);
  EXPECT_TRUE(m_tile->AddZOIContextMenu());
  ASSERT_EQ(menu->actions().size(), 2);
  // The second item belongs to the second zone, and triggering it tears off that one zone, hence a
  // single window.
  menu->actions().at(1)->trigger();
  EXPECT_EQ(Zones()->GetTearOffWindows(kCam, m_tile).size(), 1);
}

// The playback bar's zone buttons, recorded.
class ZoneBar : public CVideoPlaybackControl {
 public:
  // A bool becomes 0 or 1 in the recorded text, so the lists below show both the order of the
  // calls and their arguments.
  void SetZOIMode(bool bOn) override { calls << QStringLiteral("mode %1").arg(bOn); }
  void SetZOIListMode(bool bOn) override { calls << QStringLiteral("list %1").arg(bOn); }
  void SetZOITotal(const QString& uid) override { calls << QStringLiteral("total ") + uid; }
  void SetZOIButtonsVisible(bool bVisible) override { calls << QStringLiteral("visible %1").arg(bVisible); }
  QStringList calls;
};

TEST_F(VideoTileZoneTest, ThePlaybackBarFollowsTheModeAndHidingItEndsTheMode) {
  ZoneBar bar;
  CVideoWidgetTestAccess::SetPlaybackControl(m_tile, &bar);
  Z().ZOIMode();
  // The values run opposite to the mode: entering it sends 0 to both buttons, and ending it sends
  // 1.
  EXPECT_EQ(bar.calls, Texts({"mode 0", "list 0", "total uuid:zone-cam"}));
  bar.calls.clear();
  m_tile->SetVideoCtrlVisibility(false);
  EXPECT_FALSE(Z().GetZOIMode());
  EXPECT_EQ(bar.calls, Texts({"mode 1", "list 1", "visible 0"}));
  bar.calls.clear();
  m_tile->SetVideoCtrlVisibility(true);
  EXPECT_EQ(bar.calls, Texts({"visible 1"}));
  // The bar is a local while the tile lives on until TearDown, so the tile must let go of it
  // before this body ends.
  CVideoWidgetTestAccess::SetPlaybackControl(m_tile, nullptr);
}

// For a person to look at: a tile with two zones and the magnifier on a third, on the X display.
TEST_F(VideoTileZoneTest, PictureOfATileWithTwoZonesAndTheMagnifier) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "drawn on the shared X display only";
  QPixmap picture(kW, kH);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, kW, kH);
  sky.setColorAt(0, QColor(40, 90, 160));
  sky.setColorAt(1, QColor(200, 160, 60));
  painter.fillRect(picture.rect(), sky);
  painter.end();
  m_tile->setPixmap(picture);
  Store(QStringLiteral("Door"), 30, 40);
  Store(QStringLiteral("Window"), 260, 30);
  Z().LoadZoneIndicators();
  Z().ZOIMode();
  Z().ZOIAdd();
  // Windows appear asynchronously on a real display, so the test waits up to five seconds for the
  // magnifier and the last indicator, then a little longer for them to be drawn.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return Z().m_pFishEye->isVisible() && Z().m_ZoneIndicators[1]->isVisible(); }, 5000));
  QTest::qWait(300);
  const QRect area(m_tile->mapToGlobal(QPoint(0, 0)), m_tile->size());
  // Grabbed from the screen, not rendered from the tile, because the indicators and the magnifier
  // are separate windows that the tile's own picture would lack.
  const QPixmap shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  const QString path =
      QDir(QStringLiteral(ZT_VIDEOTILE_ZONE_PNG_DIR)).filePath(QStringLiteral("video-tile-zones.png"));
  ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();
  // Drops the third zone without storing it, so the magnifier is closed before TearDown destroys
  // the tile.
  Z().DeleteBtnSlot();
}

}  // namespace
