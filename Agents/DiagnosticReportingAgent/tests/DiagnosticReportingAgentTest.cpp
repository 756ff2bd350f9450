// DiagnosticReportingAgentTest.cpp: the diagnostic-reporting agent's entry, tables, sink check and its three
// actions both ways on the bench.
#include "System/DiagnosticReportingAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/DiagnosticState.h"
#include "System/IDiagnosticReportingAsync.h"
#include "System/RkDiagStatesQuery.h"
#include "System/StringList.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// Lines "OnGetDiagnosticStateAsync 12", "OnClearDiagnosticStateAsync",
/// "OnGetRkDiagnosticsAsync rkDiag a|b".
class DiagnosticSink : public RecordingSink, public IDiagnosticReportingAsync {
 public:
  void OnGetDiagnosticStateAsync(DiagnosticState* state) override {
    Hear("OnGetDiagnosticStateAsync " +
         (state != nullptr ? std::to_string(state->GetDiagnosticId()) : "null"));
  }
  void OnClearDiagnosticStateAsync() override { Hear("OnClearDiagnosticStateAsync"); }
  void OnGetRkDiagnosticsAsync(StringList* list) override {
    std::string line = "OnGetRkDiagnosticsAsync " + list->GetItemTag() + " ";
    for (int i = 0; i < list->GetLength(); ++i)
      line += (i > 0 ? "|" : "") + list->GetItem(static_cast<unsigned>(i));
    Hear(line);
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = IDiagnosticReportingAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<IDiagnosticReportingAsync*>(this); }
};

/// The XML text of a state's fields, as the reply argument carries them.
std::string StateXml(int id) {
  Held<DiagnosticState> state(new DiagnosticState());
  state->SetDiagnosticId(id);
  return ChildrenXml(*state.ptr);
}

}  // namespace

TEST(DiagnosticReportingAgentTest, TheEntryAndTheThreeTables) {
  CheckEntry("DiagnosticReportingAgent.so", "NewDiagnosticReporting", "DiagnosticReporting",
             {
                 {"urn:schemas-varno-com:service:DiagnosticReporting:1", 1, "1"},
                 {"urn:schemas-varno-com:service:DiagnosticReporting:5", 1, "1"},
                 {"urn:schemas-varno-com:service:diagnosticReporting:1", -14, nullptr},
                 {"urn:schemas-upnp-org:service:DiagnosticReporting:1", -13, nullptr},
                 {"DiagnosticReporting", -11, nullptr},
             });
  typedef DiagnosticReportingAgent A;
  typedef IDiagnosticReportingAgent I;
  const std::vector<std::pair<long, long>> slots = {
      {zttest::SlotOf(&A::GetDiagnosticStateSync), 49},
      {zttest::SlotOf(&A::GetDiagnosticStateAsync), 50},
      {zttest::SlotOf(&A::ClearDiagnosticStateSync), 51},
      {zttest::SlotOf(&A::ClearDiagnosticStateAsync), 52},
      {zttest::SlotOf(&A::GetRkDiagnosticsSync), 53},
      {zttest::SlotOf(&A::GetRkDiagnosticsAsync), 54},
      {zttest::SlotOf(&A::Start), 9},
      {zttest::SlotOf(&A::SetControlAsync), 32},
      {zttest::SlotOf(&A::OnActionResponse), 46},
      {zttest::SlotOf(&I::GetDiagnosticStateSync), 2},
      {zttest::SlotOf(&I::GetRkDiagnosticsAsync), 7},
      {zttest::SlotOf(&I::SetControlAsync), 8},
      {zttest::SlotOf(&IDiagnosticReportingAsync::OnGetDiagnosticStateAsync), 2},
      {zttest::SlotOf(&IDiagnosticReportingAsync::OnGetRkDiagnosticsAsync), 4},
  };
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << i;
}

namespace {

class DiagnosticNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kDiagnosticType);
    ASSERT_NE(service.ptr, nullptr);
    service->SetUserID("op-2");
    void* view = nullptr;
    ASSERT_EQ(service->QueryInterface(IDiagnosticReportingAgent::Guid(), &view), 1);
    agent = static_cast<IDiagnosticReportingAgent*>(view);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  IDiagnosticReportingAgent* agent = nullptr;
  Held<DiagnosticSink> sink{new DiagnosticSink()};
};

}  // namespace

