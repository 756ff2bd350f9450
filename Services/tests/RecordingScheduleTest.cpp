// RecordingScheduleTest.cpp: the recording schedule service through the device's dispatch, on a schedule that
// keeps its entries.
#include "MoreServicesSupport.h"
#include "System/IRecordingScheduleManager.h"
#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/RecordingScheduleSimulation.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/StreamParameters.h"
#include "System/StringList.h"
#include "System/XMLDocument.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::RecordingScheduleSimulation;
using devsim::Simulation;

namespace {

class RecordingScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(schedule);
  }

  static std::string EntryXml(const char* group, unsigned number = 0) {
    Held<ScheduleEntry> entry(new ScheduleEntry());
    entry->SetEntryGroup(group);
    entry->SetEntryNumber(number);
    entry->SetStartDate("2026-01-01");
    return Simulation::XmlOf(entry.ptr);
  }
  static std::string QueryXml(const char* group) {
    Held<ScheduleQuery> query(new ScheduleQuery());
    query->SetEntryGroup(group);
    return Simulation::XmlOf(query.ptr);
  }
  /// The group and number of each entry a query of `group` answers, in
  /// order, read from the response document.
  std::vector<std::string> Query(const char* group) {
    auto reply = bench.Call(kRecordingSchedule, "QuerySchedule", {{"scheduleQuery", QueryXml(group)}});
    EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{"recordSchedule"});
    XMLDocument doc;
    reply->request.GetResponseDocument(doc);
    std::string text;
    text << doc;
    // Each entry writes its group (when it has one) just before its number.
    std::vector<std::string> entries;
    const std::string open = "<entryGroup>", close = "</entryGroup>", number = "<entryNumber>";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t groupEnd = text.find(close, at);
      const size_t numberAt = text.find(number, groupEnd);
      if (groupEnd == std::string::npos || numberAt == std::string::npos) break;
      const size_t digits = numberAt + number.size();
      entries.push_back(text.substr(at + open.size(), groupEnd - at - open.size()) + "#" +
                        text.substr(digits, text.find('<', digits) - digits));
    }
    return entries;
  }

  ServiceDevice bench{true, MoreServices()};
  std::shared_ptr<RecordingScheduleSimulation> schedule = std::make_shared<RecordingScheduleSimulation>();
};

}  // namespace

TEST_F(RecordingScheduleTest, EntriesAreAddedModifiedQueriedAndDeleted) {
  for (const char* group : {"day", "night", "day"}) {
    auto added = bench.Call(kRecordingSchedule, "AddScheduleEntry", {{"scheduleEntry", EntryXml(group)}});
    EXPECT_EQ(added->ErrorCode(), 0) << added->ErrorText();
    EXPECT_EQ(added->ResponseArgumentNames(), std::vector<std::string>{"entryNumber"});
  }
  EXPECT_EQ(Query(""), (std::vector<std::string>{"day#1", "night#2", "day#3"}));
  EXPECT_EQ(Query("day"), (std::vector<std::string>{"day#1", "day#3"}));

  auto modified =
      bench.Call(kRecordingSchedule, "ModifyScheduleEntry", {{"scheduleEntry", EntryXml("weekend", 3)}});
  EXPECT_EQ(modified->Response("entryNumber"), "3");
  EXPECT_EQ(Query("weekend"), std::vector<std::string>{"weekend#3"});

  auto deleted = bench.Call(kRecordingSchedule, "DeleteScheduleEntry", {{"entryNumber", "1"}});
  EXPECT_EQ(deleted->ErrorCode(), 0);
  EXPECT_EQ(deleted->ResponseName(), "DeleteScheduleEntryResponse");
  EXPECT_TRUE(deleted->ResponseArgumentNames().empty());
  EXPECT_EQ(bench.Call(kRecordingSchedule, "DeleteScheduleEntryGroup", {{"groupID", "night"}})->ErrorCode(),
            0);
  EXPECT_EQ(Query(""), std::vector<std::string>{"weekend#3"});
  // The manager's refusal of a number it does not hold reaches the caller.
  EXPECT_EQ(bench.Throw(kRecordingSchedule, "DeleteScheduleEntry", {{"entryNumber", "1"}}).params,
            (std::vector<std::string>{"entryNumber", "RecordingScheduleSimulation::DeleteScheduleEntry"}));

  auto all = bench.Call(kRecordingSchedule, "DeleteAllScheduleEntries");
  EXPECT_EQ(all->ErrorCode(), 0);
  EXPECT_TRUE(all->ResponseArgumentNames().empty());
  EXPECT_TRUE(Query("").empty());
  // Numbers go on after a deletion; the answer is unsigned decimal.
  RecordingScheduleSimulation::State state = schedule->Get();
  state.nextNumber = 4294967295u;
  schedule->Set(state);
  EXPECT_EQ(bench.Call(kRecordingSchedule, "AddScheduleEntry", {{"scheduleEntry", EntryXml("x")}})
                ->Response("entryNumber"),
            "4294967295");
}

