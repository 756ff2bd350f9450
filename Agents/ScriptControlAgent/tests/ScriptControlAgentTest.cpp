// ScriptControlAgentTest.cpp: the script control agent's entry, table orders, sink check, own factory and
// reply dispatch.
#include "System/ScriptControlAgent.h"

#include "ScriptSink.h"
#include "System/IScriptControlAsync.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Arguments;
using agenttest::Held;

typedef int (*ScriptEntry)(DeviceAgent*, const char*, ServiceAgent**);

constexpr const char* kUrn = "urn:schemas-varno-com:service:ScriptControl:1";

ScriptControlAgent* NewAgent() {
  const ScriptEntry entry = reinterpret_cast<ScriptEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("ScriptControlAgent.so", "NewScriptControl", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  ScriptControlAgent* agent = static_cast<ScriptControlAgent*>(agentBase);
  return agent;
}

/// A completed reply of `action` with the request and reply arguments given.
struct Reply {
  const char* action;
  Arguments request;
  Arguments reply;
};

void Build(UpnpActionResponse& response, const Reply& r) {
  response.Create(nullptr, nullptr);
  response.SetActionName(r.action);
  response.CreateRequest(kUrn, r.action);
  for (const auto& a : r.request) response.AddReqStr(a.first.c_str(), a.second);
  response.CreateResponse(kUrn, r.action);
  for (const auto& a : r.reply) response.AddRespStr(a.first.c_str(), a.second);
  response.SetErrorCode(0);
}

}  // namespace

TEST(ScriptControlAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("ScriptControlAgent.so", "NewScriptControl", "ScriptControl",
                        {
                            {"urn:schemas-varno-com:service:ScriptControl:4", 1, "1"},
                            {"urn:schemas-varno-com:service:ScriptControl", 1, "0"},
                            {"urn:schemas-other-com:service:ScriptControl:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:scriptControl:1", -14, nullptr},
                        });
}

TEST(ScriptControlAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  const std::vector<long> classSlots = {
      zttest::SlotOf(&ScriptControlAgent::BeginScriptSync),
      zttest::SlotOf(&ScriptControlAgent::BeginScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::EndScriptSync),
      zttest::SlotOf(&ScriptControlAgent::EndScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::CancelScriptSync),
      zttest::SlotOf(&ScriptControlAgent::CancelScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::DeleteScriptSync),
      zttest::SlotOf(&ScriptControlAgent::DeleteScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::GenericScriptCommandSync),
      zttest::SlotOf(&ScriptControlAgent::GenericScriptCommandAsync),
      zttest::SlotOf(&ScriptControlAgent::QueryScriptsSync),
      zttest::SlotOf(&ScriptControlAgent::QueryScriptsAsync),
      zttest::SlotOf(&ScriptControlAgent::ExecuteScriptSync),
      zttest::SlotOf(&ScriptControlAgent::ExecuteScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::HaltScriptSync),
      zttest::SlotOf(&ScriptControlAgent::HaltScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::UploadScriptSync),
      zttest::SlotOf(&ScriptControlAgent::UploadScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::DownloadScriptSync),
      zttest::SlotOf(&ScriptControlAgent::DownloadScriptAsync),
      zttest::SlotOf(&ScriptControlAgent::SetScriptOwnerSync),
      zttest::SlotOf(&ScriptControlAgent::SetScriptOwnerAsync),
      zttest::SlotOf(&ScriptControlAgent::QueryActionsSync),
      zttest::SlotOf(&ScriptControlAgent::QueryActionsAsync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&ScriptControlAgent::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&ScriptControlAgent::Stop), 10);
  EXPECT_EQ(zttest::SlotOf(&ScriptControlAgent::SetControlAsync), 32);
  EXPECT_EQ(zttest::SlotOf(&ScriptControlAgent::GetFactory), 35);
  EXPECT_EQ(zttest::SlotOf(&ScriptControlAgent::OnActionResponse), 46);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&IScriptControlAgent::SetControlAsync),
      zttest::SlotOf(&IScriptControlAgent::Start),
      zttest::SlotOf(&IScriptControlAgent::Stop),
      zttest::SlotOf(&IScriptControlAgent::GetFactory),
      zttest::SlotOf(&IScriptControlAgent::BeginScriptSync),
      zttest::SlotOf(&IScriptControlAgent::BeginScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::EndScriptSync),
      zttest::SlotOf(&IScriptControlAgent::EndScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::CancelScriptSync),
      zttest::SlotOf(&IScriptControlAgent::CancelScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::DeleteScriptSync),
      zttest::SlotOf(&IScriptControlAgent::DeleteScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::QueryScriptsSync),
      zttest::SlotOf(&IScriptControlAgent::QueryScriptsAsync),
      zttest::SlotOf(&IScriptControlAgent::ExecuteScriptSync),
      zttest::SlotOf(&IScriptControlAgent::ExecuteScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::HaltScriptSync),
      zttest::SlotOf(&IScriptControlAgent::HaltScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::UploadScriptSync),
      zttest::SlotOf(&IScriptControlAgent::UploadScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::DownloadScriptSync),
      zttest::SlotOf(&IScriptControlAgent::DownloadScriptAsync),
      zttest::SlotOf(&IScriptControlAgent::SetScriptOwnerSync),
      zttest::SlotOf(&IScriptControlAgent::SetScriptOwnerAsync),
      zttest::SlotOf(&IScriptControlAgent::QueryActionsSync),
      zttest::SlotOf(&IScriptControlAgent::QueryActionsAsync),
      zttest::SlotOf(&IScriptControlAgent::GenericScriptCommandSync),
      zttest::SlotOf(&IScriptControlAgent::GenericScriptCommandAsync),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&IScriptControlAsync::OnBeginScriptAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&IScriptControlAsync::OnQueryScriptsAsync), 6);
  EXPECT_EQ(zttest::SlotOf(&IScriptControlAsync::OnExecuteScriptAsync), 7);
  EXPECT_EQ(zttest::SlotOf(&IScriptControlAsync::OnHaltScriptAsync), 8);
  EXPECT_EQ(zttest::SlotOf(&IScriptControlAsync::OnQueryActionsAsync), 12);
}

