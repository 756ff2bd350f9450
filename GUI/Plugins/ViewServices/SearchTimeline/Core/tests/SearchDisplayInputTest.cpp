// SearchDisplayInputTest.cpp: the timeline under the operator's hands and its hosts' calls, offscreen: the
// slider's margins and bounds, the zoom sources, dragging into the margins, picking and playing through a
// player shared with the factory, keys and the console's jog and shuttle, the camera's range, the date edit's
// reach and the models it shows.
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/SearchGraphService.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

/// Stands in for the search graph plug-in: records what it is asked to play.
class RecordingPlayer : public IZtSearchGraphService {
 public:
  // The player lives on a test's stack, so a release only moves the count, which the click test
  // reads back through RefCnt.
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  // Hands out the same object instead of a copy, so whatever plays through a clone still ends up
  // in this player's list.
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  // The same name is the key under which the click test shares the player with the factory.
  QString GetPluginName() override { return QStringLiteral("VSrvSearchGraphPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*tabs*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ConnectActions(QAction* /*action*/) override {}
  void connectSearchView(QAction* /*action*/) override {}
  void ShowDlg() override {}
  void HideDlg() override {}
  void StartQuickSearch(COnlineDeviceObj* /*device*/) override {}
  void SetQuickSearchCameraNumFocus(int /*cameraNumber*/) override {}
  // The one call that leaves a trace: the interval picked and the instant inside it, in call
  // order.
  void PlayInterval(CInterval* interval, QDateTime utc) override { played.emplace_back(interval, utc); }
  CInterval* GetCurrentInterval() override { return nullptr; }

  // The intervals are not owned here; they are the ones a test added to the display's model and
  // are kept for comparing pointers.
  std::vector<std::pair<CInterval*, QDateTime>> played;
};

/// What the display signalled: its scale changes and its selected instants.
struct Signals {
  // The lambdas capture this without a context object, so nothing disconnects them when this
  // object goes. Keep it alive for as long as the display may still emit, and create it after the
  // setup calls whose signals should not count.
  explicit Signals(CZtSearchDisplay* display) {
    QObject::connect(display, &CZtSearchDisplay::ScaleChanged, [this](TIMESCALE) { ++scales; });
    QObject::connect(display, &CZtSearchDisplay::DateTimeChanged,
                     [this](const QDateTime& local, bool locked) { times.emplace_back(local, locked); });
  }
  int scales = 0;
  std::vector<std::pair<QDateTime, bool>> times;
};

/// Collects the keys posted to it.
class KeySink : public QObject {
 public:
  // Key presses are recorded and consumed; other events take the normal QObject path. The keys are
  // posted rather than sent, so a test has to call sendPostedEvents before it reads them.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QObject::event(e);
    const auto* key = static_cast<QKeyEvent*>(e);
    keys.emplace_back(key->key(), key->modifiers());
    return true;
  }
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
};

/// An 800 × 120 display, shown, at 10 s a pixel, with the slider at x 400.
class SearchDisplayInputTest : public ::testing::Test {
 protected:
  // Without a GUI application the test is skipped here and display stays null, which TearDown
  // checks for. The running flag and the auto play setting are static, so both are set afresh for
  // each test.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    CUtility::SetRunningFlag();
    CZtSearchDisplay::SetAutoPlayOff(0);
    Make(800);
  }
  // The model pointer is read before the parent takes the display with it, and deleted afterwards
  // because the display leaves that to its host. A model held by shared is spared, or it would be
  // deleted twice. The display pointer is not cleared, so a caller must replace or null it.
  void TearDown() override {
    if (display == nullptr) return;
    CZtSearchData* data = display->GetData();
    parent.reset();
    if (data != shared.get()) delete data;
  }
  // Can be called again within a test to get a fresh view; the former display is torn down first.
  // The span is always 8000 s, so the scale follows the width: 800 pixels give 10 s a pixel, 1000
  // give 8 s.
  void Make(int w) {
    if (display != nullptr) TearDown();
    parent = std::make_unique<QWidget>();
    parent->resize(w, 120);
    display = new CZtSearchDisplay(parent.get());
    display->setGeometry(0, 0, w, 120);
    parent->show();
    const QDateTimePlus now(QDateTime::currentDateTimeUtc());
    display->SetBounds(now.addUnits(TIMESCALE_SECONDS, -4000), now.addUnits(TIMESCALE_SECONDS, 4000), false);
    display->SetPosFromTime(now);
    display->setSliderPos(w / 2, false);
    display->RenderBackBuffer();
    // Read last, after the position in pixels has been set, so it is the instant the display
    // really reports and not the time the method started from.
    slider = display->GetSelectedTimeUTC();
  }
  /// The instant at pixel x of the current view.
  QDateTimePlus At(qint64 x) { return display->GetNextPrevTimeAt(x); }
  // Both offsets are seconds from the slider, so at 10 s a pixel -2000 to -1000 covers x 200 to
  // 300. The interval passes to the model; the returned pointer is only for comparing. The
  // display's range does not follow until results are announced.
  CInterval* Add(qint64 from, qint64 to) {
    QDateTime start = slider.addSecs(from);
    QDateTime end = slider.addSecs(to);
    auto* interval = new CInterval(start, end);
    interval->SetType(CONTINUOUS);
    display->GetData()->AddRecordInterval(interval);
    return interval;
  }
  // Qt reports no single button for a move, only those held down, so the button is derived from
  // the type while the caller states what is held. A release therefore passes NoButton.
  void Mouse(QEvent::Type type, int x, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(x, 60), QPointF(x, 60), button, buttons, modifiers);
    QApplication::sendEvent(display, &event);
  }
  bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString());
    return QApplication::sendEvent(display, &event);
  }

  std::unique_ptr<QWidget> parent;
  // A model standing for one that belongs to a host. It is a fixture member so that it outlives
  // the display, which TearDown destroys before members go.
  std::unique_ptr<CZtSearchData> shared;
  CZtSearchDisplay* display = nullptr;
  QDateTimePlus slider;
};

