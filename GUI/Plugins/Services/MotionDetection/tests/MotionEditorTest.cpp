// MotionEditorTest.cpp: the motion service's tab and editor on its form: binding by status events,
// painting with the mouse and the keyboard cursor, undo, thresholds, the preview and its dialog, the
// tile's menu item, the owner tab's notices and the copy of the alarm attributes to every camera.
#include "MotionTestHost.h"
#include "MotionTestOwners.h"
#include "SrvMotionDevice.h"
#include "SrvMotionService.h"
#include "VideoWidget.h"

#include "GuiTesting/ForeignPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Drives one editor per test through posted status events and synthetic mouse and key input, then
// reads back its grid, its widgets and what this shared host recorded. A test usually starts with
// Bound(), which shows the tab, cuts the editor's sink off from its camera, connects again and
// plays the read replies by hand. The service, the data store and the factory are process-wide
// singletons, so SetUp and TearDown reset what a case leaves in them. This host holds the rights,
// the still and the refused writes a test sets, and the calls made in return.
MotionTestHost g_host;
}  // namespace

// C linkage keeps the symbol's name unmangled and default visibility exports it, so a separately
// loaded module can look it up at run time and reach this same object instead of a copy of its
// own.
extern "C" __attribute__((visibility("default"))) MotionTestHost* MotionTestHostOf() { return &g_host; }

namespace {

constexpr const char* kCameraType = "urn:schemas-varno-com:device:Camera";
constexpr const char* kMotionType = "urn:schemas-varno-com:service:MotionDetection:1";

/// A connected tile that keeps what the editor hands it. Without a meta-object of its own it is
/// known by the tile's class name.
class RecordingTile : public CVideoWidget {
 public:
  explicit RecordingTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Motion", Qt::WindowFlags()) {}
  bool IsConnected() override { return connected; }
  // Counts the calls and keeps only the overlay's on/off flag, so nothing here depends on how long
  // the caller's overlay object lives.
  void SetMotionDeviceOverlay(CMotionDeviceOverlay& overlay) override {
    ++overlays;
    lastOverlay = overlay.m_bDoOverlay != 0;
  }
  void SetShowMotion(bool show) override { showMotion = show; }
  bool GetShowMotion() override { return showMotion; }

