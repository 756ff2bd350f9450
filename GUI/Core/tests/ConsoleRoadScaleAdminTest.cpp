// ConsoleRoadScaleAdminTest.cpp: the console road through the administration's devices and users
// pages at the scale installation, its 10,000 record-only devices and 2,000 users in the registry.
#include "ConsoleRoad.h"

namespace road {
namespace {

// Where the administration dialog's Devices tab sits in the dialog (as wide as its tabs, see
// kSystemLogTabX), and its Users tab.
constexpr int kDevicesTabX = 853;
constexpr int kUsersTabX = 646;
constexpr int kTabY = 26;

class ScaleAdminRoadTest : public ConsoleRoadTest {
 protected:
  void PlanInstallation(simtest::SimInstallation::Options* options) override {
    siminstall::Installation plan;
    ASSERT_NO_FATAL_FAILURE(PlanScaleInstallation(options, &plan));
    options->deviceRecords = plan.deviceRecords;
    options->userRecords = plan.userRecords;
    for (const siminstall::DeviceRecords& records : plan.deviceRecords) m_recordDevices += records.count;
    for (const siminstall::UserRecords& records : plan.userRecords) m_recordUsers += records.count;
  }
  // The rows of the tree `tree` whose path begins with `under` and whose own text (the path's last
  // step) matches `row`; the first few rows that do not, in `others`.
  int RowsLike(const std::string& tree, const std::string& under, const std::regex& row,
               std::string* others) {
    const std::string rows = Control().Ask("tree " + tree);
    *others = rows.substr(0, 200);
    if (rows == "none" || rows == "<closed>") return 0;
    int count = 0;
    int shown = 0;
    others->clear();
    std::istringstream listed(rows);
    for (std::string path; std::getline(listed, path, '|');) {
      const std::size_t slash = path.rfind('/');
      if (path.rfind(under, 0) == 0 &&
          std::regex_match(slash == std::string::npos ? path : path.substr(slash + 1), row)) {
        ++count;
      } else if (shown++ < 8) {
        *others += "\n  " + path;
      }
    }
    return count;
  }

  // Polls until the tree `tree` holds `want` rows like `row`, at most `seconds`. The console
  // serves the question on the thread that fills the list, and the answer of a large tree costs it
  // a good part of a second: the tree is read at most twice a second, so that the reading does not
  // slow much the fill it times.
  bool AwaitRows(const std::string& tree, const std::string& under, const std::regex& row, int want,
                 double seconds, int* have, std::string* others) {
    auto nextRead = Clock::now();
    return PollUntil(
        [&] {
          if (Clock::now() < nextRead) return false;
          nextRead = Clock::now() + std::chrono::milliseconds(500);
          return (*have = RowsLike(tree, under, row, others)) == want;
        },
        seconds);
  }

  int m_recordDevices = 0;
  int m_recordUsers = 0;
};

// The devices page's tree holds every record-only device of the registry, each under its place, and
// the users page lists the administrator and the 2,000 users; each page's fill is timed from the
// key or click that opened it.
TEST_F(ScaleAdminRoadTest, TheDevicesTreeHoldsTheTenThousandRecordsAndTheUsersPageTheTwoThousandUsers) {
  ASSERT_EQ(m_recordDevices, 10000);
  ASSERT_EQ(m_recordUsers, 2000);
  ASSERT_GE(StoreCount("SELECT COUNT(*) FROM devices;"), m_recordDevices) << "the registry lacks the records";
  ASSERT_TRUE(StartConsole("road-scale-admin-console.log", {"VARNO_PRODUCT=RDX2200"}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  auto since = Clock::now();
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  Took("the administration dialog after the log-in", since);

  // The operator clicks the Devices tab; the page shows, and its tree fills.
  since = Clock::now();
  m_x.Click(setup.x + kDevicesTabX, setup.y + kTabY);
  ASSERT_TRUE(PollUntil([&] { return Control().Ask("where deviceListView") != "none"; }, 30))
      << "the Devices tab showed no devices page";
  Took("the devices page", since);
  // A device row is its name, with its number when it has one ("Door contact 12 (# 0)").
  const std::regex record("(Camera|Door contact|Door lock) [0-9]+( \\(# [0-9]+\\))?");
  int devices = 0;
  std::string others;
  EXPECT_TRUE(AwaitRows("deviceListView", "Site ", record, m_recordDevices, 120, &devices, &others))
      << devices << " of the " << m_recordDevices
      << " record-only devices in the tree; other rows:" << others;
  Took("the devices tree's 10,000 record-only devices", since);
  Snapshot("scale-admin-01-devices");
  // Every place's row shows its name and count on the screen: the dialog holds the page's tree and
  // the fields below it one under another, so that no field lies over a row.
  {
    QImage screen;
    ASSERT_TRUE(screen.load(QString::fromStdString(Png("road-scale-admin-01-devices.png"))));
    std::istringstream rows(Control().Ask("tree deviceListView"));
    int places = 0;
    for (std::string path; std::getline(rows, path, '|');) {
      if (path.find('/') != std::string::npos) continue;
      ++places;
      std::istringstream at(Control().Ask("row deviceListView " + path));
      int x = 0;
      int y = 0;
      int w = 0;
      int h = 0;
      ASSERT_TRUE(at >> x >> y >> w >> h) << "the row of " << path << " is not in view";
      int light = 0;
      for (int py = y; py < y + h && py < screen.height(); ++py)
        for (int px = x; px < x + w && px < screen.width(); ++px)
          light += qGray(screen.pixel(px, py)) > 160 ? 1 : 0;
      EXPECT_GT(light, 20) << "the row of " << path << " shows no text at " << x << "," << y;
    }
    EXPECT_EQ(places, 12) << "Control room, Site 1 to Site 10 and Unknown";
  }

  since = Clock::now();
  m_x.Click(setup.x + kUsersTabX, setup.y + kTabY);
  const std::regex user("admin|operator[0-9]+|viewer[0-9]+");
  int users = 0;
  EXPECT_TRUE(AwaitRows("usersListView", "", user, m_recordUsers + 1, 120, &users, &others))
      << users << " of the " << m_recordUsers + 1 << " users listed; other rows:" << others;
  Took("the users page's 2,001 users", since);
  Snapshot("scale-admin-02-users");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

}  // namespace
}  // namespace road
