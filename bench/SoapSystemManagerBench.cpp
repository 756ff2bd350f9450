// 10,000 SystemManagerLocatorProxy::GetLocation calls to a loopback server, against a plain gSOAP 2.8 client
// of the same message (the call soapcpp2 writes for the operation: the same records, counting pass,
// connection and reply read, without the proxy's checks, defaults and bounds), each call on a context of
// its own as the system-manager SDK wrapper makes them. And a ScriptControlProxy::QueryActions request of
// about 100 KB as the proxy sends it, length-counted (generated once to count, again to send), against
// the same request sent in one chunked pass through the same records: what the counting pass costs.
#include "ScriptControlProxy.h"
#include "SystemManagerLocatorProxy.h"

#include "RatioReporter.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "SoapBenchServer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCalls = 10000;
const char kLocationAction[] = "urn:schemas-varno-com:service:SystemManagerLocator:1#GetLocation";
const char kActionsAction[] = "urn:schemas-varno-com:service:ScriptControl:1#QueryActions";

std::string HttpReply(const std::string& body) {
  const std::string envelope =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:SystemManagerLocator=\"urn:schemas-varno-com:service:SystemManagerLocator:1\" "
      "xmlns:ScriptControl=\"urn:schemas-varno-com:service:ScriptControl:1\"><SOAP-ENV:Body>" +
      body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
}

const std::string kLocationReply = HttpReply(
    "<SystemManagerLocator:GetLocationResponse><address>127.0.0.1</address><port>60001</port>"
    "</SystemManagerLocator:GetLocationResponse>");
const std::string kActionsReply = HttpReply("<ScriptControl:QueryActionsResponse/>");

SoapBenchServer* g_server = nullptr;
std::string g_locatorEndpoint;
std::string g_scriptEndpoint;

bool ProxyLocate() {
  SystemManagerLocatorProxy proxy;
  proxy.soap_endpoint = g_locatorEndpoint.c_str();
  auto* response = soap_new__SystemManagerLocator__GetLocationResponse(&proxy);
  return proxy.GetLocation(soap_new__SystemManagerLocator__GetLocation(&proxy), response) == SOAP_OK &&
         response->port == "60001";
}

// The client call as soapcpp2 generates it for a document/literal operation.
bool PlainLocate() {
  struct soap* const context = soap_new1(SOAP_IO_DEFAULT);
  soap_set_namespaces(context, ztsoap::ServiceNamespaces());
  _SystemManagerLocator__GetLocation request;
  _SystemManagerLocator__GetLocationResponse response;
  soap_begin(context);
  context->encodingStyle = nullptr;
  request.soap_serialize(context);
  const auto write = [&] {
    return soap_envelope_begin_out(context) || soap_body_begin_out(context) ||
           request.soap_out(context, "SystemManagerLocator:GetLocation", -1, "") ||
           soap_body_end_out(context) || soap_envelope_end_out(context);
  };
  bool ok = soap_begin_count(context) == SOAP_OK && ((context->mode & SOAP_IO_LENGTH) == 0 || !write()) &&
            soap_end_count(context) == SOAP_OK &&
            soap_connect(context, g_locatorEndpoint.c_str(), kLocationAction) == SOAP_OK && !write() &&
            soap_end_send(context) == SOAP_OK;
  if (ok) {
    response.soap_default(context);
    ok = soap_begin_recv(context) == SOAP_OK && soap_envelope_begin_in(context) == SOAP_OK &&
         soap_recv_header(context) == SOAP_OK && soap_body_begin_in(context) == SOAP_OK &&
         response.soap_get(context, "SystemManagerLocator:GetLocationResponse", nullptr) != nullptr &&
         soap_body_end_in(context) == SOAP_OK && soap_envelope_end_in(context) == SOAP_OK &&
         soap_end_recv(context) == SOAP_OK && response.port == "60001";
  }
  soap_closesock(context);
  soap_destroy(context);
  soap_end(context);
  soap_free(context);
  return ok;
}

void BM_ProxyGetLocation(benchmark::State& state) {
  g_server->SetReply(&kLocationReply);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      if (!ProxyLocate()) {
        state.SkipWithError("GetLocation failed");
        break;
      }
    }
  }
}

void BM_PlainGetLocation(benchmark::State& state) {
  g_server->SetReply(&kLocationReply);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      if (!PlainLocate()) {
        state.SkipWithError("plain GetLocation failed");
        break;
      }
    }
  }
}

// 235 actions of two arguments each: about 100 KB of request.
_ScriptControl__QueryActions* ActionsRequest(struct soap* context) {
  auto* request = soap_new__ScriptControl__QueryActions(context);
  request->scriptActionList = soap_new_ScriptControl__ScriptActionList(context);
  request->scriptActionList->actions = soap_new_ScriptControl__ScriptActions(context);
  for (int i = 0; i < 235; ++i) {
    auto* action = soap_new_ScriptControl__ScriptAction(context);
    action->name = soap_new_std__string(context);
    *action->name = "GotoPreset-" + std::to_string(i);
    action->arguments = soap_new_ScriptControl__Arguments(context);
    for (int a = 0; a < 2; ++a) {
      auto* argument = soap_new_ScriptControl__Argument(context);
      argument->name = a == 0 ? "preset" : "camera";
      argument->id = a;
      argument->value = "uuid:camera-" + std::to_string(i) + "/PositioningControl";
      action->arguments->argument.push_back(argument);
    }
    request->scriptActionList->actions->scriptActions.push_back(action);
  }
  return request;
}

