// VideoTileInputTest.cpp: the tile's input routing: its widget's event filter while starting,
// closing and running, the console keys and one-axis input reaching playback or the main view, the
// mouse making the tile current, leaving video-control mode and dragging the camera out. The main
// view is a stand-in of this test's catalogue recording what it is asked; the tile's own playback,
// cursor and drag operations are recorded by a subclass.
#include "VideoTileFakes.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/MRUList.h"
#include "System/Utility.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

namespace {
// Sends Qt events to a tile, or calls its handlers directly, and compares what was recorded with
// tables of expected lines. Two logs are kept: InputTile::calls for operations on the tile itself,
// and this list for what the tile asks of the main view. InputTile::reached and Probe::reached add
// the event types that got past the tile's event filter. Running flag, current media widget,
// recent list and console model live outside the fixture, so rows set what they need, call Reset
// to drop the lines this caused, and only then send the input.
QStringList g_viewLog;
}  // namespace

// C linkage keeps the symbol name unmangled and default visibility exports it, so a separately
// built module can find the log by name. The log has static storage, so the pointer stays valid
// for the whole run.
extern "C" __attribute__((visibility("default"))) QStringList* TileInputMainViewLog() { return &g_viewLog; }

// Recorded lines print as text when a case fails.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using tile_test::MakeCamera;

// What the tile and the main view record, as a table row writes it.
QStringList Lines(std::initializer_list<const char*> lines) {
  // An empty list yields an empty QStringList, which is how a row says that nothing may be
  // recorded.
  QStringList out;
  for (const char* line : lines) out << QString::fromLatin1(line);
  return out;
}

// These strings must match the recorded text exactly. The first two are lines of InputTile::calls,
// the third is a line of the main view's log, so they belong in different columns of the tables.
constexpr const char* kCursor = "SetVideoWidgetCursor";
constexpr const char* kFocusOff = "SetAsFocusVideo 0";
constexpr const char* kLeaveView = "SetVideoControlMode 0 1";

// Records the tile's own operations the input reaches, and the events that get past its filter.
class InputTile : public CVideoWidget {
 public:
  // The parent is the cell frame, which takes the tile's frame colour and links the tile to its
  // workspace.
  explicit InputTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}

  using CVideoWidget::keyPressEvent;
  using CVideoWidget::mouseDoubleClickEvent;
  using CVideoWidget::mouseMoveEvent;
  using CVideoWidget::mousePressEvent;
  using CVideoWidget::mouseReleaseEvent;
  /// The tile's dispatch, as a sender handing it an event directly.
  void Dispatch(QEvent* e) { customEvent(e); }

  // This override and the next three record without calling the base, so no real drag, frame step
  // or shuttle change runs during a test.
  void startDrag(bool bCopy) override { calls << QStringLiteral("startDrag %1").arg(bCopy ? 1 : 0); }
  void FrameFwd() override { calls << QStringLiteral("FrameFwd"); }
  void FrameRev() override { calls << QStringLiteral("FrameRev"); }
  void ShuttleUpdate(int spos) override { calls << QStringLiteral("ShuttleUpdate %1").arg(spos); }
  void SetAsFocusVideo(bool bFocus) override {
    // Recorded first and then really carried out, because the tests read the resulting frame
    // colour mode: PTZ when focused, SELECTED when not.
    calls << QStringLiteral("SetAsFocusVideo %1").arg(bFocus ? 1 : 0);
    CVideoWidget::SetAsFocusVideo(bFocus);
  }
  // The cursor's own choice is the overlay tests' business: only the reset is recorded here.
  void SetVideoWidgetCursor() override { calls << QStringLiteral("SetVideoWidgetCursor"); }
  void SetDefaultCursor() override {
    calls << QStringLiteral("SetDefaultCursor");
    // The base call is kept because the leave test checks the cursor shape it sets.
    CVideoWidget::SetDefaultCursor();
  }

  QStringList calls;
  QList<int> reached;

 protected:
  bool event(QEvent* e) override {
    // Qt calls event() after the event filters have let an event through, so a type missing from
    // this list was swallowed by the filter.
    reached << static_cast<int>(e->type());
    return CVideoWidget::event(e);
  }
};