TEST_F(RecordingScheduleTest, AnEmptyGroupIsPassedAndNumbersReachTheManagerUnchanged) {
  bench.Call(kRecordingSchedule, "DeleteScheduleEntryGroup", {{"groupID", ""}});
  EXPECT_TRUE(schedule->CalledWith(4, {""}));
  bench.Call(kRecordingSchedule, "DeleteScheduleEntry", {{"entryNumber", "4294967295"}});
  EXPECT_TRUE(schedule->CalledWith(3, {"4294967295"}));
}

TEST_F(RecordingScheduleTest, TheRecorderFiguresSessionsAndRecordingsAreAnswered) {
  Held<StreamParameters> parameters(new StreamParameters());
  parameters->SetTransportURL("rtsp://127.0.0.1/s1");
  RecordingScheduleSimulation::State state;
  state.channelsUsed = 2147483648u;
  state.numChannels = 4294967295u;
  state.activeSessions = 3;
  state.maxSessions = 16;
  state.sessionIds = {"s1", "s2"};
  state.sessionParameters["s1"] = Simulation::XmlOf(parameters.ptr);
  state.recordings = {{"rtsp://a", 1}, {"rtsp://b", 2}};
  schedule->Set(state);

  auto channels = bench.Call(kRecordingSchedule, "GetChannelsUsed");
  EXPECT_EQ(channels->ResponseArgumentNames(), (std::vector<std::string>{"channelsUsed", "numChannels"}));
  EXPECT_EQ(channels->Response("channelsUsed"), "2147483648");
  EXPECT_EQ(channels->Response("numChannels"), "4294967295");
  auto sessions = bench.Call(kRecordingSchedule, "GetActiveSessions");
  EXPECT_EQ(sessions->ResponseArgumentNames(), (std::vector<std::string>{"activeSessions", "maxSessions"}));
  EXPECT_EQ(sessions->Response("activeSessions"), "3");
  EXPECT_EQ(sessions->Response("maxSessions"), "16");

  Held<StringList> ids(new StringList());
  ASSERT_EQ(bench.Call(kRecordingSchedule, "GetActiveSessionIds")
                ->request.GetResponseArgument("sessionIds", ids.ptr),
            1);
  EXPECT_EQ(std::vector<std::string>(ids->begin(), ids->end()), (std::vector<std::string>{"s1", "s2"}));

  auto session = bench.Call(kRecordingSchedule, "GetSessionParameters", {{"sessionId", "s1"}});
  Held<StreamParameters> back(new StreamParameters());
  ASSERT_EQ(session->request.GetResponseArgument("streamParameters", back.ptr), 1);
  EXPECT_EQ(Simulation::XmlOf(back.ptr), Simulation::XmlOf(parameters.ptr));

  Held<StringList> uris(new StringList());
  uris->Push("rtsp://b");
  uris->Push("rtsp://unknown");
  auto recordings =
      bench.Call(kRecordingSchedule, "GetActiveRecordings", {{"uriList", Simulation::XmlOf(uris.ptr)}});
  EXPECT_EQ(recordings->ResponseArgumentNames(), std::vector<std::string>{"recordingInfoList"});
  // One "item" per recording.
  Held<RecordingInfoList> items(new RecordingInfoList(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG));
  ASSERT_EQ(recordings->request.GetResponseArgument("recordingInfoList", items.ptr), 1);
  ASSERT_EQ(items->Size(), 1u);
  EXPECT_EQ((*items.ptr)[0]->GetUri(), "rtsp://b");
  EXPECT_EQ((*items.ptr)[0]->GetTypes(), 2u);

  // A manager that adds nothing: an empty element.
  uris->Clear();
  uris->Push("rtsp://none");
  auto none =
      bench.Call(kRecordingSchedule, "GetActiveRecordings", {{"uriList", Simulation::XmlOf(uris.ptr)}});
  EXPECT_EQ(none->ErrorCode(), 0) << none->ErrorText();
  EXPECT_EQ(none->ResponseArgumentNames(), std::vector<std::string>{"recordingInfoList"});
  Held<RecordingInfoList> noItems(new RecordingInfoList(ZT_OBJ_LIST::XML_ELEM_ITEM_TAG));
  ASSERT_EQ(none->request.GetResponseArgument("recordingInfoList", noItems.ptr), 1);
  EXPECT_EQ(noItems->Size(), 0u);
}

