// ConsoleRoadSearchTest.cpp: the console road through the search dialog, its pickers, the quick search dock
// and the played results.
#include "ConsoleRoad.h"

namespace road {
namespace {

// The toolbar's search page opens the search dialog over the console; the console keyboard's menu key
// searches every camera of the installation's recorders, the list fills and the information bar
// gives the summary; F4 closes the dialog.
TEST_F(ConsoleRoadTest, TheToolbarOpensTheSearchDialogWhoseMenuKeySearchesTheRecorders) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  // F3 goes to the toolbar's search page, whose F2 is the search dialog.
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  Snapshot("search-01-toolbar-search-page");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Search Recorded Video"); }, 20)) << "no search dialog";
  const XWin dialog = m_x.FindTitled("Search Recorded Video");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the dialog has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("search_dialog");
  ASSERT_TRUE(m_x.Press("m"));
  std::string bar;
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return bar.find("were found") != std::string::npos || bar.find("was found") != std::string::npos;
      },
      60))
      << bar;
  PollUntil([] { return false; }, 1);
  Snapshot("search-02-results");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The search dialog over two recorders: the installation's own and a second that records the
// fourth camera, with recordings of several types.
class SearchRoadTest : public ConsoleRoadTest {
 protected:
  static constexpr const char* kSecondRecorder = "Recorder 2";
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    siminstall::PlannedDevice recorder;
    recorder.kind = siminstall::PlannedDevice::Kind::Recorder;
    recorder.name = kSecondRecorder;
    recorder.records = {"Camera 4"};
    const char* const types[] = {"TimedRecord", "MotionRecord", "AlarmRecord", "ManualRecord", "MarkRecord"};
    for (int i = 0; i < 5; ++i) {
      siminstall::PlannedRecording r;
      r.camera = "Camera 4";
      r.start = "-" + std::to_string(60000 - i * 9000);
      r.end = "-" + std::to_string(59000 - i * 9000);
      r.type = types[i];
      r.priority = i == 2 ? 4 : 2;
      recorder.recordings.push_back(r);
    }
    devices->push_back(recorder);
  }
  // Names and UDNs of the installation's devices, for a failure's message.
  std::string DeviceTable() {
    std::string table;
    for (const auto& device : m_installation.Devices()) table += "\n  " + device.plan.name + " " + device.udn;
    return table;
  }
  std::size_t RecorderNamed(const std::string& name) {
    for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
      if (m_installation.Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::Recorder &&
          m_installation.Devices()[i].plan.name == name)
        return i;
    return m_installation.Devices().size();
  }
  // The toolbar's search page, then its F2: the dialog shown with the keyboard.
  void OpenSearchDialog() {
    ASSERT_NO_FATAL_FAILURE(CallSearchDialogUp());
    PollUntil([] { return false; }, 1);
  }
  // The count of the information bar's summary "N recordings were found."; -1 without one.
  static int FoundIn(const std::string& bar) {
    const std::size_t at = bar.find(" recordings were found.");
    if (at == std::string::npos) return -1;
    std::size_t digits = at;
    while (digits > 0 && bar[digits - 1] >= '0' && bar[digits - 1] <= '9') --digits;
    return digits == at ? -1 : std::stoi(bar.substr(digits, at - digits));
  }
  // The menu key's search, until the information bar gives a summary other than `before`.
  std::string SearchWithTheMenuKey(GuiTestHost::ControlClient& control, const std::string& before) {
    EXPECT_TRUE(m_x.Press("m"));
    std::string bar;
    EXPECT_TRUE(PollUntil(
        [&] {
          bar = control.Ask("infobar");
          return bar != before && bar.find("found") != std::string::npos;
        },
        60))
        << bar;
    return bar;
  }
};

