// ConsoleRoadDatesTest.cpp: the console road through dates, times and names as the operator reads
// them: the search dialog's editors and results in one format, the export dialog's last ten minutes,
// the date and time dialog on the machine's own zone, and an unnamed alarm input numbered as the
// installation counts it.
#include "ConsoleRoad.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QTime>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace road {
namespace {

// A moment as the alarm lists show it once the operator chose day first and 24 hours.
const char* const kDayFirst24Hours =
    "^(0[1-9]|[12][0-9]|3[01])/(0[1-9]|1[0-2])/20[0-9][0-9] ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$";

// The cells of the rows of the tree `name`, as the control socket gives them; empty without one.
std::vector<std::vector<std::string>> Cells(GuiTestHost::ControlClient& control, const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  const std::string answer = control.Ask("cells " + name);
  if (answer == "none" || answer.empty()) return rows;
  std::istringstream all(answer);
  std::string row;
  while (std::getline(all, row, '|')) {
    std::vector<std::string> cells;
    std::istringstream one(row);
    std::string cell;
    while (std::getline(one, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

bool Matches(const std::string& text, const char* pattern) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromStdString(text)).hasMatch();
}

// The list's letters: white on its dark rows and heading (the current row is dark on yellow).
bool Lettered(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 150;
}

// The stretches [first, last] of `from` to `to` that hold letters, those at most `gap` blank
// pixels apart joined; `across` says whether they run along x, between the rows `low` and `high`, or down y.
std::vector<std::pair<int, int>> LetteredRuns(const QImage& image, bool across, int from, int to, int low,
                                              int high, int gap) {
  std::vector<std::pair<int, int>> runs;
  for (int i = from; i < to; ++i) {
    bool lettered = false;
    for (int j = low; j < high && !lettered; ++j)
      lettered = across ? Lettered(image, i, j) : Lettered(image, j, i);
    if (!lettered) continue;
    if (!runs.empty() && i - runs.back().second - 1 <= gap)
      runs.back().second = i;
    else
      runs.emplace_back(i, i);
  }
  return runs;
}

// Whether every row's camera shows as wide as the heading "Camera" and more, as "Camera 1" does and a
// cut "Ca..." does not; the width of the heading's letters and the narrowest row's in `heading` and
// `narrowest`.
bool CamerasShownWhole(const std::string& png, const Area& list, int* heading, int* narrowest) {
  QImage image;
  if (!image.load(QString::fromStdString(png))) return false;
  // Clear of the scroll bar and of the last column, whose padlocks are pictures, not letters.
  const QRect inside = QRect(list.x + 3, list.y + 2, list.width - 75, list.height - 4) & image.rect();
  if (inside.isEmpty()) return false;
  // Down the list: the heading, then one band of letters per row.
  const auto bands =
      LetteredRuns(image, false, inside.top(), inside.bottom(), inside.left(), inside.right(), 0);
  if (bands.size() < 2) return false;
  // Along the heading: "Camera", then "Start", far apart.
  const auto titles =
      LetteredRuns(image, true, inside.left(), inside.right(), bands[0].first, bands[0].second + 1, 12);
  if (titles.size() < 2) return false;
  *heading = titles[0].second - titles[0].first + 1;
  *narrowest = -1;
  for (std::size_t b = 1; b < bands.size(); ++b) {
    const auto camera = LetteredRuns(image, true, inside.left(), titles[1].first - 3, bands[b].first,
                                     bands[b].second + 1, titles[1].first);
    if (camera.empty()) return false;
    const int width = camera.front().second - camera.front().first + 1;
    if (*narrowest < 0 || width < *narrowest) *narrowest = width;
  }
  return *narrowest > *heading;
}

// The search dialog's date and time editors read as its result list does: month first, the time
// with its half of the day (the console's first formats, no settings file being installed).
TEST_F(ConsoleRoadTest, TheSearchDialogsEditorsAndResultsReadDatesAlike) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-dates-search-console.log"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(CallSearchDialogUp());
  const char* const kDate = "^(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])/20[0-9][0-9]$";
  const char* const kTime = "^(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$";
  std::string stopDate;
  EXPECT_TRUE(PollUntil(
      [&] {
        stopDate = control.Ask("text stopDateEdit");
        return Matches(stopDate, kDate);
      },
      10))
      << "the stop date reads " << stopDate;
  // The stop is now, in the console's own time: today, or yesterday just after midnight.
  const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
  const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
  EXPECT_TRUE(QString::fromStdString(stopDate) == today || QString::fromStdString(stopDate) == yesterday)
      << stopDate;
  EXPECT_TRUE(Matches(control.Ask("text startDateEdit"), kDate)) << control.Ask("text startDateEdit");
  for (const char* edit : {"startTimeEdit", "stopTimeEdit"})
    EXPECT_TRUE(Matches(control.Ask(std::string("text ") + edit), kTime))
        << edit << " reads " << control.Ask(std::string("text ") + edit);
  Snapshot("dates-search-01-editors");
  ASSERT_TRUE(m_x.Press("m"));
  std::vector<std::vector<std::string>> rows;
  EXPECT_TRUE(PollUntil(
      [&] {
        rows = Cells(control, "customSearchList");
        return !rows.empty();
      },
      60))
      << "no recordings were listed";
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 2U);
    EXPECT_TRUE(Matches(
        row[1], "^(0[1-9]|1[0-2])/[0-3][0-9]/20[0-9][0-9] (0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$"))
        << "a start reads " << row[1];
  }
  // The picture shows each start and end whole, its AM or PM included, and each camera's name whole:
  // the list has the names "Camera 1" and its like, wider on the screen than the heading "Camera".
  bool first = false;
  for (const auto& row : rows) {
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[0].rfind("Camera ", 0), 0U) << "a camera reads " << row[0];
    first = first || row[0] == "Camera 1";
  }
  EXPECT_TRUE(first) << "no row of Camera 1";
  Area list;
  ASSERT_TRUE(WidgetArea(control, "customSearchList", &list));
  const std::string png = Png("road-dates-search-02-results.png");
  int heading = -1;
  int narrowest = -1;
  EXPECT_TRUE(PollUntil(
      [&] { return m_xvfb.Snapshot(png) && CamerasShownWhole(png, list, &heading, &narrowest); }, 10))
      << "a camera's name is cut: " << narrowest << " pixels of letters under a heading of " << heading
      << " in the list at " << list.x << "," << list.y << " " << list.width << "x" << list.height;
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// X and then F1 over a tile of live video: the export video dialog offers the last ten minutes, its
// start and end whole in the console's format, the half of the day shown.
TEST_F(ConsoleRoadTest, TheExportDialogOffersALiveTilesLastTenMinutesInTheConsolesFormat) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-dates-export-console.log", "dates-export-01-workspace"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenExportVideo());
  std::string duration;
  EXPECT_TRUE(DurationReads(control, "00:10:00", 20, &duration)) << "the dialog offers " << duration;
  const char* const kTime = "^(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$";
  const std::string start = control.Ask("text StartTime");
  const std::string end = control.Ask("text EndTime");
  EXPECT_TRUE(Matches(start, kTime)) << "the start reads " << start;
  EXPECT_TRUE(Matches(end, kTime)) << "the end reads " << end;
  const QTime from = QTime::fromString(QString::fromStdString(start), QStringLiteral("hh:mm:ss AP"));
  const QTime to = QTime::fromString(QString::fromStdString(end), QStringLiteral("hh:mm:ss AP"));
  EXPECT_EQ((from.secsTo(to) + 86400) % 86400, 600) << start << " to " << end;
  Snapshot("dates-export-02-dialog");
  ASSERT_NO_FATAL_FAILURE(CancelExportVideo(control));
  CloseConsole();
}

