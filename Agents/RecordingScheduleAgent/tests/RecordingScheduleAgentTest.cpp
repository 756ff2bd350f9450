// RecordingScheduleAgentTest.cpp: the recording-schedule agent's entry, tables, sink check and its eight
// actions both ways on the bench, with the caller's time-outs.
#include "System/RecordingScheduleAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/IRecordingScheduleAsync.h"
#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/StringList.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// One line per callback: "OnAddScheduleEntryAsync 17 <url>" and the like.
class ScheduleSink : public RecordingSink, public IRecordingScheduleAsync {
 public:
  void OnAddScheduleEntryAsync(unsigned int entryNumber, std::string controlURL) override {
    Hear("OnAddScheduleEntryAsync " + std::to_string(entryNumber) + " " + controlURL);
  }
  void OnModifyScheduleEntryAsync(ScheduleEntry* entry, unsigned int entryNumber,
                                  std::string controlURL) override {
    Hear("OnModifyScheduleEntryAsync " + (entry != nullptr ? entry->GetEntryGroup() : "null") + " " +
         std::to_string(entryNumber) + " " + controlURL);
  }
  void OnDeleteScheduleEntryAsync() override { Hear("OnDeleteScheduleEntryAsync"); }
  void OnDeleteScheduleEntryGroupAsync() override { Hear("OnDeleteScheduleEntryGroupAsync"); }
  void OnDeleteAllScheduleEntriesAsync() override { Hear("OnDeleteAllScheduleEntriesAsync"); }
  void OnQueryScheduleAsync(RecordSchedule* schedule) override {
    Hear("OnQueryScheduleAsync " + std::to_string(schedule->GetNumberOfEntries()));
  }
  void OnGetChannelsUsedAsync(int channelsUsed, int numChannels, std::string controlURL) override {
    Hear("OnGetChannelsUsedAsync " + std::to_string(channelsUsed) + " " + std::to_string(numChannels));
  }
  void OnGetActiveRecordingsAsync(RecordingInfoList& recordings) override {
    Hear("OnGetActiveRecordingsAsync " + std::to_string(recordings.Size()) +
         (recordings.Size() > 0 ? " " + recordings[0]->GetUri() : ""));
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IRecordingScheduleAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IRecordingScheduleAsync*>(this); }
};

}  // namespace

TEST(RecordingScheduleAgentTest, TheEntryAndTheThreeTables) {
  CheckEntry("RecordingScheduleAgent.so", "NewRecordingSchedule", "RecordingSchedule",
             {
                 {"urn:schemas-varno-com:service:RecordingSchedule:2", 1, "2"},
                 {"urn:schemas-varno-com:service:RecordingSchedule:3", 1, "2"},
                 {"urn:schemas-varno-com:service:RecordingSchedule:1", 1, "1"},
                 {"urn:schemas-varno-com:service:recordingSchedule:2", -14, nullptr},
                 {"urn:schemas-upnp-org:service:RecordingSchedule:2", -13, nullptr},
                 {"RecordingSchedule", -11, nullptr},
             });
  typedef RecordingScheduleAgent A;
  typedef IRecordingScheduleAgent I;
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&A::AddScheduleEntryAsync), 49},
      {zttest::SlotOf(&A::AddScheduleEntrySync), 50},
      {zttest::SlotOf(&A::DeleteScheduleEntryGroupAsync), 55},
      {zttest::SlotOf(&A::GetActiveRecordingsSync), 64},
      {zttest::SlotOf(&A::Start), 9},
      {zttest::SlotOf(&A::SetControlAsync), 32},
      {zttest::SlotOf(&A::GetFactory), 35},
      {zttest::SlotOf(&A::OnActionResponse), 46},
      {zttest::SlotOf(&I::SetControlAsync), 2},
      {zttest::SlotOf(&I::GetFactory), 5},
      {zttest::SlotOf(&I::AddScheduleEntryAsync), 6},
      {zttest::SlotOf(&I::GetActiveRecordingsSync), 21},
      {zttest::SlotOf(&IRecordingScheduleAsync::OnAddScheduleEntryAsync), 2},
      {zttest::SlotOf(&IRecordingScheduleAsync::OnGetActiveRecordingsAsync), 9},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

namespace {

class RecordingNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kRecordingType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-4");
    recorder.ptr = new RecordingControlPoint(bench.ControlPoint());
    service->SetControlPoint(recorder.ptr);
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IRecordingScheduleAgent::Guid(), &view), 1);
    agent = static_cast<IRecordingScheduleAgent*>(view);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  Held<RecordingControlPoint> recorder{nullptr};
  IRecordingScheduleAgent* agent = nullptr;
  Held<ScheduleSink> sink{new ScheduleSink()};
};

}  // namespace