// With every camera and every type, each recorder is asked once for all its recordings, with no
// camera and no priority named. A recorder that fails counts as finished: the list holds what the
// other answered; once it answers again, both are asked anew.
TEST_F(SearchRoadTest, EachRecorderIsAskedOnceAndAFailedOneCountsAsFinished) {
  const std::size_t first = RecorderNamed("Recorder");
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(first, m_installation.Devices().size());
  ASSERT_LT(second, m_installation.Devices().size());
  ASSERT_EQ(m_installation.Control(first, "query-fault 501"), "ok");
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-fanout-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const std::string failed = SearchWithTheMenuKey(control, "");
  EXPECT_EQ(FoundIn(failed), 5) << failed;
  Snapshot("search-fanout-01-one-recorder-failed");
  EXPECT_EQ(m_installation.Control(first, "asked?"), "asked 1 *,AllRecord,5");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 1 *,AllRecord,5");

  ASSERT_EQ(m_installation.Control(first, "query-fault 0"), "ok");
  const std::string both = SearchWithTheMenuKey(control, failed);
  EXPECT_GT(FoundIn(both), 5) << both;
  Snapshot("search-fanout-02-both-recorders");
  EXPECT_EQ(m_installation.Control(first, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The pickers, modal over the dialog, driven by the console keyboard alone: the joystick reaches
// each picker's button and keypad Enter opens it; in the picker jog, + and - move along the rows,
// keypad Enter ticks or unticks the current one and F3 takes the choice. Each recorder is then
// asked once per ticked type for the one chosen camera, every query for locked video only. The
// queries go out at once on the control point's threads, so a recorder may hear them in any order.
TEST_F(SearchRoadTest, ThePickersRunFromTheConsoleKeyboardAndTheSearchAsksForWhatWasTicked) {
  const std::size_t first = RecorderNamed("Recorder");
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(first, m_installation.Devices().size());
  ASSERT_LT(second, m_installation.Devices().size());
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-pickers-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  // The console keyboard's keys as its driver posts them: Qt's key codes, from the keyboard.
  const auto key = [&](const char* code) { return control.Ask(std::string("key ") + code + " 527") == "ok"; };
  const char* const kEnter = "0x01000005";
  const char* const kF3 = "0x01000032";
  const char* const kPlus = "0x2b";
  const char* const kMinus = "0x2d";
  const auto settle = [] { PollUntil([] { return false; }, 0.5); };

  // The dialog gives the search button the keyboard; the types button is above it, to the right.
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key(kEnter));
  ASSERT_TRUE(PollUntil([&] { return Shown("Record Types"); }, 10)) << "keypad Enter opened no type picker";
  EXPECT_FALSE(Shown("Search Recorded Video")) << "the dialog stays over its picker";
  settle();
  // Every type but locked comes ticked: locked (row 0) goes on, continuous (1), alarm (3) and then
  // motion (2) off.
  ASSERT_TRUE(key(kEnter));
  settle();
  ASSERT_EQ(control.Ask("axis jog 1 527"), "ok");
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  ASSERT_TRUE(key(kMinus));
  settle();
  ASSERT_TRUE(key(kMinus));
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  ASSERT_TRUE(key(kPlus));
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  Snapshot("search-pickers-01-types-ticked");
  ASSERT_TRUE(key(kF3));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Record Types") && Shown("Search Recorded Video"); }, 10))
      << "F3 did not take the types back to the dialog";
  const XWin dialog = m_x.FindTitled("Search Recorded Video");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20));
  settle();

  // The cameras button is above the types button; the first camera of the picker is chosen.
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key(kEnter));
  ASSERT_TRUE(PollUntil([&] { return Shown("Cameras"); }, 10)) << "keypad Enter opened no camera picker";
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  Snapshot("search-pickers-02-camera-chosen");
  ASSERT_TRUE(key(kF3));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Cameras") && Shown("Search Recorded Video"); }, 10))
      << "F3 did not take the camera back to the dialog";
  ASSERT_TRUE(
      PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Search Recorded Video").id; }, 20));
  settle();

  SearchWithTheMenuKey(control, "");
  Snapshot("search-pickers-03-results");
  std::string camera;
  for (const std::size_t recorder : {first, second}) {
    std::istringstream asked(m_installation.Control(recorder, "asked?"));
    std::string word;
    asked >> word;
    EXPECT_EQ(word, "asked");
    asked >> word;
    EXPECT_EQ(word, "3") << "recorder " << recorder;
    std::vector<std::string> queries;
    while (asked >> word) queries.push_back(word);
    ASSERT_EQ(queries.size(), 3U);
    const std::string chosen = queries[0].substr(0, queries[0].find(','));
    if (camera.empty()) camera = chosen;
    EXPECT_EQ(chosen, camera) << "the recorders were asked for different cameras";
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, (std::vector<std::string>{camera + ",AnalyticRecord,4", camera + ",ManualRecord,4",
                                                 camera + ",MarkRecord,4"}));
  }
  const auto& devices = m_installation.Devices();
  EXPECT_TRUE(std::any_of(devices.begin(), devices.end(),
                          [&](const simtest::Device& d) {
                            return d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.udn == camera;
                          }))
      << camera << " is no camera of the installation";
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The quick search in the main window's dock, shown from the start below the workspace. A camera
// number typed into its box shows the camera of that number and asks the recorders for its
// recordings: 2 is Camera 2's, which the installation's recorder keeps, and 0 is Camera 4's, which
// has no number of the operator's and whose recordings Recorder 2 keeps. Play, clicked, puts the
// recording under the slider into the current tile from the recorder that keeps it, with its start
// in the stream session, to the second; the export button hands the recording to the export
// manager, with no message of a missing recording.
TEST_F(SearchRoadTest, TheQuickSearchDockShowsACamerasRecordingsAndPlaysTheOneUnderTheSlider) {
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-quick-search-console.log", {"GUIENGINE_CONTROL=" + socket}));
  AwaitPictures("quick-search-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const std::string before = m_installation.Control(recorder, "asked?");
  int x = 0;
  int y = 0;
  std::string camera2;
  for (const simtest::Device& d : m_installation.Devices())
    if (d.plan.name == "Camera 2") camera2 = d.udn;
  ASSERT_FALSE(camera2.empty());
  ASSERT_TRUE(WidgetCentre(control, "cameraNumQS", &x, &y));
  m_x.Click(x, y);
  // The box holds the current tile's camera number: typed over whole.
  const auto typeNumber = [&](const char* number) { return m_x.Press("a", true) && m_x.Type(number); };
  const auto shows = [&](const std::string& camera) {
    std::string shown;
    EXPECT_TRUE(PollUntil(
        [&] {
          shown = control.Ask("text CameraLabel");
          return shown == camera;
        },
        10))
        << "the box shows " << shown << ", not " << camera;
  };
  ASSERT_TRUE(typeNumber("2"));
  std::string asked;
  EXPECT_TRUE(PollUntil(
      [&] {
        asked = m_installation.Control(recorder, "asked?");
        return asked != before && asked.find(camera2) != std::string::npos;
      },
      30))
      << "the recorder was not asked for Camera 2 (" << camera2 << "): " << asked;
  shows("Camera 2");
  ASSERT_TRUE(typeNumber("0"));
  shows("Camera 4");
  PollUntil([] { return false; }, 2);
  EXPECT_TRUE(m_xvfb.Snapshot(Png("quick_search.png")));

  const std::size_t holder = RecorderNamed(kSecondRecorder);
  ASSERT_LT(holder, m_installation.Devices().size());
  const std::string recorderUdn = m_installation.Devices()[holder].udn;

  ASSERT_TRUE(WidgetCentre(control, "BtnPlay", &x, &y));
  m_x.Click(x, y);
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, recorderUdn.size() + 1, recorderUdn + " ") == 0;
      },
      20))
      << tile << " is not played from " << kSecondRecorder << DeviceTable();
  const std::string start =
      tile.size() > recorderUdn.size() ? tile.substr(recorderUdn.size() + 1) : std::string();
  EXPECT_TRUE(std::regex_match(start, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?)"))) << start;
  Snapshot("quick-search-02-played");

  ASSERT_TRUE(WidgetCentre(control, "BtnExportMgr", &x, &y));
  m_x.Click(x, y);
  PollUntil([] { return false; }, 2);
  EXPECT_FALSE(Shown("Ostrel")) << "no recording at the slider";
  Snapshot("quick-search-03-exported");
  CloseConsole();
}

