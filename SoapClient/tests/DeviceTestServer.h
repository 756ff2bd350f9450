// DeviceTestServer.h: scripted device services for the proxies' roads: the audio output and stream control
// services as the exporter meets them, the imaging, device-interface, positioning and audio input over RTSP
// services, with a record of what each was sent.
#ifndef SOAPCLIENT_TESTS_DEVICETESTSERVER_H
#define SOAPCLIENT_TESTS_DEVICETESTSERVER_H

#include <string>
#include <vector>

struct soap;

namespace soaptest {

/// What the services were sent, one line per operation ("Query asyncId=2 sourceURI=...", ...).
std::vector<std::string> DeviceCalls();
/// Forgets the calls and puts the speed profiles back: "p-1" ("slow", enabled) and "p-2" ("fast"); the
/// recorded audio stream spans 2026-01-01T00:00:02Z to 2026-01-01T00:59:58Z again.
void ResetDevice();
/// The span the recorded audio stream is answered with until the next ResetDevice.
void SetAudioSpan(const std::string& start, const std::string& end);
/// Serves one request of any of these services on the context.
int ServeDevice(struct soap* context);

}  // namespace soaptest

#endif