TEST_F(DiagnosticNetworkTest, TheSinkCheck) {
  Held<DiagnosticSink> refuses(new DiagnosticSink());
  refuses->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007537u;
  expected.params = {"IDiagnosticReportingAsync", "agentPtr"};
  expected.throwFile = "DiagnosticReportingAgent";
  ExpectSinkRefused(*service.ptr, sink.ptr, refuses.ptr, expected);
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); }).throwLine, 355u);
  // A null query is refused while the request is built: nothing goes out.
  EXPECT_EQ(zttest::FaultFrom([&] { agent->GetRkDiagnosticsAsync(nullptr); }).code, -7);
  EXPECT_TRUE(ScriptBoard::Instance().Records().empty());
}

TEST_F(DiagnosticNetworkTest, ReportsAreFetchedAndClearedBothWays) {
  ScriptBoard& board = ScriptBoard::Instance();
  service->SetControlAsync(sink.ptr);
  board.Script("GetDiagnosticState", Row{{{"diagnosticState", StateXml(12)}}});
  board.Script(
      "GetRkDiagnostics",
      Row{{{"rkDiagnostics", "<rkDiag>a</rkDiag><rkDiag>b</rkDiag><rkDiag>c</rkDiag><string>s</string>"}}});
  Held<DiagnosticState> state(new DiagnosticState());
  agent->GetDiagnosticStateSync("report-7", state.ptr);
  EXPECT_EQ(state->GetDiagnosticId(), 12);
  agent->GetDiagnosticStateSync("report-7", nullptr);
  agent->ClearDiagnosticStateSync(42);
  Held<CRkDiagStatesQuery> query(new CRkDiagStatesQuery());
  // The list's item tag picks the texts: "rkDiag" reads three, "string" the other one.
  Held<StringList> tagged(new StringList());
  tagged->SetItemTag("rkDiag");
  agent->GetRkDiagnosticsSync(query.ptr, tagged.ptr);
  EXPECT_EQ(tagged->GetLength(), 3);
  Held<StringList> untagged(new StringList());
  agent->GetRkDiagnosticsSync(query.ptr, untagged.ptr);
  EXPECT_EQ(untagged->GetLength(), 1);

  agent->GetDiagnosticStateAsync("report-8");
  ASSERT_TRUE(sink->WaitLines(1, 10));
  agent->ClearDiagnosticStateAsync(-5);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  agent->GetRkDiagnosticsAsync(query.ptr);
  ASSERT_TRUE(sink->WaitLines(3, 10));
  // A reply without "diagnosticState": a fresh, empty state all the same.
  board.Script("GetDiagnosticState", Row{});
  agent->GetDiagnosticStateAsync("report-9");
  ASSERT_TRUE(sink->WaitLines(4, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{
                               "OnGetDiagnosticStateAsync 12", "OnClearDiagnosticStateAsync",
                               "OnGetRkDiagnosticsAsync rkDiag a|b|c", "OnGetDiagnosticStateAsync 0"}));

  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[0].args, (Arguments{{"diagnosticId", "report-7"}}));
  EXPECT_EQ(seen[2].args, (Arguments{{"diagnosticId", "42"}}));
  EXPECT_EQ(NamesOf(seen[3]), (std::vector<std::string>{"rkDiagQuery"}));
  EXPECT_EQ(seen[5].args, (Arguments{{"diagnosticId", "report-8"}, {"asyncId", "1"}}));
  EXPECT_EQ(seen[6].args, (Arguments{{"diagnosticId", "-5"}, {"asyncId", "1"}}));
  EXPECT_EQ(NamesOf(seen[7]), (std::vector<std::string>{"rkDiagQuery", "asyncId"}));
  for (const Recorded& r : seen) {
    EXPECT_EQ(r.userID, "op-2") << r.action;
    EXPECT_EQ(r.ns, kDiagnosticType) << r.action;
  }

  // The service's own failure, both ways.
  board.Script("ClearDiagnosticState", Row{{}, 501, -61});
  EXPECT_EQ(zttest::FaultFrom([&] { agent->ClearDiagnosticStateSync(1); }).code, -61);
  agent->ClearDiagnosticStateAsync(1);
  ASSERT_TRUE(sink->WaitLines(5, 10));
  EXPECT_EQ(sink->Lines().back(), "error -61 ClearDiagnosticState");
}
