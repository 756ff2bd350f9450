// The proxies against servers generated from the same descriptions, on loopback: the PTZ lock road of the
// console, the exporter's video and audio roads, the palette, the device-interface unit's pages, speed
// profiles and a channel's settings acknowledged with markup.
#include "AudioInputRtspProxy.h"
#include "AudioOutputProxy.h"
#include "GDAConfigurationProxy.h"
#include "ImagingConfigurationProxy.h"
#include "PTZControlProxy.h"
#include "PositioningControlProxy.h"
#include "StreamControlProxy.h"
#include "VideoOutputProxy.h"

#include "DeviceTestServer.h"
#include "PtzTestServer.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "VideoOutputTestServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using soaptest::SoapTestServer;
using soaptest::Text;
using soaptest::Value;

// What the callers do before a call: the plain header with the operator's user id, and 10 s time-outs.
void InstallCaller(struct soap& proxy, const char* user) {
  auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&proxy, sizeof(SOAP_ENV__Header)));
  header->userID = soap_strdup(&proxy, user);
  header->frameworkHeader = false;
  proxy.header = header;
  proxy.connect_timeout = proxy.send_timeout = proxy.recv_timeout = 10;
}

class PtzCall {
 public:
  PtzCall(const std::string& endpoint, const char* user) : m_endpoint(endpoint) {
    m_proxy.soap_endpoint = m_endpoint.c_str();
    InstallCaller(m_proxy, user);
  }
  PTZControl__CameraInformation* Camera() {
    auto* camera = soap_new_PTZControl__CameraInformation(&m_proxy);
    camera->cameraId = "uuid:camera-1";
    return camera;
  }
  int Lock(int timeout) {
    auto* request = soap_new__PTZControl__SetCameraLocked(&m_proxy);
    request->cameraInformation = Camera();
    request->cameraLock = soap_new_PTZControl__CameraLock(&m_proxy);
    request->cameraLock->timeout = timeout;
    return m_proxy.SetCameraLocked(request, soap_new__PTZControl__SetCameraLockedResponse(&m_proxy));
  }
  PTZControlProxy m_proxy;

 private:
  std::string m_endpoint;
};

TEST(TestServerRoadTest, ThePtzLockRoad) {
  soaptest::ResetPtzBook();
  SoapTestServer server(soaptest::ServePtz);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/ptzcontrol");

  PtzCall first(endpoint, "operator");
  EXPECT_EQ(first.Lock(10), 0);

  PtzCall who(endpoint, "guard");
  auto* info = soap_new__PTZControl__GetCameraLockInformation(&who.m_proxy);
  info->cameraInformation = who.Camera();
  auto* holder = soap_new__PTZControl__GetCameraLockInformationResponse(&who.m_proxy);
  ASSERT_EQ(who.m_proxy.GetCameraLockInformation(info, holder), 0);
  ASSERT_NE(holder->cameraLockInformation, nullptr);
  EXPECT_EQ(holder->cameraLockInformation->userId, "operator");
  EXPECT_EQ(holder->cameraLockInformation->timeout, 10);

  PtzCall second(endpoint, "guard");
  EXPECT_EQ(second.Lock(10), SOAP_SVR_FAULT);
  ASSERT_NE(second.m_proxy.soap_fault_detail(), nullptr);
  EXPECT_NE(std::string(second.m_proxy.soap_fault_detail()).find("CameraLockedFault"), std::string::npos);

  PtzCall unlock(endpoint, "operator");
  auto* request = soap_new__PTZControl__SetCameraUnlocked(&unlock.m_proxy);
  request->cameraInformation = unlock.Camera();
  EXPECT_EQ(unlock.m_proxy.SetCameraUnlocked(
                request, soap_new__PTZControl__SetCameraUnlockedResponse(&unlock.m_proxy)),
            0);
  PtzCall again(endpoint, "guard");
  EXPECT_EQ(again.Lock(5), 0);

  PtzCall dwell(endpoint, "operator");
  auto* set = soap_new__PTZControl__SetDwellTime(&dwell.m_proxy);
  set->dwellTime = soap_new_PTZControl__DwellTime(&dwell.m_proxy);
  set->dwellTime->time = 30;
  EXPECT_EQ(dwell.m_proxy.SetDwellTime(set, soap_new__PTZControl__SetDwellTimeResponse(&dwell.m_proxy)), 0);
  auto* read = soap_new__PTZControl__GetDwellTimeResponse(&dwell.m_proxy);
  ASSERT_EQ(dwell.m_proxy.GetDwellTime(soap_new__PTZControl__GetDwellTime(&dwell.m_proxy), read), 0);
  ASSERT_NE(read->dwellTime, nullptr);
  EXPECT_EQ(read->dwellTime->time, 30);
}

