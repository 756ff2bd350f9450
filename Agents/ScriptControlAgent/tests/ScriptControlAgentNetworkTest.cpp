// ScriptControlAgentNetworkTest.cpp: the script control agent against the bench's scripted device: every
// action both ways, with the values the callbacks read back from the requests.
#include "System/ScriptControlAgent.h"

#include "AgentBench/AgentBench.h"
#include "ScriptSink.h"
#include "System/DeviceAgent.h"
#include "System/ScriptQuery.h"
#include "System/ZentorrFactory.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

/// The bench with its device agent and the script control agent the device
/// agent loaded, configured and started.
class ScriptNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    service.ptr = device->GetServiceAgent(kScriptType);
    ASSERT_NE(service.ptr, nullptr);
    script = static_cast<ScriptControlAgent*>(service.ptr);
    script->SetUserID("op-2");
    script->SetControlAsync(sink.ptr);
  }

  /// A new value of the agent's own factory.
  template <class T>
  T* NewValue(int objectId) {
    Held<ZentorrFactory> factory(script->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    return static_cast<T*>(value);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<ServiceAgent> service{nullptr};
  ScriptControlAgent* script = nullptr;
  Held<ScriptSink> sink{new ScriptSink()};
};

struct Case {
  const char* action;
  std::function<std::string(ScriptControlAgent*)> sync;  // gives its result as text
  std::function<void(ScriptControlAgent*)> async;
  Arguments sent;     // what goes out, both forms; XML need only stand in a value object's
  Arguments reply;    // what the device answers
  std::string out;    // the synchronous result
  const char* heard;  // the callback line, null for none
};

}  // namespace

