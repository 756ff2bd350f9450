// MainViewRemoteUiTest.cpp: remote-UI actions handed from a thread standing in for the UPnP SDK's to
// the GUI thread: what each action calls there, what the poster is told, the bounded waits, the
// identify overlay, and the configurations the events carry.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"
#include "MainViewTestFiles.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RemoteUiMonitor.h"
#include "System/Utility.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

// MainViewRemoteUiConfigs.cpp.
MonitorConfig* NewTestMonitorConfig();
MonitorChannelConfig* NewTestChannelConfig();
int AddTestRef(MonitorConfig* config);
// The result is what Release reports. The case with the dropped event reads 0 as no reference
// being left.
int ReleaseTestRef(MonitorConfig* config);
int ReleaseTestRef(MonitorChannelConfig* config);

namespace {

using namespace mainviewtest;  // NOLINT(google-build-using-namespace)
using Event = CRemoteUiMonitor;

// Answers to the permission questions: the cases fill them through SetAnswer, and MainViewAnswer
// reads them back when it is asked.
Answers g_answers;

void SetAnswer(const QString& question, int answer) { g_answers.Set(question, answer); }

const QString kLive = QStringLiteral("urn:schemas-varno-com#action#Camera#VideoOutput#Connect");

/// The hand-over's sleeps, counted; each still sleeps unless the case asks for none.
std::atomic<int> g_sleeps{0};
// The length of the latest sleep, so the poll interval can be checked without measuring time.
std::atomic<int> g_lastSleepMs{0};
// When false, polls are counted but cost no time; the 600 polls of 10 ms in the time-out case
// would otherwise take 6 seconds.
std::atomic<bool> g_realSleep{true};
// Runs on the poster's thread while the GUI thread reads the counters, which is why they are
// atomic.
void CountingSleep(int ms) {
  ++g_sleeps;
  g_lastSleepMs = ms;
  if (g_realSleep) QThread::msleep(static_cast<unsigned long>(ms));
}

/// The main view with the operations the dispatch calls recorded (on the GUI thread only) instead of
/// carried out.
class RecordingView : public CDUIMainWindowPlugin {
 public:
  // One line per call, in order. The list has no lock: Record fills it on the GUI thread, and the
  // cases read it there too.
  QStringList calls;
  // Stays false once a single call has come from another thread, so one check at the end covers a
  // whole series.
  bool onGuiThread = true;
  bool throwInSetVolume = false;
  // Runs inside the frame-back handler, before the call is recorded, so a case can look at the
  // poster while its event is still being handled.
  std::function<void()> onFrameRev;