TEST(TestServerRoadTest, TheExportersVideoRoad) {
  soaptest::ResetVideoOutput();
  SoapTestServer server(soaptest::ServeVideoOutput);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/VideoOutput-1");
  VideoOutputProxy proxy;
  proxy.soap_endpoint = endpoint.c_str();
  int one = 1;

  auto* query = soap_new__VideoOutput__Query(&proxy);
  query->streamQuery = soap_new_VideoOutput__StreamQuery(&proxy);
  query->streamQuery->sourceURI = soap_new_VideoOutput__SelectableString(&proxy);
  query->streamQuery->sourceURI->__item = "uuid:camera-1/VideoOutput";
  query->streamQuery->eventURN = soap_new_VideoOutput__SelectableString(&proxy);
  query->streamQuery->eventURN->__item = "AllRecord";
  query->asyncId = &one;
  auto* catalog = soap_new__VideoOutput__QueryResponse(&proxy);
  ASSERT_EQ(proxy.Query(query, catalog), 0);
  ASSERT_NE(catalog->streamCatalog, nullptr);
  ASSERT_NE(catalog->streamCatalog->entries, nullptr);
  ASSERT_FALSE(catalog->streamCatalog->entries->streamParameters.empty());
  VideoOutput__StreamParameters* entry = catalog->streamCatalog->entries->streamParameters[0];
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->streamSession, nullptr);

  const std::string transport = "rtp://127.0.0.1:45000";
  entry->streamSession->transportURL = soap_new_std__string(&proxy);
  *entry->streamSession->transportURL = transport;
  auto* connect = soap_new__VideoOutput__Connect(&proxy);
  connect->streamParameters = entry;
  connect->asyncId = &one;
  auto* session = soap_new__VideoOutput__ConnectResponse(&proxy);
  ASSERT_EQ(proxy.Connect(connect, session), 0);
  ASSERT_NE(session->streamParameters, nullptr);
  ASSERT_NE(session->streamParameters->streamSession, nullptr);
  ASSERT_NE(session->streamParameters->streamSession->sessionId, nullptr);
  const std::string sessionId = *session->streamParameters->streamSession->sessionId;
  ASSERT_NE(session->streamParameters->streamSession->transportURL, nullptr);
  EXPECT_EQ(*session->streamParameters->streamSession->transportURL, transport);
  ASSERT_NE(session->streamParameters->compatability, nullptr);
  ASSERT_NE(session->streamParameters->compatability->resolution, nullptr);
  ASSERT_NE(session->streamParameters->compatability->resolution->width, nullptr);
  EXPECT_EQ(*session->streamParameters->compatability->resolution->width, 704u);
  ASSERT_NE(session->streamParameters->videoQuality, nullptr);
  EXPECT_EQ(session->streamParameters->videoQuality->framerate, "25");

  auto* refresh = soap_new__VideoOutput__RefreshSession(&proxy);
  refresh->sessionId = sessionId;
  refresh->refreshInterval = 900;
  EXPECT_EQ(proxy.RefreshSession(refresh, soap_new__VideoOutput__RefreshSessionResponse(&proxy)), 0);
  auto* disconnect = soap_new__VideoOutput__Disconnect(&proxy);
  disconnect->sessionId = sessionId;
  EXPECT_EQ(proxy.Disconnect(disconnect, soap_new__VideoOutput__DisconnectResponse(&proxy)), 0);

  EXPECT_EQ(
      soaptest::VideoOutputCalls(),
      (std::vector<std::string>{"Query asyncId=1 sourceURI=uuid:camera-1/VideoOutput eventURN=AllRecord",
                                "Connect asyncId=1 transportURL=" + transport,
                                "RefreshSession sessionId=session-1 refreshInterval=900",
                                "Disconnect sessionId=session-1 asyncId=none"}));
}