// Another object the tile filters.
class Probe : public QObject {
 public:
  bool event(QEvent* e) override {
    reached << static_cast<int>(e->type());
    return QObject::event(e);
  }
  QList<int> reached;
};

class VideoTileInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    // The filter blocks everything while the application is starting or closing, so the running
    // flag has to be set before input can get through.
    CUtility::SetRunningFlag();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_INPUT_CATALOGUE)));
  }
  void SetUp() override {
    // The workspace owns the cell through Qt's parent link, and the tile sits in the cell. That
    // chain is what lets a release on the tile bring m_workspace to the front of the recent list.
    m_cell = new QFrame(&m_workspace);
    m_tile = std::make_unique<InputTile>(m_cell);
    m_camera.reset(MakeCamera(QStringLiteral("uuid:input-cam")));
    g_viewLog.clear();
  }
  void TearDown() override {
    // The flag, the environment variable and the data store outlive the fixture. The store holds
    // plain pointers to the tile and the two workspaces, so they are taken out before those
    // objects are destroyed.
    CUtility::SetRunningFlag();
    qunsetenv("VARNO_PRODUCT");
    CDataStore* store = CDataStore::Instance();
    store->SetCurrentMediaWidget(nullptr);
    store->GetMRUList()->RemoveWorkspaceFromMRUList(&m_workspace);
    store->GetMRUList()->RemoveWorkspaceFromMRUList(&m_otherWorkspace);
    // The tile goes here, ahead of the camera. Left to member destruction, which runs in reverse
    // order, the camera would be deleted first while the tile could still be showing it.
    m_tile.reset();
  }

  /// A fresh start for one case of a table.
  void Reset() {
    // Only the recordings are cleared. Device, focus and mode flags stay as the row set them, so a
    // row prepares the tile first and calls this last.
    m_tile->calls.clear();
    m_tile->reached.clear();
    g_viewLog.clear();
  }

  // The local position (12, 9) is also the value the PTZ mode test expects to find stored; the
  // global one is 100 further on both axes.
  static QMouseEvent Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
    return QMouseEvent(type, QPointF(12, 9), QPointF(112, 109), button, buttons, modifiers);
  }

  QWidget m_workspace;
  QObject m_otherWorkspace;
  QFrame* m_cell = nullptr;
  std::unique_ptr<InputTile> m_tile;
  std::unique_ptr<COnlineDeviceObj> m_camera;
};

TEST_F(VideoTileInputTest, StartingOrClosingTheFilterSwallowsEveryEventOfEveryObjectItWatches) {
  Probe probe;
  // The probe shares the tile's filter, which shows whether the filter tells its own tile from
  // other objects.
  probe.installEventFilter(static_cast<QLabel*>(m_tile.get()));
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "starting");
    if (closing)
      CUtility::SetClosingFlag();
    else
      CUtility::SetLoadingFlag();
    Reset();
    probe.reached.clear();
    // Leave is in the list because the running filter acts on it by resetting the cursor; while
    // starting or closing even that must not happen.
    for (const QEvent::Type type : {QEvent::Leave, QEvent::ShowToParent, QEvent::Resize, QEvent::User}) {
      QEvent e(type);
      QCoreApplication::sendEvent(static_cast<QLabel*>(m_tile.get()), &e);
      QEvent forProbe(type);
      QCoreApplication::sendEvent(&probe, &forProbe);
    }
    EXPECT_TRUE(m_tile->reached.isEmpty());
    EXPECT_TRUE(probe.reached.isEmpty());
    EXPECT_TRUE(m_tile->calls.isEmpty()) << "a leave does nothing either";
  }
  // The same event gets through once the flag says running, which proves that the filter was
  // installed and that the flag was what held the events back.
  CUtility::SetRunningFlag();
  QEvent e(QEvent::ShowToParent);
  QCoreApplication::sendEvent(&probe, &e);
  EXPECT_EQ(probe.reached, QList<int>{QEvent::ShowToParent});
}

