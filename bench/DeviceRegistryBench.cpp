// DeviceRegistryBench.cpp: the device-registry agent's GetDevicesSync decoding a page of 1,000 devices,
// against a bare ixml parse of the same reply text.
//
// The agent is loaded from its plug-in and bound to a control point that
// answers every request at once with the same reply (no network), so the
// agent's side is building the request and decoding the reply: the page text
// parsed and 1,000 CDmdUpnpDvcInfo records (UDN, type, state, one attribute)
// made through the item allocator, whose factory is looked up once per page.
// The baseline parses the same text with ixml and frees it. The pair runs
// A B A B, five samples a side; the ratio agent / ixml is printed as min,
// median and max (target <= 4).
//
// Run it from anywhere: it enters the tests' device directory, whose library
// map names the value types library of the records.
#include "System/DmDeviceRegistryServiceAgent.h"
#include "System/DmdUpnpDvcQuery.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZtObjListPageReq.h"
#include "RatioReporter.h"

#include "ixml.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kDevices = 1000;

std::string PageText() {
  std::string text;
  for (int i = 0; i < kDevices; ++i) {
    const std::string n = std::to_string(i);
    text += "<item><udn>uuid:camera-" + n + "</udn><type>urn:schemas-varno-com:device:Camera:1</type>" +
            "<state>2</state><attrs><item><name>SYS_UpnpDevDescUrl</name><value>http://10.0.0." + n +
            "/Device.xml</value></item></attrs></item>";
  }
  return text;
}

/// Answers every request with the GetDevices reply of the page, at once.
class ReplyingControlPoint : public ZentorrControlPoint {
 public:
  explicit ReplyingControlPoint(std::string page) : m_page(std::move(page)) {}
  void SendActionRequestSync(const char* /*controlURL*/, const char* serviceType, UpnpActionRequest& request,
                             int /*timeout*/) override {
    request.CreateResponse(serviceType, "GetDevices");
    request.AddRespStr("stateDeltaSeqNum", "1");
    request.AddRespStr("page", m_page);
  }

 private:
  std::string m_page;
};

struct Setup {
  DmDeviceRegistryServiceAgent* agent = nullptr;
  ReplyingControlPoint* cp = nullptr;
  CDmdUpnpDvcQuery* query = nullptr;
  CZtObjListPageReq* pageReq = nullptr;
  std::string page;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_AgentGetDevices(benchmark::State& state) {
  Setup& s = TheSetup();
  unsigned int seq = 0;
  for (auto _ : state) {
    CDmdUpnpDvcInfoPage* page = new CDmdUpnpDvcInfoPage();
    s.agent->GetDevicesSync(s.query, s.pageReq, &seq, page);
    if (page->Size() != kDevices) state.SkipWithError("the page did not decode");
    page->Release(-1);
  }
}

void BM_RawIxmlParse(benchmark::State& state) {
  const std::string text = "<page>" + TheSetup().page + "</page>";
  for (auto _ : state) {
    IXML_Document* doc = ixmlParseBuffer(text.c_str());
    if (doc == nullptr) state.SkipWithError("ixml refused the page");
    ixmlDocument_free(doc);
  }
}

BENCHMARK(BM_AgentGetDevices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawIxmlParse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (chdir(ZT_TESTING_DEVICE_DIR) != 0) {
    std::printf("no device directory %s\n", ZT_TESTING_DEVICE_DIR);
    return 1;
  }
  Setup& s = TheSetup();
  s.page = PageText();
  // The entry hands the agent out as its base class, the type it is defined with.
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  const Entry entry = reinterpret_cast<Entry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("DeviceRegistryAgent.so", "NewDeviceRegistry", 1)));
  ServiceAgent* agent = nullptr;
  if (entry == nullptr || entry(nullptr, "urn:schemas-varno-com:service:DeviceRegistry:1", &agent) != 1) {
    std::printf("no device-registry agent\n");
    return 1;
  }
  s.agent = static_cast<DmDeviceRegistryServiceAgent*>(agent);
  s.cp = new ReplyingControlPoint(s.page);
  s.agent->SetControlPoint(s.cp);
  s.query = new CDmdUpnpDvcQuery();
  s.pageReq = new CZtObjListPageReq();
  RatioReporter reporter;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "^BM_AgentGetDevices$", "^BM_RawIxmlParse$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_AgentGetDevices", "BM_RawIxmlParse", r); });
  PrintRatioSpread("GetDevicesSync of 1,000 devices / ixml parse of the same text (target <= 4)", ratios);
  s.pageReq->Release(-1);
  s.query->Release(-1);
  s.agent->Release(-1);
  s.cp->Release(-1);
  benchmark::Shutdown();
  return 0;
}