// A free local UDP port, as the exporter picks for the audio it receives.
int FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

TEST(TestServerRoadTest, TheExportersAudioRoad) {
  soaptest::ResetDevice();
  SoapTestServer server(soaptest::ServeDevice);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/AudioOutput-1");
  AudioOutputProxy audio;
  audio.soap_endpoint = endpoint.c_str();
  InstallCaller(audio, "exporter");

  auto* query = soap_new__AudioOutput__Query(&audio);
  query->streamQuery = soap_new_AudioOutput__StreamQuery(&audio);
  query->streamQuery->sourceURI = Text(&audio, "uuid:mic-1/AudioOutput");
  query->streamQuery->eventURN = Value(&audio, AudioOutput__EVENT_URN__AllRecord);
  query->streamQuery->startTime = Text(&audio, "2026-01-01T00:00:00Z");
  query->streamQuery->endTime = Text(&audio, "2026-01-01T01:00:00Z");
  query->asyncId = Value(&audio, 2);
  auto* catalog = soap_new__AudioOutput__QueryResponse(&audio);
  ASSERT_EQ(audio.Query(query, catalog), 0);
  ASSERT_NE(catalog->streamCatalog, nullptr);
  ASSERT_NE(catalog->streamCatalog->entries, nullptr);
  ASSERT_FALSE(catalog->streamCatalog->entries->streamParameters.empty());
  AudioOutput__StreamParameters* entry = catalog->streamCatalog->entries->streamParameters[0];
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->streamSession, nullptr);
  ASSERT_NE(entry->streamSession->startTime, nullptr);
  EXPECT_EQ(*entry->streamSession->startTime, "2026-01-01T00:00:02Z");

  const int port = FreeUdpPort();
  ASSERT_NE(port, 0);
  const std::string transport = "rtp://127.0.0.1:" + std::to_string(port);
  entry->streamSession->transportURL = Text(&audio, transport);
  auto* connect = soap_new__AudioOutput__Connect(&audio);
  connect->streamParameters = entry;
  connect->asyncId = Value(&audio, 2);
  auto* session = soap_new__AudioOutput__ConnectResponse(&audio);
  ASSERT_EQ(audio.Connect(connect, session), 0);
  ASSERT_NE(session->streamParameters, nullptr);
  const AudioOutput__StreamSession* opened = session->streamParameters->streamSession;
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->sessionId, nullptr);
  ASSERT_NE(opened->transportURL, nullptr);
  EXPECT_EQ(*opened->transportURL, transport);
  ASSERT_NE(session->streamParameters->audioQuality, nullptr);
  EXPECT_EQ(session->streamParameters->audioQuality->bitrate, 64000);
  EXPECT_EQ(session->streamParameters->audioQuality->samplerate, 8000);
  EXPECT_EQ(session->streamParameters->audioQuality->format, "G711");
  const std::string sessionId = *opened->sessionId;

  auto* refresh = soap_new__AudioOutput__RefreshSession(&audio);
  refresh->sessionId = sessionId;
  refresh->refreshInterval = 900;
  EXPECT_EQ(audio.RefreshSession(refresh, soap_new__AudioOutput__RefreshSessionResponse(&audio)), 0);
  auto* disconnect = soap_new__AudioOutput__Disconnect(&audio);
  disconnect->sessionId = sessionId;
  EXPECT_EQ(audio.Disconnect(disconnect, soap_new__AudioOutput__DisconnectResponse(&audio)), 0);

  // The stream control service beside the output service: its control URL up to "/control/", then its id.
  const std::string control = endpoint.substr(0, endpoint.rfind("/control/") + 9) + "StreamControl-1";
  StreamControlProxy stream;
  stream.soap_endpoint = control.c_str();
  InstallCaller(stream, "exporter");
  auto* seek = soap_new__StreamControl__Seek(&stream);
  seek->sessionId = sessionId;
  seek->startTime = "NOW";
  auto* sought = soap_new__StreamControl__SeekResponse(&stream);
  ASSERT_EQ(stream.Seek(seek, sought), 0);
  EXPECT_EQ(sought->seekTime, "2026-01-01T12:00:00Z");
  auto* play = soap_new__StreamControl__Play(&stream);
  play->sessionId = sessionId;
  play->speed = 1.0F;
  play->asyncId = 2;
  play->maxBytes = 32768;
  EXPECT_EQ(stream.Play(play, soap_new__StreamControl__PlayResponse(&stream)), 0);

  EXPECT_EQ(soaptest::DeviceCalls(),
            (std::vector<std::string>{
                std::string("Query asyncId=2 sourceURI=uuid:mic-1/AudioOutput eventURN=AllRecord ") +
                    "startTime=2026-01-01T00:00:00Z",
                "Connect asyncId=2 transportURL=" + transport,
                "RefreshSession sessionId=audio-1 refreshInterval=900",
                "Disconnect sessionId=audio-1 asyncId=none", "Seek sessionId=audio-1 startTime=NOW",
                "Play sessionId=audio-1 speed=1 maxBytes=32768 actionVersion='' asyncId=2"}));
}