  // Starts true so that painting and the preview work by default; the preview test turns it off to
  // show that no still is fetched.
  bool connected = true;
  bool showMotion = false;
  bool lastOverlay = false;
  int overlays = 0;
};

// Builds a camera that is online and of the camera type. A `motion` of 1 makes it qualify for the
// tab by itself, while with -1 it qualifies only if the motion service is added to it, as the
// AddTab test shows.
std::unique_ptr<COnlineCameraDeviceObj> Camera(const QString& udn, int motion = 1) {
  auto camera = std::make_unique<COnlineCameraDeviceObj>(udn, QString(), ZtStringMap(), ZtStringMap());
  camera->SetState(ONLINE);
  camera->SetDeviceType(QLatin1String(kCameraType));
  // The configuration is changed in a local variable and handed back through SetConfig, which
  // leaves its other fields as they were.
  COnlineCameraDeviceObj::Config config = camera->GetConfig();
  config.motion = motion;
  camera->SetConfig(config);
  return camera;
}

// Queues one status for the editor under the binding id it has at this moment, so call it after
// Connect: an event stamped with an earlier id is ignored. The two numbers fill every payload
// field at once, and the status decides which of them counts. Nothing is handled until the posted
// events are run.
void Post(CSrvMotionDevice* editor, unsigned status, unsigned a = 0, unsigned b = 0) {
  // Made on the heap because postEvent takes ownership and Qt deletes the event after delivery.
  auto* event = new CMotionDeviceUpdateEvent(status, editor->BindingId());
  event->m_rows = a;
  event->m_columns = b;
  event->m_value = a;
  event->m_enabled = a != 0;
  QCoreApplication::postEvent(editor, event);
}

/// Runs the read sequence's replies without a camera: a grid of 5-pixel blocks over the preview.
void BindByEvents(CSrvMotionDevice* editor) {
  // 30 rows of 45 columns at 5 pixels a block make an image of 225 by 150 pixels, the size the
  // preview test checks. The expected blocks in the tests below all follow from this grid.
  Post(editor, CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL, 30, 45);
  // This 7 is the maximum sensitivity, which becomes the upper limit of the sensitivity spin box.
  Post(editor, CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL, 7);
  Post(editor, CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL, 3);
  Post(editor, CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL);
  Post(editor, CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL, 1);
  // Qt delivers events posted to one receiver at equal priority in the order of posting, so the
  // replies arrive in the sequence above and the editor is bound when this returns.
  GuiTestHost::RunPostedEvents();
}

// Sends the event at once instead of queuing it, which is why it can live on the stack. A release
// carries no pressed buttons, since Qt reports the buttons' state after the event.
void Mouse(QWidget* target, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at(x, y);
  QMouseEvent event(type, at, target->mapToGlobal(at), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// One stroke with a single move that jumps straight to the end point. Coordinates are the frame's,
// which lie 5 pixels right of and below the image's: frame point (20, 10) is image point (15, 5).
void Drag(QWidget* frame, int x1, int y1, int x2, int y2, Qt::MouseButton button = Qt::LeftButton) {
  Mouse(frame, QEvent::MouseButtonPress, x1, y1, button);
  Mouse(frame, QEvent::MouseMove, x2, y2, button);
  Mouse(frame, QEvent::MouseButtonRelease, x2, y2, button);
}

// Returns whether the press was accepted. Qt passes an unaccepted key press on to the parent
// widget, so true means the key was kept. Key_Enter is the numeric pad's key, hence its modifier.
bool Key(QWidget* target, int key) {
  QKeyEvent event(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
  return event.isAccepted();
}

/// The blocks holding `value`, as "row,column" of the lowest and highest ones and their count.
std::string Span(const CMotionGrid& grid, unsigned value) {
  unsigned rows = 0;
  unsigned columns = 0;
  grid.GetGridSize(rows, columns);
  // The lowest bounds start past the grid and the highest at 0, so the first match sets all four.
  // Without a match they mean nothing, and the function returns "none" before using them.
  unsigned top = rows, left = columns, bottom = 0, right = 0, count = 0;
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < columns; ++c) {
      if (grid.GetValue(r, c) != value) continue;
      ++count;
      top = std::min(top, r);
      left = std::min(left, c);
      bottom = std::max(bottom, r);
      right = std::max(right, c);
    }
  }
  if (count == 0) return "none";
  return std::to_string(top) + "," + std::to_string(left) + "-" + std::to_string(bottom) + "," +
         std::to_string(right) + " " + std::to_string(count);
}

class MotionEditorTest : public ::testing::Test {
 protected:
  // Runs once before the first case. The script and its environment variable must be in place
  // before the application is made. The catalogue, device types and translations are loaded only
  // if there is an application.
  static void SetUpTestSuite() {
    // The editor's message boxes close at once, as the operator's cancel.
    s_dir = std::make_unique<zttest::TempDir>("motioneditor");
    const std::string script = s_dir->Write("script", "answer LMXMessageBox Cancel\n");
    ::chmod(script.c_str(), 0600);                    // the engine reads only a script of the owner's alone
    ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    // Leaving early is enough here: SetUp then skips each case.
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MOTION_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_MOTION_DEVICE_TYPES));
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_DEVICE_DIR "/Translations"));
    CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
    QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
    CUtility::SetRunningFlag();
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // A fresh host comes first, because the rights granted below are stored in it and would be
    // lost if it were reset later.
    g_host = MotionTestHost();
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("x"));
    camera = Camera(QStringLiteral("uuid:cam-1"));
    Grant(camera->GetUdn());
    owner = std::make_unique<CDVRCameraTab>();
    tabs =
        new QTabWidget(owner.get());  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    tabs->resize(520, 480);
    tile = std::make_unique<RecordingTile>(nullptr);
    tile->resize(400, 300);
    // The editor paints rectangles and fetches stills only with a current tile, so one is set
    // before the service is asked for.
    CDataStore::Instance()->SetCurrentVideoWidget(tile.get());
    service = CSrvMotionService::Instance();
  }
  // Takes things down in the order of their use. The service goes first, and the events this
  // leaves are run while the tile and the owner still exist. The store then forgets the tile
  // before it is deleted, so that it keeps no dangling pointer.
  void TearDown() override {
    // GoogleTest calls TearDown even after SetUp has skipped, and then the service was never
    // fetched. Otherwise the release lets the next case get a new service with a new editor, whose
    // binding ids start over.
    if (service != nullptr) service->Release(-1);
    GuiTestHost::RunPostedEvents();
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    tile.reset();
    // Deletes the tab widget too, as the owner is its parent.
    owner.reset();
    CDataStore::Instance()->Logout();
    g_host = MotionTestHost();
  }
  // Adds two entries for one camera, each a right's name, a blank and the camera's identifier.
  // Rights are kept per login, and the calls in these tests use the default one. A camera that was
  // never granted stands for one the operator may not change.
  static void Grant(const QString& udn, const QString& login = QStringLiteral("7")) {
    g_host.rights[login] << QLatin1String(CSrvMotionDevice::kGetEnabledRight) + QLatin1Char(' ') + udn
                         << QLatin1String(CSrvMotionDevice::kSetEnabledRight) + QLatin1Char(' ') + udn;
  }
  /// The sink's own statuses (a camera without a base URL fails at once) stay out of the events
  /// the test posts.
  static void Detach(CSrvMotionDevice* editor) {
    editor->Sink().Init(nullptr);
    GuiTestHost::RunPostedEvents();
  }
  /// The tab shown for the camera and its read sequence run; the editor bound.
  CSrvMotionDevice* Bound() {
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(service->AddTab(camera.get(), tabs, owner.get()));
    owner->show();
    tabs->setCurrentWidget(service->MotionTab());
    CSrvMotionDevice* editor = service->Editor();
    Detach(editor);
    // AddTab has already connected the camera, but that binding's own statuses were drained above.
    // Connecting again takes a new id, and the replies posted next carry it.
    editor->Connect(camera.get());
    BindByEvents(editor);
    EXPECT_TRUE(editor->IsBound());
    return editor;
  }

  // Made once for the process, whose views outlive every case; removed at its exit.
  static inline std::unique_ptr<zttest::TempDir> s_dir;
  std::unique_ptr<COnlineCameraDeviceObj> camera;
  std::unique_ptr<CDVRCameraTab> owner;
  // Not owned here: the owner tab deletes it as its child, so the pointer is dangling once
  // TearDown has reset the owner.
  QTabWidget* tabs = nullptr;
  std::unique_ptr<RecordingTile> tile;
  CSrvMotionService* service = nullptr;
};