// Where the dock's timeline draws a record type: the leftmost and rightmost x of its colour in
// `graph` of the picture `png`; false when the colour is nowhere there.
bool ColourSpan(const std::string& png, const Area& graph, const QColor& colour, int* left, int* right) {
  QImage image;
  if (!image.load(QString::fromStdString(png))) return false;
  *left = -1;
  *right = -1;
  for (int x = graph.x; x < graph.x + graph.width && x < image.width(); ++x)
    for (int y = graph.y + 34; y < graph.y + graph.height && y < image.height(); ++y)
      if (image.pixelColor(x, y) == colour) {
        if (*left < 0) *left = x;
        *right = x;
        break;
      }
  return *left >= 0;
}

// Camera 1's day in the dock across the screen, wider than 1000 pixels: the alarm (red) of two hours
// ago, the manual stretch (blue) of an hour and a half ago and the last hour's continuous video
// (green) are drawn apart, each left of the next, and two clicks of Zoom in spread them further.
TEST_F(ConsoleRoadTest, TheDocksTimelineDrawsCameraOnesDayAtItsTimesAtTwoZooms) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-timeline-day-console.log"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(ClickWidget(control, "cameraNumQS"));
  ASSERT_TRUE(m_x.Press("a", true) && m_x.Type("1"));
  ASSERT_TRUE(PollUntil([&] { return control.Ask("text CameraLabel") == "Camera 1"; }, 10))
      << "the dock shows " << control.Ask("text CameraLabel");
  Area graph;
  ASSERT_TRUE(WidgetArea(control, "ZtSearchDisplay", &graph));
  ASSERT_GT(graph.width, 1000);
  const QColor alarm(220, 20, 60);
  const QColor manual(30, 144, 255);
  const QColor continuous(46, 139, 87);
  struct Spans {
    int alarmLeft = -1, alarmRight = -1, manualLeft = -1, manualRight = -1, lastLeft = -1, lastRight = -1;
  };
  const auto drawnApart = [&](const std::string& step, Spans* spans) {
    const std::string png = Png("road-" + step + ".png");
    const bool found = PollUntil(
        [&] {
          return m_xvfb.Snapshot(png) &&
                 ColourSpan(png, graph, alarm, &spans->alarmLeft, &spans->alarmRight) &&
                 ColourSpan(png, graph, manual, &spans->manualLeft, &spans->manualRight) &&
                 ColourSpan(png, graph, continuous, &spans->lastLeft, &spans->lastRight) &&
                 spans->alarmRight < spans->manualLeft && spans->manualRight < spans->lastRight;
        },
        20);
    EXPECT_TRUE(found) << step << ": the alarm at x " << spans->alarmLeft << " to " << spans->alarmRight
                       << ", the manual recording at " << spans->manualLeft << " to " << spans->manualRight
                       << ", continuous video to " << spans->lastRight;
    return found;
  };
  Spans coarse;
  ASSERT_TRUE(drawnApart("timeline-day-01-results", &coarse));
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "BtnZoomIn", &x, &y));
  m_x.Click(x, y);
  PollUntil([] { return false; }, 0.5);
  m_x.Click(x, y);
  Spans fine;
  ASSERT_TRUE(drawnApart("timeline-day-02-zoomed-in", &fine));
  EXPECT_GT(fine.lastRight - fine.alarmLeft, coarse.lastRight - coarse.alarmLeft + 20)
      << "zoomed in, two hours take more room";
  CloseConsole();
}