TEST_F(RecordingNetworkTest, TheSinkCheckAndTheNumbersReplies) {
  Held<ScheduleSink> refuses(new ScheduleSink());
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007537u;
  expected.params = {" IRecordingScheduleAsync", " recordingSchedulePtr"};
  expected.throwFile = "RecordingScheduleAgent";
  ExpectSinkRefused(*service.ptr, sink.ptr, refuses.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 116u);

  // Entry numbers as a 32-bit strtoul, channel counts as a 32-bit strtol.
  struct Case {
    const char* text;
    unsigned int entry;
    int channels;
  };
  const std::vector<Case> cases = {
      {"17", 17u, 17},
      {"", 0u, 0},
      {" +5x", 5u, 5},
      {"-1", 4294967295u, -1},
      {"-4294967295", 1u, INT_MIN},
      {"4294967295", 4294967295u, INT_MAX},
      {"4294967296", 4294967295u, INT_MAX},
      {"99999999999999999999", 4294967295u, INT_MAX},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  Held<ScheduleEntry> entry(new ScheduleEntry());
  for (const Case& c : cases) {
    board.Script("AddScheduleEntry", Row{{{"entryNumber", c.text}}});
    board.Script("GetChannelsUsed", Row{{{"channelsUsed", c.text}, {"numChannels", "8"}}});
    unsigned int number = 12345;
    agent->AddScheduleEntrySync(entry.ptr, &number, 60);
    EXPECT_EQ(number, c.entry) << c.text;
    int used = 12345;
    int count = 0;
    agent->GetChannelsUsedSync(&used, &count, 15);
    EXPECT_EQ(used, c.channels) << c.text;
    EXPECT_EQ(count, 8);
  }
}

TEST_F(RecordingNetworkTest, EveryActionBothWaysWithTheCallersTimeOut) {
  ScriptBoard& board = ScriptBoard::Instance();
  service->SetControlAsync(sink.ptr);
  Held<ScheduleEntry> entry(new ScheduleEntry());
  entry->SetEntryGroup("group-a");
  Held<RecordSchedule> reply(new RecordSchedule());
  Held<ScheduleEntry> listed(new ScheduleEntry());
  reply->AddEntry(listed.ptr);
  Held<RecordingInfo> info(new RecordingInfo());
  info->SetUri("rtsp://cam/1");
  board.Script("AddScheduleEntry", Row{{{"entryNumber", "17"}}});
  board.Script("ModifyScheduleEntry", Row{{{"entryNumber", "18"}}});
  board.Script("QuerySchedule", Row{{{"recordSchedule", ChildrenXml(*reply.ptr)}}});
  board.Script("GetChannelsUsed", Row{{{"channelsUsed", "-1"}, {"numChannels", "4"}}});
  board.Script("GetActiveRecordings",
               Row{{{"recordingInfoList", "<item>" + ChildrenXml(*info.ptr) + "</item>"}}});
  Held<ScheduleQuery> query(new ScheduleQuery());
  Held<StringList> uris(new StringList());
  uris->Push("rtsp://cam/1");

  unsigned int number = 0;
  agent->ModifyScheduleEntrySync(entry.ptr, &number, 61);
  EXPECT_EQ(number, 18u);
  agent->DeleteScheduleEntrySync(0, 62);
  agent->DeleteScheduleEntrySync(4294967295u, 63);
  agent->DeleteScheduleEntryGroupSync("", 64);
  agent->DeleteAllScheduleEntriesSync(65);
  Held<RecordSchedule> schedule(new RecordSchedule());
  agent->QueryScheduleSync(query.ptr, schedule.ptr, 66);
  EXPECT_EQ(schedule->GetNumberOfEntries(), 1);
  Held<RecordingInfoList> recordings(new RecordingInfoList("item"));
  agent->GetActiveRecordingsSync(*uris.ptr, *recordings.ptr, 67);
  ASSERT_EQ(recordings->Size(), 1u);
  EXPECT_EQ((*recordings.ptr)[0]->GetUri(), "rtsp://cam/1");

  const size_t syncSends = 7;
  agent->AddScheduleEntryAsync(entry.ptr, 71);
  agent->ModifyScheduleEntryAsync(entry.ptr, 72);
  agent->DeleteScheduleEntryAsync(3, 73);
  agent->DeleteScheduleEntryGroupAsync("group-a", 74);
  agent->DeleteAllScheduleEntriesAsync(75);
  agent->QueryScheduleAsync(query.ptr, 76);
  agent->GetChannelsUsedAsync(77);
  agent->GetActiveRecordingsAsync(*uris.ptr, 78);
  ASSERT_TRUE(sink->WaitLines(8, 20));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  const std::string url = bench.ControlUrl(kRecordingId);
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "OnAddScheduleEntryAsync 17 " + url,
                       "OnDeleteAllScheduleEntriesAsync",
                       "OnDeleteScheduleEntryAsync",
                       "OnDeleteScheduleEntryGroupAsync",
                       "OnGetActiveRecordingsAsync 1 rtsp://cam/1",
                       "OnGetChannelsUsedAsync -1 4",
                       "OnModifyScheduleEntryAsync group-a 18 " + url,
                       "OnQueryScheduleAsync 1",
                   }));

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), syncSends + 8);
  EXPECT_EQ(seen[1].args, (Arguments{{"entryNumber", "0"}}));
  EXPECT_EQ(seen[2].args, (Arguments{{"entryNumber", "4294967295"}}));
  EXPECT_EQ(seen[3].args, (Arguments{{"groupID", ""}}));
  EXPECT_TRUE(seen[4].args.empty());
  EXPECT_EQ(NamesOf(seen[5]), (std::vector<std::string>{"scheduleQuery"}));
  EXPECT_EQ(NamesOf(seen[6]), (std::vector<std::string>{"uriList"}));
  EXPECT_NE(seen[0].raw[0].find("group-a"), std::string::npos);
  for (const Recorded& r : seen) {
    EXPECT_EQ(r.ns, kRecordingType) << r.action;
    EXPECT_EQ(r.userID, "op-4") << r.action;
    EXPECT_EQ(r.hasAsyncId, &r >= &seen[syncSends]) << r.action;
  }
  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  ASSERT_EQ(sends.size(), syncSends + 8);
  const std::vector<int> timeouts = {61, 62, 63, 64, 65, 66, 67, 71, 72, 73, 74, 75, 76, 77, 78};
  for (size_t i = 0; i < sends.size(); ++i) EXPECT_EQ(sends[i].timeout, timeouts[i]) << i;
}