TEST_F(MotionEditorTest, ADragPaintsTheSortedImageRectangleOfTheSelectedRegion) {
  CSrvMotionDevice* editor = Bound();
  QFrame* frame = editor->PreviewFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(editor->CurrentRegionIndex(), 0);
  // Drawn from the bottom right to the top left, so the rectangle comes out right only if the
  // editor sorts the corners.
  Drag(frame, 50, 40, 20, 10);
  // Image corners (15, 5) and (45, 35): blocks 3 to 9 and 1 to 7 of 5-pixel blocks.
  EXPECT_EQ(Span(editor->Grid(), 1), "1,3-7,9 49");
  EXPECT_TRUE(editor->IsDirty());
  EXPECT_GT(owner->cfg, 0);

  // A right drag empties every region under it, whichever is selected.
  editor->Region2Clicked();
  Drag(frame, 120, 80, 140, 100);
  // Frame (120, 80) to (140, 100) is image (115, 75) to (135, 95): columns 115 / 5 = 23 to 27 and
  // rows 15 to 19, which is 5 × 5 = 25 blocks. Grid values are region numbers counted from 1,
  // while CurrentRegionIndex() counts from 0.
  EXPECT_EQ(Span(editor->Grid(), 2), "15,23-19,27 25");
  editor->Region3Clicked();
  // Region 3 is selected and has no blocks, so the emptying of regions 1 and 2 shows that the
  // selection does not matter. The end point lies beyond the 225 by 150 image.
  Drag(frame, 0, 0, 300, 300, Qt::RightButton);
  EXPECT_EQ(Span(editor->Grid(), 1), "none");
  EXPECT_EQ(Span(editor->Grid(), 2), "none");
}

TEST_F(MotionEditorTest, PaintingNeedsAPressInTheFrameAccessAndATile) {
  CSrvMotionDevice* editor = Bound();
  QFrame* frame = editor->PreviewFrame();
  Mouse(frame, QEvent::MouseButtonRelease, 60, 60);
  EXPECT_EQ(Span(editor->Grid(), 1), "none") << "a release without a press paints nothing";

  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
  Drag(frame, 10, 10, 60, 60);
  EXPECT_EQ(Span(editor->Grid(), 1), "none") << "no tile: rectangles paint nothing";
  // From here on the editor is in cursor mode, and the stamp key at the end of the test relies on
  // that.
  ASSERT_TRUE(Key(frame, Qt::Key_Enter));
  Key(frame, Qt::Key_Plus);
  EXPECT_EQ(Span(editor->Grid(), 1), "15,22-15,22 1") << "stamps still paint";

  CDataStore::Instance()->SetCurrentVideoWidget(tile.get());
  g_host.rights.clear();
  // The rights were cleared in the host only. Setting the camera again makes the editor take its
  // access anew.
  editor->SetOnlineDeviceObj(camera.get());
  // The block stamped above has to go, or the last check could not tell old paint from new.
  editor->Grid().ClearGrid();
  Drag(frame, 10, 10, 60, 60);
  Key(frame, Qt::Key_Plus);
  EXPECT_EQ(Span(editor->Grid(), 1), "none") << "no access, no paint";
}

TEST_F(MotionEditorTest, TheCursorStampsGrowingLatticesAndStopsAtTheImageEdges) {
  CSrvMotionDevice* editor = Bound();
  QFrame* frame = editor->PreviewFrame();
  EXPECT_TRUE(Key(frame, Qt::Key_Enter));
  ASSERT_TRUE(editor->InCursorMode());
  // The cursor starts at (110, 75): block 15, 22.
  const char* kSpans[] = {"15,22-15,22 1", "14,21-16,23 9", "13,20-17,24 25"};
  for (const char* span : kSpans) {
    Key(frame, Qt::Key_Plus);
    EXPECT_EQ(Span(editor->Grid(), 1), span);
  }
  EXPECT_EQ(editor->StampWidth(), 3);
  Key(frame, Qt::Key_Minus);  // the outer ring goes: 7 × 7 erased, 5 × 5 painted again
  EXPECT_EQ(Span(editor->Grid(), 1), "13,20-17,24 25");
  EXPECT_EQ(editor->StampWidth(), 2);
  Key(frame, Qt::Key_Left);
  EXPECT_EQ(editor->StampWidth(), 0) << "a move starts a new stamp";

  // One press moves the cursor by 5 pixels, one block, and x stays within 5 to 225: from 10 it
  // goes left to 5, and from 5 it no longer moves.
  const struct {
    int x, key, after;
  } kMoves[] = {
      {5, Qt::Key_Left, 5}, {10, Qt::Key_Left, 5}, {220, Qt::Key_Right, 225}, {225, Qt::Key_Right, 225}};
  for (const auto& m : kMoves) {
    editor->SetCursorForTesting(m.x, 75);
    Key(frame, m.key);
    EXPECT_EQ(editor->CursorX(), m.after) << m.x;
  }
  const struct {
    int y, key, after;
  } kRows[] = {{5, Qt::Key_Up, 5}, {145, Qt::Key_Down, 150}, {150, Qt::Key_Down, 150}};
  for (const auto& m : kRows) {
    editor->SetCursorForTesting(110, m.y);
    Key(frame, m.key);
    EXPECT_EQ(editor->CursorY(), m.after) << m.y;
  }
  // In cursor mode every key stays in the frame; Enter leaves it, and so does the focus.
  EXPECT_TRUE(Key(frame, Qt::Key_Tab));
  Key(frame, Qt::Key_Enter);
  EXPECT_FALSE(editor->InCursorMode());
  Key(frame, Qt::Key_Enter);
  // Sent by hand, so the test does not depend on the platform really giving the window the focus.
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(frame, &out);
  EXPECT_FALSE(editor->InCursorMode());
}