  bool Identify(int board, std::string text) override {
    return Record(QStringLiteral("Identify %1 ").arg(board) + QString::fromStdString(text));
  }
  // Flags are written as 0 or 1, so board 1 with layout 4 from a remote request becomes
  // "SetMonitorLayout 1 4 1".
  bool SetMonitorLayout(int board, int layout, bool remote) override {
    return Record(QStringLiteral("SetMonitorLayout %1 %2 %3").arg(board).arg(layout).arg(int(remote)));
  }
  bool SetActiveChannel(int board, int channel, bool focus, bool remote) override {
    return Record(QStringLiteral("SetActiveChannel %1 %2 %3 %4")
                      .arg(board)
                      .arg(channel)
                      .arg(int(focus))
                      .arg(int(remote)));
  }
  // As the configuration setters do: the reference handed over is released.
  bool SetMonitorConfiguration(int board, MonitorConfig* config) override {
    // A null configuration is recorded as 0 and must not be released.
    if (config != nullptr) ReleaseTestRef(config);
    return Record(QStringLiteral("SetMonitorConfiguration %1 %2").arg(board).arg(int(config != nullptr)));
  }
  bool SetChannelConfiguration(int board, MonitorChannelConfig* config) override {
    if (config != nullptr) ReleaseTestRef(config);
    return Record(QStringLiteral("SetChannelConfiguration %1 %2").arg(board).arg(int(config != nullptr)));
  }
  // The tile is left out of this record and of those below, so the cases do not check which tile
  // the dispatch passes.
  void ClearAlertText(IVideoTile* /*tile*/) override { Record(QStringLiteral("ClearAlertText")); }
  bool SetVolume(int volume, bool fromUpnp) override {
    // Throws before recording, so a failed call leaves no line in calls.
    if (throwInSetVolume) throw std::runtime_error("volume");
    return Record(QStringLiteral("SetVolume %1 %2").arg(volume).arg(int(fromUpnp)));
  }
  bool StartStreaming(std::string udn, bool trigger, bool remote, IVideoTile* /*tile*/) override {
    return Record(QStringLiteral("StartStreaming %1 %2 %3")
                      .arg(QString::fromStdString(udn))
                      .arg(int(trigger))
                      .arg(int(remote)));
  }
  bool StopStreaming(IVideoTile* /*tile*/) override { return Record(QStringLiteral("StopStreaming")); }
  void RemoteUiFrameRev(IVideoTile* /*tile*/) override {
    if (onFrameRev) onFrameRev();
    Record(QStringLiteral("FrameRev"));
  }
  void RemoteUiFrameFwd(IVideoTile* /*tile*/) override { Record(QStringLiteral("FrameFwd")); }
  void RemoteUiSeek(IVideoTile* /*tile*/, QString time) override { Record(QStringLiteral("Seek ") + time); }
  // The speed is printed in its short form: 2.5 gives "Reverse 2.5", and in RemoteUiPlay 4.0 gives
  // "Play 4".
  void RemoteUiReverse(IVideoTile* /*tile*/, float speed) override {
    Record(QStringLiteral("Reverse %1").arg(double(speed)));
  }
  void RemoteUiPause(IVideoTile* /*tile*/) override { Record(QStringLiteral("Pause")); }
  void RemoteUiPlay(IVideoTile* /*tile*/, float speed) override {
    Record(QStringLiteral("Play %1").arg(double(speed)));
  }
  void RemoteUiSeekEvent(IVideoTile* /*tile*/, bool next) override {
    Record(QStringLiteral("SeekEvent %1").arg(int(next)));
  }
  void RemoteUiShiftZoom(IVideoTile* /*tile*/, QString x, QString y) override {
    Record(QStringLiteral("ShiftZoom %1 %2").arg(x, y));
  }
  void RemoteUiZoom(IVideoTile* /*tile*/, QString direction) override {
    Record(QStringLiteral("Zoom ") + direction);
  }
  bool ResetConfiguration(int board) override {
    return Record(QStringLiteral("ResetConfiguration %1").arg(board));
  }
  bool LiveButtonPressed() override { return Record(QStringLiteral("LiveButtonPressed")); }

 private:
  // Returns true so that the dispatch sees each operation succeed; a refusal in the cases
  // therefore comes from the dispatch itself.
  bool Record(const QString& call) {
    onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    calls.append(call);
    return true;
  }
};

/// Posts from a thread of its own while the GUI thread runs its loop; the poster's result.
ZT_REMOTEUI_RESULT PostFromThread(CDUIMainWindowPlugin& view, Event* event) {
  // result needs no atomic of its own: the poster writes it before done, and it is read after
  // join.
  std::atomic<bool> done{false};
  ZT_REMOTEUI_RESULT result = ZT_REMOTEUI_QUEUED;
  std::thread poster([&] {
    result = view.PostUpnpEvent(event);
    done = true;
  });
  // The events are handled while this wait runs the loop. Its 20 seconds leave room for a poster's
  // two waits of 2 seconds each, first for the earlier event and then for its own.
  EXPECT_TRUE(WaitFor([&] { return done.load(); }, 20000));
  poster.join();
  return result;
}

}  // namespace

// C linkage keeps the name unmangled and default visibility exports it, so code outside this
// binary can look it up by name.
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* question) {
  return g_answers.Get(question);
}

// Each case gets a fresh view, and with it a fresh processed flag. The devices-loaded flag belongs
// to the process and carries over from case to case.
class MainViewRemoteUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without an application nothing is initialised, and SetUp then skips each case.
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"));
    CUtility::SetRunningFlag();
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    g_sleeps = 0;
    g_realSleep = true;
    // The sleep hook is not part of the view, so TearDown has to set it back to null.
    mainview::SetRemoteUiSleepForTests(&CountingSleep);
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    mainview::SetRemoteUiSleepForTests(nullptr);
    // Events a case left queued run now, while m_view still exists; the fixture's members are
    // destroyed after TearDown.
    GuiTestHost::RunPostedEvents();
  }
  /// The view of a console whose device list is loaded (the case that wants it otherwise runs first
  /// in its process, as ctest runs each case alone).
  static void DevicesLoaded() { CUtility::SetDevicesLoadedFlag(); }

  RecordingView m_view;
};