int CountedCall() {
  ScriptControlProxy proxy;
  proxy.soap_endpoint = g_scriptEndpoint.c_str();
  return proxy.QueryActions(ActionsRequest(&proxy), soap_new__ScriptControl__QueryActionsResponse(&proxy));
}

// The same request through the same records, written once as it goes out in chunks, and the same reply read.
int ChunkedCall() {
  ScriptControlProxy proxy(SOAP_IO_DEFAULT, SOAP_IO_CHUNK);
  struct soap* const context = &proxy;
  auto* request = ActionsRequest(context);
  auto* response = soap_new__ScriptControl__QueryActionsResponse(context);
  soap_begin(context);
  context->encodingStyle = nullptr;
  request->soap_serialize(context);
  if (soap_connect(context, g_scriptEndpoint.c_str(), kActionsAction) || soap_envelope_begin_out(context) ||
      soap_body_begin_out(context) || request->soap_out(context, "ScriptControl:QueryActions", -1, "") ||
      soap_body_end_out(context) || soap_envelope_end_out(context) || soap_end_send(context) ||
      soap_begin_recv(context) || soap_envelope_begin_in(context) || soap_recv_header(context) ||
      soap_body_begin_in(context) ||
      response->soap_in(context, "ScriptControl:QueryActionsResponse", nullptr) == nullptr ||
      soap_body_end_in(context) || soap_envelope_end_in(context) || soap_end_recv(context)) {
    soap_closesock(context);
    return context->error != SOAP_OK ? context->error : -1;
  }
  return soap_closesock(context);
}

void BM_CountedRequest(benchmark::State& state) {
  g_server->SetReply(&kActionsReply);
  for (auto _ : state)
    if (CountedCall() != SOAP_OK) state.SkipWithError("QueryActions failed");
}

void BM_ChunkedRequest(benchmark::State& state) {
  g_server->SetReply(&kActionsReply);
  for (auto _ : state)
    if (ChunkedCall() != SOAP_OK) state.SkipWithError("chunked QueryActions failed");
}

BENCHMARK(BM_ProxyGetLocation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetLocation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountedRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkedRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ztsoap::SetWebApiBase("http://bench.invalid");
  SoapBenchServer server;
  g_server = &server;
  g_locatorEndpoint = "http://127.0.0.1:" + std::to_string(server.Port()) + "/control/SystemManagerLocator-1";
  g_scriptEndpoint = "http://127.0.0.1:" + std::to_string(server.Port()) + "/control/ScriptControl-1";

  // Both locator clients must read the answer and send the same envelope (the proxy names itself in its
  // User-Agent header as the frame's own version).
  server.SetReply(&kLocationReply);
  const auto body = [](const std::string& request) { return request.substr(request.find("\r\n\r\n")); };
  if (!ProxyLocate()) {
    std::printf("SoapSystemManagerBench: the proxy's GetLocation failed\n");
    return 1;
  }
  const std::string proxyRequest = server.LastRequest();
  if (!PlainLocate() || body(server.LastRequest()) != body(proxyRequest)) {
    std::printf("SoapSystemManagerBench: the plain client failed or sent another envelope\n");
    return 1;
  }
  // Both large calls must complete, and the baseline must really go out chunked.
  server.SetReply(&kActionsReply);
  if (CountedCall() != SOAP_OK) {
    std::printf("SoapSystemManagerBench: the counted QueryActions failed\n");
    return 1;
  }
  const size_t requestBytes = server.LastRequest().size();
  if (ChunkedCall() != SOAP_OK || server.Chunked() != 1) {
    std::printf("SoapSystemManagerBench: the chunked QueryActions failed\n");
    return 1;
  }
  std::printf("QueryActions request: %zu bytes\n", requestBytes);

  RatioReporter reporter;
  // The calls wait on loopback connections, so the wall time follows the machine's load; the CPU time of
  // the calling thread, read from the same runs, shows what the proxy itself adds.
  std::vector<double> locateCpu;
  const auto locate = InterleavedRatios(
      reporter, "^BM_ProxyGetLocation$", "^BM_PlainGetLocation$", kRatioSamples, [&](double* r) {
        double proxy = 0;
        double plain = 0;
        if (reporter.CpuTime("BM_ProxyGetLocation", &proxy) &&
            reporter.CpuTime("BM_PlainGetLocation", &plain) && plain > 0)
          locateCpu.push_back(proxy / plain);
        return reporter.Ratio("BM_ProxyGetLocation", "BM_PlainGetLocation", r);
      });
  PrintRatioSpread("time: 10,000 SystemManagerLocatorProxy::GetLocation calls / plain gSOAP client", locate,
                   " (target at most 1.1)");
  PrintRatioSpread("cpu time: 10,000 SystemManagerLocatorProxy::GetLocation calls / plain gSOAP client",
                   locateCpu, " (target at most 1.1)");
  const auto counted = InterleavedRatios(
      reporter, "^BM_CountedRequest$", "^BM_ChunkedRequest$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_CountedRequest", "BM_ChunkedRequest", r); });
  PrintRatioSpread("time: ScriptControlProxy::QueryActions, ~100 KB request, length-counted / chunked",
                   counted, " (target at most 2)");
  benchmark::Shutdown();
  return 0;
}
