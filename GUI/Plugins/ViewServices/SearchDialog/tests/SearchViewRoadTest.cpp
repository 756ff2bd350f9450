// SearchViewRoadTest.cpp: the search dialog against the simulated installation's two recorders,
// through the real video-output agent and control point: the fan-out by camera and type, pages
// followed on their recorder, the cut-off above the result limit with the closing query, and a
// clip locked and unlocked on its recorder.
#include "DUIList.h"
#include "DUISearchResults.h"
#include "EnhancedSearchResultItem.h"
#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "SearchTab.h"
#include "SimInstallation.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using guiagenttest::Road;
using siminstall::PlannedDevice;

enum : std::size_t { kGate = 0, kYard = 1, kRack1 = 2, kRack2 = 3 };
const char* const kTypes[] = {"TimedRecord",  "MotionRecord", "AlarmRecord",
                              "ManualRecord", "MarkRecord",   "AnalyticRecord"};

/// Rack 1 holds 1000 recordings of Gate (every sixth an alarm), Rack 2 150 of Yard, all within the
/// last day.
std::vector<PlannedDevice> Devices() {
  PlannedDevice gate = guiagenttest::Planned(PlannedDevice::Kind::Camera, "Gate");
  gate.codec = "h264";
  PlannedDevice yard = guiagenttest::Planned(PlannedDevice::Kind::Camera, "Yard");
  yard.codec = "h264";
  PlannedDevice rack1 = guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Rack 1");
  rack1.records = {"Gate"};
  PlannedDevice rack2 = guiagenttest::Planned(PlannedDevice::Kind::Recorder, "Rack 2");
  rack2.records = {"Yard"};
  for (int i = 0; i < 1000; ++i) {
    siminstall::PlannedRecording r;
    r.camera = "Gate";
    r.start = "-" + std::to_string(80000 - i * 60);
    r.end = "-" + std::to_string(80000 - i * 60 - 30);
    r.type = kTypes[i % 6];
    r.priority = i % 10 == 0 ? 4 : 2;
    rack1.recordings.push_back(r);
  }
  for (int i = 0; i < 150; ++i) {
    siminstall::PlannedRecording r;
    r.camera = "Yard";
    r.start = "-" + std::to_string(70000 - i * 300);
    r.end = "-" + std::to_string(70000 - i * 300 - 100);
    r.type = kTypes[i % 6];
    rack2.recordings.push_back(r);
  }
  return {gate, yard, rack1, rack2};
}

/// What recorder `index` heard: the next entry of each query, in order, with the totals it gave.
std::vector<std::string> Heard(std::size_t index) {
  std::istringstream in(Road::Installation()->Control(index, "queries?"));
  std::string word;
  in >> word >> word;
  std::vector<std::string> out;
  while (in >> word) out.push_back(word);
  return out;
}

bool g_ready = false;
std::string g_error;

class SearchViewRoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    // The limit box is answered, not shown.
    // NOLINTNEXTLINE(concurrency-mt-unsafe): before the road's threads
    const char* tmp = std::getenv("TMPDIR");
    const std::string script =
        std::string(tmp != nullptr ? tmp : "/tmp") + "/search-road-script-" + std::to_string(::getpid());
    std::ofstream(script) << "answer LMXMessageBox OK\n";
    ::chmod(script.c_str(), 0600);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): before the road's threads
    ::setenv("GUIENGINE_SCRIPT", script.c_str(), 1);
    g_ready = Road::Start(Devices(), &g_error);
    if (!g_ready) return;
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* form : {"fDUI_SearchDialog", "SearchTypeSelect", "SearchCameraSelect"}) {
      QFile::remove(QStringLiteral("Packages/Views/LMX/%1.ui").arg(QLatin1String(form)));
      QFile::copy(
          QStringLiteral(ZT_SEARCH_VIEW_DEVICE_DIR "/Packages/Views/LMX/%1.ui").arg(QLatin1String(form)),
          QStringLiteral("Packages/Views/LMX/%1.ui").arg(QLatin1String(form)));
    }
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(g_ready) << g_error;
    tab = std::make_unique<CSearchTab>();
    tab->CreateSearchTab(nullptr);
    ASSERT_NE(tab->Dialog(), nullptr);
    tab->ShowDlg();
    ASSERT_EQ(tab->NVRCount(), 2);
  }
  void TearDown() override { tab.reset(); }
  QComboBox* Combo(const char* name) const {
    return tab->Dialog()->findChild<QComboBox*>(QLatin1String(name));
  }
  /// Searches and waits for the list.
  bool Search() {
    tab->SearchButtonSlot();
    if (QApplication::overrideCursor() == nullptr) return false;
    const bool done = guiagenttest::WaitClosely(
        [this] { return QApplication::overrideCursor() == nullptr && !tab->Results()->IsRunning(); }, 180);
    GuiTestHost::RunPostedEvents();
    return done;
  }
  int Rows() const { return tab->ResultList()->topLevelItemCount(); }
  QString Udn(std::size_t index) const {
    return QString::fromStdString(Road::Installation()->Devices()[index].udn);
  }

  std::unique_ptr<CSearchTab> tab;
};

}  // namespace

