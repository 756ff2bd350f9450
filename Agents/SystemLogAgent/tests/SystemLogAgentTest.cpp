// SystemLogAgentTest.cpp: the system log agent's entry, tables, sink check, and its actions on the bench,
// paging from inside the query's callback.
#include "System/SystemLogAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/ISystemLogAsync.h"
#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/RkException.h"
#include "System/SystemLogConfig.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtObjListPageResp.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// A page's reply text: `count` entries by user "u<first+i>", and a page
/// response naming `next` when `next` is not 0.
std::string PageXml(int first, int count, unsigned next) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    Held<LogEntry> entry(new LogEntry());
    entry->SetUserName(("u" + std::to_string(first + i)).c_str());
    std::string item;
    entry->ToStr("item", item);
    text += item.substr(item.find("<item"));
  }
  if (next != 0) {
    Held<CZtObjListPageResp> resp(new CZtObjListPageResp());
    resp->SetNext(next);
    resp->SetQueryId("q-1");
    text += "<pageResp>" + ChildrenXml(*resp.ptr) + "</pageResp>";
  }
  return text;
}

std::vector<std::string> UsersOf(LogEntryPage& page) {
  std::vector<std::string> users;
  for (unsigned i = 0; i < page.Size(); ++i) users.push_back(page[i]->GetUserName());
  return users;
}

/// Lines "OnQueryAsync u1 u2 | next 3", "OnLogAsync log-9"; with `agent`
/// set, OnQueryAsync reads the further pages through GetPageSync, scripting
/// each next page of the store just before it asks.
class LogSink : public RecordingSink, public ISystemLogAsync {
 public:
  void OnQueryAsync(LogEntryPage* page) override {
    std::string line = "OnQueryAsync";
    for (int round = 0; page != nullptr; ++round) {
      for (const std::string& u : UsersOf(*page)) line += " " + u;
      CZtObjListPageResp* resp = page->GetPageResp();
      if (agent == nullptr || resp == nullptr || round > 5) break;
      line += " | next " + std::to_string(resp->GetNext());
      Held<CZtObjListPageReq> req(new CZtObjListPageReq());
      *req.ptr = *resp;
      const unsigned next = resp->GetNext();
      ScriptBoard::Instance().Script(
          "GetPage", Row{{{"page", PageXml(static_cast<int>(next), 2, next < 5 ? next + 2 : 0)}}});
      agent->GetPageSync(req.ptr, static_cast<IXMLSerializable*>(page));
    }
    Hear(line);
  }
  void OnGetExceptionAsync(ExceptionPage* page) override {
    Hear("OnGetExceptionAsync " + std::to_string(page != nullptr ? page->Size() : 99));
  }
  void OnLogAsync(std::string* logId) override { Hear("OnLogAsync " + *logId); }

  ISystemLogAgent* agent = nullptr;

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = ISystemLogAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<ISystemLogAsync*>(this); }
};

}  // namespace

TEST(SystemLogAgentTest, TheEntryAndTheThreeTables) {
  CheckEntry("SystemLogAgent.so", "NewSystemLog", "SystemLog",
             {
                 {"urn:schemas-varno-com:service:SystemLog:1", 1, "1"},
                 {"urn:schemas-varno-com:service:SystemLog:2", 1, "1"},
                 {"urn:schemas-varno-com:service:SystemLog", 1, "0"},
                 {"urn:schemas-varno-com:service:Systemlog:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:SystemLog:1", -13, nullptr},
                 {"SystemLog", -11, nullptr},
             });
  typedef SystemLogAgent A;
  typedef ISystemLogAgent I;
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&A::QuerySync), 49},
      {zttest::SlotOf(&A::QueryAsync), 50},
      {zttest::SlotOf(&A::LogSync), 51},
      {zttest::SlotOf(&A::LogAsync), 52},
      {zttest::SlotOf(&A::GetExceptionSync), 53},
      {zttest::SlotOf(&A::GetExceptionAsync), 54},
      {zttest::SlotOf(&A::GetPageSync), 55},
      {zttest::SlotOf(&A::GetConfigurationSync), 56},
      {zttest::SlotOf(&A::SetConfigurationSync), 57},
      {zttest::SlotOf(&A::ResetConfigurationSync), 58},
      {zttest::SlotOf(static_cast<E_RESULT (A::*)(const CRkGuid&, INTERFACE_ZT*)>(&A::QueryInterface)), 5},
      {zttest::SlotOf(&A::Start), 9},
      {zttest::SlotOf(&A::SetControlAsync), 32},
      {zttest::SlotOf(&A::OnActionResponse), 46},
      {zttest::SlotOf(&I::Start), 2},
      {zttest::SlotOf(&I::Stop), 3},
      {zttest::SlotOf(&I::QuerySync), 4},
      {zttest::SlotOf(&I::LogSync), 6},
      {zttest::SlotOf(&I::GetPageSync), 10},
      {zttest::SlotOf(&I::SetControlAsync), 11},
      {zttest::SlotOf(&I::GetConfigurationSync), 12},
      {zttest::SlotOf(&I::ResetConfigurationSync), 14},
      {zttest::SlotOf(&ISystemLogAsync::OnQueryAsync), 2},
      {zttest::SlotOf(&ISystemLogAsync::OnGetExceptionAsync), 3},
      {zttest::SlotOf(&ISystemLogAsync::OnLogAsync), 4},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