TEST_F(VideoTileInputTest, RunningTheFilterDropsActivationAndHoverForTheTileOnly) {
  Probe probe;
  probe.installEventFilter(static_cast<QLabel*>(m_tile.get()));
  struct Case {
    QEvent::Type type;
    bool reachesTile;
  };
  const Case cases[] = {{QEvent::WindowActivate, false}, {QEvent::WindowDeactivate, false},
                        {QEvent::HoverEnter, false},     {QEvent::HoverLeave, false},
                        {QEvent::ShowToParent, true},    {QEvent::HoverMove, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Reset();
    probe.reached.clear();
    // Qt's widget code casts hover types to QHoverEvent, so the object must really be one; the
    // window types use the same class to keep the loop uniform.
    QHoverEvent forTile(c.type, QPointF(3, 3), QPointF(3, 3), QPointF(2, 2));
    QCoreApplication::sendEvent(static_cast<QLabel*>(m_tile.get()), &forTile);
    EXPECT_EQ(m_tile->reached.contains(static_cast<int>(c.type)), c.reachesTile);
    QHoverEvent forProbe(c.type, QPointF(3, 3), QPointF(3, 3), QPointF(2, 2));
    QCoreApplication::sendEvent(&probe, &forProbe);
    EXPECT_EQ(probe.reached, QList<int>{static_cast<int>(c.type)}) << "other objects get everything";
  }
}

TEST_F(VideoTileInputTest, EnterSetsTheTilesCursorAndLeaveDropsTheOverrideCursor) {
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(static_cast<QLabel*>(m_tile.get()), &enter);
  EXPECT_EQ(m_tile->calls, QStringList{QStringLiteral("SetVideoWidgetCursor")});
  EXPECT_TRUE(m_tile->reached.contains(QEvent::Enter));

  Reset();
  // An override cursor applies to the whole application and hides widget cursors, so both are set:
  // the leave must remove the override and also turn the tile's wait cursor into an arrow.
  QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  m_tile->setCursor(Qt::WaitCursor);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(static_cast<QLabel*>(m_tile.get()), &leave);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(m_tile->calls, QStringList{QStringLiteral("SetDefaultCursor")});
  EXPECT_EQ(m_tile->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(m_tile->reached.contains(QEvent::Leave));
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

TEST_F(VideoTileInputTest, DispatchedKeysPRAndLAskTheMainViewOtherKeysNothing) {
  struct Case {
    Qt::Key key;
    const char* operation;
  };
  const Case cases[] = {{Qt::Key_P, "PlayPauseButtonPressed"},
                        {Qt::Key_R, "RecordButtonPressed"},
                        {Qt::Key_L, "LiveButtonPressed"},
                        {Qt::Key_A, nullptr},
                        {Qt::Key_Space, nullptr},
                        {Qt::Key_1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Reset();
    QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
    // Goes straight to customEvent, bypassing the event filter and keyPressEvent, so the result is
    // that of the dispatch alone.
    m_tile->Dispatch(&key);
    EXPECT_EQ(g_viewLog,
              c.operation != nullptr ? QStringList{QString::fromLatin1(c.operation)} : QStringList());
  }
}

// Only the left button's double click shows the tile alone: two right clicks in quick succession
// (the menu of the first worked with the keys in between) open the menu again, whatever Qt makes
// of their timing.
TEST_F(VideoTileInputTest, OnlyALeftDoubleClickAsksTheMainViewForTheSingleLayout) {
  const struct {
    Qt::MouseButton button;
    QStringList view;
  } cases[] = {{Qt::LeftButton, Lines({"ModeButtonPressed 1"})},
               {Qt::RightButton, Lines({})},
               {Qt::MiddleButton, Lines({})}};
  for (const auto& c : cases) {
    Reset();
    QMouseEvent click = Mouse(QEvent::MouseButtonDblClick, c.button, c.button, Qt::NoModifier);
    // Sent through Qt rather than to the handler, so the filter and the event dispatch take part.
    // The other buttons must leave both logs empty.
    QCoreApplication::sendEvent(m_tile.get(), &click);
    EXPECT_EQ(g_viewLog, c.view) << c.button;
    EXPECT_TRUE(m_tile->calls.isEmpty()) << c.button;
  }
}

TEST_F(VideoTileInputTest, JogAndShuttleDrivePlaybackAndInPtzControlOnlyOnTheRecorderConsole) {
  struct Case {
    const char* name;
    bool ptz;
    const char* product;  // the console model; none is the default console
    int axis;
    short value;
    QStringList calls;
    QStringList view;
  };
  // Outside PTZ control the sign of a jog picks one frame forward or back and 0 does nothing,
  // while the shuttle hands its value on, 0 included. In PTZ control the input is dropped unless
  // the console is RDX2200. There the tile first gives up the focus and the main view leaves
  // control mode, then playback runs: jog 1 records "SetAsFocusVideo 0" and then "FrameFwd". Twist
  // has no effect here in either state.
  const Case cases[] = {
      {"jog 0", false, nullptr, CKBOneAxisEvent::Jog, 0, Lines({}), Lines({})},
      {"jog +1", false, nullptr, CKBOneAxisEvent::Jog, 1, Lines({"FrameFwd"}), Lines({})},
      {"jog -1", false, nullptr, CKBOneAxisEvent::Jog, -1, Lines({"FrameRev"}), Lines({})},
      {"shuttle -4", false, nullptr, CKBOneAxisEvent::Shuttle, -4, Lines({"ShuttleUpdate -4"}), Lines({})},
      // Back at the centre the shuttle must still reach playback, which stops there.
      {"shuttle 0", false, nullptr, CKBOneAxisEvent::Shuttle, 0, Lines({"ShuttleUpdate 0"}), Lines({})},
      {"focus ring", false, nullptr, CKBOneAxisEvent::Twist, 3, Lines({}), Lines({})},
      {"PTZ, default console, jog", true, nullptr, CKBOneAxisEvent::Jog, 1, Lines({}), Lines({})},
      {"PTZ, default console, shuttle", true, nullptr, CKBOneAxisEvent::Shuttle, 2, Lines({}), Lines({})},
      {"PTZ, other console, jog", true, "EXN610R", CKBOneAxisEvent::Jog, -1, Lines({}), Lines({})},
      {"PTZ, recorder, jog", true, "RDX2200", CKBOneAxisEvent::Jog, 1, Lines({kFocusOff, "FrameFwd"}),
       Lines({kLeaveView})},
      {"PTZ, recorder, shuttle", true, "RDX2200", CKBOneAxisEvent::Shuttle, 2,
       Lines({kFocusOff, "ShuttleUpdate 2"}), Lines({kLeaveView})},
      {"PTZ, recorder, focus ring", true, "RDX2200", CKBOneAxisEvent::Twist, 3, Lines({}), Lines({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The model changes between rows of one process, so this table relies on the variable being
    // read again and not remembered from the first row.
    if (c.product != nullptr)
      qputenv("VARNO_PRODUCT", c.product);
    else
      qunsetenv("VARNO_PRODUCT");
    m_tile->SetAsFocusVideo(c.ptz);
    // The PTZ frame colour is the visible sign of PTZ control; a row that starts in the wrong
    // state would test nothing, so the test stops here.
    ASSERT_EQ(m_tile->GetFrameColorMode() == FRAME_COLOR_MODE_PTZ, c.ptz);
    Reset();
    // Qt takes ownership of a posted event and deletes it after delivery, so it must come from
    // new. The constructor takes the value before the axis, the reverse of the row's order.
    QCoreApplication::postEvent(static_cast<QLabel*>(m_tile.get()), new CKBOneAxisEvent(c.value, c.axis, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_tile->calls, c.calls);
    EXPECT_EQ(g_viewLog, c.view);
    if (!c.view.isEmpty()) {
      EXPECT_EQ(m_tile->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
    }
  }
}

TEST_F(VideoTileInputTest, ShiftOrControlDragCarriesTheCameraOutAfterStoppingPtz) {
  struct Case {
    const char* name;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    bool device;
    bool canBeCurrent;
    QStringList calls;
  };
  // A drag needs the left button held, Shift or Control, and a device. Control alone passes 1 to
  // startDrag; Shift passes 0 and wins when both are held. The cursor line has to come before the
  // drag line.
  const Case cases[] = {
      {"Shift", Qt::LeftButton, Qt::ShiftModifier, true, true, Lines({kCursor, "startDrag 0"})},
      {"Control", Qt::LeftButton, Qt::ControlModifier, true, true, Lines({kCursor, "startDrag 1"})},
      {"Shift and Control", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, true, true,
       Lines({kCursor, "startDrag 0"})},
      // The drag does not depend on whether the tile may steer or be current.
      {"Shift, tile that cannot be current", Qt::LeftButton, Qt::ShiftModifier, true, false,
       Lines({kCursor, "startDrag 0"})},
      {"no modifier", Qt::LeftButton, Qt::NoModifier, true, true, Lines({})},
      {"Shift, right button", Qt::RightButton, Qt::ShiftModifier, true, true, Lines({})},
      {"Shift, no device", Qt::LeftButton, Qt::ShiftModifier, false, true, Lines({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.device)
      m_tile->SetNewDevice(m_camera.get(), false);
    else
      m_tile->ReleaseDevice(false);
    m_tile->SetCanBeCurrentMediaWidget(c.canBeCurrent ? 1 : 0);
    Reset();
    // In a move event the button argument is NoButton and the held buttons are in the third
    // argument, which is where the handler has to look.
    QMouseEvent move = Mouse(QEvent::MouseMove, Qt::NoButton, c.buttons, c.modifiers);
    m_tile->mouseMoveEvent(&move);
    EXPECT_EQ(m_tile->calls, c.calls);
  }
}

TEST_F(VideoTileInputTest, AReleaseMakesTheTileCurrentAndLeavesVideoControlMode) {
  CDataStore* store = CDataStore::Instance();
  CMRUList* mru = store->GetMRUList();
  CVideoWidget otherTile;
  enum Previous { kNone, kOther, kThis };
  struct Case {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool canBeCurrent, viewer, device;
    Previous previous;
    bool current;  // the tile is the current media widget afterwards
    bool forward;  // its workspace went to the front of the recent list
    QStringList calls;
    QStringList view;
  };
  // A left or right release acts if the tile can be current or is a camera viewer. Becoming
  // current needs the first of these. The workspace moves to the front only if the tile can be
  // current, is no viewer, has a device, and another tile was current before. So "camera viewer
  // that cannot be current" still leaves control mode, but the other tile stays current.
  const Case cases[] = {
      {"right click", Qt::RightButton, Qt::NoModifier, true, false, true, kOther, true, true,
       Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      {"left click", Qt::LeftButton, Qt::NoModifier, true, false, true, kOther, true, true,
       Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      // Control adds to a running PTZ command: no stop, no cursor reset.
      {"Control", Qt::LeftButton, Qt::ControlModifier, true, false, true, kOther, true, true,
       Lines({kFocusOff}), Lines({kLeaveView})},
      {"no device", Qt::LeftButton, Qt::NoModifier, true, false, false, kOther, true, false,
       Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      {"already current", Qt::LeftButton, Qt::NoModifier, true, false, true, kThis, true, false,
       Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      {"none current before", Qt::LeftButton, Qt::NoModifier, true, false, true, kNone, true, false,
       Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      {"camera viewer", Qt::LeftButton, Qt::NoModifier, true, true, true, kOther, true, false,
       Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      {"camera viewer that cannot be current", Qt::LeftButton, Qt::NoModifier, false, true, true, kOther,
       false, false, Lines({kCursor, kFocusOff}), Lines({kLeaveView})},
      {"neither", Qt::LeftButton, Qt::NoModifier, false, false, true, kOther, false, false, Lines({}),
       Lines({})},
      {"middle button", Qt::MiddleButton, Qt::NoModifier, true, false, true, kOther, false, false, Lines({}),
       Lines({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.device)
      m_tile->SetNewDevice(m_camera.get(), false);
    else
      m_tile->ReleaseDevice(false);
    m_tile->SetCanBeCurrentMediaWidget(c.canBeCurrent ? 1 : 0);
    m_tile->SetCameraViewerState(c.viewer ? 1 : 0);
    // The casts give both branches the same pointer type, the interface the data store works with,
    // so the later comparison is between like pointers.
    IZtMediaWidget* before = c.previous == kOther  ? static_cast<IZtMediaWidget*>(&otherTile)
                             : c.previous == kThis ? static_cast<IZtMediaWidget*>(m_tile.get())
                                                   : nullptr;
    store->SetCurrentMediaWidget(before);
    // Adding the other workspace last makes it the most recent in every row, even after a row that
    // moved m_workspace forward. Finding m_workspace in front afterwards can then only come from
    // the release.
    mru->AddWorkspaceToMRUList(&m_workspace);
    mru->AddWorkspaceToMRUList(&m_otherWorkspace);
    Reset();
    QMouseEvent release = Mouse(QEvent::MouseButtonRelease, c.button, Qt::NoButton, c.modifiers);
    m_tile->mouseReleaseEvent(&release);
    EXPECT_EQ(store->GetCurrentMediaWidget(),
              c.current ? static_cast<IZtMediaWidget*>(m_tile.get()) : before);
    EXPECT_EQ(mru->GetMostRecent(), c.forward ? static_cast<QObject*>(&m_workspace) : &m_otherWorkspace);
    EXPECT_EQ(m_tile->calls, c.calls);
    EXPECT_EQ(g_viewLog, c.view);
  }
}

TEST_F(VideoTileInputTest, ALeftPressSetsThePtzFrameColourAndInZoneModeGoesNoFurther) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    bool zones;
    FRAME_COLOR_MODE colour;
    bool accepted;
  };
  const Case cases[] = {
      {"left", Qt::LeftButton, false, FRAME_COLOR_MODE_PTZ, false},
      {"right", Qt::RightButton, false, FRAME_COLOR_MODE_SELECTED, false},
      // The zone editor's own colour wins over PTZ's.
      {"left in zone mode", Qt::LeftButton, true, FRAME_COLOR_MODE_ZOI, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_tile->ZOI().m_bZOIMode = c.zones;
    m_tile->SetAsFocusVideo(false);
    Reset();
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, c.button, c.button, Qt::NoModifier);
    // A new event starts out accepted, so it is ignored first; finding it accepted later proves
    // that the handler did it.
    press.ignore();
    m_tile->mousePressEvent(&press);
    EXPECT_EQ(m_tile->GetFrameColorMode(), c.colour);
    // A row with false makes no claim about acceptance; just the zone row is checked, where the
    // press must stop at the editor.
    if (c.accepted) {
      EXPECT_TRUE(press.isAccepted());
    }
  }
  m_tile->ZOI().m_bZOIMode = false;
}

// Q has no meaning of its own on any console model: only PTZ control keeps it.
TEST_F(VideoTileInputTest, AKeyPressStaysWithTheTileOnlyInPtzControl) {
  for (const bool ptz : {false, true}) {
    SCOPED_TRACE(ptz ? "PTZ control" : "not in PTZ control");
    m_tile->SetAsFocusVideo(ptz);
    // The key event starts accepted, so outside PTZ control a false result means that the handler
    // explicitly let it go.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    m_tile->keyPressEvent(&key);
    EXPECT_EQ(key.isAccepted(), ptz) << "otherwise the key travels on to the tile's parent";
  }
}

// The companions in their order, each the real one: the digital zoom takes a key before the PTZ
// input, which only sees what the zoom left.
TEST_F(VideoTileInputTest, AnArrowKeyPansTheDigitalZoomInZoomModeAndSteersThePtzInputOtherwise) {
  m_tile->resize(640, 480);
  m_tile->SetCanBeCurrentMediaWidget(1);
  m_tile->SetNewDevice(m_camera.get(), false);
  CVW_DigitalZoom& zoom = m_tile->DigitalZoom();
  CVW_PTZHandler& ptz = CVideoWidgetTestAccess::PTZHandler(m_tile.get());
  for (const bool zoomMode : {true, false}) {
    SCOPED_TRACE(zoomMode ? "zoom mode" : "no zoom");
    // Starting from the reset state makes the second row independent of the first; zooming in one
    // step is what switches zoom mode on for the first.
    zoom.DigitalZoomReset();
    if (zoomMode) zoom.DigitalZoomIn();
    // Cleared, the key state reads position 0 and maximum 100. Those values surviving in zoom mode
    // show that the PTZ input never saw the key; otherwise it reads 1 and 640, the tile's width.
    ptz.ksNew.ClearAll();
    ptz.ksLastPos.ClearAll();
    const QRect before = zoom.m_ZoomRect;
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    m_tile->keyPressEvent(&left);
    EXPECT_EQ(zoom.m_ZoomRect != before, zoomMode) << "the zoom's window pans only in zoom mode";
    // The PTZ input's key move: the pointer one pixel inside the tile's left edge.
    EXPECT_EQ(ptz.ksNew.GetX(), zoomMode ? 0 : 1);
    EXPECT_EQ(ptz.ksNew.GetXMax(), zoomMode ? 100 : 640);
  }
  zoom.DigitalZoomReset();
  m_tile->SetNewDevice(nullptr, false);
}

// A Shift or Control press belongs to dragging the camera out: the PTZ input still gets it (its
// steering pauses), the PTZ mode does not.
TEST_F(VideoTileInputTest, ALeftPressReachesThePtzModeOnlyWithoutShiftOrControl) {
  CVW_PTZHandler& ptz = CVideoWidgetTestAccess::PTZHandler(m_tile.get());
  CVW_PTZMode& mode = CVideoWidgetTestAccess::PTZMode(m_tile.get());
  mode.m_PTZMode = PTZ_RESIZE_TO_BOX;
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool reachesMode;
  };
  const Case cases[] = {{"plain", Qt::NoModifier, true},
                        {"Shift", Qt::ShiftModifier, false},
                        {"Control", Qt::ControlModifier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Timer stopped and ready flag set, so a running timer and a cleared flag afterwards must come
    // from this press and not from the previous row.
    ptz.m_startPTZ.stop();
    ptz.m_bPTZReady = true;
    // (0, 0) differs from the press position (12, 9), so an unchanged value shows that the press
    // did not reach the PTZ mode.
    mode.m_previousMousePressPos = QPoint(0, 0);
    QMouseEvent press = Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, c.modifiers);
    m_tile->mousePressEvent(&press);
    EXPECT_TRUE(ptz.m_startPTZ.isActive()) << "the PTZ input waits its ready delay after every press";
    EXPECT_FALSE(ptz.m_bPTZReady);
    EXPECT_EQ(mode.m_previousMousePressPos, c.reachesMode ? QPoint(12, 9) : QPoint(0, 0));
  }
  // Stopped so that the ready delay started by the last press does not run on past the test.
  ptz.m_startPTZ.stop();
  mode.m_PTZMode = PTZ_CLICK_AND_DRAG;
}

}  // namespace
