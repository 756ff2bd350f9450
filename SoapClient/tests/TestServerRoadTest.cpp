// The proxies against servers generated from the same descriptions, on loopback: the PTZ lock road of the
// console and the exporter's video road.
#include "PTZControlProxy.h"
#include "VideoOutputProxy.h"

#include "PtzTestServer.h"
#include "SoapTestServer.h"
#include "VideoOutputTestServer.h"

#include <gtest/gtest.h>

namespace {

using soaptest::SoapTestServer;

class PtzCall {
 public:
  PtzCall(const std::string& endpoint, const char* user) : m_endpoint(endpoint) {
    m_proxy.soap_endpoint = m_endpoint.c_str();
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&m_proxy, sizeof(SOAP_ENV__Header)));
    header->userID = soap_strdup(&m_proxy, user);
    header->frameworkHeader = false;
    m_proxy.header = header;
    m_proxy.connect_timeout = m_proxy.send_timeout = m_proxy.recv_timeout = 10;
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

}  // namespace
