// VideoOutputProxy::Query returning catalogs of 1, 100 and 1,000 entries, against gSOAP's own generated
// client of the same operation, both asking gSOAP's own generated server for the same catalogs, each call on
// a context and connection of its own: what the proxy costs over gSOAP itself. For reference, the proxy
// against a bare socket client that exchanges the same request and reply bytes with the same loopback server:
// what the proxy adds (generating the request twice, parsing and decoding the catalog) over the exchange
// itself. And 1,000 sequential LensControlProxy::GetMag calls against 1,000 TCP connect-and-close pairs with
// the same server: what a small call costs over the connection that each call opens.
#include "LensControlProxy.h"
#include "VideoOutputProxy.h"

#include "RatioReporter.h"
#include "SoapBenchServer.h"
#include "SoapGeneratedVideoOutput.h"
#include "ServiceSoapClient/SoapSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kSizes[] = {1, 100, 1000};

std::string Entry(int i) {
  return "<streamParameters xsi:type=\"VideoOutput:StreamParameters\"><displayName>Camera " +
         std::to_string(i) +
         "</displayName><preAlarmDurationInManualRecord>0</preAlarmDurationInManualRecord><streamSession "
         "xsi:type=\"VideoOutput:StreamSession\"><sourceURI>uuid:camera-" +
         std::to_string(i) +
         "/VideoOutput</sourceURI><iFrameOnly>0</iFrameOnly><startTime>2026-01-01T00:00:00Z</"
         "startTime><endTime>"
         "2026-01-01T01:00:00Z</endTime><refreshInterval>900</refreshInterval></streamSession><compatability "
         "xsi:type=\"VideoOutput:Compatibility\"><resolution xsi:type=\"VideoOutput:Resolution\" "
         "width=\"704\" "
         "height=\"576\">4CIF</resolution></compatability><videoQuality "
         "xsi:type=\"VideoOutput:VideoQuality\">"
         "<framerate>25</framerate><bitrate>1024000</bitrate><videosize>4</videosize><tvformat>0</"
         "tvformat><gop>25"
         "</gop></videoQuality></streamParameters>";
}

std::string Reply(int entries) {
  std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:VideoOutput=\"urn:schemas-varno-com:service:VideoOutput:1\"><SOAP-ENV:Body><VideoOutput:"
      "QueryResponse>"
      "<streamCatalog xsi:type=\"VideoOutput:StreamCatalog\"><pageHeader xsi:type=\"VideoOutput:PageHeader\">"
      "<totalEntries>" +
      std::to_string(entries) + "</totalEntries></pageHeader><entries xsi:type=\"VideoOutput:Entries\">";
  for (int i = 0; i < entries; ++i) body += Entry(i);
  body +=
      "</entries></streamCatalog><asyncId>1</asyncId></VideoOutput:QueryResponse></SOAP-ENV:Body>"
      "</SOAP-ENV:Envelope>\r\n";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

using Server = SoapBenchServer;

Server* g_server = nullptr;
std::string g_endpoint;
std::vector<std::string> g_replies;
std::vector<std::string> g_requests;  // the proxy's request bytes, per catalog size

GeneratedVideoOutputServer* g_generated = nullptr;
std::string g_generatedEndpoint;

int Query(const std::string& endpoint, std::size_t* entries) {
  VideoOutputProxy proxy;
  proxy.soap_endpoint = endpoint.c_str();
  int one = 1;
  auto* request = soap_new__VideoOutput__Query(&proxy);
  request->streamQuery = soap_new_VideoOutput__StreamQuery(&proxy);
  request->streamQuery->eventURN = soap_new_VideoOutput__SelectableString(&proxy);
  request->streamQuery->eventURN->__item = "AllRecord";
  request->asyncId = &one;
  auto* response = soap_new__VideoOutput__QueryResponse(&proxy);
  const int result = proxy.Query(request, response);
  *entries = response->streamCatalog != nullptr && response->streamCatalog->entries != nullptr
                 ? response->streamCatalog->entries->streamParameters.size()
                 : 0;
  return result;
}

void BM_ProxyQuery(benchmark::State& state) {
  const auto index = static_cast<size_t>(state.range(0));
  g_server->SetReply(&g_replies[index]);
  for (auto _ : state) {
    std::size_t entries = 0;
    if (Query(g_endpoint, &entries) != 0 || entries != static_cast<size_t>(kSizes[index]))
      state.SkipWithError("query failed");
  }
}

void BM_ProxyQueryOfGenerated(benchmark::State& state) {
  const auto index = static_cast<size_t>(state.range(0));
  g_generated->SetEntries(kSizes[index]);
  for (auto _ : state) {
    std::size_t entries = 0;
    if (Query(g_generatedEndpoint, &entries) != 0 || entries != static_cast<size_t>(kSizes[index]))
      state.SkipWithError("query failed");
  }
}

void BM_GeneratedQuery(benchmark::State& state) {
  const auto index = static_cast<size_t>(state.range(0));
  g_generated->SetEntries(kSizes[index]);
  for (auto _ : state) {
    if (GeneratedQuery(g_generatedEndpoint.c_str()) != kSizes[index])
      state.SkipWithError("generated query failed");
  }
}

// The same request bytes out and the whole reply in, on a fresh connection per exchange, as the proxy does.
void BM_BareExchange(benchmark::State& state) {
  const auto index = static_cast<size_t>(state.range(0));
  g_server->SetReply(&g_replies[index]);
  const std::string& request = g_requests[index];
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(g_server->Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<char> buffer(65536);
  for (auto _ : state) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      state.SkipWithError("connect");
    for (size_t sent = 0; sent < request.size();) {
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    size_t received = 0;
    ssize_t n;
    while ((n = recv(fd, buffer.data(), buffer.size(), 0)) > 0) received += static_cast<size_t>(n);
    close(fd);
    if (received != g_replies[index].size()) state.SkipWithError("short reply");
  }
}

constexpr int kCalls = 1000;
std::string g_lensEndpoint;
const std::string g_magReply = [] {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:LensControl=\"urn:schemas-varno-com:service:LensControl:1\"><SOAP-ENV:Body><LensControl:"
      "GetMagResponse><magnification>12</magnification></LensControl:GetMagResponse></SOAP-ENV:Body>"
      "</SOAP-ENV:Envelope>\r\n";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}();

void BM_LensGetMag(benchmark::State& state) {
  g_server->SetReply(&g_magReply);
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      LensControlProxy proxy;
      proxy.soap_endpoint = g_lensEndpoint.c_str();
      auto* response = soap_new__LensControl__GetMagResponse(&proxy);
      if (proxy.GetMag(soap_new__LensControl__GetMag(&proxy), response) != 0 ||
          response->magnification != 12) {
        state.SkipWithError("GetMag failed");
        break;
      }
    }
  }
}