// The history holds 20 strokes. Of 25 strokes the first 5 can no longer be undone, so undoing
// everything ends at the grid as it was after the fifth.
TEST_F(MotionEditorTest, OnlyTheLastTwentyStrokesUndoAndANewStrokeEmptiesRedo) {
  CSrvMotionDevice* editor = Bound();
  QFrame* frame = editor->PreviewFrame();
  QPushButton* undo = editor->MotionTab()->findChild<QPushButton*>(QStringLiteral("undoBlocksButton"));
  ASSERT_NE(undo, nullptr);
  CMotionGrid afterFive;
  for (int i = 0; i < 25; ++i) {
    // Press and release at the same point paint a single block. Steps of 8 pixels are wider than a
    // block, so each stroke hits a new column: image x 0, 8, 16 fall in columns 0, 1, 3, and the
    // last, 192, in column 38 of 45.
    Drag(frame, 5 + 8 * i, 20, 5 + 8 * i, 20);
    if (i == 4) afterFive = editor->Grid();
  }
  EXPECT_EQ(editor->UndoDepth(), 20u);
  EXPECT_TRUE(undo->isEnabled());
  for (int i = 0; i < 20; ++i) editor->UndoClicked();
  EXPECT_TRUE(editor->Grid() == afterFive);
  EXPECT_FALSE(undo->isEnabled());
  // With nothing left to undo this changes neither the grid nor the redo history, which stays at
  // 20.
  editor->UndoClicked();  // the 21st
  EXPECT_TRUE(editor->Grid() == afterFive);
  EXPECT_EQ(editor->RedoDepth(), 20u);

  const CMotionGrid beforeRedo = editor->Grid();
  // One redo and one undo must cancel out exactly.
  editor->RedoClicked();
  editor->UndoClicked();
  EXPECT_TRUE(editor->Grid() == beforeRedo);
  EXPECT_TRUE(editor->IsDirty()) << "undo and redo leave the mark";
  Drag(frame, 100, 100, 110, 110);
  EXPECT_EQ(editor->RedoDepth(), 0u);
}

TEST_F(MotionEditorTest, TheThresholdFollowsTheRegionsBlocks) {
  CSrvMotionDevice* editor = Bound();
  QFrame* frame = editor->PreviewFrame();
  QSpinBox* threshold = editor->MotionTab()->findChild<QSpinBox*>(QStringLiteral("thresholdSpinBox"));
  QLabel* count = editor->MotionTab()->findChild<QLabel*>(QStringLiteral("blockCountText"));
  ASSERT_NE(threshold, nullptr);
  EXPECT_FALSE(threshold->isEnabled()) << "no blocks yet";
  EXPECT_EQ(threshold->value(), 0);
  EXPECT_EQ(count->text(), QStringLiteral("Blocks: 0"));

  // Image x 0 to 34 covers columns 0 to 6, and y 0 to 4 stays in row 0.
  Drag(frame, 5, 5, 39, 9);  // seven blocks in a row
  threshold->setValue(5);
  EXPECT_EQ(editor->RegionInfo().m_motionRegionInfo[0].GetNumBlocksThreshold(), 5u);
  // Image x 15 to 34 covers columns 3 to 6, so 4 of the 7 blocks go. The threshold of 5 is now
  // above the 3 left and is lowered to 3, in the stored region as well as in the spin box.
  Drag(frame, 20, 5, 39, 9, Qt::RightButton);  // three remain
  EXPECT_EQ(threshold->maximum(), 3);
  EXPECT_EQ(editor->RegionInfo().m_motionRegionInfo[0].GetNumBlocksThreshold(), 3u) << "the clamp counts";
  EXPECT_EQ(count->text(), QStringLiteral("Blocks: 3"));

  // The editor's own settings are no change: a new maximum sensitivity of 7 gives 1..7 and 3.
  QSpinBox* sensitivity = editor->MotionTab()->findChild<QSpinBox*>(QStringLiteral("sensitivitySpinBox"));
  EXPECT_EQ(sensitivity->maximum(), 7);
}