// The palette goes to the port the caller names, under the SOAP action formed from the web-API base.
TEST(TestServerRoadTest, ThePaletteRoad) {
  soaptest::ResetDevice();
  SoapTestServer server(soaptest::ServeDevice);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/ImagingConfiguration-1");
  ImagingConfigurationProxy proxy;
  proxy.soap_endpoint = endpoint.c_str();
  InstallCaller(proxy, "operator");
  auto* request = soap_new__ImagingConfiguration__SetColorPalette(&proxy);
  request->ColorPalette = ImagingConfiguration__ColorPalette__BlackHot;
  ASSERT_EQ(proxy.SetColorPalette(request, soap_new__ImagingConfiguration__SetColorPaletteResponse(&proxy)),
            0);
  EXPECT_EQ(soaptest::DeviceCalls(),
            std::vector<std::string>{"SetColorPalette BlackHot action=" + std::string(soaptest::kWebApiBase) +
                                     "/api/ImagingConfiguration/1/SetColorPalette"});
}

TEST(TestServerRoadTest, TheDeviceInterfaceUnitsPages) {
  soaptest::ResetDevice();
  SoapTestServer server(soaptest::ServeDevice);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/GDAConfiguration-1");
  GDAConfigurationProxy proxy;
  proxy.soap_endpoint = endpoint.c_str();
  InstallCaller(proxy, "operator");
  auto* url = soap_new__GDAConfiguration__GetURLResponse(&proxy);
  ASSERT_EQ(proxy.GetURL(soap_new__GDAConfiguration__GetURL(&proxy), url), 0);
  EXPECT_EQ(url->url, "http://192.0.2.20/index.html");
  auto* info = soap_new__GDAConfiguration__GetDeviceInfo(&proxy);
  info->channelId = "camera-3";
  auto* device = soap_new__GDAConfiguration__GetDeviceInfoResponse(&proxy);
  ASSERT_EQ(proxy.GetDeviceInfo(info, device), 0);
  EXPECT_EQ(device->urlToSettings, "http://192.0.2.20/camera-3/settings.html");
  EXPECT_EQ(device->urlToJpeg, "http://192.0.2.20/camera-3/snapshot.jpg");
  EXPECT_EQ(device->model, "M-1");
}

