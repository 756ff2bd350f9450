// SmClientBench.cpp: the price of the system-manager client's design, against the stand-in run as a
// child (the tests' fixture) on a store written beforehand with 60 devices, five of each of the twelve
// registry types.
//
// Pair one: one attribute read through the client, which makes a fresh SOAP context and connection for
// every call, against the same read through one gSOAP proxy kept for all calls with keep-alive on.
// Pair two: GetDevices over all twelve types in one call against the sum of twelve calls of one type
// each. Both pairs run A B A B, five samples a side; the ratios are printed as min, median and max.
#include "DeviceRegistryProxy.h"
#include "RatioReporter.h"
#include "SystemManagerProcess.h"
#include "SystemManagerWrapperPrivate.h"

#include "System/SmRegistry.h"
#include "System/SmStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int kPerType = 5;
const char* const kTypes[12] = {
    "Camera",     "Encoder", "Alarm",   "AlarmArray",           "Relay", "RelayArray",
    "Transcoder", "Decoder", "Monitor", "NetworkVideoRecorder", "LMX",   "SystemLogDevice"};

struct Bench {
  int port = 0;
  std::string endpoint;
  std::string udn = "uuid:bench-Camera-0";
} g;

void Populate(const std::string& dir) {
  auto store = std::make_shared<sm::SmStore>(dir);
  sm::SmRegistry registry(store);
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  for (const char* type : kTypes) {
    for (int i = 0; i < kPerType; ++i) {
      sm::SmDeviceRecord device;
      device.udn = std::string("uuid:bench-") + type + "-" + std::to_string(i);
      device.attributes = {{"SYS_UpnpDeviceType", std::string("urn:schemas-varno-com:device:") + type + ":1"},
                           {"SYS_UpnpDevDescUrl", "http://10.1.0." + std::to_string(i + 1) + ":49152/d.xml"},
                           {"SYS_UpnpFriendlyName", std::string(type) + " " + std::to_string(i)}};
      registry.Report({device}, 3600, now);
    }
  }
}

class NullStorage : public VarnoAPI::IDeviceStorage {
 public:
  void Clear() override {}
  int RemoveDevice(const char*) override { return 0; }
  int AddDevice(const char*, const char*) override { return ++added; }
  int HasDevice(const char*) override { return 0; }
  int UpdateDevice(const char*, const char*) override { return ++added; }
  int added = 0;
};

void BM_FreshContextRead(benchmark::State& state) {
  VarnoAPI::SystemManagerWrapperPrivate client;
  client.SetSMAddress("127.0.0.1", g.port);
  for (auto _ : state) {
    VarnoAPI::xstring value{nullptr, 0};
    if (client.GetDeviceAttributeValue(0, g.udn.c_str(), "SYS_UpnpFriendlyName", &value) != 1)
      state.SkipWithError("the read failed");
    VarnoAPI::xfree(&value);
  }
}

void BM_KeepAliveRead(benchmark::State& state) {
  DeviceRegistryProxy proxy(SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING, SOAP_IO_KEEPALIVE);
  proxy.soap_endpoint = g.endpoint.c_str();
  for (auto _ : state) {
    auto* request = soap_new__DeviceRegistry__GetDeviceAttributeValue(&proxy);
    auto* response = soap_new__DeviceRegistry__GetDeviceAttributeValueResponse(&proxy);
    request->deviceUdn = g.udn;
    request->attributeName = "SYS_UpnpFriendlyName";
    if (proxy.GetDeviceAttributeValue(request, response) != SOAP_OK || response->attributeValue.empty())
      state.SkipWithError("the read failed");
    // The records go; the connection stays.
    soap_destroy(&proxy);
    soap_end(&proxy);
  }
}

void BM_GetDevicesAllTypes(benchmark::State& state) {
  VarnoAPI::SystemManagerWrapperPrivate client;
  client.SetSMAddress("127.0.0.1", g.port);
  for (auto _ : state) {
    NullStorage storage;
    int sequence = 0;
    client.GetDevices(0, &sequence, nullptr, &storage);
    if (storage.added < 12 * kPerType)
      state.SkipWithError(("only " + std::to_string(storage.added) + " devices were listed").c_str());
  }
}

void BM_GetDevicesTypeByType(benchmark::State& state) {
  VarnoAPI::SystemManagerWrapperPrivate client;
  client.SetSMAddress("127.0.0.1", g.port);
  for (auto _ : state) {
    NullStorage storage;
    for (const char* type : kTypes) {
      int sequence = 0;
      client.GetDevices(0, &sequence, type, &storage);
    }
    if (storage.added < 12 * kPerType)
      state.SkipWithError(("only " + std::to_string(storage.added) + " devices were listed").c_str());
  }
}

BENCHMARK(BM_FreshContextRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeepAliveRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetDevicesAllTypes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetDevicesTypeByType)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  smtest::SystemManagerProcess sm;
  Populate(sm.Dir());
  if (!sm.Start(120)) {
    std::printf("error=the system manager did not start: %s\n", sm.Error().c_str());
    return 1;
  }
  g.port = sm.HttpPort();
  g.endpoint = "http://127.0.0.1:" + std::to_string(g.port) + "/control/DeviceRegistry-1";

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> reads = InterleavedRatios(
      reporter, "BM_FreshContextRead", "BM_KeepAliveRead", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_FreshContextRead", "BM_KeepAliveRead", r); });
  const std::vector<double> listings = InterleavedRatios(
      reporter, "BM_GetDevicesAllTypes", "BM_GetDevicesTypeByType", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_GetDevicesAllTypes", "BM_GetDevicesTypeByType", r); });
  PrintRatioSpread("One attribute read, fresh context per call / kept keep-alive proxy", reads);
  PrintRatioSpread("GetDevices of all twelve types / the twelve single-type calls", listings);
  sm.Stop();
  return 0;
}