// Above 1,000 results: Recorder 2 holds 1,100 more recordings of Camera 4. The search stops paging
// once the list holds more than 999, sends the recorder its closing query and shows the limit box
// over the dialog; the list keeps what came and the information bar sums it up.
class SearchLimitRoadTest : public SearchRoadTest {
 protected:
  static constexpr int kMore = 1100;
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    SearchRoadTest::PlanMoreDevices(devices);
    for (int i = 0; i < kMore; ++i) {
      siminstall::PlannedRecording r;
      r.camera = "Camera 4";
      r.start = "-" + std::to_string(40000 - i * 30);
      r.end = "-" + std::to_string(40000 - i * 30 - 20);
      r.type = "TimedRecord";
      devices->back().recordings.push_back(r);
    }
  }
};

TEST_F(SearchLimitRoadTest, AboveTheLimitTheRecorderIsToldToCloseAndTheLimitBoxShows) {
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(second, m_installation.Devices().size());
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-limit-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const NewMessageBox box(m_x, true);
  ASSERT_TRUE(m_x.Press("m"));
  const bool shown = PollUntil([&] { return box() != 0; }, 120);
  Snapshot("search-limit-01-box");
  ASSERT_TRUE(shown) << "no limit box";
  // The last query Recorder 2 heard asked for the entry after its last: the closing query.
  std::istringstream heard(m_installation.Control(second, "queries?"));
  std::string word;
  std::string last;
  heard >> word >> word;
  while (heard >> word) last = word;
  const std::string total = std::to_string(kMore + 5);
  EXPECT_EQ(last, total + "/" + total);
  // Its one button, OK, is the console keyboard's F3.
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20)) << "the box has no keyboard";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return box() == 0; }, 10)) << "F3 left the limit box open";
  std::string bar;
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return FoundIn(bar) > 999;
      },
      30))
      << bar;
  EXPECT_LT(FoundIn(bar), kMore + 5 + 20) << bar;
  Snapshot("search-limit-02-list");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The type picker's changes take effect at once: continuous video unticked and taken with F3 makes
