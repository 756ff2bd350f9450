// SmSimRoadTest.cpp: the system manager against a simulated installation: a velocity and a zoom sent
// through the PTZ control service reach the camera's own services; a camera's event-reporting service
// registers with the event router.
#include "SimInstallation.h"

#include "PTZControlProxy.h"
#include "SmB64.h"
#include "System/AxisParameters.h"
#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/IEventLoggingAgent.h"
#include "System/IPositioningControlAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"
#include "UpnpSdk.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using siminstall::PlannedDevice;

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return done();
}

using smtest::B64;

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::string::size_type begin = text.find(open);
  if (begin == std::string::npos) return std::string();
  const std::string::size_type end = text.find(close, begin + open.size());
  return end == std::string::npos ? std::string()
                                  : text.substr(begin + open.size(), end - begin - open.size());
}

class SmSimRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ptzPort = smtest::FreePort();
    ASSERT_GT(ptzPort, 0);
    PlannedDevice camera;
    camera.kind = PlannedDevice::Kind::Camera;
    camera.name = "Dome";
    camera.codec = "h264";
    camera.ptz = true;
    simtest::SimInstallation::Options options;
    options.devices = {camera};
    options.smExtra = {"--ptz-port", std::to_string(ptzPort)};
    ASSERT_TRUE(installation.Start(options)) << installation.Error();
    // The administrator's login, opened from this test's own address.
    const std::string answer =
        smtest::Exchange("127.0.0.1", installation.Sm().HttpPort(),
                         smtest::SoapRequest(installation.Sm().HttpPort(), "/control/UserAndRole-1",
                                             "urn:schemas-varno-com:service:UserAndRole:1", "UserLogin",
                                             "<user><name>admin</name></user><pswd><type>1</type><data>" +
                                                 B64(installation.AdminPassword()) + "</data></pswd>"));
    login = Between(answer, "<loginId>", "</loginId>");
    ASSERT_FALSE(login.empty()) << answer;
    endpoint = "http://127.0.0.1:" + std::to_string(ptzPort) + "/ptzcontrol";
  }

  // One call on a fresh proxy, as the console makes it; `call` gets the
  // proxy and the camera's information.
  int Call(const std::function<int(PTZControlProxy&, PTZControl__CameraInformation*)>& call) {
    PTZControlProxy proxy;
    proxy.soap_endpoint = endpoint.c_str();
    proxy.connect_timeout = proxy.recv_timeout = proxy.send_timeout = 10;
    auto* header = static_cast<SOAP_ENV__Header*>(soap_malloc(&proxy, sizeof(SOAP_ENV__Header)));
    header->userID = soap_strdup(&proxy, login.c_str());
    header->frameworkHeader = true;
    proxy.header = header;
    auto* camera = soap_new_PTZControl__CameraInformation(&proxy);
    camera->cameraId = installation.Devices()[0].udn;
    const int result = call(proxy, camera);
    detail = proxy.soap_fault_detail() != nullptr ? proxy.soap_fault_detail() : "";
    fault = proxy.soap_fault_string() != nullptr ? proxy.soap_fault_string() : "";
    return result;
  }
  int SetVelocity(int x, int y, int z) {
    return Call([&](PTZControlProxy& proxy, PTZControl__CameraInformation* camera) {
      auto* request = soap_new__PTZControl__SetVelocity(&proxy);
      request->cameraInformation = camera;
      request->velocity = soap_new_PTZControl__Velocity(&proxy);
      request->velocity->rotation = soap_new_PTZControl__Xyz(&proxy);
      request->velocity->rotation->x = x;
      request->velocity->rotation->y = y;
      request->velocity->rotation->z = z;
      return proxy.SetVelocity(request, soap_new__PTZControl__SetVelocityResponse(&proxy));
    });
  }
  // The camera's velocity as its positioning service answers it to a
  // control point of the test, under the administrator's login; false when
  // it could not be asked.
  bool CameraVelocity(int& x, int& y, int& z) {
    const simtest::Device& device = installation.Devices()[0];
    zttest::TempDir dir("smsimcp");
    NS_ZENTORR_CONTROL_POINT::ControlPointConfig config;
    zttest::Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
    bool read = false;
    try {
      cp->Create(nullptr, dir.Path("Public").c_str(), dir.Path("Private").c_str());
      config.SetSmIpAddr(installation.NetConfig().c_str());
      cp->Start("127.0.0.1", 0, &config);
      DeviceAgent* camera = cp->GetDeviceAgent(device.udn.c_str(), device.descriptionUrl.c_str());
      ServiceAgent* service =
          camera != nullptr ? camera->GetServiceAgent("urn:schemas-varno-com:service:PositioningControl:1")
                            : nullptr;
      void* view = nullptr;
      if (service != nullptr && service->QueryInterface(IPositioningControlAgent::Guid(), &view) >= 0) {
        service->SetUserID(login.c_str());
        zttest::Held<AxisParameters> velocity(new AxisParameters());
        static_cast<IPositioningControlAgent*>(view)->GetVelocitySync(velocity.ptr);
        x = velocity->GetXRotation();
        y = velocity->GetYRotation();
        z = velocity->GetZRotation();
        read = true;
      }
      if (service != nullptr) service->Release(-1);
      if (camera != nullptr) camera->Release(-1);
    } catch (CRkException& e) {
      ADD_FAILURE() << e.ToStr("exception");
    }
    if (cp->IsActive() != 0) cp->Stop();
    UpnpFinish();
    return read;
  }

  simtest::SimInstallation installation;
  int ptzPort = 0;
  std::string login;
  std::string endpoint;
  std::string detail;
  std::string fault;
};

