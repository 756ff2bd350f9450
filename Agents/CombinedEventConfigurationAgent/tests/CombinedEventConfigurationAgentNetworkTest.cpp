// CombinedEventConfigurationAgentNetworkTest.cpp: the combined event configuration agent against the
// bench's scripted event arbiter: the GUI's paged catalog read, adding and deleting entries, and the
// control URL of every callback.
#include "System/CombinedEventConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "CombinedEventSink.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace agenttest;

namespace {

constexpr unsigned kCatalogSize = 250;
constexpr unsigned kPage = 100;

/// The text of the first element `name` in `xml`, "" without one.
std::string ElementText(const std::string& xml, const std::string& name) {
  const std::string::size_type open = xml.find("<" + name + ">");
  if (open == std::string::npos) return std::string();
  const std::string::size_type start = open + name.size() + 2;
  return xml.substr(start, xml.find("</" + name + ">", start) - start);
}

/// The bench's event arbiter with the combined event agent its device
/// agent loaded, configured and started.
class CombinedEventNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.Start()) << bench.error;
    device.ptr = bench.NewDeviceAgent();
    ASSERT_NE(device.ptr, nullptr);
    arbiter.ptr = device->GetDeviceAgent(kArbiterDeviceType);
    ASSERT_NE(arbiter.ptr, nullptr);
    service.ptr = arbiter->GetServiceAgent(kCombinedEventType);
    ASSERT_NE(service.ptr, nullptr);
    agent = static_cast<CombinedEventConfigurationAgent*>(service.ptr);
    agent->SetUserID("op-1");
  }

  template <class T>
  T* NewValue(int objectId) {
    Held<ZentorrFactory> factory(agent->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(objectId, &value);
    return static_cast<T*>(value);
  }

  AgentBench bench;
  Held<DeviceAgent> device{nullptr};
  Held<DeviceAgent> arbiter{nullptr};
  Held<ServiceAgent> service{nullptr};
  CombinedEventConfigurationAgent* agent = nullptr;
};

}  // namespace

TEST_F(CombinedEventNetworkTest, TheGuiLoopReadsALargeCatalogPageByPage) {
  // The arbiter's catalog, paged by "queryId" and "nextEntry" as asked.
  Held<CombinedEventCatalog> all(NewValue<CombinedEventCatalog>(170));
  for (unsigned i = 0; i < kCatalogSize; ++i) {
    Held<CombinedEventEntry> entry(NewValue<CombinedEventEntry>(150));
    entry->SetEventURI("urn:virtual:" + std::to_string(i));
    ASSERT_EQ(all->AddEntry(entry.ptr), 1);
  }
  all->SetTotalEntries(kCatalogSize);
  all->SetQueryId("q-1", 60);
  CombinedEventCatalog* source = all.ptr;
  CombinedEventConfigurationAgent* made = agent;
  ScriptBoard::Instance().Respond("QueryCatalog", [source, made](const Recorded& request) {
    const std::string query = request.raw.empty() ? std::string() : request.raw[0];
    const unsigned start = static_cast<unsigned>(std::stoul("0" + ElementText(query, "nextEntry")));
    Held<ZentorrFactory> factory(made->GetFactory());
    Zentorr<DynamicRef<MultiLock>>* value = nullptr;
    factory->CreateObject(170, &value);
    Held<CombinedEventCatalog> page(static_cast<CombinedEventCatalog*>(value));
    source->GetSubCatalog(page.ptr, start, std::min(kPage, kCatalogSize - std::min(start, kCatalogSize)));
    const std::string text = page->ToString();
    const std::string inner = text.substr(text.find('>') + 1, text.rfind("</") - text.find('>') - 1);
    return Row{{{"combinedEventCatalog", inner}}, 0, 0, 0, false};
  });

  // The virtual-event GUI agent's loop.
  Held<CombinedEventQuery> query(NewValue<CombinedEventQuery>(160));
  query->SetMaxEntries(kPage);
  std::set<std::string> read;
  int pages = 0;
  for (; pages < 10; ++pages) {
    Held<CombinedEventCatalog> page(NewValue<CombinedEventCatalog>(170));
    agent->QueryCatalogSync(query.ptr, page.ptr);
    for (int i = 0; i < page->GetNumberOfEntries(); ++i) {
      Held<CombinedEventEntry> entry(page->GetEntry(i));
      read.insert(entry->GetEventURI());
    }
    std::string id;
    unsigned int timeout = 0;
    page->GetQueryId(id, &timeout);
    if (id.empty() || page->GetNextEntry() == 0) break;
    query->SetQueryId(id);
    query->SetNextEntry(page->GetNextEntry());
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(read.size(), kCatalogSize);
  const std::vector<Recorded> asked = ScriptBoard::Instance().Records();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].userID, "op-1");
  EXPECT_EQ(ElementText(asked[0].raw[0], "queryId"), "");
  for (size_t i = 1; i < asked.size(); ++i) {
    EXPECT_EQ(ElementText(asked[i].raw[0], "queryId"), "q-1");
    EXPECT_EQ(ElementText(asked[i].raw[0], "nextEntry"), std::to_string(i * kPage));
  }
}