// The machine's zone, which the zone table may leave out (a Debian machine links "Etc/UTC"):
// the date and time dialog shows it, and OK without a change asks for no restart.
TEST_F(ConsoleRoadTest, TheDateDialogKeepsTheMachinesZoneAndOkChangesNothing) {
  if (::access("/etc/sysconfig/clock", F_OK) == 0)
    GTEST_SKIP() << "the zone comes from the machine's clock file";
  char target[512] = {};
  const ssize_t length = ::readlink("/etc/localtime", target, sizeof target - 1);
  const std::string root = "/usr/share/zoneinfo/";
  const std::string link = length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
  if (link.rfind(root, 0) != 0) GTEST_SKIP() << "the localtime link names no zone file: " << link;
  const std::string zone = link.substr(root.size());
  const std::size_t slash = zone.find('/');
  std::string region = slash == std::string::npos ? zone : zone.substr(0, slash);
  std::string city = slash == std::string::npos ? zone : zone.substr(slash + 1);
  for (std::string* part : {&region, &city})
    for (char& c : *part)
      if (c == '_') c = ' ';

  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-dates-zone-console.log"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenDateAndTimeDialog());
  std::string shownRegion;
  std::string shownZone;
  EXPECT_TRUE(PollUntil(
      [&] {
        shownRegion = control.Ask("text comboTimeZoneRegion");
        shownZone = control.Ask("text comboTimeZone");
        return shownRegion == region && shownZone == city;
      },
      10))
      << "the dialog shows " << shownRegion << " / " << shownZone << " for " << zone;
  EXPECT_TRUE(
      Matches(control.Ask("text dateEditSystemTime"), "^(0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$"))
      << control.Ask("text dateEditSystemTime");
  // The format boxes name each format as an operator reads it.
  EXPECT_EQ(control.Ask("text comboTimeFormat"), "12 hours (hh:mm:ss AM/PM)");
  EXPECT_EQ(control.Ask("text comboDateFormat"), "MM/DD/YYYY");
  Snapshot("dates-zone-01-dialog");
  EXPECT_TRUE(PressDateAndTimeOk([&] { return !Shown("Date and time") || Shown("Restart"); }))
      << "F3 left the dialog open";
  // Nothing was changed: no restart is offered and the console goes on.
  EXPECT_FALSE(PollUntil([&] { return Shown("Restart") || m_console.Ended(); }, 5))
      << "an unchanged zone asked for a restart";
  Snapshot("dates-zone-02-closed");
  CloseConsole();
}