// A connection opened and closed with the same server, nothing sent: the floor of a call that opens its own.
// Each pair waits for the server's side of the close (and drops what the server sends before it), so that
// pairs do not pile up in the listen queue, where a refused SYN waits a second for its retry.
void BM_ConnectClose(benchmark::State& state) {
  g_server->SetReply(&g_magReply);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(g_server->Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  char buffer[4096];
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      if (connected) {
        shutdown(fd, SHUT_WR);
        while (recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
      }
      close(fd);
      if (!connected) {
        state.SkipWithError("connect");
        break;
      }
    }
  }
}

BENCHMARK(BM_ProxyQuery)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareExchange)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProxyQueryOfGenerated)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratedQuery)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LensGetMag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectClose)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ztsoap::SetWebApiBase("http://bench.invalid");
  Server server;
  g_server = &server;
  g_endpoint = "http://127.0.0.1:" + std::to_string(server.Port()) + "/control/VideoOutput-1";
  g_lensEndpoint = "http://127.0.0.1:" + std::to_string(server.Port()) + "/control/LensControl-1";
  for (int size : kSizes) g_replies.push_back(Reply(size));
  GeneratedVideoOutputServer generated;
  g_generated = &generated;
  g_generatedEndpoint = "http://127.0.0.1:" + std::to_string(generated.Port()) + "/control/VideoOutput-1";
  for (int size : kSizes) generated.Prepare(size);
  // The bare client sends what the proxy sends.
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    server.SetReply(&g_replies[i]);
    std::size_t entries = 0;
    if (Query(g_endpoint, &entries) != 0 || entries != static_cast<size_t>(kSizes[i])) {
      std::printf("SoapClientBench: the proxy could not read the catalog of %d entries\n", kSizes[i]);
      return 1;
    }
    g_requests.push_back(server.LastRequest());
    // Both clients read the generated server's catalog whole before either is timed.
    generated.SetEntries(kSizes[i]);
    if (Query(g_generatedEndpoint, &entries) != 0 || entries != static_cast<size_t>(kSizes[i]) ||
        GeneratedQuery(g_generatedEndpoint.c_str()) != kSizes[i]) {
      std::printf("SoapClientBench: the generated server's catalog of %d entries was not read back\n",
                  kSizes[i]);
      return 1;
    }
  }
  RatioReporter reporter;
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    const std::string over = "BM_ProxyQueryOfGenerated/" + std::to_string(i);
    const std::string under = "BM_GeneratedQuery/" + std::to_string(i);
    // The round trip holds the server's writing of the reply, the same for both clients; the client
    // threads' own CPU time, taken from the same runs, shows what the clients alone cost.
    std::vector<double> cpuRatios;
    const auto ratios =
        InterleavedRatios(reporter, "^" + over + "$", "^" + under + "$", kRatioSamples, [&](double* r) {
          double proxyCpu = 0;
          double generatedCpu = 0;
          if (reporter.CpuTime("BM_ProxyQueryOfGenerated", &proxyCpu) &&
              reporter.CpuTime("BM_GeneratedQuery", &generatedCpu) && generatedCpu > 0)
            cpuRatios.push_back(proxyCpu / generatedCpu);
          return reporter.Ratio("BM_ProxyQueryOfGenerated", "BM_GeneratedQuery", r);
        });
    const std::string catalog = "catalog of " + std::to_string(kSizes[i]) + " entries";
    PrintRatioSpread(
        "time: VideoOutputProxy::Query / gSOAP's generated client, both of gSOAP's server, " + catalog,
        ratios, i == 2 ? " (target at most 2)" : "");
    PrintRatioSpread("client CPU: VideoOutputProxy::Query / gSOAP's generated client, " + catalog, cpuRatios);
  }
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    const std::string over = "BM_ProxyQuery/" + std::to_string(i);
    const std::string under = "BM_BareExchange/" + std::to_string(i);
    const auto ratios =
        InterleavedRatios(reporter, "^" + over + "$", "^" + under + "$", kRatioSamples,
                          [&](double* r) { return reporter.Ratio("BM_ProxyQuery", "BM_BareExchange", r); });
    PrintRatioSpread("time: VideoOutputProxy::Query / bare socket exchange, catalog of " +
                         std::to_string(kSizes[i]) + " entries",
                     ratios, " (reference)");
  }
  const auto lens =
      InterleavedRatios(reporter, "^BM_LensGetMag$", "^BM_ConnectClose$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_LensGetMag", "BM_ConnectClose", r); });
  PrintRatioSpread("time: 1,000 LensControlProxy::GetMag calls / 1,000 TCP connect-and-close pairs", lens,
                   " (target at most 3)");
  benchmark::Shutdown();
  return 0;
}
