// StreamConfigurationProxy::SaveAllSettings with 1,000 settings over loopback: the whole call as the proxy
// makes it (the request generated once to count its length, then again to send it) against the same call
// sent in one pass with chunked transfer, through the same records and the same runtime: what the counting
// pass costs.
#include "StreamConfigurationProxy.h"

#include "RatioReporter.h"
#include "SoapBenchServer.h"
#include "ServiceSoapClient/SoapSettings.h"

#include <cstdio>
#include <string>

namespace {

// Must stay a multiple of kPerStream: the stream count comes from integer division, so 1005 / 10
// would still give 100 streams and only 1,000 settings.
constexpr int kSettings = 1000;
constexpr int kPerStream = 10;

// The length is taken from the finished body, so the text can be edited without touching the
// header. The server is handed this string's address, not a copy made here, so it has static
// lifetime.
const std::string kReply = [] {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:StreamConfiguration=\"urn:schemas-varno-com:service:StreamConfiguration:1\"><SOAP-ENV:Body>"
      "<StreamConfiguration:SaveAllSettingsResponse/></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}();

using Server = SoapBenchServer;

// Filled in by main once the port is known. Proxies keep a pointer into its buffer, so it must not
// change while a call runs.
std::string g_endpoint;
const char kAction[] = "urn:schemas-varno-com:service:StreamConfiguration:1#SaveAllSettings";

// 100 streams of 10 settings, the five kinds of value in turn.
_StreamConfiguration__SaveAllSettings* Request(struct soap* context) {
  // Every record is allocated on the context and belongs to it: nothing here is deleted singly,
  // and the request is usable only as long as that context lives.
  auto* request = soap_new__StreamConfiguration__SaveAllSettings(context);
  request->streamType = "video";
  request->streamSettingsList = soap_new_StreamConfiguration__StreamIDSettingsList(context);
  for (int s = 0; s < kSettings / kPerStream; ++s) {
    auto* stream = soap_new_StreamConfiguration__StreamIDSettings(context);
    stream->stream = soap_new_StreamConfiguration__StreamID(context);
    stream->stream->type = "video";
    stream->stream->id = s;
    stream->settings = soap_new_StreamConfiguration__StreamSettings(context);
    for (int i = 0; i < kPerStream; ++i) {
      auto* setting = soap_new_StreamConfiguration__Setting(context);
      setting->name = "setting-" + std::to_string(i);
      // The selector runs 1 to 5 and starts over: i = 0 gives 1, i = 4 gives 5, i = 5 gives 1
      // again, so ten settings hold each kind twice. gSOAP writes the union member the selector
      // names, so the switch must fill that same member.
      setting->__union_Setting = 1 + i % 5;
      auto& value = setting->union_Setting;
      switch (setting->__union_Setting) {
        // Strings and resolutions are pointers inside the union and need an object before they are
        // assigned; the integer and boolean are stored in place.
        case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
          value.decimalValue = soap_new_std__string(context);
          *value.decimalValue = "0.75";
          break;
        case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
          value.stringValue = soap_new_std__string(context);
          *value.stringValue = "H264";
          break;
        case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
          value.resolutionValue = soap_new_StreamConfiguration__Resolution(context);
          value.resolutionValue->width = 1920;
          value.resolutionValue->height = 1080;
          break;
        case SOAP_UNION__StreamConfiguration__union_Setting_intValue:
          value.intValue = 25;
          break;
        default:
          value.booleanValue = true;
          break;
      }
      stream->settings->setting.push_back(setting);
    }
    request->streamSettingsList->streamIDSettings.push_back(stream);
  }
  return request;
}

// Records and connection are made anew for each call, so their cost is part of the measured time,
// as it is in ChunkedCall.
int ProxyCall() {
  StreamConfigurationProxy proxy;
  proxy.soap_endpoint = g_endpoint.c_str();
  return proxy.SaveAllSettings(Request(&proxy),
                               soap_new__StreamConfiguration__SaveAllSettingsResponse(&proxy));
}

// The same request through the same records, written once as it goes out in chunks, and the same reply read.
int ChunkedCall() {
  // Only the output mode is chunked. With no Content-Length to announce, the message needs no
  // counting pass before the connection opens.
  StreamConfigurationProxy proxy(SOAP_IO_DEFAULT, SOAP_IO_CHUNK);
  struct soap* const context = &proxy;
  auto* request = Request(context);
  auto* response = soap_new__StreamConfiguration__SaveAllSettingsResponse(context);
  soap_begin(context);
  // A null encodingStyle leaves the attribute out of the envelope, as document/literal messages
  // require.
  context->encodingStyle = nullptr;
  // Marks the objects the request points to, which has to happen before soap_out writes them.
  request->soap_serialize(context);
  // The steps follow the order on the wire, and the first non-zero result skips the rest. soap_in
  // reports failure by a null pointer instead of a code, hence the comparison.
  if (soap_connect(context, g_endpoint.c_str(), kAction) || soap_envelope_begin_out(context) ||
      soap_body_begin_out(context) ||
      request->soap_out(context, "StreamConfiguration:SaveAllSettings", -1, "") ||
      soap_body_end_out(context) || soap_envelope_end_out(context) || soap_end_send(context) ||
      soap_begin_recv(context) || soap_envelope_begin_in(context) || soap_recv_header(context) ||
      soap_body_begin_in(context) ||
      response->soap_in(context, "StreamConfiguration:SaveAllSettingsResponse", nullptr) == nullptr ||
      soap_body_end_in(context) || soap_envelope_end_in(context) || soap_end_recv(context)) {
    soap_closesock(context);
    // The -1 keeps a failure from being returned as SOAP_OK when the context holds no error code.
    return context->error != SOAP_OK ? context->error : -1;
  }
  return soap_closesock(context);
}

void BM_ProxyCounted(benchmark::State& state) {
  for (auto _ : state)
    if (ProxyCall() != SOAP_OK) state.SkipWithError("SaveAllSettings failed");
}

void BM_OnePassChunked(benchmark::State& state) {
  for (auto _ : state)
    if (ChunkedCall() != SOAP_OK) state.SkipWithError("chunked SaveAllSettings failed");
}

// The registered names are the ones main selects by pattern and passes to Ratio, so a renaming
// must be made in both places.
BENCHMARK(BM_ProxyCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassChunked)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ztsoap::SetWebApiBase("http://bench.invalid");
  Server server;
  server.SetReply(&kReply);
  // Needs the running server's port, and must precede the first call, since both kinds of call
  // read it.
  g_endpoint = "http://127.0.0.1:" + std::to_string(server.Port()) + "/control/StreamConfiguration-1";
  // Both sides must complete the call, and the baseline must really go out chunked.
  if (ProxyCall() != SOAP_OK || ChunkedCall() != SOAP_OK || server.Chunked() != 1) {
    // The condition runs left to right, so Chunked() is read only after both calls have succeeded.
    std::printf("SoapStreamConfigurationBench: a SaveAllSettings call failed\n");
    return 1;
  }
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "^BM_ProxyCounted$", "^BM_OnePassChunked$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_ProxyCounted", "BM_OnePassChunked", r); });
  // A counted call of 3 ms against a chunked one of 2 ms is a ratio of 1.5. The target is only
  // printed: a ratio above it does not change the exit status.
  PrintRatioSpread(
      "time: StreamConfigurationProxy::SaveAllSettings, 1,000 settings, counting pass / one chunked "
      "pass",
      ratios, " (target at most 1.5)");
  benchmark::Shutdown();
  return 0;
}
