// MotionBenchTest.cpp: the motion editor and its agent sink against the agents' bench: the bench's
// scripted MotionDetection service on our device runtime, reached through the real control point and
// motion detection agent from the engine's factory.
#include "GuiAgentBenchRoad.h"
#include "MotionTestHost.h"
#include "SrvMotionDevice.h"

#include "AgentBench/AgentBench.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/GetDeviceAgentAsync.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/UpnpActionResponse.h"
#include "System/DataStore.h"
#include "System/Utility.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <gtest/gtest.h>

#include <syslog.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
MotionTestHost g_host;
}  // namespace

// C linkage and default visibility keep this function findable by its plain name from outside the
// binary, even if the rest is built with hidden symbols. The host has static storage, so the
// caller must not delete it.
extern "C" __attribute__((visibility("default"))) MotionTestHost* MotionTestHostOf() { return &g_host; }

namespace {

using agenttest::Row;
using agenttest::ScriptBoard;

// Region2: rows 0-1, columns 0-1 (four cells, 0x0F); Door: rows 3-4, columns 4-7 (eight, 0xFF).
constexpr const char* kRegions =
    "<region><coordinate position=\"upperLeft\"><row>0</row><column>0</column></coordinate>"
    "<coordinate position=\"lowerRight\"><row>2</row><column>2</column></coordinate>"
    "<sensitivity>5</sensitivity><threshold>3</threshold><name>Region2</name><mask>Dw==</mask>"
    "<alarmEnabled>1</alarmEnabled><alarmState>1</alarmState></region>"
    "<region><coordinate position=\"upperLeft\"><row>3</row><column>4</column></coordinate>"
    "<coordinate position=\"lowerRight\"><row>5</row><column>8</column></coordinate>"
    "<sensitivity>2</sensitivity><threshold>6</threshold><name>Door</name><mask>/w==</mask>"
    "<alarmEnabled>1</alarmEnabled><alarmState>0</alarmState></region>";

/// Every status event the editor is posted, with its binding id.
class StatusWitness : public QObject {
 public:
  // Installed on the editor, it records statuses as they are delivered, which is the order the
  // editor handles them in. The type check makes the cast valid.
  bool eventFilter(QObject* /*object*/, QEvent* event) override {
    if (event->type() == static_cast<QEvent::Type>(ZtGuiEvent::kMotionDeviceStatus)) {
      const auto* update = static_cast<CMotionDeviceUpdateEvent*>(event);
      seen.emplace_back(update->m_status, update->m_uniqueId);
    }
    // False lets the event go on to the editor; true would swallow it and stall the binding under
    // test.
    return false;
  }
  std::vector<unsigned> Statuses() const {
    std::vector<unsigned> out;
    for (const auto& s : seen) out.push_back(s.first);
    return out;
  }
  std::vector<std::pair<unsigned, unsigned>> seen;
};

// Writes the grid as one digit per cell with '|' after each row, so two grids compare as strings:
// 6 rows of 8 columns give 54 characters. Values must stay within 0 to 9 to remain digits.
std::string Rows(const CMotionGrid& grid) {
  unsigned rows = 0;
  unsigned columns = 0;
  grid.GetGridSize(rows, columns);
  std::string text;
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < columns; ++c) text += static_cast<char>('0' + grid.GetValue(r, c));
    text += '|';
  }
  return text;
}

/// The text inside the outermost element of `raw`.
std::string Inner(const std::string& raw) {
  // Cuts between the first '>' and the last "</": "<a><b>1</b></a>" gives "<b>1</b>". Text without
  // both marks, such as "<a/>", gives an empty string.
  const auto open = raw.find('>');
  const auto close = raw.rfind("</");
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  return raw.substr(open + 1, close - open - 1);
}

class MotionBenchTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_MOTION_BENCH_CATALOGUE, "ZentorrControlPoint");
    // The editor stays null in this case, which TearDown() tolerates.
    if (plugin == nullptr) return;
    CUtility::SetRunningFlag();
    ScriptBoard& board = ScriptBoard::Instance();
    // The five answers a binding asks for, in the order it asks. A test replaces single ones
    // before it binds again.
    board.Script("GetGridSize", Row{{{"rows", "6"}, {"columns", "8"}}});
    board.Script("GetMaxSensitivity", Row{{{"maxSensitivity", "7"}}});
    board.Script("GetMaxRegions", Row{{{"maxRegions", "3"}}});
    board.Script("GetMDRegions", Row{{{"regionList", kRegions}}});
    board.Script("GetEnabled", Row{{{"enabled", "1"}}});
    editor = std::make_unique<CSrvMotionDevice>();
    editor->Sink().Init(editor.get());
    // Installed after Init(), so the witness holds nothing that was delivered before this point.
    editor->installEventFilter(&witness);
  }
  void TearDown() override {
    // The editor goes first, while the device and agents it was bound to still exist.
    editor.reset();
    BenchRoad::TearDown();
  }
  /// Connects and waits for the binding to end (bounded).
  bool Bind() {
    // Leaves only this binding's statuses in the witness.
    witness.seen.clear();
    editor->Connect(device.get());
    // True means that the binding ended, not that it succeeded; the tests ask IsBound() for that.
    return GuiTestHost::WaitFor([this] { return !editor->IsBinding(); }, 30);
  }

  StatusWitness witness;
  std::unique_ptr<CSrvMotionDevice> editor;
};

TEST_F(MotionBenchTest, ConnectReadsTheCameraStepByStepAndFillsTheRecords) {
  ASSERT_TRUE(Bind());
  EXPECT_TRUE(editor->IsBound());
  // Each of the five reads reports its start and then its success, and the next read begins only
  // after that.
  const std::vector<unsigned> expected = {
      CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE,   CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL,
      CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY, CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL,
      CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS, CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL,
      CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS,     CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL,
      CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED,     CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL};
  EXPECT_EQ(witness.Statuses(), expected);
  // Every status carries the id of the binding it belongs to, so a late one can be told from the
  // current binding's.
  for (const auto& s : witness.seen) EXPECT_EQ(s.second, 2u) << "status " << s.first;
  EXPECT_EQ(editor->BindingId(), 2u);

  // The records do not follow the order of the list: Region2, sent first, is expected in record 1,
  // and Door in record 0.
  const CMotionRegionInfo& door = editor->RegionInfo().m_motionRegionInfo[0];
  const CMotionRegionInfo& second = editor->RegionInfo().m_motionRegionInfo[1];
  EXPECT_TRUE(door.m_bInUse);
  EXPECT_EQ(door.m_sensitivity, 2u);
  // The lower right corner is exclusive: rows 3 to 5 and columns 4 to 8 cover 2 by 4 cells, which
  // makes 8 blocks.
  EXPECT_EQ(door.m_numBlocks, 8u);
  EXPECT_TRUE(second.m_bInUse);
  EXPECT_EQ(second.m_sensitivity, 5u);
  EXPECT_TRUE(second.m_alarmState);
  // A cell holds its record's index plus one, with 0 for no region. Door in record 0 shows as 1
  // and Region2 in record 1 as 2; the sensitivities 2 and 5 do not appear here.
  EXPECT_EQ(Rows(editor->Grid()), "22000000|22000000|00000000|00001111|00001111|00000000|");
  EXPECT_EQ(editor->MaxRegions(), 3u);
  EXPECT_TRUE(editor->EnableMotion());
  EXPECT_EQ(editor->Grid().GetMaxSensitivity(), 7u);
}

TEST_F(MotionBenchTest, AppliedEditsAreSentAndReadBackAsTheSameGrid) {
  ASSERT_TRUE(Bind());
  // Discards the binding's requests, so the records read further down are those of the apply.
  TakeRecords();
  CMotionGrid& grid = editor->Grid();
  // The value 3 opens a region of one cell for record 2. The next line gives Door a cell away from
  // its rectangle, so the round trip holds only if the region's shape survives and not merely its
  // corners.
  grid.SetValue(5, 7, 3);
  grid.SetValue(2, 0, 1);
  CMotionRegionInfo& third = editor->RegionInfo().m_motionRegionInfo[2];
  third.SetThreshold(1);
  editor->RegionInfo().m_motionRegionInfo[0].m_alarmState = true;
  // The grid and records were changed directly and not through the form, so the editor is told
  // before it applies.
  editor->SomethingChanged();
  const std::string applied = Rows(grid);
  ASSERT_TRUE(editor->ApplyChanges());
  // Waiting for the two requests comes first, because the status awaited next is also the one a
  // completed binding leaves behind.
  ASSERT_TRUE(ScriptBoard::Instance().WaitRecords(2, 20));
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [this] { return editor->Sink().GetStatus() == CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL; }, 30));
  std::string sent;
  for (const auto& record : TakeRecords()) {
    // The recorded argument still has its own element around it; Inner() removes that, so the rest
    // can serve as the scripted regionList.
    if (record.action == "SetMDRegions" && !record.raw.empty()) sent = Inner(record.raw[0]);
  }
  ASSERT_FALSE(sent.empty());

  // The camera now answers with what the editor sent, so the next binding reads the editor's own
  // output back.
  ScriptBoard::Instance().Script("GetMDRegions", Row{{{"regionList", sent}}});
  ASSERT_TRUE(Bind());
  EXPECT_EQ(Rows(editor->Grid()), applied);
  // The threshold was set to 1 above, but comes back as 2 for this region of a single cell.
  EXPECT_EQ(editor->RegionInfo().m_motionRegionInfo[2].GetNumBlocksThreshold(), 2u) << "the region's floor";
  EXPECT_TRUE(editor->RegionInfo().m_motionRegionInfo[0].m_alarmState);
}