TEST_F(RecordingScheduleTest, MissingArgumentsFailOnTheirOwnLinesWithoutCallingTheManager) {
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    const char* argument;
    unsigned line;
  } kCases[] = {
      {"AddScheduleEntry", {}, "scheduleEntry", 110},
      {"AddScheduleEntry", {{"scheduleEntry", "<unclosed>"}}, "scheduleEntry", 110},
      {"ModifyScheduleEntry", {}, "scheduleEntry", 124},
      {"DeleteScheduleEntryGroup", {{"groupId", "night"}}, "groupID", 139},
      {"QuerySchedule", {}, "scheduleQuery", 154},
      {"GetSessionParameters", {}, "sessionId", 193},
      {"GetActiveRecordings", {{"uris", "<x/>"}}, "uriList", 208},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.argument);
    const zttest::Fault fault = bench.Throw(kRecordingSchedule, c.action, c.arguments);
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{c.argument, "RecordingSchedule::OnActionRequest"}));
    EXPECT_EQ(fault.throwFile, "RecordingSchedule");
    EXPECT_EQ(fault.throwLine, c.line);
  }
  EXPECT_EQ(bench.Call(kRecordingSchedule, "DeleteScheduleEntry")->FaultOfReply().code, -30);
  for (const char* number : {"-1", "4294967296", "x"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(
        bench.Call(kRecordingSchedule, "DeleteScheduleEntry", {{"entryNumber", number}})->FaultOfReply().code,
        -7);
  }
  EXPECT_EQ(bench.Call(kRecordingSchedule, "getChannelsUsed")->ErrorCode(), 401);
  EXPECT_TRUE(schedule->Calls().empty());

  bench.manager->Detach(IRecordingScheduleManager::Guid());
  const zttest::Fault missing = bench.Throw(kRecordingSchedule, "GetChannelsUsed");
  EXPECT_EQ(missing.params, (std::vector<std::string>{"IRecordingScheduleManager", "managerPtr"}));
  EXPECT_EQ(missing.throwLine, 101u);
}

TEST_F(RecordingScheduleTest, OnlyVersionTwoIsMade) {
  typedef int (*NewService)(ZentorrDevice*, const char*, ZentorrService**);
  const NewService entry = hosttest::Entry<NewService>("UpnpRecordingSchedule.so", "NewRecordingSchedule");
  ZentorrService* made = nullptr;
  EXPECT_EQ(entry(bench.device, "urn:schemas-varno-com:service:RecordingSchedule:1", &made), -15);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(entry(bench.device, kRecordingSchedule.type, &made), 1);
  ASSERT_NE(made, nullptr);
  made->Release(-1);
}