TEST(ScriptControlAgentTest, TheSinkCheckAndTheOwnFactory) {
  Held<ScriptControlAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(IScriptControlAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<IScriptControlAgent*>(agent.ptr));

  Held<ScriptSink> first(new ScriptSink());
  Held<ScriptSink> noSink(new ScriptSink());
  noSink->answersSink = false;
  zttest::Fault refusal;
  refusal.code = -7;
  refusal.catalogue = "System/MsgSystemGen";
  refusal.msg = 0x23007530u;
  refusal.params = {"ISCRIPT_CONTROL_ASYNC", "QueryInterface"};
  refusal.throwFile = "ScriptControlAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, refusal);

  // No factory before Start; each Start loads a new one; Stop keeps it.
  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  Held<ZentorrFactory> loaded(agent->GetFactory());
  ASSERT_NE(loaded.ptr, nullptr);
  agent->Start();
  Held<ZentorrFactory> again(agent->GetFactory());
  EXPECT_NE(again.ptr, loaded.ptr);
  agent->Stop();
  Held<ZentorrFactory> kept2(agent->GetFactory());
  EXPECT_EQ(kept2.ptr, again.ptr);
  EXPECT_EQ(agent->IsActive(), 0);
}

TEST(ScriptControlAgentTest, TheDispatchReadsBackTheRequestAndNeedsBothSinkInterfaces) {
  Held<ScriptControlAgent> agent(NewAgent());
  agent->Start();
  Held<ScriptSink> sink(new ScriptSink());
  agent->SetControlAsync(sink.ptr);
  const std::vector<std::pair<Reply, std::vector<std::string>>> rows = {
      {{"BeginScript", {{"scriptName", "b"}}, {}}, {"OnBeginScriptAsync b"}},
      {{"EndScript", {{"scriptName", "e"}}, {}}, {"OnEndScriptAsync e"}},
      {{"CancelScript", {}, {}}, {"OnCancelScriptAsync "}},
      {{"DeleteScript", {{"scriptName", "x"}}, {{"scriptName", "reply"}}}, {"OnDeleteScriptAsync x"}},
      {{"ExecuteScript", {{"scriptName", "x"}}, {{"pid", "12"}}}, {}},
      {{"HaltScript", {{"scriptName", "h"}, {"pid", "  -12abc"}}, {}}, {"OnHaltScriptAsync h -12"}},
      {{"UploadScript",
        {{"scriptName", "u"}, {"description", "d"}, {"scriptURL", "http://a"}},
        {{"scriptId", "42"}}},
       {"OnUploadScriptAsync u d http://a 42"}},
      {{"DownloadScript", {{"scriptName", "dl"}}, {{"scriptURL", "http://b"}, {"timeOut", "99999999999"}}},
       {"OnDownloadScriptAsync dl http://b 2147483647"}},
      {{"SetScriptOwner", {{"scriptName", "o"}, {"userId", "none"}}, {}}, {"OnSetScriptOwnerAsync o 0"}},
      // A missing list still calls back, with a list as made.
      {{"QueryScripts", {}, {}}, {"OnQueryScriptsAsync 0"}},
      {{"QueryScripts", {}, {{"scriptList", "<scripts/><totalEntries>7</totalEntries>"}}},
       {"OnQueryScriptsAsync 7"}},
      {{"QueryActions", {}, {{"scriptActionList", "<actions/><totalEntries>4</totalEntries>"}}},
       {"OnQueryActionsAsync 4"}},
      {{"Other", {{"scriptName", "x"}}, {}}, {}},
  };
  size_t heard = 0;
  for (const auto& row : rows) {
    UpnpActionResponse response;
    Build(response, row.first);
    agent->OnActionResponse(response);
    const std::vector<std::string> lines = sink->Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(heard), lines.end()), row.second)
        << row.first.action;
    heard = lines.size();
  }

  // Without IControlAsync the sink hears nothing.
  sink->answersControl = false;
  UpnpActionResponse response;
  Build(response, {"BeginScript", {{"scriptName", "b"}}, {}});
  agent->OnActionResponse(response);
  EXPECT_EQ(sink->Lines().size(), heard);
}