// The agent sends each request on its own, so two sent together may be answered in either order: a
// late answer to the regions must not come after the enable's read-back and end the editor's status.
TEST_F(MotionBenchTest, AnApplySendsTheEnableOnlyOnceTheRegionsAreAnswered) {
  ASSERT_TRUE(Bind());
  ScriptBoard::Instance().Script("SetMDRegions", Row{{}, 0, 0, 800});
  editor->Grid().SetValue(5, 7, 3);
  editor->SomethingChanged();
  // The binding already ended with GET_ENABLED_SUCCESSFUL; left in the list, it would satisfy the
  // wait below at once.
  witness.seen.clear();
  ASSERT_TRUE(editor->ApplyChanges());
  auto seen = [this](unsigned status) {
    const std::vector<unsigned> all = witness.Statuses();
    return std::find(all.begin(), all.end(), status) != all.end();
  };
  // Waits for both statuses in whatever order they come, so that a wrong order reaches the
  // comparison below and fails there instead of timing out.
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] {
        return seen(CMOTIONDEVICEASYNC_STATUS_SET_REGIONS_SUCCESSFUL) &&
               seen(CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL);
      },
      30));
  const std::vector<unsigned> expected = {
      CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS, CMOTIONDEVICEASYNC_STATUS_SET_REGIONS_SUCCESSFUL,
      CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED, CMOTIONDEVICEASYNC_STATUS_SET_ENABLED_SUCCESSFUL,
      CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED, CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL};
  EXPECT_EQ(witness.Statuses(), expected);
  EXPECT_EQ(editor->Sink().GetStatus(), CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL);
}

TEST_F(MotionBenchTest, AReplyOfAReplacedLookUpIsDroppedAndAFailedOneEndsTheBinding) {
  ASSERT_TRUE(Bind());
  CMotionDeviceAsync& sink = editor->Sink();
  // Queued for the first of two bindings: the second's look-up goes on and binds.
  editor->Connect(device.get());
  // The second Connect() made this id the current one; current - 1 is the binding it replaced.
  const unsigned current = editor->BindingId();
  // The event queue takes ownership of the event. It reports a success with a real agent, so only
  // its id can make the sink refuse it.
  QCoreApplication::postEvent(&sink,
                              new CGetDeviceAgentAsyncEvent(current - 1, true, bench.NewDeviceAgent()));
  witness.seen.clear();
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return !editor->IsBinding(); }, 30));
  EXPECT_TRUE(editor->IsBound());
  for (const auto& s : witness.seen) EXPECT_NE(s.first, CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);

  // A failed look-up of the current binding.
  witness.seen.clear();
  sink.ClearGetDeviceAsync();
  // This one carries the current id, so it is accepted as the answer to the binding.
  QCoreApplication::postEvent(&sink, new CGetDeviceAgentAsyncEvent(current, false, nullptr));
  // The result is not checked here because the assertion on the next line reports a timeout.
  GuiTestHost::WaitFor([this] { return !witness.seen.empty(); }, 10);
  ASSERT_FALSE(witness.seen.empty());
  EXPECT_EQ(witness.seen.back(),
            std::make_pair(static_cast<unsigned>(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED), current));
  EXPECT_FALSE(sink.HasAgent());
}

