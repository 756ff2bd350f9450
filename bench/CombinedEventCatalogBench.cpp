// CombinedEventCatalogBench.cpp: the combined event agent's catalog read against a raw HTTP POST of the
// same request bytes followed by an ixml parse of the reply.
//
// Both sides run against the agents' test bench: a device of the device
// runtime on loopback whose event arbiter's CombinedEventConfiguration
// service is scripted to answer every QueryCatalog with one page of 1,000
// entries, and its control point. The agent side times QueryCatalogSync
// (request built, signed, sent, answered, the signed answer checked, the
// catalog value read from the reply); the raw side POSTs the bytes the
// control point sends for that call, signature included, to the same
// control URL over a new connection, reads the answer to its end and
// parses its body with ixml. The ratio is raw time / agent time (target >=
// 0.5: the agent also builds the catalog value), five samples a side, A B
// A B.
//
// Run it from <build>/Testing/device: the message security and the agent
// find the value types through the library map there.
#include "AgentBench/AgentBench.h"
#include "AgentRawPost.h"
#include "RatioReporter.h"
#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventConfigurationAgent.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"
#include "System/DeviceAgent.h"
#include "System/ZentorrFactory.h"

#include "ixml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace agenttest;

namespace {

constexpr int kEntries = 1000;

struct Setup {
  CombinedEventConfigurationAgent* agent = nullptr;
  CombinedEventQuery* query = nullptr;
  CombinedEventCatalog* catalog = nullptr;
  std::string bytes;
  unsigned short port = 0;
};

Setup g;

template <class T>
T* NewValue(ZentorrFactory* factory, int objectId) {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  factory->CreateObject(objectId, &value);
  return static_cast<T*>(value);
}

/// The reply text of a page of `kEntries` entries: the catalog's children.
std::string PageText(ZentorrFactory* factory) {
  CombinedEventCatalog* page = NewValue<CombinedEventCatalog>(factory, 170);
  for (int i = 0; i < kEntries; ++i) {
    CombinedEventEntry* entry = NewValue<CombinedEventEntry>(factory, 150);
    entry->SetEventURI("urn:virtual:" + std::to_string(i));
    entry->SetFriendlyName(("virtual event " + std::to_string(i)).c_str());
    page->AddEntry(entry);
    entry->Release(-1);
  }
  page->SetQueryId("q-1", 60);
  page->SetTotalEntries(kEntries);
  const std::string text = page->ToString();
  page->Release(-1);
  const std::string::size_type open = text.find('>') + 1;
  return text.substr(open, text.rfind("</") - open);
}

void BM_QueryCatalogSync(benchmark::State& state) {
  for (auto _ : state) g.agent->QueryCatalogSync(g.query, g.catalog);
  if (g.catalog->GetNumberOfEntries() != kEntries) state.SkipWithError("the catalog was not read whole");
}

void BM_RawPostAndParse(benchmark::State& state) {
  std::string answer;
  for (auto _ : state) {
    if (!agentbench::Post(g.port, g.bytes, &answer)) {
      state.SkipWithError("the raw POST was refused");
      break;
    }
    IXML_Document* doc = ixmlParseBuffer(answer.c_str() + answer.find("\r\n\r\n") + 4);
    if (doc == nullptr) {
      state.SkipWithError("the reply did not parse");
      break;
    }
    ixmlDocument_free(doc);
  }
}

BENCHMARK(BM_QueryCatalogSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPostAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  AgentBench bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "bench device: %s\n", bench.error.c_str());
    return 1;
  }
  DeviceAgent* device = bench.NewDeviceAgent();
  DeviceAgent* arbiter = device->GetDeviceAgent(kArbiterDeviceType);
  ServiceAgent* service = arbiter == nullptr ? nullptr : arbiter->GetServiceAgent(kCombinedEventType);
  if (service == nullptr) {
    std::fprintf(stderr, "no combined event agent\n");
    return 1;
  }
  g.agent = static_cast<CombinedEventConfigurationAgent*>(service);
  g.agent->SetUserID("op-1");
  ZentorrFactory* factory = g.agent->GetFactory();
  ScriptBoard::Instance().Script("QueryCatalog",
                                 Row{{{"combinedEventCatalog", PageText(factory)}}, 0, 0, 0, false});
  g.query = NewValue<CombinedEventQuery>(factory, 160);
  g.query->SetMaxEntries(kEntries);
  g.catalog = NewValue<CombinedEventCatalog>(factory, 170);
  // The bytes the control point sends for QueryCatalogSync, signed as it signs them.
  if (!agentbench::SignedBytes(
          bench, g.agent->GetControlURL(), kCombinedEventType, "QueryCatalog",
          [](UpnpActionRequest& r) { r.AddRequestArgument("combinedEventQuery", g.query); }, g.bytes,
          g.port)) {
    std::fprintf(stderr, "the request could not be signed\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "BM_RawPostAndParse", "BM_QueryCatalogSync", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_RawPostAndParse", "BM_QueryCatalogSync", r); });
  PrintRatioSpread(
      "QueryCatalogSync of 1,000 entries against a raw POST and ixml parse (raw time / agent time)", ratios,
      "   (target >= 0.5)", 3);

  g.catalog->Release(-1);
  g.query->Release(-1);
  factory->Release(-1);
  service->Release(-1);
  arbiter->Release(-1);
  device->Release(-1);
  return 0;
}
