// CombinedEventConfigurationAgentTest.cpp: the combined event configuration agent's entry, table orders,
// sink check, own factory and reply dispatch, without a network.
#include "System/CombinedEventConfigurationAgent.h"

#include "CombinedEventSink.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

constexpr const char* kUrn = "urn:schemas-varno-com:service:CombinedEventConfiguration:1";

typedef int (*CombinedEventEntryPoint)(DeviceAgent*, const char*, ServiceAgent**);

CombinedEventConfigurationAgent* NewAgent() {
  const CombinedEventEntryPoint entry =
      reinterpret_cast<CombinedEventEntryPoint>(const_cast<void*>(ZentorrLoader::LoadEntryProc(
          "CombinedEventConfigurationAgent.so", "NewCombinedEventConfiguration", 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  CombinedEventConfigurationAgent* agent = static_cast<CombinedEventConfigurationAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(CombinedEventConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("CombinedEventConfigurationAgent.so", "NewCombinedEventConfiguration",
                        "CombinedEventConfiguration",
                        {
                            {"urn:schemas-varno-com:service:CombinedEventConfiguration:3", 1, "1"},
                            {"urn:schemas-other-com:service:CombinedEventConfiguration:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:CombinedEvent:1", -14, nullptr},
                        });
}

TEST(CombinedEventConfigurationAgentTest, TheClassTheInterfaceAndTheSinkKeepTheirOrders) {
  typedef CombinedEventConfigurationAgent A;
  const std::vector<long> classSlots = {
      zttest::SlotOf(&A::QueryCatalogAsync),     zttest::SlotOf(&A::QueryCatalogSync),
      zttest::SlotOf(&A::AddEventEntryAsync),    zttest::SlotOf(&A::AddEventEntrySync),
      zttest::SlotOf(&A::DeleteEventEntryAsync), zttest::SlotOf(&A::DeleteEventEntrySync),
      zttest::SlotOf(&A::DeleteAllEntriesAsync), zttest::SlotOf(&A::DeleteAllEntriesSync),
  };
  // After ServiceAgent's 49 operations.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  EXPECT_EQ(zttest::SlotOf(&A::GetFactory), 35);
  typedef ICombinedEventConfigurationAgent I;
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&I::SetControlAsync),
      zttest::SlotOf(&I::Start),
      zttest::SlotOf(&I::Stop),
      zttest::SlotOf(&I::GetFactory),
      zttest::SlotOf(&I::QueryCatalogAsync),
      zttest::SlotOf(&I::QueryCatalogSync),
      zttest::SlotOf(&I::AddEventEntryAsync),
      zttest::SlotOf(&I::AddEventEntrySync),
      zttest::SlotOf(&I::DeleteEventEntryAsync),
      zttest::SlotOf(&I::DeleteEventEntrySync),
      zttest::SlotOf(&I::DeleteAllEntriesAsync),
      zttest::SlotOf(&I::DeleteAllEntriesSync),
  };
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
  typedef ICombinedEventConfigurationAsync S;
  EXPECT_EQ(zttest::SlotOf(&S::OnQueryCatalogAsync), 2);
  EXPECT_EQ(zttest::SlotOf(&S::OnAddEventEntryAsync), 3);
  EXPECT_EQ(zttest::SlotOf(&S::OnDeleteEventEntryAsync), 4);
  EXPECT_EQ(zttest::SlotOf(&S::OnDeleteAllEntriesAsync), 5);
}

TEST(CombinedEventConfigurationAgentTest, TheSinkCheckAndTheOwnFactory) {
  Held<CombinedEventConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  EXPECT_EQ(agent->QueryInterface(ICombinedEventConfigurationAgent::Guid(), &view), 1);
  EXPECT_EQ(view, static_cast<ICombinedEventConfigurationAgent*>(agent.ptr));

  Held<CombinedEventSink> first(new CombinedEventSink());
  Held<CombinedEventSink> noSink(new CombinedEventSink());
  noSink->answersSink = false;
  zttest::Fault refusal;
  refusal.code = -7;
  refusal.catalogue = "System/MsgSystemGen";
  refusal.msg = 0x23007530u;
  refusal.params = {"ICOMBINED_EVENT_CONFIGURATION_ASYNC", "QueryInterface"};
  refusal.throwFile = "CombinedEventConfigurationAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, noSink.ptr, refusal);
  const zttest::Fault line = zttest::FaultFrom([&] { agent->SetControlAsync(nullptr); });
  EXPECT_EQ(line.throwLine, 100u);

  EXPECT_EQ(agent->GetFactory(), nullptr);
  agent->Start();
  Held<ZentorrFactory> loaded(agent->GetFactory());
  ASSERT_NE(loaded.ptr, nullptr);
  agent->Stop();
  Held<ZentorrFactory> kept(agent->GetFactory());
  EXPECT_EQ(kept.ptr, loaded.ptr);
  agent->Start();
  Held<ZentorrFactory> swapped(agent->GetFactory());
  EXPECT_NE(swapped.ptr, loaded.ptr);
  // The first one's references are the test's two alone.
  EXPECT_EQ(loaded->AddRef(0), 2);
  agent->Stop();
}

TEST(CombinedEventConfigurationAgentTest, TheDispatchCallsByNameWithDefaultsForMissingValues) {
  Held<CombinedEventConfigurationAgent> agent(NewAgent());
  agent->Start();
  Held<CombinedEventSink> sink(new CombinedEventSink());
  agent->SetControlAsync(sink.ptr);
  struct Case {
    const char* action;
    agenttest::Arguments reply;
  };
  const std::vector<Case> cases = {
      // Without the argument: a new catalog's defaults, no failure.
      {"QueryCatalog", {}},
      {"QueryCatalog",
       {{"combinedEventCatalog",
         "<combinedEventEntries><combinedEventEntry><eventURI>v:1</eventURI></combinedEventEntry>"
         "</combinedEventEntries><nextEntry>5</nextEntry>"}}},
      {"AddEventEntry", {{"eventURI", "v:7"}}},
      {"AddEventEntry", {}},
      {"DeleteEventEntry", {}},
      {"DeleteAllEntries", {}},
      {"DeleteSome", {}},
  };
  for (const Case& c : cases) {
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, c.action, nullptr);
    for (const auto& arg : c.reply) response.AddRespStr(arg.first.c_str(), arg.second.c_str());
    agent->OnActionResponse(response);
  }
  // A reply without a bound SDK record has no control URL.
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{
                               "OnQueryCatalogAsync 0 0 -",
                               "OnQueryCatalogAsync 1 5 -",
                               "OnAddEventEntryAsync v:7 -",
                               "OnAddEventEntryAsync - -",
                               "OnDeleteEventEntryAsync -",
                               "OnDeleteAllEntriesAsync -",
                           }));
  // What a callback throws is dropped, the agent's lock released.
  sink->ThrowFromCallbacks(true);
  UpnpActionResponse thrown;
  agenttest::BuildReply(thrown, kUrn, "DeleteAllEntries", nullptr);
  agent->OnActionResponse(thrown);
  sink->ThrowFromCallbacks(false);
  UpnpActionResponse after;
  agenttest::BuildReply(after, kUrn, "DeleteAllEntries", nullptr);
  agent->OnActionResponse(after);
  EXPECT_EQ(sink->Lines().size(), 8u);
  agent->Stop();
}

TEST(CombinedEventConfigurationAgentTest, ANullQueryOrEntryIsTheAddersOwnFaultAndAFailedAddReturnsNothing) {
  Held<CombinedEventConfigurationAgent> agent(NewAgent());
  const zttest::Fault query = zttest::FaultFrom([&] { agent->QueryCatalogSync(nullptr, nullptr); });
  EXPECT_EQ(query.code, -7);
  EXPECT_EQ(query.params, (std::vector<std::string>{"value", "UpnpAction::AddArgObj"}));
  std::string uri = "kept";
  const zttest::Fault entry = zttest::FaultFrom([&] { uri = agent->AddEventEntrySync(nullptr); });
  EXPECT_EQ(entry.code, -7);
  EXPECT_EQ(uri, "kept");
}