TEST_F(ScriptNetworkTest, EveryActionGoesOutBothWaysAndComesBack) {
  Held<ScriptQuery> query(NewValue<ScriptQuery>(740));
  query->SetName("night*");
  Held<ScriptList> list(NewValue<ScriptList>(720));
  Held<ScriptActionList> actions(NewValue<ScriptActionList>(800));
  actions->SetTotalEntries(2);
  const std::vector<Case> rows = {
      {"BeginScript",
       [](ScriptControlAgent* a) {
         a->BeginScriptSync("b");
         return std::string();
       },
       [](ScriptControlAgent* a) { a->BeginScriptAsync("b"); },
       {{"scriptName", "b"}},
       {},
       "",
       "OnBeginScriptAsync b"},
      {"BeginScript",
       [](ScriptControlAgent* a) {
         a->GenericScriptCommandSync("BeginScript", "g");
         return std::string();
       },
       [](ScriptControlAgent* a) { a->GenericScriptCommandAsync("BeginScript", "g"); },
       {{"scriptName", "g"}},
       {},
       "",
       "OnBeginScriptAsync g"},
      {"EndScript",
       [](ScriptControlAgent* a) {
         a->EndScriptSync("e");
         return std::string();
       },
       [](ScriptControlAgent* a) { a->EndScriptAsync("e"); },
       {{"scriptName", "e"}},
       {},
       "",
       "OnEndScriptAsync e"},
      {"CancelScript",
       [](ScriptControlAgent* a) {
         a->CancelScriptSync("c");
         return std::string();
       },
       [](ScriptControlAgent* a) { a->CancelScriptAsync("c"); },
       {{"scriptName", "c"}},
       {},
       "",
       "OnCancelScriptAsync c"},
      {"DeleteScript",
       [](ScriptControlAgent* a) {
         a->DeleteScriptSync("x");
         return std::string();
       },
       [](ScriptControlAgent* a) { a->DeleteScriptAsync("x"); },
       {{"scriptName", "x"}},
       {},
       "",
       "OnDeleteScriptAsync x"},
      {"QueryScripts",
       [&](ScriptControlAgent* a) {
         a->QueryScriptsSync(query.ptr, list.ptr);
         return std::to_string(list->GetTotalEntries());
       },
       [&](ScriptControlAgent* a) { a->QueryScriptsAsync(query.ptr); },
       {{"scriptQuery", "night*</name>"}},
       {{"scriptList", "<scripts/><totalEntries>7</totalEntries>"}},
       "7",
       "OnQueryScriptsAsync 7"},
      {"ExecuteScript",
       [](ScriptControlAgent* a) { return std::to_string(a->ExecuteScriptSync("run")); },
       [](ScriptControlAgent* a) { a->ExecuteScriptAsync("run"); },
       {{"scriptName", "run"}},
       {{"pid", "1234"}},
       "1234",
       nullptr},
      {"HaltScript",
       [](ScriptControlAgent* a) {
         a->HaltScriptSync("h", -1);
         return std::string();
       },
       [](ScriptControlAgent* a) { a->HaltScriptAsync("h", -1); },
       {{"scriptName", "h"}, {"pid", "-1"}},
       {},
       "",
       "OnHaltScriptAsync h -1"},
      {"UploadScript",
       [](ScriptControlAgent* a) { return std::to_string(a->UploadScriptSync("u", "d", "http://a", 30, 1)); },
       [](ScriptControlAgent* a) { a->UploadScriptAsync("u", "d", "http://a", 30, 1); },
       {{"scriptName", "u"},
        {"description", "d"},
        {"scriptURL", "http://a"},
        {"timeOut", "30"},
        {"overWrite", "1"}},
       {{"scriptId", "42"}},
       "42",
       "OnUploadScriptAsync u d http://a 42"},
      {"DownloadScript",
       [](ScriptControlAgent* a) {
         std::string url = "kept";
         const int timeOut = a->DownloadScriptSync("dl", url);
         return url + " " + std::to_string(timeOut);
       },
       [](ScriptControlAgent* a) { a->DownloadScriptAsync("dl"); },
       {{"scriptName", "dl"}},
       {{"scriptURL", "http://b"}, {"timeOut", "30"}},
       "http://b 30",
       "OnDownloadScriptAsync dl http://b 30"},
      {"SetScriptOwner",
       [](ScriptControlAgent* a) {
         a->SetScriptOwnerSync("o", 7);
         return std::string();
       },
       [](ScriptControlAgent* a) { a->SetScriptOwnerAsync("o", 7); },
       {{"scriptName", "o"}, {"userId", "7"}},
       {},
       "",
       "OnSetScriptOwnerAsync o 7"},
      {"QueryActions",
       [&](ScriptControlAgent* a) {
         a->QueryActionsSync(actions.ptr);
         return std::to_string(actions->GetTotalEntries());
       },
       [&](ScriptControlAgent* a) { a->QueryActionsAsync(actions.ptr); },
       {{"scriptActionList", "<totalEntries>2</totalEntries>"}},
       {{"scriptActionList", "<actions/><totalEntries>4</totalEntries>"}},
       "4",
       "OnQueryActionsAsync 4"},
  };
  ScriptBoard& board = ScriptBoard::Instance();
  for (const Case& row : rows) {
    SCOPED_TRACE(row.action);
    board.Clear();
    board.Script(row.action, Row{row.reply, 0, 0, 0, false});
    EXPECT_EQ(row.sync(script), row.out);
    // QueryActions sends the list it overwrote: the asynchronous form sends 4.
    if (std::string(row.action) == "QueryActions") actions->SetTotalEntries(2);
    const size_t before = sink->Lines().size();
    row.async(script);
    ASSERT_TRUE(board.WaitRecords(2, 10));
    const std::vector<Recorded> seen = board.Records();
    EXPECT_EQ(seen[0].action, row.action);
    EXPECT_EQ(seen[0].userID, "op-2");
    ExpectArguments(seen[0], row.sent, false);
    ExpectArguments(seen[1], row.sent, true);
    if (row.heard != nullptr) {
      ASSERT_TRUE(sink->WaitLines(before + 1, 10));
      EXPECT_EQ(sink->Lines()[before], row.heard);
    }
  }
  // ExecuteScript's reply came back before the last rows' and called nothing.
  for (const std::string& line : sink->Lines()) EXPECT_EQ(line.find("Execute"), std::string::npos) << line;

  // An action outside the table goes out and its reply calls nothing; a
  // reply without "scriptId" reads 0; device faults reach the caller.
  board.Clear();
  const size_t before = sink->Lines().size();
  script->GenericScriptCommandAsync("Other", "o");
  script->DeleteScriptAsync("z");
  ASSERT_TRUE(sink->WaitLines(before + 1, 10));
  EXPECT_EQ(sink->Lines().back(), "OnDeleteScriptAsync z");
  ASSERT_TRUE(board.WaitRecords(2, 10));
  const std::vector<Recorded> seen = board.Records();
  EXPECT_TRUE(seen[0].action == "Other" || seen[1].action == "Other");
  EXPECT_EQ(script->UploadScriptSync("u", "d", "http://a", 30, 1), 0);
  board.Script("ExecuteScript", Row{{}, 501, -33, 0, false});
  EXPECT_EQ(zttest::FaultFrom([&] { script->ExecuteScriptSync("run"); }).code, -33);
  script->ExecuteScriptAsync("run");
  ASSERT_TRUE(sink->WaitLines(before + 2, 10));
  EXPECT_EQ(sink->Lines().back(), "error -33 ExecuteScript");
}