// The operator's formats rule the dates and times on the screen: chosen in the date and time dialog
// (day first, 24 hours), the time search's editors and the alarm list's times read so, and newer
// alarms stand above older ones (the timeline's captions show in the pictures).
TEST_F(ConsoleRoadTest, TheOperatorsFormatsRuleTheTimeSearchAndTheAlarmList) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-dates-formats-console.log"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenDateAndTimeDialog());
  ASSERT_TRUE(ChooseNextFormat("comboDateFormat", "DD/MM/YYYY")) << control.Ask("text comboDateFormat");
  ASSERT_TRUE(ChooseNextFormat("comboTimeFormat", "24 hours (hh:mm:ss)"))
      << control.Ask("text comboTimeFormat");
  Snapshot("dates-formats-01-chosen");
  EXPECT_TRUE(PressDateAndTimeOk([&] { return !Shown("Date and time"); })) << "F3 left the dialog open";
  EXPECT_FALSE(Shown("Restart")) << "a change of formats alone asks for no restart";

  const char* const kDate = "^(0[1-9]|[12][0-9]|3[01])/(0[1-9]|1[0-2])/20[0-9][0-9]$";
  const char* const kTime = "^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$";
  // The toolbar comes back on the system page: its Back buttons lead to the first page, whose F3 is
  // the search page, whose F1 the time search.
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  for (const char* back : {"SystemBackBtn", "setupBackBtn"}) {
    int x = 0;
    int y = 0;
    if (PollUntil([&] { return control.Ask(std::string("where ") + back) != "none"; }, 3) &&
        WidgetCentre(control, back, &x, &y))
      m_x.Click(x, y);
    PollUntil([] { return false; }, 1);
  }
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Time search"); }, 20)) << "no time-search dialog";
  std::string date;
  EXPECT_TRUE(PollUntil(
      [&] {
        date = control.Ask("text dateEdit");
        return Matches(date, kDate);
      },
      10))
      << "the time search's date reads " << date;
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
  EXPECT_TRUE(QString::fromStdString(date) == today || QString::fromStdString(date) == yesterday) << date;
  EXPECT_TRUE(Matches(control.Ask("text timeEdit"), kTime)) << control.Ask("text timeEdit");
  Snapshot("dates-formats-02-time-search");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Time search"); }, 10)) << "F4 left the dialog open";

  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  for (const char* input : {"1", "2", "3"})
    ASSERT_EQ(m_installation.Control(array, std::string("alarm ") + input + " on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's inputs";
  std::vector<std::vector<std::string>> rows;
  EXPECT_TRUE(PollUntil(
      [&] {
        rows = Cells(control, "alarmList");
        return rows.size() == 3;
      },
      10))
      << rows.size() << " rows";
  const std::string name = m_installation.Devices()[array].plan.name;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    ASSERT_GE(rows[row].size(), 4U);
    EXPECT_EQ(QString::fromStdString(rows[row][2]).trimmed().toStdString(),
              name + "-" + std::to_string(3 - row))
        << "the newest alarm on top";
    const std::string when = QString::fromStdString(rows[row][3]).trimmed().toStdString();
    EXPECT_TRUE(Matches(when, kDayFirst24Hours)) << "an alarm's time reads " << when;
  }
  Snapshot("dates-formats-03-alarms");
  CloseConsole();
}