TEST_F(CombinedEventNetworkTest, EntriesAreAddedAndDeletedAndEveryCallbackCarriesTheControlUrl) {
  ScriptBoard& board = ScriptBoard::Instance();
  Held<CombinedEventEntry> entry(NewValue<CombinedEventEntry>(150));
  entry->SetFriendlyName("door and motion");
  board.Script("AddEventEntry", Row{{{"eventURI", "urn:virtual:7"}}, 0, 0, 0, false});
  EXPECT_EQ(agent->AddEventEntrySync(entry.ptr), "urn:virtual:7");
  ExpectArguments(board.Records()[0],
                  {{"combinedEventEntry", "<friendlyName>door and motion</friendlyName>"}}, false);
  // Without "eventURI": an empty text, no failure.
  board.Script("AddEventEntry", Row{{}, 0, 0, 0, false});
  EXPECT_EQ(agent->AddEventEntrySync(entry.ptr), "");
  agent->DeleteEventEntrySync("");
  agent->DeleteEventEntrySync("urn:virtual:7");
  agent->DeleteAllEntriesSync();
  std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 5u);
  ExpectArguments(seen[2], {{"eventURI", ""}}, false);
  ExpectArguments(seen[3], {{"eventURI", "urn:virtual:7"}}, false);
  ExpectArguments(seen[4], {}, false);

  // The asynchronous forms, with a sink: each callback ends with the whole
  // control URL, longer here than the SDK's name fields.
  Held<CombinedEventSink> sink(new CombinedEventSink());
  agent->SetControlAsync(sink.ptr);
  const std::string url = bench.ControlUrl(kCombinedEventId);
  ASSERT_GT(url.size(), 99u);
  ASSERT_EQ(agent->GetControlURL(), url);
  board.Clear();
  board.Script("AddEventEntry", Row{{{"eventURI", "urn:virtual:8"}}, 0, 0, 0, false});
  Held<CombinedEventQuery> query(NewValue<CombinedEventQuery>(160));
  agent->QueryCatalogAsync(query.ptr);
  ASSERT_TRUE(sink->WaitLines(1, 10));
  agent->AddEventEntryAsync(entry.ptr);
  ASSERT_TRUE(sink->WaitLines(2, 10));
  agent->DeleteEventEntryAsync("urn:virtual:8");
  ASSERT_TRUE(sink->WaitLines(3, 10));
  agent->DeleteAllEntriesAsync();
  ASSERT_TRUE(sink->WaitLines(4, 10));
  EXPECT_EQ(sink->Lines(), (std::vector<std::string>{
                               "OnQueryCatalogAsync 0 0 " + url,
                               "OnAddEventEntryAsync urn:virtual:8 " + url,
                               "OnDeleteEventEntryAsync " + url,
                               "OnDeleteAllEntriesAsync " + url,
                           }));
  seen = board.Records();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].hasAsyncId);
  ExpectArguments(seen[2], {{"eventURI", "urn:virtual:8"}}, true);
}