namespace {

/// The bench with the system log agent its device agent loaded and started,
/// a recording control point in front of the real one.
class SystemLogNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kSystemLogType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-7");
    recorder.ptr = new RecordingControlPoint(bench.ControlPoint());
    service->SetControlPoint(recorder.ptr);
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(ISystemLogAgent::Guid(), &view), 1);
    log = static_cast<ISystemLogAgent*>(view);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  Held<RecordingControlPoint> recorder{nullptr};
  ISystemLogAgent* log = nullptr;
  Held<LogSink> sink{new LogSink()};
};

}  // namespace

TEST_F(SystemLogNetworkTest, TheSinkCheckAndAStoppedAgent) {
  Held<LogSink> refuses(new LogSink());
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x0301116Fu;
  expected.throwFile = "SystemLogAgent";
  ExpectSinkRefused(*service.ptr, sink.ptr, refuses.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { log->SetControlAsync(nullptr); }).throwLine, 439u);

  // Stopped: the control point refuses an asynchronous request without its
  // receiver; nothing is sent.
  Held<LogEntry> entry(new LogEntry());
  Held<LogQuery> query(new LogQuery());
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  log->Stop();
  EXPECT_EQ(zttest::FaultFrom([&] { log->LogAsync(entry.ptr); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { log->QueryAsync(query.ptr, req.ptr, 600); }).code, -7);
  // A null value is refused before anything goes out; so is a null log id.
  log->Start();
  EXPECT_EQ(zttest::FaultFrom([&] { log->QueryAsync(nullptr, req.ptr, 600); }).code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { log->LogSync(entry.ptr, nullptr); }).code, -7);
  EXPECT_TRUE(ScriptBoard::Instance().Records().empty());
}

TEST_F(SystemLogNetworkTest, LogAndConfigurationBothWays) {
  ScriptBoard& board = ScriptBoard::Instance();
  service->SetControlAsync(sink.ptr);
  board.Script("Log", Row{{{"logId", "log-9"}}});
  Held<LogEntry> entry(new LogEntry());
  entry->SetUserName("operator-1");
  std::string logId = "given";
  log->LogSync(entry.ptr, &logId);
  EXPECT_EQ(logId, "log-9");
  log->LogAsync(entry.ptr);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  // Without "logId" in the reply: empty, both ways.
  board.Script("Log", Row{});
  log->LogSync(entry.ptr, &logId);
  EXPECT_EQ(logId, "");
  log->LogAsync(entry.ptr);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnLogAsync log-9", "OnLogAsync "}));

  Held<SystemLogConfig> wanted(new SystemLogConfig());
  wanted->SetMaxQue(321);
  board.Script("GetConfiguration", Row{{{"syslogConfig", ChildrenXml(*wanted.ptr)}}});
  Held<SystemLogConfig> read(new SystemLogConfig());
  log->GetConfigurationSync(read.ptr);
  EXPECT_EQ(read->GetMaxQue(), 321u);
  log->GetConfigurationSync(nullptr);
  log->SetConfigurationSync(read.ptr);
  log->ResetConfigurationSync();

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(NamesOf(seen[0]), (std::vector<std::string>{"logEntry", "logId"}));
  EXPECT_EQ(ArgOf(seen[0], "logId"), "given");
  EXPECT_NE(seen[0].raw[0].find("operator-1"), std::string::npos);
  // The asynchronous form: no "logId", no "asyncId".
  EXPECT_EQ(NamesOf(seen[1]), (std::vector<std::string>{"logEntry"}));
  EXPECT_EQ(ArgOf(seen[2], "logId"), "log-9");
  EXPECT_TRUE(NamesOf(seen[4]).empty());
  EXPECT_EQ(NamesOf(seen[6]), (std::vector<std::string>{"syslogConfig"}));
  EXPECT_NE(seen[6].raw[0].find("321"), std::string::npos);
  EXPECT_EQ(seen[7].action, "ResetConfiguration");
  for (const Recorded& r : seen) EXPECT_EQ(r.userID, "op-7") << r.action;
  for (const RecordingControlPoint::Send& s : recorder->Sends()) {
    EXPECT_EQ(s.timeout, 15);
    EXPECT_EQ(s.controlUrl, bench.ControlUrl(kSystemLogId));
  }
}