TEST_F(SearchViewRoadTest, AlarmsOfOneCameraComeInPagesFromItsRecorderTheOtherAnswersEmpty) {
  const std::size_t before1 = Heard(kRack1).size();
  const std::size_t before2 = Heard(kRack2).size();
  tab->DeviceMap()->value(Udn(kGate))->search = true;
  Combo("filterList2")->setCurrentIndex(1);
  Combo("filterList1")->setCurrentIndex(5);
  ASSERT_TRUE(Search());
  // 167 alarms of Gate: a page of 100 and the rest, asked of Rack 1 with its query id.
  EXPECT_EQ(Rows(), 167);
  const std::vector<std::string> heard1 = Heard(kRack1);
  ASSERT_EQ(heard1.size(), before1 + 2);
  EXPECT_EQ(heard1[before1], "0/167");
  EXPECT_EQ(heard1[before1 + 1], "100/167");
  const std::vector<std::string> heard2 = Heard(kRack2);
  ASSERT_EQ(heard2.size(), before2 + 1);
  EXPECT_EQ(heard2[before2], "0/0");
  for (int i = 0; i < Rows(); ++i)
    EXPECT_EQ(static_cast<LMXEnhancedSearchResultItem*>(tab->ResultList()->topLevelItem(i))->EventUrn(),
              QStringLiteral("AlarmRecord"));
}

TEST_F(SearchViewRoadTest, AboveTheLimitTheRecorderIsToldToCloseAndTheListKeepsWhatCame) {
  const std::size_t before1 = Heard(kRack1).size();
  ASSERT_TRUE(Search());
  EXPECT_TRUE(tab->ALotOfResults());
  EXPECT_GE(Rows(), 1000);
  EXPECT_LT(Rows(), 1150);
  const std::vector<std::string> heard1 = Heard(kRack1);
  ASSERT_GT(heard1.size(), before1 + 1);
  // The last query Rack 1 heard asked for the entry after its last: the closing query.
  EXPECT_EQ(heard1.back(), "1000/1000");
  // Pages were followed until the limit: no entry was asked twice.
  for (std::size_t i = before1 + 1; i + 1 < heard1.size(); ++i) EXPECT_NE(heard1[i], heard1[i - 1]);
}

TEST_F(SearchViewRoadTest, ALockReachesTheRecorderWhichALockedSearchReadsBackARefusedOneChangesNothing) {
  tab->DeviceMap()->value(Udn(kYard))->search = true;
  Combo("filterList2")->setCurrentIndex(1);
  Combo("filterList1")->setCurrentIndex(3);
  ASSERT_TRUE(Search());
  ASSERT_EQ(Rows(), 25);
  auto* row = static_cast<LMXEnhancedSearchResultItem*>(tab->ResultList()->currentItem());
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->IsLocked());
  const QString start = row->text(LMXEnhancedSearchResultItem::StartColumn);

  Road::Installation()->Control(kRack2, "query-fault 501");
  tab->lockClipSlot();
  Road::Installation()->Control(kRack2, "query-fault 0");
  EXPECT_FALSE(row->IsLocked()) << "the recorder refused";
  tab->lockClipSlot();
  EXPECT_TRUE(row->IsLocked());

  // The recorder keeps it: a search for locked clips finds that one recording, locked.
  Combo("filterList1")->setCurrentIndex(2);
  ASSERT_TRUE(Search());
  ASSERT_EQ(Rows(), 1);
  row = static_cast<LMXEnhancedSearchResultItem*>(tab->ResultList()->currentItem());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(LMXEnhancedSearchResultItem::StartColumn), start);
  EXPECT_TRUE(row->IsLocked());
  tab->lockClipSlot();
  EXPECT_FALSE(row->IsLocked());
  ASSERT_TRUE(Search());
  EXPECT_EQ(Rows(), 0);
}