TEST_F(SmSimRoadTest, AVelocityAndAZoomThroughThePtzServiceReachTheCamera) {
  // The camera is driven once the registry knows its services.
  ASSERT_TRUE(WaitFor([&] { return SetVelocity(500, -300, 0) == 0; }, 90)) << fault << " " << detail;
  int x = 0, y = 0, z = -1;
  ASSERT_TRUE(CameraVelocity(x, y, z));
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, -300);
  EXPECT_EQ(z, 0);

  // The lens takes the zoom code as the console sends it.
  EXPECT_EQ(Call([&](PTZControlProxy& proxy, PTZControl__CameraInformation* camera) {
              auto* request = soap_new__PTZControl__Zoom(&proxy);
              request->cameraInformation = camera;
              request->inOut = 1;
              return proxy.Zoom(request, soap_new__PTZControl__ZoomResponse(&proxy));
            }),
            0)
      << fault << " " << detail;

  // A camera the registry does not know is not driven, and says so without a lock word.
  EXPECT_NE(Call([&](PTZControlProxy& proxy, PTZControl__CameraInformation* camera) {
              camera->cameraId = "uuid:no-such-camera";
              auto* request = soap_new__PTZControl__Zoom(&proxy);
              request->cameraInformation = camera;
              request->inOut = 1;
              return proxy.Zoom(request, soap_new__PTZControl__ZoomResponse(&proxy));
            }),
            0);
  EXPECT_EQ(detail.find("CameraLockedFault"), std::string::npos) << detail;
  EXPECT_EQ(detail.find("CameraInUseFault"), std::string::npos) << detail;
}

// The UDN of the device of `dir`'s description whose services include
// `serviceType`: the last "UDN" before it, as a device names itself before
// its services and its embedded devices after them.
std::string UdnWith(const std::string& dir, const std::string& serviceType) {
  std::ifstream file(dir + "/Public/Device.xml");
  std::stringstream text;
  text << file.rdbuf();
  const std::string description = text.str();
  const std::string::size_type service = description.find("<serviceType>" + serviceType + "</serviceType>");
  const std::string::size_type udn =
      service == std::string::npos ? std::string::npos : description.rfind("<UDN>", service);
  if (udn == std::string::npos) return std::string();
  const std::string::size_type end = description.find("</UDN>", udn);
  return end == std::string::npos ? std::string() : description.substr(udn + 5, end - udn - 5);
}

// The router is found by the devices' own search: a network of the case's own.
TEST(SmSimRouterTest, ACamerasEventReportingServiceRegistersWithTheRouter) {
  if (!zttest::EnterPrivateNetwork() || std::system("ip route add 224.0.0.0/4 dev lo 2>/dev/null") != 0) {
    GTEST_SKIP() << "no private network namespace here (needs root)";
  }
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  PlannedDevice camera;
  camera.kind = PlannedDevice::Kind::Camera;
  camera.name = "Gate";
  camera.codec = "h264";
  options.devices = {camera};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  const std::string source =
      UdnWith(installation.Devices()[0].dir, "urn:schemas-varno-com:service:EventReporting:1");
  ASSERT_FALSE(source.empty());
  // The router's agent of a control point of the test, on this loopback
  // address, which is the camera's too: a poll is asked for only of a
  // registered source, and only from its own peer.
  zttest::TempDir dir("smsimrouter");
  NS_ZENTORR_CONTROL_POINT::ControlPointConfig config;
  zttest::Held<ZentorrControlPoint> cp(new ZentorrControlPoint());
  cp->Create(nullptr, dir.Path("Public").c_str(), dir.Path("Private").c_str());
  config.SetSmIpAddr(installation.NetConfig().c_str());
  cp->Start("127.0.0.1", 0, &config);
  ASSERT_EQ(cp->IsActive(), 1);
  zttest::Held<DeviceAgent> root(
      cp->GetDeviceAgent(installation.Sm().RootUdn().c_str(), installation.SmDescriptionUrl().c_str()));
  ASSERT_NE(root.ptr, nullptr);
  zttest::Held<DeviceAgent> routerDevice(root->GetDeviceAgent("urn:schemas-varno-com:device:EventRouter:1"));
  ASSERT_NE(routerDevice.ptr, nullptr);
  zttest::Held<ServiceAgent> service(
      routerDevice->GetServiceAgent("urn:schemas-varno-com:service:EventLogging:1"));
  void* view = nullptr;
  ASSERT_TRUE(service.ptr != nullptr && service->QueryInterface(IEventLoggingAgent::Guid(), &view) >= 0);
  auto* router = static_cast<IEventLoggingAgent*>(view);
  const auto polled = [&](const std::string& udn) {
    try {
      router->RequestPollSync(udn.c_str());
      return true;
    } catch (CRkException&) {
      return false;
    }
  };
  EXPECT_TRUE(WaitFor([&] { return polled(source); }, 120))
      << "the camera's event reporting never registered";
  EXPECT_FALSE(polled(installation.Devices()[0].udn)) << "the camera's root is no source of its own";
  service.Reset();
  routerDevice.Reset();
  root.Reset();
  cp->Stop();
  UpnpFinish();
}

}  // namespace
