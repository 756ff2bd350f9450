// ScriptingScheduleAgentTest.cpp: the scripting-schedule agent's entry, tables, sink check and its five
// actions both ways on the bench.
#include "System/ScriptingScheduleAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/IScriptingScheduleAsync.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ScriptScheduleQuery.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// One line per callback: "OnAddScheduleEntryAsync <user> <id> <url>" and the like.
class ScriptingSink : public RecordingSink, public IScriptingScheduleAsync {
 public:
  void OnAddScheduleEntryAsync(ScriptScheduleEntry* entry, std::string entryId,
                               std::string controlURL) override {
    Hear("OnAddScheduleEntryAsync " + UserOf(entry) + " " + entryId + " " + controlURL);
  }
  void OnModifyScheduleEntryAsync(ScriptScheduleEntry* entry, std::string entryId,
                                  std::string controlURL) override {
    Hear("OnModifyScheduleEntryAsync " + UserOf(entry) + " " + entryId + " " + controlURL);
  }
  void OnDeleteScheduleEntryAsync() override { Hear("OnDeleteScheduleEntryAsync"); }
  void OnDeleteAllScheduleEntriesAsync() override { Hear("OnDeleteAllScheduleEntriesAsync"); }
  void OnQueryScheduleAsync(ScriptSchedule* schedule) override {
    Hear("OnQueryScheduleAsync " + std::to_string(schedule->GetNumberOfEntries()));
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IScriptingScheduleAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IScriptingScheduleAsync*>(this); }

 private:
  static std::string UserOf(ScriptScheduleEntry* entry) {
    return entry != nullptr ? std::to_string(entry->GetUserId()) : "null";
  }
};

}  // namespace

TEST(ScriptingScheduleAgentTest, TheEntryAndTheThreeTables) {
  CheckEntry("ScriptingScheduleAgent.so", "NewScriptingSchedule", "ScriptingSchedule",
             {
                 {"urn:schemas-varno-com:service:ScriptingSchedule:1", 1, "1"},
                 {"urn:schemas-varno-com:service:ScriptingSchedule:2", 1, "1"},
                 {"urn:schemas-varno-com:service:Scriptingschedule:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:ScriptingSchedule:1", -13, nullptr},
                 {"ScriptingSchedule", -11, nullptr},
             });
  typedef ScriptingScheduleAgent A;
  typedef IScriptingScheduleAgent I;
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&A::AddScheduleEntryAsync), 49},
      {zttest::SlotOf(&A::AddScheduleEntrySync), 50},
      {zttest::SlotOf(&A::QueryScheduleSync), 58},
      {zttest::SlotOf(&A::SetControlAsync), 32},
      {zttest::SlotOf(&A::GetFactory), 35},
      {zttest::SlotOf(&I::SetControlAsync), 2},
      {zttest::SlotOf(&I::GetFactory), 5},
      {zttest::SlotOf(&I::AddScheduleEntryAsync), 6},
      {zttest::SlotOf(&I::QueryScheduleSync), 15},
      {zttest::SlotOf(&IScriptingScheduleAsync::OnAddScheduleEntryAsync), 2},
      {zttest::SlotOf(&IScriptingScheduleAsync::OnQueryScheduleAsync), 6},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

namespace {

class ScriptingNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kScriptingType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-6");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IScriptingScheduleAgent::Guid(), &view), 1);
    agent = static_cast<IScriptingScheduleAgent*>(view);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  IScriptingScheduleAgent* agent = nullptr;
  Held<ScriptingSink> sink{new ScriptingSink()};
};

}  // namespace

TEST_F(ScriptingNetworkTest, TheSinkCheck) {
  Held<ScriptingSink> refuses(new ScriptingSink());
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "ScriptingScheduleAgent::SetControlAsync"};
  expected.throwFile = "ScriptingScheduleAgent";
  ExpectSinkRefused(*service.ptr, sink.ptr, refuses.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 116u);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->AddScheduleEntrySync(nullptr); }).code, -7);
  EXPECT_TRUE(ScriptBoard::Instance().Records().empty());
}

TEST_F(ScriptingNetworkTest, EveryActionBothWays) {
  ScriptBoard& board = ScriptBoard::Instance();
  service->SetControlAsync(sink.ptr);
  Held<ScriptScheduleEntry> entry(new ScriptScheduleEntry());
  entry->SetUserId(42);
  Held<ScriptSchedule> reply(new ScriptSchedule());
  Held<ScriptScheduleEntry> listed(new ScriptScheduleEntry());
  reply->AddEntry(listed.ptr);
  board.Script("AddScheduleEntry", Row{{{"entryId", " id 7 "}}});
  board.Script("QuerySchedule", Row{{{"scriptSchedule", ChildrenXml(*reply.ptr)}}});
  Held<ScriptScheduleQuery> query(new ScriptScheduleQuery());

  // The identifier is the service's text, unchanged; none gives "".
  EXPECT_EQ(agent->AddScheduleEntrySync(entry.ptr), " id 7 ");
  EXPECT_EQ(agent->ModifyScheduleEntrySync(entry.ptr), "");
  agent->DeleteScheduleEntrySync("");
  agent->DeleteAllScheduleEntriesSync();
  Held<ScriptSchedule> schedule(new ScriptSchedule());
  agent->QueryScheduleSync(query.ptr, schedule.ptr);
  EXPECT_EQ(schedule->GetNumberOfEntries(), 1);

  board.Script("ModifyScheduleEntry", Row{{{"entryId", "id-8"}}});
  agent->AddScheduleEntryAsync(entry.ptr);
  agent->ModifyScheduleEntryAsync(entry.ptr);
  agent->DeleteScheduleEntryAsync("id-8");
  agent->DeleteAllScheduleEntriesAsync();
  agent->QueryScheduleAsync(query.ptr);
  ASSERT_TRUE(sink->WaitLines(5, 20));
  std::vector<std::string> heard = sink->Lines();
  std::sort(heard.begin(), heard.end());
  const std::string url = bench.ControlUrl(kScriptingId);
  // Both entries as they were sent, with the service's identifiers.
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "OnAddScheduleEntryAsync 42  id 7  " + url,
                       "OnDeleteAllScheduleEntriesAsync",
                       "OnDeleteScheduleEntryAsync",
                       "OnModifyScheduleEntryAsync 42 id-8 " + url,
                       "OnQueryScheduleAsync 1",
                   }));

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(NamesOf(seen[0]), (std::vector<std::string>{"scriptScheduleEntry"}));
  EXPECT_EQ(seen[2].args, (Arguments{{"entryId", ""}}));
  EXPECT_TRUE(seen[3].args.empty());
  EXPECT_EQ(NamesOf(seen[4]), (std::vector<std::string>{"scriptScheduleQuery"}));
  // The asynchronous requests may reach the service in any order.
  const auto deleted = std::find_if(seen.begin() + 5, seen.end(),
                                    [](const Recorded& r) { return r.action == "DeleteScheduleEntry"; });
  ASSERT_NE(deleted, seen.end());
  EXPECT_EQ(deleted->args, (Arguments{{"entryId", "id-8"}, {"asyncId", "1"}}));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].ns, kScriptingType) << i;
    EXPECT_EQ(seen[i].userID, "op-6") << i;
    EXPECT_EQ(seen[i].hasAsyncId, i >= 5) << i;
  }
}