// The slider may stand from x 40 to x 760 of 800. Beyond that the view scrolls instead: a request
// for 39 leaves the slider at 40 and shifts the view by one pixel, 10 s, so the instant asked for
// is still selected.
TEST_F(SearchDisplayInputTest, TheSliderStaysInItsMarginsAndStopsAtItsBounds) {
  const struct {
    qint64 pos;
    qint64 x;
    bool scrolls;
  } cases[] = {{39, 40, true}, {40, 40, false}, {760, 760, false}, {761, 760, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    Make(800);
    const QDateTimePlus start = display->getDisplayStartTime();
    // Taken before the move, because a scroll changes which instant lies at a given pixel.
    const QDateTimePlus wanted = At(c.pos);
    EXPECT_TRUE(display->setSliderPos(c.pos, true));
    EXPECT_EQ(display->SliderX(), c.x);
    EXPECT_EQ(display->GetSelectedTimeUTC(), wanted) << "the time is the pointer's";
    EXPECT_EQ(display->getDisplayStartTime() != start, c.scrolls);
    EXPECT_EQ(At(display->SliderX()), wanted) << "the view keeps the time under the slider";
  }
  // A camera's range: one pixel past its last recording stops at it.
  Make(800);
  // The range is given in instants but chosen by pixel: 500 is the last allowed position, and 501
  // would be 10 s past it, so the call returns false and selects the bound.
  display->SetCameraBounds(At(100), At(500));
  Signals changed(display);
  EXPECT_TRUE(display->setSliderPos(500, false));
  EXPECT_FALSE(display->setSliderPos(501, false));
  EXPECT_EQ(display->GetSelectedTimeUTC(), display->MaxSliderTime());
  EXPECT_FALSE(display->setSliderPos(99, false));
  EXPECT_EQ(display->GetSelectedTimeUTC(), display->MinSliderTime());
  // One signal for each of the three calls, the two that were stopped at a bound included.
  EXPECT_EQ(changed.times.size(), 3u);
}

// Moved onto the whole second of a recording that starts 400 ms in, the slider ends at its start.
TEST_F(SearchDisplayInputTest, TheSignalCarriesTheTimeTheLockTestMoved) {
  QDateTime start = slider.addSecs(-3600);
  // Cuts the milliseconds off, so that the 400 set below are the only fraction and the expected
  // instant is exact.
  start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
  QDateTime end = slider.addSecs(3600);
  auto* locked = new CInterval(start, end);
  locked->SetStartMSec(400);
  locked->SetDeletionPriority(MEDIA::LOCK);
  display->GetData()->AddRecordInterval(locked);
  Signals changed(display);
  // The requested second lies 400 ms before the recording's real start, so the display moves the
  // selection. A single signal must carry the moved time and not the requested one, together with
  // the locked flag.
  display->SetPosFromTime(QDateTimePlus(start));
  ASSERT_EQ(changed.times.size(), 1u);
  EXPECT_EQ(display->GetSelectedTimeUTC(), start.addMSecs(400));
  EXPECT_EQ(changed.times[0].first, start.addMSecs(400).toLocalTime());
  EXPECT_TRUE(changed.times[0].second);
}

// The start is 10 000 s, so the totals read as percentages: the buttons give 60 and 140, the
// filter keys 50 and 200, a wheel notch 80 and 120, one shuttle step 85. The slider's pixel and
// its instant must both survive the change.
TEST_F(SearchDisplayInputTest, EachZoomSourceScalesTheSpanAroundTheSlider) {
  const struct {
    const char* source;
    std::function<void(CZtSearchDisplay*)> zoom;
    int total;
    bool signalled;
  } cases[] = {
      {"ZoomIn", [](CZtSearchDisplay* d) { d->ZoomIn(); }, 6000, true},
      {"ZoomOut", [](CZtSearchDisplay* d) { d->ZoomOut(); }, 14000, true},
      {"filter +",
       [](CZtSearchDisplay* d) {
         QKeyEvent e(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
         QApplication::sendEvent(d, &e);
       },
       5000, true},
      {"filter -",
       [](CZtSearchDisplay* d) {
         QKeyEvent e(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
         QApplication::sendEvent(d, &e);
       },
       20000, true},
      {"wheel forward",
       [](CZtSearchDisplay* d) {
         // An angle delta of 120 is one notch of an ordinary mouse wheel; the sign gives the
         // direction.
         QWheelEvent e(QPointF(400, 60), QPointF(400, 60), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(d, &e);
         EXPECT_TRUE(e.isAccepted());
       },
       8000, true},
      {"wheel back",
       [](CZtSearchDisplay* d) {
         QWheelEvent e(QPointF(400, 60), QPointF(400, 60), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(d, &e);
       },
       12000, true},
      {"wheel without delta",
       [](CZtSearchDisplay* d) {
         QWheelEvent e(QPointF(400, 60), QPointF(400, 60), QPoint(), QPoint(0, 0), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(d, &e);
       },
       10000, false},
      {"shuttle 5",
       [](CZtSearchDisplay* d) {
         // The event only starts the repeating timer. The test calls ZoomView itself for one step,
         // 10 000 to 8500 s, so the result does not depend on waiting 125 ms.
         CKBOneAxisEvent e(5, CKBOneAxisEvent::Shuttle, 0);
         QApplication::sendEvent(d, &e);
         EXPECT_TRUE(d->ZoomTimerActive());
         EXPECT_EQ(d->ZoomTimerInterval(), 125);
         d->ZoomView();
       },
       8500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Make(1000);  // 10 000 s
    // The bounds give 8000 s at any width, so the round 10 000 is put into the model by hand and
    // the display told to follow, before the signals are counted.
    ASSERT_EQ(display->GetData()->GetTotalSeconds(), 8000);
    display->GetData()->SetTotalSeconds(10000);
    display->UpdateTimerInterval();
    Signals scaled(display);
    const qint64 x = display->SliderX();
    c.zoom(display);
    // One second of tolerance allows for rounding in the scaled total.
    EXPECT_NEAR(display->GetData()->GetTotalSeconds(), c.total, 1);
    EXPECT_EQ(scaled.scales, c.signalled ? 1 : 0);
    EXPECT_EQ(display->SliderX(), x);
    EXPECT_EQ(display->GetSelectedTimeUTC(), slider);
    EXPECT_EQ(At(x), slider) << "centred on the slider";
  }
  // A shuttle let go stops zooming.
  CKBOneAxisEvent off(0, CKBOneAxisEvent::Shuttle, 0);
  // Goes to the display of the last case, the shuttle one, whose timer is still running. That case
  // has to stay last in the table, or this would check a timer that never started.
  QApplication::sendEvent(display, &off);
  EXPECT_FALSE(display->ZoomTimerActive());
}

// With the closing flag set, the keys still change the model's total, 8000 × 0.6 = 4800 and then
// 4800 × 1.66 = 7968, but the display neither signals nor recomputes its milliseconds per pixel.
TEST_F(SearchDisplayInputTest, KeysOutsideTheRunningStateOnlyScaleTheModel) {
  CUtility::SetClosingFlag();
  Signals scaled(display);
  const int msPerPx = display->MSecPerPx();
  Key(Qt::Key_Plus);
  EXPECT_NEAR(display->GetData()->GetTotalSeconds(), 4800, 1) << "60 %";
  Key(Qt::Key_Minus);
  EXPECT_NEAR(display->GetData()->GetTotalSeconds(), 7968, 1) << "166 %";
  EXPECT_EQ(scaled.scales, 0);
  EXPECT_EQ(display->MSecPerPx(), msPerPx);
  // Neither are results taken.
  Add(-100, 100);
  display->OnNewSearchResults(true, 1);
  // Had the results been taken, the recording added above would have moved the lower bound to its
  // start, 100 s before the slider.
  EXPECT_NE(display->MinSliderTime(), QDateTimePlus(slider.addSecs(-100)));
  // The flag is static, so it is restored before the display is torn down.
  CUtility::SetRunningFlag();
}

// The filter is called directly with the sink as the watched object, and it posts the replacement
// keys to that object, not to the display. Later the same Page keys are sent to the display itself
// to see where they lead.
TEST_F(SearchDisplayInputTest, ArrowsMoveTheFocusAndTheJogStepsFromTickToTick) {
  KeySink sink;
  const struct {
    QEvent* event;
    int key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier), Qt::Key_Tab, Qt::ShiftModifier},
      {new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier), Qt::Key_Tab, Qt::ShiftModifier},
      {new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier), Qt::Key_Tab, Qt::NoModifier},
      {new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier), Qt::Key_Tab, Qt::NoModifier},
      {new CKBOneAxisEvent(1, CKBOneAxisEvent::Jog, 0), Qt::Key_PageUp, Qt::NoModifier},
      {new CKBOneAxisEvent(-1, CKBOneAxisEvent::Jog, 0), Qt::Key_PageDown, Qt::NoModifier},
  };
  for (const auto& c : cases) {
    // Takes over the event allocated in the table, so each is freed after its case. From then on
    // only the key and modifiers of a case may be read.
    std::unique_ptr<QEvent> event(c.event);
    EXPECT_TRUE(display->eventFilter(&sink, event.get()));
  }
  CKBOneAxisEvent still(0, CKBOneAxisEvent::Jog, 0);
  // A jog at 0 is swallowed although it posts nothing; a twist is not handled and is passed on.
  EXPECT_TRUE(display->eventFilter(&sink, &still));
  CKBOneAxisEvent twist(3, CKBOneAxisEvent::Twist, 0);
  EXPECT_FALSE(display->eventFilter(&sink, &twist));
  QCoreApplication::sendPostedEvents(&sink);
  ASSERT_EQ(sink.keys.size(), std::size(cases)) << "a still jog posts nothing";
  for (size_t i = 0; i < sink.keys.size(); ++i) {
    EXPECT_EQ(sink.keys[i].first, cases[i].key) << i;
    EXPECT_EQ(sink.keys[i].second, cases[i].modifiers) << i;
  }
  EXPECT_EQ(display->GetSelectedTimeUTC(), slider) << "arrows do not move the slider";

  // Page Up and Down go to the ruler's neighbours of the slider, within the camera's range.
  display->RenderBackBuffer();
  // The tick times are read after a render, which is why the view is rendered again each time the
  // slider has been set back.
  const QDateTimePlus next = display->TickTimeNext();
  const QDateTimePlus prev = display->TickTimePrev();
  ASSERT_TRUE(next > slider && prev < slider);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(display->GetSelectedTimeUTC(), next);
  display->SetPosFromTime(slider);
  display->RenderBackBuffer();
  Key(Qt::Key_PageDown);
  EXPECT_EQ(display->GetSelectedTimeUTC(), prev);
  // The range now ends one second short of the tick on either side, so both keys stop at the range
  // and not at the tick.
  display->SetCameraBounds(prev.addSecs(1), next.addSecs(-1));
  display->SetPosFromTime(slider);
  display->RenderBackBuffer();
  Key(Qt::Key_PageUp);
  EXPECT_EQ(display->GetSelectedTimeUTC(), next.addSecs(-1));
  Key(Qt::Key_PageDown);
  EXPECT_EQ(display->GetSelectedTimeUTC(), prev.addSecs(1));
}

// The pointer's depth in a margin sets both direction and speed: x 39 gives -1, x 30 gives -10, x
// 760 gives 1. From 40 to 759 there is no scrolling and the slider follows the pointer.
TEST_F(SearchDisplayInputTest, ADragFollowsInsideAndScrollsByItsDepthIntoAMargin) {
  // Modifiers or another button: no drag.
  Mouse(QEvent::MouseMove, 300, Qt::LeftButton, Qt::ShiftModifier);
  Mouse(QEvent::MouseMove, 300, Qt::LeftButton | Qt::RightButton);
  EXPECT_FALSE(display->ScrollInProgress());
  EXPECT_EQ(display->GetSelectedTimeUTC(), slider);
  // The cases run on one display without a reset. The deepest comes last on purpose: it leaves the
  // timer running at -10 for the scrolling below.
  const struct {
    int x;
    int direction;
  } cases[] = {{39, -1}, {40, 0}, {759, 0}, {760, 1}, {30, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // Read before the event, since a move into a margin may change the view.
    const QDateTimePlus under = At(c.x);
    Mouse(QEvent::MouseMove, c.x, Qt::LeftButton);
    EXPECT_TRUE(display->ScrollInProgress());
    EXPECT_EQ(display->ScrollDirection(), c.direction);
    EXPECT_EQ(display->ScrollTimerActive(), c.direction != 0);
    if (c.direction != 0) {
      EXPECT_EQ(display->ScrollTimerInterval(), 40);
    } else {
      EXPECT_EQ(display->GetSelectedTimeUTC(), under) << "follows the pointer";
    }
  }
  // At 30 every tick moves the view back by ten pixels until the first recording.
  display->setSliderPos(400, false);
  // From x 400 the steps of ten pixels would lead to 390, 380 and 370. The third passes the bound
  // at 375, so it stops there and ends the timer.
  display->SetCameraBounds(At(375), At(700));
  const QDateTimePlus first = display->MinSliderTime();
  int ticks = 0;
  // The ticks are driven by hand; the limit of ten keeps a timer that never stops from hanging the
  // test.
  while (display->ScrollTimerActive() && ticks < 10) {
    const QDateTimePlus before = display->GetSelectedTimeUTC();
    display->ScrollView();
    ++ticks;
    if (display->ScrollTimerActive()) {
      // Ten pixels at 10 000 ms each. The last tick is left out because the bound cuts it short.
      EXPECT_EQ(before.msecsTo(display->GetSelectedTimeUTC()), -10 * 10000);
    }
  }
  EXPECT_EQ(ticks, 3) << "375 lies two and a half steps back";
  EXPECT_EQ(display->GetSelectedTimeUTC(), first);
  // A release outside the graph ends the drag without moving the slider.
  Mouse(QEvent::MouseMove, 30, Qt::LeftButton);
  // x 900 lies outside the 800 pixel display, so the release ends the drag but does not count as a
  // click.
  Mouse(QEvent::MouseButtonRelease, 900, Qt::NoButton);
  EXPECT_FALSE(display->ScrollInProgress());
  EXPECT_EQ(display->ScrollDirection(), 0);
  EXPECT_FALSE(display->ScrollTimerActive());
  EXPECT_EQ(display->GetSelectedTimeUTC(), first);
}

// Exactly one of the two gestures plays, depending on the auto play setting, so a double click
// never plays the same recording twice. The recording covers x 200 to 300, and the clicks at 250
// stay clear of the margins, so the view does not scroll between them.
TEST_F(SearchDisplayInputTest, AClickPlaysWithAutoPlayOnAndADoubleClickWithItOff) {
  RecordingPlayer player;
  // Makes the factory hand out this player when the display asks for the plug-in by name.
  CFactory::Instance()->ShareInstance("VSrvSearchGraphPlugin", &player);
  CInterval* recording = Add(-2000, -1000);
  const QDateTime clicked = At(250);
  ASSERT_LT(recording->GetStartTimeUTC(), clicked);
  Mouse(QEvent::MouseButtonRelease, 250, Qt::NoButton);
  ASSERT_EQ(player.played.size(), 1u);
  EXPECT_EQ(player.played[0].first, recording);
  EXPECT_EQ(player.played[0].second, clicked);
  Mouse(QEvent::MouseButtonDblClick, 250, Qt::LeftButton);
  EXPECT_EQ(player.played.size(), 1u) << "auto play on: the double click only picks";
  Mouse(QEvent::MouseButtonRelease, 600, Qt::NoButton);
  EXPECT_EQ(player.played.size(), 1u) << "nothing recorded there";
  EXPECT_EQ(display->GetSelectedTimeUTC(), At(600)) << "but the slider moves";
  CZtSearchDisplay::SetAutoPlayOff(1);
  Mouse(QEvent::MouseButtonRelease, 250, Qt::NoButton);
  EXPECT_EQ(player.played.size(), 1u);
  Mouse(QEvent::MouseButtonDblClick, 250, Qt::LeftButton);
  EXPECT_EQ(player.played.size(), 2u);
  EXPECT_EQ(player.RefCnt(), 1) << "every reference given back";
  // The factory must let go before the player leaves the stack at the end of the test.
  CFactory::Instance()->WithdrawInstance(&player);
  // Without the plug-in a click only picks.
  CZtSearchDisplay::SetAutoPlayOff(0);
  Mouse(QEvent::MouseButtonRelease, 300, Qt::NoButton);
  EXPECT_EQ(display->GetSelectedTimeUTC(), At(300));
}

// Both limits are inclusive: 1975-01-01 00:00:00 is taken, one second earlier is refused and the
// bounds stay as they were. The same holds for the end, 2037-12-31 23:59:59.
TEST_F(SearchDisplayInputTest, TheCamerasRangeIsTakenWithinTheYearsAndWidenedToAnHour) {
  const QDateTimePlus min(QDateTime::fromString(QStringLiteral("1975-01-01T00:00:00"), Qt::ISODate));
  const QDateTimePlus max(QDateTime::fromString(QStringLiteral("2037-12-31T23:59:59"), Qt::ISODate));
  const struct {
    QDateTimePlus start, end;
    bool taken;
  } cases[] = {{min.addSecs(-1), slider, false},
               {min, slider, true},
               {slider, max, true},
               {slider, max.addSecs(1), false}};
  for (const auto& c : cases) {
    Make(800);
    display->SetCameraBounds(c.start, c.end);
    EXPECT_EQ(display->MinSliderTime() == c.start, c.taken) << c.start.toString().toStdString();
  }
  // Ten minutes before the slider: the hour before their end, fully zoomed out over 720 of 800 pixels.
  Make(800);
  Signals scaled(display);
  const QDateTimePlus end = slider.addSecs(-100);
  // Only 600 s long, so the view is widened to 3600 s while the slider keeps the narrower range.
  // The slider was 100 s past the end and is brought back to it.
  display->SetCameraBounds(end.addSecs(-600), end);
  EXPECT_EQ(display->MinSliderTime(), end.addSecs(-600)) << "the slider's bound is the camera's";
  EXPECT_EQ(display->GetData()->GetTotalSeconds(), 4000) << "800 × 3600 / 720";
  EXPECT_EQ(display->GetSelectedTimeUTC(), end) << "the slider was after the range";
  // The left margin in seconds: 4000 s over 800 pixels is 5000 ms a pixel, and 5000 / 25 = 200 s,
  // the same as 40 pixels of 5 s.
  EXPECT_EQ(display->getDisplayStartTime(), end.addSecs(-3600 - display->MSecPerPx() / 25));
  EXPECT_EQ(scaled.scales, 1);
  // Inside the range the slider stays and the view does not change.
  Make(800);
  display->SetCameraBounds(slider.addSecs(-7200), slider.addSecs(10));
  EXPECT_EQ(display->GetSelectedTimeUTC(), slider);
  EXPECT_EQ(display->GetData()->GetTotalSeconds(), 8000);
  // A display no wider than its margins does not divide by zero.
  Make(80);
  // With a width of 80 the two margins of 40 leave no pixels to divide by, and the total falls
  // back to the hour the range spans.
  display->SetCameraBounds(slider.addSecs(-7200), slider.addSecs(-3600));
  EXPECT_EQ(display->GetData()->GetTotalSeconds(), 3600);
}

// A date up to 366 days before the first or after the last recording is kept; at 367 that
// recording's own date is used. Only the date changes, the time of day stays.
TEST_F(SearchDisplayInputTest, ADateFarFromTheRecordingsTakesTheirsAndTheButtonsFollowThem) {
  CInterval* first = Add(-5000, -4000);
  CInterval* last = Add(-3000, -2000);
  // Announces the two recordings; the date limits and the result buttons work from them.
  display->GetData()->updateSearchResults(true, 2);
  const QDate firstDate = first->GetStartTimeUTC().toLocalTime().date();
  const QTime time = display->GetSelectedTime().time();
  display->UpdateDate(firstDate.addDays(-366));
  EXPECT_EQ(display->GetSelectedTime().date(), firstDate.addDays(-366));
  EXPECT_EQ(display->GetSelectedTime().time(), time);
  display->UpdateDate(firstDate.addDays(-367));
  EXPECT_EQ(display->GetSelectedTime().date(), firstDate) << "the first recording's date";
  EXPECT_EQ(display->GetSelectedTime().time(), time);
  const QDate lastDate = last->GetEndTimeUTC().toLocalTime().date();
  display->UpdateDate(lastDate.addDays(366));
  EXPECT_EQ(display->GetSelectedTime().date(), lastDate.addDays(366));
  display->UpdateDate(lastDate.addDays(367));
  EXPECT_EQ(display->GetSelectedTime().date(), lastDate);

  QPushButton prev;
  QPushButton next;
  // Placed 500 s inside the last recording, so the first step back goes to that recording's own
  // start and not to the one before.
  display->SetPosFromTime(QDateTimePlus(last->GetStartTimeUTC()).addUnits(TIMESCALE_SECONDS, 500));
  display->EnablePrevNextResultsBtn();  // not handed in yet: nothing to do
  display->SetPrevNextResultBtn(&prev, &next);
  display->PrevResultBtnClicked();
  EXPECT_EQ(display->GetSelectedTimeUTC(), last->GetStartTimeUTC());
  display->EnablePrevNextResultsBtn();
  EXPECT_TRUE(prev.isEnabled());
  EXPECT_FALSE(next.isEnabled()) << "at the last recording";
  display->NextResultBtnClicked();
  EXPECT_EQ(display->GetSelectedTimeUTC(), last->GetStartTimeUTC()) << "nothing after the last";
  // Comma and period do the same as the previous and next buttons.
  Key(Qt::Key_Comma);
  EXPECT_EQ(display->GetSelectedTimeUTC(), first->GetStartTimeUTC());
  display->EnablePrevNextResultsBtn();
  EXPECT_TRUE(next.isEnabled());
  Key(Qt::Key_Period);
  EXPECT_EQ(display->GetSelectedTimeUTC(), last->GetStartTimeUTC());
}

// The display deletes its own model once and never one handed in; loading a device ends the sharing.
TEST_F(SearchDisplayInputTest, OnlyTheDisplaysOwnModelIsDeleted) {
  // A QPointer turns null when its object is deleted, which lets the test see a deletion without
  // touching freed memory.
  QPointer<CZtSearchData> own(display->GetData());
  shared = std::make_unique<CZtSearchData>();
  QDateTime from = slider.addSecs(-7200);
  QDateTime to = slider.addSecs(-6600);
  shared->AddRecordInterval(new CInterval(from, to));
  shared->updateSearchResults(true, 1);
  display->LoadData(shared.get());
  EXPECT_TRUE(own.isNull());
  EXPECT_EQ(display->GetData(), shared.get());
  EXPECT_EQ(display->MinSliderTime(), QDateTimePlus(slider.addSecs(-7200))) << "the shared model's range";
  display->LoadData(nullptr);
  EXPECT_EQ(display->GetData(), shared.get()) << "no model is no model to draw";
  display->ReleaseDevice(false);
  EXPECT_EQ(shared->RecordIntervals().size(), 1) << "shared: left alone";
  auto other = std::make_unique<CZtSearchData>();
  // Moving from one handed-in model to another must delete neither. This one is let go again
  // below, before its unique_ptr frees it.
  display->LoadData(other.get());
  EXPECT_EQ(display->GetData(), other.get());
  QPointer<CZtSearchData> watched(other.get());
  display->LoadData(shared.get());
  EXPECT_FALSE(watched.isNull()) << "still the other host's";
  EXPECT_TRUE(display->LoadDevice(nullptr)) << "no current media widget: nothing to show";
  // After LoadDevice the display still draws from the same model but treats it as its own, so a
  // release that left the recordings alone before now clears them.
  display->ReleaseDevice(false);
  EXPECT_EQ(shared->RecordIntervals().size(), 0) << "no longer shared: cleared";
}

TEST_F(SearchDisplayInputTest, OnlyACameraWithTheSearchRightOrAUriListIsAccepted) {
  EXPECT_FALSE(display->dropHasAccess(nullptr));
  // Without device bytes the URLs decide, and during a monitor tree drag they decide even if
  // device bytes are present. In a DRAG_TREE drag the device bytes come first, so damaged ones are
  // refused although a URL is there too.
  const struct {
    bool urls;
    const char* deviceBytes;
    DRAG_TYPES dragType;
    bool accepted;
  } cases[] = {{true, nullptr, DRAG_NONE, true},
               {false, nullptr, DRAG_NONE, false},
               {true, "x", DRAG_MONITOR_TREE, true},
               {false, "x", DRAG_MONITOR_TREE, false},
               {true, "damaged", DRAG_TREE, false}};
  for (const auto& c : cases) {
    QMimeData data;
    if (c.urls) data.setUrls({QUrl(QStringLiteral("file:///tmp/clip.kvf"))});
    if (c.deviceBytes != nullptr) data.setData(QStringLiteral("x-UIDevice/x-drag"), c.deviceBytes);
    CUtility::SetDragType(c.dragType);
    QDragEnterEvent event(QPoint(400, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so an accepted event can only be the display's doing.
    event.setAccepted(false);
    QApplication::sendEvent(display, &event);
    EXPECT_EQ(event.isAccepted(), c.accepted)
        << c.urls << " " << (c.deviceBytes != nullptr) << " " << c.dragType;
  }
  CUtility::SetDragType(DRAG_NONE);
}

// The host's edits, found by name when the display is made: what they are set to selects that local instant.
TEST_F(SearchDisplayInputTest, TheHostsEditsSelectTheirInstantAndSpanTheCamerasMonths) {
  QWidget host;
  auto* dateEdit =
      new QDateEdit(&host);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
  dateEdit->setObjectName(QStringLiteral("searchDateEdit"));
  auto* timeEdit =
      new QTimeEdit(&host);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
  timeEdit->setObjectName(QStringLiteral("searchTimeEdit"));
  host.show();
  // The display from SetUp was made before the edits existed and knows nothing of them, so a new
  // one is needed.
  Make(800);
  timeEdit->setTime(QTime(10, 11, 13));
  // Each slot gets one half of the instant and reads the other from its edit: here the date is
  // passed in and 10:11:13 comes from the time edit.
  display->SlotDateChanges(QDate(2010, 3, 4));
  EXPECT_EQ(display->GetSelectedTime(), QDateTime(QDate(2010, 3, 4), QTime(10, 11, 13)));
  dateEdit->setDate(QDate(2011, 5, 6));
  display->SlotTimeChanges(QTime(1, 2, 3));
  EXPECT_EQ(display->GetSelectedTime(), QDateTime(QDate(2011, 5, 6), QTime(1, 2, 3)));
  display->UpdateTime(QTime(4, 5, 6));
  EXPECT_EQ(display->GetSelectedTime(), QDateTime(QDate(2011, 5, 6), QTime(4, 5, 6)));
  // A paint writes the selection back into the edits.
  display->SetPosFromTime(QDateTimePlus(QDateTime(QDate(2012, 7, 8), QTime(9, 0)).toUTC()));
  display->RenderBackBuffer();
  EXPECT_EQ(dateEdit->date(), QDate(2012, 7, 8));
  EXPECT_EQ(timeEdit->time(), QTime(9, 0));
  // Writing to the edits must not feed back through their slots and shift the selection.
  EXPECT_EQ(display->GetSelectedTime(), QDateTime(QDate(2012, 7, 8), QTime(9, 0)));
  // The camera's range limits the date edit to its whole months.
  display->SetCameraBounds(QDateTimePlus(QDateTime(QDate(2012, 2, 10), QTime(0, 0), Qt::UTC)),
                           QDateTimePlus(QDateTime(QDate(2012, 4, 30), QTime(12, 0), Qt::UTC)));
  EXPECT_EQ(dateEdit->minimumDate(), QDate(2012, 2, 1));
  EXPECT_EQ(dateEdit->maximumDate(), QDate(2012, 4, 30));
  // The edits die with host at the end of this body, so the display has to go first. Setting the
  // pointer to null then turns the fixture's own TearDown into a no-op.
  TearDown();
  display = nullptr;
}

// A clone shares the class's count; one with a widget parent is that parent's to delete.
TEST_F(SearchDisplayInputTest, AClonesReleaseDeletesItOnlyWithoutAWidgetParent) {
  IZtPlugin* loose = display->Clone(nullptr);
  ASSERT_NE(loose, nullptr);
  QPointer<QObject> watched(static_cast<CZtSearchDisplay*>(loose));
  // Fetched while the clone still exists; its deletion at count 0 leaves the model behind for the
  // test to delete.
  CZtSearchData* looseData = static_cast<CZtSearchDisplay*>(loose)->GetData();
  EXPECT_EQ(loose->AddRef(1), 2);
  EXPECT_EQ(loose->Release(-1), 1);
  EXPECT_FALSE(watched.isNull());
  EXPECT_EQ(loose->Release(-1), 0);
  EXPECT_TRUE(watched.isNull()) << "deleted at 0";
  delete looseData;

  QWidget owner;
  GenericPluginParams params("ZtSearchDisplay", &owner);
  IZtPlugin* owned = display->Clone(&params);
  auto* ownedDisplay = static_cast<CZtSearchDisplay*>(owned);
  QPointer<QObject> ownedWatch(ownedDisplay);
  EXPECT_EQ(owned->GetWidgetParent(), &owner);
  // Giving back five references at once stops the count at 0. Even then the clone stays, because
  // it was made with a widget parent.
  EXPECT_EQ(owned->Release(-5), 0) << "never below 0";
  EXPECT_FALSE(ownedWatch.isNull()) << "its widget parent's";
  CZtSearchData* ownedData = ownedDisplay->GetData();
  // Deleting the clone by hand also takes it out of owner's children, so owner does not delete it
  // again.
  delete ownedDisplay;
  delete ownedData;
}

// Export workers read the selection while the operator moves it: every read is a whole instant.
TEST_F(SearchDisplayInputTest, OtherThreadsReadWholeInstants) {
  std::atomic<bool> stop{false};
  // The reader thread only counts bad reads; the check is made on the main thread after the join.
  std::atomic<int> torn{0};
  // The positions written are x 100 to 699, all inside the margins, so the view never scrolls and
  // every valid read must lie between its two edges.
  const QDateTimePlus low = At(0);
  const QDateTimePlus high = At(800);
  CZtSearchData* data = display->GetData();
  std::thread reader([&] {
    while (!stop.load()) {
      const QDateTimePlus t = display->GetSelectedTimeUTC();
      const QDateTimePlus m = display->GetSelectedMarkTimeUTC();
      if (!t.isValid() || t < low || t > high || display->GetData() != data) torn.fetch_add(1);
      // Until the first MarkStart there may be no mark yet, so an invalid one is not counted.
      if (m.isValid() && (m < low || m > high)) torn.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    display->setSliderPos(100 + i % 600, false);
    display->MarkStart();
  }
  // Has to come before the join, as the reader loops until it sees the flag.
  stop.store(true);
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
