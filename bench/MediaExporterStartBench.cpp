// MediaExporterStartBench.cpp: what a clip's start costs on loopback: the SOAP round trips and the wall
// time from StartExport to the answer of the first Play, against a scripted registry and recorder. A
// busy port retested serially would show as seconds here.
#include "MediaExporterStartBench.h"

#include "DeviceTestServer.h"
#include "RatioReporter.h"
#include "RecorderServer.h"
#include "SoapTestServer.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "SystemTestServer.h"
#include "VideoOutputTestServer.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// An even port with it and the one 80 above free now, away from other programs' usual ones.
int FreeRtpPort(StreamControl& control) {
  const int offset = static_cast<int>(getpid() % 800) * 20;
  for (int p = 43000 + offset; p < 60000; p += 10) {
    if (!control.PortInUse(p) && !control.PortInUse(p + 80)) return p;
  }
  return -1;
}

}  // namespace

void RunStartBench(int samples) {
  soaptest::SoapTestServer registry(soaptest::ServeSystem);
  soaptest::SoapTestServer recorder(soaptest::ServeRecorder);
  if (!registry.Ok() || !recorder.Ok()) {
    std::printf("StartExport to first Play: no loopback servers\n");
    return;
  }
  soaptest::RegistryScript script;
  script.attributes["uuid:nvr-1 SYS_UpnpDevDescUrl"] = recorder.Url("/v/description.xml");
  script.attributes["uuid:nvr-2 SYS_UpnpDevDescUrl"] = recorder.Url("/m/description.xml");
  std::vector<double> milliseconds;
  size_t roundTrips = 0;
  for (int i = 0; i < samples; ++i) {
    soaptest::ScriptRegistry(script);
    soaptest::ResetVideoOutput();
    soaptest::ResetDevice();
    StreamControl control(nullptr);
    control.m_pSystemManager->SetSMAddress("127.0.0.1", std::stoi(registry.Url("").substr(17)));
    control.m_localIp = "127.0.0.1";
    control.m_nFirstPort = FreeRtpPort(control);
    StreamParameters params;
    params.SetVideoStartTime("2026-12-28T10:00:00");
    params.SetVideoEndTime("2026-12-28T10:01:00");
    params.SetAudioStartTime("2026-12-28T10:00:00");
    params.SetAudioEndTime("2026-12-28T10:01:00");
    control.m_videoNvrUuid = "uuid:nvr-1";
    control.m_audioNvrUuid = "uuid:nvr-2";
    const auto start = std::chrono::steady_clock::now();
    const bool started = control.StartExport("uuid:cam-1", "uuid:mic-1", &params, VarnoAPI::CODEC_ID_MPEG4,
                                             false, "uuid:nvr-1", "uuid:nvr-2");
    const bool played = started && control.StreamControlPlay(true);
    const auto end = std::chrono::steady_clock::now();
    if (!played) {
      std::printf("StartExport to first Play: the start failed\n");
      return;
    }
    milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    roundTrips =
        soaptest::SystemCalls().size() + soaptest::VideoOutputCalls().size() + soaptest::DeviceCalls().size();
  }
  PrintRatioSpread("StartExport to first Play on loopback, ms", milliseconds,
                   (" (" + std::to_string(roundTrips) + " SOAP round trips each)").c_str());
}