TEST(TestServerRoadTest, SpeedProfilesAreListedReadAndEnabled) {
  soaptest::ResetDevice();
  SoapTestServer server(soaptest::ServeDevice);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/PositioningControl-1");
  PositioningControlProxy proxy;
  proxy.soap_endpoint = endpoint.c_str();
  auto* all = soap_new__PositioningControl__GetAllSpeedProfilesResponse(&proxy);
  ASSERT_EQ(proxy.GetAllSpeedProfiles(soap_new__PositioningControl__GetAllSpeedProfiles(&proxy), all), 0);
  ASSERT_EQ(all->SpeedProfile.size(), 2u);
  std::vector<std::string> ids;
  for (const auto* profile : all->SpeedProfile) {
    ASSERT_NE(profile, nullptr);
    ids.push_back(profile->id + "=" + profile->Name);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"p-1=slow", "p-2=fast"}));

  auto* get = soap_new__PositioningControl__GetSpeedProfile(&proxy);
  get->ProfileId = "p-2";
  auto* one = soap_new__PositioningControl__GetSpeedProfileResponse(&proxy);
  ASSERT_EQ(proxy.GetSpeedProfile(get, one), 0);
  ASSERT_NE(one->SpeedProfile, nullptr);
  ASSERT_NE(one->SpeedProfile->VelocityLimits, nullptr);
  ASSERT_NE(one->SpeedProfile->VelocityLimits->rotation, nullptr);
  ASSERT_NE(one->SpeedProfile->VelocityLimits->rotation->xMax, nullptr);
  EXPECT_EQ(*one->SpeedProfile->VelocityLimits->rotation->xMax, 90);
  EXPECT_EQ(one->SpeedProfile->VelocityLimits->rotation->xMin, nullptr);

  const auto enable = [&proxy](const char* id) {
    auto* request = soap_new__PositioningControl__EnableSpeedProfile(&proxy);
    request->ProfileId = id;
    return proxy.EnableSpeedProfile(request,
                                    soap_new__PositioningControl__EnableSpeedProfileResponse(&proxy));
  };
  EXPECT_EQ(enable("p-2"), 0);
  auto* enabled = soap_new__PositioningControl__GetEnabledSpeedProfileResponse(&proxy);
  ASSERT_EQ(
      proxy.GetEnabledSpeedProfile(soap_new__PositioningControl__GetEnabledSpeedProfile(&proxy), enabled), 0);
  ASSERT_NE(enabled->EnabledSpeedProfile, nullptr);
  EXPECT_EQ(enabled->EnabledSpeedProfile->id, "p-2");
  EXPECT_EQ(enable("p-9"), SOAP_CLI_FAULT);
  ASSERT_NE(proxy.soap_fault(), nullptr);
  ASSERT_NE(proxy.soap_fault()->detail, nullptr);
  EXPECT_NE(proxy.soap_fault()->detail->ns1__ProfileDoesNotExistFault, nullptr);
}

TEST(TestServerRoadTest, AChannelsSettingsAreAcknowledgedWithMarkup) {
  soaptest::ResetDevice();
  SoapTestServer server(soaptest::ServeDevice);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/AudioInputRtsp-1");
  AudioInputRtspProxy proxy;
  proxy.soap_endpoint = endpoint.c_str();
  auto* request = soap_new__AudioInputRtsp__SetChannelParameters(&proxy);
  request->channelId = 2;
  request->audioOutSettings = soap_new_AudioInputRtsp__AudioOutSettings(&proxy);
  request->audioOutSettings->volume = 5;
  char* markup = nullptr;
  ASSERT_EQ(proxy.SetChannelParameters(request, markup), 0);
  ASSERT_NE(markup, nullptr);
  EXPECT_STREQ(markup, "<status>ok</status><volume>5</volume>");
  EXPECT_EQ(soaptest::DeviceCalls(), std::vector<std::string>{"SetChannelParameters channelId=2 volume=5"});
}

}  // namespace
