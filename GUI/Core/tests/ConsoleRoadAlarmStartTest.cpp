// ConsoleRoadAlarmStartTest.cpp: the console road to the alarms an installation already has when the
// console starts: the inputs of the alarm array that are on come up in the alarm dialog as it
// subscribes, a row each.
#include "ConsoleRoad.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace road {
namespace {

// The alarm sources (column 2) of the rows of the tree `cells` tells, sorted.
std::vector<std::string> Sources(const std::string& cells) {
  std::vector<std::string> sources;
  if (cells.empty() || cells == "none") return sources;
  std::istringstream rows(cells);
  std::string row;
  while (std::getline(rows, row, '|')) {
    std::istringstream in(row);
    std::vector<std::string> columns;
    for (std::string column; std::getline(in, column, '\t');) columns.push_back(column);
    std::string source = columns.size() > 2 ? columns[2] : std::string();
    source.erase(source.find_last_not_of(' ') + 1);
    sources.push_back(source);
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Inputs 1, 3 and 7 of the alarm array are on before the console starts: once the console has
// subscribed to the array, the alarm dialog comes up with three rows, one for each of the inputs.
TEST_F(ConsoleRoadTest, InputsOnBeforeTheConsoleStartsComeUpInTheAlarmDialogARowEach) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_GE(m_installation.Devices()[array].plan.alarmInputs, 7) << "the array has fewer than 7 inputs";
  for (const char* input : {"alarm 1 on", "alarm 3 on", "alarm 7 on"})
    ASSERT_EQ(m_installation.Control(array, input), "ok") << input;
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-start-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the inputs that are on";
  const std::string name = m_installation.Devices()[array].plan.name;
  const std::vector<std::string> expected = {name + "-1", name + "-3", name + "-7"};
  std::vector<std::string> sources;
  EXPECT_TRUE(PollUntil(
      [&] {
        sources = Sources(control.Ask("cells alarmList"));
        return sources.size() >= expected.size();
      },
      15));
  // Nothing more comes of the subscription's first event.
  PollUntil([] { return false; }, 2);
  sources = Sources(control.Ask("cells alarmList"));
  EXPECT_EQ(sources, expected) << control.Ask("cells alarmList");
  Snapshot("alarm-start-01-three-inputs-on");
  CloseConsole();
}

}  // namespace
}  // namespace road