// the types a custom choice; motion unticked the next time and left with F4 stays unticked. Each
// recorder is then asked once for each of the four other types, of every camera.
TEST_F(SearchRoadTest, F4LeavesTheTypePickerKeepingWhatWasUnticked) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-cancel-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const auto key = [&](const char* code) { return control.Ask(std::string("key ") + code + " 527") == "ok"; };
  const auto settle = [] { PollUntil([] { return false; }, 0.5); };
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key("0x01000005"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Record Types"); }, 10)) << "keypad Enter opened no type picker";
  settle();
  ASSERT_EQ(control.Ask("axis jog 1 527"), "ok");
  settle();
  ASSERT_TRUE(key("0x01000005"));
  settle();
  Snapshot("search-cancel-01-continuous-unticked");
  const auto backInTheDialog = [&] {
    return PollUntil([&] { return !Shown("Record Types") && Shown("Search Recorded Video"); }, 10) &&
           PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Search Recorded Video").id; }, 20);
  };
  ASSERT_TRUE(key("0x01000032"));
  ASSERT_TRUE(backInTheDialog()) << "F3 did not take the types back to the dialog";
  settle();
  // The dialog gives the search button the keyboard again.
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key("0x01000005"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Record Types"); }, 10)) << "keypad Enter opened no type picker";
  settle();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(control.Ask("axis jog 1 527"), "ok");
    settle();
  }
  ASSERT_TRUE(key("0x01000005"));
  settle();
  Snapshot("search-cancel-02-motion-unticked");
  ASSERT_TRUE(key("0x01000033"));
  ASSERT_TRUE(backInTheDialog()) << "F4 did not take the picker away";
  settle();

  SearchWithTheMenuKey(control, "");
  Snapshot("search-cancel-03-results");
  for (const char* name : {"Recorder", kSecondRecorder}) {
    const std::size_t recorder = RecorderNamed(name);
    ASSERT_LT(recorder, m_installation.Devices().size());
    std::istringstream asked(m_installation.Control(recorder, "asked?"));
    std::string word;
    asked >> word >> word;
    EXPECT_EQ(word, "4") << name;
    std::vector<std::string> queries;
    while (asked >> word) queries.push_back(word);
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, (std::vector<std::string>{"*,AlarmRecord,5", "*,AnalyticRecord,5", "*,ManualRecord,5",
                                                 "*,MarkRecord,5"}))
        << name;
  }
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// An operator whose role may search every camera but Camera 2 and Camera 4: the picker does not
// offer them and their recordings never reach the list, while each recorder is still asked for all
// it holds. With the default recorder failing, Recorder 2's five recordings of Camera 4 are all
// dropped; once it answers, only those of Cameras 1 and 3 are listed.
class SearchRightRoadTest : public SearchRoadTest {
 protected:
  static constexpr const char* kUser = "searchop";
  // The installation's seed writes roles and permissions beside the running system manager; the
  // store keeps only a password's derivation, so the operator takes the administrator's.
  bool AddSearchOperator(const std::vector<std::string>& refused) {
    std::string terms;
    std::string operands;
    for (std::size_t i = 0; i < refused.size(); ++i) {
      terms +=
          "<term><tpTerm><name>SYS_PERM_DeviceUdn</name><value>" + refused[i] + "</value></tpTerm></term>";
      operands += "<term>" + std::to_string(i + 1) + "</term>";
    }
    // NOT (any refused camera): holds without a camera too, as the toolbar asks before offering
    // the search at all.
    const std::string expression =
        "<attrExpr><terms>" + terms + "</terms><ops><op><type>1</type><terms>" + operands +
        "</terms></op><op><type>3</type><terms><term>-1</term></terms></op></ops></attrExpr>";
    const std::string sql =
        "INSERT INTO users(name, max_logins) VALUES('" + std::string(kUser) +
        "', 0);"
        "INSERT INTO passwords(user_id, type, salt, hash, cost) SELECT u.id, p.type, p.salt, p.hash, p.cost"
        " FROM users u, passwords p JOIN users a ON a.id = p.user_id WHERE u.name = '" +
        kUser +
        "' AND a.name = 'admin';"
        "INSERT INTO roles(name, priority) VALUES('Camera searchers', 20);"
        "INSERT INTO role_users(role_id, user_id) SELECT r.id, u.id FROM roles r, users u"
        " WHERE r.name = 'Camera searchers' AND u.name = '" +
        kUser +
        "';"
        "INSERT OR IGNORE INTO perm_tokens(name) VALUES('urn:schemas-varno-com#action#Camera#VideoOutput#"
        "SearchPlayback');"
        "INSERT INTO token_sets(name) VALUES('Camera search');"
        "INSERT INTO token_set_members(set_id, token_id) SELECT s.id, t.id FROM token_sets s, perm_tokens t"
        " WHERE s.name = 'Camera search' AND"
        " t.name = 'urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback';"
        "INSERT INTO perms(role_id, token_set_id, expression, priority) SELECT r.id, s.id, '" +
        expression +
        "', 20 FROM roles r, token_sets s WHERE r.name = 'Camera searchers' AND s.name = 'Camera search';"
        "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PermSeq', '1') ON CONFLICT(name)"
        " DO UPDATE SET value = CAST(value AS INTEGER) + 1;";
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(Store().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (done) {
      sqlite3_busy_timeout(db, 10000);
      char* error = nullptr;
      done = sqlite3_exec(db, ("BEGIN;" + sql + "COMMIT;").c_str(), nullptr, nullptr, &error) == SQLITE_OK;
      if (!done) ADD_FAILURE() << (error != nullptr ? error : "no error text");
      sqlite3_free(error);
    }
    sqlite3_close(db);
    return done;
  }
  std::string CameraUdn(const std::string& name) {
    for (const simtest::Device& d : m_installation.Devices())
      if (d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.plan.name == name) return d.udn;
    return std::string();
  }
};

TEST_F(SearchRightRoadTest, ACameraTheOperatorMayNotSearchIsNotOfferedAndItsRecordingsAreDropped) {
  const std::size_t first = RecorderNamed("Recorder");
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(first, m_installation.Devices().size());
  ASSERT_LT(second, m_installation.Devices().size());
  const std::string camera2 = CameraUdn("Camera 2");
  const std::string camera4 = CameraUdn("Camera 4");
  ASSERT_FALSE(camera2.empty());
  ASSERT_FALSE(camera4.empty());
  ASSERT_TRUE(AddSearchOperator({camera2, camera4}));
  ASSERT_EQ(m_installation.Control(first, "query-fault 501"), "ok");
  const std::string socket = m_runtime.Path("control");
  ASSERT_TRUE(StartConsole("road-search-right-console.log", {"GUIENGINE_CONTROL=" + socket}));
  ASSERT_NO_FATAL_FAILURE(LogInAs(kUser, m_installation.AdminPassword()));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());