TEST_F(MainViewRemoteUiTest, EachActionIsCarriedOutOnTheGuiThreadBeforeThePosterReturns) {
  DevicesLoaded();
  // The one grant of this case: remote-1 may watch cam-1. The connect rows with another user, with
  // no user, or with cam-2 each miss it and end as refused.
  SetAnswer(QStringLiteral("grant remote-1 ") + kLive + QStringLiteral(" uuid:cam-1"), 1);
  const struct {
    // A plain int, so that the table can also hold 24 and 1000, for which nothing is called but
    // the event still counts as handled.
    int action;
    std::function<void(Event*)> fill;
    const char* call;  // nullptr: nothing is called
    ZT_REMOTEUI_RESULT result;
  } kCases[] = {
      {Event::ZT_REMOTEUI_IDENTIFY, [](Event* e) { e->SetDisplayTx(QStringLiteral("Monitor \u00e9 1")); },
       "Identify 0 Monitor \u00e9 1", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SETMONITORLAYOUT, [](Event* e) { e->SetLayout(1, 4); }, "SetMonitorLayout 1 4 1",
       ZT_REMOTEUI_HANDLED},
      // The focus flag goes through as the event has it, whatever the board.
      {Event::ZT_REMOTEUI_SETACTIVECHANNEL, [](Event* e) { e->SetActiveChannel(1, 3, true); },
       "SetActiveChannel 1 3 1 1", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SETACTIVECHANNEL, [](Event* e) { e->SetActiveChannel(7, 2, false); },
       "SetActiveChannel 7 2 0 1", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SETMONITORCONFIG, [](Event* e) { e->SetMonitorConfig(1, NewTestMonitorConfig()); },
       "SetMonitorConfiguration 1 1", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SETCHANNELCONFIG, [](Event* e) { e->SetChannelConfig(0, NewTestChannelConfig()); },
       "SetChannelConfiguration 0 1", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_UPDATEOVERLAYS, nullptr, nullptr, ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_CLEARALERT, nullptr, "ClearAlertText", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SETVOLUME, [](Event* e) { e->SetVolume(35); }, "SetVolume 35 1",
       ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_CONNECT,
       [](Event* e) {
         e->SetDeviceUID(QStringLiteral("uuid:cam-1"));
         e->SetUserID(QStringLiteral("remote-1"));
       },
       "StartStreaming uuid:cam-1 0 1", ZT_REMOTEUI_HANDLED},
      // A requester without the live right on that camera, or without a user at all.
      {Event::ZT_REMOTEUI_CONNECT,
       [](Event* e) {
         e->SetDeviceUID(QStringLiteral("uuid:cam-1"));
         e->SetUserID(QStringLiteral("remote-2"));
       },
       nullptr, ZT_REMOTEUI_REFUSED},
      {Event::ZT_REMOTEUI_CONNECT, [](Event* e) { e->SetDeviceUID(QStringLiteral("uuid:cam-1")); }, nullptr,
       ZT_REMOTEUI_REFUSED},
      {Event::ZT_REMOTEUI_CONNECT,
       [](Event* e) {
         // The right user on the wrong camera: a live right on cam-1 does not extend to cam-2.
         e->SetDeviceUID(QStringLiteral("uuid:cam-2"));
         e->SetUserID(QStringLiteral("remote-1"));
       },
       nullptr, ZT_REMOTEUI_REFUSED},
      {Event::ZT_REMOTEUI_DISCONNECT, nullptr, "StopStreaming", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_FRAMEREV, nullptr, "FrameRev", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_FRAMEFWD, nullptr, "FrameFwd", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SEEK, [](Event* e) { e->SetSeekTime(QStringLiteral("2026-12-20T01:02:03")); },
       "Seek 2026-12-20T01:02:03", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_REVERSE, [](Event* e) { e->SetReverseSpeed(2.5F); }, "Reverse 2.5",
       ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_PAUSE, nullptr, "Pause", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_PLAY, [](Event* e) { e->SetPlaySpeed(4.0F); }, "Play 4", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SEEKEVENT, [](Event* e) { e->SetNextEventFlag(true); }, "SeekEvent 1",
       ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_SHIFTZOOM,
       [](Event* e) { e->SetShiftZoomDirection(QStringLiteral("-2"), QStringLiteral("3")); },
       "ShiftZoom -2 3", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_ZOOM, [](Event* e) { e->SetZoomDirection(QStringLiteral("-1")); }, "Zoom -1",
       ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_ALARM_ACK, [](Event* e) { e->SetAlarmKey(4); }, nullptr, ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_ALARM_SNOOZE, [](Event* e) { e->SetAlarmSnooze(60); }, nullptr,
       ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_RESETMONITORCONFIG, [](Event* e) { e->SetBoard(1); }, "ResetConfiguration 1",
       ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_CAMERAMENU, nullptr, "toolbar:EnterCameraMenu", ZT_REMOTEUI_HANDLED},
      {Event::ZT_REMOTEUI_RECALL, nullptr, "LiveButtonPressed", ZT_REMOTEUI_HANDLED},
      {24, nullptr, nullptr, ZT_REMOTEUI_HANDLED},
      {1000, nullptr, nullptr, ZT_REMOTEUI_HANDLED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    auto* event = new Event(static_cast<Event::ZT_REMOTEUI_ACTIONS>(c.action));
    // Rows without arguments have an empty function, and calling one would throw.
    if (c.fill) c.fill(event);
    // The poster returns after the handler has run, so the calls can be compared straight away
    // without another wait.
    EXPECT_EQ(PostFromThread(m_view, event), c.result);
    QStringList made = m_view.calls;
    // The camera menu goes to the toolbar rather than to a method of the view, so its report is
    // joined to the recorded calls before comparing.
    made.append(Only(GuiTestHost::TakeEvents(), "toolbar:"));
    m_view.calls.clear();
    EXPECT_EQ(made, c.call != nullptr ? QStringList{QString::fromUtf8(c.call)} : QStringList());
    // The flag must be set again after each action, refused and unknown ones included, or the next
    // poster would sit out its whole wait.
    EXPECT_TRUE(m_view.m_bEventProcessed.load());
  }
  EXPECT_TRUE(m_view.onGuiThread);
}

TEST_F(MainViewRemoteUiTest, APostFromTheGuiThreadReturnsAtOnceAndIsHandledByItsLoop) {
  DevicesLoaded();
  g_realSleep = false;
  auto* event = new Event(Event::ZT_REMOTEUI_SETVOLUME);
  event->SetVolume(20);
  // The GUI thread is the one that handles events, so waiting here would block the handling it
  // waits for. It is told QUEUED, no sleep is made, and the call appears once the loop runs.
  EXPECT_EQ(m_view.PostUpnpEvent(event), ZT_REMOTEUI_QUEUED);
  EXPECT_EQ(g_sleeps.load(), 0);
  EXPECT_TRUE(m_view.calls.isEmpty());
  EXPECT_TRUE(WaitFor([&] { return !m_view.calls.isEmpty(); }));
  EXPECT_EQ(m_view.calls, QStringList{QStringLiteral("SetVolume 20 1")});
  // A null event is answered at once with DROPPED.
  EXPECT_EQ(m_view.PostUpnpEvent(nullptr), ZT_REMOTEUI_DROPPED);
}

TEST_F(MainViewRemoteUiTest, EventsBeforeTheDevicesAreLoadedAreDroppedWithoutDelayingTheNext) {
  // The flag is set for the whole process and this file has no way to clear it, so the case can
  // run just when no earlier case has set it.
  if (CUtility::GetDevicesLoadedFlag())
    GTEST_SKIP() << "the devices of this process are loaded: run the case alone";
  MonitorConfig* config = NewTestMonitorConfig();
  // The test's own reference keeps the configuration alive after the event is gone, so that its
  // count can still be read.
  AddTestRef(config);
  auto* first = new Event(Event::ZT_REMOTEUI_SETMONITORCONFIG);
  first->SetMonitorConfig(0, config);
  EXPECT_EQ(PostFromThread(m_view, first), ZT_REMOTEUI_DROPPED);
  // The dropped event gave its reference back: the test's is the last.
  EXPECT_EQ(ReleaseTestRef(config), 0);
  // A poster that had to wait for an earlier event would spend 200 polls on that alone. Staying
  // under 100 shows that the dropped event did set the processed flag.
  const int afterFirst = g_sleeps.load();
  auto* second = new Event(Event::ZT_REMOTEUI_SETVOLUME);
  EXPECT_EQ(PostFromThread(m_view, second), ZT_REMOTEUI_DROPPED);
  // The second poster found the flag set at once: its only polls are those for its own event.
  EXPECT_LT(g_sleeps.load() - afterFirst, 100);
  EXPECT_TRUE(m_view.calls.isEmpty());
  EXPECT_TRUE(m_view.m_bEventProcessed.load());
}

TEST_F(MainViewRemoteUiTest, AHandlerThatThrowsStillReleasesItsPosterAndTheNext) {
  DevicesLoaded();
  m_view.throwInSetVolume = true;
  auto* event = new Event(Event::ZT_REMOTEUI_SETVOLUME);
  // The exception ends in the dispatch, and the poster learns of it as DROPPED instead of waiting
  // until its time runs out.
  EXPECT_EQ(PostFromThread(m_view, event), ZT_REMOTEUI_DROPPED);
  EXPECT_TRUE(m_view.m_bEventProcessed.load());
  m_view.throwInSetVolume = false;
  const int before = g_sleeps.load();
  auto* next = new Event(Event::ZT_REMOTEUI_SETVOLUME);
  next->SetVolume(5);
  EXPECT_EQ(PostFromThread(m_view, next), ZT_REMOTEUI_HANDLED);
  // Fewer than 100 polls again: the throwing handler did not leave the next poster a full wait of
  // 200.
  EXPECT_LT(g_sleeps.load() - before, 100);
  EXPECT_EQ(m_view.calls, QStringList{QStringLiteral("SetVolume 5 1")});
}

TEST_F(MainViewRemoteUiTest, AnEventOfTheGuiThreadHandledMeanwhileDoesNotAnswerForAWaitingPoster) {
  DevicesLoaded();
  // Queued first and not handled until the loop runs. Its volume was not set, which gives the
  // "SetVolume 0 1" expected at the end.
  EXPECT_EQ(m_view.PostUpnpEvent(new Event(Event::ZT_REMOTEUI_SETVOLUME)), ZT_REMOTEUI_QUEUED);
  std::atomic<bool> posterDone{false};
  bool doneDuringHandler = false;
  // Runs on the GUI thread inside the poster's own event. If the end of the volume event had
  // released the poster, it would return within this second and doneDuringHandler would become
  // true.
  m_view.onFrameRev = [&] {
    // Time for a poster that was answered too early to return.
    QDeadlineTimer deadline(1000);
    while (!posterDone && !deadline.hasExpired()) QThread::msleep(5);
    doneDuringHandler = posterDone;
  };
  ZT_REMOTEUI_RESULT result = ZT_REMOTEUI_QUEUED;
  std::thread poster([&] {
    result = m_view.PostUpnpEvent(new Event(Event::ZT_REMOTEUI_FRAMEREV));
    posterDone = true;
  });
  // The loop runs once the poster waits for its own event, so that the earlier event is handled
  // while it does.
  QDeadlineTimer deadline(20000);
  while (g_sleeps.load() == 0 && !deadline.hasExpired()) QThread::msleep(1);
  // The loop starts here and handles the volume event, then the frame-back event, while the poster
  // is waiting.
  EXPECT_TRUE(WaitFor([&] { return posterDone.load(); }, 20000));
  poster.join();
  EXPECT_EQ(result, ZT_REMOTEUI_HANDLED);
  EXPECT_FALSE(doneDuringHandler);
  EXPECT_EQ(m_view.calls, (QStringList{QStringLiteral("SetVolume 0 1"), QStringLiteral("FrameRev")}));
}

TEST_F(MainViewRemoteUiTest, EachWaitEndsAfterTwoHundredPollsOfTenMilliseconds) {
  DevicesLoaded();
  g_realSleep = false;
  // The GUI thread runs no loop: the poster's own wait runs out.
  ZT_REMOTEUI_RESULT result = ZT_REMOTEUI_HANDLED;
  // Joining at once keeps the GUI thread out of its loop, so nobody handles the event and the wait
  // must run to its end: 200 polls of 10 ms, or 2 seconds.
  std::thread([&] { result = m_view.PostUpnpEvent(new Event(Event::ZT_REMOTEUI_FRAMEFWD)); }).join();
  EXPECT_EQ(result, ZT_REMOTEUI_TIMED_OUT);
  EXPECT_EQ(g_sleeps.load(), 200);
  EXPECT_EQ(g_lastSleepMs.load(), 10);
  // The next poster waits as long for the first event, then as long for its own.
  std::thread([&] { result = m_view.PostUpnpEvent(new Event(Event::ZT_REMOTEUI_FRAMEREV)); }).join();
  EXPECT_EQ(result, ZT_REMOTEUI_TIMED_OUT);
  // 200 polls from the first poster, then 200 for the first event and 200 for its own from the
  // second, make 600.
  EXPECT_EQ(g_sleeps.load(), 600);
  EXPECT_FALSE(m_view.m_bEventProcessed.load());
  // Both are handled once the loop runs, in order.
  GuiTestHost::RunPostedEvents();
  // A time-out does not cancel the event. It stays queued and is still carried out later, so a
  // poster must not read TIMED_OUT as not done.
  EXPECT_EQ(m_view.calls, (QStringList{QStringLiteral("FrameFwd"), QStringLiteral("FrameRev")}));
  EXPECT_TRUE(m_view.m_bEventProcessed.load());
}

TEST_F(MainViewRemoteUiTest, IdentifyShowsTheOverlayOnAPresentBoardOnceUntilTenTicksTakeItDown) {
  // With one local monitor, board 0 is the only one present; 1 and -1 are refused and no overlay
  // is reported.
  m_view.m_nNumLocalMonitors = 1;
  auto identify = [&](int board, const char* text) {
    // The qualified call goes past the recording override to the real Identify.
    return m_view.CDUIMainWindowPlugin::Identify(board, std::string(text));
  };
  EXPECT_FALSE(identify(1, "Second"));
  EXPECT_FALSE(identify(-1, "None"));
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
  // The main window's lock held on another thread: refused without waiting.
  {
    // held makes sure the other thread has the lock before identify is tried, and release keeps it
    // there until the attempt is over.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
      m_view.m_mainWindowMutex.lock();
      held = true;
      while (!release) QThread::msleep(1);
      m_view.m_mainWindowMutex.unlock();
    });
    while (!held) QThread::msleep(1);
    // A waiting identify would hang here, since the holder lets go after this call has returned.
    EXPECT_FALSE(identify(0, "Busy"));
    release = true;
    holder.join();
  }
  EXPECT_TRUE(identify(0, "Monitor \xc3\xa9"));
  // The text reached the overlay decoded as UTF-8; the host's log keeps each byte of the fake's
  // UTF-8 report as one character.
  EXPECT_EQ(GuiTestHost::TakeEvents(),
            QStringList{QString::fromLatin1("identify:ShowDlg 0 Monitor \xc3\xa9")});
  // Reads 1 while the overlay is up and 0 once it is down. A second identify in between is refused
  // and leaves the shown text alone.
  EXPECT_EQ(m_view.m_nIdentifyMonitor, 1);
  EXPECT_FALSE(identify(0, "Again"));
  for (int tick = 1; tick <= 10; ++tick) {
    SCOPED_TRACE(tick);
    // The tick is made by hand with the light timer's id and given straight to timerEvent, so ten
    // ticks take no real time. Ticks 1 to 9 report nothing, and the tenth hides the overlay.
    QTimerEvent e(m_view.m_nLightTimer);
    m_view.timerEvent(&e);
    const QStringList events = Only(GuiTestHost::TakeEvents(), "identify:");
    EXPECT_EQ(events, tick < 10 ? QStringList() : QStringList{QStringLiteral("identify:HideDlg 0")});
  }
  EXPECT_EQ(m_view.m_nIdentifyMonitor, 0);
  // The dialog pointer is cleared along with the count, and after that the same board can be
  // identified again.
  EXPECT_EQ(m_view.m_MonitorIdentifyInfo[0].pMonitorIdDlg, nullptr);
  EXPECT_TRUE(identify(0, "Later"));
}