TEST_F(SystemLogNetworkTest, AQueryPagesThroughGetPageFromInsideItsCallback) {
  ScriptBoard& board = ScriptBoard::Instance();
  sink->agent = log;
  service->SetControlAsync(sink.ptr);
  board.Script("Query", Row{{{"page", PageXml(1, 2, 3)}}});
  Held<LogQuery> query(new LogQuery());
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  req->SetMax(2);
  log->QueryAsync(query.ptr, req.ptr, 600);
  ASSERT_TRUE(sink->WaitLines(1, 20));
  // Pages 1-2, 3-4, 5-6; the last comes without a page response.
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnQueryAsync u1 u2 | next 3 u3 u4 | next 5 u5 u6"}));
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(NamesOf(seen[0]), (std::vector<std::string>{"logQuery", "pageReq"}));
  EXPECT_EQ(NamesOf(seen[1]), (std::vector<std::string>{"pageReq"}));
  EXPECT_NE(seen[1].raw[0].find("q-1"), std::string::npos) << seen[1].raw[0];
  const std::vector<RecordingControlPoint::Send> sends = recorder->Sends();
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[0].timeout, 600);
  EXPECT_TRUE(sends[0].async);
  EXPECT_EQ(sends[1].timeout, 15);

  // Synchronously, into the caller's page; a reply without "page" leaves
  // it as it was.
  Held<LogEntryPage> page(new LogEntryPage());
  board.Script("Query", Row{{{"page", PageXml(7, 1, 0)}}});
  log->QuerySync(query.ptr, req.ptr, page.ptr, 30);
  EXPECT_EQ(UsersOf(*page.ptr), (std::vector<std::string>{"u7"}));
  EXPECT_EQ(page->GetPageResp(), nullptr);
  board.Script("Query", Row{});
  log->QuerySync(query.ptr, req.ptr, page.ptr, 30);
  EXPECT_EQ(UsersOf(*page.ptr), (std::vector<std::string>{"u7"}));
  EXPECT_EQ(recorder->Sends().back().timeout, 30);
  // An empty asynchronous reply: an empty page without a page response.
  log->QueryAsync(query.ptr, req.ptr, 600);
  ASSERT_TRUE(sink->WaitLines(2, 20));
  EXPECT_EQ(sink->Lines().back(), "OnQueryAsync");
}

TEST_F(SystemLogNetworkTest, ExceptionPagesAndFailures) {
  ScriptBoard& board = ScriptBoard::Instance();
  service->SetControlAsync(sink.ptr);
  Held<CZtObjListPageReq> req(new CZtObjListPageReq());
  std::string logId = "log-3";
  Held<ExceptionPage> page(new ExceptionPage());
  log->GetExceptionSync(logId, req.ptr, page.ptr);
  log->GetExceptionAsync(logId, req.ptr);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnGetExceptionAsync 0"}));
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 2u);
  for (const Recorded& r : seen) {
    EXPECT_EQ(NamesOf(r), (std::vector<std::string>{"logId", "pageReq"}));
    EXPECT_EQ(ArgOf(r, "logId"), "log-3");
  }
  // The service's own failure reaches the caller, and the sink's
  // IControlAsync for the asynchronous form.
  board.Script("GetException", Row{{}, 501, -52});
  EXPECT_EQ(zttest::FaultFrom([&] { log->GetExceptionSync(logId, req.ptr, page.ptr); }).code, -52);
  log->GetExceptionAsync(logId, req.ptr);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  EXPECT_EQ(sink->Lines().back(), "error -52 GetException");
  board.Script("GetPage", Row{{}, 501, -53});
  EXPECT_EQ(
      zttest::FaultFrom([&] { log->GetPageSync(req.ptr, static_cast<IXMLSerializable*>(page.ptr)); }).code,
      -53);
}