  // The picker lists Camera 1 and Camera 3 alone.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "CameraSelectionButton", &x, &y)) << "no cameras button";
  m_x.Click(x, y);
  ASSERT_TRUE(PollUntil([&] { return Shown("Cameras"); }, 10)) << "the click opened no camera picker";
  PollUntil([] { return false; }, 1);
  Snapshot("search-right-01-cameras-offered");
  ASSERT_EQ(control.Ask("key 0x01000033 527"), "ok");
  ASSERT_TRUE(PollUntil([&] { return !Shown("Cameras") && Shown("Search Recorded Video"); }, 10))
      << "F4 did not take the picker back to the dialog";
  ASSERT_TRUE(
      PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Search Recorded Video").id; }, 20));

  // Recorder 2 is asked for everything and answers with Camera 4's five recordings: none is listed.
  const std::string none = SearchWithTheMenuKey(control, "");
  EXPECT_NE(none.find("No recorded video was found."), std::string::npos) << none;
  Snapshot("search-right-02-camera-4-dropped");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 1 *,AllRecord,5");

  // Of the default recorder's last day, Camera 1's six recordings and Camera 3's two; Camera 2's
  // three stay out.
  ASSERT_EQ(m_installation.Control(first, "query-fault 0"), "ok");
  const std::string some = SearchWithTheMenuKey(control, none);
  EXPECT_EQ(FoundIn(some), 8) << some;
  Snapshot("search-right-03-cameras-1-and-3");
  EXPECT_EQ(m_installation.Control(first, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// Search results
// The toolbar's search dialog lists what both recorders hold, newest first; the third row (Camera
// 1's manual recording of an hour and a half ago, on the installation's recorder), clicked, is
// played, locked, unlocked and exported with the dialog's buttons. Play puts that recording into
// the current tile. Lock reaches the recorder, and the row turns locked, as the lock button's label
// shows, only once the recorder took it: refused the first time, nothing changes; a search for locked
// video then finds it beside the three recordings the installation holds locked, and after Unlock
// the three alone. Export hands the current row to the export video dialog.
TEST_F(SearchRoadTest, TheResultsArePlayedLockedUnlockedAndExportedFromTheSearchDialog) {
  // The list's rows as the console draws them: a header above, the console's line height each.
  constexpr int kHeader = 23;
  constexpr int kRow = 19;
  constexpr int kAge = 5400;
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-results-console.log"));
  AwaitPictures("search-results-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const std::string all = SearchWithTheMenuKey(control, "");
  EXPECT_EQ(FoundIn(all), 16) << all;
  std::istringstream list(control.Ask("where customSearchList"));
  Area rows;
  ASSERT_TRUE(list >> rows.x >> rows.y >> rows.width >> rows.height) << "no result list";
  m_x.Click(rows.x + 60, rows.y + kHeader + 2 * kRow + kRow / 2);
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-02-third-row");

  const auto click = [&](const char* name) {
    int x = 0;
    int y = 0;
    if (!WidgetCentre(control, name, &x, &y)) return false;
    m_x.Click(x, y);
    return true;
  };
  ASSERT_TRUE(click("btnPlay"));
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, m_installation.Devices()[recorder].udn.size() + 1,
                            m_installation.Devices()[recorder].udn + " ") == 0;
      },
      20))
      << tile;
  // The tile plays from the row's start, in the recorder's UTC text.
  std::tm start{};
  const std::string text = tile.substr(tile.find(' ') + 1);
  ASSERT_NE(::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &start), nullptr) << tile;
  const long long age = static_cast<long long>(std::time(nullptr)) - static_cast<long long>(::timegm(&start));
  EXPECT_GE(age, kAge) << tile;
  EXPECT_LE(age, kAge + 300) << tile << ": not the third row's recording";
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-03-played");