TEST_F(MotionEditorTest, ThePreviewShowsTheStillTheGridAndTheCursorAndIsSaved) {
  // Set before the editor is bound, because the preview is already running when Bound() returns.
  // The still is larger than the preview and of one colour, so any untouched spot shows that
  // colour whatever the scaling.
  g_host.still = QImage(704, 480, QImage::Format_RGB32);
  g_host.still.fill(QColor(40, 40, 40));
  CSrvMotionDevice* editor = Bound();
  QFrame* frame = editor->PreviewFrame();
  EXPECT_TRUE(editor->PreviewRunning());
  Drag(frame, 20, 20, 80, 60);
  Key(frame, Qt::Key_Enter);
  // Calls the tick directly, so the test does not have to wait for the timer.
  editor->refreshVideoTimer();  // the next tick
  const QImage shown = editor->PreviewPixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(225, 150));
  const QRgb yellow = qRgb(255, 255, 0);
  // The cursor at (110, 75) is drawn as a hollow square from (109, 74) to (115, 80). Two corners
  // and a point on the top edge are yellow, while a point just outside and one in the middle are
  // not.
  EXPECT_EQ(shown.pixel(109, 74), yellow);
  EXPECT_EQ(shown.pixel(115, 80), yellow);
  EXPECT_EQ(shown.pixel(112, 74), yellow);
  EXPECT_NE(shown.pixel(116, 81), yellow);
  EXPECT_NE(shown.pixel(112, 77), yellow);
  // The drag covers image (15, 15) to (75, 55), so (30, 30) lies inside the region, while (200,
  // 140) is far from both region and cursor and shows the plain still.
  EXPECT_NE(shown.pixel(30, 30), qRgb(40, 40, 40)) << "the region's blocks over the still";
  EXPECT_EQ(shown.pixel(200, 140), qRgb(40, 40, 40));
  GuiTestHost::RunPostedEvents();
  // Saving fails, and the test with it, if the output directory cannot be written.
  EXPECT_TRUE(owner->grab().save(QStringLiteral(ZT_MOTION_OUTPUT_DIR "/motion_editor.png")));

  // Without a connected tile nothing is fetched.
  const int taken = g_host.stillsTaken;
  tile->connected = false;
  editor->refreshVideoTimer();
  EXPECT_EQ(g_host.stillsTaken, taken);
}

namespace {

// A plug-in under the still source's name that is not one. Its own call stands where the source's
// would in its table; it stays for the process, as the editor keeps it until it goes.
class ForeignStillSource : public GuiTestHost::ForeignPlugin {
 public:
  ForeignStillSource() : ForeignPlugin(QStringLiteral("DecoderMp4"), QString()) {}
  virtual QImage* Frame() {
    // Counts a call that must not happen; the test expects zero.
    ++calls;
    return nullptr;
  }
};

}  // namespace

// Such a plug-in is taken as no still source: the preview shows no still and nothing of it is called.
TEST_F(MotionEditorTest, APlugInUnderTheStillSourcesNameThatIsNotOneGivesNoStill) {
  static ForeignStillSource foreign;
  // The editor takes its source when it is made: a new service makes a new editor.
  service->Release(-1);
  // Must stand between the release and the next Instance(), so that the new editor finds this
  // plug-in when it looks up its source.
  CFactory::Instance()->ShareInstance("DecoderMp4", &foreign);
  service = CSrvMotionService::Instance();
  g_host.still = QImage(704, 480, QImage::Format_RGB32);
  g_host.still.fill(QColor(40, 40, 40));
  CSrvMotionDevice* editor = Bound();
  editor->refreshVideoTimer();
  // Withdrawn before the checks, so the factory does not hand it to the cases that follow.
  CFactory::Instance()->WithdrawInstance(&foreign);
  EXPECT_EQ(foreign.calls, 0);
  EXPECT_EQ(g_host.stillsTaken, 0);
  const QImage shown = editor->PreviewPixmap().toImage();
  // Both an empty preview and one without the still's colour pass. The pixel is the one where the
  // still shows through in the test above.
  EXPECT_TRUE(shown.isNull() || shown.pixel(200, 140) != qRgb(40, 40, 40));
}