// A camera whose device offers no motion service (the device agent's "No matching service") is
// an ordinary camera: the binding ends as failed and the lookup is logged at information level, not
// as an error.
TEST_F(MotionBenchTest, ACameraWithoutTheMotionServiceEndsTheBindingWithoutAnError) {
  // The installation's types, with the motion service under a type the bench device does not offer.
  QFile file(QStringLiteral(ZT_AGENT_DEVICE_TYPES));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray types = file.readAll();
  // The closing quote is part of the pattern, so only the complete type matches and not a longer
  // one that begins the same way.
  const QByteArray offered("urn:schemas-varno-com:service:MotionDetection:1\"");
  // replace() does nothing when the text is absent, and the test would then run against unchanged
  // types.
  ASSERT_TRUE(types.contains(offered));
  types.replace(offered, QByteArray("urn:schemas-varno-com:service:MotionDetectionNone:1\""));
  const zttest::TempDir dir;
  const QString path = QString::fromStdString(dir.Path("DeviceTypes.xml"));
  QFile copy(path);
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  ASSERT_EQ(copy.write(types), types.size());
  // Closing writes out the buffered bytes before the file is loaded.
  copy.close();
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(path));
  // Takes the place of the editor from SetUp(), now that the changed types are loaded, and needs
  // the same Init() and witness.
  editor = std::make_unique<CSrvMotionDevice>();
  editor->Sink().Init(editor.get());
  editor->installEventFilter(&witness);
  std::vector<zttest::LogCapture::Line> lines;
  {
    // The capture lives only in this block, so the lines are copied out before it ends. The check
    // inside is an EXPECT, which lets the test go on to restore the types.
    const zttest::LogCapture log;
    const bool ended = Bind();
    lines = log.Lines();
    EXPECT_TRUE(ended);
  }
  // The data store is shared by the whole process. The types are restored before the first ASSERT
  // that could leave the test, or later tests would run without the motion service.
  EXPECT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES)));
  EXPECT_FALSE(editor->IsBound());
  ASSERT_FALSE(witness.seen.empty());
  EXPECT_EQ(witness.seen.back().first, CMOTIONDEVICEASYNC_STATUS_INIT_FAILED);
  // The capture hears the whole process: the bench's control point logs what its devices' alive
  // announcements bring meanwhile, which is not the binding's.
  bool told = false;
  for (const zttest::LogCapture::Line& line : lines) {
    if (line.second.find("MotionDetection") == std::string::npos) continue;
    // Syslog levels grow as severity falls: LOG_WARNING is 4, so LOG_INFO with 6 passes while
    // LOG_ERR with 3 fails.
    EXPECT_GT(line.first, LOG_WARNING) << line.second;
    told = true;
  }
  EXPECT_TRUE(told) << "the missing service is still logged";
}

TEST_F(MotionBenchTest, AnActionErrorFailsTheRequestInProgressOrTheCommand) {
  ScriptBoard::Instance().Script("GetMaxRegions", Row{{}, 501});
  // Bind() is true here as well, since a failed read also ends the binding.
  ASSERT_TRUE(Bind());
  EXPECT_FALSE(editor->IsBound());
  ASSERT_FALSE(witness.seen.empty());
  // The failure is named after the read that was in progress, the third of the five, and no later
  // read follows it.
  EXPECT_EQ(witness.seen.back().first, CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS_FAILED);

  // A request of a bound camera fails as itself; after a success status nothing is in progress.
  ScriptBoard::Instance().Script("GetMaxRegions", Row{{{"maxRegions", "3"}}});
  ASSERT_TRUE(Bind());
  ScriptBoard::Instance().Script("ClearMDRegions", Row{{}, 501});
  // Called on the sink directly, so the status shows how a single command fails outside a binding.
  editor->Sink().ClearMDRegions();
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [this] { return editor->Sink().GetStatus() == CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS_FAILED; },
      20));
  // A success status means that no request is waiting, so the error below cannot be tied to one
  // and becomes the general COMMAND_FAILED.
  editor->Sink().SetStatus(CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL);
  UpnpActionResponse response;
  CRkException error;
  editor->Sink().OnActionError(response, error);
  EXPECT_EQ(editor->Sink().GetStatus(), CMOTIONDEVICEASYNC_STATUS_COMMAND_FAILED);
}

TEST_F(MotionBenchTest, ABindingWithoutABaseUrlFailsAtOnceWithItsId) {
  COnlineDeviceObj bare(QStringLiteral("uuid:no-url"), QString(), ZtStringMap(), ZtStringMap());
  witness.seen.clear();
  // The failure is told twice: at once through the -1, and as a status event with the caller's id,
  // 41.
  EXPECT_EQ(editor->Sink().SetAgent(&bare, 41), -1);
  // The status is posted and not delivered directly, so the event loop has to run before the
  // witness sees it.
  GuiTestHost::WaitFor([this] { return !witness.seen.empty(); }, 5);
  ASSERT_EQ(witness.seen.size(), 1u);
  EXPECT_EQ(witness.seen[0],
            std::make_pair(static_cast<unsigned>(CMOTIONDEVICEASYNC_STATUS_INIT_FAILED), 41u));
}

}  // namespace