  // "Lock" becomes "Unlock" once the row is locked: its label has more text.
  std::istringstream at(control.Ask("where lockLabel"));
  Area label;
  ASSERT_TRUE(at >> label.x >> label.y >> label.width >> label.height) << "no lock label";
  const auto labelText = [&](const std::string& step) {
    return LightPixels(step, XWin{}, label.x, label.y, label.x + label.width, label.y + label.height);
  };
  const int unlocked = labelText("search-results-03-played");
  ASSERT_EQ(m_installation.Control(recorder, "query-fault 501"), "ok");
  ASSERT_TRUE(click("lockButton"));
  PollUntil([] { return false; }, 2);
  EXPECT_EQ(labelText("search-results-04-lock-refused"), unlocked) << "the row turned locked on a refusal";
  ASSERT_EQ(m_installation.Control(recorder, "query-fault 0"), "ok");
  ASSERT_TRUE(click("lockButton"));
  int locked = 0;
  EXPECT_TRUE(PollUntil([&] { return (locked = labelText("search-results-05-locked")) > unlocked + 20; }, 10))
      << "the label stayed: " << unlocked << " then " << locked << " light pixels";

  // Locked video, the type list's third entry, chosen in its list with the arrow keys.
  ASSERT_TRUE(click("filterList1"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  const std::string four = SearchWithTheMenuKey(control, all);
  EXPECT_EQ(FoundIn(four), 4) << four;
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-06-locked-found");
  // The newest of them, the current row, is the one locked here: Unlock takes it off the recorder.
  EXPECT_TRUE(PollUntil([&] { return labelText("search-results-06-locked-found") > unlocked + 20; }, 5))
      << "the locked row's label does not offer Unlock";
  ASSERT_TRUE(click("lockButton"));
  EXPECT_TRUE(PollUntil([&] { return labelText("search-results-07-unlocked") == unlocked; }, 10))
      << "the label did not turn back";
  const std::string three = SearchWithTheMenuKey(control, four);
  EXPECT_EQ(FoundIn(three), 3) << three;
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-08-unlocked-gone");

  ASSERT_TRUE(click("btnExport"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Export Video"); }, 20)) << "Export opened no export video dialog";
  EXPECT_FALSE(Shown("Search Recorded Video")) << "the search dialog stayed over the export dialog";
  PollUntil([] { return false; }, 2);
  Snapshot("search-results-09-export");
  ASSERT_TRUE(click("BtnCancel"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Export Video"); }, 10)) << "Cancel left the export dialog open";
  CloseConsole();
}

// A search result played in the current tile moves: the third row (Camera 1's manual recording of
// two minutes), played from the search dialog, which F4 then closes, shows a picture whose middle
// changes over a second or two, as the recording runs on.
TEST_F(SearchRoadTest, APlayedSearchResultsPictureMoves) {
  constexpr int kHeader = 23;
  constexpr int kRow = 19;
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-play-console.log"));
  AwaitPictures("search-play-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  EXPECT_EQ(FoundIn(SearchWithTheMenuKey(control, "")), 16);
  std::istringstream list(control.Ask("where customSearchList"));
  Area rows;
  ASSERT_TRUE(list >> rows.x >> rows.y >> rows.width >> rows.height) << "no result list";
  m_x.Click(rows.x + 60, rows.y + kHeader + 2 * kRow + kRow / 2);
  PollUntil([] { return false; }, 1);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "btnPlay", &x, &y));
  m_x.Click(x, y);
  const std::string udn = m_installation.Devices()[recorder].udn;
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, udn.size() + 1, udn + " ") == 0;
      },
      20))
      << tile;
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  // The recording's first pictures replace the live ones once its stream is set up and its first
  // key picture decoded: seconds, more on a loaded machine.
  const std::string before = Png("road-search-play-02-played.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        Snapshot("search-play-02-played");
        return TilesShowPictures(before, grid, 2, 2, 1, &why);
      },
      20))
      << why;
  // The middle of the tile, clear of the overlays along its edges, which change on their own.
  const Area middle = TileArea(grid, 2, 2, 0, 0.2);
  const std::string after = Png("road-search-play-03-moved.png");
  int changed = 0;
  EXPECT_TRUE(AreaChanges(before, after, middle, 200, 3, &changed))
      << "the played picture stands still: " << changed << " pixels changed";
  CloseConsole();
}