// Alarms listed in the dock before the operator chooses day first and 24 hours read so once the date
// and time dialog is closed, as a row listed after it does: the list never shows the two styles.
TEST_F(ConsoleRoadTest, TheDocksAlarmRowsFollowAChangeOfTheFormats) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-dates-listed-console.log"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  for (const char* input : {"1", "2"})
    ASSERT_EQ(m_installation.Control(array, std::string("alarm ") + input + " on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's inputs";
  std::vector<std::vector<std::string>> rows;
  EXPECT_TRUE(PollUntil(
      [&] {
        rows = Cells(control, "alarmTab");
        return rows.size() == 2;
      },
      10))
      << rows.size() << " rows in the dock";
  // F2 chooses every alarm and F3 acknowledges them: the dialog goes, the dock keeps its rows.
  bool acknowledged = false;
  for (int attempt = 0; attempt < 5 && !acknowledged; ++attempt) {
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(m_x.Press("F3"));
    acknowledged = PollUntil([&] { return !Shown("Alarms"); }, 10);
  }
  ASSERT_TRUE(acknowledged) << "the acknowledged alarms stay";
  const auto times = [&] {
    std::vector<std::string> all;
    for (const auto& row : Cells(control, "alarmTab"))
      all.push_back(row.size() > 3 ? QString::fromStdString(row[3]).trimmed().toStdString() : std::string());
    return all;
  };
  const char* const kMonthFirst =
      "^(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])/20[0-9][0-9] (0[1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$";
  std::vector<std::string> before = times();
  ASSERT_EQ(before.size(), 2U);
  for (const std::string& when : before) EXPECT_TRUE(Matches(when, kMonthFirst)) << "a row reads " << when;
  Snapshot("dates-listed-01-month-first");

  ASSERT_NO_FATAL_FAILURE(OpenDateAndTimeDialog());
  ASSERT_TRUE(ChooseNextFormat("comboDateFormat", "DD/MM/YYYY")) << control.Ask("text comboDateFormat");
  ASSERT_TRUE(ChooseNextFormat("comboTimeFormat", "24 hours (hh:mm:ss)"))
      << control.Ask("text comboTimeFormat");
  EXPECT_TRUE(PressDateAndTimeOk([&] { return !Shown("Date and time"); })) << "F3 left the dialog open";
  std::vector<std::string> after;
  EXPECT_TRUE(PollUntil(
      [&] {
        after = times();
        return after.size() == 2 && std::all_of(after.begin(), after.end(), [&](const std::string& when) {
                 return Matches(when, kDayFirst24Hours);
               });
      },
      10))
      << "the rows listed before read " << (after.empty() ? std::string() : after.front());
  // Each row still names its own moment: the day and month change places, the time its half of the day.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    const QDateTime was =
        QDateTime::fromString(QString::fromStdString(before[i]), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    const QDateTime is =
        QDateTime::fromString(QString::fromStdString(after[i]), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    EXPECT_TRUE(was.isValid() && was == is) << before[i] << " became " << after[i];
  }
  Snapshot("dates-listed-02-day-first");
  CloseConsole();
}

// An alarm of the array's first input, which has no name of its own: the alarm dialog names it by
// the array and the number the installation raised it with.
TEST_F(ConsoleRoadTest, AnUnnamedAlarmInputIsNamedByItsArrayAndTheInstallationsNumber) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-dates-alarm-console.log"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  const std::string expected = m_installation.Devices()[array].plan.name + "-1";
  std::string sources;
  EXPECT_TRUE(PollUntil(
      [&] {
        sources.clear();
        for (const auto& row : Cells(control, "alarmList")) {
          for (const std::string& cell : row) {
            // The list pads its cells with spaces.
            if (QString::fromStdString(cell).trimmed().toStdString() == expected) return true;
            sources += " [" + cell + "]";
          }
        }
        return false;
      },
      10))
      << "no row names " << expected << ":" << sources;
  Snapshot("dates-alarm-01-named");
  // F2 chooses every alarm and F3 acknowledges them; the X server hands the two keys over in order.
  bool acknowledged = false;
  for (int attempt = 0; attempt < 5 && !acknowledged; ++attempt) {
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(m_x.Press("F3"));
    acknowledged = PollUntil([&] { return !Shown("Alarms"); }, 10);
  }
  EXPECT_TRUE(acknowledged) << "the acknowledged alarm stays";
  CloseConsole();
}

}  // namespace
}  // namespace road