// Each Connect takes the next binding id, and events with another id are dropped. That way a late
// reply for an earlier camera cannot touch the current binding.
TEST_F(MotionEditorTest, BindingIdsSkipZeroAndForeignStatusesAreIgnored) {
  CSrvMotionDevice* editor = service->Editor();
  ASSERT_TRUE(service->AddTab(camera.get(), tabs, owner.get()));
  // A new editor starts at 1, and AddTab has connected once.
  EXPECT_EQ(editor->BindingId(), 2u);
  Detach(editor);
  // The next id would wrap to 0, which is skipped, so Connect arrives at 1.
  editor->SetBindingIdForTesting(0xFFFFFFFFu);
  editor->Connect(camera.get());
  EXPECT_EQ(editor->BindingId(), 1u);
  // The first event has a known status but a foreign id, the second the right id but a status the
  // editor does not handle. Neither may bind the editor or end the binding.
  QCoreApplication::postEvent(
      editor, new CMotionDeviceUpdateEvent(CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL, 2));
  QCoreApplication::postEvent(editor, new CMotionDeviceUpdateEvent(40, 1));
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(editor->IsBound());
  EXPECT_TRUE(editor->IsBinding());
  // A grid without columns ends the binding.
  Post(editor, CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL, 30, 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(editor->IsBinding());
}

TEST_F(MotionEditorTest, AFailedLookUpDisablesTheButtonsAndTheStatusTextsComeFromTheirFile) {
  CSrvMotionDevice* editor = Bound();
  QWidget* page = editor->MotionTab();
  const char* kButtons[] = {"clearBlocksButton", "previewMotionButton", "undoBlocksButton"};
  for (const char* name : kButtons)
    EXPECT_TRUE(page->findChild<QPushButton*>(QLatin1String(name))->isEnabled());
  // Sets the status directly, with no look-up having to fail. The buttons were enabled just
  // before, so the change comes from this status alone.
  editor->SetStatusText(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
  for (const char* name : kButtons)
    EXPECT_FALSE(page->findChild<QPushButton*>(QLatin1String(name))->isEnabled());
  editor->SetStatusText(CMOTIONDEVICEASYNC_STATUS_MAX + 8);  // read as UNKNOWN: the buttons come back
  for (const char* name : kButtons)
    EXPECT_TRUE(page->findChild<QPushButton*>(QLatin1String(name))->isEnabled());
  editor->LoadTransMessages();
  EXPECT_EQ(editor->StatusText(CMOTIONDEVICEASYNC_STATUS_INVALID_GRID_SIZE),
            QStringLiteral("The camera reported an empty motion grid."));
  EXPECT_EQ(editor->StatusText(CMOTIONDEVICEASYNC_STATUS_UNKNOWN), QStringLiteral("Unknown"));
}

TEST_F(MotionEditorTest, ADisabledCameraEndsItsBindingQuietlyAndTheChosenRegionStays) {
  CSrvMotionDevice* editor = Bound();
  editor->Region3Clicked();
  auto second = Camera(QStringLiteral("uuid:cam-2"));
  Grant(second->GetUdn());
  editor->Connect(second.get());
  BindByEvents(editor);
  // Region 3 has index 2. Binding to another camera does not put the selection back to the first
  // region.
  EXPECT_EQ(editor->CurrentRegionIndex(), 2);

  auto off = Camera(QStringLiteral("uuid:cam-off"));
  off->SetDisabled(true);
  editor->Connect(off.get());
  // The replies carry the current id and still do not bind, because connecting a disabled camera
  // leaves no binding under way.
  BindByEvents(editor);
  EXPECT_FALSE(editor->IsBound());
  EXPECT_FALSE(editor->IsBinding());
}

// The page's form places its controls itself, without a layout: a settings tab widget laid out at
// its smallest (the recorder's camera page) still shows every control of the page whole.
TEST_F(MotionEditorTest, TheTabAsksForTheRoomOfAllItsControls) {
  ASSERT_TRUE(service->AddTab(camera.get(), tabs, owner.get()));
  tabs->setCurrentWidget(service->MotionTab());
  // The smallest size the tab widget itself asks for, so the page gets only the room it claims to
  // need.
  tabs->resize(tabs->minimumSizeHint());
  owner->show();
  GuiTestHost::RunPostedEvents();
  QWidget* page = service->MotionTab();
  // Without children the loop below would check nothing and pass.
  ASSERT_FALSE(page->children().isEmpty());
  // Only direct children, because a widget's geometry is given in its parent's coordinates, and
  // those of deeper widgets could not be compared with the page's rectangle.
  for (QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_TRUE(page->rect().contains(control->geometry()))
        << control->geometry().right() << "," << control->geometry().bottom() << " outside " << page->width()
        << "x" << page->height();
  }
}

TEST_F(MotionEditorTest, AddTabShowsQualifyingCamerasOnceAndHidesTheOthers) {
  // A missing camera, tab widget or owner is refused before anything connects: the id of 3 below
  // counts just the two calls that succeed.
  EXPECT_FALSE(service->AddTab(nullptr, tabs, owner.get()));
  EXPECT_FALSE(service->AddTab(camera.get(), nullptr, owner.get()));
  EXPECT_FALSE(service->AddTab(camera.get(), tabs, nullptr));
  EXPECT_TRUE(service->AddTab(camera.get(), tabs, owner.get()));
  EXPECT_TRUE(service->AddTab(camera.get(), tabs, owner.get()));
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(service->Editor()->BindingId(), 3u) << "connected twice";

  // Never granted, so the tab is taken out. The id stays at 3 because hiding the tab starts no new
  // binding.
  auto noRight = Camera(QStringLiteral("uuid:cam-locked"));
  EXPECT_FALSE(service->AddTab(noRight.get(), tabs, owner.get()));
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_EQ(service->Editor()->BindingId(), 3u) << "not detached, not connected";

  // With -1 the configuration does not settle whether the camera has motion detection, and the
  // service listed on the device does. The next camera has neither and is turned away in spite of
  // its rights.
  auto byService = Camera(QStringLiteral("uuid:cam-service"), -1);
  byService->AddService(QLatin1String(kMotionType),
                        QStringLiteral("urn:varno-com:serviceId:MotionDetection-1"));
  Grant(byService->GetUdn());
  EXPECT_TRUE(service->AddTab(byService.get(), tabs, owner.get()));
  EXPECT_EQ(tabs->count(), 1);

  auto unsupported = Camera(QStringLiteral("uuid:cam-plain"), -1);
  Grant(unsupported->GetUdn());
  EXPECT_FALSE(service->AddTab(unsupported.get(), tabs, owner.get()));
  EXPECT_EQ(tabs->count(), 0);

  auto off = Camera(QStringLiteral("uuid:cam-off"));
  off->SetDisabled(true);
  Grant(off->GetUdn());
  // Brings the tab back first; it was already hidden, and the count of 0 after the disabled camera
  // would prove nothing.
  EXPECT_TRUE(service->AddTab(camera.get(), tabs, owner.get()));
  EXPECT_FALSE(service->AddTab(off.get(), tabs, owner.get()));
  EXPECT_EQ(tabs->count(), 0);
}

TEST_F(MotionEditorTest, TheTileMenuNamesTheOppositeOfTheOverlay) {
  camera->AddService(QLatin1String(kMotionType), QStringLiteral("urn:varno-com:serviceId:MotionDetection-1"));
  auto plain = Camera(QStringLiteral("uuid:cam-plain"), -1);
  // Live video offers the item only if the camera has the motion service, playback offers it even
  // without, and synchronous playback does not offer it even with the service.
  const struct {
    VIDEO_MODE mode;
    bool withService;
    bool offered;
  } kCases[] = {{MODE_LIVE, true, true},
                {MODE_LIVE, false, false},
                {MODE_PLAYBACK, false, true},
                {MODE_PLAYBACK_SYNC, true, false}};
  for (const auto& c : kCases) {
    tile->SetVideoMode(c.mode);
    ZtPopupMenu menu(nullptr, "");
    EXPECT_EQ(service->AddContextMenu(&menu, c.withService ? camera.get() : plain.get(), true), c.offered)
        << c.mode;
    EXPECT_EQ(menu.actions().size(), c.offered ? 1 : 0);
  }
  tile->SetVideoMode(MODE_LIVE);
  ZtPopupMenu none(nullptr, "");
  EXPECT_FALSE(service->AddContextMenu(&none, camera.get(), false));
  // The text names what the click will do. The overlay starts off, so the entry reads Show, then
  // Hide after the first trigger, then Show again, and the last trigger leaves the overlay on.
  for (const char* text : {"Show Motion", "Hide Motion", "Show Motion"}) {
    ZtPopupMenu menu(nullptr, "");
    ASSERT_TRUE(service->AddContextMenu(&menu, camera.get(), true));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().at(0)->text(), QLatin1String(text));
    menu.actions().at(0)->trigger();
  }
  // Chosen once another tile has become current, the entry still works its own tile's overlay.
  ZtPopupMenu own(nullptr, "");
  // The entry is built for the tile given here, so the change of the current tile before the
  // trigger must not redirect it.
  ASSERT_TRUE(service->AddTileContextMenu(&own, camera.get(), tile.get()));
  const bool shown = tile->GetShowMotion();
  RecordingTile other(nullptr);
  CDataStore::Instance()->SetCurrentVideoWidget(&other);
  own.actions().at(0)->trigger();
  EXPECT_EQ(tile->GetShowMotion(), !shown);
  EXPECT_FALSE(other.GetShowMotion());
  // `other` is destroyed at the end of this test, before TearDown runs, so the store must not keep
  // pointing at it.
  CDataStore::Instance()->SetCurrentVideoWidget(tile.get());
}

TEST_F(MotionEditorTest, ChangesReachOnlyTheAdministrationTabsByName) {
  CSrvMotionDevice* editor = Bound();
  editor->SomethingChanged();
  // Exactly 1: filling the controls while binding did not count as a change.
  EXPECT_EQ(owner->cfg, 1);
  QTimeEdit* pre = editor->MotionTab()->findChild<QTimeEdit*>(QStringLiteral("preAlarmEdit"));
  pre->setTime(QTime(0, 1, 30));
  // A change of the alarm times is reported on a counter of its own. The configuration count is
  // still 1 at the end of the test.
  EXPECT_EQ(owner->attr, 1);
  EXPECT_TRUE(service->AttributeHasChanged());
  EXPECT_EQ(service->GetMotionPreAlarm(), QTime(0, 1, 30));

  // An owner of another class. It is told nothing, and neither is the former owner, whose count
  // stays at 1.
  OtherOwner other;
  EXPECT_TRUE(service->AddTab(camera.get(), tabs, &other));
  GuiTestHost::RunPostedEvents();
  BindByEvents(editor);
  editor->SomethingChanged();
  EXPECT_EQ(other.cfg, 0);
  EXPECT_EQ(owner->cfg, 1);
}

TEST_F(MotionEditorTest, ApplyToAllWritesTheAlarmAttributesOfTheCamerasThatMayBeChanged) {
  // This host is 127.0.0.5 (VARNO_UPNP_NET_CONFIG); its recorder and one camera live here, one
  // camera is the recorder's elsewhere, one belongs to nobody here.
  auto recorder =
      std::make_unique<COnlineDeviceObj>(QStringLiteral("uuid:nvr"), QString(), ZtStringMap(), ZtStringMap());
  recorder->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
  recorder->SetURLBase(QStringLiteral("http://127.0.0.5:49152/desc.xml"));
  camera->SetURLBase(QStringLiteral("http://127.0.0.5:49153/desc.xml"));
  auto ofRecorder = Camera(QStringLiteral("uuid:cam-nvr"));
  ofRecorder->SetURLBase(QStringLiteral("http://10.0.0.9/desc.xml"));
  ofRecorder->SetNVRUdn(QStringLiteral("uuid:nvr"));
  auto locked = Camera(QStringLiteral("uuid:cam-locked"));
  locked->SetURLBase(QStringLiteral("http://127.0.0.5:49154/desc.xml"));
  auto stranger = Camera(QStringLiteral("uuid:cam-far"));
  stranger->SetURLBase(QStringLiteral("http://10.0.0.10/desc.xml"));
  Grant(ofRecorder->GetUdn());
  Grant(stranger->GetUdn());
  CDataStore* store = CDataStore::Instance();
  store->AddOnlineDevice(1, recorder.release());
  // The store takes the camera over, and the raw pointer stays usable for as long as the device is
  // in the store.
  COnlineCameraDeviceObj* ours = camera.release();
  store->AddOnlineDevice(1, ours);
  COnlineCameraDeviceObj* theirs = ofRecorder.release();
  store->AddOnlineDevice(1, theirs);
  store->AddOnlineDevice(1, locked.release());
  store->AddOnlineDevice(1, stranger.release());
  // Gives the fixture a stand-alone camera again, as its own one now belongs to the store.
  camera.reset(Camera(QStringLiteral("uuid:unused")).release());

  ASSERT_TRUE(service->AddTab(ours, tabs, owner.get()));
  CSrvMotionDevice* editor = service->Editor();
  Detach(editor);
  editor->Connect(ours);
  BindByEvents(editor);
  QPushButton* all = editor->MotionTab()->findChild<QPushButton*>(QStringLiteral("ApplyToAllCamerasBtn"));
  ASSERT_TRUE(all->isEnabled());
  editor->MotionTab()->findChild<QTimeEdit*>(QStringLiteral("preAlarmEdit"))->setTime(QTime(0, 1, 30));
  editor->MotionTab()->findChild<QTimeEdit*>(QStringLiteral("postAlarmEdit"))->setTime(QTime(0, 0, 45));
  // One refused write is left out of the expected list, while the camera's other three must still
  // be made.
  g_host.refusedWrites << QStringLiteral("uuid:cam-nvr Alarm_Comment");
  all->click();
  QStringList expected;
  for (const char* write :
       {"uuid:cam-1 Alarm_Severity=0", "uuid:cam-1 Alarm_Comment=", "uuid:cam-1 PreAlarm=90",
        "uuid:cam-1 PostAlarm=45", "uuid:cam-nvr Alarm_Severity=0", "uuid:cam-nvr PreAlarm=90",
        "uuid:cam-nvr PostAlarm=45"})
    expected << QLatin1String(write);
  EXPECT_EQ(g_host.writes, expected);
  EXPECT_EQ(theirs->GetMotionAttributes().preAlarmSeconds, 90);
  EXPECT_EQ(ours->GetMotionAttributes().postAlarmSeconds, 45);

  // Without a recorder at this host, cameras without one do not count as its cameras.
  store->RemoveDeviceFromList(QStringLiteral("uuid:nvr"));
  GuiTestHost::RunPostedEvents();
  g_host.writes.clear();
  all->click();
  // Four writes, one for each attribute of the host's own camera. The recorder's camera drops out
  // together with the recorder.
  EXPECT_EQ(g_host.writes.size(), 4) << g_host.writes.join(QLatin1Char(';')).toStdString();
  for (const QString& write : g_host.writes) EXPECT_TRUE(write.startsWith(QLatin1String("uuid:cam-1 ")));

  // Without the right on its own camera the operator is not offered the copy.
  g_host.rights.clear();
  editor->SetOnlineDeviceObj(ours);
  EXPECT_FALSE(all->isEnabled());
  // The store outlives this case, so the cameras added here have to be taken out again or later
  // cases would find them.
  for (const QString& udn : store->GetDeviceUDNsOfType(QLatin1String(kCameraType)))
    store->RemoveDeviceFromList(udn);
  GuiTestHost::RunPostedEvents();
}

TEST_F(MotionEditorTest, ApplySendsOnlyAChangeOfAnOnlineCameraAndKeepsOneThatCouldNotLeave) {
  CSrvMotionDevice* editor = Bound();
  EXPECT_TRUE(editor->PreviewRunning());
  // With nothing changed, false means that nothing was sent, not that something failed.
  EXPECT_FALSE(service->ApplyChanges()) << "nothing changed";
  EXPECT_FALSE(editor->PreviewRunning()) << "the preview stops in every case";

  // This editor has no agent: the region list cannot be made, so nothing is sent.
  Drag(editor->PreviewFrame(), 20, 20, 40, 40);
  // Kept to show that a failed apply does not take the edited regions as the camera's own. The
  // editor would otherwise see no difference at the next apply.
  const CMotionRegionInfoList before = editor->OrigRegionInfo();
  EXPECT_FALSE(service->ApplyChanges());
  EXPECT_TRUE(editor->IsDirty()) << "the change stays for the next apply";
  EXPECT_TRUE(editor->OrigRegionInfo().IsSameAs(before));

  camera->SetState(OFFLINE);
  EXPECT_FALSE(service->ApplyChanges());
  EXPECT_TRUE(editor->IsDirty());
}

TEST_F(MotionEditorTest, TheFullPreviewHidesTheWindowUntilAKeyAndShowsMotionMeanwhile) {
  CSrvMotionDevice* editor = Bound();
  bool shownDuring = false;
  bool hiddenDuring = false;
  // Queued before the slot is called, because the slot returns only after its dialog has closed.
  // The callback runs inside the dialog's own event loop and notes the state there.
  GuiTestHost::Soon([&] {
    shownDuring = tile->showMotion;
    hiddenDuring = !owner->isVisible();
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("MotionPreview"));
    EXPECT_GE(dialog->width(), 450);
    EXPECT_EQ(dialog->height(), 30);
    // Any ordinary key should do. It closes the dialog, without which the slot below would not
    // return.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &key);
  });
  editor->MotionPreviewSlot();
  EXPECT_TRUE(shownDuring);
  EXPECT_TRUE(hiddenDuring);
  // The overlay was off before the preview and is off again after it, and the window is back.
  EXPECT_FALSE(tile->showMotion);
  EXPECT_TRUE(owner->isVisible());
}

TEST_F(MotionEditorTest, F1OnTheCommentsOpensTheOnScreenKeyboardNotTheKeypad) {
  Bound();
  auto* comments = service->MotionTab()->findChild<QTextEdit*>(QStringLiteral("infoTextEdit"));
  ASSERT_NE(comments, nullptr);
  Key(comments, Qt::Key_F1);
  // The list must hold exactly this one call, so a keypad opened as well would fail the test.
  EXPECT_EQ(g_host.keypadCalls, QStringList{QStringLiteral("keyboard infoTextEdit")});
}

}  // namespace