// Time search
// The toolbar's search page, then its F1: the time-search dialog comes up modally over the
// workspace with the first camera of its sorted list, whose recordings the recorder is asked for.
// Its F3 plays the instant under the slider (Camera 1 records up to now) in the current tile from
// the recorder, and its F4 closes it (read off time_search.png).
TEST_F(SearchRoadTest, TheToolbarsTimeSearchPlaysTheFirstCamerasRecordingAndF4ClosesIt) {
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-time-search-console.log"));
  AwaitPictures("time-search-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const std::string before = m_installation.Control(recorder, "asked?");
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Time search"); }, 20)) << "no time-search dialog";
  const XWin dialog = m_x.FindTitled("Time search");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the dialog has no keyboard";
  std::string asked;
  EXPECT_TRUE(PollUntil(
      [&] {
        asked = m_installation.Control(recorder, "asked?");
        return asked != before && asked.find(m_cameras.front()) != std::string::npos;
      },
      30))
      << "the recorder was not asked for the first camera: " << asked;
  PollUntil([] { return false; }, 2);
  EXPECT_TRUE(m_xvfb.Snapshot(Png("time_search.png")));

  const std::string udn = m_installation.Devices()[recorder].udn;
  ASSERT_TRUE(m_x.Press("F3"));
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, udn.size() + 1, udn + " ") == 0;
      },
      20))
      << "F3 played no recording: " << tile;
  Snapshot("time-search-02-played");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Time search"); }, 10)) << "F4 left the dialog open";
  Snapshot("time-search-03-closed");
  CloseConsole();
}

}  // namespace
}  // namespace road
